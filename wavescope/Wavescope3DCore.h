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
//   SetSampleDrawing()        whole / cut / reduced sample buffers (default
//                             reduced: the same picture, far fewer vertices;
//                             a reduction is kept while its buffer and view stay)
//   SetKeepBackLayers()       grids, centre line behind and samples put back
//                             from a kept picture while they would draw the same
//                             (default on: a still view costs its overlays only)
//   properties: SleepBetweenFrames 10, CameraDistanceOffset 0, SampleScroll off,
//               ShowSelection on, ShowMarkers on, ShowCursor off (the rest, the
//               builders' own, are TWavescope3DGeometry's)
//   events, fired on the render thread under CriticalSection: OnNeedPlayStatus,
//               OnNeedPlaybackPosition, BeforeD3DRender, BeforeD3DSamplesRender,
//               AfterD3DSamplesRender, AfterD3DRender (and the builders'
//               OnSelectionTextNeeded); a handler must not touch widgets nor wait
//               for the GUI thread
//   FActiveMarker             the hovered marker (-1 none), set by the input handlers
//   TickCount(), PerformanceMilliseconds()   the frame's clocks (virtual, for tests)
//
// The item's selection band is drawn with its reach cut to 1e5 world units:
// the builders' height (MaximumAmplitude x 8.4e8) made llvmpipe drop half of
// it; the picture is the same band over the whole height.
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
#include <vector>

#include "Wavescope3DGeometry.h"
#include "core/RenderPackets.h"
#include "geometry/ViewReduction.h"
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

  // How much of a sample buffer a frame draws (geometry/ViewReduction.h):
  // by default what the view shows, strips reduced to a few vertices a pixel
  // column; the other two are for comparisons.
  enum class TSampleDrawing : std::uint8_t {
    sdWhole,    // every vertex
    sdCut,      // the vertices in view, one more each side
    sdReduced,  // the cut, one-colour strips reduced per pixel column
  };
  TSampleDrawing SampleDrawing() const { return FSampleDrawing.load(); }
  void SetSampleDrawing(TSampleDrawing value) { FSampleDrawing.store(value); }

  // The frame's back layers (grids, centre line behind, samples) kept as a
  // picture (default on): a frame whose back layers would draw exactly what
  // the last one drew (the same buffers or vertices, counts, topologies,
  // matrices and background) puts the kept picture back instead of drawing
  // them, then draws the rest as always. Off (for comparisons) or while a
  // host draws in BeforeD3DRender, BeforeD3DSamplesRender or
  // AfterD3DSamplesRender, every frame draws them.
  bool KeepBackLayers() const { return FKeepBackLayers.load(); }
  void SetKeepBackLayers(bool value) { FKeepBackLayers.store(value); }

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
  bool UploadMatrices(TWavescopeItem& item, const TWSMatrix& world);
  // S(sx, sy, 1) x T(tx, 1, 1), the start-up rotation, x T(1, m, 1).
  bool UploadGraphWorld(TWavescopeItem& item, double sx, double sy, double tx, double m);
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
  // The graph's sample buffer as far as the view shows it (SampleDrawing).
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
  std::atomic<TSampleDrawing> FSampleDrawing{TSampleDrawing::sdReduced};

  // The matrices of the last upload, under CriticalSection.
  TWSMatrix FUploadedWorld{};
  TWSMatrix FUploadedView{};
  TWSMatrix FUploadedProjection{};

  // A sample buffer's reduced strip for one view, kept while neither moves:
  // a still view draws the uploaded reduction again instead of reducing and
  // uploading anew every frame. Under CriticalSection.
  struct TReducedStrip {
    std::weak_ptr<TDXVertexBuffer> Source;
    TWSView View;
    TWSReductionMode Mode = wsrmReduce;
    TWSDrawPlan Plan;  // Indices emptied once the strip is uploaded
    std::uint32_t ReducedCount = 0;
    std::shared_ptr<TDXVertexBuffer> Reduced;  // null: draw the plan's cut of Source
  };
  // The reduction of buffer for view, from FReducedStrips or made now.
  const TReducedStrip* ReducedStripFor(const std::shared_ptr<TDXVertexBuffer>& buffer,
                                       const TWSGeometrySummary& summary, const TWSView& view, TWSReductionMode mode);
  std::vector<TReducedStrip> FReducedStrips;

  // One draw of the back layers as recorded: its buffer (held, so that no
  // other buffer takes its place), a copy of a small new buffer's vertices
  // (rebuilt every frame, they compare by content), and the matrices.
  struct TRecordedDraw {
    std::shared_ptr<TDXVertexBuffer> Buffer;
    std::vector<TDXVertex> Vertices;
    TDXPrimitiveTopology Topology = dxptUndefined;
    std::int64_t Count = 0;
    std::uint32_t Start = 0;
    TWSMatrix World{}, View{}, Projection{};
    bool Draws(const TRecordedDraw& other) const;  // the same pixels as other
  };
  // The frame's clear to background, BeforeD3DRender and back layers. Kept:
  // the layers' draws recorded (not drawn), then the kept picture put back
  // when they draw what the last frame's did, else the clear, the draws, and
  // the picture kept. False when the clear failed (after throwing its text
  // unless SuppressErrors).
  bool DrawBackLayers(int index, TWavescopeItem& item, const TFourSingleArray& background);
  std::atomic<bool> FKeepBackLayers{true};
  std::vector<TRecordedDraw>* FRecording = nullptr;  // while recording
  std::vector<TRecordedDraw> FKeptBackLayers;         // what the kept picture shows
  TFourSingleArray FKeptBackground{};
  bool FBackLayersKept = false;

  // The frame-rate window, under CriticalSection.
  std::uint32_t dwAppTime = 0;
  std::uint32_t dwLastTime = 0;
  std::uint32_t dwFrames = 0;
  std::atomic<std::uint32_t> FFPS{0};
};

}  // namespace wavescope
