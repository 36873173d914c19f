// The OpenGL context handed between threads: whoever draws takes it under
// the component's lock and gives it up after the swap; names of buffers
// dropped elsewhere are deleted by the next thread that draws.
#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>
#include <mutex>
#include <thread>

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
    if (frame % 2)
      OnDrawingThread(draw);
    else {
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

}  // namespace
}  // namespace wavescope
