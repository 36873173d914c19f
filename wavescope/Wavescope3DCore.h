// TWavescope3DCore: the drawing half of the waveform component, which the
// widget TWavescope3D inherits. It adds to the model (TWavescope3DBase) and
// the geometry builders (TWavescope3DGeometry) the drawing surface, the
// render thread, the frame draw with its matrices, the frame counter and
// the two packets that reach the GUI thread. Nothing here is a widget.
//
// Public surface, for the widget and for hosts:
//   Surface()                 the QWindow to wrap with createWindowContainer;
//                             the renderer is made on it (TDXRenderer(Surface(), w, h, Antialiasing))
//   SetPacketReceiver(obj)    the QObject whose event() gets the packet events
//                             (RenderPackets.h: WM_SCROLLBARPOSITION, WM_SELECTIONTEXT())
//   SetSurfaceWidth(w), SetSurfaceVisible(v)
//                             what the host's resize, show and hide handlers know
//   StartRendering(), StopRendering()   GUI thread, never under CriticalSection
//   Render(), Clear()         one frame / a clear to the active item's BackColor (any thread)
//   RenderFrame, UpdateCursor, SetGraphMatrices, SetGraphMatricesDynamic,
//   SetOverlayMatricesDynamic, SetGridMatrices
//                             the frame's steps, under CriticalSection (a host's
//                             BeforeD3DRender/AfterD3DRender may use the matrices)
//   FPS(), VisibleLength()
//   properties: SleepBetweenFrames 10, CameraDistanceOffset 0, SampleScroll off,
//               ShowSelection on, ShowMarkers on, ShowCursor off (the rest, the
//               builders' own, are TWavescope3DGeometry's)
//   events, fired on the render thread under CriticalSection: OnNeedPlayStatus,
//               OnNeedPlaybackPosition, BeforeD3DRender, BeforeD3DSamplesRender,
//               AfterD3DSamplesRender, AfterD3DRender (and the builders'
//               OnSelectionTextNeeded); a handler must not touch widgets nor wait
//               for the GUI thread
//   FActiveMarker             the hovered marker (-1 none), set by the input handlers
//
// Order a host drives it in: set properties and events; Items().Clear(); fill
// the items under CriticalSection; make the Renderer on Surface(); build the
// geometry; StartRendering(). To close: StopRendering(), Items().Clear(). To go:
// StopRendering(), free the renderer, then destruction (which does both
// again if the host forgot).
//
// Threads: the settings here are atomics; the model, the renderer and the
// item fields are read and changed under CriticalSection only. The render
// thread holds the lock for a whole frame, the context is current only while
// a frame is drawn, and the render thread never waits for the GUI thread.
#pragma once

#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "Wavescope3DGeometry.h"
#include "core/RenderPackets.h"
#include "render/WS3DRenderer.h"
#include "render/WS3DSurface.h"

class QObject;

namespace wavescope {

class TWavescope3DRenderThread;

using TWavescope3DNeedPlayStatusEvent =
    std::function<TWavescopePlayStatus(TWavescope3DBase* Sender, TWavescopeItem* Item)>;
// The playback position in the item's units.
using TWavescope3DNeedPlaybackPositionEvent = std::function<double(TWavescope3DBase* Sender, TWavescopeItem* Item)>;
using TWavescope3DRenderEvent = std::function<void(TWavescope3DBase* Sender, TWavescopeItem* Item)>;

class TWavescope3DCore : public TWavescope3DGeometry {
 public:
  // On the GUI thread (it makes the surface, a QWindow).
  TWavescope3DCore();
  // Stops rendering and frees the renderer before anything else goes.
  ~TWavescope3DCore() override;

  // -- the host's side ------------------------------------------------------
  // The drawing surface. The core makes it; a window container may take it
  // over (the core then no longer frees it). Null once it is gone.
  TWS3DSurface* Surface() const { return FSurface.data(); }
  // Receives the packet events. Set it before rendering starts; it must
  // outlive rendering (or be set to null first).
  void SetPacketReceiver(QObject* receiver) { FPacketReceiver.store(receiver); }
  QObject* PacketReceiver() const { return FPacketReceiver.load(); }
  // The drawing surface's width in pixels (the matrices' Wd) and whether it is shown.
  void SetSurfaceWidth(int width) { FSurfaceWidth.store(width); }
  int SurfaceWidth() const { return FSurfaceWidth.load(); }
  void SetSurfaceVisible(bool visible) { FSurfaceVisible.store(visible); }
  bool SurfaceVisible() const { return FSurfaceVisible.load(); }

  // -- rendering ------------------------------------------------------------
  // StopRendering, then a new render thread that starts at once.
  void StartRendering();
  // Asks the render thread to end, waits for its frame and frees it; nothing
  // without one. Never call it holding CriticalSection.
  void StopRendering();
  bool RenderingStarted() const { return FRenderThread != nullptr; }

  // Prepares and draws one frame of the active item; every failure is
  // discarded (that frame is lost). Any thread.
  void Render();
  // Clears the render target to the active item's BackColor without
  // presenting; nothing without a renderer, a device or an active item.
  void Clear();
  // Frames presented per second over the last finished window of about a second.
  std::uint32_t FPS() const { return FFPS.load(); }

  // The frame draw of item Index; true when the frame was presented.
  bool RenderFrame(int Index);
  // Asks OnNeedPlaybackPosition and rebuilds the cursor (only while the surface is visible).
  void UpdateCursor(int Index);
  // The matrix sets of the frame, uploaded to the colour shader and the
  // world matrix stored in the item's WorldMatrix. False, uploading
  // nothing, when the set cannot be made (no such item or graph item, a
  // MultiCount below 1 for a multi band, an item MaximumVertexCount of 1
  // for the static x scale): the draw that needs it is skipped.
  bool SetGraphMatrices(int Index, int GraphIndex);
  bool SetGraphMatricesDynamic(int Index, int GraphIndex);
  bool SetOverlayMatricesDynamic(int Index, int GraphIndex);
  bool SetGridMatrices(int Index, bool Second, int Band);

  // Length / Zoom of the active item; 0 without one.
  double VisibleLength();

  // -- settings (atomics: the render thread reads them unlocked) -------------
  std::int32_t SleepBetweenFrames() const { return FSleepBetweenFrames.load(); }
  void SetSleepBetweenFrames(std::int32_t value) { FSleepBetweenFrames.store(value); }
  double CameraDistanceOffset() const { return FCameraDistanceOffset.load(); }
  void SetCameraDistanceOffset(double value) { FCameraDistanceOffset.store(value); }
  bool SampleScroll() const { return FSampleScroll.load(); }
  void SetSampleScroll(bool value) { FSampleScroll.store(value); }
  bool ShowSelection() const { return FShowSelection.load(); }
  void SetShowSelection(bool value) { FShowSelection.store(value); }
  bool ShowMarkers() const { return FShowMarkers.load(); }
  void SetShowMarkers(bool value) { FShowMarkers.store(value); }
  bool ShowCursor() const { return FShowCursor.load(); }
  void SetShowCursor(bool value) { FShowCursor.store(value); }

  // Strips are drawn reduced to what the surface can show (the same
  // picture, fewer vertices). Off draws every vertex: for comparisons.
  bool ReduceStrips() const { return FReduceStrips.load(); }
  void SetReduceStrips(bool value) { FReduceStrips.store(value); }

  // -- events (assign before rendering starts, or under CriticalSection) -----
  TWavescope3DNeedPlayStatusEvent OnNeedPlayStatus;
  TWavescope3DNeedPlaybackPositionEvent OnNeedPlaybackPosition;
  TWavescope3DRenderEvent BeforeD3DRender;
  TWavescope3DRenderEvent BeforeD3DSamplesRender;
  TWavescope3DRenderEvent AfterD3DSamplesRender;
  TWavescope3DRenderEvent AfterD3DRender;

  // The hovered marker of the active item, -1 for none (the input handlers'
  // FActiveMarker); the frame draws it highlighted.
  std::atomic<std::int32_t> FActiveMarker{-1};

 protected:
  // The clocks of the frame: a millisecond tick count (wrapping at 2^32) for
  // the frame rate, and high-resolution milliseconds for the start-up
  // rotation. Tests replace them.
  virtual std::uint32_t TickCount() const;
  virtual double PerformanceMilliseconds() const;

  // Posts the selection texts to the packet receiver. Skipped when they
  // equal the last texts posted, or while a packet waits.
  void SelectionTextsReady(TWavescopeSelectionTexts Texts) override;

 private:
  // Null for an index outside the items / graph items.
  TWavescopeItem* DrawnItem(int Index) const;
  static TWavescopeGraphItem* DrawnGraph(const TWavescopeItem& item, int GraphIndex);
  bool UploadMatrices(TWavescopeItem& item, const TWSMatrix& world);
  TWSMatrix StartupRotation(TWavescopeItem& item, const TWSMatrix& world, double m);

  void AutoScroll(TWavescopeItem& item);
  void RebuildWindowedBuffers(int index, TWavescopeItem& item);

  void DrawBuffer(const std::shared_ptr<TDXVertexBuffer>& buffer, TDXPrimitiveTopology topology, std::int64_t count,
                  std::uint32_t start);
  void DrawGridBands(int index, const TWavescopeItem& item, const std::shared_ptr<TDXVertexBuffer>& buffer,
                     std::int64_t count);
  void DrawCenterLine(int index, const TWavescopeItem& item);
  // The graph's matrices: windowed ones when it is drawn from a windowed
  // buffer (for markers and cursor: the overlay set), else the static ones.
  bool SetOverlayGraphMatrices(int index, int graph, bool overlay);
  void DrawSamples(int index, TWavescopeItem& item);
  // The graph's sample buffer as far as the view shows it (ReduceStrips).
  void DrawSampleBuffer(const TWavescopeItem& item, const TWavescopeGraphItem& graph);
  void DrawSelection(int index, TWavescopeItem& item);

  QPointer<TWS3DSurface> FSurface;
  std::unique_ptr<TWavescope3DRenderThread> FRenderThread;
  std::atomic<QObject*> FPacketReceiver{nullptr};
  TPacketPoster<TScrollBarPositionPacket> FScrollBarPositionPoster{WM_SCROLLBARPOSITION};
  TPacketPoster<TSelectionTextPacket> FSelectionTextPoster{WM_SELECTIONTEXT()};
  std::unique_ptr<TSelectionTextPacket> FLastSelectionTexts;  // under CriticalSection

  std::atomic<int> FSurfaceWidth{0};
  std::atomic<bool> FSurfaceVisible{false};
  std::atomic<std::int32_t> FSleepBetweenFrames{10};
  std::atomic<double> FCameraDistanceOffset{0};
  std::atomic<bool> FSampleScroll{false};
  std::atomic<bool> FShowSelection{true};
  std::atomic<bool> FShowMarkers{true};
  std::atomic<bool> FShowCursor{false};
  std::atomic<bool> FReduceStrips{true};

  // The view and projection of the last upload, under CriticalSection.
  TWSMatrix FUploadedView{};
  TWSMatrix FUploadedProjection{};

  // The frame-rate window, under CriticalSection.
  std::uint32_t dwAppTime = 0;
  std::uint32_t dwLastTime = 0;
  std::uint32_t dwFrames = 0;
  std::atomic<std::uint32_t> FFPS{0};
};

}  // namespace wavescope
