// The waveform core's frames on real OpenGL (llvmpipe under xvfb-run), as the
// screen shows them: the background, a marker's column inside and outside
// the selection, a strip from edge to edge, and strips drawn as far as the
// view shows them against the same strips drawn whole, pixel by pixel.
//
// Column of an item position on a 400-pixel surface (static set, N = 1000,
// zoom 1): e = 400 / 820 x 0.0003 + 1, sx = 1 / 999 x 1197.2 x 0.9997 x e x
// 1.0015 = 1.1990, ex = 400 / 820 x 0.18 + 299.45 = 299.5378; x (static
// units) lands at ndc c x (x sx + 0.2 - ex) / w, w = 725 (724 for the markers,
// at z = -1), column (ndc + 1) / 2 x 400:
//   x = 0 -> 0.64, x = 499.5 -> 399.84 (the strip's ends: the whole surface),
//   x = 50 -> 40.60, x = 200 -> 160.48 (selection 10 % .. 40 %),
//   marker x = 125 -> 100.41 (25 %).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "CoreGLTestSupport.h"
#include "WavescopeDemoScene.h"

namespace wavescope {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;

class CoreGL : public CoreGLTest {
 protected:
  void SetUp() override { Show(kWidth, kHeight); }
};

TEST_F(CoreGL, BackColourFillsTheSurface) {
  {
    std::lock_guard lock(host.CriticalSection);
    TWavescopeItem& item = *host.Items().Add();
    item.BackColor = 0x00402010;
    HideLines(item);
  }
  host.Antialiasing = 4;
  host.Initialize(0);
  const QImage shot = Frame();
  for (const QPoint p : {QPoint(0, 0), QPoint(399, 199), QPoint(200, 100), QPoint(17, 150)})
    EXPECT_EQ(PixelAt(shot, p.x(), p.y()), (TRgb{16, 32, 64})) << p.x() << "," << p.y();
}

struct TMarkerCase {
  bool Selected;
  bool Hovered;
  TRgb Marker;
  TRgb Inside;  // a column between the selection's edges
};

class CoreGLMarker : public CoreGL, public ::testing::WithParamInterface<TMarkerCase> {};

TEST_P(CoreGLMarker, LightsItsColumnInItsExactColour) {
  const TMarkerCase& c = GetParam();
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
  {
    std::lock_guard lock(host.CriticalSection);
    // A constant 0.5: the strip runs along the band's top (row 5 or 6).
    auto* values = static_cast<TWSGISample*>(item.GraphItems.GetItem(0)->Samples());
    for (int i = 0; i < 1000; ++i) values[i].Value = 0.5f;
    HideLines(item);
    item.BackColor = 0x404040;
    item.SelectionColor = 0x808080;
    item.SelectionStart = c.Selected ? 100 : 0;
    item.SelectionEnd = c.Selected ? 400 : 0;
    item.Markers.Add()->Color = 0x0000FF;
    item.Markers.GetItem(0)->Position = 250;
  }
  host.FActiveMarker = c.Hovered ? 0 : -1;
  host.Antialiasing = 1;
  host.Initialize(0);
  const QImage shot = Frame();
  constexpr int row = 20;
  EXPECT_EQ(PixelAt(shot, 100, row), c.Marker);
  EXPECT_EQ(PixelAt(shot, 99, row), c.Inside);
  EXPECT_EQ(PixelAt(shot, 101, row), c.Inside);
  EXPECT_EQ(PixelAt(shot, 70, row), c.Inside);
  EXPECT_EQ(PixelAt(shot, 300, row), (TRgb{64, 64, 64}));
  if (c.Selected) {
    // The edges in SelectionLineColor $CCCCCC, unblended.
    EXPECT_EQ(PixelAt(shot, 40, row), (TRgb{204, 204, 204}));
    EXPECT_EQ(PixelAt(shot, 160, row), (TRgb{204, 204, 204}));
  }
}

// Inside $808080 on $404040: 64 x (1 + 128 / 255) = 96.1, read as 96.
INSTANTIATE_TEST_SUITE_P(Cases, CoreGLMarker,
                         ::testing::Values(TMarkerCase{false, false, {255, 0, 0}, {64, 64, 64}},
                                           TMarkerCase{true, false, {255, 0, 0}, {96, 96, 96}},
                                           TMarkerCase{true, true, {255, 255, 255}, {96, 96, 96}}));

TEST_F(CoreGL, StripAtZoomOneSpansTheSurfaceEdgeToEdge) {
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstMono, 1, 1000, 3);
  {
    std::lock_guard lock(host.CriticalSection);
    HideLines(item);
    item.GraphItems.GetItem(0)->Color = 0x00FF00;
  }
  host.SetShowSelection(false);
  host.Antialiasing = 1;
  host.Initialize(0);
  const QImage shot = Frame();
  int first = -1, last = -1;
  for (int x = 0; x < kWidth; ++x) {
    bool lit = false;
    for (int y = 0; y < kHeight && !lit; ++y) lit = PixelAt(shot, x, y) == TRgb{0, 255, 0};
    if (!lit) continue;
    if (first < 0) first = x;
    last = x;
  }
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, kWidth - 1);
}

// -- where the view puts things ---------------------------------------------

// The input maps surface column X to position Position + VisibleLength x X /
// (width - 2). A marker a quarter into the view belongs in column 0.25 x 398
// = 99.5, at every zoom and position, and so does the sample at its
// position. 200,000 samples of silence with one full-scale sample: static,
// every sample is a vertex; windowed at a budget of 50,000, a window of 227
// samples at zoom 880 repeats each over 220 vertices.
struct TPlacementCase {
  const char* Name;
  bool Windowed;
  double Zoom;
  double Start;  // the view's, as a fraction of the item
};

class CoreGLPlacement : public CoreGL, public ::testing::WithParamInterface<TPlacementCase> {};

TEST_P(CoreGLPlacement, MarkerAndItsSampleLandInTheInputsColumn) {
  const TPlacementCase& c = GetParam();
  constexpr std::int64_t kSamples = 200000;
  constexpr double kQuarter = 0.25;
  const double visible = kSamples / c.Zoom;
  // A sample index whose windowed vertices start a plateau (the window's
  // step divides into it) and whose static vertex is x = index / 2.
  const auto spike = static_cast<std::int64_t>(std::round((kSamples * c.Start + visible * kQuarter) / 4) * 4);
  const double expectedColumn = (spike - kSamples * c.Start) / visible * (kWidth - 2);
  if (c.Windowed) {
    host.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
    host.SetMaximumVertexCount(50000);
  }
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstMono, 1, kSamples);
  {
    std::lock_guard lock(host.CriticalSection);
    TWavescopeGraphItem& graph = *item.GraphItems.GetItem(0);
    FillSine(graph, kSamples, 1, 0);
    static_cast<TWSGISample*>(graph.Samples())[spike].Value = 1;
    graph.SetSamplesLength(kSamples);  // the range anew
    graph.Color = 0x00FF00;
    HideLines(item);
    item.Markers.Add()->Color = 0x0000FF;
    item.Markers.GetItem(0)->Position = static_cast<double>(spike);
    item.SetZoom(c.Zoom);
    item.SetPosition(kSamples * c.Start);
  }
  host.SetShowSelection(false);
  host.Antialiasing = 1;
  host.Initialize(0);

  const QImage marked = Frame();
  int markerColumn = -1;
  for (int x = 0; x < kWidth && markerColumn < 0; ++x)
    if (PixelAt(marked, x, 20) == TRgb{255, 0, 0}) markerColumn = x;
  EXPECT_NEAR(markerColumn, expectedColumn, 1.0) << "spike " << spike;

  {
    std::lock_guard lock(host.CriticalSection);
    item.Markers.Visible = false;
  }
  const QImage samples = Frame();
  // The spike's top: the first row with the strip's green, its first column.
  int spikeColumn = -1;
  for (int y = 0; y < kHeight && spikeColumn < 0; ++y)
    for (int x = 0; x < kWidth && spikeColumn < 0; ++x)
      if (PixelAt(samples, x, y) == TRgb{0, 255, 0}) spikeColumn = x;
  EXPECT_NEAR(spikeColumn, markerColumn, 1.0);
  if (HasFailure()) {
    marked.save(QString::fromStdString(ScreenshotPath(std::string("wavescope-placement-") + c.Name + "-marker")));
    samples.save(QString::fromStdString(ScreenshotPath(std::string("wavescope-placement-") + c.Name + "-samples")));
  }
}

INSTANTIATE_TEST_SUITE_P(Views, CoreGLPlacement,
                         ::testing::Values(TPlacementCase{"static_whole", false, 1, 0},
                                           TPlacementCase{"static_zoom64", false, 64, 0.3},
                                           TPlacementCase{"static_zoom880", false, 880, 0.3},
                                           TPlacementCase{"static_zoom880_end", false, 880, 0.9},
                                           TPlacementCase{"windowed_whole", true, 1, 0},
                                           TPlacementCase{"windowed_zoom64", true, 64, 0.3},
                                           TPlacementCase{"windowed_zoom880", true, 880, 0.3},
                                           TPlacementCase{"windowed_zoom880_end", true, 880, 0.9}),
                         [](const auto& row) { return std::string(row.param.Name); });

// The item's selection band covers the surface's height, a silent item's
// (amplitude 0 from its automatic range) as a loud one's: $808080 on $404040
// brightens to 96 in the top, middle and bottom rows inside it, and leaves
// the background outside.
class CoreGLSelectionHeight : public CoreGL, public ::testing::WithParamInterface<double> {};

TEST_P(CoreGLSelectionHeight, CoversTheSurfacesHeight) {
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstStereo, 2, 1000);
  {
    std::lock_guard lock(host.CriticalSection);
    for (int g = 0; g < 2; ++g) FillSine(*item.GraphItems.GetItem(g), 1000, 1, GetParam());
    HideLines(item);
    item.BackColor = 0x404040;
    item.SelectionColor = 0x808080;
    item.SelectionStart = 300;
    item.SelectionEnd = 700;  // columns 120 .. 280
  }
  host.Antialiasing = 1;
  host.Initialize(0);
  const QImage shot = Frame();
  // Clear of the strips: at column 200 (sample 500) they cross their bands'
  // middles, rows 50 and 150; at column 370 (sample 925) they lie at most
  // half way down their bands, rows 72 and 172.
  for (const int y : {0, 25, kHeight / 2, kHeight - 1}) {
    EXPECT_EQ(PixelAt(shot, 200, y), (TRgb{96, 96, 96})) << "row " << y;
    EXPECT_EQ(PixelAt(shot, 370, y), (TRgb{64, 64, 64})) << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Amplitudes, CoreGLSelectionHeight, ::testing::Values(0.0, 0.8));

// -- the back layers kept as a picture ----------------------------------------

// A frame whose grids, centre line and samples come from the kept picture
// (or are drawn again after a change) shows exactly what the same frame
// drawn whole shows, pixel for pixel, with and without multisampling. The
// kept frames go to build/test-screenshots/wavescope-kept-*.png.
struct TKeptPictureCase {
  const char* Name;
  std::uint32_t Antialiasing;
  void (*Change)(TWavescopeItem& item);
};

class CoreGLKeptPicture : public CoreGL, public ::testing::WithParamInterface<TKeptPictureCase> {};

TEST_P(CoreGLKeptPicture, ShowsWhatTheFrameDrawnWholeShows) {
  const TKeptPictureCase& c = GetParam();
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstStereo, 2, 200000, 300);
  {
    std::lock_guard lock(host.CriticalSection);
    item.SelectionStart = 50000;
    item.SelectionEnd = 90000;
    item.Markers.Add()->Position = 20000;
    item.Markers.Add()->Position = 150000;
  }
  host.Antialiasing = c.Antialiasing;
  host.Initialize(0);
  Frame();
  {
    std::lock_guard lock(host.CriticalSection);
    c.Change(item);
  }
  const QImage kept = Frame();
  host.SetKeepBackLayers(false);
  const QImage drawn = Frame();
  ASSERT_TRUE(kept.save(QString::fromStdString(ScreenshotPath(std::string("wavescope-kept-") + c.Name))));
  int differing = 0, lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      lit += PixelAt(drawn, x, y) != PixelAt(drawn, 0, 0);
      if (PixelAt(kept, x, y) != PixelAt(drawn, x, y) && differing++ < 10)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << PixelAt(kept, x, y) << " kept, " << PixelAt(drawn, x, y)
                      << " drawn";
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(lit, kWidth * 4) << "the strips must be on the picture";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CoreGLKeptPicture,
    ::testing::Values(TKeptPictureCase{"still", 1, [](TWavescopeItem&) {}},
                      TKeptPictureCase{"still_antialiased", 4, [](TWavescopeItem&) {}},
                      TKeptPictureCase{"marker_moved_antialiased", 4,
                                       [](TWavescopeItem& item) { item.Markers.GetItem(0)->Position = 70000; }},
                      TKeptPictureCase{"zoomed_antialiased", 4,
                                       [](TWavescopeItem& item) {
                                         item.SetZoom(64);
                                         item.SetPosition(60000);
                                       }},
                      TKeptPictureCase{"back_colour", 1, [](TWavescopeItem& item) { item.BackColor = 0x202060; }}),
    [](const auto& row) { return std::string(row.param.Name); });

// -- drawn as far as the view shows, against whole ------------------------

struct TReductionCase {
  const char* Name;
  double Zoom;
  double Position;  // fraction of the item
  bool Windowed;
  std::uint32_t Antialiasing;
  int MostReducedDifferences;  // pixels, of 80,000: 0 without multisampling
};

class CoreGLReduction : public CoreGL, public ::testing::WithParamInterface<TReductionCase> {
 protected:
  void SetUp() override {
    CoreGL::SetUp();
    const TReductionCase& c = GetParam();
    if (c.Windowed) host.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
    // Half a million samples of a tone with a beat and a little deterministic
    // noise: thousands of vertices a pixel column at zoom 1, a few at zoom 64.
    TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstStereo, 2, 500000, 400);
    {
      std::lock_guard lock(host.CriticalSection);
      for (int g = 0; g < 2; ++g) {
        auto* values = static_cast<TWSGISample*>(item.GraphItems.GetItem(g)->Samples());
        std::uint32_t noise = 12345 + g;
        for (int i = 0; i < 500000; ++i) {
          noise = noise * 1664525u + 1013904223u;
          values[i].Value = static_cast<float>(values[i].Value * std::sin(i * 0.00002 * (g + 1)) +
                                               0.1 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5));
        }
      }
      item.SetZoom(c.Zoom);
      item.SetPosition(item.Length() * c.Position);
    }
    host.Antialiasing = c.Antialiasing;
    host.Initialize(0);
  }

  QImage FrameDrawn(TWavescope3DCore::TSampleDrawing drawing) {
    host.SetSampleDrawing(drawing);
    return Frame();
  }

  // Pixels that differ; the first few are reported, and both pictures kept.
  int Differences(const QImage& whole, const QImage& drawn, const std::string& name, int report) {
    EXPECT_EQ(whole.size(), drawn.size());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) {
        if (whole.pixel(x, y) == drawn.pixel(x, y)) continue;
        if (++differing <= report)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << PixelAt(whole, x, y) << " whole, "
                        << PixelAt(drawn, x, y) << " " << name;
      }
    if (differing > report) {
      whole.save(QString::fromStdString(ScreenshotPath("wavescope-" + name + "-" + GetParam().Name + "-whole")));
      drawn.save(QString::fromStdString(ScreenshotPath("wavescope-" + name + "-" + GetParam().Name)));
    }
    return differing;
  }
};

TEST_P(CoreGLReduction, CutDrawsTheSamePixelsAsTheWholeStrip) {
  const QImage whole = FrameDrawn(TWavescope3DCore::TSampleDrawing::sdWhole);
  // The strips were drawn at all: pixels in their green ($00BB00).
  int lit = 0;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x) {
      const TRgb p = PixelAt(whole, x, y);
      lit += p.g > 150 && p.r < 60 && p.b < 60;
    }
  EXPECT_GT(lit, kWidth);
  EXPECT_EQ(Differences(whole, FrameDrawn(TWavescope3DCore::TSampleDrawing::sdCut), "cut", 10), 0);
}

// Reduced per pixel column, a strip lights the same pixels as the whole strip
// when each pixel has one sample point (Antialiasing 1). With multisampling
// the width-1 line quads of the dropped vertices also cover sample points of
// the neighbouring columns, which no subset of the vertices reproduces
// exactly; reduced on columns half as wide (the frame draw's choice) the
// solid bands stay solid and only stroke edges shade a little differently (a
// windowed strip at zoom 8 repeats each sample over 8 vertices, and its many
// short flat runs shade the most pixels differently, about 8 %, though the
// pictures look alike). Measured there so that a change shows; the bounds
// are this suite's measurements, rounded up.
TEST_P(CoreGLReduction, ReducedStripDrawsTheWholeStripsPixels) {
  const QImage whole = FrameDrawn(TWavescope3DCore::TSampleDrawing::sdWhole);
  const int most = GetParam().MostReducedDifferences;
  const int differing =
      Differences(whole, FrameDrawn(TWavescope3DCore::TSampleDrawing::sdReduced), "reduced", most == 0 ? 10 : 0);
  RecordProperty("DifferingPixels", differing);
  std::printf("%s: %d of %d pixels differ\n", GetParam().Name, differing, kWidth * kHeight);
  EXPECT_LE(differing, GetParam().MostReducedDifferences);
}

INSTANTIATE_TEST_SUITE_P(Views, CoreGLReduction,
                         ::testing::Values(TReductionCase{"whole", 1, 0, false, 1, 0},
                                           TReductionCase{"whole-antialiased", 1, 0, false, 4, 400},
                                           TReductionCase{"zoomed", 64, 0.5, false, 1, 0},
                                           TReductionCase{"windowed", 64, 0.3, true, 1, 0},
                                           TReductionCase{"windowed-antialiased", 8, 0.7, true, 4, 7500}),
                         [](const ::testing::TestParamInfo<TReductionCase>& param) {
                           std::string name = param.param.Name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST_F(CoreGL, DenseToneKeepsItsBandsSolidWhenReducedWithMultisampling) {
  // 4 s of 440 Hz and 660 Hz: 220 samples a pixel column, so the whole strip
  // covers nearly every sample point of its bands. Reduced per whole pixel,
  // the 660 Hz band showed dark streaks of half-covered pixels (701 of the
  // 40,000 counted here against the whole strip's 50); on columns half as
  // wide 151, and the streaks are gone: count the band's pixels that are not
  // the strip's green, in both pictures.
  AddSineItem44k(host, 4);
  host.SetShowSelection(false);
  host.Antialiasing = 4;
  host.Initialize(0);
  const auto unlit = [&](const QImage& shot) {
    int count = 0;
    for (int y = 125; y < 175; ++y)  // inside the lower band, at 0.4 of full scale
      for (int x = 0; x < kWidth; ++x) count += PixelAt(shot, x, y) != TRgb{0, 187, 0};
    return count;
  };
  host.SetSampleDrawing(TWavescope3DCore::TSampleDrawing::sdWhole);
  const int whole = unlit(Frame());
  host.SetSampleDrawing(TWavescope3DCore::TSampleDrawing::sdReduced);
  const int reduced = unlit(Frame());
  std::printf("unlit band pixels: %d whole, %d reduced\n", whole, reduced);
  EXPECT_LE(reduced, 4 * whole + 20);
}

}  // namespace
}  // namespace wavescope
