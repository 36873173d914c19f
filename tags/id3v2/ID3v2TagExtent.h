// Where an ID3v2 tag really ends when its header claims more bytes than
// there are. A save replaces the old tag's bytes and keeps every byte behind
// them, so a size field that runs past the end of the file cannot be taken
// at its word: the tag's own structure is walked instead, its header, an
// extended header, the frames one by one and the zero padding behind them.
//
// The walk errs on the side of keeping. It ends at the first thing that is
// not plainly part of the tag (an ID no frame has, in version 2.2 an ID
// outside the known ones, an empty frame, flag bits that the version does not
// define, a frame that runs past the end), and it counts the zero bytes behind the frames as padding only where nothing but
// the end or an MPEG frame follows them (zeros may begin what follows a tag).
// Bytes behind a damaged tag are so never taken for tag bytes; at worst some
// bytes of the old tag stay behind the new one.
#pragma once

#include <cstdint>

#include "core/Stream.h"

namespace tags {

// The bytes that the ID3v2 tag at the stream's position takes of the next
// `available` bytes, found by walking its structure; for a tag whose header
// claims more than `available`. The stream's position is kept.
std::int64_t WalkedTagSize(TStream& stream, std::int64_t available);

}  // namespace tags
