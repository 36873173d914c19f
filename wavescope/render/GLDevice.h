// The drawing device on OpenGL 3.3 core: what the display's device, context
// and swap chain calls (WS3DDevice.h) do on a TWS3DSurface.
//
// One QOpenGLContext, made on the calling thread (the GUI thread), belongs
// to no thread between frames. The first call that needs it on a thread
// takes it (moveToThread, makeCurrent) and Present or Flush gives it up
// (doneCurrent, and back to no thread); only the holder deletes the names of
// objects dropped elsewhere, which wait in the device's queue till then.
// Multisample counts from 2 draw into a multisample framebuffer that Present
// resolves into the window; 1 draws into the window itself.
#pragma once

#include <QImage>

#include "WS3DDevice.h"

class QOpenGLContext;

namespace wavescope {

class TWS3DSurface;

// The device, its context and the swap chain on the surface. Fails for a size
// or multisample count of 0, more samples than GL_MAX_SAMPLES, a context
// below OpenGL 3.3, or a framebuffer that cannot be made. On success the
// context is current on the calling thread until Flush or Present.
HRESULT CreateGLDeviceAndSwapChain(TWS3DSurface& surface, const TDXSwapChainDesc& desc, TDXDeviceObjects& objects);

// OpenGL devices alive in the process (each with its context).
int LiveGLDeviceCount();

// The OpenGL context of a device made here; nullptr for any other.
QOpenGLContext* GLContextOf(const TDXDevice& device);

// What was drawn into the render target since the last Clear, resolved as
// the window will show it. Takes the context like a draw. A null image when
// the context is not an OpenGL one or cannot be taken.
QImage ReadRenderTarget(TDXDeviceContext& context);

}  // namespace wavescope
