// Drawing only what the view shows of a sample buffer, with the same picture.
//
// When a sample builder makes a buffer it measures its vertices once
// (TWSGeometrySummary, attached to the TDXVertexBuffer: buffer->Summary()).
// The frame draw then asks, for the view of that draw, which vertices to
// draw:
//
//   const TWSView view = ViewFromMatrices(world, viewMatrix, projection, surfaceWidth);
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
// last vertex in index order; a strip through all of them covers the same
// pixels as the full strip, and the segments from column to column are the
// full strip's own. Vertices that lie within 1/128 of a pixel of a column
// edge are all kept, so that the rasteriser's own rounding at an edge cannot
// make the two pictures differ.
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
  // A line strip whose vertex i lies at x = i x XStep. The per-block minima
  // and maxima (and a copy of the heights) are kept only when every vertex
  // has one colour: only such a strip may be reduced.
  static std::shared_ptr<const TWSGeometrySummary> LineStrip(std::span<const TDXVertex> vertices, double xStep);
  // Columns of verticesPerColumn vertices each, column k spanning x = k to
  // k + 1 (filled graphs: 6; sonograms: 6 x SonogramRowCount).
  static std::shared_ptr<const TWSGeometrySummary> Columns(std::uint32_t vertexCount,
                                                           std::uint32_t verticesPerColumn);

  bool IsLineStrip() const { return FVerticesPerColumn == 0; }
  bool Reducible() const { return !FHeights.empty(); }
  std::uint32_t VertexCount() const { return FVertexCount; }
  double XStep() const { return FXStep; }
  std::uint32_t VerticesPerColumn() const { return FVerticesPerColumn; }

  // For a windowed strip: the sample window it was built from. Vertex i
  // shows sample WindowFirstSample + Trunc(i x WindowStep).
  std::int64_t WindowFirstSample = 0;
  double WindowStep = 0;

  // The strip's vertices at these indices (a reducible strip only).
  std::vector<TDXVertex> StripVertices(std::span<const std::uint32_t> indices) const;

  // The index of the lowest and of the highest vertex of first .. last
  // (inclusive, first <= last < VertexCount), the first of equals.
  void LowestHighest(std::uint32_t first, std::uint32_t last, std::uint32_t& lowest, std::uint32_t& highest) const;

 private:
  TWSGeometrySummary() = default;

  std::uint32_t FVertexCount = 0;
  double FXStep = 1;
  std::uint32_t FVerticesPerColumn = 0;  // 0: a line strip
  TFourSingleArray FColor{};
  std::vector<float> FHeights;              // y of every vertex
  std::vector<std::uint32_t> FBlockLowest;  // per block of kBlock vertices
  std::vector<std::uint32_t> FBlockHighest;
};

// The view of one draw, in the buffer's own x units: x at the left edge of
// pixel column 0, x units per pixel column, and the surface width in pixels.
struct TWSView {
  double FirstX = 0;
  double XPerColumn = 0;
  int Width = 0;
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

// The view of a draw with these matrices on a surface width pixels wide, for
// vertices at z = 0 and y = 0 (exact while the world matrix does not rotate).
TWSView ViewFromMatrices(const TWSMatrix& world, const TWSMatrix& view, const TWSMatrix& projection, int width);

}  // namespace wavescope
