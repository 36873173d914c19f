// The silent clock: frames due = elapsed time x sample rate, taken every few
// milliseconds; time spent waiting for data is lost as on a device.
#include "SilentClockSink.h"

#include <chrono>
#include <cmath>

namespace audio {

namespace {
// How often the clock takes its frames; the playing position moves in steps
// of about this much.
constexpr std::chrono::milliseconds kTick{5};
}  // namespace

TSilentClockSink::TSilentClockSink(TSampleSource& source, int sampleRate)
    : FSource(source), FSampleRate(sampleRate) {}

TSilentClockSink::~TSilentClockSink() { Stop(); }

bool TSilentClockSink::Start() {
  Stop();
  FStopRequested = false;
  FThread = std::thread([this] { Run(); });
  return true;
}

void TSilentClockSink::Stop() {
  if (!FThread.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FStopRequested = true;
  }
  FWake.notify_all();
  FThread.join();
}

void TSilentClockSink::Run() {
  const auto started = std::chrono::steady_clock::now();
  std::int64_t taken = 0;
  std::unique_lock<std::mutex> lock(FLock);
  while (!FStopRequested) {
    FWake.wait_for(lock, kTick, [this] { return FStopRequested; });
    if (FStopRequested) break;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    const auto due = static_cast<std::int64_t>(std::floor(elapsed.count() * FSampleRate)) - taken;
    if (due <= 0) continue;
    taken += due;
    lock.unlock();
    const bool more = FSource.PullFrames(nullptr, due);
    lock.lock();
    if (!more) break;
  }
}

}  // namespace audio
