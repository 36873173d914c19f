// TAPEv2Footer: the 32-byte footer that ends an APEv2 tag ("APETAGEX",
// version, tag size, item count, flags, 8 reserved bytes; little-endian).
// The audio measurement reads only its tag size, to leave the tag out of the
// audio's byte count.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/Stream.h"

namespace tags {

struct TAPEv2Footer {
  static constexpr std::size_t kSize = 32;
  static constexpr std::size_t kPreambleSize = 8;  // "APETAGEX"

  std::uint32_t Version = 0;
  // Items plus this footer; an APEv2 header in front is not counted.
  std::uint32_t TagSize = 0;
  std::uint32_t ItemCount = 0;
  std::uint32_t Flags = 0;

  // The footer at the start of the bytes; null when they are fewer than 32 or
  // do not start with "APETAGEX".
  static std::optional<TAPEv2Footer> Parse(std::span<const std::uint8_t> bytes);
};

// Reads 8 bytes: true when they are "APETAGEX"; false on a read error.
bool IsAPEv2Footer(TStream& Stream);

// The tag-size field of an APEv2 footer at the end of the stream (or in front
// of an ID3v1 tag there), 0 when there is none or the size does not fit
// between the stream's position (the audio start) and the footer's end.
std::int32_t GetAPEv2TagSize(TStream& Stream);

}  // namespace tags
