// Single-producer single-consumer ring with monotonically growing counters;
// the release/acquire pairs publish the samples before their count.
#include "SampleRing.h"

#include <algorithm>
#include <cstring>

namespace audio {

// At least one frame, because the capacity is the divisor that turns counters into indices.
// FCapacity is declared before FSamples and so is ready when the buffer is sized.
TSampleRing::TSampleRing(std::int64_t capacityFrames, int channels)
    : FCapacity(std::max<std::int64_t>(capacityFrames, 1)),
      FChannels(channels),
      FSamples(static_cast<std::size_t>(FCapacity * channels)) {}

std::int64_t TSampleRing::AvailableFrames() const {
  return static_cast<std::int64_t>(FWritten.load(std::memory_order_acquire) -
                                   FRead.load(std::memory_order_relaxed));
}

std::int64_t TSampleRing::FreeFrames() const {
  return FCapacity - static_cast<std::int64_t>(FWritten.load(std::memory_order_relaxed) -
                                               FRead.load(std::memory_order_acquire));
}

float* TSampleRing::WriteRegion(std::int64_t& frames) {
  const std::uint64_t written = FWritten.load(std::memory_order_relaxed);
  const std::int64_t start = static_cast<std::int64_t>(written % static_cast<std::uint64_t>(FCapacity));
  // Stops at the buffer's end even when more is free. With capacity 10, 18 written and 12 read,
  // start is 8 and 4 frames are free, but only 2 are offered; after their commit the next call
  // offers the other 2 at index 0. FeedRing loops for this reason.
  frames = std::min(FreeFrames(), FCapacity - start);
  return FSamples.data() + start * FChannels;
}

void TSampleRing::CommitWrite(std::int64_t frames) {
  // Only the producer stores this counter, so its own load can be relaxed. The frames must already
  // be in the region and not exceed the size WriteRegion gave.
  FWritten.store(FWritten.load(std::memory_order_relaxed) + static_cast<std::uint64_t>(frames),
                 std::memory_order_release);
}

std::int64_t TSampleRing::Read(float* out, std::int64_t frames) {
  const std::uint64_t read = FRead.load(std::memory_order_relaxed);
  const std::int64_t available =
      static_cast<std::int64_t>(FWritten.load(std::memory_order_acquire) - read);
  const std::int64_t total = std::min(frames, available);
  std::int64_t done = 0;
  while (done < total) {
    const std::int64_t start =
        static_cast<std::int64_t>((read + static_cast<std::uint64_t>(done)) % static_cast<std::uint64_t>(FCapacity));
    // A read that crosses the buffer's end takes two passes: capacity 10, read 8 and total 5
    // copies 2 frames from index 8, then 3 from index 0.
    const std::int64_t n = std::min(total - done, FCapacity - start);
    if (out)
      std::memcpy(out + done * FChannels, FSamples.data() + start * FChannels,
                  static_cast<std::size_t>(n * FChannels) * sizeof(float));
    done += n;
  }
  // Released after the copying, so the producer cannot overwrite frames still being read. Dropped
  // frames count as read too.
  FRead.store(read + static_cast<std::uint64_t>(total), std::memory_order_release);
  return total;
}

void TSampleRing::Reset() {
  // The two stores are not one step: a reader between them would compute a negative count.
  FWritten.store(0, std::memory_order_relaxed);
  FRead.store(0, std::memory_order_relaxed);
}

}  // namespace audio
