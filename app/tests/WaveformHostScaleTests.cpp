// The waveform's fonts on a desktop at 144 DPI (QT_FONT_DPI=144) with the
// display scale 144: the program's pixel sizes scaled once by its own rule
// (13 px -> 19.5 -> 20, 8 pt = 11 px -> 16.5 -> 17, 6 pt = 8 px -> 12), not a
// second time by the screen's logical DPI.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGroupBox>
#include <QToolButton>
#include <QTreeWidget>

#include "MainWindowTestSupport.h"
#include "RequiredTools.h"
#include "WavescopeFont.h"

namespace {

using windowtest::Q;

class WaveformHostAt144 : public windowtest::ProgramTest {};

TEST_F(WaveformHostAt144, LoadsSizeTheWaveformsFontsOnceByTheDisplayScale) {
  REQUIRE_TOOLS("sox", "lame");
  WriteIni("[Display]\nScaling=144\n");
  const testsupport::TempDir files;
  const std::string song =
      windowtest::MakeAudioFile(files, "song.mp3", windowtest::FormatCase("Mpeg1Layer3At44100StereoWithInfo"));
  Start();
  TFormMain& form = *FormMain;
  ASSERT_EQ(DisplayPPI, 144);
  form.AddAudioFileToList(Q(song));
  for (int load = 0; load < 2; ++load) {  // the second load gives the same sizes
    form.ListViewFiles->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(form.ToolButton9, Qt::LeftButton);
    wavescope::TWavescope3D& w = *form.Wavescope3D1;
    std::lock_guard lock(w.CriticalSection);
    ASSERT_EQ(w.Items().Count(), 1);
    const wavescope::TWavescopeItem& item = *w.Items().GetItem(0);
    EXPECT_EQ(wavescope::FontPixelSize(w.ControlsFont().Size), 20) << load;
    EXPECT_EQ(wavescope::FontPixelSize(item.Axis.AxisX.Font.Size), 17) << load;
    EXPECT_EQ(wavescope::FontPixelSize(item.Axis.AxisY.Font.Size), 12) << load;
    EXPECT_EQ(wavescope::ToQFont(w.ControlsFont()).pixelSize(), 20);
  }
  EXPECT_EQ(form.GroupBox1->height(), 540);  // 360 * 1.5
  form.resize(form.screen()->availableGeometry().size());
  QTest::qWait(form.Wavescope3D1->AnimationDuration() + 800);
  windowtest::SaveScreenshot(form, "waveform-host-144");
}

}  // namespace
