// Byte-order swaps and 64-bit halves, as the container readers and writers
// need them for their big- and little-endian size fields; fixed-width
// integers in byte arrays; and the test for a signature text at their start.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

namespace tags {

constexpr std::uint16_t SwapBytes16(std::uint16_t v) { return static_cast<std::uint16_t>(v << 8 | v >> 8); }
constexpr std::uint32_t SwapBytes32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
constexpr std::uint64_t SwapBytes64(std::uint64_t v) {
  return static_cast<std::uint64_t>(SwapBytes32(static_cast<std::uint32_t>(v))) << 32 |
         SwapBytes32(static_cast<std::uint32_t>(v >> 32));
}
// Reverses ten bytes: an 80-bit extended value between AIFF's big-endian form
// and memory order. Source and destination may be the same place.
inline void SwapBytes80(const std::uint8_t* source, std::uint8_t* destination) {
  std::uint8_t t[10];
  std::reverse_copy(source, source + 10, t);
  std::copy(t, t + 10, destination);
}

constexpr std::int64_t MakeInt64(std::uint32_t low, std::uint32_t high) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}
constexpr std::uint32_t Lo32(std::int64_t v) { return static_cast<std::uint32_t>(v); }
constexpr std::uint32_t Hi32(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32); }

// Fixed-width integers read from and written into byte arrays.
constexpr std::uint32_t ReadBE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
constexpr std::uint32_t ReadBE24(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}
constexpr std::uint16_t ReadBE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
constexpr std::uint64_t ReadBE64(const std::uint8_t* p) {
  return std::uint64_t(ReadBE32(p)) << 32 | ReadBE32(p + 4);
}
constexpr std::uint16_t ReadLE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }
constexpr std::uint32_t ReadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
constexpr std::uint64_t ReadLE64(const std::uint8_t* p) {
  return std::uint64_t(ReadLE32(p + 4)) << 32 | ReadLE32(p);
}
constexpr void WriteBE16(std::uint8_t* p, std::uint16_t v) { p[0] = std::uint8_t(v >> 8), p[1] = std::uint8_t(v); }
constexpr void WriteBE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8), p[3] = std::uint8_t(v);
}
constexpr void WriteBE64(std::uint8_t* p, std::uint64_t v) {
  WriteBE32(p, std::uint32_t(v >> 32));
  WriteBE32(p + 4, std::uint32_t(v));
}
constexpr void WriteLE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 16), p[3] = std::uint8_t(v >> 24);
}
constexpr void WriteLE64(std::uint8_t* p, std::uint64_t v) {
  WriteLE32(p, std::uint32_t(v));
  WriteLE32(p + 4, std::uint32_t(v >> 32));
}

// Whether bytes begin with the characters of text (a signature such as
// "TAG" or "Xing"), compared byte by byte.
constexpr bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin(), [](char c, std::uint8_t b) {
           return static_cast<std::uint8_t>(c) == b;
         });
}

}  // namespace tags
