// A decoding-only stream (BASS_STREAM_DECODE): the caller pulls its samples
// with BASS_ChannelGetData, in whole sample frames, as floats or 16-bit
// integers. It is active until it has delivered its last sample or failed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Channel.h"
#include "Mpg123Decoder.h"

namespace audio {

class TDecodingChannel final : public TChannel {
 public:
  TDecodingChannel(std::unique_ptr<TMpg123Decoder> decoder, std::uint32_t flags);

  std::uint64_t PositionBytes() const override;
  bool SetPositionBytes(std::uint64_t bytes) override;
  std::uint32_t GetData(void* buffer, std::uint32_t length) override;
  std::uint32_t IsActive() const override;
  bool Play(bool) override { return false; }
  bool Pause() override { return false; }
  bool Stop() override { return false; }
  void Shutdown() override;

 private:
  std::int64_t ReadAsInt16(void* out, std::int64_t frames);

  std::mutex FLock;  // the decoder and the scratch buffer
  std::unique_ptr<TMpg123Decoder> FDecoder;
  std::vector<float> FScratch;
  std::vector<std::int16_t> FScratch16;
  std::atomic<std::int64_t> FPositionFrames{0};
  std::atomic<bool> FActive{true};
};

}  // namespace audio
