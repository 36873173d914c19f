// The output of a playing stream on a sound device: a PortAudio stream in
// the stream's own rate and channel count whose callback only copies frames
// that the feeder thread has decoded ahead.
#pragma once

#include <memory>

#include "OutputSink.h"

namespace audio {

class TPortAudioSink final : public TOutputSink {
 public:
  // nullptr when the device does not take this format.
  static std::unique_ptr<TPortAudioSink> Open(int device, TSampleSource& source, int channels, int sampleRate);
  ~TPortAudioSink() override;

  bool Start() override;
  void Stop() override;

 private:
  TPortAudioSink() = default;

  void* FStream = nullptr;  // PaStream
};

}  // namespace audio
