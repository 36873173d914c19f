// The size of a version 2.4 frame as other readers read it: syncsafe, as the
// version says, unless the frame was written with a plain 32-bit size.
//
// iTunes and some older writers put plain 32-bit frame sizes into version
// 2.4 tags. The two readings differ from 128 bytes on; the syncsafe one is
// kept unless it ends the frame where no frame can end and the plain one
// ends it where one can.
#pragma once

#include <cstdint>

#include "core/Stream.h"

namespace tags {

// sizeField is the frame header's four size bytes read as a plain big-endian
// number; bodyStart is where the frame's flag bytes end, and end is the end
// of what holds the frames. The stream's position is kept.
std::uint32_t Version4FrameSize(TStream& stream, std::uint32_t sizeField, std::int64_t bodyStart, std::int64_t end);

}  // namespace tags
