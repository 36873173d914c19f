// The sampling of a real file: three minutes of stereo at 44,100 Hz made by
// sox and lame (with its Info frame), sampled into a model item at the
// default budget (track bar 2: 500,000 div 2 = 250,000 points a channel).
// ffprobe's packet count × 1152 gives F, mpg123's own float decode without
// gapless trimming the values the graphs must hold.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioSampling.h"
#include "AudioTestSupport.h"
#include "MpegFixtures.h"
#include "ModelTestSupport.h"
#include "RequiredTools.h"
#include "TestSupport.h"

namespace {

using namespace wavescope;

TEST(AudioSamplingFile, GraphsHoldEveryStepthFrameOfMpg123sOwnDecode) {
  REQUIRE_TOOLS("sox", "lame", "ffprobe", "mpg123");
  testsupport::TempDir dir;
  // Two tones a channel apart and a slow tremolo, so that neighbouring
  // frames differ.
  const std::string file = testsupport::MakeEncodedFile(
      dir, "three-minutes.mp3", {.Effects = "synth 180 sine 440 sine 660 tremolo 0.5 60"},
      testsupport::TEncoder::eLame, "-b 128");
  const mpegfixtures::TProbe probe = mpegfixtures::Probe(file);
  ASSERT_EQ(probe.Channels, 2);
  const std::int64_t frames = probe.Frames * 1152;
  const std::vector<float> reference = mpegfixtures::Mpg123Floats(dir, file);
  ASSERT_EQ(static_cast<std::int64_t>(reference.size()), frames * 2);

  modeltest::TTestWavescope component;
  TWavescopeItem* item = component.Items().Add();
  item->GraphItems.Add();
  item->GraphItems.Add();
  // The channel count comes from the loaded stream; a decoding one of the
  // same file tells the same.
  const HSTREAM loaded = audiotest::Open(file);
  ASSERT_NE(loaded, 0u);
  const std::uint32_t budget = SamplingMaximumVertexCount(2, 2);
  const TSamplingResult result =
      SampleAudioStream(component, loaded, audiotest::U16(file), budget, {});
  BASS_StreamFree(loaded);

  // About 7,939,000 frames: s = F / 250,000 + 0.5 rounded, 32.
  const std::int64_t step = std::llround(std::nearbyint(static_cast<double>(frames) / budget + 0.5));
  EXPECT_EQ(result.Frames, frames);
  EXPECT_EQ(result.Step, step);
  EXPECT_EQ(step, 32);
  EXPECT_EQ(result.Stored, frames / step);
  EXPECT_EQ(item->Length(), static_cast<double>(frames * 8));
  for (int channel = 0; channel < 2; ++channel) {
    const TWavescopeGraphItem& graph = *item->GraphItems.GetItem(channel);
    ASSERT_EQ(static_cast<std::int64_t>(graph.SampleCount()), frames / step);
    const auto* samples = static_cast<const float*>(graph.Samples());
    float worst = 0;
    for (std::int64_t k = 0; k < frames / step; ++k) {
      const std::int64_t frame = (k + 1) * step - 1;
      worst = std::max(worst, std::fabs(samples[k] - reference[static_cast<std::size_t>(frame * 2 + channel)]));
    }
    EXPECT_LT(worst, 1e-6f) << "channel " << channel;
  }
}

}  // namespace
