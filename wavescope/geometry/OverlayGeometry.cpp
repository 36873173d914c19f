// The overlay builders of TWavescope3DGeometry.
#include "Wavescope3DGeometry.h"

namespace wavescope {

void TWavescope3DGeometry::InitSelectionGeometry(bool) {}
void TWavescope3DGeometry::InitSelectionGeometryForItem(bool, TWavescopeGraphItem*) {}
std::uint32_t TWavescope3DGeometry::InitMarkersGeometry(int, int) { return 0; }
int TWavescope3DGeometry::InitCursorGeometry(int, double) { return 0; }
int TWavescope3DGeometry::InitCoordGeometry(int) { return 0; }
int TWavescope3DGeometry::InitGridVertical(int) { return 0; }
double TWavescope3DGeometry::SelectionPositionSnap(std::int32_t, double X) const { return X; }
double TWavescope3DGeometry::SelectionPositionSnapDisplay(std::int32_t, double X) const { return X; }

}  // namespace wavescope
