// A playable stream: a feeder thread decodes ahead into a ring of sample
// frames, and the output (the sound device's callback, or the silent clock
// when no device opens) takes them from the ring in real time. Nothing
// decodes inside the device callback.
//
// Locks: FControlLock serialises play, pause, stop, seek and shutdown (taken
// first); FDecoderLock guards the decoder and the ring's writing side. The
// ring is only reset while the output is stopped and FDecoderLock is held.
// State, stall and position are atomics, readable from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Channel.h"
#include "Mpg123Decoder.h"
#include "OutputSink.h"
#include "SampleRing.h"

namespace audio {

class TPlaybackChannel final : public TChannel, private TSampleSource {
 public:
  TPlaybackChannel(std::unique_ptr<TMpg123Decoder> decoder, std::uint32_t flags);
  ~TPlaybackChannel() override;

  std::uint64_t PositionBytes() const override;
  bool SetPositionBytes(std::uint64_t bytes) override;
  std::uint32_t GetData(void*, std::uint32_t) override;
  std::uint32_t IsActive() const override;
  bool Play(bool restart) override;
  bool Pause() override;
  bool Stop() override;
  void Shutdown() override;

 private:
  bool PullFrames(float* out, std::int64_t frames) override;
  void FeedRing();
  void RunFeeder();
  void WakeFeeder();
  bool SeekLocked(std::int64_t frame);
  void StartOutputLocked();

  std::mutex FControlLock;
  bool FShutdown = false;
  std::unique_ptr<TOutputSink> FOutput;  // opened at the first play

  std::mutex FDecoderLock;
  std::unique_ptr<TMpg123Decoder> FDecoder;
  TSampleRing FRing;

  std::atomic<std::uint32_t> FState{0};
  std::atomic<bool> FStalled{false};
  std::atomic<bool> FDecoderDone{false};  // all the decoder will give is in the ring
  std::atomic<bool> FPlayedToEnd{false};
  std::atomic<std::int64_t> FPlayedFrames{0};

  std::mutex FFeederLock;
  std::condition_variable FFeederWake;
  bool FFeederQuit = false;
  bool FFeederKicked = false;
  std::thread FFeeder;
};

}  // namespace audio
