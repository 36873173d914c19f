/*
 * Gives the waveform display a native OpenGL window, passes its input on to a chosen receiver, and
 * records whether it is exposed. The window's own thread writes the exposed flag as events arrive,
 * and the drawing thread reads it through an atomic.
 */
#include "WS3DSurface.h"

#include <QCoreApplication>
#include <QEvent>

#include "GLDevice.h"

namespace wavescope {

namespace {

bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
      return true;
    default:
      return false;
  }
}

}  // namespace

TWS3DSurface::TWS3DSurface(QWindow* parent) : QWindow(parent) {
  setSurfaceType(QSurface::OpenGLSurface);
  // The format has to be in place before the native window is created, as later changes do not
  // reach it.
  setFormat(DrawingFormat());
}

TWS3DSurface::~TWS3DSurface() = default;

QSurfaceFormat TWS3DSurface::DrawingFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(0);
  format.setDepthBufferSize(0);
  format.setStencilBufferSize(0);
  format.setSamples(0);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setSwapInterval(0);
  return format;
}

HRESULT TWS3DSurface::CreateDeviceAndSwapChain(const TDXSwapChainDesc& desc, TDXDeviceObjects& objects) {
  return CreateGLDeviceAndSwapChain(*this, desc, objects);
}

bool TWS3DSurface::event(QEvent* event) {
  // Hiding clears the flag at once, without relying on an expose event to follow.
  if (event->type() == QEvent::Hide) FExposed.store(false, std::memory_order_release);
  // FInputReceiver is a QPointer and turns null when the receiver is destroyed; input then takes
  // the normal QWindow path.
  if (IsInputEvent(event->type()) && FInputReceiver) return QCoreApplication::sendEvent(FInputReceiver, event);
  return QWindow::event(event);
}

void TWS3DSurface::exposeEvent(QExposeEvent* event) {
  FExposed.store(isExposed(), std::memory_order_release);
  QWindow::exposeEvent(event);
}

}  // namespace wavescope
