// Render: what the render thread does for each frame before the draw
// (following playback, the windowed sample buffers, selection, markers and
// cursor), and the clear outside a frame.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "Wavescope3DCore.h"
#include "render/WS3DRenderer.h"

namespace wavescope {

namespace {

// Sets an item's Rendering flag for one frame and clears it on every way out.
class TRenderingFlag {
 public:
  explicit TRenderingFlag(TWavescopeItem& item) : FItem(item) { FItem.Rendering = true; }
  ~TRenderingFlag() { FItem.Rendering = false; }
  TRenderingFlag(const TRenderingFlag&) = delete;
  TRenderingFlag& operator=(const TRenderingFlag&) = delete;

 private:
  TWavescopeItem& FItem;
};

}  // namespace

TFourSingleArray BackColorOf(std::uint32_t color) {
  return {static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
          static_cast<float>((color >> 16) & 0xFF) / 255.0f, 1.0f};
}

void TWavescope3DCore::Render() {
  // Unlocked, atomics only: with no item to draw the lock is never taken.
  const int active = ActiveIndex();
  if (active < 0 || active >= Items().Count()) return;
  std::lock_guard lock(CriticalSection);
  try {
    // Again under the lock: Items().Clear may have won the race.
    TWavescopeItem* item = ActiveItem();
    if (!item) return;
    if (!Renderer || !Renderer->Device() || item->Rendering) return;
    TRenderingFlag rendering(*item);
    const int index = item->Index;

    AutoScroll(*item);
    RebuildWindowedBuffers(index, *item);
    if (ShowSelection()) {
      InitSelectionGeometry(false);
      for (int i = 0; i < item->GraphItems.Count(); ++i)
        InitSelectionGeometryForItem(false, item->GraphItems.GetItem(i));
    }
    item->VertexCountMarkers = ShowMarkers() ? InitMarkersGeometry(index, FActiveMarker.load()) : 0;
    if (ShowCursor()) UpdateCursor(index);
    RenderFrame(index);
  } catch (...) {
    // The frame is lost; the next pass tries again.
  }
}

void TWavescope3DCore::AutoScroll(TWavescopeItem& item) {
  if (!SampleScroll() || !OnNeedPlayStatus) return;
  if (OnNeedPlayStatus(this, &item) != TWavescopePlayStatus::wspsPlaying || !OnNeedPlaybackPosition) return;
  const double length = item.Length();
  const double fraction = OnNeedPlaybackPosition(this, &item) / length;
  // An item without length has no place to follow.
  if (!(length > 0) || !std::isfinite(fraction)) return;
  const double visible = VisibleLength();
  // Less than half a view left: the view stays put.
  if (!(length - length * fraction > visible / 2)) return;
  item.SetPosition(std::max(0.0, length * fraction - visible / 2));
  item.SetUpdateVertexBuffer();
  FScrollBarPositionPoster.Post(PacketReceiver(), std::make_unique<TScrollBarPositionPacket>(fraction));
}

void TWavescope3DCore::RebuildWindowedBuffers(int index, TWavescopeItem& item) {
  if (SamplesVertexBufferUsageType() == TWavescopeSamplesVertexBufferUsageType::wssvbutStatic) return;
  for (int i = 0; i < item.GraphItems.Count(); ++i) {
    TWavescopeGraphItem& graph = *item.GraphItems.GetItem(i);
    // Only strips drawn from a windowed buffer: a filled graph, a sonogram or
    // a static strip without a buffer is the initialisation's to build again.
    if (!GraphIsInDynamicMode(index, i) && !GraphIsInDynamicAlwaysMode(index, i)) continue;
    if (!graph.UpdateVertexBuffer() && IsLive(graph.VertexBufferSamples)) continue;
    std::int64_t first = 0, window = 0;
    ViewSampleWindow(item, graph, first, window);
    InitSamplesGeometryLinesWindow(index, i, first, window);
    graph.SetUpdateVertexBuffer(false);
  }
}

void TWavescope3DCore::UpdateCursor(int Index) {
  if (!SurfaceVisible() || !OnNeedPlaybackPosition) return;
  TWavescopeItem* item = ItemAt(Index);
  if (!item) return;
  const double position = OnNeedPlaybackPosition(this, item);
  const double width = item->MaximumVertexCount();
  double x;
  if (item->DisplayType == TWavescopeType::wstSonogramMono) {
    const double rows = item->GraphItems.Count() > 0 ? item->GraphItems.GetItem(0)->SonogramRowCount : 0;
    x = rows == 0 ? 0.0 : position / item->Length() / rows * width / 2;
  } else {
    x = position / item->Length() * width / 2;
  }
  // An item without length keeps its cursor at its start.
  if (!std::isfinite(x)) x = 0;
  InitCursorGeometry(Index, x);
}

void TWavescope3DCore::Clear() {
  std::lock_guard lock(CriticalSection);
  const TWavescopeItem* item = ActiveItem();
  if (!item || !Renderer || !Renderer->Device() || !Renderer->DeviceContext()) return;
  TDXFlushGuard frame(Renderer->DeviceContext().get());
  Renderer->Clear(BackColorOf(item->BackColor));
}

void TWavescope3DCore::SelectionTextsReady(TWavescopeSelectionTexts Texts) {
  TSelectionTextPacket texts{std::move(Texts.SelectionStart), std::move(Texts.SelectionEnd),
                             std::move(Texts.SelectionLength), std::move(Texts.TotalPlaytime)};
  std::lock_guard lock(CriticalSection);
  if (FLastSelectionTexts && *FLastSelectionTexts == texts) return;
  auto packet = std::make_unique<TSelectionTextPacket>(texts);
  if (FSelectionTextPoster.Post(PacketReceiver(), std::move(packet)))
    FLastSelectionTexts = std::make_unique<TSelectionTextPacket>(std::move(texts));
}

std::uint32_t TWavescope3DCore::TickCount() const {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double TWavescope3DCore::PerformanceMilliseconds() const {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace wavescope
