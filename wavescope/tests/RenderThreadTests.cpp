// The render thread with the GUI thread changing the model beside it: start
// and stop, Items().Clear() before StopRendering (as closing a file does),
// destruction while packets wait, and a GUI thread too busy to take
// packets. Built twice: on the recording fake device (also run under
// ThreadSanitizer), and with WAVESCOPE_REAL_GL on real OpenGL under
// xvfb-run (also run under AddressSanitizer).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "CoreTestSupport.h"

#ifdef WAVESCOPE_REAL_GL
#include <QTest>
#endif

namespace wavescope {
namespace {

using namespace std::chrono_literals;

// Makes the host's renderer: on the fake, or on its own surface shown.
void StartHost(TWavescopeTestHost& host, TFakeDXWindow& fake, int width, int height) {
  host.SetSurfaceWidth(width);
  host.SetSurfaceVisible(true);
#ifdef WAVESCOPE_REAL_GL
  (void)fake;
  host.resize(width, height);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.Initialize(0);
#else
  host.Initialize(0, &fake, width, height);
#endif
}

// Until count more frames were presented (AfterD3DRender counts them).
bool WaitForFramesOf(std::atomic<int>& frames, int count) {
  const int target = frames.load() + count;
  for (int i = 0; i < 20000 && frames.load() < target; ++i) std::this_thread::sleep_for(1ms);
  return frames.load() >= target;
}

// A host that plays: the position moves 1 % of the item a frame, and the
// selection texts change with it.
class PlayingHost : public FakeCoreTest {
 protected:
  void SetUp() override {
    AddSineItem(host, TWavescopeType::wstStereo, 2, 20000, 4);
    host.SetSampleScroll(true);
    host.SetShowControls(true);
    host.SetShowCursor(true);
    host.SetSleepBetweenFrames(1);
    host.OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsPlaying; };
    host.OnNeedPlaybackPosition = [this](TWavescope3DBase*, TWavescopeItem* item) {
      return item->Length() * static_cast<double>(++calls % 100) / 100;
    };
    host.OnSelectionTextNeeded = [this](TWavescope3DBase*, TWavescopeItem*, TWavescopeGraphItem*, std::string& start,
                                        std::string&, std::string&, std::string& total) {
      start = "frame " + std::to_string(calls.load());
      total = "00:00:01.00";
    };
    host.AfterD3DRender = [this](TWavescope3DBase*, TWavescopeItem*) { ++frames; };
    {
      std::lock_guard lock(host.CriticalSection);
      host.Items().GetItem(0)->SetZoom(8);
    }
    StartHost(host, window, 200, 100);
  }

  // Until at least count frames were presented after this call.
  void WaitForFrames(int count) { ASSERT_TRUE(WaitForFramesOf(frames, count)); }

  std::atomic<int> calls{0};
  std::atomic<int> frames{0};
};

TEST_F(PlayingHost, StartAndStopOverAndOverLeaveNoThreadBehind) {
  for (int round = 0; round < 30; ++round) {
    host.StartRendering();
    ASSERT_TRUE(host.RenderingStarted());
    if (round % 3 == 0) WaitForFrames(1);
    if (round % 5 == 0) host.StartRendering();  // replaces the running thread
    host.StopRendering();
    ASSERT_FALSE(host.RenderingStarted());
  }
  // Stopped: no frame is drawn any more.
  const int drawn = frames.load();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(frames.load(), drawn);
}

TEST_F(PlayingHost, StopWaitsOutALongPauseAtOnce) {
  host.SetSleepBetweenFrames(60 * 60 * 1000);
  host.StartRendering();
  WaitForFrames(1);
  host.StopRendering();  // would take an hour if the pause were not cut short
  EXPECT_FALSE(host.RenderingStarted());
}

TEST_F(PlayingHost, ModelChangesUnderTheLockWhileFramesAreDrawn) {
  host.StartRendering();
  for (int step = 0; step < 200; ++step) {
    {
      std::lock_guard lock(host.CriticalSection);
      TWavescopeItem& item = *host.Items().GetItem(0);
      item.SetZoom(1 + step % 7);
      item.SetPosition(item.Length() * (step % 10) / 10);
      item.SelectionStart = step * 10;
      item.SelectionEnd = step * 10 + 500;
      TWavescopeGraphItem& graph = *item.GraphItems.GetItem(step % 2);
      FillSine(graph, 1000 + step * 50, 3);
      item.SetLength(static_cast<double>(graph.SampleCount()));
      if (step % 4 == 0) {
        TWavescopeMarker* marker = item.Markers.Add();
        if (marker) marker->Position = step * 5;
      }
      if (step % 9 == 0 && item.Markers.Count() > 0) item.Markers.Delete(0);
      host.InitializeGeometries(0);
    }
    host.FActiveMarker.store(step % 3 - 1);
    if (step % 20 == 0) QCoreApplication::processEvents();
  }
  WaitForFrames(3);
  host.StopRendering();
}

TEST_F(PlayingHost, ItemsClearedBeforeStopRenderingCostNoFrame) {
  // Closing a file clears the items while the render thread may be between
  // its unlocked test of ActiveIndex and the lock.
  for (int round = 0; round < 40; ++round) {
    host.StartRendering();
    if (round % 4 == 0) WaitForFrames(1);
    host.Items().Clear();
    EXPECT_EQ(host.ActiveIndex(), -1);
    std::this_thread::sleep_for(1ms);
    host.StopRendering();
    AddSineItem(host, TWavescopeType::wstMono, 1, 5000);
    host.InitializeGeometries(0);
  }
}

TEST_F(PlayingHost, RenderThatWaitedForTheLockWhileTheItemsWentDrawsNothing) {
  // Render passes its unlocked test of ActiveIndex, then waits for the lock
  // that Items().Clear() (on another thread) holds: it must find no item.
  for (int round = 0; round < 20; ++round) {
    std::unique_lock lock(host.CriticalSection);
    std::atomic<bool> entered{false};
    std::thread renderer([&] {
      entered = true;
      host.Render();
    });
    while (!entered) std::this_thread::yield();
    std::this_thread::sleep_for(2ms);  // let it reach the lock
    host.Items().Clear();
    lock.unlock();
    renderer.join();
    AddSineItem(host, TWavescopeType::wstMono, 1, 1000);
    host.InitializeGeometries(0);
  }
  const int before = frames.load();
  host.Render();
  EXPECT_EQ(frames.load(), before + 1);
}

TEST_F(PlayingHost, DestructionWhileRenderingWithPacketsQueued) {
  for (int round = 0; round < 10; ++round) {
    TFakeDXWindow fake;
    auto playing = std::make_unique<TWavescopeTestHost>();
    AddSineItem(*playing, TWavescopeType::wstMono, 1, 4000);
    playing->SetSampleScroll(true);
    playing->SetSleepBetweenFrames(0);
    playing->OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsPlaying; };
    playing->OnNeedPlaybackPosition = [](TWavescope3DBase*, TWavescopeItem* item) { return item->Length() / 3; };
    {
      std::lock_guard lock(playing->CriticalSection);
      playing->Items().GetItem(0)->SetZoom(10);
    }
    std::atomic<int> drawn{0};
    playing->AfterD3DRender = [&drawn](TWavescope3DBase*, TWavescopeItem*) { ++drawn; };
    StartHost(*playing, fake, 100, 50);
    playing->StartRendering();
    ASSERT_TRUE(WaitForFramesOf(drawn, 2));
    // The scroll packet waits in the queue, never taken: the events go with
    // their receiver, and their packets with them.
    playing.reset();
  }
  QCoreApplication::processEvents();
}

TEST_F(PlayingHost, BusyGuiThreadFindsOnePacketOfEachKind) {
  host.StartRendering();
  // The GUI thread takes no events for a second (as during the silence scan)
  // while the render thread draws a frame every millisecond or so.
  QThread::msleep(1000);
  ASSERT_GT(calls.load(), 10);
  QCoreApplication::processEvents();
  EXPECT_EQ(host.ScrollPackets(), 1);
  EXPECT_EQ(host.SelectionTextPackets(), 1);
  // Taken: the next frames post again.
  WaitForFrames(5);
  QCoreApplication::processEvents();
  EXPECT_GE(host.ScrollPackets(), 2);
  EXPECT_GE(host.SelectionTextPackets(), 2);
  host.StopRendering();
}

TEST(RenderWithoutItem, NeverTakesTheLock) {
  TWavescopeTestHost host;
  std::mutex m;
  std::condition_variable cv;
  bool held = false, rendered = false, releasedFirst = false;
  std::thread holder([&] {
    std::lock_guard lock(host.CriticalSection);
    std::unique_lock wait(m);
    held = true;
    cv.notify_all();
    // Given up when Render has returned, or after a long while if it waits for the lock.
    if (!cv.wait_for(wait, 10s, [&] { return rendered; })) releasedFirst = true;
  });
  {
    std::unique_lock wait(m);
    cv.wait(wait, [&] { return held; });
  }
  host.Render();  // ActiveIndex -1
  {
    std::lock_guard wait(m);
    rendered = true;
  }
  cv.notify_all();
  holder.join();
  EXPECT_FALSE(releasedFirst);
}

}  // namespace
}  // namespace wavescope
