// The frame's four matrix sets. Each places one kind of geometry on the
// screen: a world matrix W (kept in the item's WorldMatrix), the camera's
// view matrix V and the projection P, uploaded together for the colour
// shader. Scalars are worked in double and rounded to float as they enter a
// matrix; products sum in double (WS3DMatrixMath.h).
//
// The camera looks along +z at x = ex, y = -290 from 723 units away: the
// bands of the display types lie at the heights m below, and a graph of
// amplitude A fills its band because sy divides by it.
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "Wavescope3DCore.h"
#include "render/WS3DMatrixMath.h"
#include "render/WS3DRenderer.h"

namespace wavescope {

namespace {

constexpr double kCameraDistance = 723;
constexpr double kCameraHeight = -290;
// Below this band offset a band starts its rotation from the far side.
constexpr double kMonoBandOffset = -289.5;
// Every graph set lowers its band by this much.
constexpr double kGraphBandLowering = 1.2;

// Vertical factor and band offset of one graph (before the lowering).
struct TBand {
  double F = 1;
  double M0 = 0;
};

TWavescopeType ResolvedType(const TWavescopeItem& item, const TWavescopeGraphItem& graph) {
  return graph.DisplayType == TWavescopeType::wstAsParent ? item.DisplayType : graph.DisplayType;
}

// Nothing for a multi band without bands to share.
std::optional<TBand> BandOf(const TWavescopeItem& item, const TWavescopeGraphItem& graph, bool overlay) {
  const double multiShare = overlay ? 0.98 : 0.95;
  switch (ResolvedType(item, graph)) {
    case TWavescopeType::wstPositive:
      return TBand{0.002697, -572.5};
    case TWavescopeType::wstMono:
      return TBand{0.0013485, -289.5};
    case TWavescopeType::wstStereo:
      return TBand{0.000663462, graph.StereoID == TWavescopeGraphItemStereoID::wsgisidRight ? -434.25 : -144.75};
    case TWavescopeType::wstMulti: {
      const double count = item.MultiCount;
      if (item.MultiCount < 1) return std::nullopt;
      return TBand{0.0013485 / count * multiShare, -580 / count * (graph.Group + 1) + 580 / (2 * count)};
    }
    case TWavescopeType::wstSonogramMono:
      if (overlay) return TBand{};
      return TBand{0.002697, -572.5};
    default:
      return TBand{};
  }
}

// A scale or offset a float holds. A host's zoom is unbounded (1e300 is a
// double): beyond this the matrix would hold infinities, and the draw that
// needs it is skipped.
bool FitsFloat(double value) { return std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max(); }

// A divisor of 0 (a silent channel's automatic range), NaN or an infinity
// would blow the scale up or make it NaN: it counts as 1.
double Divisor(double value) { return value == 0 || !std::isfinite(value) ? 1.0 : value; }

// Where the view starts as a fraction of the item: 0 for an item without
// length.
double ViewFraction(const TWavescopeItem& item) {
  const double fraction = item.Position() / item.Length();
  return std::isfinite(fraction) ? fraction : 0.0;
}

// The x-scale factor that the surface's width adds at a zoom.
double WidthFactor(int surfaceWidth, double zoom) { return surfaceWidth / 820.0 * 0.0003 / zoom + 1; }

// The horizontal offset of the static sets: the view's start, and the
// graph's own offset. Position P lies at x = P / Length x W (W = N / 2 of
// the static strip and of the overlays, N / rows / 2 of a sonogram), so the
// item spans span = W x sx world units; the view's start moves left by its
// fraction of that span and lands where position 0 does at every zoom: the
// view shows Position .. Position + Length / Zoom across the surface, as the
// input maps columns to positions. (A fixed 600 per zoom falls short of the
// span by about 0.18 per zoom: the picture would drift off the input's
// columns as the zoom grows, 8 % of the view at zoom 880.)
double StaticOffset(const TWavescopeItem& item, const TWavescopeGraphItem& graph, double span) {
  const double zoom = item.Zoom();
  const double gp = graph.Position();
  return -ViewFraction(item) * span + (-gp - gp * zoom) / 16.6666666666 - 0.8;
}

TWSMatrix ViewMatrixFor(int surfaceWidth, double cameraDistanceOffset) {
  const float ex = static_cast<float>(surfaceWidth / 820.0 * 0.18 + 299.45);
  const float eyeZ = static_cast<float>(cameraDistanceOffset - kCameraDistance);
  const float height = static_cast<float>(kCameraHeight);
  return MatrixLookAtLH({ex, height, eyeZ}, {ex, height, 0}, {0, 1, 0});
}

// Left-handed perspective, vertical field of view pi/4, aspect 1, near plane
// 1; the depth terms are the exact floats the display was tuned with.
TWSMatrix ProjectionMatrix() {
  const double angle = static_cast<float>(std::numbers::pi / 8);
  const float cotangent = static_cast<float>(std::cos(angle) / std::sin(angle));
  TWSMatrix p{};
  p[0][0] = cotangent;
  p[1][1] = cotangent;
  p[2][2] = std::bit_cast<float>(0x3F8000A8u);
  p[2][3] = 1;
  p[3][2] = std::bit_cast<float>(0xBF8000A8u);
  return p;
}

// A graph of an item and its band, for one matrix set.
struct TGraphToDraw {
  TWavescopeItem* Item = nullptr;
  const TWavescopeGraphItem* Graph = nullptr;
  TBand Band;
};

std::optional<TGraphToDraw> GraphToDraw(TWavescopeItem* item, int graphIndex, bool overlay) {
  if (!item || graphIndex < 0 || graphIndex >= item->GraphItems.Count()) return std::nullopt;
  const TWavescopeGraphItem* graph = item->GraphItems.GetItem(graphIndex);
  const std::optional<TBand> band = BandOf(*item, *graph, overlay);
  if (!band) return std::nullopt;
  return TGraphToDraw{item, graph, *band};
}

// The graph sets' height: the graph fills its band at its own amplitude.
double GraphScaleY(const TGraphToDraw& g) {
  return 1 / Divisor(g.Graph->SampleAmplitude) * 210000 * g.Item->SampleAmplitude * g.Band.F;
}

}  // namespace

bool TWavescope3DCore::UploadMatrices(TWavescopeItem& item, const TWSMatrix& world) {
  item.WorldMatrix = world;
  if (!Renderer || !Renderer->Shader() || !Renderer->DeviceContext()) return false;
  FUploadedWorld = world;
  FUploadedView = ViewMatrixFor(SurfaceWidth(), CameraDistanceOffset());
  FUploadedProjection = ProjectionMatrix();
  // Recorded draws take the matrices with them (DrawBuffer).
  if (FRecording) return true;
  return Succeeded(
      Renderer->Shader()->SetMatrices(Renderer->DeviceContext().get(), world, FUploadedView, FUploadedProjection));
}

TWSMatrix TWavescope3DCore::StartupRotation(TWavescopeItem& item, const TWSMatrix& world, double m) {
  if (!Animations().Contains(TWavescopeAnimation::wsaStartupRotation) || !item.StartupAnim) return world;
  const double now = PerformanceMilliseconds();
  if (item.StartupAnimStartTime == 0) item.StartupAnimStartTime = now;
  const double elapsed = now - item.StartupAnimStartTime;
  const double duration = AnimationDuration();
  if (!(elapsed < duration)) {
    item.StartupAnim = false;
    return world;
  }
  // The band starts edge-on to the camera and turns flat over the duration.
  const double start = m > kMonoBandOffset ? std::tan(m / kCameraDistance) + std::numbers::pi / 2
                                           : std::numbers::pi / 2 - std::tan((m - kMonoBandOffset) / kCameraDistance);
  return MatrixMultiply(world,
                        MatrixMultiply(MatrixRotationX(start), MatrixRotationX(-(elapsed / duration) * start)));
}

bool TWavescope3DCore::UploadGraphWorld(TWavescopeItem& item, double sx, double sy, double tx, double m) {
  if (!FitsFloat(sx) || !FitsFloat(sy) || !FitsFloat(tx)) return false;
  TWSMatrix world = MatrixMultiply(MatrixScaling(sx, sy, 1), MatrixTranslation(tx, 1, 1));
  world = StartupRotation(item, world, m);
  UploadMatrices(item, MatrixMultiply(world, MatrixTranslation(1, m, 1)));
  return true;
}

bool TWavescope3DCore::SetGraphMatrices(int Index, int GraphIndex) {
  const std::optional<TGraphToDraw> g = GraphToDraw(ItemAt(Index), GraphIndex, false);
  if (!g) return false;
  TWavescopeItem& item = *g->Item;
  if (item.Zoom() < 1) item.SetZoom(1);
  const double zoom = item.Zoom();
  const double n = item.MaximumVertexCount();
  double sx;
  double width = n / 2;  // of the item, in the geometry's x
  if (ResolvedType(item, *g->Graph) == TWavescopeType::wstSonogramMono) {
    const double rows = g->Graph->SonogramRowCount;
    sx = rows == 0 ? 1.0 : 1 / ((n - 1) / rows) * zoom * (1198.2 - 1 / zoom);
    if (rows != 0) width = n / rows / 2;
  } else {
    sx = 1 / (n - 1) * zoom * (1198.2 - 1 / zoom) * 0.9997;
  }
  // One vertex spans the whole width: no scale to draw it with.
  if (!std::isfinite(sx)) return false;
  sx = sx * WidthFactor(SurfaceWidth(), zoom) * 1.0015;
  const double tx = StaticOffset(item, *g->Graph, width * sx);
  return UploadGraphWorld(item, sx, GraphScaleY(*g), tx, g->Band.M0 - kGraphBandLowering);
}

bool TWavescope3DCore::SetGraphMatricesDynamic(int Index, int GraphIndex) {
  const std::optional<TGraphToDraw> g = GraphToDraw(ItemAt(Index), GraphIndex, false);
  if (!g) return false;
  TWavescopeItem& item = *g->Item;
  const double ew = SurfaceWidth() * 0.0000007 + 1;
  const double zoom = item.Zoom();
  double sx;
  if (ResolvedType(item, *g->Graph) == TWavescopeType::wstSonogramMono) {
    const double rows = g->Graph->SonogramRowCount;
    const double n = item.MaximumVertexCount();
    sx = rows == 0 ? ew : 1 / (n / rows) * zoom * (1198.2 - 1 / zoom) * ew;
  } else {
    // The windowed buffer holds up to the budget's vertices over the view.
    sx = 0.011972 * (100000.0 / static_cast<double>(MaximumVertexCount())) / 2 * ew;
  }
  return UploadGraphWorld(item, sx, GraphScaleY(*g), std::bit_cast<float>(0xBF3D70A4u),
                          g->Band.M0 - kGraphBandLowering);
}

bool TWavescope3DCore::SetOverlayMatricesDynamic(int Index, int GraphIndex) {
  const std::optional<TGraphToDraw> g = GraphToDraw(ItemAt(Index), GraphIndex, true);
  if (!g) return false;
  TWavescopeItem& item = *g->Item;
  const double zoom = item.Zoom();
  const double n = item.MaximumVertexCount();
  const double sx = 1 / n * zoom * (1198.2 - 1 / zoom) * 0.9997 * WidthFactor(SurfaceWidth(), zoom) * 1.0015;
  const double sy = 205000 * g->Band.F;
  const double m = g->Band.M0 - kGraphBandLowering;
  const double tx = StaticOffset(item, *g->Graph, n / 2 * sx);
  if (!FitsFloat(sx) || !FitsFloat(tx)) return false;
  UploadMatrices(item, MatrixMultiply(MatrixScaling(sx, sy, 1), MatrixTranslation(tx, 1, 1), MatrixTranslation(1, m, 1)));
  return true;
}

bool TWavescope3DCore::SetGridMatrices(int Index, bool Second, int Band) {
  TWavescopeItem* item = ItemAt(Index);
  if (!item) return false;
  const double sx = (1 + SurfaceWidth() / 820.0 * 0.0003) * 0.9987;
  double sy = 283;
  double m = 0;
  switch (item->DisplayType) {
    case TWavescopeType::wstPositive:
    case TWavescopeType::wstSonogramMono:
      sy = 566;
      m = -572.5;
      break;
    case TWavescopeType::wstMono:
      sy = 283;
      m = -289.5;
      break;
    case TWavescopeType::wstStereo:
      sy = 139;
      m = Second ? -434.25 : -144.75;
      break;
    case TWavescopeType::wstMulti: {
      if (item->MultiCount < 1) return false;
      const double count = item->MultiCount;
      sy = 269 / count;
      m = -580 / count * Band + 580 / (2 * count);
      break;
    }
    default:
      break;
  }
  UploadMatrices(*item, MatrixMultiply(MatrixScaling(sx, sy, 1), MatrixTranslation(0, m, 1)));
  return true;
}

}  // namespace wavescope
