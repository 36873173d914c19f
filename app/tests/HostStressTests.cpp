// The waveform host under load, for the sanitizers: two files (stereo and
// mono, so that each load changes the number of graphs) loaded fifty times in
// turn by double clicks on their rows, each one played from the Play button,
// and every second one paused, resumed and closed while it plays; the others
// are replaced by the next load while they play. The render thread draws
// throughout and asks the host for the play status, the playback position
// and the selection texts on every frame. AddressSanitizer and
// ThreadSanitizer watch; the checks only see that each step took.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "Bass.h"
#include "HostTestSupport.h"
#include "MainWindowTestSupport.h"
#include "RequiredTools.h"

namespace {

using windowtest::Q;
using windowtest::WaitUntil;

constexpr int kRounds = 50;

class HostStress : public windowtest::ProgramTest {
 protected:
  void DoubleClickRow(int index) {
    QTreeWidget* list = FormMain->ListViewFiles;
    const QRect row = list->visualItemRect(list->topLevelItem(index));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 200, row.center().y()));
  }
  static bool Playing() { return BASS_ChannelIsActive(FormMain->LoadedChannel) == BASS_ACTIVE_PLAYING; }
};

TEST_F(HostStress, FiftyLoadsPlaysAndClosesOfTwoFilesWhileTheRenderThreadDraws) {
  REQUIRE_TOOLS("sox", "lame", "mutagen");
  const testsupport::TempDir files;
  const std::vector<mpegfixtures::TStretch> loud = {{0.5, 1.0}};
  const std::string stereo = hosttest::MakeSource(files, "stereo.mp3", hosttest::StereoWithInfo(), loud, 2.0);
  const std::string mono =
      hosttest::MakeSource(files, "mono.mp3", windowtest::FormatCase("Mpeg1Layer3At32000Mono"), loud, 2.0);
  home.WriteFile("Last.list", hosttest::LastListText({stereo, mono}));
  ASSERT_NO_FATAL_FAILURE(Start());
  FormMain->resize(FormMain->screen()->availableGeometry().size());  // as a window manager maximises it
  ASSERT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 2);
  hosttest::TFrameCounter frames;

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int row = round % 2;
    DoubleClickRow(row);
    ASSERT_EQ(FormMain->LoadedFileName, Q(row == 0 ? stereo : mono));
    QTest::mouseClick(FormMain->ToolButton4, Qt::LeftButton);
    ASSERT_TRUE(Playing());
    ASSERT_TRUE(frames.WaitForFrames(2));
    if (round % 2 == 1) {
      // Paused, resumed, then closed while it plays.
      QTest::mouseClick(FormMain->ToolButton12, Qt::LeftButton);
      ASSERT_EQ(BASS_ChannelIsActive(FormMain->LoadedChannel), BASS_ACTIVE_PAUSED);
      ASSERT_TRUE(frames.WaitForFrames(1));
      QTest::mouseClick(FormMain->ToolButton12, Qt::LeftButton);
      ASSERT_TRUE(Playing());
      QTest::mouseClick(FormMain->ToolButton20, Qt::LeftButton);
      ASSERT_TRUE(FormMain->LoadedFileName.isEmpty());
      std::lock_guard lock(hosttest::Waveform().CriticalSection);
      ASSERT_EQ(hosttest::Waveform().Items().Count(), 0);
    }
  }
}

}  // namespace
