// Hand-built MPEG audio bytes for the frame engine's tests: frame headers
// with their lengths worked out by hand, frames whose bodies hold no 0xFF
// (so that no frame start hides inside them), and ID3v2 tags of a given size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "TestSupport.h"

namespace fixture {

using testsupport::Bytes;

// Frame length = trunc(kbit/s x 144000 / Hz) + padding for MPEG-1 Layers II
// and III, x 72000 for MPEG-2 and MPEG-2.5 Layer III.
inline constexpr std::uint32_t kMpeg1L3_128k_44100 = 0xFFFB9000;         // 128*144000/44100 = 417.96 -> 417
inline constexpr std::uint32_t kMpeg1L3_128k_44100_Pad = 0xFFFB9200;     // 417 + 1 = 418
inline constexpr std::size_t kMpeg1L3_128k_44100_Length = 417;

using testsupport::Concat;

// Body bytes 1..0xFD: never 0xFF, never 0, different for every seed.
inline std::uint8_t BodyByte(std::uint32_t seed, std::size_t i) {
  return static_cast<std::uint8_t>(1 + (seed * 31 + i * 7) % 0xFD);
}

// One frame of the given length: the four header bytes, then the body.
inline Bytes Frame(std::uint32_t header, std::size_t length, std::uint32_t seed = 1) {
  Bytes out(length);
  for (std::size_t i = 0; i < length; ++i) out[i] = BodyByte(seed, i);
  for (std::size_t i = 0; i < 4 && i < length; ++i) out[i] = static_cast<std::uint8_t>(header >> (24 - 8 * i));
  return out;
}

// n frames of one kind, each with its own body (seed = its index + 1).
inline Bytes Frames(std::uint32_t header, std::size_t length, int n) {
  Bytes out;
  out.reserve(length * static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const Bytes f = Frame(header, length, static_cast<std::uint32_t>(k + 1));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

// n frames of 128 kbit/s at 44100 Hz (417 bytes each).
inline Bytes StandardFrames(int n) { return Frames(kMpeg1L3_128k_44100, kMpeg1L3_128k_44100_Length, n); }

// An ID3v2.3 tag of exactly totalSize bytes (10-byte header included); its
// body is zeros (padding) but for `inside` placed at offset `at` of the tag.
inline Bytes Id3v2Tag(std::size_t totalSize, const Bytes& inside = {}, std::size_t at = 10) {
  Bytes out(totalSize, 0);
  const std::size_t size = totalSize - 10;
  const Bytes head = {'I', 'D', '3', 3, 0, 0,
                      static_cast<std::uint8_t>((size >> 21) & 0x7F), static_cast<std::uint8_t>((size >> 14) & 0x7F),
                      static_cast<std::uint8_t>((size >> 7) & 0x7F), static_cast<std::uint8_t>(size & 0x7F)};
  std::copy(head.begin(), head.end(), out.begin());
  std::copy(inside.begin(), inside.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  return out;
}

inline Bytes Slice(const Bytes& b, std::size_t from, std::size_t count) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + count));
}

}  // namespace fixture
