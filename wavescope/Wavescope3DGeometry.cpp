// TWavescope3DGeometry's properties and what every builder shares: the
// lookups, the windowed-mode tests and the buffer replacement. The builders
// themselves are in geometry/SampleGeometry.cpp and geometry/OverlayGeometry.cpp.
#include "Wavescope3DGeometry.h"

#include <mutex>
#include <stdexcept>

#include "geometry/ViewReduction.h"
#include "render/WS3DRenderer.h"

namespace wavescope {

TWavescope3DGeometry::TWavescope3DGeometry() = default;

TWavescope3DGeometry::~TWavescope3DGeometry() {
  std::lock_guard lock(CriticalSection);
  Renderer.reset();
}

void TWavescope3DGeometry::SetMaximumVertexCount(std::int64_t value) {
  // Every builder divides by the budget.
  if (value < 1) throw std::invalid_argument("MaximumVertexCount must be at least 1");
  FMaximumVertexCount.store(value);
}

bool TWavescope3DGeometry::HasDevice() const { return Renderer && Renderer->Device(); }

TWavescopeItem* TWavescope3DGeometry::ItemAt(int Index) const {
  if (Index < 0 || Index >= Items().Count()) return nullptr;
  return Items().GetItem(Index);
}

TWavescopeGraphItem* TWavescope3DGeometry::GraphItemAt(int Index, int GraphIndex) const {
  TWavescopeItem* item = ItemAt(Index);
  if (!item || GraphIndex < 0 || GraphIndex >= item->GraphItems.Count()) return nullptr;
  return item->GraphItems.GetItem(GraphIndex);
}

bool TWavescope3DGeometry::GraphItemIsWindowed(const TWavescopeGraphItem& GraphItem) const {
  if (GraphItem.D3DVertexType != kTopologyLineStrip) return false;
  switch (SamplesVertexBufferUsageType()) {
    case TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic:
      return GraphItem.SamplesVertexBufferUsageType == TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic;
    case TWavescopeSamplesVertexBufferUsageType::wssvbutDynamicAlways: return true;
    case TWavescopeSamplesVertexBufferUsageType::wssvbutStatic: break;
  }
  return false;
}

bool TWavescope3DGeometry::GraphIsInDynamicMode(int, int GraphIndex) const {
  if (SamplesVertexBufferUsageType() != TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic) return false;
  const TWavescopeGraphItem* graphItem = GraphItemAt(ActiveIndex(), GraphIndex);
  return graphItem && GraphItemIsWindowed(*graphItem);
}

bool TWavescope3DGeometry::GraphIsInDynamicAlwaysMode(int, int GraphIndex) const {
  if (SamplesVertexBufferUsageType() != TWavescopeSamplesVertexBufferUsageType::wssvbutDynamicAlways) return false;
  const TWavescopeGraphItem* graphItem = GraphItemAt(ActiveIndex(), GraphIndex);
  return graphItem && GraphItemIsWindowed(*graphItem);
}

void TWavescope3DGeometry::Fail(const std::string& Text) const {
  if (!SuppressErrors()) throw std::runtime_error(Text);
}

void TWavescope3DGeometry::ReplaceBuffer(std::shared_ptr<TDXVertexBuffer>& Target, std::vector<TDXVertex> Vertices,
                                         const char* BuilderName,
                                         std::shared_ptr<const TWSGeometrySummary> Summary) {
  std::lock_guard lock(CriticalSection);
  Target.reset();
  std::shared_ptr<TDXVertexBuffer> buffer;
  const HRESULT hr = HasDevice() ? Renderer->Device()->CreateBuffer(std::move(Vertices), buffer) : E_FAIL;
  if (Failed(hr) || !buffer) return Fail(std::string("Error: CreateBuffer() ") + BuilderName + ".");
  buffer->SetSummary(std::move(Summary));
  Target = std::move(buffer);
}

void TWavescope3DGeometry::SelectionTextsReady(TWavescopeSelectionTexts) {}

}  // namespace wavescope
