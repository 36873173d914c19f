// The limits on inflating compressed frame bodies. Inflating is where a few
// bytes of a file become many in memory, so what it may make is bounded for
// each frame and, across every inflated body a tag holds at one time, for
// the tag. A frame that would go beyond either stays compressed.
//
// TID3v2Frame::DeCompress keeps to both by itself; callers that inflate many
// frames in one go (DeCompressAllFrames, RewriteCoverArts) count what the
// tag holds once and pass the room that is left to InflateFrameBody.
#pragma once

#include <cstdint>

namespace tags {

class TID3v2Frame;
class TID3v2Tag;

// An inflated frame body never grows past this, whatever the frame says: a
// few kilobytes of crafted deflate data could otherwise claim gigabytes.
inline constexpr std::uint64_t kMaxInflatedFrameSize = 64ull << 20;
// The inflated bodies of one tag (its frames and its chapters' sub-frames)
// hold no more than this together: each frame of a tag of many small
// compressed frames could otherwise claim the frame's limit, and twelve
// frames of 65 KB held 768 MiB.
inline constexpr std::uint64_t kMaxInflatedTagSize = 64ull << 20;

// The bytes that inflated bodies of the tag hold now, `except`'s left out.
std::uint64_t InflatedBytes(const TID3v2Tag& tag, const TID3v2Frame* except = nullptr);
// What one more body may inflate to while `held` bytes are held.
std::uint64_t InflationRoom(std::uint64_t held);
// Inflates the frame's body in place into at most `room` bytes (and no more
// than its decompressed size states); false, the body and flags unchanged,
// when it is no zlib data or needs more.
bool InflateFrameBody(TID3v2Frame& frame, std::uint64_t room);
// Counts the frame's whole body as inflated: a body rebuilt from an inflated one.
void CountAsInflated(TID3v2Frame& frame);

}  // namespace tags
