// The sample builders of TWavescope3DGeometry.
#include "Wavescope3DGeometry.h"

namespace wavescope {

void TWavescope3DGeometry::CreateVertexesFromSamples(int, int) {}
bool TWavescope3DGeometry::InitSamplesGeometryLines(int, int) { return false; }
bool TWavescope3DGeometry::InitSamplesGeometryLinesWindow(int, int, std::int64_t, std::int64_t) { return false; }
int TWavescope3DGeometry::InitSamplesGeometryTriangles(int, int) { return 0; }
int TWavescope3DGeometry::InitSamplesGeometrySonogramTriangles(int, int) { return 0; }

}  // namespace wavescope
