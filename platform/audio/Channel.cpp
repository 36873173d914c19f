// Byte/second conversion shared by all streams; see Channel.h.
#include "Channel.h"

#include <algorithm>
#include <cmath>

#include "Bass.h"

namespace audio {

namespace {

// Seconds beyond this many sample frames are refused rather than overflowing
// the byte count (about 3,000 years at 48 kHz).
constexpr double kMaxFrames = 4.5e15;

}  // namespace

TChannel::TChannel(int channels, int sampleRate, std::int64_t lengthFrames, std::uint32_t flags)
    : FChannels(channels),
      FSampleRate(sampleRate),
      FLengthFrames(lengthFrames),
      FFlags(flags),
      FBytesPerFrame(static_cast<std::uint64_t>(channels) * ((flags & BASS_SAMPLE_FLOAT) ? 4u : 2u)) {}

double TChannel::Bytes2Seconds(std::uint64_t bytes) const {
  // One correctly rounded division, so the result is the exact quotient
  // rounded once, whatever the caller computes it against.
  return static_cast<double>(bytes) / static_cast<double>(FBytesPerFrame * static_cast<std::uint64_t>(FSampleRate));
}

std::uint64_t TChannel::Seconds2Bytes(double seconds) const {
  if (!std::isfinite(seconds)) return kBassError64;
  if (seconds <= 0) return 0;
  const double frames = seconds * FSampleRate;
  if (frames > kMaxFrames) return kBassError64;
  // A time computed from a frame boundary can land a hair below it after
  // the division and this multiplication; such a time is that boundary.
  const double nearest = std::nearbyint(frames);
  const double whole = std::fabs(frames - nearest) <= std::max(1e-6, frames * 1e-12) ? nearest : std::floor(frames);
  return static_cast<std::uint64_t>(whole) * FBytesPerFrame;
}

}  // namespace audio
