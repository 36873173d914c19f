#include "geometry/ViewReduction.h"

namespace wavescope {

std::shared_ptr<const TWSGeometrySummary> TWSGeometrySummary::LineStrip(std::span<const TDXVertex>, double) {
  return nullptr;
}
std::shared_ptr<const TWSGeometrySummary> TWSGeometrySummary::Columns(std::uint32_t, std::uint32_t) {
  return nullptr;
}
std::vector<TDXVertex> TWSGeometrySummary::StripVertices(std::span<const std::uint32_t>) const { return {}; }
void TWSGeometrySummary::LowestHighest(std::uint32_t first, std::uint32_t, std::uint32_t& lowest,
                                       std::uint32_t& highest) const {
  lowest = highest = first;
}
TWSDrawPlan ReduceToView(const TWSGeometrySummary& summary, const TWSView&, TWSReductionMode) {
  return {0, summary.VertexCount(), {}};
}
TWSView ViewFromMatrices(const TWSMatrix&, const TWSMatrix&, const TWSMatrix&, int width) { return {0, 0, width}; }

}  // namespace wavescope
