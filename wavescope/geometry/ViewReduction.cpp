#include "geometry/ViewReduction.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace wavescope {

namespace {

// Vertices per block of minima and maxima: a pixel column of a whole-file
// view holds hundreds to thousands of vertices, so it spans many blocks and
// scans at most two partial ones.
constexpr std::uint32_t kBlock = TWSGeometrySummary::kBlock;

// Vertices closer than this (in pixel columns) to a column edge are all
// kept: the rasteriser snaps vertices to a grid of 1/256 pixel (llvmpipe's
// subpixel precision), so one within 1/512 of an edge may land on its other
// side; twice that covers the float arithmetic of both transforms.
constexpr double kEdgeBand = 1.0 / 256.0;

// Below this many vertices per column a reduction keeps nearly everything.
constexpr double kLeastVerticesPerColumnToReduce = 4;

// The first index i (0 .. count) with i x step >= x.
std::int64_t FirstIndexAtOrAfter(double x, double step, std::int64_t count) {
  const double index = std::ceil(x / step);
  if (!(index > 0)) return 0;  // also NaN
  if (index >= static_cast<double>(count)) return count;
  return static_cast<std::int64_t>(index);
}

}  // namespace

std::shared_ptr<const TWSGeometrySummary> TWSGeometrySummary::LineStrip(std::span<const TDXVertex> vertices,
                                                                        double xStep, std::int64_t windowFirst,
                                                                        double windowStep) {
  std::shared_ptr<TWSGeometrySummary> summary(new TWSGeometrySummary);
  summary->FVertexCount = static_cast<std::uint32_t>(vertices.size());
  summary->FXStep = xStep;
  summary->FWindowFirst = windowFirst;
  summary->FWindowStep = windowStep;
  if (vertices.empty()) return summary;

  summary->FColor = vertices.front().color;
  const bool oneColor = std::all_of(vertices.begin(), vertices.end(),
                                    [&](const TDXVertex& v) { return v.color == summary->FColor; });
  if (!oneColor) return summary;

  std::vector<float>& heights = summary->FHeights;
  heights.reserve(vertices.size());
  for (const TDXVertex& v : vertices) heights.push_back(v.position[1]);
  const std::uint32_t count = summary->FVertexCount;
  for (std::uint32_t start = 0; start < count; start += kBlock) {
    const std::uint32_t end = std::min(count, start + kBlock);
    std::uint32_t lowest = start, highest = start;
    for (std::uint32_t i = start + 1; i < end; ++i) {
      if (heights[i] < heights[lowest]) lowest = i;
      if (heights[i] > heights[highest]) highest = i;
    }
    summary->FBlockLowest.push_back(lowest);
    summary->FBlockHighest.push_back(highest);
  }
  return summary;
}

std::shared_ptr<const TWSGeometrySummary> TWSGeometrySummary::Columns(std::uint32_t vertexCount,
                                                                      std::uint32_t verticesPerColumn) {
  std::shared_ptr<TWSGeometrySummary> summary(new TWSGeometrySummary);
  summary->FVertexCount = vertexCount;
  summary->FVerticesPerColumn = std::max<std::uint32_t>(verticesPerColumn, 1);
  return summary;
}

std::vector<TDXVertex> TWSGeometrySummary::StripVertices(std::span<const std::uint32_t> indices) const {
  std::vector<TDXVertex> vertices;
  vertices.reserve(indices.size());
  for (std::uint32_t i : indices)
    vertices.push_back({{static_cast<float>(i * FXStep), FHeights[i], 0.0f}, FColor});
  return vertices;
}

void TWSGeometrySummary::LowestHighest(std::uint32_t first, std::uint32_t last, std::uint32_t& lowest,
                                       std::uint32_t& highest) const {
  lowest = highest = first;
  auto consider = [&](std::uint32_t low, std::uint32_t high) {
    if (FHeights[low] < FHeights[lowest]) lowest = low;
    if (FHeights[high] > FHeights[highest]) highest = high;
  };
  std::uint32_t i = first + 1;
  // Up to the next block start, then whole blocks, then the rest.
  for (; i <= last && i % kBlock != 0; ++i) consider(i, i);
  for (; i + kBlock - 1 <= last; i += kBlock) consider(FBlockLowest[i / kBlock], FBlockHighest[i / kBlock]);
  for (; i <= last; ++i) consider(i, i);
}

namespace {

// Where the strip's vertices fall on the pixel grid of a view: column and
// row positions (pixel units, from the left and from the top).
class TStripReducer {
 public:
  TStripReducer(const TWSGeometrySummary& summary, const TWSView& view, std::vector<std::uint32_t>& indices)
      : FSummary(summary),
        FView(view),
        FIndices(indices),
        FRowsKnown(view.YPerRow > 0 && std::isfinite(view.YPerRow) && std::isfinite(view.TopY)) {}

  double ColumnPosition(std::int64_t i) const {
    return (static_cast<double>(i) * FSummary.XStep() - FView.FirstX) / FView.XPerColumn;
  }
  double RowPosition(std::int64_t i) const {
    return (FView.TopY - FSummary.Height(static_cast<std::uint32_t>(i))) / FView.YPerRow;
  }

  void KeepRange(std::int64_t from, std::int64_t to) {  // to exclusive
    for (std::int64_t i = from; i < to; ++i) FIndices.push_back(static_cast<std::uint32_t>(i));
  }

  // The inside of pixel column `column`: vertices from .. to - 1, none
  // within the edge bands.
  void KeepInside(std::int64_t from, std::int64_t to, double column) {
    if (to - from <= 4) return KeepRange(from, to);
    std::uint32_t lowest = 0, highest = 0;
    FSummary.LowestHighest(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - 1), lowest, highest);
    FKeep.assign({from, to - 1});
    // All level: one straight line from the first to the last.
    if (FSummary.Height(lowest) != FSummary.Height(highest)) {
      FKeep.push_back(lowest);
      FKeep.push_back(highest);
      if (FRowsKnown) {
        KeepRowEnd(from, to, column, highest, true);
        KeepRowEnd(from, to, column, lowest, false);
      } else {
        KeepNeighbours(from, to, highest);
        KeepNeighbours(from, to, lowest);
      }
    }
    std::sort(FKeep.begin(), FKeep.end());
    for (std::int64_t i : FKeep)
      if (FIndices.empty() || i > FIndices.back()) FIndices.push_back(static_cast<std::uint32_t>(i));
  }

 private:
  // Rounding allowances: a row position this close to a row's edge or
  // middle, or a column position this close to the column's middle, may
  // land on either side.
  static constexpr double kMargin = 1.0 / 256.0;

  void KeepNeighbours(std::int64_t from, std::int64_t to, std::int64_t i) {
    if (i - 1 >= from) FKeep.push_back(i - 1);
    FKeep.push_back(i);
    if (i + 1 < to) FKeep.push_back(i + 1);
  }

  // What lights the pixel of the column's top row (top) or bottom row in
  // the full strip, given the extreme vertex there. A steep segment (more
  // rows than columns) that crosses the row's middle inside the column
  // lights the pixel, and so does a flat one that crosses the column's middle
  // inside the row, whether the rasteriser follows the diamond-exit rule or
  // samples pixel centres: one such segment kept lights it in the reduced
  // strip too, and no other segment of the reduced strip reaches that row
  // but within this pixel. Without one, every vertex in that row is kept
  // with its neighbours.
  void KeepRowEnd(std::int64_t from, std::int64_t to, double column, std::uint32_t extreme, bool top) {
    const double row = std::floor(RowPosition(extreme));
    // The extreme's own segments first, then those of the others in the row
    // as they are found.
    auto lit = [&](std::int64_t a) {
      for (std::int64_t b : {a - 1, a + 1})
        if (b >= from && b < to && LightsPixel(a, b, column, row)) {
          FKeep.push_back(a);
          FKeep.push_back(b);
          return true;
        }
      return false;
    };
    if (lit(extreme)) return;
    std::vector<std::int64_t> inRow;
    if (!CollectInRow(from, to, top, row, inRow, lit)) return;
    // Runs of consecutive vertices within one corner of the pixel outside its
    // diamond (a triangle: whatever joins two of its points stays in it) keep
    // their ends; the others keep every vertex.
    for (std::size_t n = 0; n < inRow.size();) {
      const int corner = Corner(inRow[n], column, row);
      std::size_t end = n + 1;
      while (corner != 0 && end < inRow.size() && inRow[end] == inRow[end - 1] + 1 &&
             Corner(inRow[end], column, row) == corner)
        ++end;
      KeepNeighbours(from, to, inRow[n]);
      if (end - 1 > n) KeepNeighbours(from, to, inRow[end - 1]);
      n = end;
    }
  }

  // Which corner triangle of the pixel (column, row), outside its diamond,
  // holds vertex i clearly: 1 to 4, or 0 for none.
  int Corner(std::int64_t i, double column, double row) const {
    const double dx = ColumnPosition(i) - (column + 0.5), dy = RowPosition(i) - (row + 0.5);
    const double edge = 0.5 - kMargin;
    if (!(std::fabs(dx) < edge && std::fabs(dy) < edge && std::fabs(dx) + std::fabs(dy) > 0.5 + kMargin)) return 0;
    return (dx < 0 ? 1 : 2) + (dy < 0 ? 0 : 2);
  }

  bool LightsPixel(std::int64_t a, std::int64_t b, double column, double row) const {
    const double ax = ColumnPosition(a), ay = RowPosition(a);
    const double bx = ColumnPosition(b), by = RowPosition(b);
    const double cx = column + 0.5, cy = row + 0.5;
    // Where the segment crosses the line at `middle` of one axis, on the
    // other axis; nothing unless it crosses clearly.
    auto crossing = [](double p0, double q0, double p1, double q1, double middle) -> std::optional<double> {
      if (!((p0 < middle - kMargin && p1 > middle + kMargin) || (p1 < middle - kMargin && p0 > middle + kMargin)))
        return std::nullopt;
      return q0 + (q1 - q0) * ((middle - p0) / (p1 - p0));
    };
    // Leaving the diamond from inside it, in the strip's order and away from
    // the centre on both axes: the diamond-exit rule's own case.
    const double sx = a < b ? ax : bx, sy = a < b ? ay : by, ex = a < b ? bx : ax, ey = a < b ? by : ay;
    auto diamond = [&](double x, double y) { return std::fabs(x - cx) + std::fabs(y - cy); };
    const bool away = (ex - sx) * (sx - cx) > 0 && (ey - sy) * (sy - cy) > 0;
    if (away && diamond(sx, sy) < 0.5 - kMargin && diamond(ex, ey) > 0.5 + kMargin) return true;
    if (std::fabs(by - ay) >= std::fabs(bx - ax)) {
      const std::optional<double> x = crossing(ay, ax, by, bx, cy);
      return x && *x > column + kMargin && *x < column + 1 - kMargin;
    }
    const std::optional<double> y = crossing(ax, ay, bx, by, cx);
    return y && *y > row + kMargin && *y < row + 1 - kMargin;
  }

  // Indices from .. to - 1 whose row position lies in that row (with the
  // margin), skipping blocks whose extreme stays outside it; false as soon
  // as stop(i) holds for one of them.
  template <class TStop>
  bool CollectInRow(std::int64_t from, std::int64_t to, bool top, double row, std::vector<std::int64_t>& inRow,
                    TStop stop) const {
    // The row's inner edge as a height: above it (top) or below it.
    const double edge = top ? FView.TopY - (row + 1 + kMargin) * FView.YPerRow
                            : FView.TopY - (row - kMargin) * FView.YPerRow;
    auto inThatRow = [&](std::int64_t i) {
      const double y = FSummary.Height(static_cast<std::uint32_t>(i));
      return top ? y > edge : y < edge;
    };
    const std::int64_t block = TWSGeometrySummary::kBlock;
    std::int64_t i = from;
    while (i < to) {
      if (i % block == 0 && i + block <= to && !inThatRow(FSummary.BlockExtreme(i / block, top))) {
        i += block;
        continue;
      }
      if (inThatRow(i)) {
        if (stop(i)) return false;
        inRow.push_back(i);
      }
      ++i;
    }
    return true;
  }

  const TWSGeometrySummary& FSummary;
  const TWSView& FView;
  std::vector<std::uint32_t>& FIndices;
  const bool FRowsKnown;
  std::vector<std::int64_t> FKeep;
};

}  // namespace

TWSDrawPlan ReduceToView(const TWSGeometrySummary& summary, const TWSView& view, TWSReductionMode mode) {
  const std::int64_t count = summary.VertexCount();
  const TWSDrawPlan whole{0, summary.VertexCount(), {}};
  if (count == 0) return whole;
  const double step = view.XPerColumn;
  if (view.Width < 1 || !(step > 0) || !std::isfinite(step) || !std::isfinite(view.FirstX)) return whole;
  // x at the edge of column c (of the band around it when shifted).
  auto edgeX = [&](double column) { return view.FirstX + column * step; };
  const double viewLeft = edgeX(-kEdgeBand);
  const double viewRight = edgeX(view.Width + kEdgeBand);

  if (!summary.IsLineStrip()) {
    // Columns k .. k + 1 that meet the view, and one more on each side.
    const std::int64_t perColumn = summary.VerticesPerColumn();
    const double columns = static_cast<double>(count / perColumn);
    const double firstInView = std::floor(viewLeft), lastInView = std::ceil(viewRight) - 1;
    if (!(lastInView >= 0) || !(firstInView <= columns - 1)) return {};
    const auto first = static_cast<std::int64_t>(std::max(firstInView - 1, 0.0));
    const auto last = static_cast<std::int64_t>(std::min(lastInView + 1, columns - 1));
    return {static_cast<std::uint32_t>(first * perColumn), static_cast<std::uint32_t>((last - first + 1) * perColumn), {}};
  }

  // The vertices in view are lo .. hi; the cut adds one on each side.
  const double xStep = summary.XStep();
  const std::int64_t lo = FirstIndexAtOrAfter(viewLeft, xStep, count);
  const std::int64_t hi = FirstIndexAtOrAfter(viewRight, xStep, count) - 1;
  if (lo >= count || hi < 0) return {};  // the whole strip lies on one side
  const std::int64_t first = std::max<std::int64_t>(lo - 1, 0);
  const std::int64_t last = std::min<std::int64_t>(hi + 1, count - 1);
  TWSDrawPlan plan{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last - first + 1), {}};
  if (mode == wsrmCutOnly || !summary.Reducible() || step / xStep < kLeastVerticesPerColumnToReduce) return plan;

  // Walk the columns that hold vertices lo .. hi: the band at each edge whole,
  // each column's inside reduced.
  TStripReducer reducer(summary, view, plan.Indices);
  const double firstColumn = std::max(0.0, std::floor(reducer.ColumnPosition(lo)));
  const double lastColumn = std::min(static_cast<double>(view.Width), std::floor(reducer.ColumnPosition(hi)) + 1);
  reducer.KeepRange(first, lo);
  std::int64_t next = lo;  // the first vertex not yet placed
  auto until = [&](double column) {
    return std::clamp(FirstIndexAtOrAfter(edgeX(column), xStep, count), next, hi + 1);
  };
  for (double column = firstColumn; column <= lastColumn; ++column) {
    const std::int64_t bandEnd = until(column + kEdgeBand);
    reducer.KeepRange(next, bandEnd);
    next = bandEnd;
    const std::int64_t insideEnd = until(column + 1 - kEdgeBand);
    if (insideEnd > next) reducer.KeepInside(next, insideEnd, column);
    next = insideEnd;
  }
  reducer.KeepRange(next, last + 1);
  return plan;
}

TWSView ViewFromMatrices(const TWSMatrix& world, const TWSMatrix& view, const TWSMatrix& projection, int width,
                         int height) {
  // (x, y, 0, 1) x world x view x projection, worked in double.
  auto transform = [&](double x, double y) {
    std::array<double, 4> v{x, y, 0, 1};
    for (const TWSMatrix* m : {&world, &view, &projection}) {
      std::array<double, 4> out{};
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) out[j] += v[k] * (*m)[k][j];
      v = out;
    }
    return v;
  };
  const std::array<double, 4> origin = transform(0, 0), alongX = transform(1, 0), alongY = transform(0, 1);
  // Clip x = a x + b, clip y = e y + f, w = d for every vertex: only then
  // does x alone give the column and y alone the row.
  const double a = alongX[0] - origin[0], b = origin[0];
  const double e = alongY[1] - origin[1], f = origin[1];
  const double d = origin[3];
  const bool separate = alongX[1] == origin[1] && alongY[0] == origin[0] && alongX[3] == d && alongY[3] == d;
  if (!separate || !(d > 0) || !(a > 0) || !(e > 0) || width < 1 || height < 1) return {0, 0, width, 0, 0};
  // Window x = ((a x + b) / d + 1) x width / 2; window y from the top =
  // (1 - (e y + f) / d) x height / 2.
  return {-(b + d) / a, 2 * d / (a * width), width, (d - f) / e, 2 * d / (e * height)};
}

}  // namespace wavescope
