// 80-bit extended values decoded and encoded bit by bit: sign, 15-bit biased
// exponent (bias 16383), 64-bit significand with an explicit integer bit.
#include "containers/ExtendedX87.h"

#include <bit>
#include <limits>

namespace tags {
namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr std::uint32_t kExtendedMaxExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 1ull << 63;
constexpr int kDoubleFractionBits = 52;
// Bits of a 64-bit significand that a double's 53-bit one cannot hold.
constexpr int kDroppedBits = 64 - 53;

enum TExtendedKind { ekZero, ekFinite, ekInfinity, ekNaN };

// value = Significand × 2^Exponent for finite values.
struct TDecoded {
  TExtendedKind Kind = ekZero;
  bool Negative = false;
  std::uint64_t Significand = 0;
  int Exponent = 0;
};

TDecoded Decode(const TExtended80& v) {
  std::uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = significand << 8 | v[i];
  const std::uint32_t signAndExponent = std::uint32_t(v[9]) << 8 | v[8];
  TDecoded d;
  d.Negative = (signAndExponent & 0x8000u) != 0;
  const std::uint32_t biased = signAndExponent & kExtendedMaxExponent;
  if (biased == kExtendedMaxExponent) {
    // The integer bit does not matter here: a pseudo-infinity counts as an
    // infinity, a pseudo-NaN as a NaN.
    d.Kind = (significand << 1) == 0 ? ekInfinity : ekNaN;
    d.Significand = significand;
    return d;
  }
  if (significand == 0) return d;  // a zero, also a pseudo-zero (biased != 0)
  d.Kind = ekFinite;
  d.Significand = significand;
  // Denormals and pseudo-denormals share the exponent of biased value 1.
  d.Exponent = static_cast<int>(biased == 0 ? 1 : biased) - kExtendedBias - 63;
  return d;
}

// m ÷ 2^shift rounded to the nearest integer, ties to even.
std::uint64_t ShiftRightRoundEven(std::uint64_t m, int shift) {
  if (shift <= 0) return m;
  if (shift > 64) return 0;
  if (shift == 64) return m > kIntegerBit ? 1 : 0;  // m == 2^63 is the tie: 0 is even
  std::uint64_t q = m >> shift;
  const std::uint64_t rest = m & ((1ull << shift) - 1);
  const std::uint64_t half = 1ull << (shift - 1);
  if (rest > half || (rest == half && (q & 1))) ++q;
  return q;
}

std::uint64_t ShiftRightTruncate(std::uint64_t m, int shift) {
  if (shift <= 0) return m;
  return shift >= 64 ? 0 : m >> shift;
}

std::int64_t Saturate(bool negative, std::uint64_t magnitude, bool overflow) {
  constexpr std::uint64_t kMinMagnitude = 1ull << 63;  // |INT64_MIN|
  if (negative) {
    if (overflow || magnitude >= kMinMagnitude) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
  }
  if (overflow || magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(magnitude);
}

std::int64_t ToInt64(const TExtended80& value, bool round) {
  const TDecoded d = Decode(value);
  switch (d.Kind) {
    case ekZero:
    case ekNaN: return 0;
    case ekInfinity: return Saturate(d.Negative, 0, true);
    case ekFinite: break;
  }
  if (d.Exponent >= 0) {
    const int width = 64 - std::countl_zero(d.Significand);
    if (width + d.Exponent > 64) return Saturate(d.Negative, 0, true);
    return Saturate(d.Negative, d.Significand << d.Exponent, false);
  }
  const std::uint64_t magnitude =
      round ? ShiftRightRoundEven(d.Significand, -d.Exponent) : ShiftRightTruncate(d.Significand, -d.Exponent);
  return Saturate(d.Negative, magnitude, false);
}

}  // namespace

TExtended80 DoubleToExtended80(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const std::uint32_t biased = static_cast<std::uint32_t>(bits >> kDoubleFractionBits) & 0x7FF;
  const std::uint64_t fraction = bits & ((1ull << kDoubleFractionBits) - 1);
  std::uint32_t exponent = 0;
  std::uint64_t significand = 0;
  if (biased == 0x7FF) {
    exponent = kExtendedMaxExponent;
    significand = kIntegerBit | fraction << kDroppedBits;  // infinity, or NaN with its payload
  } else if (biased == 0) {
    if (fraction != 0) {
      // A subnormal double, fraction × 2^-1074, is a normal extended value.
      const int top = 63 - std::countl_zero(fraction);
      significand = fraction << (63 - top);
      exponent = static_cast<std::uint32_t>(top - 1074 + kExtendedBias);
    }
  } else {
    significand = kIntegerBit | fraction << kDroppedBits;
    exponent = biased - kDoubleBias + kExtendedBias;
  }
  const std::uint32_t signAndExponent = (negative ? 0x8000u : 0u) | exponent;
  TExtended80 out{};
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(significand >> (8 * i));
  out[8] = static_cast<std::uint8_t>(signAndExponent);
  out[9] = static_cast<std::uint8_t>(signAndExponent >> 8);
  return out;
}

double Extended80ToDouble(const TExtended80& value) {
  const TDecoded d = Decode(value);
  const std::uint64_t sign = d.Negative ? 1ull << 63 : 0;
  constexpr std::uint64_t kInfinityBits = 0x7FFull << kDoubleFractionBits;
  switch (d.Kind) {
    case ekZero: return std::bit_cast<double>(sign);
    case ekInfinity: return std::bit_cast<double>(sign | kInfinityBits);
    case ekNaN: {
      constexpr std::uint64_t kQuietBit = 1ull << (kDoubleFractionBits - 1);
      const std::uint64_t payload = (d.Significand >> kDroppedBits) & (kQuietBit - 1);
      return std::bit_cast<double>(sign | kInfinityBits | kQuietBit | payload);
    }
    case ekFinite: break;
  }
  // Normalise so that the leading one is bit 63: value = m × 2^(top − 63).
  const int leadingZeros = std::countl_zero(d.Significand);
  const std::uint64_t m = d.Significand << leadingZeros;
  const int top = d.Exponent - leadingZeros + 63;  // the leading one's power of two
  if (top > kDoubleBias) return std::bit_cast<double>(sign | kInfinityBits);
  constexpr int kMinNormal = 1 - kDoubleBias;  // -1022
  if (top >= kMinNormal) {
    // q holds 53 bits, or 2^53 when rounding carried; adding it on top of the
    // exponent one below lets such a carry raise the exponent (up to infinity).
    const std::uint64_t q = ShiftRightRoundEven(m, kDroppedBits);
    const std::uint64_t bits = (static_cast<std::uint64_t>(top + kDoubleBias - 1) << kDoubleFractionBits) + q;
    return std::bit_cast<double>(sign | bits);
  }
  // Subnormal result: fewer significand bits survive; a carry to 2^52 yields
  // the smallest normal double, which is the right encoding as it stands.
  const std::uint64_t q = ShiftRightRoundEven(m, kDroppedBits + (kMinNormal - top));
  return std::bit_cast<double>(sign | q);
}

std::int64_t RoundExtended80(const TExtended80& value) { return ToInt64(value, true); }
std::int64_t TruncExtended80(const TExtended80& value) { return ToInt64(value, false); }

}  // namespace tags
