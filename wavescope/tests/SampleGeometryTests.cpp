// The sample builders against the recording fake device: vertices, colours,
// counts, the stored range, buffer replacement and the failure texts.
#include <cmath>
#include <limits>

#include "GeometryTestSupport.h"
#include "geometry/ViewReduction.h"

namespace geometrytest {
namespace {

using ::testing::ElementsAre;

TEST_F(GeometryTest, TenSamplesUnderTheBudgetBecomeTenVerticesHalfAUnitApart) {
  TWavescopeGraphItem& graph = AddSamples({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_TRUE(Component.InitSamplesGeometryLines(0, 0));

  const std::vector<TDXVertex> vertices = VerticesOf(graph.VertexBufferSamples);
  ASSERT_EQ(vertices.size(), 10u);
  EXPECT_EQ(graph.VertexCountSamples, 10u);
  for (int i = 0; i < 10; ++i) {
    // Vertex i at x = i / 2; automatic maximum: y is the plain value.
    EXPECT_EQ(vertices[i].position, (TFloatArray3{i * 0.5f, i + 1.0f, 0}));
    // The default Color $BB00 is green 0xBB, alpha 255 for lines.
    EXPECT_EQ(vertices[i].color, Rgba(0, 0xBB, 0, 255));
  }
  EXPECT_DOUBLE_EQ(graph.SampleAmplitude, 10);
  EXPECT_DOUBLE_EQ(graph.MinimumAmplitudeValue, 0);
}

TEST_F(GeometryTest, AMillionAndOneSamplesAtHalfAMillionGiveExactlyHalfAMillionVertices) {
  // Sample j holds the value j (exact in a float up to 2^24).
  std::vector<float> values(1000001);
  for (std::size_t j = 0; j < values.size(); ++j) values[j] = static_cast<float>(j);
  TWavescopeGraphItem& graph = AddSamples(values);
  ASSERT_TRUE(Component.InitSamplesGeometryLines(0, 0));

  // Step 1000001 / 500000 = 2.000002; the room Round(1000001 / 2.000002) is
  // 500000, and the loop would go on to a 500001st vertex (its sample
  // Trunc(500000 x 2.000002) = 1000000 exists) but stops at the room.
  const std::vector<TDXVertex> vertices = VerticesOf(graph.VertexBufferSamples);
  ASSERT_EQ(vertices.size(), 500000u);
  EXPECT_EQ(graph.VertexCountSamples, 500000u);
  // Vertex 1 shows sample Trunc(2.000002) = 2, vertex 250000 sample
  // Trunc(500000.5) = 500000, vertex 499999 sample Trunc(999998.999998).
  EXPECT_EQ(vertices[1].position[1], 2.0f);
  EXPECT_EQ(vertices[250000].position[1], 500000.0f);
  EXPECT_EQ(vertices[499999].position[1], 999998.0f);
  EXPECT_EQ(vertices[499999].position[0], 249999.5f);
}

TEST_F(GeometryTest, AGraphWithoutSamplesKeepsItsBufferAndCount) {
  TWavescopeGraphItem& graph = AddSamples({0.5f, -0.25f});
  ASSERT_TRUE(Component.InitSamplesGeometryLines(0, 0));
  const auto buffer = graph.VertexBufferSamples;
  graph.SetSamplesLength(0);
  const int made = BuffersMade();

  EXPECT_FALSE(Component.InitSamplesGeometryLines(0, 0));
  EXPECT_EQ(Component.InitSamplesGeometryTriangles(0, 0), 0);
  EXPECT_EQ(graph.VertexBufferSamples, buffer);
  EXPECT_EQ(graph.VertexCountSamples, 2u);
  EXPECT_EQ(BuffersMade(), made);
}

// wssmFlush frees the samples once the strip is built; after a resize the
// device is new and the old buffer is the released device's. It must not
// stay as if it could be drawn.
TEST_F(GeometryTest, AfterFlushAndANewDeviceTheOldBufferCountsAsAbsent) {
  Component.SetSamplesManagement(TWavescopeSamplesManagement::wssmFlush);
  TWavescopeGraphItem& graph = AddSamples({0.5f, -0.25f, 1});
  Component.CreateVertexesFromSamples(0, 0);
  ASSERT_TRUE(IsLive(graph.VertexBufferSamples));
  EXPECT_EQ(graph.SampleCount(), 0u);
  EXPECT_EQ(graph.Samples(), nullptr);

  NewDevice();
  Component.CreateVertexesFromSamples(0, 0);
  EXPECT_EQ(graph.VertexBufferSamples, nullptr);
  // The extent stays, so that markers and selection keep their places.
  EXPECT_EQ(graph.VertexCountSamples, 3u);
}

struct TRangeCase {
  const char* Name;
  TWavescopeItemAxisRangeType RangeType;
  std::vector<float> Values;
  double Amplitude;
  double Minimum;
  std::vector<float> Heights;
};

class SampleRange : public GeometryTest, public ::testing::WithParamInterface<TRangeCase> {};

TEST_P(SampleRange, IsStoredAndSubtractedFromTheHeights) {
  const TRangeCase& c = GetParam();
  Item->Axis.AxisY.RangeType = c.RangeType;
  TWavescopeGraphItem& graph = AddSamples(c.Values);
  ASSERT_TRUE(Component.InitSamplesGeometryLines(0, 0));

  EXPECT_DOUBLE_EQ(graph.SampleAmplitude, c.Amplitude);
  EXPECT_DOUBLE_EQ(graph.MinimumAmplitudeValue, c.Minimum);
  std::vector<float> heights;
  for (const TDXVertex& v : VerticesOf(graph.VertexBufferSamples)) heights.push_back(v.position[1]);
  EXPECT_EQ(heights, c.Heights);
}

// Values are floats, worked in double: 0.8f is 0.800000011920929 and so on.
const double k08 = 0.8f, k02 = 0.2f, k09 = 0.9f, k05 = 0.5f;
INSTANTIATE_TEST_SUITE_P(
    Ranges, SampleRange,
    ::testing::Values(
        // The custom range 0 .. 1 is taken as it is: amplitude 1, y plain.
        TRangeCase{"Custom", TWavescopeItemAxisRangeType::wsiartCustom, {-0.5f, 0.25f}, 1.0, 0.0, {-0.5f, 0.25f}},
        // The largest absolute value; the minimum is not subtracted.
        TRangeCase{"AutomaticMaximum", TWavescopeItemAxisRangeType::wsiartAutomaticMaximum, {-0.8f, 0.3f}, k08, 0.0,
                   {-0.8f, 0.3f}},
        TRangeCase{"AutomaticMinimumAsMaximum", TWavescopeItemAxisRangeType::wsiartAutomaticMinimum, {-0.8f, 0.3f},
                   k08, 0.0, {-0.8f, 0.3f}},
        // The smallest absolute value 0.2 is the minimum: amplitude 0.9 - 0.2.
        TRangeCase{"AutomaticMaximumMinimum",
                   TWavescopeItemAxisRangeType::wsiartAutomaticMaximumMinimum,
                   {0.2f, -0.5f, 0.9f},
                   k09 - k02,
                   k02,
                   {static_cast<float>(k02 - k02), static_cast<float>(-k05 - k02), static_cast<float>(k09 - k02)}},
        // A silent channel: amplitude 0 stays stored (the matrices divide by 1).
        TRangeCase{"Silent", TWavescopeItemAxisRangeType::wsiartAutomaticMaximum, {0, 0, 0}, 0.0, 0.0, {0, 0, 0}},
        // A sample that is no number or infinite does not set the range.
        TRangeCase{"NotFinite",
                   TWavescopeItemAxisRangeType::wsiartAutomaticMaximumMinimum,
                   {0.5f, std::numeric_limits<float>::infinity(), 0.25f},
                   0.25,
                   0.25,
                   {0.25f, std::numeric_limits<float>::infinity(), 0}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(GeometryTest, AWindowReachingPastTheDataReadsOnlyTheSamplesThatExist) {
  // 100 samples of value j; a window of 20 from sample 90 at a budget of 20
  // (step 1) is cut to the 10 samples 90 .. 99. The block is exactly 400
  // bytes, so a read past it would show under AddressSanitizer.
  std::vector<float> values(100);
  for (int j = 0; j < 100; ++j) values[j] = static_cast<float>(j);
  TWavescopeGraphItem& graph = AddSamples(values);
  Component.SetMaximumVertexCount(20);
  ASSERT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 0, 90, 20));

  const std::vector<TDXVertex> vertices = VerticesOf(graph.VertexBufferSamples);
  ASSERT_EQ(vertices.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(vertices[i].position, (TFloatArray3{float(i), 90.0f + i, 0}));
  EXPECT_EQ(graph.VertexCountSamples, 10u);
}

TEST_F(GeometryTest, AWindowSmallerThanTheBudgetRepeatsItsSamples) {
  // Window 5 at budget 10: step 0.5, room 10; vertex i shows sample
  // 3 + Trunc(i / 2).
  TWavescopeGraphItem& graph = AddSamples({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  Component.SetMaximumVertexCount(10);
  ASSERT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 0, 3, 5));
  std::vector<float> heights;
  for (const TDXVertex& v : VerticesOf(graph.VertexBufferSamples)) heights.push_back(v.position[1]);
  EXPECT_THAT(heights, ElementsAre(3, 3, 4, 4, 5, 5, 6, 6, 7, 7));
  // The buffer remembers its window for the selection.
  EXPECT_EQ(graph.VertexBufferSamples->Summary()->WindowFirstSample(), 3);
  EXPECT_DOUBLE_EQ(graph.VertexBufferSamples->Summary()->WindowStep(), 0.5);
}

struct TWindowCase {
  const char* Name;
  std::int64_t First;
  std::int64_t Window;
  std::vector<float> Heights;  // empty: nothing built
};

class WindowStart : public GeometryTest, public ::testing::WithParamInterface<TWindowCase> {};

// A shrinking SetLength leaves Position behind, and a position that is no
// number gives a wild first sample: the window is clamped to the samples.
TEST_P(WindowStart, IsClampedToTheSamples) {
  const TWindowCase& c = GetParam();
  TWavescopeGraphItem& graph = AddSamples({0, 1, 2, 3});
  Component.SetMaximumVertexCount(4);
  ASSERT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 0, 0, 4));
  const bool built = Component.InitSamplesGeometryLinesWindow(0, 0, c.First, c.Window);

  EXPECT_EQ(built, !c.Heights.empty());
  if (c.Heights.empty()) {
    // Nothing of the old window stays on screen.
    EXPECT_EQ(graph.VertexBufferSamples, nullptr);
    EXPECT_EQ(graph.VertexCountSamples, 0u);
    return;
  }
  std::vector<float> heights;
  for (const TDXVertex& v : VerticesOf(graph.VertexBufferSamples)) heights.push_back(v.position[1]);
  EXPECT_EQ(heights, c.Heights);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowStart,
    ::testing::Values(TWindowCase{"AtTheEnd", 4, 4, {}}, TWindowCase{"PastTheEnd", 1000, 4, {}},
                      TWindowCase{"Largest", std::numeric_limits<std::int64_t>::max(), 4, {}},
                      TWindowCase{"Empty", 1, 0, {}}, TWindowCase{"NegativeWindow", 1, -5, {}},
                      // Negative: from sample 0; step 4 / 4 = 1.
                      TWindowCase{"Negative", -7, 4, {0, 1, 2, 3}},
                      TWindowCase{"Smallest", std::numeric_limits<std::int64_t>::min(), 4, {0, 1, 2, 3}},
                      // From 2, a window of 4 at step 1 is cut to the 2 that exist.
                      TWindowCase{"LastTwo", 2, 4, {2, 3}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(GeometryTest, AFilledGraphOfThreeSamplesHasEighteenVertices) {
  TWavescopeGraphItem& graph = AddSamples({0.5f, 1, 0.25f});
  graph.D3DVertexType = kTopologyTriangleList;
  graph.Color = 0x0000FF;        // red on top
  graph.BottomColor = 0xFF0000;  // blue below
  ASSERT_EQ(Component.InitSamplesGeometryTriangles(0, 0), 18);
  EXPECT_EQ(graph.VertexCountSamples, 18u);

  const std::vector<TDXVertex> v = VerticesOf(graph.VertexBufferSamples);
  ASSERT_EQ(v.size(), 18u);
  const TFourSingleArray top = Rgba(255, 0, 0, 254), bottom = Rgba(0, 0, 255, 254);
  for (int k = 0; k < 3; ++k) {
    const float x0 = float(k), x1 = float(k + 1), h = v[6 * k].position[1];
    EXPECT_EQ(h, (std::vector<float>{0.5f, 1, 0.25f}[k]));
    // Two triangles: (k, v) (k, 0) (k+1, 0) and (k, v) (k+1, v) (k+1, 0).
    const std::vector<TFloatArray3> expected{{x0, h, 0}, {x0, 0, 0}, {x1, 0, 0},
                                             {x0, h, 0}, {x1, h, 0}, {x1, 0, 0}};
    const std::vector<TFourSingleArray> colors{top, bottom, bottom, top, top, bottom};
    for (int n = 0; n < 6; ++n) {
      EXPECT_EQ(v[6 * k + n].position, expected[n]) << "column " << k << " vertex " << n;
      EXPECT_EQ(v[6 * k + n].color, colors[n]) << "column " << k << " vertex " << n;
    }
  }
  // The item spans 0 to MaximumVertexCount / 2 = 18 / 3 / 2 = 3.
  EXPECT_EQ(Item->MaximumVertexCount(), 6u);
}

struct TFilledColorCase {
  const char* Name;
  TGraphDataType Type;
  TWavescopeGraphItemColorFrom From;
  TFourSingleArray Top;
  TFourSingleArray Bottom;
};

class FilledColors : public GeometryTest, public ::testing::WithParamInterface<TFilledColorCase> {};

TEST_P(FilledColors, FollowTheDataTypeAndColorFrom) {
  const TFilledColorCase& c = GetParam();
  TWavescopeGraphItem& graph = AddGraph(c.Type);
  graph.D3DVertexType = kTopologyTriangleList;
  graph.ColorFrom = c.From;
  graph.Color = 0x0000FF;
  graph.BottomColor = 0xFF0000;
  graph.SetSamplesLength(1);
  // One element: value 1, first colour $00FF00 (green), second $FFFF00 (cyan).
  const TWSGISample2Colors element{1.0f, 0x00FF00, 0xFFFF00};
  std::memcpy(graph.Samples(), &element, c.Type == TGraphDataType::wsgdtSample2Colors ? 12 : 8);
  ASSERT_EQ(Component.InitSamplesGeometryTriangles(0, 0), 6);
  const std::vector<TDXVertex> v = VerticesOf(graph.VertexBufferSamples);
  EXPECT_EQ(v[0].color, c.Top);     // (0, v)
  EXPECT_EQ(v[1].color, c.Bottom);  // (0, 0)
}

INSTANTIATE_TEST_SUITE_P(
    Colors, FilledColors,
    ::testing::Values(
        TFilledColorCase{"TwoColorsGlobal", TGraphDataType::wsgdtSample2Colors, TWavescopeGraphItemColorFrom::wsgicfGlobal,
                         Rgba(255, 0, 0, 254), Rgba(0, 0, 255, 254)},
        // Per sample: bottom the first colour, top the second, alpha 255.
        TFilledColorCase{"TwoColorsPerSample", TGraphDataType::wsgdtSample2Colors,
                         TWavescopeGraphItemColorFrom::wsgicfPerSample, Rgba(0, 255, 255, 255), Rgba(0, 255, 0, 255)},
        // One colour: the whole column takes the bottom colour.
        TFilledColorCase{"OneColorGlobal", TGraphDataType::wsgdtSample1Color, TWavescopeGraphItemColorFrom::wsgicfGlobal,
                         Rgba(0, 0, 255, 254), Rgba(0, 0, 255, 254)},
        TFilledColorCase{"OneColorPerSample", TGraphDataType::wsgdtSample1Color,
                         TWavescopeGraphItemColorFrom::wsgicfPerSample, Rgba(0, 255, 0, 255), Rgba(0, 255, 0, 255)}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(GeometryTest, LineStripsOfColouredSamplesTakeEachElementsFirstColour) {
  TWavescopeGraphItem& graph = AddGraph(TGraphDataType::wsgdtSample1Color);
  graph.ColorFrom = TWavescopeGraphItemColorFrom::wsgicfGlobal;  // ignored by lines
  graph.SetSamplesLength(2);
  const TWSGISample1Color elements[2] = {{0.5f, 0x0000FF}, {-0.5f, 0xFF0000}};
  std::memcpy(graph.Samples(), elements, sizeof elements);
  ASSERT_TRUE(Component.InitSamplesGeometryLines(0, 0));
  const std::vector<TDXVertex> v = VerticesOf(graph.VertexBufferSamples);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].color, Rgba(255, 0, 0, 255));
  EXPECT_EQ(v[1].color, Rgba(0, 0, 255, 255));
  // Several colours: such a strip is never reduced, only cut.
  EXPECT_FALSE(graph.VertexBufferSamples->Summary()->Reducible());
}

TEST_F(GeometryTest, ASonogramOfTwoColumnsAndFourRowsHasFortyEightVertices) {
  TWavescopeGraphItem& graph = AddGraph(TGraphDataType::wsgdtSampleSonogram);
  graph.D3DVertexType = kTopologyTriangleList;
  graph.SonogramRowCount = 4;
  graph.SetSamplesLength(2);  // 2 columns of 4 cells
  ASSERT_EQ(graph.SampleCount(), 8u);
  auto* cells = static_cast<std::uint32_t*>(graph.Samples());
  for (std::uint32_t n = 0; n < 8; ++n) cells[n] = 0x80000000u | n;  // $AARRGGBB: alpha $80, blue n
  Item->Axis.AxisY.RangeType = TWavescopeItemAxisRangeType::wsiartAutomaticMaximumMinimum;
  Component.CreateVertexesFromSamples(0, 0);

  const std::vector<TDXVertex> v = VerticesOf(graph.VertexBufferSamples);
  ASSERT_EQ(v.size(), 48u);
  EXPECT_EQ(graph.VertexCountSamples, 48u);
  // Cell (1, 3) is the eighth quad: (1,3) (1,4) (2,3) (1,4) (2,4) (2,3).
  const std::vector<TFloatArray3> expected{{1, 3, 0}, {1, 4, 0}, {2, 3, 0}, {1, 4, 0}, {2, 4, 0}, {2, 3, 0}};
  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(v[42 + n].position, expected[n]);
    EXPECT_EQ(v[42 + n].color, Rgba(0, 0, 7, 0x80));  // the cell's own $AARRGGBB
  }
  // Minimum and maximum mode takes the rows as the automatic maximum does.
  EXPECT_DOUBLE_EQ(graph.SampleAmplitude, 4);
  EXPECT_DOUBLE_EQ(graph.MinimumAmplitudeValue, 0);
}

TEST_F(GeometryTest, ASonogramRoomRoundsHalfToEven) {
  // 5 columns of 1 row at a budget of 5: step 2 x 5 / 5 = 2, room
  // Round(5 / 2) = Round(2.5) = 2 cells (half away from zero would give 3).
  TWavescopeGraphItem& graph = AddGraph(TGraphDataType::wsgdtSampleSonogram);
  graph.D3DVertexType = kTopologyTriangleList;
  graph.SonogramRowCount = 1;
  graph.SetSamplesLength(5);
  std::memset(graph.Samples(), 0, 20);
  Component.SetMaximumVertexCount(5);
  EXPECT_EQ(Component.InitSamplesGeometrySonogramTriangles(0, 0), 12);
}

TEST_F(GeometryTest, ASonogramWithoutRowsOrWithFewerCellsThanAColumnGetsNothing) {
  TWavescopeGraphItem& graph = AddGraph(TGraphDataType::wsgdtSampleSonogram);
  graph.D3DVertexType = kTopologyTriangleList;
  graph.SonogramRowCount = 4;
  graph.SetSamplesLength(1);  // 4 cells
  graph.SonogramRowCount = 0;
  EXPECT_EQ(Component.InitSamplesGeometrySonogramTriangles(0, 0), 0);
  // Rows raised after sizing: 4 cells hold no column of 8 (no read past them).
  graph.SonogramRowCount = 8;
  EXPECT_EQ(Component.InitSamplesGeometrySonogramTriangles(0, 0), 0);
  EXPECT_EQ(BuffersMade(), 0);
}

TEST_F(GeometryTest, ALineListGetsNoGeometry) {
  TWavescopeGraphItem& graph = AddSamples({1, 2, 3});
  graph.D3DVertexType = kTopologyLineList;
  Component.CreateVertexesFromSamples(0, 0);
  EXPECT_EQ(graph.VertexBufferSamples, nullptr);
  EXPECT_EQ(BuffersMade(), 0);
}

TEST_F(GeometryTest, LongSamplesInAWindowedModeAreLeftToTheRenderLoop) {
  Component.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
  Component.SetMaximumVertexCount(2);
  TWavescopeGraphItem& longGraph = AddSamples({1, 2, 3});
  TWavescopeGraphItem& shortGraph = AddSamples({1, 2});
  longGraph.SetUpdateVertexBuffer(false);
  Component.CreateVertexesFromSamples(0, 0);
  Component.CreateVertexesFromSamples(0, 1);

  EXPECT_EQ(longGraph.VertexBufferSamples, nullptr);
  EXPECT_EQ(longGraph.SamplesVertexBufferUsageType, TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
  EXPECT_TRUE(longGraph.UpdateVertexBuffer());
  EXPECT_TRUE(Component.GraphIsInDynamicMode(0, 0));
  // No more samples than the budget: static.
  EXPECT_EQ(VerticesOf(shortGraph.VertexBufferSamples).size(), 2u);
  EXPECT_EQ(shortGraph.SamplesVertexBufferUsageType, TWavescopeSamplesVertexBufferUsageType::wssvbutStatic);
  EXPECT_FALSE(Component.GraphIsInDynamicMode(0, 1));
  EXPECT_FALSE(Component.GraphIsInDynamicMode(0, 2));  // no such graph item
}

TEST_F(GeometryTest, FlushFreesTheSamplesOfStaticLinesOnly) {
  Component.SetSamplesManagement(TWavescopeSamplesManagement::wssmFlush);
  TWavescopeGraphItem& lines = AddSamples({1, 2});
  TWavescopeGraphItem& filled = AddSamples({1, 2});
  filled.D3DVertexType = kTopologyTriangleList;
  Component.CreateVertexesFromSamples(0, 0);
  Component.CreateVertexesFromSamples(0, 1);
  EXPECT_EQ(lines.SampleCount(), 0u);
  EXPECT_EQ(filled.SampleCount(), 2u);
  EXPECT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 1, 0, 2));
  EXPECT_EQ(filled.SampleCount(), 2u);
}

TEST_F(GeometryTest, NothingIsBuiltWithoutADevice) {
  TWavescopeGraphItem& graph = AddSamples({1, 2});
  Component.Renderer.reset();
  EXPECT_FALSE(Component.InitSamplesGeometryLines(0, 0));
  EXPECT_FALSE(Component.InitSamplesGeometryLinesWindow(0, 0, 0, 2));
  EXPECT_EQ(Component.InitSamplesGeometryTriangles(0, 0), 0);
  EXPECT_EQ(Component.InitSamplesGeometrySonogramTriangles(0, 0), 0);
  EXPECT_EQ(graph.VertexCountSamples, 0u);
  // Nor for an item or graph item that does not exist.
  NewDevice();
  EXPECT_FALSE(Component.InitSamplesGeometryLines(0, 5));
  EXPECT_FALSE(Component.InitSamplesGeometryLines(3, 0));
  Component.CreateVertexesFromSamples(-1, 0);
}

// -- failure texts ------------------------------------------------------------

struct TFailureCase {
  const char* Name;
  std::uint32_t Topology;
  bool Sonogram;
  bool Windowed;
  const char* Text;
};

class SampleBufferFailure : public GeometryTest, public ::testing::WithParamInterface<TFailureCase> {
 protected:
  TWavescopeGraphItem& Prepare() {
    const TFailureCase& c = GetParam();
    TWavescopeGraphItem& graph = AddGraph(c.Sonogram ? TGraphDataType::wsgdtSampleSonogram : TGraphDataType::wsgdtSample);
    graph.D3DVertexType = c.Topology;
    graph.SonogramRowCount = 1;
    graph.SetSamplesLength(3);
    std::memset(graph.Samples(), 0, 12);
    return graph;
  }
  void Build() {
    if (GetParam().Windowed)
      Component.InitSamplesGeometryLinesWindow(0, 0, 0, 3);
    else
      Component.CreateVertexesFromSamples(0, 0);
  }
};

TEST_P(SampleBufferFailure, RaisesItsTextUnlessSuppressed) {
  TWavescopeGraphItem& graph = Prepare();
  Window.CreateBufferResult = E_OUTOFMEMORY;
  EXPECT_EQ(Thrown([&] { Build(); }), GetParam().Text);
  EXPECT_EQ(graph.VertexBufferSamples, nullptr);
}

TEST_P(SampleBufferFailure, LeavesNoBufferButTheNewCountWhenSuppressed) {
  TWavescopeGraphItem& graph = Prepare();
  Component.SetSuppressErrors(true);
  Build();
  const std::uint32_t count = graph.VertexCountSamples;
  ASSERT_GT(count, 0u);
  Window.CreateBufferResult = E_OUTOFMEMORY;
  graph.VertexCountSamples = 0;
  EXPECT_EQ(Thrown([&] { Build(); }), "");
  EXPECT_EQ(graph.VertexBufferSamples, nullptr);
  EXPECT_EQ(graph.VertexCountSamples, count);
}

INSTANTIATE_TEST_SUITE_P(
    Builders, SampleBufferFailure,
    ::testing::Values(TFailureCase{"Lines", kTopologyLineStrip, false, false,
                                   "Error: CreateBuffer() InitSamplesGeometryLines."},
                      TFailureCase{"Window", kTopologyLineStrip, false, true,
                                   "Error: CreateBuffer() InitSamplesGeometryLines."},
                      TFailureCase{"Triangles", kTopologyTriangleList, false, false,
                                   "Error: CreateBuffer() InitSamplesGeometryTriangles."},
                      TFailureCase{"Sonogram", kTopologyTriangleList, true, false,
                                   "Error: CreateBuffer() InitSamplesGeometrySonogramTriangles."}),
    [](const auto& row) { return std::string(row.param.Name); });

// Vertex arrays a device cannot take (more than a 32-bit byte width) are the
// memory failure; the old buffer stays untouched.
TEST_F(GeometryTest, AVertexArrayTooLargeForAnyBufferIsTheMemoryFailure) {
  TWavescopeGraphItem& lines = AddSamples({1, 2, 3});
  ASSERT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 0, 0, 3));
  const auto old = lines.VertexBufferSamples;
  // A windowed strip always has room for the whole budget: 200 million
  // vertices are 5.6 GB.
  Component.SetMaximumVertexCount(200000000);
  EXPECT_EQ(Thrown([&] { Component.InitSamplesGeometryLinesWindow(0, 0, 0, 3); }),
            "Error: Not enough memory to create vertex buffer for samples.");
  Component.SetSuppressErrors(true);
  EXPECT_FALSE(Component.InitSamplesGeometryLinesWindow(0, 0, 0, 3));
  EXPECT_EQ(lines.VertexBufferSamples, old);
}

TEST_F(GeometryTest, FilledGraphsAndSonogramsNameTheSizeTheyCouldNotHave) {
  // 25.6 million columns of 6 vertices (153.6 million) pass the 153,391,689
  // a buffer holds; 25,600,000 x 168 bytes = 4,300,800,000 = 4.0054 GB. The
  // samples are never touched before the check.
  constexpr std::int64_t kColumns = 25600000;
  Component.SetMaximumVertexCount(kColumns);
  TWavescopeGraphItem& filled = AddGraph();
  filled.D3DVertexType = kTopologyTriangleList;
  filled.SetSamplesLength(kColumns);
  EXPECT_EQ(Thrown([&] { Component.CreateVertexesFromSamples(0, 0); }),
            "Error: Not enough memory to create vertex buffer 4.01 GB for samples.");
  filled.SetSamplesLength(0);

  // One column of 25.6 million rows at a budget large enough for step 1.
  Component.SetMaximumVertexCount(1000000000);
  TWavescopeGraphItem& sonogram = AddGraph(TGraphDataType::wsgdtSampleSonogram);
  sonogram.D3DVertexType = kTopologyTriangleList;
  sonogram.SonogramRowCount = kColumns;
  sonogram.SetSamplesLength(1);
  EXPECT_EQ(Thrown([&] { Component.CreateVertexesFromSamples(0, 1); }),
            "Error: Not enough continuous memory to create vertex buffer 4.01 GB for samples.");
  Component.SetSuppressErrors(true);
  EXPECT_EQ(Component.InitSamplesGeometrySonogramTriangles(0, 1), 0);
}

TEST_F(GeometryTest, ABudgetBelowOneIsRefused) {
  EXPECT_THROW(Component.SetMaximumVertexCount(0), std::invalid_argument);
  EXPECT_THROW(Component.SetMaximumVertexCount(-5), std::invalid_argument);
  EXPECT_EQ(Component.MaximumVertexCount(), 500000);
  Component.SetMaximumVertexCount(1);
  EXPECT_EQ(Component.MaximumVertexCount(), 1);
}

// -- the measured range ----------------------------------------------------------

TEST_F(GeometryTest, WindowedRebuildsReuseTheMeasuredRangeUntilTheSamplesAreResized) {
  TWavescopeGraphItem& graph = AddSamples({0.5f, -0.25f});
  ASSERT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 0, 0, 2));
  EXPECT_DOUBLE_EQ(graph.SampleAmplitude, 0.5);
  // Written in place: the next windowed rebuild keeps the measured range.
  static_cast<float*>(graph.Samples())[1] = -2;
  ASSERT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 0, 0, 2));
  EXPECT_DOUBLE_EQ(graph.SampleAmplitude, 0.5);
  // SetSamplesLength, even to the same count, measures again.
  graph.SetSamplesLength(2);
  ASSERT_TRUE(Component.InitSamplesGeometryLinesWindow(0, 0, 0, 2));
  EXPECT_DOUBLE_EQ(graph.SampleAmplitude, 2);
  // And so does CreateVertexesFromSamples.
  static_cast<float*>(graph.Samples())[0] = 3;
  Component.CreateVertexesFromSamples(0, 0);
  EXPECT_DOUBLE_EQ(graph.SampleAmplitude, 3);
}

TEST_F(GeometryTest, CreateVertexesFromSamplesAsksForSamplesAndHoldsTheLockThroughout) {
  TWavescopeGraphItem& graph = AddGraph();
  int asked = 0;
  Component.OnNeedSamples = [&](TWavescope3DBase* sender, TWavescopeItem* item, TWavescopeGraphItem* graphItem) {
    ++asked;
    EXPECT_EQ(sender, &Component);
    EXPECT_EQ(item, Item);
    EXPECT_EQ(graphItem, &graph);
    // A render thread of the previous file must wait until the build ends.
    EXPECT_TRUE(LockHeldHere(Component.CriticalSection));
    graphItem->SetSamplesLength(2);
    static_cast<float*>(graphItem->Samples())[0] = 1;
    static_cast<float*>(graphItem->Samples())[1] = -4;
  };
  Component.CreateVertexesFromSamples(0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(graph.VertexCountSamples, 2u);
  EXPECT_DOUBLE_EQ(graph.SampleAmplitude, 4);
}

TEST_F(GeometryTest, TheStaticStripsSummaryRebuildsItsVerticesExactly) {
  std::vector<float> values(1000);
  for (int j = 0; j < 1000; ++j) values[j] = static_cast<float>(std::sin(j * 0.01));
  TWavescopeGraphItem& graph = AddSamples(values);
  Component.SetMaximumVertexCount(300);
  ASSERT_TRUE(Component.InitSamplesGeometryLines(0, 0));
  const std::vector<TDXVertex> made = VerticesOf(graph.VertexBufferSamples);
  const auto& summary = *graph.VertexBufferSamples->Summary();
  ASSERT_TRUE(summary.Reducible());
  std::vector<std::uint32_t> all(made.size());
  for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  const std::vector<TDXVertex> rebuilt = summary.StripVertices(all);
  ASSERT_EQ(rebuilt.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(rebuilt[i].position, made[i].position);
    EXPECT_EQ(rebuilt[i].color, made[i].color);
  }
}

}  // namespace
}  // namespace geometrytest
