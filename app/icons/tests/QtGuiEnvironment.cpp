// The icon tests need a QGuiApplication (pixmaps, icons, fonts) and the
// FreeImage binding, as the program has them before its main window exists.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "FreeImageLoader.h"

namespace {

class QtGuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "icon_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QGuiApplication(argc, argv);
    LoadFreeImageLibrary();
  }
  void TearDown() override {
    UnloadFreeImageLibrary();
    delete app_;
  }

 private:
  QGuiApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtGuiEnvironment);

}  // namespace
