// The output of a playing stream when no sound device opens: a thread that
// takes sample frames from the stream at the stream's sample rate in real
// time and drops them, so that position, pause, stop and the end of the
// stream behave as they do on a device.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "OutputSink.h"

namespace audio {

class TSilentClockSink final : public TOutputSink {
 public:
  TSilentClockSink(TSampleSource& source, int sampleRate);
  ~TSilentClockSink() override;

  bool Start() override;
  void Stop() override;

 private:
  void Run();

  TSampleSource& FSource;
  const int FSampleRate;
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStopRequested = false;
  std::thread FThread;
};

}  // namespace audio
