// The ten-byte header that opens an ID3v2 tag: the "ID3" signature test and
// search, and the tag size the header gives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Stream.h"

namespace tags {

// Reads three bytes; true when they are "ID3". The position moves three bytes
// on in every case.
bool IsID3Signature(TStream& stream);
// Looks for "ID3" within the next maxLength bytes; on a hit the stream stands
// on it, otherwise where it was.
bool SearchID3Signature(TStream& stream, std::int64_t maxLength);
// The total size (header size field + 10) of the ID3v2 tag whose ten header
// bytes are given, 0 when they do not start with "ID3".
std::uint32_t TagSizeAtAddress(const std::uint8_t* header, std::size_t length);
// The same at the stream's position, which is restored.
std::uint32_t TagSizeAtStream(TStream& stream);

// A version 2.4 tag may end in a copy of its header with "3DI" in place of
// "ID3", which its size field does not count. The tag header's flag says so.
inline constexpr std::uint8_t kID3v2FooterPresentFlag = 0x10;
inline constexpr std::uint32_t kID3v2FooterSize = 10;
// Reads three bytes at `at` (zeros where the stream ends); true when they are "3DI".
bool IsID3v2FooterAt(TStream& stream, std::int64_t at);

}  // namespace tags
