/*
 * Makes and destroys the geometry layer, checks its vertex budget, and gives the selection-text
 * hook an empty default.
 */
#include "Wavescope3DGeometry.h"

#include <stdexcept>

#include "render/WS3DRenderer.h"

namespace wavescope {

TWavescope3DGeometry::TWavescope3DGeometry() = default;

// Defined here because destroying the Renderer unique_ptr needs the complete TDXRenderer, which
// the header only forward-declares.
TWavescope3DGeometry::~TWavescope3DGeometry() = default;

// Checking before the store keeps unlocked readers from ever seeing 0 or less.
void TWavescope3DGeometry::SetMaximumVertexCount(std::int64_t value) {
  if (value < 1) throw std::invalid_argument("MaximumVertexCount must be at least 1");
  FMaximumVertexCount.store(value);
}

bool TWavescope3DGeometry::GraphIsInDynamicMode(int, int) const { return false; }
bool TWavescope3DGeometry::GraphIsInDynamicAlwaysMode(int, int) const { return false; }

void TWavescope3DGeometry::SelectionTextsReady(TWavescopeSelectionTexts) {}

}  // namespace wavescope
