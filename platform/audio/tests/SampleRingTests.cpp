// The ring between the feeder thread and the output: order across the wrap,
// partial reads, dropping frames (the silent clock) and reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "SampleRing.h"

namespace {

TEST(SampleRing, FramesComeOutInOrderAcrossTheWrap) {
  constexpr std::int64_t kCapacity = 7;
  audio::TSampleRing ring(kCapacity, 2);
  float next = 0;
  float expected = 0;
  // The test's own count of the frames put in and taken out.
  std::int64_t written = 0;
  std::int64_t taken = 0;
  auto write = [&](std::int64_t frames) {
    std::int64_t space = 0;
    float* region = ring.WriteRegion(space);
    const std::int64_t n = std::min(space, frames);
    for (std::int64_t i = 0; i < n * 2; ++i) region[i] = next++;
    ring.CommitWrite(n);
    written += n;
  };
  for (int round = 0; round < 50; ++round) {
    write(1 + round % 4);
    float out[6];
    const std::int64_t got = ring.Read(out, 1 + round % 3);
    taken += got;
    for (std::int64_t i = 0; i < got * 2; ++i) ASSERT_EQ(out[i], expected++);
    ASSERT_EQ(ring.AvailableFrames(), written - taken) << round;
  }
  write(5);  // into the ring as the loop left it, up to the wrap
  const std::int64_t held = written - taken;
  ASSERT_GT(held, 0);
  EXPECT_EQ(ring.AvailableFrames(), held);
  EXPECT_EQ(ring.FreeFrames(), kCapacity - held);

  // Dropping takes exactly the frames held, and the next frame written is the
  // next one read.
  EXPECT_EQ(ring.Read(nullptr, 100), held);
  taken += held;
  EXPECT_EQ(ring.AvailableFrames(), 0);
  EXPECT_EQ(ring.FreeFrames(), kCapacity);
  expected += static_cast<float>(held * 2);
  write(3);
  float out[6];
  ASSERT_EQ(ring.Read(out, 1), 1);
  taken += 1;
  EXPECT_EQ(out[0], expected);
  EXPECT_EQ(out[1], expected + 1);

  // Reset empties a ring that still holds frames.
  write(kCapacity);
  ASSERT_GT(written - taken, 0);
  EXPECT_EQ(ring.AvailableFrames(), written - taken);
  ring.Reset();
  EXPECT_EQ(ring.AvailableFrames(), 0);
  EXPECT_EQ(ring.FreeFrames(), kCapacity);
  EXPECT_EQ(ring.Read(out, 3), 0);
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
