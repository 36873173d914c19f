// The display's float-to-integer conversions: truncation towards zero, ties
// to even for rounding, saturation at the type's limits, NaN to the value the
// caller states. Limits worked by hand: 2^31 = 2147483648, 2^32 = 4294967296,
// 2^63 = 9223372036854775808; the largest double below 2^63 is 2^63 - 1024.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "model/SaturatingConversion.h"

namespace {

using wavescope::SaturatingRound;
using wavescope::SaturatingTrunc;

// An infinity is expected to end at the type's limit on its own side. NaN lies on neither side, so
// the tables give it an expected value of its own.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// One row of a table. Expected has the target type rather than double, so the comparison is exact:
// kI64Max, 2^63 - 1, has no double of its own and would turn into 2^63.
template <typename T>
struct TCase {
  double Value;
  T Expected;
};

class TruncToInt32 : public testing::TestWithParam<TCase<std::int32_t>> {};
TEST_P(TruncToInt32, TruncatesTowardsZeroAndSaturates) {
  // The NaN argument is left out here, so the table's NaN row also pins the default result, 0.
  EXPECT_EQ(SaturatingTrunc<std::int32_t>(GetParam().Value), GetParam().Expected) << GetParam().Value;
}
// The rows sit on both sides of each limit. 2147483647.9 truncates to 2147483647 and still fits,
// while 2147483648.0 is the first value that has to saturate. Below, -2147483648.9 truncates to
// the minimum itself and -2147483649.0 is the first whole number past it. A plain cast of a value
// out of range would be undefined behaviour.
INSTANTIATE_TEST_SUITE_P(Table, TruncToInt32,
                         testing::Values(TCase<std::int32_t>{2.9, 2}, TCase<std::int32_t>{-2.9, -2},
                                         TCase<std::int32_t>{-0.0, 0}, TCase<std::int32_t>{2147483647.9, kI32Max},
                                         TCase<std::int32_t>{2147483648.0, kI32Max},
                                         TCase<std::int32_t>{1e300, kI32Max}, TCase<std::int32_t>{kInf, kI32Max},
                                         TCase<std::int32_t>{-2147483648.9, kI32Min},
                                         TCase<std::int32_t>{-2147483649.0, kI32Min},
                                         TCase<std::int32_t>{-kInf, kI32Min}, TCase<std::int32_t>{kNaN, 0}));

class TruncToUInt32 : public testing::TestWithParam<TCase<std::uint32_t>> {};
TEST_P(TruncToUInt32, TruncatesTowardsZeroAndSaturates) {
  EXPECT_EQ(SaturatingTrunc<std::uint32_t>(GetParam().Value), GetParam().Expected) << GetParam().Value;
}
// Two ways lead to the lower 0: -0.5 truncates to it and is in range, while -1.0 is out of range
// and saturates. At the top, 4294967295.5 loses its fraction and just fits.
INSTANTIATE_TEST_SUITE_P(Table, TruncToUInt32,
                         testing::Values(TCase<std::uint32_t>{-0.5, 0}, TCase<std::uint32_t>{-1.0, 0},
                                         TCase<std::uint32_t>{-kInf, 0}, TCase<std::uint32_t>{4294967295.5, kU32Max},
                                         TCase<std::uint32_t>{4294967296.0, kU32Max},
                                         TCase<std::uint32_t>{kInf, kU32Max}, TCase<std::uint32_t>{kNaN, 0}));

class TruncToInt64 : public testing::TestWithParam<TCase<std::int64_t>> {};
TEST_P(TruncToInt64, TruncatesTowardsZeroAndSaturates) {
  EXPECT_EQ(SaturatingTrunc<std::int64_t>(GetParam().Value), GetParam().Expected) << GetParam().Value;
}
// The first row must come through unchanged. The second is the trap of this type: kI64Max
// converted to double rounds up to 2^63, so a test for "greater than the maximum" would let 2^63
// through to the cast. The lower limit, -2^63, is exact as a double and fits.
INSTANTIATE_TEST_SUITE_P(Table, TruncToInt64,
                         testing::Values(TCase<std::int64_t>{9223372036854774784.0, 9223372036854774784},
                                         TCase<std::int64_t>{0x1p63, kI64Max}, TCase<std::int64_t>{kInf, kI64Max},
                                         TCase<std::int64_t>{-0x1p63, kI64Min}, TCase<std::int64_t>{-0x1p64, kI64Min},
                                         TCase<std::int64_t>{-123456.75, -123456}, TCase<std::int64_t>{kNaN, 0}));

TEST(SaturatingConversion, NaNGivesTheStatedValue) {
  // The stated values differ from the default 0, so a conversion that ignored its second argument
  // would fail.
  EXPECT_EQ(SaturatingTrunc<std::int32_t>(kNaN, -1), -1);
  EXPECT_EQ(SaturatingTrunc<std::uint32_t>(kNaN, 7u), 7u);
  EXPECT_EQ(SaturatingRound<std::int64_t>(kNaN, 42), 42);
}

class RoundToInt64 : public testing::TestWithParam<TCase<std::int64_t>> {};
TEST_P(RoundToInt64, RoundsHalvesToEvenAndSaturates) {
  EXPECT_EQ(SaturatingRound<std::int64_t>(GetParam().Value), GetParam().Expected) << GetParam().Value;
}
// 0.5 and 2.5 tell ties to even from ties away from zero, which would give 1 and 3. 2.5000001 is
// past the tie and goes up to 3.
INSTANTIATE_TEST_SUITE_P(Table, RoundToInt64,
                         testing::Values(TCase<std::int64_t>{0.5, 0}, TCase<std::int64_t>{1.5, 2},
                                         TCase<std::int64_t>{2.5, 2}, TCase<std::int64_t>{3.5, 4},
                                         TCase<std::int64_t>{-2.5, -2}, TCase<std::int64_t>{2.5000001, 3},
                                         TCase<std::int64_t>{kInf, kI64Max}, TCase<std::int64_t>{-kInf, kI64Min}));

}  // namespace
