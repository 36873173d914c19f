// Drawing only what the view shows of a sample buffer, with the same picture.
//
// When a sample builder makes a buffer it measures its vertices once
// (TWSGeometrySummary, attached to the TDXVertexBuffer: buffer->Summary()).
// The frame draw then asks, for the view of that draw, which vertices to
// draw:
//
//   const TWSView view = ViewFromMatrices(world, viewMatrix, projection, surfaceWidth, surfaceHeight);
//   TWSDrawPlan plan = ReduceToView(*buffer->Summary(), view, rotating ? wsrmCutOnly : wsrmReduce);
//   if (plan.Indices.empty()) {
//     context->Draw(plan.Count, plan.First);           // the cut: a range of the buffer
//   } else {
//     std::shared_ptr<TDXVertexBuffer> reduced;        // a few vertices per pixel column
//     device->CreateBuffer(buffer->Summary()->StripVertices(plan.Indices), reduced);
//     context->IASetVertexBuffers(0, reduced, kDXVertexStride, 0);
//     context->Draw(static_cast<std::uint32_t>(plan.Indices.size()), 0);
//   }
//
// The cut: of a line strip the vertices in view and one more on each side;
// of filled graphs and sonograms the columns in view and one more on each
// side. The reduction (line strips of one colour only): where several
// vertices share a pixel column, that column's first, lowest, highest and
// last vertex in index order. A strip through them crosses the same rows of
// the column as the full strip, and the segments from column to column are
// the full strip's own. Two more kinds of vertices are kept so that a line
// rasteriser (diamond exit) lights exactly the same pixels:
// - those within 1/256 of a pixel of a column edge, where the rasteriser's
//   own rounding may place them in either column;
// - at the column's top and bottom row, what lights that row's pixel in the
//   full strip: one segment that surely does (a steep one across the row's
//   middle, a flat one across the column's middle, one leaving the pixel's
//   diamond away from its centre); else the ends of each run of vertices
//   held in one corner outside the diamond, and every other vertex of that
//   row, each with its neighbours.
// A column whose vertices are all level keeps only its first and last.
// Checked pixel for pixel against whole strips on Mesa's llvmpipe; on the
// one-hour views it draws about 2 % of a 500,000-vertex strip and 4 % of a
// 12,000,000-vertex one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/WS3DMatrix.h"
#include "render/WS3DVertex.h"

namespace wavescope {

// What a sample buffer's vertices are, measured when it is made.
class TWSGeometrySummary {
 public:
  // A line strip whose vertex i lies at x = i x xStep. The heights and their
  // per-block minima and maxima are kept only when every vertex has one
  // colour: only such a strip may be reduced. A windowed strip also names
  // the sample window it was built from: vertex i shows sample windowFirst +
  // Trunc(i x windowStep).
  static std::shared_ptr<const TWSGeometrySummary> LineStrip(std::span<const TDXVertex> vertices, double xStep,
                                                             std::int64_t windowFirst = 0, double windowStep = 0);
  // Columns of verticesPerColumn vertices each, column k spanning x = k to
  // k + 1 (filled graphs: 6; sonograms: 6 x SonogramRowCount).
  static std::shared_ptr<const TWSGeometrySummary> Columns(std::uint32_t vertexCount,
                                                           std::uint32_t verticesPerColumn);

  bool IsLineStrip() const { return FVerticesPerColumn == 0; }
  bool Reducible() const { return !FHeights.empty(); }
  std::uint32_t VertexCount() const { return FVertexCount; }
  double XStep() const { return FXStep; }
  std::uint32_t VerticesPerColumn() const { return FVerticesPerColumn; }
  std::int64_t WindowFirstSample() const { return FWindowFirst; }
  double WindowStep() const { return FWindowStep; }

  // The strip's vertices at these indices (a reducible strip only).
  std::vector<TDXVertex> StripVertices(std::span<const std::uint32_t> indices) const;

  // Vertices per block of minima and maxima.
  static constexpr std::uint32_t kBlock = 64;
  float Height(std::uint32_t i) const { return FHeights[i]; }
  // The index of the highest (high) or lowest vertex of block b.
  std::uint32_t BlockExtreme(std::int64_t b, bool high) const {
    return high ? FBlockHighest[static_cast<std::size_t>(b)] : FBlockLowest[static_cast<std::size_t>(b)];
  }

  // The indices of the lowest and of the highest vertex of first .. last
  // (inclusive, first <= last < VertexCount; a reducible strip only), the
  // first of equals.
  void LowestHighest(std::uint32_t first, std::uint32_t last, std::uint32_t& lowest, std::uint32_t& highest) const;

 private:
  TWSGeometrySummary() = default;

  std::uint32_t FVertexCount = 0;
  double FXStep = 1;
  std::uint32_t FVerticesPerColumn = 0;  // 0: a line strip
  std::int64_t FWindowFirst = 0;
  double FWindowStep = 0;
  TFourSingleArray FColor{};
  std::vector<float> FHeights;              // y of every vertex
  std::vector<std::uint32_t> FBlockLowest;  // per block of vertices: index of its lowest
  std::vector<std::uint32_t> FBlockHighest;
};

// The view of one draw in the buffer's own units: x at the left edge of
// pixel column 0, x units per pixel column, the surface width in pixels; y at
// the top edge of pixel row 0 and y units per row downwards (0: not known,
// then the lowest and highest of a column are kept with their neighbours,
// which keeps each column's extent but may miss a pixel at its ends).
struct TWSView {
  double FirstX = 0;
  double XPerColumn = 0;
  int Width = 0;
  double TopY = 0;
  double YPerRow = 0;
};

enum TWSReductionMode : std::uint8_t {
  wsrmReduce,   // cut, then reduce a one-colour line strip
  wsrmCutOnly,  // cut only (during the start-up rotation)
};

struct TWSDrawPlan {
  // The cut: draw Count vertices from First of the buffer.
  std::uint32_t First = 0;
  std::uint32_t Count = 0;
  // Not empty: draw these vertices of the strip (increasing indices, within
  // the cut) as a line strip in place of the cut.
  std::vector<std::uint32_t> Indices;
};

// What to draw of the buffer for the view. A view that is not usable (width
// below 1, a step that is not finite and above 0) gives the whole buffer.
TWSDrawPlan ReduceToView(const TWSGeometrySummary& summary, const TWSView& view, TWSReductionMode mode);

// The view of a draw with these matrices on a surface of width x height
// pixels, for vertices at z = 0. Exact while the world matrix does not
// rotate; otherwise (x and y do not map to columns and rows alone) a view
// that ReduceToView does not use.
TWSView ViewFromMatrices(const TWSMatrix& world, const TWSMatrix& view, const TWSMatrix& projection, int width,
                         int height);

}  // namespace wavescope
