// A fixed-size ring of interleaved float sample frames between one producer
// (the feeder thread that decodes ahead) and one consumer (the output
// device's callback or the silent clock). Neither side blocks or allocates.
//
// Reset() is only allowed while neither side is working on the ring; the
// playback channel guarantees this by stopping the output and holding the
// decoder lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace audio {

class TSampleRing {
 public:
  TSampleRing(std::int64_t capacityFrames, int channels);

  std::int64_t AvailableFrames() const;  // consumer side
  std::int64_t FreeFrames() const;       // producer side

  // Producer: the contiguous free space at the write end, then the number of
  // frames actually written there.
  float* WriteRegion(std::int64_t& frames);
  void CommitWrite(std::int64_t frames);

  // Consumer: moves up to frames sample frames to out (nullptr drops them);
  // returns how many were taken.
  std::int64_t Read(float* out, std::int64_t frames);

  void Reset();

 private:
  const std::int64_t FCapacity;
  const int FChannels;
  std::vector<float> FSamples;
  std::atomic<std::uint64_t> FWritten{0};
  std::atomic<std::uint64_t> FRead{0};
};

}  // namespace audio
