// main() of the main window's tests: an X server of their own with the
// screen the target names (STELLBROOK_TEST_SCREEN, wider than the suite's),
// the desktop's DPI when it names one (STELLBROOK_TEST_FONT_DPI, through
// QT_FONT_DPI, which Qt reads once a process), an English locale, a private
// runtime folder, and no application object:
// each test starts the program through the program block and ends it again.
// Listing the tests needs no display, so the build can discover them without
// one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "XvfbServer.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  const windowtest::TXvfbServer server(STELLBROOK_TEST_SCREEN);
  ::setenv("DISPLAY", server.Display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
#ifdef STELLBROOK_TEST_FONT_DPI
  ::setenv("QT_FONT_DPI", STELLBROOK_TEST_FONT_DPI, 1);
#else
  ::unsetenv("QT_FONT_DPI");
#endif
  const testsupport::TempDir runtime;  // mkdtemp makes it private, as Qt wants it
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  return RUN_ALL_TESTS();
}
