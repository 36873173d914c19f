// The unsynchronisation scheme of ID3v2: a zero byte after every 0xFF that
// could otherwise be taken for an MPEG sync, added or removed.
//
// Both directions work in chunks, so that a large picture frame needs no
// second buffer of its full size; the state "previous byte was 0xFF" carries
// over from one chunk to the next.
#pragma once

#include <cstdint>

#include "core/MemoryStream.h"
#include "core/Stream.h"

namespace tags {

// Copies count bytes, dropping each 0x00 that directly follows an input 0xFF.
bool RemoveUnsync(TStream& source, TStream& destination, std::int64_t count);
// Copies count bytes, inserting 0x00 after a 0xFF whose next byte is 0x00 or
// at least 0x20. RemoveUnsync of the result gives the input back exactly.
bool ApplyUnsync(TStream& source, TStream& destination, std::int64_t count);
// The same over a whole memory stream, in place.
bool RemoveUnsyncInPlace(TMemoryStream& stream);
bool ApplyUnsyncInPlace(TMemoryStream& stream);

}  // namespace tags
