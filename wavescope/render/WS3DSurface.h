// TWS3DSurface: the waveform component's drawing surface, a QWindow of
// OpenGL type that the component puts in its widget tree with
// QWidget::createWindowContainer, and the window its renderer's device and
// swap chain are made on (TDXWindow).
//
// Input events that reach the window (mouse, wheel, keys, enter and leave)
// go on to the receiver the component sets. Whether the window is exposed is
// kept for the thread that presents, which must not ask the window itself.
#pragma once

#include <QPointer>
#include <QSurfaceFormat>
#include <QWindow>
#include <atomic>

#include "WS3DDevice.h"

namespace wavescope {

class TWS3DSurface : public QWindow, public TDXWindow {
  Q_OBJECT

 public:
  explicit TWS3DSurface(QWindow* parent = nullptr);
  ~TWS3DSurface() override;

  // OpenGL 3.3 core; no depth, stencil or alpha in the window's framebuffer;
  // no wait for the vertical blank.
  static QSurfaceFormat DrawingFormat();

  void SetInputReceiver(QObject* receiver) { FInputReceiver = receiver; }
  QObject* InputReceiver() const { return FInputReceiver; }

  // Any thread.
  bool IsExposedForDrawing() const { return FExposed.load(std::memory_order_acquire); }

  HRESULT CreateDeviceAndSwapChain(const TDXSwapChainDesc& desc, TDXDeviceObjects& objects) override;

 protected:
  bool event(QEvent* event) override;
  void exposeEvent(QExposeEvent* event) override;

 private:
  QPointer<QObject> FInputReceiver;
  std::atomic<bool> FExposed{false};
};

}  // namespace wavescope
