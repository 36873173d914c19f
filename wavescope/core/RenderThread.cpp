/*
 * Runs a component's Render in a loop on its own thread. FTerminated, guarded by FMutex, is the
 * one stop signal: it is tested before each frame and again during the pause.
 */
#include "RenderThread.h"

#include <algorithm>
#include <chrono>

#include "Wavescope3DCore.h"

namespace wavescope {

TWavescope3DRenderThread::TWavescope3DRenderThread(TWavescope3DCore* Wavescope3D) : FWavescope3D(Wavescope3D) {
  setObjectName(QStringLiteral("Wavescope3D render"));
  start();
}

TWavescope3DRenderThread::~TWavescope3DRenderThread() { TerminateAndWait(); }

void TWavescope3DRenderThread::Terminate() {
  {
    std::lock_guard lock(FMutex);
    FTerminated = true;
  }
  FWake.notify_all();
}

void TWavescope3DRenderThread::TerminateAndWait() {
  Terminate();
  wait();
}

void TWavescope3DRenderThread::run() {
  for (;;) {
    {
      std::lock_guard lock(FMutex);
      if (FTerminated) return;
    }
    try {
      FWavescope3D->Render();
    } catch (...) {
      // Render discards its own failures; nothing may leave a thread.
    }
    const auto pause = std::chrono::milliseconds(std::max(0, FWavescope3D->SleepBetweenFrames()));
    std::unique_lock lock(FMutex);
    // The predicate is tested before sleeping too, so a Terminate that arrived during the frame is
    // not lost.
    FWake.wait_for(lock, pause, [this] { return FTerminated; });
  }
}

}  // namespace wavescope
