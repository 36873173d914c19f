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

}  // namespace tags
