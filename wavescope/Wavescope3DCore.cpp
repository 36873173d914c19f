#include "Wavescope3DCore.h"

#include <mutex>

#include "core/RenderThread.h"

namespace wavescope {

TWavescope3DCore::TWavescope3DCore() : FSurface(new TWS3DSurface()) {}

TWavescope3DCore::~TWavescope3DCore() {
  // The thread ends first, then the device, then the surface it was made on.
  StopRendering();
  {
    std::lock_guard lock(CriticalSection);
    Renderer.reset();
  }
  delete FSurface.data();
}

void TWavescope3DCore::StartRendering() {
  StopRendering();
  FRenderThread = std::make_unique<TWavescope3DRenderThread>(this);
}

void TWavescope3DCore::StopRendering() {
  if (!FRenderThread) return;
  FRenderThread->TerminateAndWait();
  FRenderThread.reset();
}

double TWavescope3DCore::VisibleLength() {
  std::lock_guard lock(CriticalSection);
  const TWavescopeItem* item = ActiveItem();
  return item ? item->Length() / item->Zoom() : 0.0;
}

}  // namespace wavescope
