// 80-bit IEEE 754 extended-precision values (module uTExtendedX87): the
// number form in which AIFF stores its sample rate, converted to and from
// double and to 64-bit integers with plain integer arithmetic, so that the
// results are the same on every machine whether or not `long double` is
// 80 bits wide.
//
// A TExtended80 holds the ten bytes in memory order (x87 order): bytes 0..7
// the 64-bit significand with its explicit integer bit 63, least significant
// byte first; bytes 8..9 the sign (bit 15) and the 15-bit biased exponent.
// AIFF stores the same ten bytes reversed; SwapBytes80 (ByteOrder.h) turns
// one form into the other.
//
//   TExtended80 rate;
//   SwapBytes80(commChunk + 8, rate.data());
//   double hz = Extended80ToDouble(rate);
#pragma once

#include <array>
#include <cstdint>

namespace tags {

using TExtended80 = std::array<std::uint8_t, 10>;

// The same value as 80 bits: exact for every double, subnormals, infinities
// and NaN payloads included.
TExtended80 DoubleToExtended80(double value);

// The nearest double, ties to even; values beyond double's range become
// infinities, values below half its smallest subnormal become zeros of the
// same sign. Encodings that the 80387 no longer accepts are read by their
// mathematical value, as AIFF readers do: an unnormal (integer bit clear,
// exponent neither 0 nor all ones) as significand × 2^(exponent − 16446), a
// pseudo-denormal (exponent 0, integer bit set) like a denormal. With the
// exponent all ones, a zero fraction is an infinity (pseudo-infinities too)
// and anything else a NaN, kept quiet, sign and top payload bits kept.
double Extended80ToDouble(const TExtended80& value);

// The value rounded to the nearest integer (ties to even), respectively
// truncated toward zero, exactly from the 80 bits. NaN gives 0; values
// outside the Int64 range give INT64_MIN or INT64_MAX.
std::int64_t RoundExtended80(const TExtended80& value);
std::int64_t TruncExtended80(const TExtended80& value);

}  // namespace tags
