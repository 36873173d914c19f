// The render loop and the frame draw on the recording fake device, one frame
// at a time (Render called on the test's thread): which layers draw what,
// with which blend, per display type; the overlays during the start-up
// rotation; following playback; the windowed rebuilds; failures that cost a
// layer or a frame; the frame counter; the cursor's place; the packets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestSupport.h"

namespace wavescope {
namespace {

bool SameVertices(const std::vector<TDXVertex>& a, const std::vector<TDXVertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TDXVertex)) == 0;
}

// One draw of a frame, named by the model's buffer it drew from.
struct TDrawn {
  std::string Kind;
  TDXPrimitiveTopology Topology = dxptUndefined;
  std::uint32_t Count = 0;
  std::uint32_t Start = 0;
  bool SelectionBlend = false;
  std::optional<TFakeDXMatrices> Matrices;
};

class FrameDraw : public FakeCoreTest {
 protected:
  void SetUp() override { host.SetSampleDrawing(TWavescope3DCore::TSampleDrawing::sdWhole); }

  TWavescopeItem& Item() { return *host.Items().GetItem(0); }

  // Renders one frame and names its draws.
  std::vector<TDrawn> Frame() {
    window.Log().Reset();
    host.Render();
    return Drawn();
  }

  std::vector<TDrawn> Drawn() {
    std::lock_guard lock(host.CriticalSection);
    const auto buffers = window.Log().Buffers();
    std::vector<TDrawn> drawn;
    for (const TFakeDXDraw& draw : window.Log().Draws()) {
      TDrawn d{KindOf(draw, buffers), draw.Topology, draw.VertexCount, draw.StartVertex,
               draw.Blend == kDXSelectionBlendDesc, draw.Matrices};
      drawn.push_back(d);
    }
    return drawn;
  }

  std::vector<std::string> Kinds(const std::vector<TDrawn>& drawn) {
    std::vector<std::string> kinds;
    for (const TDrawn& d : drawn) kinds.push_back(d.Kind);
    return kinds;
  }

  int CountOf(const std::vector<TDrawn>& drawn, const std::string& kind) {
    return static_cast<int>(std::count_if(drawn.begin(), drawn.end(), [&](const TDrawn& d) { return d.Kind == kind; }));
  }

  std::string KindOf(const TFakeDXDraw& draw, const std::vector<TFakeDXBufferRecord>& buffers) {
    if (draw.BufferIndex < 0) return "unbound";
    const TFakeDXBufferRecord& record = buffers[static_cast<std::size_t>(draw.BufferIndex)];
    const TDXVertexBuffer* buffer = record.Buffer;
    TWavescopeItem& item = Item();
    // The horizontal grid is built again for the centre line: a draw of the
    // frame's first build holds the same vertices as the last.
    const int grid = window.Log().IndexOf(item.VertexBufferGridHorizontal.get());
    if (grid >= 0 && SameVertices(record.Vertices, buffers[static_cast<std::size_t>(grid)].Vertices))
      buffer = item.VertexBufferGridHorizontal.get();
    if (buffer == item.VertexBufferGridHorizontal.get())
      return draw.VertexCount == 2 && draw.VertexCount != item.VertexCountCoords ? "centre" : "grid-h";
    if (buffer == item.VertexBufferGridVertical.get()) return "grid-v";
    if (buffer == item.VertexBufferMarkers.get()) return "markers";
    if (buffer == item.VertexBufferCursor.get()) return draw.Topology == dxptTriangleList ? "cursor-band" : "cursor-line";
    if (buffer == item.VertexBufferSelection.get())
      return draw.Topology == dxptTriangleList ? "selection-area" : "selection-edge";
    for (int g = 0; g < item.GraphItems.Count(); ++g) {
      const TWavescopeGraphItem& graph = *item.GraphItems.GetItem(g);
      if (buffer == graph.VertexBufferSamples.get()) return "samples" + std::to_string(g);
      if (buffer == graph.VertexBufferSelection.get())
        return (draw.Topology == dxptTriangleList ? "graph-selection-area" : "graph-selection-edge") + std::to_string(g);
    }
    return "other";
  }
};

// -- layers per display type ---------------------------------------------

struct TBandsCase {
  TWavescopeType Type;
  int Graphs;
  int Bands;  // grid and centre-line draws
};

class FrameDrawBands : public FrameDraw, public ::testing::WithParamInterface<TBandsCase> {};

TEST_P(FrameDrawBands, GridsAndCentreLineOncePerBandSamplesOncePerGraph) {
  const TBandsCase& c = GetParam();
  AddSineItem(host, c.Type, c.Graphs, 1000);
  InitializeOnFake();
  const std::vector<TDrawn> drawn = Frame();
  EXPECT_EQ(CountOf(drawn, "grid-h"), c.Bands);
  EXPECT_EQ(CountOf(drawn, "grid-v"), c.Bands);
  EXPECT_EQ(CountOf(drawn, "centre"), c.Bands);
  for (int g = 0; g < c.Graphs; ++g) EXPECT_EQ(CountOf(drawn, "samples" + std::to_string(g)), 1) << g;
  EXPECT_EQ(window.Log().Presents(), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, FrameDrawBands,
                         ::testing::Values(TBandsCase{TWavescopeType::wstPositive, 1, 1},
                                           TBandsCase{TWavescopeType::wstMono, 1, 1},
                                           TBandsCase{TWavescopeType::wstStereo, 2, 2},
                                           TBandsCase{TWavescopeType::wstMulti, 4, 4}));

TEST_F(FrameDraw, LayersGoBackToFrontWithTheSelectionBlendOnTheAreaOnly) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
  host.SetShowCursor(true);
  host.SetSolidCursor(false);
  host.OnNeedPlaybackPosition = [](TWavescope3DBase*, TWavescopeItem*) { return 400.0; };
  {
    std::lock_guard lock(host.CriticalSection);
    Item().SelectionStart = 250;
    Item().SelectionEnd = 750;
    for (double p : {100.0, 900.0}) Item().Markers.Add()->Position = p;
  }
  InitializeOnFake();
  const std::vector<TDrawn> drawn = Frame();
  const std::vector<std::string> expected{"grid-h",         "grid-v",         "centre",  "samples0",
                                          "selection-area", "selection-edge", "selection-edge",
                                          "markers",        "cursor-band",    "cursor-line"};
  ASSERT_EQ(Kinds(drawn), expected);
  for (const TDrawn& d : drawn) EXPECT_EQ(d.SelectionBlend, d.Kind == "selection-area") << d.Kind;
  // Selection: 6 area vertices, edges 6-7 and 8-9; markers 2 each; the
  // cursor band of 6, its line through vertices 3 and 4.
  EXPECT_EQ(drawn[4].Count, 6u);
  EXPECT_EQ(drawn[5].Start, 6u);
  EXPECT_EQ(drawn[6].Start, 8u);
  EXPECT_EQ(drawn[7].Count, 4u);
  EXPECT_EQ(drawn[7].Topology, dxptLineList);
  EXPECT_EQ(drawn[8].Count, 6u);
  EXPECT_EQ(drawn[9].Start, 3u);
  EXPECT_EQ(drawn[9].Count, 2u);
  EXPECT_EQ(drawn[3].Topology, dxptLineStrip);
}

TEST_F(FrameDraw, ItemSelectionIsCutToAReachThatStillCoversTheSurface) {
  // The band's vertices lie at +-h = +-MaximumAmplitude x 8.4e8 (here the
  // sine's 1): drawn with the specified matrices that is ~2.4e11 world
  // units. The area's upload scales its heights to 1e5, past every edge of
  // the surface; the item keeps the specified world matrix.
  AddSineItem(host, TWavescopeType::wstStereo, 2, 1000);
  InitializeOnFake();
  const std::vector<TDrawn> drawn = Frame();
  const auto area = std::find_if(drawn.begin(), drawn.end(), [](const TDrawn& d) { return d.Kind == "selection-area"; });
  ASSERT_NE(area, drawn.end());
  const double h = 8.4e8;
  EXPECT_GT(Project(*area->Matrices, 10, h).Y, 1);
  EXPECT_LT(Project(*area->Matrices, 10, -h).Y, -1);
  EXPECT_NEAR(std::abs(area->Matrices->World[1][1] * h), 1e5, 1);
  std::lock_guard lock(host.CriticalSection);
  EXPECT_GT(std::abs(Item().WorldMatrix[1][1] * h), 1e10);
}

TEST_F(FrameDraw, CentreLineInFrontIsDrawnAfterTheSamples) {
  AddSineItem(host, TWavescopeType::wstStereo, 2, 1000);
  {
    std::lock_guard lock(host.CriticalSection);
    Item().Axis.CenterLinePosition = TWavescopeItemCenterLinePosition::wsiclpFront;
  }
  InitializeOnFake();
  const std::vector<std::string> kinds = Kinds(Frame());
  const auto firstCentre = std::find(kinds.begin(), kinds.end(), "centre");
  const auto lastSamples = std::find(kinds.begin(), kinds.end(), "samples1");
  ASSERT_NE(firstCentre, kinds.end());
  EXPECT_GT(firstCentre - kinds.begin(), lastSamples - kinds.begin());
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "centre"), 2);
}

TEST_F(FrameDraw, SingleSelectionModeDrawsEachGraphsOwnBand) {
  AddSineItem(host, TWavescopeType::wstStereo, 2, 1000);
  {
    std::lock_guard lock(host.CriticalSection);
    Item().SelectionMode = TWavescopeItemSelectionMode::wsismSingle;
    Item().GraphItems.GetItem(1)->AllowSelection = false;
  }
  InitializeOnFake();
  const std::vector<TDrawn> drawn = Frame();
  EXPECT_EQ(CountOf(drawn, "graph-selection-area0"), 1);
  EXPECT_EQ(CountOf(drawn, "graph-selection-edge0"), 2);
  EXPECT_EQ(CountOf(drawn, "graph-selection-area1"), 0);
  EXPECT_EQ(CountOf(drawn, "selection-area"), 0);
}

TEST_F(FrameDraw, OverlaysWaitForTheStartupRotation) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
  host.SetShowCursor(true);
  host.OnNeedPlaybackPosition = [](TWavescope3DBase*, TWavescopeItem*) { return 400.0; };
  {
    std::lock_guard lock(host.CriticalSection);
    Item().Markers.Add()->Position = 100;
    Item().StartupAnim = true;
    Item().StartupAnimStartTime = 0;
  }
  InitializeOnFake();
  host.FixedPerformanceMilliseconds = 10000;
  EXPECT_EQ(Kinds(Frame()), (std::vector<std::string>{"grid-h", "grid-v", "centre", "samples0"}));
  host.FixedPerformanceMilliseconds = 10499;
  EXPECT_EQ(Kinds(Frame()).size(), 4u);
  // 500 ms on, the rotation is over: everything again.
  host.FixedPerformanceMilliseconds = 10500;
  EXPECT_EQ(Kinds(Frame()), (std::vector<std::string>{"grid-h", "grid-v", "centre", "samples0", "selection-area",
                                                       "selection-edge", "selection-edge", "markers", "cursor-line"}));
}

TEST_F(FrameDraw, MultiItemWithoutBandsDrawsNoBandedLayer) {
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstMulti, 2, 1000);
  item.MultiCount = 0;
  {
    std::lock_guard lock(host.CriticalSection);
    item.Markers.Add()->Position = 100;
  }
  InitializeOnFake();
  const std::vector<TDrawn> drawn = Frame();
  EXPECT_TRUE(drawn.empty()) << Kinds(drawn).size();
  EXPECT_EQ(window.Log().Presents(), 1);
}

TEST_F(FrameDraw, GridCountBelowOneDrawsNoGridLines) {
  // Horizontal: 4 + 4 x 0 vertices (centre and zero line only); vertical: none.
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstMono, 1, 100);
  {
    std::lock_guard lock(host.CriticalSection);
    item.Axis.AxisX.GridCount = 0;
    item.Axis.AxisY.GridCount = -3;
  }
  InitializeOnFake();
  const std::vector<TDrawn> drawn = Frame();
  EXPECT_EQ(CountOf(drawn, "grid-v"), 0);
  for (const TDrawn& d : drawn)
    if (d.Kind == "grid-h") {
      EXPECT_EQ(d.Count, 4u);
    }
  EXPECT_EQ(window.Log().Presents(), 1);
}

TEST_F(FrameDraw, SingleVertexItemSkipsTheLayersOfTheStaticScale) {
  // One sample: N - 1 = 0, so centre line, samples, selection and markers
  // have no static x scale; the grids still draw, and no matrix holds a NaN.
  AddSineItem(host, TWavescopeType::wstMono, 1, 1);
  {
    std::lock_guard lock(host.CriticalSection);
    Item().Markers.Add()->Position = 0;
  }
  InitializeOnFake();
  const std::vector<TDrawn> drawn = Frame();
  EXPECT_EQ(Kinds(drawn), (std::vector<std::string>{"grid-h", "grid-v"}));
  for (const TFakeDXMatrices& m : window.Log().MatrixUploads())
    for (const auto& row : m.World)
      for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(FrameDraw, HugeZoomSkipsTheDrawsItCannotScale) {
  // Zoom 1e300 (a host's SetZoom is unbounded): sx = 1 / 999 x 1e300 x
  // 1198.2 ... is a double but no float; the graph sets give up, the frame
  // still presents, and no uploaded matrix holds an infinity.
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
  {
    std::lock_guard lock(host.CriticalSection);
    item.SetZoom(1e300);
    item.SetPosition(500);
    item.Markers.Add()->Position = 600;
  }
  InitializeOnFake();
  const std::vector<TDrawn> drawn = Frame();
  EXPECT_EQ(Kinds(drawn), (std::vector<std::string>{"grid-h", "grid-v"}));
  EXPECT_EQ(window.Log().Presents(), 1);
  for (const TFakeDXMatrices& m : window.Log().MatrixUploads())
    for (const auto& row : m.World)
      for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(FrameDraw, NoNaNReachesAMatrixFromHostileValues) {
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstStereo, 2, 1000);
  host.SetShowCursor(true);
  host.OnNeedPlaybackPosition = [](TWavescope3DBase*, TWavescopeItem*) { return std::nan(""); };
  host.SetSampleScroll(true);
  host.OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsPlaying; };
  {
    std::lock_guard lock(host.CriticalSection);
    item.SetLength(0);
    item.SetZoom(std::nan(""));
    item.SetPosition(std::nan(""));
    item.GraphItems.GetItem(0)->SampleAmplitude = 0;
    item.GraphItems.GetItem(1)->SetPosition(INFINITY);
    item.Markers.Add()->Position = 1e300;
  }
  InitializeOnFake();
  Frame();
  ASSERT_EQ(window.Log().Presents(), 1);
  for (const TFakeDXMatrices& m : window.Log().MatrixUploads())
    for (const auto& row : m.World)
      for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

// -- following playback ----------------------------------------------------

struct TFollowCase {
  double Playback;      // of Length 1000, viewed at zoom 4: 250 wide
  double Position;      // afterwards
  bool Posted;
};

class FrameDrawFollow : public FrameDraw, public ::testing::WithParamInterface<TFollowCase> {};

TEST_P(FrameDrawFollow, ViewKeepsThePlaybackPositionInItsMiddleUntilHalfAViewRemains) {
  const TFollowCase& c = GetParam();
  AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
  host.SetSampleScroll(true);
  host.OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsPlaying; };
  host.OnNeedPlaybackPosition = [&](TWavescope3DBase*, TWavescopeItem*) { return c.Playback; };
  {
    std::lock_guard lock(host.CriticalSection);
    Item().SetZoom(4);
    Item().SetPosition(100);
  }
  InitializeOnFake();
  Frame();
  QCoreApplication::processEvents();
  std::lock_guard lock(host.CriticalSection);
  EXPECT_DOUBLE_EQ(Item().Position(), c.Position);
  EXPECT_EQ(host.ScrollPackets(), c.Posted ? 1 : 0);
  if (c.Posted) {
    EXPECT_DOUBLE_EQ(host.LastScrollPosition(), c.Playback / 1000);
  }
}

// Position = playback - 125 while 1000 - playback > 125 (strictly); else it stays at 100.
INSTANTIATE_TEST_SUITE_P(Positions, FrameDrawFollow,
                         ::testing::Values(TFollowCase{500, 375, true},
                                           TFollowCase{50, 0, true},  // not negative
                                           TFollowCase{870, 745, true},
                                           TFollowCase{875, 100, false},  // exactly half a view left
                                           TFollowCase{950, 100, false}));

TEST_F(FrameDraw, ViewFollowsOnlyWhilePlaying) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
  host.SetSampleScroll(true);
  host.OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsPaused; };
  host.OnNeedPlaybackPosition = [](TWavescope3DBase*, TWavescopeItem*) { return 500.0; };
  InitializeOnFake();
  {
    std::lock_guard lock(host.CriticalSection);
    Item().SetZoom(4);
  }
  Frame();
  host.SetSampleScroll(false);
  host.OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsPlaying; };
  Frame();
  QCoreApplication::processEvents();
  std::lock_guard lock(host.CriticalSection);
  EXPECT_EQ(Item().Position(), 0);
  EXPECT_EQ(host.ScrollPackets(), 0);
}

// -- windowed buffers ------------------------------------------------------

TEST_F(FrameDraw, WindowedStripIsRebuiltForTheViewWhenItMoves) {
  // 10000 samples, budget 1000, zoom 4, Position 2500 of 10000: first =
  // Trunc(10000 x 0.25) = 2500, window = Round(2500 + 0.5) = 2500 (ties to
  // even); step 2500 / 1000 = 2.5, so 1000 vertices, vertex 0 = sample 2500.
  host.SetMaximumVertexCount(1000);
  host.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
  AddSineItem(host, TWavescopeType::wstMono, 1, 10000, 3);
  InitializeOnFake();
  {
    std::lock_guard lock(host.CriticalSection);
    Item().SetZoom(4);
    Item().SetPosition(2500);
  }
  Frame();
  std::lock_guard lock(host.CriticalSection);
  TWavescopeGraphItem& graph = *Item().GraphItems.GetItem(0);
  ASSERT_TRUE(host.GraphIsInDynamicMode(0, 0));
  EXPECT_FALSE(graph.UpdateVertexBuffer());
  EXPECT_EQ(graph.VertexCountSamples, 1000u);
  const auto buffers = window.Log().Buffers();
  const int index = window.Log().IndexOf(graph.VertexBufferSamples.get());
  ASSERT_GE(index, 0);
  const float sample2500 = static_cast<const TWSGISample*>(graph.Samples())[2500].Value;
  EXPECT_EQ(buffers[static_cast<std::size_t>(index)].Vertices[0].position[1], sample2500);
  // Drawn with the windowed set (row 3 x: -0.74 + 1).
  EXPECT_NEAR(window.Log().Draws()[3].Matrices->World[3][0], 0.26, 1e-6);
  // Unmoved, the next frame keeps the buffer.
  const TDXVertexBuffer* kept = graph.VertexBufferSamples.get();
  host.Render();
  EXPECT_EQ(graph.VertexBufferSamples.get(), kept);
}

TEST_F(FrameDraw, OnlyWindowedStripsAreRebuiltWithoutABuffer) {
  // A filled graph and a static strip without a buffer are the
  // initialisation's to build; the render loop would make strips of them.
  host.SetMaximumVertexCount(1000);
  host.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
  AddSineItem(host, TWavescopeType::wstStereo, 2, 500);
  {
    std::lock_guard lock(host.CriticalSection);
    Item().GraphItems.GetItem(1)->D3DVertexType = kTopologyTriangleList;
  }
  InitializeOnFake();
  std::lock_guard lock(host.CriticalSection);
  for (int g = 0; g < 2; ++g) {
    Item().GraphItems.GetItem(g)->VertexBufferSamples.reset();
    Item().GraphItems.GetItem(g)->SetUpdateVertexBuffer(true);
  }
  const std::size_t before = window.Log().Buffers().size();
  host.Render();
  EXPECT_FALSE(Item().GraphItems.GetItem(0)->VertexBufferSamples);
  EXPECT_FALSE(Item().GraphItems.GetItem(1)->VertexBufferSamples);
  // Only overlays were made.
  for (std::size_t i = before; i < window.Log().Buffers().size(); ++i)
    EXPECT_LE(window.Log().Buffers()[i].Vertices.size(), 44u);
}

// -- failures --------------------------------------------------------------

TEST_F(FrameDraw, ClearFailureDrawsAndPresentsNothingEitherWay) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 100);
  InitializeOnFake();
  for (bool suppress : {false, true}) {
    host.SetSuppressErrors(suppress);
    window.ClearResult = E_FAIL;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(window.Log().Presents(), 0);
    window.ClearResult = S_OK;
    EXPECT_FALSE(Frame().empty()) << "the next frame draws: the item's Rendering flag was cleared";
    EXPECT_EQ(window.Log().Presents(), 1);
  }
}

TEST_F(FrameDraw, FailingLayerCostsThatLayerOnly) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 100);
  InitializeOnFake();
  // The grid builders raise "Error: CreateBuffer() ..." with errors shown.
  window.CreateBufferResult = E_FAIL;
  const std::vector<std::string> kinds = Kinds(Frame());
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "grid-v"), 0);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "samples0"), 1);
  EXPECT_EQ(window.Log().Presents(), 1);
}

TEST_F(FrameDraw, HostEventThatRaisesCostsTheFrameOrItsLayer) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 100);
  InitializeOnFake();
  bool raise = true;
  host.BeforeD3DRender = [&](TWavescope3DBase*, TWavescopeItem*) {
    if (raise) throw std::runtime_error("host");
  };
  Frame();
  EXPECT_EQ(window.Log().Presents(), 0);
  raise = false;
  Frame();
  EXPECT_EQ(window.Log().Presents(), 1);
  // Inside the samples layer's guard: the samples go, the rest stays.
  host.BeforeD3DSamplesRender = [](TWavescope3DBase*, TWavescopeItem*) { throw std::runtime_error("host"); };
  const std::vector<std::string> kinds = Kinds(Frame());
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "samples0"), 0);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "selection-area"), 1);
  EXPECT_EQ(window.Log().Presents(), 1);
}

TEST_F(FrameDraw, RenderOfAnItemAlreadyBeingRenderedDoesNothing) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 100);
  InitializeOnFake();
  int inner = 0;
  host.AfterD3DRender = [&](TWavescope3DBase*, TWavescopeItem*) {
    if (inner++ == 0) host.Render();  // the same thread, through a host event
  };
  Frame();
  EXPECT_EQ(window.Log().Presents(), 1);
  EXPECT_EQ(window.Log().Clears().size(), 1u);
}

// -- frame counter, cursor, clear ------------------------------------------

TEST_F(FrameDraw, FramesPerSecondCountPresentedFramesOverTheWindow) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 100);
  InitializeOnFake();
  // The first frame closes the first window (from tick 0): 0 frames.
  host.FixedTickCount = 5000;
  Frame();
  EXPECT_EQ(host.FPS(), 0u);
  host.FixedTickCount = 5500;
  Frame();
  window.PresentResult = E_FAIL;  // not counted
  Frame();
  window.PresentResult = S_OK;
  Frame();
  // At 6001: 3 frames in 1001 ms: Trunc(3 / 1001 x 1000) = 2.
  host.FixedTickCount = 6001;
  Frame();
  EXPECT_EQ(host.FPS(), 2u);
}

struct TCursorCase {
  TWavescopeType Type;
  double Length;
  double Playback;
  std::uint32_t SonogramRows;
  float X;
};

class FrameDrawCursor : public FrameDraw, public ::testing::WithParamInterface<TCursorCase> {};

TEST_P(FrameDrawCursor, StandsAtThePlaybackPositionInStaticUnits) {
  const TCursorCase& c = GetParam();
  TWavescopeItem& item = AddSineItem(host, c.Type, 1, 1000);
  host.SetShowCursor(true);
  host.OnNeedPlaybackPosition = [&](TWavescope3DBase*, TWavescopeItem*) { return c.Playback; };
  InitializeOnFake();
  {
    std::lock_guard lock(host.CriticalSection);
    item.SetLength(c.Length);
    item.GraphItems.GetItem(0)->SonogramRowCount = c.SonogramRows;
    item.GraphItems.GetItem(0)->VertexCountSamples = 1000;  // the item's N
    item.GraphItems.GetItem(0)->GraphDataType = TGraphDataType::wsgdtSample;
  }
  Frame();
  std::lock_guard lock(host.CriticalSection);
  const int index = window.Log().IndexOf(item.VertexBufferCursor.get());
  ASSERT_GE(index, 0);
  EXPECT_FLOAT_EQ(window.Log().Buffers()[static_cast<std::size_t>(index)].Vertices[0].position[0], c.X);
}

// x = p / Length x N / 2 with N = 1000; a sonogram divides by graph 0's rows.
INSTANTIATE_TEST_SUITE_P(Places, FrameDrawCursor,
                         ::testing::Values(TCursorCase{TWavescopeType::wstMono, 1000, 250, 0, 125},
                                           TCursorCase{TWavescopeType::wstMono, 1000, 1000, 0, 500},
                                           TCursorCase{TWavescopeType::wstMono, 0, 250, 0, 0},  // no length: at 0
                                           TCursorCase{TWavescopeType::wstSonogramMono, 1000, 500, 4, 62.5},
                                           TCursorCase{TWavescopeType::wstSonogramMono, 1000, 500, 0, 0}));

TEST_F(FrameDraw, CursorIsLeftAloneWhileTheSurfaceIsHidden) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
  host.SetShowCursor(true);
  int asked = 0;
  host.OnNeedPlaybackPosition = [&](TWavescope3DBase*, TWavescopeItem*) { return ++asked * 1.0; };
  InitializeOnFake();
  host.SetSurfaceVisible(false);
  Frame();
  EXPECT_EQ(asked, 0);
}

TEST_F(FrameDraw, ClearFillsWithTheActiveItemsBackColourOnly) {
  host.SetSurfaceWidth(100);
  host.Initialize(0, &window, 100, 50);
  host.Clear();  // no item: nothing
  EXPECT_TRUE(window.Log().Clears().empty());
  TWavescopeItem& item = AddSineItem(host, TWavescopeType::wstMono, 1, 10);
  item.BackColor = 0x00402010;
  host.Clear();
  ASSERT_EQ(window.Log().Clears().size(), 1u);
  EXPECT_EQ(window.Log().Clears()[0], (TFourSingleArray{16 / 255.0f, 32 / 255.0f, 64 / 255.0f, 1}));
  EXPECT_EQ(window.Log().Presents(), 0);
  host.FreeRenderer();
  host.Clear();  // no renderer: nothing
}

// -- selection texts -------------------------------------------------------

TEST_F(FrameDraw, SelectionTextsArePostedWhenTheyChange) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 100);
  host.SetShowControls(true);
  std::string length = "00:00:01.00";
  host.OnSelectionTextNeeded = [&](TWavescope3DBase*, TWavescopeItem*, TWavescopeGraphItem* graph,
                                   std::string& start, std::string& end, std::string& len, std::string& total) {
    EXPECT_EQ(graph, nullptr);
    start = "00:00:00.00";
    end = "00:00:01.00";
    len = length;
    total = "00:00:02.00";
  };
  InitializeOnFake();
  Frame();
  QCoreApplication::processEvents();
  Frame();  // the same texts: skipped
  QCoreApplication::processEvents();
  EXPECT_EQ(host.SelectionTextPackets(), 1);
  length = "00:00:00.50";
  Frame();
  QCoreApplication::processEvents();
  EXPECT_EQ(host.SelectionTextPackets(), 2);
  const auto texts = host.LastSelectionTexts();
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->SelectionLength, "00:00:00.50");
  EXPECT_EQ(texts->SelectionStart, "00:00:00.00");
  EXPECT_EQ(texts->SelectionEnd, "00:00:01.00");
  EXPECT_EQ(texts->TotalPlaytime, "00:00:02.00");
}

TEST_F(FrameDraw, NoSelectionTextsWithoutTheControlsBar) {
  AddSineItem(host, TWavescopeType::wstMono, 1, 100);
  int asked = 0;
  host.OnSelectionTextNeeded = [&](TWavescope3DBase*, TWavescopeItem*, TWavescopeGraphItem*, std::string&,
                                   std::string&, std::string&, std::string&) { ++asked; };
  InitializeOnFake();
  Frame();
  QCoreApplication::processEvents();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(host.SelectionTextPackets(), 0);
}

// -- the back layers kept as a picture ----------------------------------------

// A frame whose grids, centre line and samples would draw what the last
// frame's drew puts the kept picture back and draws only the overlays; any
// change to what they draw, or a host drawing among them, draws them again.
struct TKeptCase {
  const char* Name;
  void (*Change)(TWavescope3DCore& host, TWavescopeItem& item);
  bool DrawnAgain;
};

class FrameDrawKept : public FrameDraw, public ::testing::WithParamInterface<TKeptCase> {};

TEST_P(FrameDrawKept, StillBackLayersComeFromThePictureChangedOnesAreDrawn) {
  window.KeepsRenderTarget = true;
  AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
  {
    std::lock_guard lock(host.CriticalSection);
    Item().Markers.Add()->Position = 100;
  }
  InitializeOnFake();
  const auto traced = [&](const std::string& call) {
    const auto trace = window.Log().Trace();
    return std::count(trace.begin(), trace.end(), call);
  };
  ASSERT_EQ(CountOf(Frame(), "samples0"), 1);
  EXPECT_EQ(window.Log().Clears().size(), 1u);
  EXPECT_EQ(traced("SaveRenderTarget"), 1);
  EXPECT_EQ(traced("RestoreRenderTarget"), 0);
  {
    std::lock_guard lock(host.CriticalSection);
    GetParam().Change(host, Item());
  }
  const std::vector<TDrawn> drawn = Frame();
  const int again = GetParam().DrawnAgain ? 1 : 0;
  EXPECT_EQ(CountOf(drawn, "samples0"), again);
  EXPECT_EQ(CountOf(drawn, "grid-h"), again);
  EXPECT_EQ(CountOf(drawn, "centre"), again);
  EXPECT_EQ(traced("RestoreRenderTarget"), 1 - again);
  // The picture holds the cleared background: only a frame drawn anew clears.
  EXPECT_EQ(window.Log().Clears().size(), static_cast<std::size_t>(again));
  EXPECT_EQ(CountOf(drawn, "markers"), 1);
  EXPECT_EQ(window.Log().Presents(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameDrawKept,
    ::testing::Values(
        TKeptCase{"still", [](TWavescope3DCore&, TWavescopeItem&) {}, false},
        TKeptCase{"marker_moved", [](TWavescope3DCore&, TWavescopeItem& item) { item.Markers.GetItem(0)->Position = 500; },
                  false},
        TKeptCase{"zoomed", [](TWavescope3DCore&, TWavescopeItem& item) { item.SetZoom(2); }, true},
        TKeptCase{"scrolled",
                  [](TWavescope3DCore&, TWavescopeItem& item) {
                    item.SetZoom(2);
                    item.SetPosition(250);
                  },
                  true},
        TKeptCase{"back_colour", [](TWavescope3DCore&, TWavescopeItem& item) { item.BackColor = 0x123456; }, true},
        TKeptCase{"grid_colour", [](TWavescope3DCore&, TWavescopeItem& item) { item.Axis.AxisY.GridColor = 0x00FF00; },
                  true},
        // Rebuilt from the same samples it draws the same; from others not.
        TKeptCase{"samples_rebuilt_alike",
                  [](TWavescope3DCore& host, TWavescopeItem&) { host.CreateVertexesFromSamples(0, 0); }, false},
        TKeptCase{"samples_rebuilt_from_others",
                  [](TWavescope3DCore& host, TWavescopeItem& item) {
                    FillSine(*item.GraphItems.GetItem(0), 1000, 2);
                    host.CreateVertexesFromSamples(0, 0);
                  },
                  true},
        TKeptCase{"host_draws_before_the_samples",
                  [](TWavescope3DCore& host, TWavescopeItem&) {
                    host.BeforeD3DSamplesRender = [](TWavescope3DBase*, TWavescopeItem*) {};
                  },
                  true},
        TKeptCase{"kept_off", [](TWavescope3DCore& host, TWavescopeItem&) { host.SetKeepBackLayers(false); }, true}),
    [](const auto& row) { return std::string(row.param.Name); });

// -- the reduction ---------------------------------------------------------

struct TReducedCase {
  std::uint32_t Antialiasing;
  std::uint32_t Most;
};

class FrameDrawReduced : public FrameDraw, public ::testing::WithParamInterface<TReducedCase> {};

TEST_P(FrameDrawReduced, LongStripIsDrawnAsAFewVerticesPerPixelColumn) {
  // 500,000 vertices over a 200-pixel surface, 2,500 a column: of each
  // column its first, lowest, highest and last, and those the rasteriser
  // needs at its edges and end rows (the reduction's rules); multisampled, on
  // columns half as wide, so about twice as many.
  host.SetSampleDrawing(TWavescope3DCore::TSampleDrawing::sdReduced);
  host.Antialiasing = GetParam().Antialiasing;
  AddSineItem(host, TWavescopeType::wstMono, 1, 500000, 50);
  InitializeOnFake(200, 100);
  const std::vector<TDrawn> drawn = Frame();
  const auto samples = std::find_if(drawn.begin(), drawn.end(),
                                    [](const TDrawn& d) { return d.Kind == "other" && d.Topology == dxptLineStrip; });
  ASSERT_NE(samples, drawn.end());
  EXPECT_LE(samples->Count, GetParam().Most);
  EXPECT_GT(samples->Count, 200u * 4);
  std::printf("Antialiasing %u: %u vertices drawn\n", GetParam().Antialiasing, samples->Count);
  std::lock_guard lock(host.CriticalSection);
  EXPECT_EQ(Item().GraphItems.GetItem(0)->VertexCountSamples, 500000u);
}

// At most 50 and 120 vertices a pixel column of the 2,500 there (2 % and
// 5 % of the strip); the edge rule alone keeps 2 x 2500 / 256 = 20.
INSTANTIATE_TEST_SUITE_P(Samples, FrameDrawReduced,
                         ::testing::Values(TReducedCase{1, 200 * 50}, TReducedCase{4, 200 * 120}));

}  // namespace
}  // namespace wavescope
