// The ring between the feeder thread and the output: order across the wrap,
// partial reads, dropping frames (the silent clock) and reset.
#include <gtest/gtest.h>

#include <thread>

#include "SampleRing.h"

namespace {

TEST(SampleRing, FramesComeOutInOrderAcrossTheWrap) {
  audio::TSampleRing ring(7, 2);
  float next = 0;
  float expected = 0;
  for (int round = 0; round < 50; ++round) {
    std::int64_t space = 0;
    float* region = ring.WriteRegion(space);
    const std::int64_t n = std::min<std::int64_t>(space, 1 + round % 4);
    for (std::int64_t i = 0; i < n * 2; ++i) region[i] = next++;
    ring.CommitWrite(n);
    float out[6];
    const std::int64_t got = ring.Read(out, 1 + round % 3);
    for (std::int64_t i = 0; i < got * 2; ++i) ASSERT_EQ(out[i], expected++);
  }
  EXPECT_EQ(ring.AvailableFrames() + ring.FreeFrames(), 7);
  EXPECT_EQ(ring.Read(nullptr, 100), ring.CapacityFrames() - ring.FreeFrames());
  EXPECT_EQ(ring.AvailableFrames(), 0);
  ring.Reset();
  EXPECT_EQ(ring.FreeFrames(), 7);
}

TEST(SampleRing, OneProducerAndOneConsumerOnTwoThreadsLoseNothing) {
  audio::TSampleRing ring(1000, 1);
  constexpr int kFrames = 200000;
  std::thread producer([&] {
    int next = 0;
    while (next < kFrames) {
      std::int64_t space = 0;
      float* region = ring.WriteRegion(space);
      const std::int64_t n = std::min<std::int64_t>(space, kFrames - next);
      for (std::int64_t i = 0; i < n; ++i) region[i] = static_cast<float>(next++);
      ring.CommitWrite(n);
    }
  });
  int expected = 0;
  float out[333];
  while (expected < kFrames) {
    const std::int64_t got = ring.Read(out, 333);
    for (std::int64_t i = 0; i < got; ++i) ASSERT_EQ(out[i], static_cast<float>(expected++));
  }
  producer.join();
}

}  // namespace
