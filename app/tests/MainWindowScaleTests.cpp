// The main window on a desktop at 144 DPI (QT_FONT_DPI=144) with a 2560 x
// 1600 screen of its own, where the window fits at one and a half times its
// design size: every design size goes through the scaling rule (x * 144 /
// 96, halves away from zero), the fonts in pixels (8 pt = 11 px at 96, 16.5
// -> 17 at 144).
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include "MainWindowTestSupport.h"
#include "RequiredTools.h"
#include "ToolBar.h"

namespace {

using windowtest::Q;

class MainWindowAt144 : public windowtest::ProgramTest {};

TEST_F(MainWindowAt144, ScalingOf144ScalesEveryDesignSizeIconAndFont) {
  REQUIRE_TOOLS("sox", "lame");
  WriteIni("[Display]\nScaling=144\n");
  const testsupport::TempDir files;
  const std::string song =
      windowtest::MakeAudioFile(files, "A song at 144.mp3", windowtest::FormatCase("Mpeg1Layer3At44100StereoWithInfo"));
  Start();
  TFormMain& form = *FormMain;
  EXPECT_EQ(DisplayPPI, 144);
  EXPECT_EQ(DefaultUIDPIScaling, 144u);
  EXPECT_EQ(form.ImageListToolBar.Width(), 36);  // 24 * 1.5
  EXPECT_EQ(form.ImageListToolBar.Height(), 36);
  EXPECT_EQ(form.ImageListFiles.Width(), 24);  // 16 * 1.5
  EXPECT_EQ(form.ToolButton5->iconSize(), QSize(36, 36));
  EXPECT_EQ(form.ToolButton5->height(), 45);  // 30 * 1.5
  EXPECT_EQ(form.ListViewFiles->iconSize(), QSize(24, 24));
  EXPECT_EQ(form.GroupBox1->height(), 99);  // collapsed: 66 * 1.5
  EXPECT_EQ(form.ListViewFiles->header()->sectionSize(0), 30);
  EXPECT_EQ(form.ListViewFiles->header()->sectionSize(1), 900);
  EXPECT_EQ(form.ListViewFiles->header()->sectionSize(2), 188);  // 187.5, half away from zero
  EXPECT_EQ(form.minimumSize(), QSize(2322, 750));
  EXPECT_EQ(form.font().pixelSize(), 17);
  EXPECT_EQ(form.SpinEditPrepend->size(), QSize(90, 33));
  EXPECT_EQ(form.EditOutputFolder->geometry(), QRect(126, 71, 645, 32));  // (84, 47, 430, 21) * 1.5, rounded
  EXPECT_EQ(form.ToolBar1->pos(), QPoint(12, 12));
  EXPECT_EQ(form.StatusBar->height(), 29);  // 19 * 1.5 = 28.5

  form.resize(form.screen()->availableGeometry().size());  // as a window manager maximises it
  form.AddAudioFileToList(Q(song));
  form.AddAudioFileToList(Q(song));
  ASSERT_TRUE(windowtest::WaitUntil([&] { return form.centralWidget()->width() == 2560; }));
  EXPECT_EQ(form.ListViewFiles->geometry(),
            QRect(12, 114, form.PanelBottom->width() - 24, form.PanelBottom->height() - 114 - 8));  // 76, 8, 5
  windowtest::SaveScreenshot(form, "main-window-144");
}

struct TDetectCase {
  const char* Name;
  const char* Ini;
  int DisplayPPI;
  std::uint32_t DefaultUIDPIScaling;
};

void PrintTo(const TDetectCase& c, std::ostream* os) { *os << c.Name; }

class MainWindowOnA144Desktop : public windowtest::ProgramTest, public testing::WithParamInterface<TDetectCase> {};

// "Scaling" 0 or missing detects the desktop's 144; 96 in the file is taken
// as it stands, and nothing is scaled.
TEST_P(MainWindowOnA144Desktop, TakesTheScaleOfTheFileOrDetectsTheDesktops) {
  WriteIni(GetParam().Ini);
  Start();
  EXPECT_EQ(DisplayPPI, GetParam().DisplayPPI);
  EXPECT_EQ(DefaultUIDPIScaling, GetParam().DefaultUIDPIScaling);
  EXPECT_EQ(FormMain->ImageListToolBar.Width(), GetParam().DisplayPPI / 4);
}

INSTANTIATE_TEST_SUITE_P(Scalings, MainWindowOnA144Desktop,
                         testing::Values(TDetectCase{"Zero", "[Display]\nScaling=0\n", 144, 144},
                                         TDetectCase{"Missing", "[Settings]\nPrepend length=50\n", 144, 144},
                                         TDetectCase{"Design", "[Display]\nScaling=96\n", 96, 0}),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
