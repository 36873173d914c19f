// Whether a file holds MPEG audio: a run of valid frames near its start.
//
// libmpg123 takes the first frame start it can resynchronise on, wherever
// it lies, so a file that is no MPEG audio at all (a WAV file renamed to
// ".mp3": PCM is full of false frame starts) decodes into long stretches of
// noise. Like the probes of other players, this one asks for a run of
// frames before a file counts as MPEG audio: behind any ID3v2 tags at the
// start, within a bounded window, a frame header whose frame is followed by
// further headers of the same stream exactly where the lengths say (or by
// the end of the file, for a file of a few frames). A free-format stream's
// frame length is the distance between its first two headers.
//
//   if (!HasMpegFramesNearStart(reader)) return nullptr;  // reader back at 0
#pragma once

#include <cstdint>

namespace audio {

class TFileReader;

// Junk tolerated between the tags and the first frame: bytes in which a run
// may start. Beyond it a file counts as no MPEG audio (libmpg123 itself gives
// up somewhere between 5,000 and 70,000 bytes of zeros).
inline constexpr std::int64_t kMpegProbeWindow = 64 * 1024;
// Frames a run needs (the first and three that follow it), unless the file
// ends behind fewer.
inline constexpr int kMpegProbeRunFrames = 4;

// Reads at most the tags' headers and the window with the run behind it,
// and leaves the reader at offset 0 whatever the answer.
bool HasMpegFramesNearStart(TFileReader& file);

}  // namespace audio
