/*
 * Runs the waveform core inside a plain Qt widget. Initialize makes the renderer and then the
 * geometry, widget events pass size and visibility on to the core, and packets posted by the
 * render thread arrive in event(), which stores the latest values and counts them. CriticalSection
 * guards the renderer and items here, while FPacketsMutex guards only the stored packet values.
 */
#include "WavescopeTestHost.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace wavescope {

TWavescopeTestHost::TWavescopeTestHost(QWidget* parent) : QWidget(parent) {
  FContainer = QWidget::createWindowContainer(Surface(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FContainer);
  SetPacketReceiver(this);
}

// Rendering stops before the renderer is freed, so the render thread cannot draw with a device
// that is gone.
TWavescopeTestHost::~TWavescopeTestHost() {
  StopRendering();
  FreeRenderer();
}

void TWavescopeTestHost::Initialize(int Index, TDXWindow* window, int width, int height) {
  // InitializeGeometries takes this lock again on the same thread, so it has to be a recursive
  // one.
  std::lock_guard lock(CriticalSection);
  // Without a window the width and height passed in are replaced by the surface's own.
  if (!window) {
    window = Surface();
    width = Surface()->width();
    height = Surface()->height();
  }
  Renderer = std::make_unique<TDXRenderer>(window, width, height, Antialiasing);
  // Only fills in a width that is still 0; one already set by a resize event stays.
  if (width > 0 && SurfaceWidth() == 0) SetSurfaceWidth(width);
  InitializeGeometries(Index);
}

void TWavescopeTestHost::InitializeGeometries(int Index) {
  std::lock_guard lock(CriticalSection);
  // An index out of range builds no geometry, but Initialize has made the renderer by then.
  if (Index < 0 || Index >= Items().Count()) return;
  for (int g = 0; g < Items().GetItem(Index)->GraphItems.Count(); ++g) CreateVertexesFromSamples(Index, g);
  InitCoordGeometry(Index);
  InitGridVertical(Index);
  InitCursorGeometry(Index, 0);
}

void TWavescopeTestHost::FreeRenderer() {
  std::lock_guard lock(CriticalSection);
  Renderer.reset();
}

// The renderer is kept; only the thread and the items go.
void TWavescopeTestHost::Close() {
  StopRendering();
  Items().Clear();
}

double TWavescopeTestHost::LastScrollPosition() const {
  std::lock_guard lock(FPacketsMutex);
  return FLastScrollPosition;
}

std::optional<TSelectionTextPacket> TWavescopeTestHost::LastSelectionTexts() const {
  std::lock_guard lock(FPacketsMutex);
  return FLastSelectionTexts;
}

bool TWavescopeTestHost::event(QEvent* event) {
  AcceptHandOver(event);  // a packet event comes from the render thread
  if (event->type() == WM_SCROLLBARPOSITION) {
    const auto packet = static_cast<TScrollBarPositionEvent*>(event)->TakePacket();
    std::lock_guard lock(FPacketsMutex);
    // An event without a packet keeps the last position but still counts. The count rises after
    // the value is stored, so whoever sees the new count can read a value at least as recent.
    if (packet) FLastScrollPosition = packet->Position;
    ++FScrollPackets;
    return true;
  }
  if (event->type() == WM_SELECTIONTEXT()) {
    auto packet = static_cast<TSelectionTextEvent*>(event)->TakePacket();
    std::lock_guard lock(FPacketsMutex);
    if (packet) FLastSelectionTexts = std::move(*packet);
    ++FSelectionTextPackets;
    return true;
  }
  return QWidget::event(event);
}

void TWavescopeTestHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SetSurfaceWidth(event->size().width());
}

void TWavescopeTestHost::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  SetSurfaceVisible(true);
}

void TWavescopeTestHost::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  SetSurfaceVisible(false);
}

std::uint32_t TWavescopeTestHost::TickCount() const {
  return FixedTickCount ? *FixedTickCount : TWavescope3DCore::TickCount();
}

double TWavescopeTestHost::PerformanceMilliseconds() const {
  return FixedPerformanceMilliseconds ? *FixedPerformanceMilliseconds : TWavescope3DCore::PerformanceMilliseconds();
}

}  // namespace wavescope
