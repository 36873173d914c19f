// One stream of the audio layer behind a handle: its format, its length and
// the exact byte/second arithmetic that every stream shares, and the
// operations whose meaning differs between decoding and playable streams.
//
// The format and the length never change after creation, so they may be read
// from any thread without a lock; positions and states are atomics.
#pragma once

#include <cstdint>

namespace audio {

class TChannel {
 public:
  TChannel(int channels, int sampleRate, std::int64_t lengthFrames, std::uint32_t flags);
  virtual ~TChannel() = default;
  TChannel(const TChannel&) = delete;
  TChannel& operator=(const TChannel&) = delete;

  int Channels() const { return FChannels; }
  int SampleRate() const { return FSampleRate; }
  std::uint32_t Flags() const { return FFlags; }
  std::int64_t LengthFrames() const { return FLengthFrames; }

  // Bytes of one sample frame in the stream's own format (float or 16-bit).
  std::uint64_t BytesPerFrame() const { return FBytesPerFrame; }
  std::uint64_t LengthBytes() const { return static_cast<std::uint64_t>(FLengthFrames) * FBytesPerFrame; }
  double Bytes2Seconds(std::uint64_t bytes) const;
  std::uint64_t Seconds2Bytes(double seconds) const;

  virtual std::uint64_t PositionBytes() const = 0;
  virtual bool SetPositionBytes(std::uint64_t bytes) = 0;
  virtual std::uint32_t GetData(void* buffer, std::uint32_t length) = 0;
  virtual std::uint32_t IsActive() const = 0;
  virtual bool Play(bool restart) = 0;
  virtual bool Pause() = 0;
  virtual bool Stop() = 0;
  // Ends all work of the stream (threads, output, decoder) before it is
  // dropped; queries on it afterwards stay safe.
  virtual void Shutdown() = 0;

 private:
  const int FChannels;
  const int FSampleRate;
  const std::int64_t FLengthFrames;
  const std::uint32_t FFlags;
  const std::uint64_t FBytesPerFrame;
};

}  // namespace audio
