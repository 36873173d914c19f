// A host for the waveform core in tests and in the demo: a widget that holds
// the drawing surface, makes the renderer, builds the geometry and starts and
// stops rendering in the order the component's shell does, and counts the
// packets the render thread posts to it.
//
//   TWavescopeTestHost host;                // a QWidget; show it for real OpenGL
//   { std::lock_guard lock(host.CriticalSection); ... fill host.Items() ... }
//   host.Initialize(0);                     // renderer on the surface, geometry
//   host.StartRendering();
//   ... host.ScrollPackets(), host.LastSelectionTexts() ...
//   host.Close();                           // StopRendering, then Items().Clear()
//
// Initialize(0, &fakeWindow) makes the renderer on the recording fake
// instead, so that the whole loop runs without OpenGL (under ThreadSanitizer).
#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "Wavescope3DCore.h"

namespace wavescope {

class TWavescopeTestHost : public QWidget, public TWavescope3DCore {
 public:
  explicit TWavescopeTestHost(QWidget* parent = nullptr);
  // The shell's order: the render thread, then the device, then the rest.
  ~TWavescopeTestHost() override;

  // Under the lock: a renderer on the surface (or on window), at the
  // surface's size (or width x height), with the Antialiasing count; then
  // the geometry of every graph item of item Index and its grids and cursor.
  // Throws what the renderer throws.
  void Initialize(int Index, TDXWindow* window = nullptr, int width = 0, int height = 0);
  // Builds the geometry of item Index again (the renderer stays).
  void InitializeGeometries(int Index);
  // Under the lock: frees the renderer.
  void FreeRenderer();
  // StopRendering, then Items().Clear().
  void Close();

  std::uint32_t Antialiasing = 4;

  // Packets taken from the events that reached this widget.
  int ScrollPackets() const { return FScrollPackets.load(); }
  int SelectionTextPackets() const { return FSelectionTextPackets.load(); }
  double LastScrollPosition() const;
  std::optional<TSelectionTextPacket> LastSelectionTexts() const;
  int Repaints() const { return FRepaints.load(); }

  // The clocks of the frame, when set (else the real ones).
  std::optional<std::uint32_t> FixedTickCount;
  std::optional<double> FixedPerformanceMilliseconds;

  void RepaintPanelSample() override { ++FRepaints; }
  void ZoomToGraphItemSelection(TWavescopeGraphItem&) override {}

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  std::uint32_t TickCount() const override;
  double PerformanceMilliseconds() const override;

 private:
  QWidget* FContainer = nullptr;
  std::atomic<int> FScrollPackets{0};
  std::atomic<int> FSelectionTextPackets{0};
  std::atomic<int> FRepaints{0};
  mutable std::mutex FPacketsMutex;
  double FLastScrollPosition = 0;
  std::optional<TSelectionTextPacket> FLastSelectionTexts;
};

}  // namespace wavescope
