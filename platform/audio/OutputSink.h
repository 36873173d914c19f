// Where a playing stream's samples go: the sound device through PortAudio, or
// the silent clock when no device opens. Both pull sample frames from a
// TSampleSource at the pace of real time and never decode themselves.
#pragma once

#include <cstdint>

namespace audio {

class TSampleSource {
 public:
  virtual ~TSampleSource() = default;
  // Called by the output for the next `frames` sample frames; out is nullptr
  // for the silent clock. Fills what it cannot supply with silence. Returns
  // false once the stream has played to its end.
  virtual bool PullFrames(float* out, std::int64_t frames) = 0;
};

class TOutputSink {
 public:
  virtual ~TOutputSink() = default;
  // Starts pulling; false when the output cannot start.
  virtual bool Start() = 0;
  // Stops pulling; when it returns, PullFrames is no longer being called.
  virtual void Stop() = 0;
};

}  // namespace audio
