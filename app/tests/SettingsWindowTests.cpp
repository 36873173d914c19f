// The settings window as the user meets it: shown modally over its owner,
// driven by real mouse and key events, and the INI file afterwards. Runs at
// the screen's 96 DPI with an English locale.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

#include "ScaleFunctions.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "SettingsTestSupport.h"
#include "WindowTestSupport.h"

namespace {

struct TLabelCase {
  int Position;
  const char* Locale;
  const char* Text;
};

class VertexCountLabel : public testing::TestWithParam<TLabelCase> {};

TEST_P(VertexCountLabel, ShowsMillionsInTheLocalesNumberFormat) {
  EXPECT_EQ(VertexCountLabelText(GetParam().Position, QLocale(QString::fromLatin1(GetParam().Locale))),
            QString::fromUtf8(GetParam().Text));
}

// position * 250000 / 1000000: 1 -> 0.25, 2 -> 0.5, 3 -> 0.75, 4 -> 1,
// 47 -> 11.75, 48 -> 12.
INSTANTIATE_TEST_SUITE_P(
    Positions, VertexCountLabel,
    testing::Values(TLabelCase{1, "en_US", "0.25 million"}, TLabelCase{2, "en_US", "0.5 million"},
                    TLabelCase{3, "en_US", "0.75 million"}, TLabelCase{4, "en_US", "1 million"},
                    TLabelCase{47, "en_US", "11.75 million"}, TLabelCase{48, "en_US", "12 million"},
                    TLabelCase{1, "de_DE", "0,25 million"}, TLabelCase{47, "de_DE", "11,75 million"},
                    TLabelCase{2, "C", "0.5 million"}));

class SettingsWindow : public testing::Test {
 protected:
  std::string IniName() const { return home.Folder() + GetExecutableFileName() + ".ini"; }
  void WriteIni(const std::string& text) const { home.WriteFile(GetExecutableFileName() + ".ini", text); }
  std::string IniText() const { return home.ReadFile(GetExecutableFileName() + ".ini"); }
  bool IniExists() const { return std::filesystem::exists(IniName()); }

  // Shows the window modally, as the main window's menu does, runs the
  // steps inside the modal loop, and returns once the window has closed.
  void RunModal(TFormSettings& form, std::function<void()> steps) {
    bool ran = false;
    QTimer::singleShot(0, &form, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
      EXPECT_TRUE(form.isModal());
      steps();
      ran = true;
    });
    // Never hang on a failure: the window goes after five seconds.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &form, [&] {
      ADD_FAILURE() << "the window did not close";
      form.done(QDialog::Rejected);
    });
    watchdog.start(5000);
    form.exec();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(form.isVisible());
  }

  static void PressKey(TFormSettings& form, Qt::Key key, int times = 1) {
    form.TrackBar1->setFocus();
    for (int i = 0; i < times; ++i) QTest::keyClick(form.TrackBar1, key);
  }

  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  settingstest::ConfigHome home;
  QWidget owner;
};

TEST_F(SettingsWindow, CarriesEveryControlWithItsNameTextAndRange) {
  TFormSettings form(&owner, 96);
  EXPECT_EQ(form.windowTitle(), "Settings");
  EXPECT_EQ(form.findChild<QGroupBox*>("GroupBox1")->title(), " Options: ");
  EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Sample display max. vertex count:");
  EXPECT_EQ(form.findChild<QLabel*>("Label2")->text(),
            "In case of slow display when loading files decrease the value. "
            "An RTX 3080 can manage more than 8 million vertexes.");
  EXPECT_TRUE(form.findChild<QLabel*>("Label2")->wordWrap());
  EXPECT_EQ(form.findChild<QLabel*>("LabelVertexCountValue")->text(), "0.5 million");
  EXPECT_TRUE(form.findChild<QLabel*>("LabelVertexCountValue")->alignment() & Qt::AlignHCenter);
  const QSlider* trackBar = form.findChild<QSlider*>("TrackBar1");
  ASSERT_NE(trackBar, nullptr);
  EXPECT_EQ(trackBar->minimum(), 1);
  EXPECT_EQ(trackBar->maximum(), 48);
  EXPECT_EQ(trackBar->pageStep(), 1);
  EXPECT_EQ(trackBar->tickPosition(), QSlider::TicksBothSides);
  EXPECT_EQ(trackBar->value(), 2);
  EXPECT_EQ(form.findChild<QPushButton*>("Button1")->text(), "Cancel");
  EXPECT_EQ(form.findChild<QPushButton*>("Button2")->text(), "Save");
  EXPECT_TRUE(form.Button1->font().bold());
  EXPECT_TRUE(form.Button2->font().bold());
  EXPECT_TRUE(form.GroupBox1->font().bold());
  EXPECT_FALSE(form.Label1->font().bold());
  EXPECT_EQ(form.font().pixelSize(), 11);  // 8 pt
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(form.size(), QSize(619, 119));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(IniExists());  // reading created nothing
}

// The window follows the screen's scale, not the program's display scale.
TEST_F(SettingsWindow, TakesNoPartInTheDisplayScale) {
  const int saved = DisplayPPI;
  DisplayPPI = 144;
  TFormSettings form(&owner);
  DisplayPPI = saved;
  EXPECT_EQ(form.size(), QSize(619, 119));
  EXPECT_EQ(form.TrackBar1->geometry(), QRect(8, 40, 300, 36));
}

struct TStoredCase {
  const char* Name;
  const char* Before;
  int Position;
  const char* Label;
  const char* After;  // once "Save" is pressed
};

void PrintTo(const TStoredCase& c, std::ostream* os) { *os << c.Name; }

class SettingsWindowStored : public SettingsWindow, public testing::WithParamInterface<TStoredCase> {};

TEST_P(SettingsWindowStored, ShowsTheStoredCountHeldToTheTrackBarAndSavesWhatItShows) {
  WriteIni(GetParam().Before);
  TFormSettings form(&owner);
  EXPECT_EQ(form.TrackBar1->value(), GetParam().Position);
  EXPECT_EQ(form.LabelVertexCountValue->text(), GetParam().Label);
  RunModal(form, [&] { Click(form.Button2); });
  EXPECT_EQ(IniText(), GetParam().After);
}

// 100,000 div 250,000 = 0, held at 1: "Save" writes 1 * 250,000.
// 20,000,000 div 250,000 = 80, held at 48: 48 * 250,000 = 12,000,000.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsWindowStored,
    testing::Values(TStoredCase{"BelowTheMinimum", "[Settings]\nMaximum vertex count=100000\n", 1, "0.25 million",
                                "[Settings]\nMaximum vertex count=250000\n"},
                    TStoredCase{"AboveTheMaximum", "[Settings]\nMaximum vertex count=20000000\n[Other]\nKept=1\n", 48,
                                "12 million", "[Settings]\nMaximum vertex count=12000000\n[Other]\nKept=1\n"},
                    TStoredCase{"Hex", "[settings]\nmaximum vertex count=$2DC6C0\n", 12, "3 million",
                                "[settings]\nMaximum vertex count=3000000\n"},
                    TStoredCase{"Invalid", "[Settings]\nMaximum vertex count=lots\n", 2, "0.5 million",
                                "[Settings]\nMaximum vertex count=500000\n"}),
    [](const auto& c) { return std::string(c.param.Name); });

TEST_F(SettingsWindow, MovingTheSliderUpdatesTheLabelAndSaveWritesThePosition) {
  WriteIni("[Display]\nScaling=96\n");
  TFormSettings form(&owner);
  RunModal(form, [&] {
    PressKey(form, Qt::Key_Right, 2);  // 2 -> 4
    EXPECT_EQ(form.TrackBar1->value(), 4);
    EXPECT_EQ(form.LabelVertexCountValue->text(), "1 million");
    // A click in the groove right of the handle moves one page (1) there.
    QStyleOptionSlider option;
    option.initFrom(form.TrackBar1);
    option.orientation = Qt::Horizontal;
    option.minimum = form.TrackBar1->minimum();
    option.maximum = form.TrackBar1->maximum();
    option.sliderPosition = option.sliderValue = form.TrackBar1->value();
    option.tickPosition = form.TrackBar1->tickPosition();
    const QRect handle =
        form.TrackBar1->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, form.TrackBar1);
    QTest::mouseClick(form.TrackBar1, Qt::LeftButton, {}, QPoint(handle.right() + 40, handle.center().y()));
    EXPECT_EQ(form.TrackBar1->value(), 5);
    EXPECT_EQ(form.LabelVertexCountValue->text(), "1.25 million");
    Click(form.Button2);
  });
  EXPECT_EQ(form.TrackBar1->value(), 5);
  EXPECT_EQ(IniText(), "[Display]\nScaling=96\n[Settings]\nMaximum vertex count=1250000\n");
}

TEST_F(SettingsWindow, CancelRestoresTheStoredPositionAndWritesNothing) {
  TFormSettings form(&owner);
  RunModal(form, [&] {
    PressKey(form, Qt::Key_End);
    EXPECT_EQ(form.TrackBar1->value(), 48);
    EXPECT_EQ(form.LabelVertexCountValue->text(), "12 million");
    Click(form.Button1);
  });
  EXPECT_EQ(form.TrackBar1->value(), 2);  // the default: no file
  EXPECT_EQ(form.LabelVertexCountValue->text(), "0.5 million");
  EXPECT_FALSE(IniExists());

  WriteIni("[Settings]\nMaximum vertex count=750000\n");
  RunModal(form, [&] {
    PressKey(form, Qt::Key_Left);
    Click(form.Button1);
  });
  EXPECT_EQ(form.TrackBar1->value(), 3);  // re-read: 750,000 div 250,000
  EXPECT_EQ(IniText(), "[Settings]\nMaximum vertex count=750000\n");
}

// Closed from its title bar (the window system's close request) or by
// Escape, the window keeps the moved position for this run and writes nothing.
TEST_F(SettingsWindow, ClosingByTheWindowSystemOrEscapeKeepsThePositionWithoutWritingIt) {
  WriteIni("[Settings]\nMaximum vertex count=500000\n");
  TFormSettings form(&owner);
  RunModal(form, [&] {
    PressKey(form, Qt::Key_Right, 3);
    form.windowHandle()->close();
  });
  EXPECT_EQ(form.TrackBar1->value(), 5);
  EXPECT_EQ(form.LabelVertexCountValue->text(), "1.25 million");
  EXPECT_EQ(IniText(), "[Settings]\nMaximum vertex count=500000\n");

  // Shown again, it still holds the moved position; Escape closes it the
  // same way.
  RunModal(form, [&] {
    EXPECT_EQ(form.TrackBar1->value(), 5);
    PressKey(form, Qt::Key_Right);
    QTest::keyClick(form.TrackBar1, Qt::Key_Escape);
  });
  EXPECT_EQ(form.TrackBar1->value(), 6);
  EXPECT_EQ(IniText(), "[Settings]\nMaximum vertex count=500000\n");

  // "Cancel" then restores the stored position.
  RunModal(form, [&] { Click(form.Button1); });
  EXPECT_EQ(form.TrackBar1->value(), 2);
}

TEST_F(SettingsWindow, ReturnInTheTrackBarPressesNoButton) {
  TFormSettings form(&owner);
  RunModal(form, [&] {
    PressKey(form, Qt::Key_Right);
    QTest::keyClick(form.TrackBar1, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    Click(form.Button1);
  });
  EXPECT_FALSE(IniExists());
}

TEST_F(SettingsWindow, IsCentredOverItsOwner) {
  owner.setGeometry(100, 150, 900, 600);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  TFormSettings form(&owner);
  RunModal(form, [&] {
    // Qt centres the window's frame; without a window manager (Xvfb) it
    // takes the frame to be 10 pixels wide at the sides and 40 high at the
    // top, so the client area sits that much up and left of the centre.
    const QPoint offset = form.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 10) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 40) << offset.y();
    settingstest::SaveScreenshot(form, "settings-window-96");
    Click(form.Button1);
  });
}

}  // namespace
