// The axis captions' number texts: every layout of the one formatter, with
// the locale's separators. Expected texts worked by hand: round once at the
// stated limit (half away from zero on the double's exact value), then lay
// the digits out.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/FloatFormat.h"

namespace {

using wavescope::FloatToStrF;
using wavescope::TFloatFormat;
using wavescope::TNumberTexts;

// Sets the separators and the currency for one test and puts the old ones back.
class TNumberTextsScope {
 public:
  TNumberTextsScope(const std::string& decimal, const TNumberTexts& texts)
      : FOldDecimal(wavescope::DecimalSeparator()), FOldTexts(wavescope::NumberTexts()) {
    wavescope::SetDecimalSeparator(decimal);
    wavescope::SetNumberTexts(texts);
  }
  ~TNumberTextsScope() {
    wavescope::SetDecimalSeparator(FOldDecimal);
    wavescope::SetNumberTexts(FOldTexts);
  }

 private:
  std::string FOldDecimal;
  TNumberTexts FOldTexts;
};

struct TFormatCase {
  double Value;
  TFloatFormat Format;
  int Precision;
  int Digits;
  const char* Expected;
};

class FloatToStrFTable : public testing::TestWithParam<TFormatCase> {};

TEST_P(FloatToStrFTable, LaysTheRoundedDigitsOut) {
  TNumberTextsScope english(".", TNumberTexts{",", "$", true, ""});
  const TFormatCase& c = GetParam();
  EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), c.Expected) << c.Value;
}

constexpr auto ffGeneral = TFloatFormat::ffGeneral;
constexpr auto ffExponent = TFloatFormat::ffExponent;
constexpr auto ffFixed = TFloatFormat::ffFixed;
constexpr auto ffNumber = TFloatFormat::ffNumber;
constexpr auto ffCurrency = TFloatFormat::ffCurrency;

INSTANTIATE_TEST_SUITE_P(
    General, FloatToStrFTable,
    testing::Values(TFormatCase{0.0, ffGeneral, 3, 4, "0"},
                    TFormatCase{0.25, ffGeneral, 3, 4, "0.25"},      // the mono default's first caption
                    TFormatCase{-0.25, ffGeneral, 3, 4, "-0.25"},
                    TFormatCase{12.345, ffGeneral, 3, 4, "12.3"},    // 3 significant digits
                    TFormatCase{0.3333333, ffGeneral, 3, 4, "0.333"},
                    TFormatCase{100.0, ffGeneral, 3, 4, "100"},      // integer digits up to the precision
                    TFormatCase{1234.0, ffGeneral, 3, 4, "1.23E0003"},  // more: exponent, 4 digits, no "+"
                    TFormatCase{999.6, ffGeneral, 3, 4, "1E0003"},   // rounds up to 1000, then no zeros
                    TFormatCase{0.00001, ffGeneral, 3, 4, "0.00001"},  // the smallest fixed text
                    TFormatCase{0.000001, ffGeneral, 3, 4, "1E-0006"},
                    TFormatCase{0.000001, ffGeneral, 3, 0, "1E-6"},
                    TFormatCase{1.5e20, ffGeneral, 15, 0, "1.5E20"},
                    TFormatCase{std::numeric_limits<double>::quiet_NaN(), ffGeneral, 3, 4, "NAN"},
                    TFormatCase{-std::numeric_limits<double>::infinity(), ffGeneral, 3, 4, "-INF"}));

INSTANTIATE_TEST_SUITE_P(
    OtherLayouts, FloatToStrFTable,
    testing::Values(TFormatCase{123456.0, ffExponent, 4, 2, "1.235E+05"},
                    TFormatCase{1.125, ffFixed, 4, 2, "1.13"},
                    TFormatCase{1234567.891, ffNumber, 10, 2, "1,234,567.89"},  // 2 decimals are coarser
                    TFormatCase{-1234.5, ffNumber, 4, 1, "-1,235.0"},  // 4 digits: a tie goes up
                    TFormatCase{123.0, ffNumber, 3, 0, "123"},
                    TFormatCase{99999.0, ffNumber, 4, 2, "1.000E+5"},  // the exponent layout takes no groups
                    TFormatCase{1234.5, ffCurrency, 6, 2, "$1,234.50"},
                    TFormatCase{-2.5, ffCurrency, 4, 2, "-$2.50"}));

TEST(FloatToStrF, TakesTheSeparatorsAndTheCurrencyOfTheLocale) {
  TNumberTextsScope german(",", TNumberTexts{".", "\u20AC", false, " "});
  EXPECT_EQ(FloatToStrF(0.25, ffGeneral, 3, 4), "0,25");
  EXPECT_EQ(FloatToStrF(1234.0, ffGeneral, 3, 4), "1,23E0003");
  EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 10, 2), "1.234.567,89");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 6, 2), "-1.234,50 \u20AC");
}

}  // namespace
