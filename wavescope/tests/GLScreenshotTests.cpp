// What the user sees: a drawing of the display's kinds of geometry (grid,
// a waveform strip, a selection band, markers, a cursor) presented into the
// window and grabbed from the screen. The picture is kept under
// build/test-screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <QScreen>
#include <cmath>
#include <numbers>

#include "GLTestSupport.h"

namespace wavescope {
namespace {

class GLScreenshot : public GLSurfaceTest {
 protected:
  void SetUp() override { ShowSurface(400, 200); }
};

TEST_F(GLScreenshot, PresentedLinesAndSelectionReachTheScreen) {
  auto renderer = MakeRenderer(4);
  const TFourSingleArray grid = ColorOf(0x505050), wave = ColorOf(0x00C000), white = ColorOf(0xFFFFFF);
  std::vector<TDXVertex> gridLines;
  for (int row : {50, 100, 150}) {
    const float y = RowY(row, height);
    gridLines.push_back({{-1, y, 0.5f}, grid});
    gridLines.push_back({{1, y, 0.5f}, grid});
  }
  std::vector<TDXVertex> strip;
  for (int i = 0; i <= 400; ++i) {
    const double x = i / 200.0 - 1;
    strip.push_back({{static_cast<float>(x), static_cast<float>(0.6 * std::sin(x * 3 * std::numbers::pi)), 0.5f}, wave});
  }
  auto gridBuffer = MakeBuffer(*renderer, gridLines);
  auto waveBuffer = MakeBuffer(*renderer, strip);
  auto band = MakeBuffer(*renderer, Band(100, 199, ColorOf(0x808080, 135.0f / 255)));
  auto start = MakeBuffer(*renderer, Column(100, ColorOf(0x00FF00)));
  auto end = MakeBuffer(*renderer, Column(199, ColorOf(0x008000)));
  auto cursor = MakeBuffer(*renderer, Column(300, white));

  {
    TDXFlushGuard frame(renderer->DeviceContext().get());
    ASSERT_EQ(renderer->Clear(ColorOf(0x00402010)), S_OK);
    DrawAll(*renderer, gridBuffer, dxptLineList);
    DrawAll(*renderer, waveBuffer, dxptLineStrip);
    DrawAll(*renderer, band, dxptTriangleList, kDXSelectionBlendDesc);
    DrawAll(*renderer, start, dxptLineList);
    DrawAll(*renderer, end, dxptLineList);
    DrawAll(*renderer, cursor, dxptLineList);
    ASSERT_EQ(renderer->Present(), S_OK);
  }
  const QImage shot = surface.screen()->grabWindow(surface.winId()).toImage();
  ASSERT_TRUE(shot.save(QString::fromStdString(ScreenshotPath("wavescope-renderer-lines-and-selection"))));
  ASSERT_EQ(shot.size(), QSize(400, 200));

  // Background (16, 32, 64); under the selection 16 x (1 + 128/255) = 24,
  // 32 x ... = 48, 64 x ... = 96; markers and cursor in their own colours.
  EXPECT_EQ(PixelAt(shot, 20, 10), (TRgb{16, 32, 64}));
  EXPECT_EQ(PixelAt(shot, 150, 10), (TRgb{24, 48, 96}));
  EXPECT_EQ(PixelAt(shot, 100, 10), (TRgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(shot, 199, 10), (TRgb{0, 128, 0}));
  EXPECT_EQ(PixelAt(shot, 300, 10), (TRgb{255, 255, 255}));
  EXPECT_EQ(PixelAt(shot, 20, 50), (TRgb{80, 80, 80}));
}

}  // namespace
}  // namespace wavescope
