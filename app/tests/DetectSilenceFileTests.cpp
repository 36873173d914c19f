// The silence scan on real files: lame and twolame encode sox signals whose
// loud stretches are known (1 s to 3 s and 4.5 s to 5.5 s), in every MPEG
// version, both layers they write, mono and stereo, with and without an Info
// frame. With the program's defaults (500 ms, 10 %, 100 ms, -100 ms) each
// segment must start at the stretch's start plus the codec's delay minus the
// 100 ms prepend, and end at the stretch's end plus the delay, the 500 ms of
// silence that close it and the -100 ms append, each within one MPEG frame.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "DetectSilence.h"
#include "MpegFixtures.h"
#include "TestSupport.h"

using mpegfixtures::TFormatCase;

namespace {

constexpr double kMinSilence = 0.5;
constexpr double kThreshold = 0.1;
constexpr double kPrepend = 0.1;
constexpr double kAppend = -0.1;

void ExpectStretches(const TAudioSegments& segments, const std::vector<mpegfixtures::TStretch>& stretches,
                     double delaySeconds, double frameSeconds) {
  ASSERT_EQ(segments.size(), stretches.size());
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const double start = stretches[i].Start + delaySeconds - kPrepend;
    const double end = stretches[i].Start + stretches[i].Length + delaySeconds + kMinSilence + kAppend;
    EXPECT_NEAR(segments[i].StartPosition, start, frameSeconds) << "segment " << i;
    EXPECT_NEAR(segments[i].StartPosition + segments[i].Duration, end, frameSeconds) << "segment " << i;
  }
}

class ScanFiles : public testing::TestWithParam<TFormatCase> {};

TEST_P(ScanFiles, SegmentsMatchTheLoudStretchesWithinOneFrame) {
  const TFormatCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string file = mpegfixtures::MakeCaseFile(dir, c);
  TAudioSegments segments;
  std::vector<std::int32_t> progress;
  ScanAudioForLoudParts(segments, audiotest::U16(file), kMinSilence, kThreshold, kPrepend, kAppend,
                        [&](std::int32_t p) { return progress.push_back(p), true; });
  ExpectStretches(segments, mpegfixtures::kTwoStretches, static_cast<double>(c.EncoderDelay) / c.SampleRate,
                  static_cast<double>(c.SamplesPerFrame) / c.SampleRate);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress[progress.size() - 2], 100);
  EXPECT_EQ(progress.back(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ScanFiles, testing::ValuesIn(mpegfixtures::kFormatCases),
                         [](const auto& testCase) { return mpegfixtures::CaseName(testCase.param); });

// Layer I (hand-built, 384 samples a frame at 48 kHz): of 350 frames, loud
// frames 50 to 99 and 200 to 249, that is 0.4 s to 0.8 s and 1.6 s to 2.0 s; the synthesis
// filter bank delays the output by 240 samples.
TEST(ScanLayerOne, SegmentsMatchTheLoudFramesWithinOneFrame) {
  testsupport::TempDir dir;
  std::vector<bool> loud(350);
  for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = (i >= 50 && i < 100) || (i >= 200 && i < 250);
  const std::string file = dir / "layer1.mp1";
  testsupport::WriteFileBytes(file, mpegfixtures::LayerOneFile(loud));
  TAudioSegments segments;
  ScanAudioForLoudParts(segments, audiotest::U16(file), kMinSilence, kThreshold, kPrepend, kAppend);
  ExpectStretches(segments, {{0.4, 0.4}, {1.6, 0.4}}, 240.0 / 48000, 384.0 / 48000);
}

}  // namespace

// Two files joined by `cat` at a change of sample rate: the audio layer
// decodes the first and stops. The scan's progress must still end at 100 %,
// and a segment widened beyond the end is cut at the end of what was
// decoded: ffprobe's frame count of the first file, probed alone.
TEST(ScanJoinedFile, EndsWhereDecodingEndsWithFullProgress) {
  testsupport::TempDir dir;
  const TFormatCase& first = mpegfixtures::kFormatCases[1];  // 44.1 kHz stereo, no Info frame
  const std::string firstFile = mpegfixtures::MakeCaseFile(dir, first);
  const std::string joined = mpegfixtures::JoinFiles(
      dir, "joined.mp3", {firstFile, mpegfixtures::MakeCaseFile(dir, mpegfixtures::kFormatCases[3])});  // 48 kHz
  const double decoded = static_cast<double>(mpegfixtures::Probe(firstFile).Frames) * first.SamplesPerFrame /
                         first.SampleRate;
  // An append of 2 s takes the second stretch's end (5.5 s + delay + 0.5 s)
  // past the first file's 6.5 s.
  constexpr double kLongAppend = 2.0;
  TAudioSegments segments;
  std::vector<std::int32_t> progress;
  ScanAudioForLoudParts(segments, audiotest::U16(joined), kMinSilence, kThreshold, kPrepend, kLongAppend,
                        [&](std::int32_t p) { return progress.push_back(p), true; });
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_DOUBLE_EQ(segments[1].StartPosition + segments[1].Duration, decoded);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress[progress.size() - 2], 100);
  EXPECT_EQ(progress.back(), 0);
}
