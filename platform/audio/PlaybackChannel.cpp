// Playback: the feeder thread, the output's pull, and the control operations.
#include "PlaybackChannel.h"

#include <chrono>
#include <cstring>

#include "Bass.h"
#include "OutputDevice.h"
#include "SilentClockSink.h"

namespace audio {

namespace {

// Decoded audio kept ready ahead of the output: well above any device buffer.
constexpr double kRingSeconds = 1.0;
// How often the feeder tops the ring up while the stream plays.
constexpr std::chrono::milliseconds kFeedInterval{5};

}  // namespace

TPlaybackChannel::TPlaybackChannel(std::unique_ptr<TMpg123Decoder> decoder, std::uint32_t flags)
    : TChannel(decoder->Channels(), decoder->SampleRate(), decoder->LengthFrames(), flags),
      FDecoder(std::move(decoder)),
      FRing(static_cast<std::int64_t>(kRingSeconds * SampleRate()), Channels()) {
  FDecoderDone = FDecoder->AtEnd();
  FFeeder = std::thread([this] { RunFeeder(); });
}

TPlaybackChannel::~TPlaybackChannel() { Shutdown(); }

void TPlaybackChannel::FeedRing() {
  std::lock_guard<std::mutex> guard(FDecoderLock);
  if (!FDecoder) return;
  while (!FDecoderDone.load(std::memory_order_relaxed)) {
    std::int64_t space = 0;
    float* region = FRing.WriteRegion(space);
    if (space == 0) break;
    const std::int64_t n = FDecoder->Read(region, space);
    FRing.CommitWrite(n);
    // Published after the samples, so the output sees them before the end.
    if (FDecoder->AtEnd()) FDecoderDone.store(true, std::memory_order_release);
    if (n == 0) break;
  }
}

void TPlaybackChannel::RunFeeder() {
  std::unique_lock<std::mutex> lock(FFeederLock);
  while (!FFeederQuit) {
    lock.unlock();
    FeedRing();
    lock.lock();
    auto woken = [this] { return FFeederQuit || FFeederKicked; };
    if (FState.load() == BASS_ACTIVE_PLAYING)
      FFeederWake.wait_for(lock, kFeedInterval, woken);
    else
      FFeederWake.wait(lock, woken);
    FFeederKicked = false;
  }
}

void TPlaybackChannel::WakeFeeder() {
  {
    std::lock_guard<std::mutex> guard(FFeederLock);
    FFeederKicked = true;
  }
  FFeederWake.notify_all();
}

bool TPlaybackChannel::PullFrames(float* out, std::int64_t frames) {
  const std::int64_t got = FRing.Read(out, frames);
  FPlayedFrames.fetch_add(got);
  if (got == frames) {
    FStalled = false;
    return true;
  }
  if (out) std::memset(out + got * Channels(), 0, static_cast<std::size_t>((frames - got) * Channels()) * sizeof(float));
  if (FDecoderDone.load(std::memory_order_acquire) && FRing.AvailableFrames() == 0) {
    FStalled = false;
    FPlayedToEnd = true;
    FState = BASS_ACTIVE_STOPPED;
    return false;
  }
  FStalled = true;
  return true;
}

std::uint64_t TPlaybackChannel::PositionBytes() const {
  return static_cast<std::uint64_t>(FPlayedFrames.load()) * BytesPerFrame();
}

std::uint32_t TPlaybackChannel::IsActive() const {
  const std::uint32_t state = FState.load();
  if (state == BASS_ACTIVE_PLAYING && FStalled.load()) return BASS_ACTIVE_STALLED;
  return state;
}

std::uint32_t TPlaybackChannel::GetData(void*, std::uint32_t) { return kBassError32; }

bool TPlaybackChannel::SeekLocked(std::int64_t frame) {
  std::lock_guard<std::mutex> guard(FDecoderLock);
  if (!FDecoder) return false;
  const bool ok = FDecoder->Seek(frame);
  FRing.Reset();
  FDecoderDone = FDecoder->AtEnd();
  FPlayedFrames = ok ? frame : LengthFrames();
  FPlayedToEnd = false;
  FStalled = false;
  return ok;
}

void TPlaybackChannel::StartOutputLocked() {
  FeedRing();  // the first output buffer finds data waiting
  TSampleSource& source = *this;
  if (!FOutput) FOutput = OpenOutputSink(source, Channels(), SampleRate());
  FStalled = false;
  FState = BASS_ACTIVE_PLAYING;
  if (!FOutput->Start()) {
    // The device opened but will not run: play on the silent clock instead.
    FOutput = std::make_unique<TSilentClockSink>(source, SampleRate());
    FOutput->Start();
  }
  WakeFeeder();
}

bool TPlaybackChannel::Play(bool restart) {
  std::lock_guard<std::mutex> guard(FControlLock);
  if (FShutdown) return false;
  if (FState == BASS_ACTIVE_PLAYING && !restart) return true;
  if (FOutput) FOutput->Stop();  // also after an output that ended by itself
  if ((restart || FPlayedToEnd) && !SeekLocked(0)) {
    // The output is stopped: the state must not go on saying it plays.
    FState = BASS_ACTIVE_STOPPED;
    FStalled = false;
    return false;
  }
  StartOutputLocked();
  return true;
}

bool TPlaybackChannel::Pause() {
  std::lock_guard<std::mutex> guard(FControlLock);
  if (FShutdown || FState != BASS_ACTIVE_PLAYING) return false;
  FOutput->Stop();
  // The stream may have played to its end just before the output stopped.
  if (FState != BASS_ACTIVE_PLAYING) return false;
  FState = BASS_ACTIVE_PAUSED;
  return true;
}

bool TPlaybackChannel::Stop() {
  std::lock_guard<std::mutex> guard(FControlLock);
  if (FShutdown) return false;
  if (FOutput) FOutput->Stop();
  FState = BASS_ACTIVE_STOPPED;
  FStalled = false;
  return true;
}

bool TPlaybackChannel::SetPositionBytes(std::uint64_t bytes) {
  std::lock_guard<std::mutex> guard(FControlLock);
  if (FShutdown) return false;
  const std::uint64_t frame = bytes / BytesPerFrame();
  if (frame > static_cast<std::uint64_t>(LengthFrames())) return false;
  const bool wasPlaying = FState == BASS_ACTIVE_PLAYING;
  if (FOutput) FOutput->Stop();
  const bool ok = SeekLocked(static_cast<std::int64_t>(frame));
  if (wasPlaying) StartOutputLocked();
  return ok;
}

void TPlaybackChannel::Shutdown() {
  std::lock_guard<std::mutex> guard(FControlLock);
  if (FShutdown) return;
  FShutdown = true;
  if (FOutput) FOutput->Stop();
  FOutput.reset();
  FState = BASS_ACTIVE_STOPPED;
  FStalled = false;
  {
    std::lock_guard<std::mutex> feederGuard(FFeederLock);
    FFeederQuit = true;
  }
  FFeederWake.notify_all();
  if (FFeeder.joinable()) FFeeder.join();
  std::lock_guard<std::mutex> decoderGuard(FDecoderLock);
  FDecoder.reset();
}

}  // namespace audio
