// Syncsafe integers of ID3v2: N bytes, most significant first, seven bits
// each, so that no size field can contain a false MPEG sync.
#pragma once

#include <cstdint>

namespace tags {

inline void DecodeSyncsafe(const std::uint8_t* bytes, int count, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i) value = value * 128 + (bytes[i] & 0x7F);
}

// Keeps the low 7 × count bits; writers check kMaxSyncsafeValue first.
inline void EncodeSyncsafe(std::uint32_t value, std::uint8_t* bytes, int count) {
  for (int i = count - 1; i >= 0; --i) {
    bytes[i] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  }
}

}  // namespace tags
