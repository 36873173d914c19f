// TWavescope3DRenderThread: the waveform component's render thread. It calls
// its component's Render over and over, sleeping SleepBetweenFrames
// milliseconds (read anew each pass) after every frame, until it is asked to
// stop. The request is seen between two passes only, so stopping waits for
// the frame in progress; it also cuts a pending sleep short.
//
// Made and freed on the GUI thread by the component's StartRendering and
// StopRendering (the component's lock must not be held there: the thread
// may be waiting for it).
#pragma once

#include <QThread>
#include <condition_variable>
#include <mutex>

namespace wavescope {

class TWavescope3DCore;

class TWavescope3DRenderThread : public QThread {
 public:
  // Starts at once.
  explicit TWavescope3DRenderThread(TWavescope3DCore* Wavescope3D);
  // Stops the thread and waits for it.
  ~TWavescope3DRenderThread() override;

  // Asks the thread to end after its current frame; returns at once.
  void Terminate();
  // Terminate, then wait until the thread has ended.
  void TerminateAndWait();

 protected:
  void run() override;

 private:
  TWavescope3DCore* FWavescope3D;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FTerminated = false;
};

}  // namespace wavescope
