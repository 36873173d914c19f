// The 80-bit extended conversions: worked values, rounding at the edges,
// the odd encodings, and a differential check against the x87 unit itself
// (long double on x86-64) over many random bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "containers/ExtendedX87.h"
#include "core/ByteOrder.h"

namespace {

using tags::DoubleToExtended80;
using tags::Extended80ToDouble;
using tags::RoundExtended80;
using tags::TExtended80;
using tags::TruncExtended80;

TExtended80 Make(bool negative, std::uint32_t exponent, std::uint64_t significand) {
  TExtended80 e{};
  for (int i = 0; i < 8; ++i) e[i] = static_cast<std::uint8_t>(significand >> (8 * i));
  const std::uint32_t se = (negative ? 0x8000u : 0u) | (exponent & 0x7FFF);
  e[8] = static_cast<std::uint8_t>(se);
  e[9] = static_cast<std::uint8_t>(se >> 8);
  return e;
}

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

constexpr std::uint32_t kBias = 16383;
constexpr std::uint64_t kOne = 1ull << 63;  // the explicit integer bit

TEST(ExtendedX87, AIFFSampleRatesDecodeFromTheirStoredBytes) {
  // As sox writes them: 44100 Hz = 40 0E AC 44 00.., 48000 Hz = 40 0E BB 80 00..
  // (exponent 0x400E = 2^15, significand 0xAC44 << 48 → 44100).
  const std::uint8_t r44100[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  const std::uint8_t r48000[10] = {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0};
  TExtended80 e;
  tags::SwapBytes80(r44100, e.data());
  EXPECT_EQ(Extended80ToDouble(e), 44100.0);
  tags::SwapBytes80(r48000, e.data());
  EXPECT_EQ(Extended80ToDouble(e), 48000.0);
  EXPECT_EQ(RoundExtended80(e), 48000);
}

TEST(ExtendedX87, DoubleToExtendedIsExactAndRoundTrips) {
  const double values[] = {0.0, -0.0, 1.0, -2.5, 44100.0, 2822400.0, 0.1, DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
                           DBL_MIN / 3, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) EXPECT_EQ(Bits(Extended80ToDouble(DoubleToExtended80(v))), Bits(v)) << v;
  // 1.0: exponent = bias, integer bit alone.
  EXPECT_EQ(DoubleToExtended80(1.0), Make(false, kBias, kOne));
  // The smallest subnormal double, 2^-1074, is a normal extended value.
  EXPECT_EQ(DoubleToExtended80(DBL_TRUE_MIN), Make(false, kBias - 1074, kOne));
  // NaN payloads survive the trip.
  const double nan = std::bit_cast<double>(0x7FF8000000012345ull);
  EXPECT_EQ(Bits(Extended80ToDouble(DoubleToExtended80(nan))), Bits(nan));
}

TEST(ExtendedX87, RoundingToDoubleBreaksTiesToEven) {
  // 1 + 2^-53 lies halfway between 1 and the next double: ties go to 1 (even).
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias, kOne | 1ull << 10)), 1.0);
  // 1 + 2^-52 + 2^-53: halfway between odd 1 + 2^-52 and even 1 + 2^-51.
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias, kOne | 3ull << 10)), 1.0 + std::ldexp(1.0, -51));
  // Just above the half rounds up.
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias, kOne | 1ull << 10 | 1)), 1.0 + std::ldexp(1.0, -52));
  // All 64 bits set rounds up to the next power of two.
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias, ~0ull)), 2.0);
}

TEST(ExtendedX87, ValuesBeyondDoubleRangeBecomeInfinityOrZero) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias + 1024, kOne)), inf);
  EXPECT_EQ(Extended80ToDouble(Make(true, 0x7FFE, kOne)), -inf);
  // DBL_MAX's significand plus more than half an ulp carries into infinity.
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias + 1023, ~0ull)), inf);
  // 2^-1075 is half the smallest subnormal: the tie goes to zero; a bit more
  // goes to 2^-1074; 1.5 × 2^-1074 is a tie that goes to 2 × 2^-1074 (even).
  EXPECT_EQ(Bits(Extended80ToDouble(Make(false, kBias - 1075, kOne))), 0u);
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias - 1075, kOne | 1)), DBL_TRUE_MIN);
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias - 1074, kOne | kOne >> 1)), 2 * DBL_TRUE_MIN);
  EXPECT_EQ(Bits(Extended80ToDouble(Make(true, 1, kOne))), Bits(-0.0));
}

TEST(ExtendedX87, SpecialEncodingsDecodeToTheirMeaning) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Extended80ToDouble(Make(false, 0x7FFF, kOne)), inf);
  EXPECT_EQ(Extended80ToDouble(Make(true, 0x7FFF, kOne)), -inf);
  EXPECT_EQ(Extended80ToDouble(Make(false, 0x7FFF, 0)), inf);  // pseudo-infinity
  EXPECT_TRUE(std::isnan(Extended80ToDouble(Make(false, 0x7FFF, kOne | 1))));          // signalling NaN
  EXPECT_TRUE(std::isnan(Extended80ToDouble(Make(false, 0x7FFF, 1))));                 // pseudo-NaN
  EXPECT_TRUE(std::isnan(Extended80ToDouble(Make(true, 0x7FFF, kOne | kOne >> 1))));  // quiet NaN
  EXPECT_TRUE(std::signbit(Extended80ToDouble(Make(true, 0x7FFF, kOne | kOne >> 1))));
  // Denormals and pseudo-denormals (exponent 0) are far below double's range.
  EXPECT_EQ(Bits(Extended80ToDouble(Make(false, 0, 12345))), 0u);
  EXPECT_EQ(Bits(Extended80ToDouble(Make(false, 0, kOne | 5))), 0u);
  // A pseudo-zero (exponent set, significand 0) is zero.
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias, 0)), 0.0);
  // An unnormal reads by its value: 0x4000.. × 2^(bias + 16 − bias − 63) = 2^15.
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias + 16, kOne >> 1)), 32768.0);
  // 44100 written unnormalised (significand shifted right by 8, exponent up by 8).
  EXPECT_EQ(Extended80ToDouble(Make(false, kBias + 15 + 8, 0xAC44ull << 40)), 44100.0);
}

struct IntCase {
  const char* name;
  TExtended80 value;
  std::int64_t rounded;
  std::int64_t truncated;
};

class ExtendedToInt : public testing::TestWithParam<IntCase> {};

TEST_P(ExtendedToInt, RoundsTiesToEvenAndTruncatesTowardZero) {
  EXPECT_EQ(RoundExtended80(GetParam().value), GetParam().rounded);
  EXPECT_EQ(TruncExtended80(GetParam().value), GetParam().truncated);
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedToInt,
    testing::Values(IntCase{"Half", DoubleToExtended80(0.5), 0, 0}, IntCase{"OneAndAHalf", DoubleToExtended80(1.5), 2, 1},
                    IntCase{"TwoAndAHalf", DoubleToExtended80(2.5), 2, 2},
                    IntCase{"MinusTwoAndAHalf", DoubleToExtended80(-2.5), -2, -2},
                    IntCase{"MinusTwoPointSeven", DoubleToExtended80(-2.7), -3, -2},
                    IntCase{"Rate", DoubleToExtended80(44100.0), 44100, 44100},
                    IntCase{"Tiny", DoubleToExtended80(1e-300), 0, 0},
                    IntCase{"Zero", DoubleToExtended80(-0.0), 0, 0},
                    // (2^64 − 1) ÷ 4 = 2^62 − 0.25: no double holds it.
                    IntCase{"BeyondDoublePrecision", Make(false, kBias + 61, ~0ull), 1ll << 62, (1ll << 62) - 1},
                    IntCase{"Int64Min", Make(true, kBias + 63, kOne), kMin, kMin},
                    IntCase{"JustBelowInt64Max", Make(false, kBias + 62, ~0ull), kMax, kMax},
                    IntCase{"TooLarge", DoubleToExtended80(1e30), kMax, kMax},
                    IntCase{"TooSmall", DoubleToExtended80(-1e30), kMin, kMin},
                    IntCase{"Infinity", Make(false, 0x7FFF, kOne), kMax, kMax},
                    IntCase{"MinusInfinity", Make(true, 0x7FFF, kOne), kMin, kMin},
                    IntCase{"NaN", Make(false, 0x7FFF, kOne | 1), 0, 0}),
    [](const testing::TestParamInfo<IntCase>& p) { return std::string(p.param.name); });

// The x87 unit as the independent reference: where long double is the
// 80-bit format, its conversions must agree with ours bit for bit.
constexpr bool kLongDoubleIsX87 = LDBL_MANT_DIG == 64 && sizeof(long double) >= 10;

long double AsLongDouble(const TExtended80& e) {
  long double ld = 0;
  std::memcpy(&ld, e.data(), 10);
  return ld;
}

bool IsUnnormal(const TExtended80& e) {
  const std::uint32_t exponent = (std::uint32_t(e[9]) << 8 | e[8]) & 0x7FFF;
  return exponent != 0 && exponent != 0x7FFF && (e[7] & 0x80) == 0;
}

TEST(ExtendedX87, AgreesWithTheX87UnitOnRandomValues) {
  if (!kLongDoubleIsX87) GTEST_SKIP() << "long double is not the x87 format here";
  std::mt19937_64 random(20240611);
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t significand = random();
    // Exponents around double's range (normal, subnormal, overflow) and anywhere.
    std::uint32_t exponent;
    switch (i % 4) {
      case 0: exponent = kBias - 1100 + static_cast<std::uint32_t>(random() % 2200); break;
      case 1: exponent = kBias - 1080 + static_cast<std::uint32_t>(random() % 20); break;
      case 2: exponent = kBias - 2 + static_cast<std::uint32_t>(random() % 70); break;
      default: exponent = static_cast<std::uint32_t>(random() % 0x8000); break;
    }
    const TExtended80 e = Make(random() & 1, exponent, significand | (i % 7 ? kOne : 0));
    if (IsUnnormal(e)) continue;  // the 80387 refuses these; we read their value
    const long double ld = AsLongDouble(e);
    const double expected = static_cast<double>(ld);
    const double actual = Extended80ToDouble(e);
    if (std::isnan(expected)) {
      ASSERT_TRUE(std::isnan(actual));
    } else {
      ASSERT_EQ(Bits(actual), Bits(expected)) << "exponent " << exponent << " significand " << significand;
    }
    if (std::isfinite(ld) && std::fabs(ld) < 9.2e18L) {
      ASSERT_EQ(RoundExtended80(e), std::llrintl(ld));
      ASSERT_EQ(TruncExtended80(e), static_cast<long long>(ld));
    }
    ++compared;
  }
  EXPECT_GT(compared, 100000);
}

TEST(ExtendedX87, DoubleToExtendedMatchesTheX87Unit) {
  if (!kLongDoubleIsX87) GTEST_SKIP() << "long double is not the x87 format here";
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const double d = std::bit_cast<double>(random());
    if (std::isnan(d)) continue;  // the unit quiets signalling NaNs
    const long double ld = d;
    TExtended80 expected;
    std::memcpy(expected.data(), &ld, 10);
    ASSERT_EQ(DoubleToExtended80(d), expected) << d;
  }
}

}  // namespace
