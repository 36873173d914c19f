// What a user sees of the waveform core, grabbed from the screen under Xvfb
// and kept under build/test-screenshots/ to be looked at: a stereo sine
// whole and zoomed to single periods, and a file made by lame, decoded by
// the audio layer, each with two marker pairs, a selection and the cursor.
//
// Columns on the 800-pixel surface (static set, zoom 1): item fraction p
// lies near column 1.5 + p x 797.6 (x = p x N / 2 of N vertices through sx,
// see CoreGLTests.cpp), so the cursor at 45 % is at column 360 and the
// selection 40 .. 55 % spans columns 320 .. 440.
#include <gtest/gtest.h>

#include <mutex>

#include "CoreGLTestSupport.h"
#include "EncodedAudio.h"
#include "WavescopeDemoScene.h"

namespace wavescope {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 400;

class CoreScreenshot : public CoreGLTest {
 protected:
  void SetUp() override { Show(kWidth, kHeight); }

  QImage Shoot(const std::string& name) {
    host.Antialiasing = 4;
    host.Initialize(0);
    const QImage shot = Frame();
    EXPECT_TRUE(shot.save(QString::fromStdString(ScreenshotPath(name))));
    return shot;
  }

  // A column holding the colour somewhere in its height.
  static bool ColumnHas(const QImage& shot, int x, TRgb colour) {
    for (int y = 0; y < shot.height(); ++y)
      if (PixelAt(shot, x, y) == colour) return true;
    return false;
  }
};

TEST_F(CoreScreenshot, SineWhole) {
  AddSineItem44k(host, 4);
  DressDemoItem(host, 0.45, 1, 0);
  const QImage shot = Shoot("wavescope-core-sine-whole");
  // The cursor (white) and the selection's edges ($CCCCCC) in their columns.
  EXPECT_TRUE(ColumnHas(shot, 360, {255, 255, 255}));
  EXPECT_TRUE(ColumnHas(shot, 320, {204, 204, 204}));
  // Outside the selection the strips' green; inside it brightened.
  EXPECT_EQ(PixelAt(shot, 200, 100), (TRgb{0, 187, 0}));
  EXPECT_EQ(PixelAt(shot, 400, 100), (TRgb{0, 255, 0}));
}

TEST_F(CoreScreenshot, SineZoomedToSinglePeriods) {
  // 4 s of 440 Hz are 1760 periods: at zoom 880 the view holds two of the
  // left channel (three at 660 Hz on the right), around the marker at 30 %
  // (dark green), with the cursor a fifth of a view (160 columns) after it.
  AddSineItem44k(host, 4);
  DressDemoItem(host, 0.3 + 0.2 / 880, 880, 0.3 - 0.5 / 880);
  const QImage shot = Shoot("wavescope-core-sine-periods");
  // Row 5 lies above the bands: only the marker and the cursor cross it.
  int marker = -1, cursor = -1, green = 0, red = 0;
  for (int x = 0; x < kWidth; ++x) {
    const TRgb p = PixelAt(shot, x, 5);
    if (p.r < 20 && p.g > green) green = p.g, marker = x;
    if (p.r > red) red = p.r, cursor = x;
  }
  ASSERT_GE(marker, 0);
  ASSERT_GE(cursor, 0);
  EXPECT_NEAR(cursor - marker, 160, 1);
}

TEST_F(CoreScreenshot, LameMadeFileDecodedByTheAudioLayer) {
  // Six seconds of a 440 Hz tone on the left and 220 Hz on the right,
  // tremolo at 1 Hz, 128 kbit/s: six swells in both bands.
  const testsupport::TempDir dir;
  const std::string mp3 = testsupport::MakeEncodedFile(
      dir, "tremolo.mp3", {.Channels = 2, .Effects = "synth 6 sine 440 sine 220 tremolo 1 90"},
      testsupport::TEncoder::eLame, "-b 128");
  const TDecodedAudio audio = LoadMpegItem(host, mp3);
  ASSERT_EQ(audio.Channels, 2u);
  ASSERT_GT(audio.Frames, 6 * 44100 - 2000);
  DressDemoItem(host, 0.45, 1, 0);
  const QImage shot = Shoot("wavescope-core-mp3-whole");
  EXPECT_TRUE(ColumnHas(shot, 360, {255, 255, 255}));
  // Zoomed into the windowed mode around the cursor.
  host.StopRendering();
  host.Close();
  host.FreeRenderer();
  host.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
  host.SetMaximumVertexCount(100000);
  LoadMpegItem(host, mp3);
  DressDemoItem(host, 0.45, 200, 0.45 - 0.5 / 200);
  Shoot("wavescope-core-mp3-windowed");
}

}  // namespace
}  // namespace wavescope
