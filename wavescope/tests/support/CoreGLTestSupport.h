// Support for the waveform core's tests on real OpenGL (under xvfb-run): the
// test host shown on the screen, frames drawn on the test's thread, and what
// the screen shows of the drawing surface.
#pragma once

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include "CoreTestSupport.h"
#include "GLTestSupport.h"

namespace wavescope {

class CoreGLTest : public ::testing::Test {
 protected:
  // Shows the host at (0, 0) with a surface of width x height.
  void Show(int width, int height) {
    host.setWindowFlag(Qt::FramelessWindowHint);
    host.move(0, 0);
    host.resize(width, height);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.Surface()->IsExposedForDrawing(); }));
    ASSERT_EQ(host.Surface()->size(), QSize(width, height));
  }

  // Renders one frame here and grabs what the screen shows of the surface.
  QImage Frame() {
    host.Render();
    return Shot();
  }

  QImage Shot() { return host.Surface()->screen()->grabWindow(host.Surface()->winId()).toImage(); }

  TWavescopeTestHost host;
};

// The item's lines off: no grid, no centre line (what remains is the
// background, the samples and the overlays).
inline void HideLines(TWavescopeItem& item) {
  item.Axis.AxisX.GridVisible = false;
  item.Axis.AxisY.GridVisible = false;
  item.Axis.CenterLine = false;
}

}  // namespace wavescope
