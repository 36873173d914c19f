// Byte-size texts and the fixed and exponent number layouts under them.
// Values worked by hand: the size over the power of 1024 of its unit, rounded
// once (half away from zero) at 4 significant digits or 2 decimals, whichever
// is coarser, then written with 2 decimals.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "model/FloatFormat.h"
#include "model/FormatByteSize.h"

namespace {

using wavescope::DecimalSeparator;
using wavescope::FormatByteSize;
using wavescope::FormatExponent;
using wavescope::FormatFixed;
using wavescope::SetDecimalSeparator;

// Sets the separator for one test and puts the old one back.
class TSeparatorScope {
 public:
  explicit TSeparatorScope(const std::string& separator) : FOld(DecimalSeparator()) { SetDecimalSeparator(separator); }
  ~TSeparatorScope() { SetDecimalSeparator(FOld); }

 private:
  std::string FOld;
};

struct TByteSizeCase {
  std::int64_t Size;
  const char* Expected;
};

class FormatByteSizeTable : public testing::TestWithParam<TByteSizeCase> {};

TEST_P(FormatByteSizeTable, WritesTheSizeInItsUnit) {
  TSeparatorScope point(".");
  EXPECT_EQ(FormatByteSize(GetParam().Size), GetParam().Expected) << GetParam().Size;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatByteSizeTable,
    testing::Values(TByteSizeCase{-5, "-5 Byte"}, TByteSizeCase{0, "0 Byte"}, TByteSizeCase{1023, "1023 Byte"},
                    TByteSizeCase{std::numeric_limits<std::int64_t>::min(), "-9223372036854775808 Byte"},
                    TByteSizeCase{1024, "1.00 KB"},
                    TByteSizeCase{1152, "1.13 KB"},        // 1.125: a tie at 2 decimals goes up
                    TByteSizeCase{1536, "1.50 KB"},
                    TByteSizeCase{5000, "4.88 KB"},        // 4.8828125
                    TByteSizeCase{500000, "488.30 KB"},    // 488.28125: 4 digits, 488.3
                    TByteSizeCase{1048064, "1024.00 KB"},  // 1023.5: a tie at 4 digits goes up
                    TByteSizeCase{1048575, "1024.00 KB"},  // 1023.9990234375
                    TByteSizeCase{1048576, "1.00 MB"},
                    TByteSizeCase{123456789, "117.70 MB"},    // 117.7375688...: 4 digits, then zeros
                    TByteSizeCase{1073741823, "1024.00 MB"},  // 2^30 - 1: 1023.99999904...
                    TByteSizeCase{1073741824, "1.00 GB"},
                    TByteSizeCase{3758096384, "3.50 GB"},  // 3.5 x 2^30
                    TByteSizeCase{std::int64_t{1} << 40, "1.00 TB"},
                    TByteSizeCase{std::int64_t{1} << 50, "1.00 PB"},
                    TByteSizeCase{std::int64_t{1} << 60, "1.00 EB"},
                    TByteSizeCase{std::numeric_limits<std::int64_t>::max(), "8.00 EB"}));  // 2^63 as a double

TEST(FormatByteSize, TakesTheDecimalSeparatorOfTheLocale) {
  TSeparatorScope comma(",");
  EXPECT_EQ(FormatByteSize(500000), "488,30 KB");
  EXPECT_EQ(FormatByteSize(1023), "1023 Byte");
}

struct TFixedCase {
  double Value;
  int Precision;
  int Digits;
  const char* Expected;
};

class FormatFixedTable : public testing::TestWithParam<TFixedCase> {};

TEST_P(FormatFixedTable, RoundsOnceAtTheCoarserLimit) {
  TSeparatorScope point(".");
  const TFixedCase& c = GetParam();
  EXPECT_EQ(FormatFixed(c.Value, c.Precision, c.Digits), c.Expected) << c.Value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatFixedTable,
    testing::Values(TFixedCase{1234.5678, 4, 2, "1235.00"},  // 4 significant digits, zeros after
                    TFixedCase{1.23456, 4, 2, "1.23"},       // 2 decimals are coarser: no double rounding
                    TFixedCase{-1.125, 4, 2, "-1.13"},       // away from zero
                    TFixedCase{1.005, 4, 2, "1.00"},         // the double is 1.00499999999999989...
                    TFixedCase{0.006, 4, 2, "0.01"}, TFixedCase{0.004, 4, 2, "0.00"},
                    TFixedCase{-0.004, 4, 2, "0.00"},  // rounds to zero: no sign
                    TFixedCase{0.0, 4, 2, "0.00"}, TFixedCase{999.996, 4, 2, "1000.00"},
                    TFixedCase{42.0, 3, 0, "42"},
                    TFixedCase{99999.0, 4, 2, "1.000E+5"},  // more integer digits than the precision
                    TFixedCase{std::numeric_limits<double>::quiet_NaN(), 4, 2, "NAN"},
                    TFixedCase{std::numeric_limits<double>::infinity(), 4, 2, "INF"},
                    TFixedCase{-std::numeric_limits<double>::infinity(), 4, 2, "-INF"}));

TEST(FormatExponent, WritesPrecisionDigitsAndASignedExponent) {
  TSeparatorScope point(".");
  EXPECT_EQ(FormatExponent(123456.0, 4, 2), "1.235E+05");
  EXPECT_EQ(FormatExponent(0.000123456, 3, 0), "1.23E-4");
  EXPECT_EQ(FormatExponent(-9.9996, 4, 1), "-1.000E+1");
  EXPECT_EQ(FormatExponent(0.0, 3, 2), "0.00E+00");
}

}  // namespace
