// The main of the OpenGL test programs: a QApplication (the display is a
// widget library, and Qt Test sends its events through one) on the X server
// that xvfb-run provides, then the tests. Listing the tests (as the build
// does, without an X server) needs no application. The display is held by a
// connection of the program's own from before the application until after it
// (see DisplayHold.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <optional>

#include "DisplayHold.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::optional<wavescope::TDisplayHold> hold;
  std::optional<QApplication> app;
  if (!GTEST_FLAG_GET(list_tests)) {
    hold.emplace();
    app.emplace(argc, argv);
  }
  return RUN_ALL_TESTS();
}
