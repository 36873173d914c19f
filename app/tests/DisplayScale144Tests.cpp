// A desktop at 144 DPI (QT_FONT_DPI=144, set before the application object
// exists) and a German locale: "Scaling" 0 detects 144, and the settings
// window, which follows the screen's scale, is one and a half times its
// design size with the label in the German number format.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "DPIFunctions.h"
#include "ScaleFunctions.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "SettingsTestSupport.h"
#include "SettingsValues.h"
#include "WindowTestSupport.h"

namespace {

TEST(DesktopAt144, ScalingZeroDetects144) {
  settingstest::ConfigHome home;
  home.WriteFile(GetExecutableFileName() + ".ini", "[Display]\nScaling=0\n");
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  GetMonitorDPI(FirstMonitor(), x, y);
  EXPECT_EQ(x, 144u);
  EXPECT_EQ(y, 144u);
  EXPECT_EQ(ScreenPixelsPerInch(), 144);
  EXPECT_EQ(InitialDisplayPPI(ReadDisplayScaling(GetIniFileName())), 144);
}

TEST(DesktopAt144, ScalingInTheFileIsTakenAsItStands) {
  settingstest::ConfigHome home;
  home.WriteFile(GetExecutableFileName() + ".ini", "[Display]\nScaling=96\n");
  EXPECT_EQ(InitialDisplayPPI(ReadDisplayScaling(GetIniFileName())), 96);
}

// 619 x 119 at 1.5 = 928.5 x 178.5 -> 929 x 179; the track bar (8, 40, 300,
// 36) -> (12, 60, 450, 54); 8 pt = 11 px -> 16.5 -> 17 px.
TEST(DesktopAt144, SettingsWindowIsScaledByTheScreenWithTheLabelInTheUsersFormat) {
  settingstest::ConfigHome home;
  home.WriteFile(GetExecutableFileName() + ".ini", "[Settings]\nMaximum vertex count=2750000\n");
  QWidget owner;
  owner.setGeometry(50, 50, 1100, 700);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  TFormSettings form(&owner);
  EXPECT_EQ(form.size(), QSize(929, 179));
  EXPECT_EQ(form.TrackBar1->geometry(), QRect(12, 60, 450, 54));
  EXPECT_EQ(form.font().pixelSize(), 17);
  EXPECT_EQ(form.TrackBar1->value(), 11);  // 2,750,000 div 250,000
  EXPECT_EQ(form.LabelVertexCountValue->text(), "2,75 million");

  bool shown = false;
  QTimer::singleShot(0, &form, [&] {
    shown = QTest::qWaitForWindowExposed(&form);
    settingstest::SaveScreenshot(form, "settings-window-144");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  });
  form.exec();
  EXPECT_TRUE(shown);
}

}  // namespace
