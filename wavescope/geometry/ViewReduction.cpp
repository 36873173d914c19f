#include "geometry/ViewReduction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wavescope {

namespace {

// Vertices per block of minima and maxima: a pixel column of a whole-file
// view holds hundreds to thousands of vertices, so it spans many blocks and
// scans at most two partial ones.
constexpr std::uint32_t kBlock = 64;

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

  std::vector<std::uint32_t>& indices = plan.Indices;
  auto keepRange = [&](std::int64_t from, std::int64_t to) {  // to exclusive
    for (std::int64_t i = from; i < to; ++i) indices.push_back(static_cast<std::uint32_t>(i));
  };
  auto keepReduced = [&](std::int64_t from, std::int64_t to) {
    if (to - from <= 4) return keepRange(from, to);
    std::uint32_t lowest = 0, highest = 0;
    summary.LowestHighest(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - 1), lowest, highest);
    indices.push_back(static_cast<std::uint32_t>(from));
    for (std::uint32_t i : {std::min(lowest, highest), std::max(lowest, highest)})
      if (i != indices.back() && i != to - 1) indices.push_back(i);
    indices.push_back(static_cast<std::uint32_t>(to - 1));
  };
  // Walk the columns that hold vertices lo .. hi: the band at each edge whole,
  // each column's inside reduced.
  auto columnOf = [&](std::int64_t i) { return std::floor((static_cast<double>(i) * xStep - view.FirstX) / step); };
  const double firstColumn = std::max(0.0, columnOf(lo));
  const double lastColumn = std::min(static_cast<double>(view.Width), columnOf(hi) + 1);
  keepRange(first, lo);
  std::int64_t next = lo;  // the first vertex not yet placed
  auto until = [&](double column) {
    return std::clamp(FirstIndexAtOrAfter(edgeX(column), xStep, count), next, hi + 1);
  };
  for (double column = firstColumn; column <= lastColumn; ++column) {
    const std::int64_t bandEnd = until(column + kEdgeBand);
    keepRange(next, bandEnd);
    next = bandEnd;
    const std::int64_t insideEnd = until(column + 1 - kEdgeBand);
    if (insideEnd > next) keepReduced(next, insideEnd);
    next = insideEnd;
  }
  keepRange(next, last + 1);
  return plan;
}

TWSView ViewFromMatrices(const TWSMatrix& world, const TWSMatrix& view, const TWSMatrix& projection, int width) {
  // (x, 0, 0, 1) x world x view x projection, worked in double: clip x and w
  // are a x + b and c x + d.
  auto transform = [&](double x) {
    std::array<double, 4> v{x, 0, 0, 1};
    for (const TWSMatrix* m : {&world, &view, &projection}) {
      std::array<double, 4> out{};
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) out[j] += v[k] * (*m)[k][j];
      v = out;
    }
    return v;
  };
  const std::array<double, 4> at0 = transform(0), at1 = transform(1);
  const double a = at1[0] - at0[0], b = at0[0];
  const double c = at1[3] - at0[3], d = at0[3];
  // Window x = (a x + b) / w + 1) x width / 2 is linear in x only at a fixed w.
  if (c != 0 || !(d > 0) || !(a > 0) || width < 1) return {0, 0, width};
  return {-(b + d) / a, 2 * d / (a * width), width};
}

}  // namespace wavescope
