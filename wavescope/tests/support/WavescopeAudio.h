// Fills a waveform item from an MPEG file decoded by the audio layer, as the
// program's host does with a whole file: one graph item per channel holding
// every sample (32-bit floats), the item's Length the decoded float stream's
// byte length, stereo items as wstStereo. For the demo, the screenshots and
// the benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "Wavescope3DCore.h"

namespace wavescope {

struct TDecodedAudio {
  std::uint32_t SampleRate = 0;
  std::uint32_t Channels = 0;
  std::int64_t Frames = 0;  // samples a channel
};

// Appends an item to the core (under its lock) and fills it; Frames 0 when
// the file cannot be decoded (the item stays, empty).
TDecodedAudio LoadMpegItem(TWavescope3DCore& core, const std::string& path);

// A playback position in the item's units for a time in seconds.
inline double BytePosition(const TDecodedAudio& audio, double seconds) {
  return seconds * audio.SampleRate * audio.Channels * 4.0;
}

}  // namespace wavescope
