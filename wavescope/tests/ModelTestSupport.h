// Test support for the waveform model: a component that only counts what the
// model asks of the toolkit side, and vertex-buffer handles that record their
// release (and whether the component's lock was held while it happened).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/WavescopeModel.h"

namespace wavescope {
// The renderer defines the class; the model and these tests only hold handles.
class TDXVertexBuffer;
}  // namespace wavescope

namespace modeltest {

using namespace wavescope;

class TTestWavescope : public TWavescope3DBase {
 public:
  int Repaints = 0;
  std::vector<TWavescopeGraphItem*> Zooms;

  void RepaintPanelSample() override { ++Repaints; }
  void ZoomToGraphItemSelection(TWavescopeGraphItem& GraphItem) override { Zooms.push_back(&GraphItem); }

  void SetActiveIndexDirectly(std::int32_t Value) { FActiveIndex.store(Value); }
  bool CaptionsXNeedUpdating() const { return FCaptionsXNeedUpdating.load(); }
  void ResetCaptionsXNeedUpdating() { FCaptionsXNeedUpdating.store(false); }
};

struct TReleaseLog {
  std::atomic<int> Released{0};
  std::atomic<int> ReleasedWithoutLock{0};
};

// A handle with no buffer behind it whose release is logged. The lock test
// runs on another thread: a recursive mutex held by the releasing thread
// cannot be taken there.
inline std::shared_ptr<TDXVertexBuffer> ProbeBuffer(TReleaseLog& Log, std::recursive_mutex& Lock) {
  return std::shared_ptr<TDXVertexBuffer>(nullptr, [&Log, &Lock](TDXVertexBuffer*) {
    bool heldElsewhere = true;
    std::thread([&] {
      if (Lock.try_lock()) {
        heldElsewhere = false;
        Lock.unlock();
      }
    }).join();
    if (!heldElsewhere) ++Log.ReleasedWithoutLock;
    ++Log.Released;
  });
}

}  // namespace modeltest
