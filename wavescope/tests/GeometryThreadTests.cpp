// The builders while a render thread draws: everything either side touches
// is under the component's lock (run under ThreadSanitizer).
#include <atomic>
#include <thread>

#include "GeometryTestSupport.h"

namespace geometrytest {
namespace {

// The host refreshes its samples in OnNeedSamples while an earlier render
// thread still rebuilds its windowed strip from them every frame, as the
// render loop does under the lock.
TEST_F(GeometryTest, SamplesRefreshedForABuildNeverMeetAFrameHalfWay) {
  Component.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamicAlways);
  Component.SetMaximumVertexCount(64);
  TWavescopeGraphItem& graph = AddSamples(std::vector<float>(256, 0.5f));
  Component.OnNeedSamples = [](TWavescope3DBase*, TWavescopeItem*, TWavescopeGraphItem* graphItem) {
    const std::int64_t count = graphItem->SampleCount() == 256 ? 300 : 256;
    graphItem->SetSamplesLength(count);
    auto* values = static_cast<float*>(graphItem->Samples());
    for (std::int64_t j = 0; j < count; ++j) values[j] = static_cast<float>(j % 7) / 7;
  };

  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread render([&] {
    while (!stop.load()) {
      std::lock_guard lock(Component.CriticalSection);
      Component.InitSamplesGeometryLinesWindow(0, 0, 10, 100);
      Component.InitSelectionGeometry(false);
      Component.InitMarkersGeometry(0, -1);
      TDXDeviceContext& context = *Component.Renderer->DeviceContext();
      context.IASetVertexBuffers(0, graph.VertexBufferSamples, kDXVertexStride, 0);
      context.IASetPrimitiveTopology(dxptLineStrip);
      context.Draw(graph.VertexCountSamples, 0);
      context.Flush();
      ++frames;
    }
  });
  for (int build = 0; build < 200 || frames.load() < 50; ++build) {
    Component.CreateVertexesFromSamples(0, 0);
    if (build % 10 == 0) {
      std::lock_guard lock(Component.CriticalSection);
      Item->Markers.Add()->Position = build;
    }
  }
  stop.store(true);
  render.join();
  EXPECT_GE(frames.load(), 50);
}

}  // namespace
}  // namespace geometrytest
