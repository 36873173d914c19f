// Playable streams of the audio layer. The test machines have no sound
// device, so these run on the silent clock, which must keep real time and
// behave like a device: play, pause, stop, seek, position, state and the end
// of the stream. Times are generous enough for a loaded machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"
#include "MpegFixtures.h"
#include "TestSupport.h"

using namespace audiotest;
using namespace std::chrono_literals;
using testsupport::TempDir;

namespace {

class Playback : public testing::Test {
 protected:
  void SetUp() override {
    file = mpegfixtures::MakeCaseFile(dir, mpegfixtures::kFormatCases[0]);  // 44.1 kHz stereo, 6.5 s
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    stream = Open(file, kPlayableFlags);
    ASSERT_NE(stream, 0u);
  }
  void TearDown() override { BASS_Free(); }

  double Seconds() const {
    return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
  }
  std::uint64_t Bytes(double seconds) const { return BASS_ChannelSeconds2Bytes(stream, seconds); }

  // Waits until the stream reports `state`, at most `limit`.
  bool WaitForState(std::uint32_t state, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (BASS_ChannelIsActive(stream) == state) return true;
      std::this_thread::sleep_for(5ms);
    }
    return BASS_ChannelIsActive(stream) == state;
  }

  TempDir dir;
  std::string file;
  HSTREAM stream = 0;
};

TEST_F(Playback, SilentClockReachesAboutOneSecondAfterOneSecondOfPlay) {
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 0u);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  std::this_thread::sleep_for(1s);
  const double position = Seconds();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  EXPECT_GT(position, 0.9);
  EXPECT_LE(position, elapsed.count() + 0.01);  // never ahead of real time
  // The position is a whole number of sample frames.
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE) % 8, 0u);
}

TEST_F(Playback, PauseHoldsThePositionAndPlayGoesOnFromIt) {
  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(BASS_ChannelPause(stream));
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
  const std::uint64_t held = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  EXPECT_GT(held, 0u);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), held);
  EXPECT_FALSE(BASS_ChannelPause(stream));  // already paused: nothing changes
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);

  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  std::this_thread::sleep_for(200ms);
  EXPECT_GT(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), held);
}

TEST_F(Playback, StopKeepsThePositionAndTheHostsRewindWorks) {
  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(BASS_ChannelStop(stream));
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
  const std::uint64_t stoppedAt = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
  EXPECT_GT(stoppedAt, 0u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), stoppedAt);
  // The Stop button: stop, then position 0.
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, 0, BASS_POS_BYTE));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 0u);
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
}

TEST_F(Playback, PauseWhenNothingPlaysFailsAndChangesNothing) {
  EXPECT_FALSE(BASS_ChannelPause(stream));
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 0u);
}

TEST_F(Playback, StreamPlaysToItsEndAndStopsThere) {
  const std::uint64_t length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  const double total = BASS_ChannelBytes2Seconds(stream, length);
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, Bytes(total - 0.3), BASS_POS_BYTE));
  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  EXPECT_TRUE(WaitForState(BASS_ACTIVE_STOPPED, 3000ms));
  EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), length);
  // Play again: from the start.
  const auto again = std::chrono::steady_clock::now();
  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  std::this_thread::sleep_for(100ms);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - again;
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  EXPECT_LE(Seconds(), elapsed.count() + 0.01);
}

TEST_F(Playback, SetPositionWhilePlayingPlaysOnFromThere) {
  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  std::this_thread::sleep_for(100ms);
  const auto moved = std::chrono::steady_clock::now();
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, Bytes(3.0), BASS_POS_BYTE));
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  std::this_thread::sleep_for(300ms);
  const double position = Seconds();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - moved;
  EXPECT_GT(position, 3.2);
  EXPECT_LE(position, 3.0 + elapsed.count() + 0.01);
}

TEST_F(Playback, RestartPlaysFromTheBeginning) {
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, Bytes(4.0), BASS_POS_BYTE));
  ASSERT_TRUE(BASS_ChannelPlay(stream, true));
  EXPECT_LT(Seconds(), 0.5);
  EXPECT_TRUE(BASS_ChannelPlay(stream, false));  // already playing: goes on
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
}

TEST_F(Playback, PlayableStreamGivesNoSampleData) {
  float samples[64];
  EXPECT_EQ(BASS_ChannelGetData(stream, samples, sizeof samples), kBassError32);
  BASS_CHANNELINFO info{};
  ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
  EXPECT_EQ(info.flags & BASS_STREAM_DECODE, 0u);
  EXPECT_NE(info.flags & BASS_SAMPLE_FLOAT, 0u);
}

TEST_F(Playback, FreeReleasesEveryStreamAndAllowsANewInit) {
  const HSTREAM decoding = Open(file);
  ASSERT_NE(decoding, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));  // already initialised
  ASSERT_TRUE(BASS_Free());
  EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), kBassError64);
  EXPECT_EQ(BASS_ChannelGetLength(decoding, BASS_POS_BYTE), kBassError64);
  EXPECT_EQ(Open(file, kPlayableFlags), 0u);  // no output any more
  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));  // no sound: the silent clock
  stream = Open(file, kPlayableFlags);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(BASS_ChannelPlay(stream, false));
  std::this_thread::sleep_for(200ms);
  EXPECT_GT(Seconds(), 0.1);
}

TEST(PlaybackSetUp, PlayableStreamsNeedInitDecodingStreamsDoNot) {
  TempDir dir;
  const std::string file = mpegfixtures::MakeCaseFile(dir, mpegfixtures::kFormatCases[2]);
  EXPECT_EQ(Open(file, kPlayableFlags), 0u);
  const HSTREAM decoding = Open(file);
  EXPECT_NE(decoding, 0u);
  BASS_StreamFree(decoding);
  EXPECT_FALSE(BASS_Free());
  EXPECT_FALSE(BASS_Init(5, 44100, 0, nullptr, nullptr));  // unknown device
}

// The device path, on ALSA's null device (an ALSA configuration of our own
// that has nothing else): PortAudio opens it and its callback takes the
// decoded frames. The null device takes them as fast as they come, so this
// shows no timing, only that the device output plays a stream to its end,
// starts again, and survives a free in mid-play.
TEST(PlaybackOnADevice, PortAudioOutputPlaysToTheEndAndStartsAgain) {
  TempDir dir;
  const std::string file = mpegfixtures::MakeCaseFile(dir, mpegfixtures::kFormatCases[2]);
  const std::string config = dir / "asound.conf";
  const std::string text = "pcm.!default {\n  type null\n}\n";
  testsupport::WriteFileBytes(config, testsupport::Bytes(text.begin(), text.end()));
  ASSERT_EQ(setenv("ALSA_CONFIG_PATH", config.c_str(), 1), 0);
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  const HSTREAM h = Open(file, kPlayableFlags);
  ASSERT_NE(h, 0u);
  const std::uint64_t length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(BASS_ChannelPlay(h, false));
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (BASS_ChannelIsActive(h) != BASS_ACTIVE_STOPPED && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(5ms);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED) << round;
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), length) << round;
  }
  ASSERT_TRUE(BASS_ChannelSetPosition(h, length / 2 / 4 * 4, BASS_POS_BYTE));
  ASSERT_TRUE(BASS_ChannelPlay(h, false));
  EXPECT_TRUE(BASS_StreamFree(h));
  const HSTREAM again = Open(file, kPlayableFlags);
  ASSERT_TRUE(BASS_ChannelPlay(again, false));
  EXPECT_TRUE(BASS_Free());
  unsetenv("ALSA_CONFIG_PATH");
}

// PortAudio probes ALSA and JACK on start-up and both complain loudly on a
// machine without sound; none of that may reach the terminal.
TEST(PlaybackSetUp, StartingAndPlayingPrintNothingOnStderr) {
  TempDir dir;
  const std::string file = mpegfixtures::MakeCaseFile(dir, mpegfixtures::kFormatCases[2]);
  const std::string captured = dir / "stderr.txt";
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* sink = std::fopen(captured.c_str(), "w");
  ASSERT_NE(sink, nullptr);
  dup2(fileno(sink), 2);
  const bool initialised = BASS_Init(-1, 44100, 0, nullptr, nullptr);
  const HSTREAM h = Open(file, kPlayableFlags);
  const bool played = BASS_ChannelPlay(h, false);
  std::this_thread::sleep_for(50ms);
  BASS_ChannelStop(h);
  BASS_Free();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(sink);
  EXPECT_TRUE(initialised);
  EXPECT_NE(h, 0u);
  EXPECT_TRUE(played);
  const testsupport::Bytes text = testsupport::ReadFileBytes(captured);
  EXPECT_EQ(std::string(text.begin(), text.end()), "");
}

}  // namespace
