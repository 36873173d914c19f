// Small helpers for the audio layer's tests: UTF-16 names, opening streams
// with the program's flag sums, and decoding a whole stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Bass.h"
#include "core/TextCodec.h"

namespace audiotest {

// The flag sums the program passes.
inline constexpr std::uint32_t kScanFlags = 0x80220100;      // UTF-16, decode, pre-scan, float
inline constexpr std::uint32_t kPlayableFlags = 0x80020100;  // UTF-16, pre-scan, float
inline constexpr std::uint32_t kDurationFlags = 0x80220000;  // UTF-16, decode, pre-scan (16-bit)

// UTF-8 test paths as UTF-16 (the temporary folder may lie under a
// non-ASCII $HOME or $TMPDIR).
inline std::u16string U16(const std::string& utf8) { return tags::Utf8ToString(std::string_view(utf8)); }

inline HSTREAM Open(const std::string& path, std::uint32_t flags = kScanFlags) {
  const std::u16string name = U16(path);
  return BASS_StreamCreateFile(false, name.c_str(), 0, 0, flags);
}

// Every float a decoding stream delivers, in the blocks the scan uses.
inline std::vector<float> DecodeAll(HSTREAM handle) {
  std::vector<float> all;
  std::vector<float> block(102400);
  for (;;) {
    const std::uint32_t n = BASS_ChannelGetData(handle, block.data(), 409600);
    if (n == kBassError32 || n == 0) break;
    all.insert(all.end(), block.begin(), block.begin() + n / 4);
  }
  return all;
}

}  // namespace audiotest
