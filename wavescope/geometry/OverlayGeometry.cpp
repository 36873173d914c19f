// The overlay builders of TWavescope3DGeometry: the selection bands of an
// item and of single graph items, the markers with the hovered one
// highlighted, the playback cursor, the horizontal grid with the centre line,
// and the vertical grid; and the snapping of selection positions.
//
// Horizontal units are the static sample geometry's: an item spans x = 0 to
// W = its MaximumVertexCount / 2. A windowed graph's selection uses the
// windowed buffer's units instead (x = vertex index).
#include <algorithm>
#include <cmath>
#include <mutex>

#include "HSLUtils.h"
#include "Wavescope3DGeometry.h"
#include "geometry/VertexColor.h"
#include "geometry/ViewReduction.h"
#include "model/SaturatingConversion.h"
#include "render/WS3DVertexBuffer.h"

namespace wavescope {

namespace {

// Signed 64-bit, like the vertex counts the grid builders compare with it, so a huge GridCount is
// turned down before memory is reserved.
constexpr auto kMaxBufferVertices = static_cast<std::int64_t>(kDXMaxBufferVertices);

constexpr double kItemSelectionHeightPerAmplitude = 840000000.0;
constexpr float kMarkerHalfHeight = 4000;
constexpr float kMarkerZ = -1;
constexpr float kCursorHalfHeight = 4000;
constexpr float kCursorZ = -0.2f;
// In the x units of the cursor position. The band lies wholly to the left of it: a cursor at 800
// fades in from 300.
constexpr double kCursorBandWidth = 500;
// A fixed end that does not follow the item's width, so the horizontal lines do not depend on its
// length or vertex budget.
constexpr float kGridHorizontalEnd = 5.0e7f;
// The vertical lines share out 0 to 600 whatever the item's length: a GridCount of 4 puts them at
// 0, 150, 300, 450 and 600.
constexpr double kGridVerticalEnd = 600;
// Where a marker goes whose position cannot be placed.
constexpr float kMarkerNowhere = -1;

constexpr TFourSingleArray kBlack{0, 0, 0, 1};
constexpr TFourSingleArray kWhite{1, 1, 1, 1};

// P of Length placed on 0 .. W; 0 where that is no number (a zero length).
double PositionX(double position, double length, double w) {
  if (length == 0) return 0;
  // Position 250 of length 1000 with w = 5000 gives 1250. Nothing is clamped, so a position past
  // the length lands past w.
  const double x = position / length * w;
  return std::isfinite(x) ? x : 0;
}

// 2^63: the first quotient a 64-bit Trunc cannot hold.
constexpr double kInt64Limit = 9223372036854775808.0;

// Cuts x to a whole multiple of snapValue, towards zero: 17 with a snap of 5 gives 3.4, then 3,
// then 15, and -17 gives -15.
double Snap(double x, double snapValue) {
  // Written as a negation so that NaN also counts as "no snapping", along with zero and negative
  // values.
  if (!(snapValue > 0)) return x;
  const double quotient = x / snapValue;
  // A quotient too large to truncate returns x as it came; saturating it would move the position
  // to an unrelated place.
  if (!std::isfinite(quotient) || std::fabs(quotient) >= kInt64Limit) return x;
  return static_cast<double>(SaturatingTrunc<std::int64_t>(quotient)) * snapValue;
}

}  // namespace

// -- selection ------------------------------------------------------------------

double TWavescope3DGeometry::ItemSelectionHalfHeight(const TWavescopeItem& Item) {
  const double amplitude = Item.MaximumAmplitude();
  const double height = amplitude * kItemSelectionHeightPerAmplitude;
  // Silence, or an amplitude whose product is not finite, gets the height of amplitude 1, so the
  // band never collapses or becomes infinite.
  return amplitude == 0 || !std::isfinite(height) ? kItemSelectionHeightPerAmplitude : height;
}

// X1 and X2 must already be in the x units of the geometry the band lies over. The colours come
// from Item even when Target belongs to a single graph item. The vertex order is a contract with
// the drawing code: the first six are the fill, the last four the edge lines.
void TWavescope3DGeometry::BuildSelectionBand(const TWavescopeItem& Item, double X1, double X2, double H,
                                              std::shared_ptr<TDXVertexBuffer>& Target, const char* BuilderName) {
  const float x1 = static_cast<float>(X1), x2 = static_cast<float>(X2), h = static_cast<float>(H);
  const TFourSingleArray fill = ToolkitColor(Item.SelectionColor, kAlphaSelectionFill);
  const TFourSingleArray line = ToolkitColor(Item.SelectionLineColor, kAlphaSelectionLine);
  // Two fill triangles (drawn with the selection blend), then the two edges.
  ReplaceBuffer(Target,
                {{{x1, h, 0}, fill},
                 {{x1, -h, 0}, fill},
                 {{x2, -h, 0}, fill},
                 {{x2, -h, 0}, fill},
                 {{x2, h, 0}, fill},
                 {{x1, h, 0}, fill},
                 {{x1, h, 0}, line},
                 {{x1, -h, 0}, line},
                 {{x2, h, 0}, line},
                 {{x2, -h, 0}, line}},
                BuilderName);
}

// Turns two positions into vertex indices of the windowed buffer: position to sample, snap, then
// offset and scale by the window. With length 10 and 1000 samples, position 2.5 is sample 250; a
// window starting at sample 200 with step 0.5 puts it at x = 100. Ends outside the window are not
// clamped and may be negative or beyond the last vertex. Without samples, length or a usable step
// both ends stay 0.
void TWavescope3DGeometry::WindowedSelectionX(const TWavescopeItem& Item, const TWavescopeGraphItem& GraphItem,
                                              double Start, double End, double& X1, double& X2) const {
  X1 = X2 = 0;
  const double samples = GraphItem.SampleCount();
  const double length = Item.Length();
  if (samples == 0 || length == 0) return;
  // The window of the buffer as it was built (its vertex i shows sample
  // first + i x step); without one, the window the next build will take.
  std::int64_t first = 0;
  double step = 0;
  const auto& buffer = GraphItem.VertexBufferSamples;
  // The built buffer comes first because the view may have moved on since; the band has to match
  // the vertices it is drawn over. A summary without a positive step describes no window.
  if (IsLive(buffer) && buffer->Summary() && buffer->Summary()->WindowStep() > 0) {
    first = buffer->Summary()->WindowFirstSample();
    step = buffer->Summary()->WindowStep();
  } else {
    std::int64_t window = 0;
    ViewSampleWindow(Item, GraphItem, first, window);
    // The same division as in InitSamplesGeometryLinesWindow, using the window before it is cut at
    // the end of the data: 20000 samples on 10000 vertices give a step of 2.
    step = static_cast<double>(window) / static_cast<double>(MaximumVertexCount());
  }
  if (!(step > 0)) return;
  auto x = [&](double position) {
    // The display snap is applied to a sample index here, so SelectionSnapDisplayValue counts
    // samples, not units of the item's length.
    const double sample = SelectionPositionSnapDisplay(Item.Index, position / (length / samples));
    const double result = (sample - static_cast<double>(first)) / step;
    return std::isfinite(result) ? result : 0.0;
  };
  X1 = x(Start);
  X2 = x(End);
}

// Rebuilds the active item's band and then asks for the selection texts. Both events are fired
// with CriticalSection held, so their handlers run inside the lock.
void TWavescope3DGeometry::InitSelectionGeometry(bool FireEvent) {
  try {
    std::lock_guard lock(CriticalSection);
    TWavescopeItem* item = ActiveItem();
    if (!item) return;
    // The qualified name is needed because the parameter FireEvent hides the function. The event
    // comes before the positions are read, so a handler can still adjust the selection that gets
    // built.
    if (FireEvent) wavescope::FireEvent(OnSelection, this, item, nullptr);
    item = ActiveItem();  // the handler may have changed the list
    if (!item) return;

    // Only the band needs a device; the texts further down are requested without one too.
    if (HasDevice()) {
      const TWavescopeGraphItem* first = item->GraphItems.Count() > 0 ? item->GraphItems.GetItem(0) : nullptr;
      const double h = ItemSelectionHalfHeight(*item);
      double x1 = 0, x2 = 0;
      // The first graph item decides the units for the whole item's band: vertex indices if it is
      // windowed, static units otherwise.
      if (first && GraphItemIsWindowed(*first)) {
        WindowedSelectionX(*item, *first, item->SelectionStart, item->SelectionEnd, x1, x2);
      } else {
        double w = item->MaximumVertexCount() / 2.0;
        if (item->DisplayType == TWavescopeType::wstSonogramMono) {
          const std::uint32_t rows = first ? first->SonogramRowCount : 0;
          // A sonogram column is one x unit wide, and each cell takes six vertices against a
          // budget of two per sample, so the width is a column count: 12000 vertices and 100 rows
          // give 60. Without rows both edges fall on 0.
          w = rows == 0 ? 0 : item->MaximumVertexCount() / static_cast<double>(rows) / 2.0;
        }
        x1 = PositionX(item->SelectionStart, item->Length(), w);
        x2 = PositionX(item->SelectionEnd, item->Length(), w);
      }
      BuildSelectionBand(*item, x1, x2, h, item->VertexBufferSelection, "InitSelectionGeometry");
    }

    if (ShowControls()) {
      TWavescopeSelectionTexts texts;
      wavescope::FireEvent(OnSelectionTextNeeded, this, item, nullptr, texts.SelectionStart, texts.SelectionEnd,
                texts.SelectionLength, texts.TotalPlaytime);
      SelectionTextsReady(std::move(texts));
    }
  } catch (...) {
    // A selection that cannot be built is not drawn this time.
  }
}

// Works on the graph item's own item, which need not be the active one. A graph item that does not
// allow selection fires no event either, while a missing device only prevents the building.
void TWavescope3DGeometry::InitSelectionGeometryForItem(bool FireEvent, TWavescopeGraphItem* GraphItem) {
  try {
    std::lock_guard lock(CriticalSection);
    if (!GraphItem || !GraphItem->AllowSelection) return;
    if (FireEvent) wavescope::FireEvent(OnSelection, this, ActiveItem(), GraphItem);
    if (!HasDevice()) return;
    const TWavescopeItem& item = *GraphItem->Item();
    double x1 = 0, x2 = 0;
    if (GraphItemIsWindowed(*GraphItem)) {
      WindowedSelectionX(item, *GraphItem, GraphItem->SelectionStart, GraphItem->SelectionEnd, x1, x2);
    } else {
      const double w = item.MaximumVertexCount() / 2.0;
      x1 = PositionX(GraphItem->SelectionStart, item.Length(), w);
      x2 = PositionX(GraphItem->SelectionEnd, item.Length(), w);
    }
    // The half height is a plain 1 here, not the amplitude-scaled one of the item's band.
    BuildSelectionBand(item, x1, x2, 1, GraphItem->VertexBufferSelection, "InitSelectionGeometryForItem");
  } catch (...) {
    // As for the item's selection.
  }
}

// An index without an item returns X unchanged, as does an item whose snap value is not positive.
double TWavescope3DGeometry::SelectionPositionSnap(std::int32_t Index, double X) const {
  const TWavescopeItem* item = ItemAt(Index);
  return item ? Snap(X, item->SelectionSnapValue) : X;
}

double TWavescope3DGeometry::SelectionPositionSnapDisplay(std::int32_t Index, double X) const {
  const TWavescopeItem* item = ItemAt(Index);
  return item ? Snap(X, item->SelectionSnapDisplayValue) : X;
}

// -- markers and cursor ---------------------------------------------------------

std::uint32_t TWavescope3DGeometry::InitMarkersGeometry(int Index, int HoveredMarker) {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ItemAt(Index);
  // On a return of 0 the marker buffer is left as it was.
  if (!HasDevice() || !item || item->Markers.Count() == 0) return 0;

  std::uint32_t w = item->MaximumVertexCount() / 2;
  if (item->DisplayType == TWavescopeType::wstSonogramMono) {
    const std::uint32_t rows = item->GraphItems.Count() > 0 ? item->GraphItems.GetItem(0)->SonogramRowCount : 0;
    // Both divisions drop the remainder: 10000 vertices and 300 rows give 33, then w = 16.
    w = rows == 0 ? 0 : item->MaximumVertexCount() / rows / 2;
  }
  std::vector<TDXVertex> vertices;
  vertices.reserve(2 * static_cast<std::size_t>(item->Markers.Count()));
  for (int i = 0; i < item->Markers.Count(); ++i) {
    const TWavescopeMarker& marker = *item->Markers.GetItem(i);
    const double placed = static_cast<double>(w) * marker.Position / item->Length();
    // A marker that cannot be placed still gets its two vertices, so vertices 2i and 2i + 1 always
    // belong to marker i.
    const float x = item->Length() != 0 && std::isfinite(placed) ? static_cast<float>(placed) : kMarkerNowhere;
    TFourSingleArray color = ToolkitColor(marker.Color, kAlphaLine);
    // An index outside the list, such as -1, highlights nothing.
    if (i == HoveredMarker) {
      double a = 0, h = 0, s = 0, l = 0;
      ColorToAHSL(marker.Color, a, h, s, l);
      color = ARGBColor(HSLToARGB(a, h, s, 1.0));  // lightness 1: white
    }
    vertices.push_back({{x, kMarkerHalfHeight, kMarkerZ}, color});
    vertices.push_back({{x, -kMarkerHalfHeight, kMarkerZ}, color});
  }
  // Taken before the vector is moved into the buffer, after which its size no longer counts.
  const auto written = static_cast<std::uint32_t>(vertices.size());
  ReplaceBuffer(item->VertexBufferMarkers, std::move(vertices), "InitMarkersGeometry");
  return written;
}

// X is already in geometry units; unlike a marker's position it is not scaled by the item's
// length. The result tells the two shapes apart: 2 vertices for a solid line, 6 for the fading
// band.
int TWavescope3DGeometry::InitCursorGeometry(int Index, double X) {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ItemAt(Index);
  if (!HasDevice() || !item) return 0;
  // A position that is no number (an item of length 0) puts the cursor at 0.
  if (!std::isfinite(X)) X = 0;
  const float x = static_cast<float>(X);
  std::vector<TDXVertex> vertices;
  if (SolidCursor()) {
    const TFourSingleArray color = ARGBColor(CursorColor());
    vertices = {{{x, kCursorHalfHeight, kCursorZ}, color}, {{x, -kCursorHalfHeight, kCursorZ}, color}};
  } else {
    // Fading from black to white towards the cursor.
    const float left = static_cast<float>(X - kCursorBandWidth);
    // Two triangles that share the diagonal from the top left to the bottom right; the colour at
    // each corner depends only on its side, which makes the fade purely horizontal.
    vertices = {{{left, kCursorHalfHeight, kCursorZ}, kBlack}, {{left, -kCursorHalfHeight, kCursorZ}, kBlack},
                {{x, -kCursorHalfHeight, kCursorZ}, kWhite},   {{x, -kCursorHalfHeight, kCursorZ}, kWhite},
                {{x, kCursorHalfHeight, kCursorZ}, kWhite},    {{left, kCursorHalfHeight, kCursorZ}, kBlack}};
  }
  const int written = static_cast<int>(vertices.size());
  ReplaceBuffer(item->VertexBufferCursor, std::move(vertices), "InitCursorGeometry");
  return written;
}

// -- grids ----------------------------------------------------------------------

int TWavescope3DGeometry::InitCoordGeometry(int Index) {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ItemAt(Index);
  if (!HasDevice() || !item) return 0;
  const TWavescopeItemAxis& axis = item->Axis;
  // Below 1 there are no grid lines, only the centre and zero lines.
  const std::int64_t g = std::max<std::int64_t>(axis.AxisY.GridCount, 0);
  // Two vertices each for the centre line, the zero line, g lines above and g below: a GridCount
  // of 4 gives 20.
  const std::int64_t count = 4 + 4 * g;
  if (count > kMaxBufferVertices) {
    // Buffer and count are cleared before Fail, so they agree even if it throws.
    item->VertexBufferGridHorizontal.reset();
    item->VertexCountCoords = 0;
    Fail("Error: CreateBuffer() InitCoordGeometry.");
    return 0;
  }
  const TFourSingleArray center = ARGBColor(axis.CenterLineColor);
  const TFourSingleArray grid = ToolkitColor(axis.AxisY.GridColor, kAlphaLine);
  const float centerY = static_cast<float>(axis.CenterLinePositionY);
  std::vector<TDXVertex> vertices;
  vertices.reserve(static_cast<std::size_t>(count));
  auto line = [&](float y, const TFourSingleArray& color) {
    vertices.push_back({{0, y, 0}, color});
    vertices.push_back({{kGridHorizontalEnd, y, 0}, color});
  };
  // The centre line has to stay first: it takes vertices 0 and 1, and the grid lines follow.
  line(centerY, center);
  line(0, grid);
  // Each height is divided out afresh instead of summed, so no rounding error builds up and the
  // last line is exactly at 1. A GridCount of 4 gives 0.25, 0.5, 0.75 and 1.
  for (std::int64_t k = 1; k <= g; ++k) line(static_cast<float>(static_cast<double>(k) / static_cast<double>(g)), grid);
  for (std::int64_t k = 1; k <= g; ++k) line(static_cast<float>(-static_cast<double>(k) / static_cast<double>(g)), grid);
  ReplaceBuffer(item->VertexBufferGridHorizontal, std::move(vertices), "InitCoordGeometry");
  item->VertexCountCoords = static_cast<std::uint32_t>(count);
  return static_cast<int>(count);
}

int TWavescope3DGeometry::InitGridVertical(int Index) {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ItemAt(Index);
  if (!HasDevice() || !item) return 0;
  const std::int64_t g = item->Axis.AxisX.GridCount;
  // Below 1 there is no vertical grid (the lines are 600 / GridCount apart).
  if (g < 1) {
    item->VertexBufferGridVertical.reset();
    item->VertexCountGridVertical = 0;
    return 0;
  }
  // g intervals need g + 1 lines, as both ends are drawn: a GridCount of 4 gives 5 lines and 10
  // vertices.
  const std::int64_t count = 2 * (g + 1);
  if (count > kMaxBufferVertices) {
    item->VertexBufferGridVertical.reset();
    item->VertexCountGridVertical = 0;
    Fail("Error: CreateBuffer() InitGridVertical.");
    return 0;
  }
  const TFourSingleArray color = ToolkitColor(item->Axis.AxisX.GridColor, kAlphaLine);
  // A positive-only display has nothing below the zero line, so its vertical lines stop there.
  const float bottom = item->DisplayType == TWavescopeType::wstPositive ? 0.0f : -1.0f;
  std::vector<TDXVertex> vertices;
  vertices.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i <= g; ++i) {
    const float x = static_cast<float>(kGridVerticalEnd / static_cast<double>(g) * static_cast<double>(i));
    vertices.push_back({{x, 1, 0}, color});
    vertices.push_back({{x, bottom, 0}, color});
  }
  ReplaceBuffer(item->VertexBufferGridVertical, std::move(vertices), "InitGridVertical");
  // Set together with the buffer here and on the early exits, so that the count never speaks of
  // vertices from an earlier grid.
  item->VertexCountGridVertical = static_cast<std::int32_t>(count);
  return static_cast<int>(count);
}

}  // namespace wavescope
