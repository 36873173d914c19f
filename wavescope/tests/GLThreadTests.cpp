// The OpenGL context handed between threads: whoever draws takes it under
// the component's lock and gives it up after the swap; names of buffers
// dropped elsewhere are deleted by the next thread that draws.
#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "GLTestSupport.h"

namespace wavescope {
namespace {

class GLContextHandOff : public GLSurfaceTest {
 protected:
  void SetUp() override { ShowSurface(120, 80); }

  // Runs one frame's work on a thread of its own, under the lock, and waits for it.
  template <class Work>
  void OnDrawingThread(Work work) {
    std::thread drawer([&] {
      std::lock_guard guard(lock);
      work();
    });
    drawer.join();
  }

  std::recursive_mutex lock;  // the component's lock
};

TEST_F(GLContextHandOff, DrawingThreadsTakeTheContextAndGiveItUpAfterTheSwap) {
  auto renderer = MakeRenderer(4);
  QOpenGLContext* context = GLContextOf(*renderer->Device());
  auto line = MakeBuffer(*renderer, Column(30, ColorOf(0x0000FF)));
  // Frames alternate between new drawing threads and this (the GUI) thread.
  for (int frame = 0; frame < 6; ++frame) {
    const unsigned back = frame % 2 ? 0x00402010 : 0x00102040;
    const TRgb expected = frame % 2 ? TRgb{16, 32, 64} : TRgb{64, 32, 16};
    auto draw = [&] {
      EXPECT_EQ(renderer->Clear(ColorOf(back)), S_OK);
      EXPECT_EQ(QOpenGLContext::currentContext(), context);
      EXPECT_EQ(context->thread(), QThread::currentThread());
      DrawAll(*renderer, line, dxptLineList);
      const QImage image = ReadRenderTarget(*renderer->DeviceContext());
      EXPECT_EQ(PixelAt(image, 5, 5), expected) << "frame " << frame;
      EXPECT_EQ(PixelAt(image, 30, 40), (TRgb{255, 0, 0})) << "frame " << frame;
      EXPECT_EQ(renderer->Present(), S_OK);
      EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
      EXPECT_EQ(context->thread(), nullptr);
    };
    if (frame % 2) {
      OnDrawingThread(draw);
    } else {
      std::lock_guard guard(lock);
      draw();
    }
  }
}

TEST_F(GLContextHandOff, BuffersDroppedOnTheGuiThreadAreDeletedByTheNextDrawingThread) {
  auto renderer = MakeRenderer(1);
  std::shared_ptr<TDXVertexBuffer> buffer;
  // Built on a thread of its own, drawn (and so uploaded) on another.
  std::thread builder([&] { buffer = MakeBuffer(*renderer, Column(50, ColorOf(0xFFFFFF))); });
  builder.join();
  OnDrawingThread([&] {
    TDXFlushGuard frame(renderer->DeviceContext().get());
    ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
    DrawAll(*renderer, buffer, dxptLineList);
    EXPECT_EQ(PixelAt(ReadRenderTarget(*renderer->DeviceContext()), 50, 40), (TRgb{255, 255, 255}));
    // The context keeps what is bound alive: the frame ends with nothing bound.
    renderer->DeviceContext()->IASetVertexBuffers(0, nullptr, kDXVertexStride, 0);
  });
  const GLuint name = buffer->DeviceName(TDXNameKind::dxnkBuffer);
  ASSERT_NE(name, 0u);

  {
    std::lock_guard guard(lock);
    buffer.reset();  // on the GUI thread, which does not hold the context
  }
  EXPECT_EQ(renderer->Device()->Link()->QueuedCount(), 1u);

  OnDrawingThread([&] {
    TDXFlushGuard frame(renderer->DeviceContext().get());
    ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
    EXPECT_EQ(renderer->Device()->Link()->QueuedCount(), 0u);
    EXPECT_FALSE(QOpenGLContext::currentContext()->functions()->glIsBuffer(name));
  });
}

TEST_F(GLContextHandOff, RenderThreadAndGuiThreadShareTheContextUnderTheLock) {
  // A render thread draws frames of the model while the GUI thread builds
  // and drops buffers and now and then draws a frame itself, all under the lock.
  auto renderer = MakeRenderer(4);
  std::vector<std::shared_ptr<TDXVertexBuffer>> model;
  std::atomic<bool> running{true};
  std::atomic<int> renderFrames{0}, failedFrames{0};
  auto drawFrame = [&] {
    TDXFlushGuard frame(renderer->DeviceContext().get());
    if (Failed(renderer->Clear(ColorOf(0x00402010)))) return false;
    for (const auto& buffer : model) DrawAll(*renderer, buffer, dxptLineList);
    return Succeeded(renderer->Present());
  };
  std::thread renderThread([&] {
    while (running) {
      {
        std::lock_guard guard(lock);
        (drawFrame() ? renderFrames : failedFrames)++;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (int i = 0; i < 40; ++i) {
    auto buffer = MakeBuffer(*renderer, Column(i * 3 % width, ColorOf(0xFFFFFF)));
    {
      std::lock_guard guard(lock);
      model.push_back(std::move(buffer));
      if (model.size() > 8) model.erase(model.begin());
      if (i % 5 == 0) {
        EXPECT_TRUE(drawFrame());
      }
    }
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  while (renderFrames < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  running = false;
  renderThread.join();
  EXPECT_EQ(failedFrames, 0);
  EXPECT_EQ(GLContextOf(*renderer->Device())->thread(), nullptr);
}

}  // namespace
}  // namespace wavescope
