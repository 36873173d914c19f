// The drawing surface: input that reaches the window goes on to the
// receiver the component sets, and exposure is kept for the presenting thread.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <vector>

#include "GLTestSupport.h"

namespace wavescope {
namespace {

// Overriding event() catches input before QObject sorts it by type, so one function sees mouse and
// key events alike. The details are copied out during the call, because the event need not outlive
// its delivery.
class TInputRecorder : public QObject {
 public:
  bool event(QEvent* e) override {
    types.push_back(e->type());
    if (e->type() == QEvent::MouseButtonPress) pressedAt = static_cast<QMouseEvent*>(e)->position().toPoint();
    if (e->type() == QEvent::KeyPress) key = static_cast<QKeyEvent*>(e)->key();
    return true;
  }
  std::vector<QEvent::Type> types;
  QPoint pressedAt;
  int key = 0;
};

class DXSurface : public GLSurfaceTest {
 protected:
  // Points used in the tests must lie inside these 120 x 80 pixels.
  void SetUp() override { ShowSurface(120, 80); }
};

TEST_F(DXSurface, ForwardsMouseAndKeysToTheReceiverAtTheirPositions) {
  TInputRecorder receiver;
  surface.SetInputReceiver(&receiver);
  QTest::mouseClick(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
  QTest::keyClick(&surface, Qt::Key_Space);
  EXPECT_EQ(receiver.pressedAt, QPoint(30, 20));
  EXPECT_EQ(receiver.key, Qt::Key_Space);
  // Looks for each type by itself, so other events and their order do not matter.
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::KeyPress, QEvent::KeyRelease})
    EXPECT_NE(std::find(receiver.types.begin(), receiver.types.end(), t), receiver.types.end()) << t;
}

TEST_F(DXSurface, ForgetsAReceiverThatIsGone) {
  {
    TInputRecorder receiver;
    // The receiver dies at the end of this block while still set. The surface must drop its
    // pointer by itself, or the click below would go to a destroyed object.
    surface.SetInputReceiver(&receiver);
  }
  EXPECT_EQ(surface.InputReceiver(), nullptr);
  QTest::mouseClick(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // nothing to forward to
  SUCCEED();
}

TEST_F(DXSurface, KnowsWhenItIsExposed) {
  EXPECT_TRUE(surface.IsExposedForDrawing());
  surface.hide();
  // Exposure changes arrive as window events, so the event loop has to run before the state is
  // read.
  QTest::qWait(50);
  EXPECT_FALSE(surface.IsExposedForDrawing());
  surface.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
  EXPECT_TRUE(surface.IsExposedForDrawing());
}

}  // namespace
}  // namespace wavescope
