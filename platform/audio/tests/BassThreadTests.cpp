// The render thread asks for position, state, length and seconds while the
// GUI thread creates and frees streams. Run under the sanitizers in CI: any
// use of a freed stream shows up there.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "MpegFixtures.h"
#include "TestSupport.h"

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

TEST(ThreadSafety, QueriesFromOtherThreadsWhileStreamsAreFreedNeverCrash) {
  testsupport::TempDir dir;
  const std::string file = mpegfixtures::MakeCaseFile(dir, mpegfixtures::kFormatCases[2]);
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));

  std::atomic<HSTREAM> current{0};
  std::atomic<bool> done{false};
  std::atomic<long> queries{0};
  auto ask = [&] {
    while (!done) {
      const HSTREAM h = current.load();
      for (const HSTREAM probe : {h, h + 1, h - 1}) {
        const std::uint64_t position = BASS_ChannelGetPosition(probe, BASS_POS_BYTE);
        const std::uint32_t state = BASS_ChannelIsActive(probe);
        const std::uint64_t length = BASS_ChannelGetLength(probe, BASS_POS_BYTE);
        const double seconds = BASS_ChannelBytes2Seconds(probe, position);
        // These checks catch little (almost any answer passes them); the
        // test's value is running under AddressSanitizer and UBSan, where a
        // crash or a report (a freed stream used, undefined behaviour) fails it.
        EXPECT_LE(state, BASS_ACTIVE_PAUSED);
        // A stream freed between two questions answers the later ones with errors.
        EXPECT_TRUE(seconds == -1.0 || seconds >= 0.0) << seconds;
        EXPECT_TRUE(length == kBassError64 || position == kBassError64 || position <= length);
        ++queries;
      }
    }
  };
  std::vector<std::thread> renderers;
  for (int i = 0; i < 3; ++i) renderers.emplace_back(ask);

  for (int round = 0; round < 20; ++round) {
    const HSTREAM playable = Open(file, kPlayableFlags);
    ASSERT_NE(playable, 0u);
    current = playable;
    ASSERT_TRUE(BASS_ChannelPlay(playable, false));
    std::this_thread::sleep_for(10ms);
    if (round % 2) BASS_ChannelPause(playable);
    const HSTREAM decoding = Open(file);
    ASSERT_NE(decoding, 0u);
    current = decoding;
    float block[4096];
    BASS_ChannelGetData(decoding, block, sizeof block);
    EXPECT_TRUE(BASS_StreamFree(decoding));
    current = playable;
    std::this_thread::sleep_for(2ms);
    EXPECT_TRUE(BASS_StreamFree(playable));
    EXPECT_EQ(BASS_ChannelIsActive(playable), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetPosition(playable, BASS_POS_BYTE), kBassError64);
  }
  // Streams still open when the output goes away are freed with it.
  const HSTREAM last = Open(file, kPlayableFlags);
  current = last;
  BASS_ChannelPlay(last, false);
  std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(BASS_Free());
  std::this_thread::sleep_for(10ms);
  done = true;
  for (auto& t : renderers) t.join();
  EXPECT_GT(queries.load(), 0);
}

}  // namespace
