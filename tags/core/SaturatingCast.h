// Conversions of computed doubles (play times, bit rates, sample counts) to
// the integer fields that hold them, and sums of offsets and sizes. Values
// from outside files can make a quotient huge, infinite or NaN, or a sum wrap
// round, which a plain cast or addition does not define or gets wrong: here
// NaN gives 0 and anything out of range the nearest limit.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace tags {

// Truncates toward zero, then clamps to Int's range.
template <typename Int>
Int TruncSaturated(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // Int's limits as doubles: the maximum rounds up to a power of two, so a
  // value at or above it is out of range.
  constexpr double kMax = static_cast<double>(std::numeric_limits<Int>::max());
  constexpr double kMin = static_cast<double>(std::numeric_limits<Int>::min());
  if (t >= kMax) return std::numeric_limits<Int>::max();
  if (t <= kMin) return std::numeric_limits<Int>::min();
  return static_cast<Int>(t);
}

// Rounds to the nearest integer, ties to even, then clamps to Int's range.
template <typename Int>
Int RoundSaturated(double value) {
  return TruncSaturated<Int>(std::nearbyint(value));
}

// a + b held at Int's nearest limit instead of wrapping round: the end of a
// stretch whose offset and length come from a file.
template <typename Int, typename Count>
constexpr Int SaturatingAdd(Int a, Count b) {
  static_assert(std::is_integral_v<Int> && std::is_integral_v<Count>);
  Int sum;
  if (__builtin_add_overflow(a, b, &sum))
    return std::cmp_less(b, 0) ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
  return sum;
}

// a ÷ b, or 0 when b is 0 or the quotient is no finite number.
inline double DivideOrZero(double a, double b) {
  if (b == 0) return 0;
  const double q = a / b;
  return std::isfinite(q) ? q : 0;
}

}  // namespace tags
