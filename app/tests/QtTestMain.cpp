// main() of the window tests: the environment the program sets up before its
// application object exists, then a QApplication around the GoogleTest run.
//
// STELLBROOK_TEST_FONT_DPI (when defined) is the desktop's DPI for the whole
// run, through QT_FONT_DPI; STELLBROOK_TEST_LOCALE fixes the user's locale so
// that number texts do not depend on the machine. Listing the tests needs no
// display, so the build can discover them without one.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>

int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
#ifdef STELLBROOK_TEST_FONT_DPI
  qputenv("QT_FONT_DPI", STELLBROOK_TEST_FONT_DPI);
#endif
#ifdef STELLBROOK_TEST_LOCALE
  qputenv("LC_ALL", STELLBROOK_TEST_LOCALE);
#endif
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
