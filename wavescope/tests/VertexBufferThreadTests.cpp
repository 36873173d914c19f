// Vertex buffers made on several threads at once, drawn by another thread
// under the component's lock and dropped by a third: run under
// ThreadSanitizer, on the recording fake.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "FakeDXDevice.h"
#include "render/WS3DRenderer.h"

namespace wavescope {
namespace {

TEST(DXVertexBufferThreads, BuiltOnManyThreadsDrawnOnOneAndDroppedOnAnother) {
  constexpr int kBuilders = 4;
  constexpr int kBuffersEach = 50;
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 64, 64, 1);
  std::recursive_mutex lock;  // the component's lock
  std::vector<std::shared_ptr<TDXVertexBuffer>> model;
  std::atomic<bool> building{true};

  std::thread drawer([&] {
    int frames = 0;
    while (building || frames < 3) {
      std::lock_guard guard(lock);
      TDXFlushGuard frame(renderer.DeviceContext().get());
      renderer.Clear({0, 0, 0, 1});
      for (const auto& buffer : model) {
        renderer.DeviceContext()->IASetVertexBuffers(0, buffer, kDXVertexStride, 0);
        renderer.DeviceContext()->IASetPrimitiveTopology(dxptLineList);
        renderer.DeviceContext()->Draw(buffer ? buffer->VertexCount() : 0, 0);
      }
      renderer.Present();
      ++frames;
    }
  });

  std::vector<std::thread> builders;
  for (int b = 0; b < kBuilders; ++b)
    builders.emplace_back([&, b] {
      for (int i = 0; i < kBuffersEach; ++i) {
        std::vector<TDXVertex> vertices(2, TDXVertex{{static_cast<float>(b), static_cast<float>(i), 0}, {1, 0, 0, 1}});
        std::shared_ptr<TDXVertexBuffer> buffer;
        ASSERT_EQ(renderer.Device()->CreateBuffer(std::move(vertices), buffer), S_OK);
        std::lock_guard guard(lock);
        model.push_back(std::move(buffer));
      }
    });
  // This thread drops handles while the others build and draw.
  for (int dropped = 0; dropped < kBuilders * kBuffersEach / 2;) {
    std::lock_guard guard(lock);
    if (!model.empty()) {
      model.erase(model.begin());
      ++dropped;
    }
  }
  for (auto& t : builders) t.join();
  building = false;
  drawer.join();

  EXPECT_EQ(window.Log().Buffers().size(), static_cast<std::size_t>(kBuilders * kBuffersEach));
  EXPECT_EQ(model.size(), static_cast<std::size_t>(kBuilders * kBuffersEach / 2));
  for (const TFakeDXDraw& d : window.Log().Draws()) EXPECT_TRUE(d.Drawn);
}

}  // namespace
}  // namespace wavescope
