// Drawing only what the view shows: the reduced strip against the full one
// through a rasteriser of our own, which records for every pixel column of
// the view the lowest and highest point the strip's segments reach inside it.
// Equal columns mean the same picture: a one-pixel line lights, in each
// column, the rows between those two points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "geometry/ViewReduction.h"
#include "render/WS3DMatrixMath.h"

namespace wavescope {
namespace {

struct TColumnCover {
  double Low = std::numeric_limits<double>::infinity();
  double High = -std::numeric_limits<double>::infinity();
  bool operator==(const TColumnCover&) const = default;
};

// Column c of the view covers x from FirstX + c x XPerColumn to the next
// column's edge. Each segment is cut at the column edges; the cut points lie
// on the segment, so a column gets the heights of exactly the part inside it.
std::map<int, TColumnCover> Rasterise(std::span<const TDXVertex> strip, const TWSView& view) {
  std::map<int, TColumnCover> columns;
  auto cover = [&](int column, double y) {
    if (column < 0 || column >= view.Width) return;
    TColumnCover& c = columns[column];
    c.Low = std::min(c.Low, y);
    c.High = std::max(c.High, y);
  };
  auto px = [&](const TDXVertex& v) { return (v.position[0] - view.FirstX) / view.XPerColumn; };
  for (std::size_t i = 0; i + 1 < strip.size(); ++i) {
    const double x0 = px(strip[i]), x1 = px(strip[i + 1]);
    const double y0 = strip[i].position[1], y1 = strip[i + 1].position[1];
    const int c0 = static_cast<int>(std::floor(x0)), c1 = static_cast<int>(std::floor(x1));
    cover(c0, y0);
    cover(c1, y1);
    for (int edge = c0 + 1; edge <= c1; ++edge) {
      // The point where the segment crosses the edge belongs to both columns.
      const double y = y0 + (y1 - y0) * ((edge - x0) / (x1 - x0));
      cover(edge - 1, y);
      cover(edge, y);
    }
  }
  return columns;
}

// A one-colour strip at x = i x step with heights from the generator.
template <class THeight>
std::vector<TDXVertex> Strip(std::size_t count, double step, THeight height) {
  std::vector<TDXVertex> strip;
  for (std::size_t i = 0; i < count; ++i)
    strip.push_back({{static_cast<float>(i * step), static_cast<float>(height(i)), 0}, {0, 0.73f, 0, 1}});
  return strip;
}

std::vector<TDXVertex> Noise(std::size_t count, double step, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> amplitude(-1, 1);
  return Strip(count, step, [&](std::size_t) { return amplitude(random); });
}

std::vector<TDXVertex> Sine(std::size_t count, double step, double period) {
  return Strip(count, step, [&](std::size_t i) { return std::sin(2 * 3.141592653589793 * i / period); });
}

// The vertices a draw plan draws.
std::vector<TDXVertex> Drawn(const TWSGeometrySummary& summary, std::span<const TDXVertex> full,
                             const TWSDrawPlan& plan) {
  if (!plan.Indices.empty()) return summary.StripVertices(plan.Indices);
  return {full.begin() + plan.First, full.begin() + plan.First + plan.Count};
}

struct TViewCase {
  const char* Name;
  std::vector<TDXVertex> (*Make)();
  TWSView View;
  std::size_t MostDrawn;  // the reduction keeps at most this many vertices
};

class ReducedStrip : public ::testing::TestWithParam<TViewCase> {};

TEST_P(ReducedStrip, CoversTheSamePixelsAsTheFullStrip) {
  const TViewCase& c = GetParam();
  const std::vector<TDXVertex> full = c.Make();
  const auto summary = TWSGeometrySummary::LineStrip(full, full.size() > 1 ? full[1].position[0] : 1);
  const TWSDrawPlan plan = ReduceToView(*summary, c.View, wsrmReduce);

  const std::vector<TDXVertex> drawn = Drawn(*summary, full, plan);
  const std::map<int, TColumnCover> expected = Rasterise(full, c.View);
  const std::map<int, TColumnCover> got = Rasterise(drawn, c.View);
  EXPECT_EQ(got.size(), expected.size());
  for (const auto& [column, cover] : expected) {
    ASSERT_TRUE(got.contains(column)) << "column " << column;
    EXPECT_EQ(got.at(column), cover) << "column " << column;
  }
  EXPECT_LE(drawn.size(), c.MostDrawn);
  // Increasing indices within the cut.
  for (std::size_t i = 1; i < plan.Indices.size(); ++i) ASSERT_LT(plan.Indices[i - 1], plan.Indices[i]);
  if (!plan.Indices.empty()) {
    EXPECT_GE(plan.Indices.front(), plan.First);
    EXPECT_LE(plan.Indices.back(), plan.First + plan.Count - 1);
  }
}

// 500,000 vertices half a unit apart span x = 0 .. 250,000; on 800 columns a
// whole view is 312.5 units (625 vertices) a column. A reduced column keeps
// 4 vertices and the band of 1/256 column on each side of its edge (here
// 2 x 312.5 / 256 / 0.5 = 4.9 vertices) all of its own.
INSTANTIATE_TEST_SUITE_P(
    Views, ReducedStrip,
    ::testing::Values(
        TViewCase{"WholeNoise", [] { return Noise(500000, 0.5, 1); }, {0, 312.5, 800, 1, 0.005}, 800 * 14},
        TViewCase{"WholeNoiseRowsUnknown", [] { return Noise(500000, 0.5, 1); }, {0, 312.5, 800}, 800 * 14},
        TViewCase{"WholeSine", [] { return Sine(500000, 0.5, 4410); }, {0, 312.5, 800, 1.1, 0.0055}, 800 * 40},
        // Zoom 8 in the middle, the view's left edge between two vertices.
        TViewCase{"ZoomedNoise", [] { return Noise(500000, 0.5, 2); }, {100000.3, 312.5 / 8, 800, 1, 0.005}, 800 * 10},
        // The strip ends half way through the view.
        TViewCase{"PastTheEnd", [] { return Noise(100000, 0.5, 3); }, {25000, 62.5, 800, 1, 0.01}, 400 * 12 + 2},
        // Column edges exactly on vertices (16 a column, the first on the edge).
        TViewCase{"EdgesOnVertices", [] { return Noise(20000, 0.5, 4); }, {1000, 8, 600, 1, 0.02}, 600 * 12 + 2},
        // A view wider than the strip starting left of it.
        TViewCase{"StripInsideTheView", [] { return Noise(10000, 0.5, 5); }, {-700, 10, 1000, 1, 0.01}, 500 * 14 + 2},
        // Fewer vertices than columns: the cut alone, one more each side.
        TViewCase{"ZoomedFarIn", [] { return Noise(10000, 0.5, 6); }, {2000.1, 0.01, 800}, 16 + 2},
        // A view between two vertices: the one segment through it.
        TViewCase{"BetweenTwoVertices", [] { return Noise(10000, 0.5, 7); }, {2000.1, 0.0001, 800}, 2}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(ViewReduction, AWholeFileViewDrawsAFewVerticesAColumn) {
  const std::vector<TDXVertex> full = Noise(500000, 0.5, 9);
  const auto summary = TWSGeometrySummary::LineStrip(full, 0.5);
  const TWSDrawPlan plan = ReduceToView(*summary, {0, 312.5, 800, 1, 0.005}, wsrmReduce);
  // 500,000 vertices become 800 columns of 4 plus about 5 in each edge band
  // (and, where the extremes alone do not light the end rows, a few more).
  EXPECT_LT(plan.Indices.size(), 800u * 14);
  EXPECT_GT(plan.Indices.size(), 800u * 8);
}

TEST(ViewReduction, CutsStripsOfSeveralColoursAndDuringTheRotationWithoutReducing) {
  std::vector<TDXVertex> full = Noise(10000, 0.5, 10);
  const TWSView view{1000, 2.5, 400};  // x 1000 .. 2000: vertices 2000 .. 4000
  const auto oneColour = TWSGeometrySummary::LineStrip(full, 0.5);
  const TWSDrawPlan rotating = ReduceToView(*oneColour, view, wsrmCutOnly);
  EXPECT_TRUE(rotating.Indices.empty());
  // One more each side of the vertices in view: 1999 .. 4001 (the band of
  // 1/256 column takes in no further vertex: 2.5 / 256 < 0.5).
  EXPECT_EQ(rotating.First, 1999u);
  EXPECT_EQ(rotating.Count, 4001u - 1999u + 1);

  full[3000].color = {1, 0, 0, 1};
  const auto coloured = TWSGeometrySummary::LineStrip(full, 0.5);
  EXPECT_FALSE(coloured->Reducible());
  const TWSDrawPlan plan = ReduceToView(*coloured, view, wsrmReduce);
  EXPECT_TRUE(plan.Indices.empty());
  EXPECT_EQ(plan.First, 1999u);
  EXPECT_EQ(plan.Count, 2003u);
}

TEST(ViewReduction, AStripBesideTheViewDrawsNothing) {
  const auto summary = TWSGeometrySummary::LineStrip(Noise(100, 1, 11), 1);
  EXPECT_EQ(ReduceToView(*summary, {200, 1, 100}, wsrmReduce).Count, 0u);   // all left of the view
  EXPECT_EQ(ReduceToView(*summary, {-500, 1, 100}, wsrmReduce).Count, 0u);  // all right of it
}

TEST(ViewReduction, AnUnusableViewDrawsTheWholeBuffer) {
  const auto summary = TWSGeometrySummary::LineStrip(Noise(100, 1, 12), 1);
  for (const TWSView& view : {TWSView{0, 0, 800}, TWSView{0, -1, 800}, TWSView{0, 1, 0},
                              TWSView{std::nan(""), 1, 800}, TWSView{0, std::numeric_limits<double>::infinity(), 8}}) {
    const TWSDrawPlan plan = ReduceToView(*summary, view, wsrmReduce);
    EXPECT_EQ(plan.First, 0u);
    EXPECT_EQ(plan.Count, 100u);
    EXPECT_TRUE(plan.Indices.empty());
  }
}

TEST(ViewReduction, FilledGraphsAndSonogramsAreCutToTheirColumnsInView) {
  // 100 columns of 6 vertices (k .. k + 1); a view of x 10.5 .. 20.5 meets
  // columns 10 .. 20, and one more each side: 9 .. 21.
  const auto filled = TWSGeometrySummary::Columns(600, 6);
  const TWSDrawPlan plan = ReduceToView(*filled, {10.5, 0.01, 1000}, wsrmReduce);
  EXPECT_EQ(plan.First, 9u * 6);
  EXPECT_EQ(plan.Count, 13u * 6);
  EXPECT_TRUE(plan.Indices.empty());
  // Sonogram columns of 4 rows (24 vertices); the view 10.25 .. 12.25 meets
  // 10 .. 12, with one more each side: 9 .. 13.
  const auto sonogram = TWSGeometrySummary::Columns(24 * 50, 24);
  const TWSDrawPlan cells = ReduceToView(*sonogram, {10.25, 0.5, 4}, wsrmReduce);
  EXPECT_EQ(cells.First, 9u * 24);
  EXPECT_EQ(cells.Count, 5u * 24);
  // At the first and last column the extra one is not there.
  const TWSDrawPlan edges = ReduceToView(*sonogram, {0.25, 12.5, 4}, wsrmReduce);
  EXPECT_EQ(edges.First, 0u);
  EXPECT_EQ(edges.Count, 50u * 24);
  // Beside all columns: nothing.
  EXPECT_EQ(ReduceToView(*filled, {150, 0.01, 1000}, wsrmReduce).Count, 0u);
  EXPECT_EQ(ReduceToView(*filled, {-50, 0.01, 1000}, wsrmReduce).Count, 0u);
}

TEST(ViewReduction, LowestAndHighestAreTheFirstOfEquals) {
  // Heights 0, 3, -2, 3, -2, ... over 300 vertices (several blocks).
  const auto summary = TWSGeometrySummary::LineStrip(
      Strip(300, 1, [](std::size_t i) { return i == 0 ? 0.0 : (i % 2 ? 3.0 : -2.0); }), 1);
  std::uint32_t lowest = 0, highest = 0;
  summary->LowestHighest(0, 299, lowest, highest);
  EXPECT_EQ(lowest, 2u);
  EXPECT_EQ(highest, 1u);
  summary->LowestHighest(70, 250, lowest, highest);
  EXPECT_EQ(lowest, 70u);
  EXPECT_EQ(highest, 71u);
  summary->LowestHighest(5, 5, lowest, highest);
  EXPECT_EQ(lowest, 5u);
  EXPECT_EQ(highest, 5u);
}

TEST(ViewReduction, TheViewOfTheMatricesMapsXAndYToPixelColumnsAndRows) {
  // World: x scaled by 2 and moved by 10, y scaled by 3 and moved by 1; no
  // view; a projection that divides by w = 4. Clip x = 2x + 10, y = 3y + 1.
  // On 100 x 50 pixels, window x = ((2x + 10) / 4 + 1) x 50 = 25x + 175: x =
  // -7 at the left edge, 1/25 per column; window y = (1 - (3y + 1) / 4) x 25
  // = 18.75 - 18.75y: y = 1 at the top edge, 1 / 18.75 per row.
  const TWSMatrix world = MatrixMultiply(MatrixScaling(2, 3, 1), MatrixTranslation(10, 1, 0));
  TWSMatrix projection = IdentityMatrix();
  projection[3][3] = 4;
  const TWSView view = ViewFromMatrices(world, IdentityMatrix(), projection, 100, 50);
  EXPECT_DOUBLE_EQ(view.FirstX, -7);
  EXPECT_DOUBLE_EQ(view.XPerColumn, 0.04);
  EXPECT_EQ(view.Width, 100);
  EXPECT_DOUBLE_EQ(view.TopY, 1);
  EXPECT_DOUBLE_EQ(view.YPerRow, 1 / 18.75);
  // A w that changes with x (a turn about the y axis), or a y that moves
  // with x (a turn about z), has no such view.
  TWSMatrix turned = projection;
  turned[0][3] = 0.5f;
  EXPECT_EQ(ViewFromMatrices(world, IdentityMatrix(), turned, 100, 50).XPerColumn, 0);
  TWSMatrix sheared = world;
  sheared[0][1] = 0.5f;
  EXPECT_EQ(ViewFromMatrices(sheared, IdentityMatrix(), projection, 100, 50).XPerColumn, 0);
}

}  // namespace
}  // namespace wavescope
