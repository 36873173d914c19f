// The waveform display's float-to-integer conversions. A C++ conversion of
// NaN, an infinity or a value outside the target type is undefined, and the
// display's positions, zooms and sizes can be any of these (a zero length, a
// host's wild zoom). Every such conversion in the display goes through here:
// out-of-range values saturate to the type's limits, NaN gives the value the
// caller states (0 unless it says otherwise).
//
//   SaturatingTrunc<std::int32_t>(zoom * 1000.0)          // Trunc, towards zero
//   SaturatingRound<std::int64_t>(count / zoom + 0.5)    // Round, ties to even
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

namespace wavescope {

namespace detail {
// 2^n, exact in a double for the bit widths of the integer types.
constexpr double TwoToThe(int n) {
  double result = 1.0;
  for (int i = 0; i < n; ++i) result *= 2.0;
  return result;
}
}  // namespace detail

template <std::integral T>
  requires(!std::same_as<T, bool>)
T SaturatingTrunc(double value, T nanValue = T{0}) noexcept {
  if (std::isnan(value)) return nanValue;
  // One past the largest value: 2^31 for int32, 2^64 for uint64 (exact).
  constexpr double kUpper = detail::TwoToThe(std::numeric_limits<T>::digits);
  const double truncated = std::trunc(value);
  if (truncated >= kUpper) return std::numeric_limits<T>::max();
  if constexpr (std::is_signed_v<T>) {
    if (truncated < -kUpper) return std::numeric_limits<T>::min();
  } else {
    if (truncated < 0.0) return T{0};
  }
  return static_cast<T>(truncated);
}

// Round half to even (the floating-point environment's default mode).
template <std::integral T>
  requires(!std::same_as<T, bool>)
T SaturatingRound(double value, T nanValue = T{0}) noexcept {
  return SaturatingTrunc<T>(std::nearbyint(value), nanValue);
}

}  // namespace wavescope
