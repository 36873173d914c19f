// The view reduction on real OpenGL (Mesa llvmpipe under Xvfb): a sample
// strip drawn whole and drawn reduced to its view must give the same
// picture, pixel by pixel, whole, zoomed and windowed. The pictures go to
// build/test-screenshots/wavescope-reduction-*.png.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "geometry/ViewReduction.h"
#include "render/WS3DMatrixMath.h"

namespace wavescope {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 400;

struct TStripCase {
  const char* Name;
  double XStep;   // 0.5: a static strip; 1: a windowed one
  double Period;  // of the sine in vertices; 0 for noise
  double Zoom;    // the view shows 1 / Zoom of the strip
  double Start;   // from this fraction of the strip
  std::uint32_t Samples;
  bool Quiet = false;
  bool CutOnly = false;
};

class GLViewReduction : public GLSurfaceTest, public ::testing::WithParamInterface<TStripCase> {
 protected:
  void SetUp() override { ShowSurface(kWidth, kHeight); }
};

std::vector<TDXVertex> MakeStrip(const TStripCase& c) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1, 1);
  std::vector<TDXVertex> strip(c.Samples);
  for (std::uint32_t i = 0; i < c.Samples; ++i) {
    float y = c.Period > 0 ? static_cast<float>(std::sin(2 * 3.141592653589793 * i / c.Period) *
                                                (0.3 + 0.7 * i / c.Samples))
                           : noise(random) * 0.9f;
    // Quiet: a hiss of +-0.4 rows (NDC 0.002) about a quarter row below
    // row 150's middle, drawn at 0.9 (so it stays in the row's lower half).
    if (c.Quiet) y = static_cast<float>((0.25 - 150.75 / 200 + y * 0.002 / 0.9) / 0.9);
    strip[i] = {{static_cast<float>(i * c.XStep), y, 0}, ColorOf(0x40D0FF)};
  }
  return strip;
}

QImage Draw(TDXRenderer& renderer, const std::shared_ptr<TDXVertexBuffer>& buffer, std::uint32_t count,
            std::uint32_t first, const TWSMatrix& world) {
  TDXDeviceContext* context = renderer.DeviceContext().get();
  const TWSMatrix identity = IdentityMatrix();
  EXPECT_EQ(renderer.Shader()->SetMatrices(context, world, identity, identity), S_OK);
  EXPECT_EQ(renderer.Clear(ColorOf(0x101010)), S_OK);
  context->OMSetBlendState(nullptr, {1, 1, 1, 1}, kDXDefaultSampleMask);
  context->IASetVertexBuffers(0, buffer, kDXVertexStride, 0);
  context->IASetPrimitiveTopology(dxptLineStrip);
  context->Draw(count, first);
  return ReadRenderTarget(*context);
}

TEST_P(GLViewReduction, DrawsTheSamePixelsAsTheWholeStrip) {
  const TStripCase& c = GetParam();
  const std::vector<TDXVertex> strip = MakeStrip(c);
  auto renderer = MakeRenderer(1);
  TDXFlushGuard frame(renderer->DeviceContext().get());

  // World: the strip's x from Start of its extent, 1 / Zoom of it, onto
  // -1 .. 1; heights x 0.9; z 0.5 (the shader writes 2z - w).
  const double extent = c.Samples * c.XStep;
  const double scale = 2 * c.Zoom / extent;
  const TWSMatrix world =
      MatrixMultiply(MatrixScaling(scale, 0.9, 1), MatrixTranslation(-1 - c.Start * extent * scale, 0, 0.5));
  const TWSView view = ViewFromMatrices(world, IdentityMatrix(), IdentityMatrix(), kWidth, kHeight);
  ASSERT_GT(view.XPerColumn, 0);

  auto whole = MakeBuffer(*renderer, strip);
  const QImage expected = Draw(*renderer, whole, c.Samples, 0, world);

  const auto summary = TWSGeometrySummary::LineStrip(strip, c.XStep);
  const TWSDrawPlan plan = ReduceToView(*summary, view, wsrmReduce);
  // Reduced, or (few vertices a column) only cut.
  EXPECT_EQ(plan.Indices.empty(), c.CutOnly);
  const QImage got = plan.Indices.empty()
                         ? Draw(*renderer, whole, plan.Count, plan.First, world)
                         : Draw(*renderer, MakeBuffer(*renderer, summary->StripVertices(plan.Indices)),
                                static_cast<std::uint32_t>(plan.Indices.size()), 0, world);
  const std::size_t drawn = plan.Indices.empty() ? plan.Count : plan.Indices.size();
  std::cout << c.Name << ": " << drawn << " of " << c.Samples << " vertices drawn\n";

  const std::string name = std::string("wavescope-reduction-") + c.Name;
  ASSERT_TRUE(expected.save(QString::fromStdString(ScreenshotPath(name + "-whole"))));
  ASSERT_TRUE(got.save(QString::fromStdString(ScreenshotPath(name + "-reduced"))));
  int differing = 0, lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (PixelAt(expected, x, y) != PixelAt(got, x, y) && differing++ < 20)
        ADD_FAILURE() << "pixel " << x << ", " << y << ": " << PixelAt(expected, x, y) << " drawn " << PixelAt(got, x, y);
      lit += PixelAt(expected, x, y) != TRgb{16, 16, 16};
    }
  EXPECT_EQ(differing, 0) << drawn << " of " << c.Samples << " vertices drawn";
  EXPECT_GT(lit, kWidth) << "the strip must be on the picture";
  // A small part of the strip.
  EXPECT_LT(drawn * 20, c.Samples);
}

INSTANTIATE_TEST_SUITE_P(
    Strips, GLViewReduction,
    ::testing::Values(TStripCase{"WholeNoise", 0.5, 0, 1, 0, 500000},
                      TStripCase{"WholeSine", 0.5, 2205, 1, 0, 500000},
                      // Zoom 16 from a third of the way: 39 vertices a column, the
                      // view's edge between two of them.
                      TStripCase{"ZoomedSine", 0.5, 441, 16, 1.0 / 3, 500000},
                      // A windowed strip (x = vertex index), as the render loop builds
                      // it of the visible window, at the budget.
                      TStripCase{"WindowedNoise", 1, 0, 1, 0, 500000},
                      // Near silence: every column's vertices in one pixel row.
                      TStripCase{"QuietNoise", 0.5, 0, 1, 0, 500000, true},
                      // Zoom 100: about 6 vertices a column, still reduced.
                      TStripCase{"ZoomedFarNoise", 0.5, 0, 100, 0.5, 500000},
                      // Zoom 1000: fewer vertices than columns, only cut.
                      TStripCase{"CutNoise", 0.5, 0, 1000, 0.25, 500000, false, true},
                      // The budget the settings window offers at most.
                      TStripCase{"LargestBudgetSine", 0.5, 88200, 1, 0, 12000000}),
    [](const auto& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace wavescope
