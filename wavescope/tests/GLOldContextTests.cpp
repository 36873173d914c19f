// A device on an OpenGL below 3.3 (Mesa told to offer 3.2 only) cannot be
// made: the renderer fails with the device text.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <optional>

#include "DisplayHold.h"
#include "GLTestSupport.h"

namespace wavescope {
namespace {

TEST(GLOldContext, RendererFailsToInitializeBelowOpenGL33) {
  TWS3DSurface surface;
  surface.resize(64, 48);
  surface.show();
  const int before = LiveGLDeviceCount();
  try {
    TDXRenderer renderer(&surface, 64, 48, 1);
    ADD_FAILURE() << "a renderer was made";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to initialize Direct3D 11!");
  }
  EXPECT_EQ(LiveGLDeviceCount(), before);
}

}  // namespace
}  // namespace wavescope

// Mesa reads the version it offers when the first context is made.
int main(int argc, char** argv) {
  setenv("MESA_GL_VERSION_OVERRIDE", "3.2", 1);
  ::testing::InitGoogleTest(&argc, argv);
  std::optional<wavescope::TDisplayHold> hold;  // see DisplayHold.h
  std::optional<QApplication> app;
  if (!GTEST_FLAG_GET(list_tests)) {
    hold.emplace();
    app.emplace(argc, argv);
  }
  return RUN_ALL_TESTS();
}
