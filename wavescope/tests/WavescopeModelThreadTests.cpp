// The model shared between the GUI thread and the render thread: one thread
// clears, adds and deletes items and changes their contents the way a host
// does (the list operations lock themselves, the rest under the caller's
// lock), while another reads them the way a frame does (atomics first, then
// everything under the lock). Run under ThreadSanitizer, a missing lock is a
// reported race; here the test also checks what each frame sees is whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "ModelTestSupport.h"

namespace {

using namespace modeltest;

constexpr int kRounds = 2000;
constexpr std::uint32_t kSamples = 64;

// Fills item 0 like a load: one graph of kSamples samples all equal to 0.5,
// a length, two markers, a view.
void Load(TTestWavescope& component) {
  std::lock_guard lock(component.CriticalSection);
  TWavescopeItem* item = component.Items().Add();
  TWavescopeGraphItem* graph = item->GraphItems.Add();
  graph->SetSamplesLength(kSamples);
  auto* samples = static_cast<float*>(graph->Samples());
  for (std::uint32_t i = 0; i < kSamples; ++i) samples[i] = 0.5f;
  item->SetLength(1000);
  item->Markers.Add()->Position = 100;
  item->Markers.Add()->Position = 200;
  item->SetZoom(4);
  item->SetPosition(250);
}

TEST(ModelThreads, AFrameReadingUnderTheLockNeverMeetsAHalfChangedModel) {
  TTestWavescope component;
  std::atomic<bool> done{false};
  std::atomic<int> frames{0};
  std::atomic<int> broken{0};

  std::thread render([&] {
    while (!done.load()) {
      // Unlocked pre-check on atomics only, as the render loop does.
      const std::int32_t index = component.ActiveIndex();
      if (index < 0 || index >= component.Items().Count()) continue;
      (void)component.Animate();
      (void)component.AnimationDuration();
      std::lock_guard lock(component.CriticalSection);
      TWavescopeItem* item = component.ActiveItem();  // checked again under the lock
      if (!item) continue;
      ++frames;
      for (int g = 0; g < item->GraphItems.Count(); ++g) {
        const TWavescopeGraphItem* graph = item->GraphItems.GetItem(g);
        const auto* samples = static_cast<const float*>(graph->Samples());
        float sum = 0;
        for (std::uint32_t i = 0; i < graph->SampleCount(); ++i) sum += samples[i];
        if (graph->SampleCount() != kSamples || sum != 0.5f * kSamples) ++broken;
      }
      if (item->Markers.Count() != 2 || item->Markers.GetItem(1)->Position != 200) ++broken;
      if (item->Position() != 250 || item->Zoom() != 4 || item->MaximumVertexCount() != 1) ++broken;
    }
  });

  std::thread gui([&] {
    for (int round = 0; round < kRounds; ++round) {
      component.Items().Clear();  // takes the lock itself
      Load(component);
      if (round % 3 == 0) {
        Load(component);
        component.Items().Delete(0);  // takes the lock itself
      }
      component.SetAnimate(round % 2 == 0);
      component.SetAnimationDuration(round);
    }
    done.store(true);
  });

  gui.join();
  render.join();
  EXPECT_EQ(broken.load(), 0);
  EXPECT_EQ(component.Items().Count(), 1);
  EXPECT_GE(component.Repaints, kRounds / 3);
  RecordProperty("frames", frames.load());
}

}  // namespace
