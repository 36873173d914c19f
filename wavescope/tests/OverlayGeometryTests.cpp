// The overlay builders against the recording fake device: selection bands,
// markers, cursor, grids, snapping, and their failure texts.
#include <cmath>
#include <limits>

#include "GeometryTestSupport.h"

namespace geometrytest {
namespace {

// An item whose largest line buffer has 1000 vertices: it spans x = 0 to 500.
class OverlayTest : public GeometryTest {
 protected:
  // The builders read MaximumVertexCount, so the line geometry has to be built here before a test
  // asks for an overlay. A fatal assertion in SetUp keeps the test body from running, so no test
  // goes on with a wrong width.
  void SetUp() override {
    GeometryTest::SetUp();
    std::vector<float> values(1000, 0.5f);
    // One peak of 2 among values of 0.5 makes the amplitude differ from both 0.5 and 1, so a band
    // height of 2 x 8.4e8 can only come from the largest sample.
    values[0] = 2;  // SampleAmplitude 2
    Graph = &AddSamples(values);
    ASSERT_TRUE(Component.InitSamplesGeometryLines(0, 0));
    ASSERT_EQ(Item->MaximumVertexCount(), 1000u);
    // With a length of 100 the positions in the tests read as percentages of the width of 500.
    Item->SetLength(100);
  }

  // Points at the graph item that AddSamples returned; the fixture does not delete it.
  TWavescopeGraphItem* Graph = nullptr;
};

// Drops the colours, so that the geometry of a whole buffer can be compared in one go. The
// comparison of the floats is exact, without tolerance.
std::vector<TFloatArray3> Positions(const std::vector<TDXVertex>& vertices) {
  std::vector<TFloatArray3> positions;
  for (const TDXVertex& v : vertices) positions.push_back(v.position);
  return positions;
}

// The ten vertices of a band from x1 to x2, height +-h.
std::vector<TFloatArray3> Band(float x1, float x2, float h) {
  // The first six vertices are the two triangles of the fill. The last four are the two edge
  // lines: 6 and 7 at x1, 8 and 9 at x2. The order matters, because the colour checks and the draw
  // calls split the buffer at vertex 6.
  return {{x1, h, 0}, {x1, -h, 0}, {x2, -h, 0}, {x2, -h, 0}, {x2, h, 0},
          {x1, h, 0}, {x1, h, 0},  {x1, -h, 0}, {x2, h, 0},  {x2, -h, 0}};
}

TEST_F(OverlayTest, ASelectionFromQuarterToThreeQuartersSpans125To375) {
  Item->SelectionStart = 25;
  Item->SelectionEnd = 75;
  Item->SelectionColor = 0x804020;      // fill: red $20, green $40, blue $80
  Item->SelectionLineColor = 0x0000FF;  // edges: red
  Component.InitSelectionGeometry(false);

  const std::vector<TDXVertex> v = VerticesOf(Item->VertexBufferSelection);
  // 25 / 100 x 500 = 125 and 75 / 100 x 500 = 375; height MaximumAmplitude
  // 2 x 840,000,000.
  EXPECT_EQ(Positions(v), Band(125, 375, 1.68e9f));
  // The alpha values 135 and 237 come from the builder: the top byte of both selection colours is
  // 0 here.
  for (int n = 0; n < 6; ++n) EXPECT_EQ(v[n].color, Rgba(0x20, 0x40, 0x80, 135));
  for (int n = 6; n < 10; ++n) EXPECT_EQ(v[n].color, Rgba(255, 0, 0, 237));
}

TEST_F(OverlayTest, AnItemOfLengthZeroHasABandOfNoWidthAtZero) {
  // The length is a divisor in the placement of the band. At 0 both edges must come out as 0 and
  // not as an infinite or undefined number, while the height still follows the amplitude.
  Item->SetLength(0);
  Item->SelectionStart = 25;
  Item->SelectionEnd = 75;
  Component.InitSelectionGeometry(false);
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(0, 0, 1.68e9f));
}

TEST_F(OverlayTest, ASonogramItemPlacesTheSelectionByItsColumns) {
  // 1000 / 4 rows / 2 = 125 columns; 25 % of them is 31.25.
  Item->DisplayType = TWavescopeType::wstSonogramMono;
  // The rows divide the vertex count into columns. 1000 divides evenly by 4 and then by 2, so this
  // case does not tell integer from fractional division; the sonogram marker test with 3 rows
  // does.
  Graph->SonogramRowCount = 4;
  Item->SelectionStart = 25;
  Item->SelectionEnd = 50;
  Component.InitSelectionGeometry(false);
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(31.25f, 62.5f, 1.68e9f));
  // Without rows both edges are at 0.
  Graph->SonogramRowCount = 0;
  // The row count is a divisor too, so zero rows need their own way out.
  Component.InitSelectionGeometry(false);
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(0, 0, 1.68e9f));
}

// Two separate switches are at work: the flag passed to the builder asks for the event, and
// ShowControls asks for the texts. The last call passes false and still posts texts.
TEST_F(OverlayTest, TheSelectionEventAndTextsComeOnlyWhenAskedFor) {
  int events = 0;
  Component.OnSelection = [&](TWavescope3DBase*, TWavescopeItem* item, TWavescopeGraphItem* graphItem) {
    ++events;
    EXPECT_EQ(item, Item);
    EXPECT_EQ(graphItem, nullptr);
  };
  Component.OnSelectionTextNeeded = [&](TWavescope3DBase*, TWavescopeItem* item, TWavescopeGraphItem* graphItem,
                                        std::string& start, std::string& end, std::string& length,
                                        std::string& total) {
    EXPECT_EQ(item, Item);
    EXPECT_EQ(graphItem, nullptr);
    // The handler gets its four out parameters empty, so a text it does not set stays empty.
    EXPECT_TRUE(start.empty() && end.empty() && length.empty() && total.empty());
    start = "0:25";
    end = "0:75";
    length = "0:50";
    total = "1:40";
  };
  Component.InitSelectionGeometry(false);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(Component.PostedTexts.empty());

  Component.SetShowControls(true);
  Component.InitSelectionGeometry(true);
  // The count is read directly after the call, so the builder must raise the event before it
  // returns and not queue it.
  EXPECT_EQ(events, 1);
  ASSERT_EQ(Component.PostedTexts.size(), 1u);
  EXPECT_EQ(Component.PostedTexts[0], (TWavescopeSelectionTexts{"0:25", "0:75", "0:50", "1:40"}));

  // Without a handler the four texts are empty; without a device too they
  // are still fetched.
  Component.OnSelectionTextNeeded = nullptr;
  Component.Renderer.reset();
  Component.InitSelectionGeometry(false);
  // PostedTexts keeps growing over the test: entry 0 is from the call before, entry 1 from this
  // one. The size is asserted first because the next line indexes into it.
  ASSERT_EQ(Component.PostedTexts.size(), 2u);
  EXPECT_EQ(Component.PostedTexts[1], TWavescopeSelectionTexts{});
}

// Both switches are on here, so the silence can only come from the missing item. Item and Graph
// are not read after Clear(), which removes what they point at.
TEST_F(OverlayTest, NothingIsSelectedWithoutAnActiveItem) {
  int events = 0;
  Component.OnSelection = [&](auto...) { ++events; };
  Component.SetShowControls(true);
  Component.Items().Clear();
  Component.InitSelectionGeometry(true);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(Component.PostedTexts.empty());
}

// The x positions follow the same rule as for the item, 50 / 100 x 500 = 250 and 100 / 100 x 500 =
// 500. Only the height differs: it is 1, whatever the amplitude of the samples.
TEST_F(OverlayTest, AGraphItemsSelectionIsOneUnitHighInItsOwnBuffer) {
  Graph->SelectionStart = 50;
  Graph->SelectionEnd = 100;
  TWavescopeGraphItem* seen = nullptr;
  Component.OnSelection = [&](TWavescope3DBase*, TWavescopeItem*, TWavescopeGraphItem* graphItem) { seen = graphItem; };
  Component.InitSelectionGeometryForItem(true, Graph);
  EXPECT_EQ(seen, Graph);
  EXPECT_EQ(Positions(VerticesOf(Graph->VertexBufferSelection)), Band(250, 500, 1));
  // The two kinds of selection have separate buffers, and building one must not make the other.
  EXPECT_EQ(Item->VertexBufferSelection, nullptr);

  // A graph item that allows no selection gets none (and no event).
  seen = nullptr;
  TWavescopeGraphItem& other = AddSamples({1});
  other.AllowSelection = false;
  // The flag is true again, so the missing event is due to AllowSelection alone.
  Component.InitSelectionGeometryForItem(true, &other);
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(other.VertexBufferSelection, nullptr);
}

// The windowed units: vertex i of the windowed buffer shows sample
// first + Trunc(i x step).
class WindowedSelectionTest : public GeometryTest {
 protected:
  // The dynamic usage type is set on the component and on the graph item. The maximum of 100
  // vertices is the divisor of the step: a window of 200 samples gives 200 / 100 = 2 samples per
  // vertex.
  void SetUp() override {
    GeometryTest::SetUp();
    Component.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
    Component.SetMaximumVertexCount(100);
    Graph = &AddSamples(std::vector<float>(1000, 0.5f));
    Graph->SamplesVertexBufferUsageType = TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic;
    Item->SetLength(1000);  // one unit per sample
  }
  TWavescopeGraphItem* Graph = nullptr;
};

TEST_F(WindowedSelectionTest, LandsOnTheVerticesThatShowItsSamples) {
  // A window of 200 from sample 900 is cut to the 100 that exist; its step
  // stays 200 / 100 = 2, so vertex 25 shows sample 950.
  ASSERT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 0, 900, 200));
  // 100 remaining samples at a step of 2 fill 50 vertices, so the buffer stays shorter than the
  // maximum of 100.
  ASSERT_EQ(VerticesOf(Graph->VertexBufferSamples).size(), 50u);
  Item->SelectionStart = 950;
  Item->SelectionEnd = 1000;
  Component.InitSelectionGeometry(false);
  // (950 - 900) / 2 = 25 and (1000 - 900) / 2 = 50, the strip's end.
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(25, 50, 0.5f * 8.4e8f));
  // The graph item's selection goes through the same window: (920 - 900) / 2 = 10 and (940 - 900)
  // / 2 = 20.
  Graph->SelectionStart = 920;
  Graph->SelectionEnd = 940;
  Component.InitSelectionGeometryForItem(false, Graph);
  EXPECT_EQ(Positions(VerticesOf(Graph->VertexBufferSelection)), Band(10, 20, 1));
}

// With no windowed buffer to take first sample and step from, the builder derives both from zoom
// and position. Samples 150 and 200 then land at (150 - 100) / 2.5 = 20 and (200 - 100) / 2.5 =
// 40.
TEST_F(WindowedSelectionTest, WithoutABufferTakesTheWindowOfTheView) {
  // Zoom 4 at position 100: first = Trunc(1000 x 0.1) = 100, window =
  // Round(250 + 0.5) = 250 (half to even), step 250 / 100 = 2.5. Nothing
  // built yet: SampleAmplitude 1, height 8.4e8.
  Item->SetZoom(4);
  Item->SetPosition(100);
  Item->SelectionStart = 150;
  Item->SelectionEnd = 200;
  Component.InitSelectionGeometry(false);
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(20, 40, 8.4e8f));
  // Display snapping to 40 samples: 150 becomes 120, so (120 - 100) / 2.5 = 8.
  Item->SelectionSnapDisplayValue = 40;
  // The end does not move, as 200 is already a multiple of 40. Only the start is truncated, 150 /
  // 40 = 3.75 to 3 x 40 = 120.
  Component.InitSelectionGeometry(false);
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(8, 40, 8.4e8f));
}

TEST_F(WindowedSelectionTest, AViewLeftBehindAShorterLengthStartsAtTheLastSample) {
  // Zoom 10 at position 900, then the length shrunk to 500: the view's first
  // sample would be Trunc(1000 x 900 / 500) = 1800, clamped to 1000 as the
  // windowed builder does. Window Round(100 + 0.5) = 100 (half to even),
  // step 100 / 100 = 1: sample 950 is at -50, sample 1000 at 0.
  Item->SetZoom(10);
  // The position is set while the length is still 1000, because 900 would lie beyond the later
  // length of 500. This order produces the stale view the test is about.
  Item->SetPosition(900);
  Item->SetLength(500);
  Item->SelectionStart = 475;  // sample 475 / (500 / 1000) = 950
  Item->SelectionEnd = 500;    // sample 1000
  Component.InitSelectionGeometry(false);
  // A start before the first visible sample gives a negative x. The builder does not cut the band
  // at the left end of the window.
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(-50, 0, 8.4e8f));
}

TEST_F(WindowedSelectionTest, WithoutSamplesOrLengthIsABandAtZero) {
  Item->SelectionStart = 150;
  Item->SelectionEnd = 200;
  Item->SetLength(0);
  // Set again after the length, so that an end other than 0 meets the length of 0. The band at
  // zero then comes from the builder and not from an empty selection.
  Item->SelectionEnd = 200;
  Component.InitSelectionGeometry(false);
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(0, 0, 8.4e8f));
  Item->SetLength(1000);
  Item->SelectionStart = 150;
  // Now the length is valid and the sample count is 0, the other quantity the conversion from
  // position to sample depends on. The height is 8.4e8, the one for amplitude 1, as no samples
  // were built.
  Graph->SetSamplesLength(0);
  Component.InitSelectionGeometry(false);
  EXPECT_EQ(Positions(VerticesOf(Item->VertexBufferSelection)), Band(0, 0, 8.4e8f));
}

// Unlike the other overlay builders, the two selection builders raise nothing when CreateBuffer
// fails, whether or not errors are suppressed. An empty text from Thrown means that no exception
// came; the missing buffer is the only sign of the failure.
TEST_F(OverlayTest, SelectionBuildersSwallowTheirBufferFailures) {
  Window.CreateBufferResult = E_FAIL;
  for (bool suppress : {false, true}) {
    Component.SetSuppressErrors(suppress);
    EXPECT_EQ(Thrown([&] { Component.InitSelectionGeometry(false); }), "");
    EXPECT_EQ(Thrown([&] { Component.InitSelectionGeometryForItem(false, Graph); }), "");
    EXPECT_EQ(Item->VertexBufferSelection, nullptr);
    EXPECT_EQ(Graph->VertexBufferSelection, nullptr);
  }
}

// -- markers and cursor -----------------------------------------------------------

TEST_F(OverlayTest, ThreeMarkersGiveSixVerticesAndTheHoveredOneIsWhite) {
  for (double position : {0.0, 50.0, 100.0}) {
    TWavescopeMarker* marker = Item->Markers.Add();
    marker->Position = position;
    marker->Color = 0x00FF00;  // green
  }
  // The second argument is the index of the hovered marker, here the middle one, whose vertices
  // are 2 and 3; other tests pass -1 for none. Each marker takes two vertices, so three give 6.
  EXPECT_EQ(Component.InitMarkersGeometry(0, 1), 6u);
  const std::vector<TDXVertex> v = VerticesOf(Item->VertexBufferMarkers);
  // x = 1000 div 2 x Position / 100; lines from 4000 down to -4000 at z -1.
  EXPECT_EQ(Positions(v), (std::vector<TFloatArray3>{{0, 4000, -1}, {0, -4000, -1}, {250, 4000, -1},
                                                       {250, -4000, -1}, {500, 4000, -1}, {500, -4000, -1}}));
  // A marker that is not hovered is opaque although the top byte of its colour is 0. Only the
  // hovered one takes its alpha from that byte.
  EXPECT_EQ(v[0].color, Rgba(0, 255, 0, 255));
  // Lightness 1 is white; its alpha is the colour's top byte, 0.
  EXPECT_EQ(v[2].color, Rgba(255, 255, 255, 0));
  EXPECT_EQ(v[3].color, Rgba(255, 255, 255, 0));
  EXPECT_EQ(v[4].color, Rgba(0, 255, 0, 255));
}

// The old buffer stays in place when the last marker goes. A caller must therefore go by the
// returned count: a buffer that is not null does not mean that there are markers to draw.
TEST_F(OverlayTest, NoMarkersGiveNoNewBuffer) {
  Item->Markers.Add();
  ASSERT_EQ(Component.InitMarkersGeometry(0, -1), 2u);
  const auto old = Item->VertexBufferMarkers;
  Item->Markers.Clear();
  EXPECT_EQ(Component.InitMarkersGeometry(0, -1), 0u);
  EXPECT_EQ(Item->VertexBufferMarkers, old);
}

// At length zero a marker goes to -1, left of the item's start, whereas a selection band collapses
// at 0.
TEST_F(OverlayTest, MarkersOfAnItemOfLengthZeroSitAtMinusOne) {
  Item->Markers.Add()->Position = 30;
  Item->SetLength(0);
  ASSERT_EQ(Component.InitMarkersGeometry(0, -1), 2u);
  EXPECT_EQ(VerticesOf(Item->VertexBufferMarkers)[0].position[0], -1.0f);
}

TEST_F(OverlayTest, SonogramMarkersTakeTheIntegerHalfWidthOfTheColumns) {
  // 1000 div 3 rows = 333, div 2 = 166; half way: 83.
  Item->DisplayType = TWavescopeType::wstSonogramMono;
  Graph->SonogramRowCount = 3;
  Item->Markers.Add()->Position = 50;
  // Fractional division would give 1000 / 3 / 2 x 0.5 = 83.33, so the exact 83 below shows that
  // both divisions truncate.
  Component.InitMarkersGeometry(0, -1);
  EXPECT_EQ(VerticesOf(Item->VertexBufferMarkers)[0].position[0], 83.0f);
  Graph->SonogramRowCount = 0;
  // Zero rows put the marker at 0, not at the -1 used for an item of length zero.
  Component.InitMarkersGeometry(0, -1);
  EXPECT_EQ(VerticesOf(Item->VertexBufferMarkers)[0].position[0], 0.0f);
}

TEST_F(OverlayTest, ABandCursorSpansFiveHundredUnitsFadingToWhite) {
  Component.SetSolidCursor(false);
  // The position is the right, white edge of the band; the black edge lies 500 units before it, at
  // 1000 - 500 = 500. The result 6 is the vertex count of two triangles.
  EXPECT_EQ(Component.InitCursorGeometry(0, 1000), 6);
  const std::vector<TDXVertex> v = VerticesOf(Item->VertexBufferCursor);
  const float z = -0.2f;
  EXPECT_EQ(Positions(v), (std::vector<TFloatArray3>{{500, 4000, z}, {500, -4000, z}, {1000, -4000, z},
                                                       {1000, -4000, z}, {1000, 4000, z}, {500, 4000, z}}));
  const TFourSingleArray black{0, 0, 0, 1}, white{1, 1, 1, 1};
  EXPECT_EQ(v[0].color, black);
  EXPECT_EQ(v[1].color, black);
  EXPECT_EQ(v[2].color, white);
  EXPECT_EQ(v[4].color, white);
  EXPECT_EQ(v[5].color, black);
}

TEST_F(OverlayTest, ASolidCursorIsOneLineInItsOwnColour) {
  Component.SetCursorColor(0x80FF0000);  // $AARRGGBB: red, alpha $80
  // The fixture's cursor is already solid, so there is no SetSolidCursor call. The result is 2,
  // the ends of one line; a caller can tell from the count which form was built.
  EXPECT_EQ(Component.InitCursorGeometry(0, 12.5), 2);
  const std::vector<TDXVertex> v = VerticesOf(Item->VertexBufferCursor);
  EXPECT_EQ(Positions(v), (std::vector<TFloatArray3>{{12.5f, 4000, -0.2f}, {12.5f, -4000, -0.2f}}));
  EXPECT_EQ(v[0].color, Rgba(255, 0, 0, 0x80));
  // A position that is no number (from an item of length 0) draws it at 0.
  EXPECT_EQ(Component.InitCursorGeometry(0, std::nan("")), 2);
  EXPECT_EQ(VerticesOf(Item->VertexBufferCursor)[0].position[0], 0.0f);
}

// -- grids ----------------------------------------------------------------------------

TEST_F(OverlayTest, FourHorizontalGridLinesGiveTwentyVertices) {
  Item->Axis.AxisY.GridCount = 4;
  // The centre line is put off zero so that it cannot be mistaken for the zero line, which is
  // always built as well.
  Item->Axis.CenterLinePositionY = 0.125;
  Item->Axis.CenterLineColor = 0xFF102030;  // $AARRGGBB
  Item->Axis.AxisY.GridColor = 0x0000FF;    // red
  // 20 vertices are two for each of 2 + 2 x 4 lines: centre, zero, and four on either side.
  EXPECT_EQ(Component.InitCoordGeometry(0), 20);
  EXPECT_EQ(Item->VertexCountCoords, 20u);
  const std::vector<TDXVertex> v = VerticesOf(Item->VertexBufferGridHorizontal);
  ASSERT_EQ(v.size(), 20u);
  // Centre line, zero line, then 0.25 .. 1 and their negatives, each from
  // x = 0 to 5e7.
  const std::vector<float> heights{0.125f, 0, 0.25f, 0.5f, 0.75f, 1, -0.25f, -0.5f, -0.75f, -1};
  for (int line = 0; line < 10; ++line) {
    EXPECT_EQ(v[2 * line].position, (TFloatArray3{0, heights[line], 0})) << line;
    EXPECT_EQ(v[2 * line + 1].position, (TFloatArray3{5.0e7f, heights[line], 0})) << line;
  }
  EXPECT_EQ(v[0].color, Rgba(0x10, 0x20, 0x30, 0xFF));
  // The check starts at vertex 2 because the zero line takes the grid colour; only the centre line
  // has a colour of its own.
  for (int n = 2; n < 20; ++n) EXPECT_EQ(v[n].color, Rgba(255, 0, 0, 255));
}

// A negative count is treated as 0 and must not reduce the vertex count: two lines of two vertices
// remain.
TEST_F(OverlayTest, NoHorizontalGridCountLeavesTheCentreAndZeroLines) {
  for (int count : {0, -3}) {
    Item->Axis.AxisY.GridCount = count;
    EXPECT_EQ(Component.InitCoordGeometry(0), 4);
    EXPECT_EQ(Item->VertexCountCoords, 4u);
    EXPECT_EQ(VerticesOf(Item->VertexBufferGridHorizontal).size(), 4u);
  }
}

TEST_F(OverlayTest, TenVerticalGridLinesGiveTwentyTwoVerticesSixtyApart) {
  for (TWavescopeType type : {TWavescopeType::wstMono, TWavescopeType::wstPositive}) {
    Item->DisplayType = type;
    EXPECT_EQ(Component.InitGridVertical(0), 22);
    EXPECT_EQ(Item->VertexCountGridVertical, 22);
    const std::vector<TDXVertex> v = VerticesOf(Item->VertexBufferGridVertical);
    ASSERT_EQ(v.size(), 22u);
    const float bottom = type == TWavescopeType::wstPositive ? 0.0f : -1.0f;
    // A count of 10 means ten intervals and so eleven lines, which is why the loop includes 10 and
    // the buffer holds 22 vertices. The last line is at 60 x 10 = 600.
    for (int i = 0; i <= 10; ++i) {
      EXPECT_EQ(v[2 * i].position, (TFloatArray3{60.0f * i, 1, 0}));
      EXPECT_EQ(v[2 * i + 1].position, (TFloatArray3{60.0f * i, bottom, 0}));
    }
    EXPECT_EQ(v[0].color, Rgba(0x28, 0x28, 0x28, 255));
  }
}

TEST_F(OverlayTest, NoVerticalGridCountGivesNoVerticalGrid) {
  // A grid is built first so that the null buffer below proves that the old one was dropped.
  // Markers behave differently and keep theirs.
  ASSERT_EQ(Component.InitGridVertical(0), 22);
  for (int count : {0, -1}) {
    Item->Axis.AxisX.GridCount = count;
    EXPECT_EQ(Component.InitGridVertical(0), 0);
    EXPECT_EQ(Item->VertexCountGridVertical, 0);
    EXPECT_EQ(Item->VertexBufferGridVertical, nullptr);
  }
}

// In 32 bits both vertex counts would wrap to 0 and pass for an empty grid: 2 x (2147483647 + 1)
// is 2^32 for the vertical grid, and the horizontal one comes to 2^33. The builders must report a
// failure instead and leave the stored counts at 0.
TEST_F(OverlayTest, AGridTooLargeForAnyBufferIsABufferFailure) {
  Item->Axis.AxisY.GridCount = std::numeric_limits<std::int32_t>::max();
  Item->Axis.AxisX.GridCount = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(Thrown([&] { Component.InitCoordGeometry(0); }), "Error: CreateBuffer() InitCoordGeometry.");
  EXPECT_EQ(Thrown([&] { Component.InitGridVertical(0); }), "Error: CreateBuffer() InitGridVertical.");
  EXPECT_EQ(Item->VertexCountCoords, 0u);
  EXPECT_EQ(Item->VertexCountGridVertical, 0);
}

struct TOverlayFailureCase {
  const char* Name;
  const char* Text;
  // A plain function pointer is enough, as the lambdas in the table capture nothing. The common
  // result type is int, so the unsigned marker count is cast.
  int (*Build)(TWavescope3DGeometry&);
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from OverlayTest.
class OverlayBufferFailure : public OverlayTest, public ::testing::WithParamInterface<TOverlayFailureCase> {};

TEST_P(OverlayBufferFailure, RaisesItsTextOnlyWhenErrorsAreNotSuppressed) {
  // Without a marker the marker builder returns 0 before it needs a buffer, and its failure would
  // never show.
  Item->Markers.Add();
  Window.CreateBufferResult = E_OUTOFMEMORY;
  EXPECT_EQ(Thrown([&] { GetParam().Build(Component); }), GetParam().Text);
  Component.SetSuppressErrors(true);
  EXPECT_EQ(Thrown([&] { GetParam().Build(Component); }), "");
}

INSTANTIATE_TEST_SUITE_P(
    Builders, OverlayBufferFailure,
    ::testing::Values(
        TOverlayFailureCase{"Markers", "Error: CreateBuffer() InitMarkersGeometry.",
                            [](TWavescope3DGeometry& c) { return static_cast<int>(c.InitMarkersGeometry(0, -1)); }},
        TOverlayFailureCase{"Cursor", "Error: CreateBuffer() InitCursorGeometry.",
                            [](TWavescope3DGeometry& c) { return c.InitCursorGeometry(0, 0); }},
        TOverlayFailureCase{"Coord", "Error: CreateBuffer() InitCoordGeometry.",
                            [](TWavescope3DGeometry& c) { return c.InitCoordGeometry(0); }},
        TOverlayFailureCase{"GridVertical", "Error: CreateBuffer() InitGridVertical.",
                            [](TWavescope3DGeometry& c) { return c.InitGridVertical(0); }}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(OverlayTest, OverlaysAreNotBuiltWithoutADevice) {
  // With a marker present, the 0 below is due to the missing device and not to an empty list.
  Item->Markers.Add();
  Component.Renderer.reset();
  EXPECT_EQ(Component.InitMarkersGeometry(0, -1), 0u);
  EXPECT_EQ(Component.InitCursorGeometry(0, 0), 0);
  EXPECT_EQ(Component.InitCoordGeometry(0), 0);
  EXPECT_EQ(Component.InitGridVertical(0), 0);
  Component.InitSelectionGeometry(false);
  Component.InitSelectionGeometryForItem(false, Graph);
  EXPECT_EQ(Item->VertexBufferSelection, nullptr);
  EXPECT_EQ(Graph->VertexBufferSelection, nullptr);
}

// -- snapping ------------------------------------------------------------------------

struct TSnapCase {
  const char* Name;
  double SnapValue;
  double X;
  double Expected;
};

class Snapping : public GeometryTest, public ::testing::WithParamInterface<TSnapCase> {};

TEST_P(Snapping, TruncatesToMultiplesOfTheSnapValue) {
  const TSnapCase& c = GetParam();
  // Both snap values are set alike, so that one row of the table checks the selection position and
  // its displayed form.
  Item->SelectionSnapValue = c.SnapValue;
  Item->SelectionSnapDisplayValue = c.SnapValue;
  const double snapped = Component.SelectionPositionSnap(0, c.X);
  const double displayed = Component.SelectionPositionSnapDisplay(0, c.X);
  // NaN compares unequal to itself, so EXPECT_EQ could not confirm it.
  if (std::isnan(c.Expected)) {
    EXPECT_TRUE(std::isnan(snapped) && std::isnan(displayed));
  } else {
    EXPECT_EQ(snapped, c.Expected);
    EXPECT_EQ(displayed, c.Expected);
  }
}

// Snapping truncates the quotient: 37.5 / 10 = 3.75 becomes 3 and gives 30, and -3.75 becomes -3
// and gives -30, where rounding down would give -40. A snap value of 0 or less turns snapping off.
INSTANTIATE_TEST_SUITE_P(
    Cases, Snapping,
    ::testing::Values(TSnapCase{"Off", 0, 37.5, 37.5}, TSnapCase{"Negative", -4, 37.5, 37.5},
                      TSnapCase{"Down", 10, 37.5, 30}, TSnapCase{"TowardsZero", 10, -37.5, -30},
                      TSnapCase{"OnAMultiple", 0.25, 1.75, 1.75},
                      // The quotient beyond 64 bits (1e30 / 1) or not finite (1e300 / 1e-300): X stays.
                      TSnapCase{"QuotientBeyond64Bits", 1, 1e30, 1e30},
                      TSnapCase{"QuotientInfinite", 1e-300, 1e300, 1e300},
                      TSnapCase{"NotANumber", 10, std::nan(""), std::nan("")}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(GeometryTest, SnappingOfAnItemThatDoesNotExistKeepsX) {
  Item->SelectionSnapValue = 10;
  // The fixture's item would snap 37.5 to 30, so an unchanged X shows that index 1 did not fall
  // back to that item.
  EXPECT_EQ(Component.SelectionPositionSnap(1, 37.5), 37.5);
  EXPECT_EQ(Component.SelectionPositionSnapDisplay(-1, 37.5), 37.5);
}

}  // namespace
}  // namespace geometrytest
