// The main window as the waveform's host, as the user meets it: the program
// started by its program block on a 1920 x 1080 screen of its own, files
// loaded with " Load selected audio file ", the waveform's drawing surface
// driven by real mouse events through its window, playback on the audio
// layer's silent clock. Files are made at test time by sox and lame; ffprobe
// counts their frames.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "AudioSampling.h"
#include "MainWindowTestSupport.h"
#include "PanelSample.h"
#include "RequiredTools.h"
#include "ScaleFunctions.h"
#include "SegmentMarkers.h"
#include "Settings.h"
#include "WaveformPosition.h"
#include "Wavescope3DPanelControls.h"

namespace {

using namespace wavescope;
using testsupport::TempDir;
using windowtest::ErrorBox;
using windowtest::Q;
using windowtest::TBoxSeen;
using windowtest::TMessageBoxWatcher;
using windowtest::WaitUntil;

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

TWavescope3D& Waveform() { return *FormMain->Wavescope3D1; }
QWindow* Surface() { return Waveform().PanelSample->Surface(); }

TWavescopeItem* Item() {
  std::lock_guard lock(Waveform().CriticalSection);
  return Waveform().Items().Count() > 0 ? Waveform().Items().GetItem(0) : nullptr;
}

// A wheel turn as the platform delivers it to the widget under the point:
// spontaneous, through the application's filters.
void WheelAt(QPoint global, int angleDeltaY) {
  QWidget* target = QApplication::widgetAt(global);
  ASSERT_NE(target, nullptr);
  QWheelEvent event(target->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, angleDeltaY),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  qApp->notify(target, &event);
}

QString LabelText(TControlsLabel* label) { return label ? label->text() : QString(); }

class WaveformHost : public windowtest::ProgramTest {
 protected:
  // The two-stretch signal (loud 1-3 s and 4.5-5.5 s of 6.5 s), 44,100 Hz
  // stereo with lame's Info frame: 8 bytes a sample frame.
  std::string StereoFile(const std::string& name = "two stretches.mp3") {
    return windowtest::MakeAudioFile(files, name, windowtest::FormatCase("Mpeg1Layer3At44100StereoWithInfo"));
  }

  // The program started with the stereo file loaded and drawn.
  void StartWithAFileDrawn(const std::string& file) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Load(file));
    ASSERT_NO_FATAL_FAILURE(WaitForTheDrawnWaveform());
  }

  // The file's row in the list, selected, and " Load selected audio file ".
  void Load(const std::string& file) {
    FormMain->ListViewFiles->clear();
    FormMain->AddAudioFileToList(Q(file));
    ASSERT_EQ(FormMain->ListViewFiles->topLevelItemCount(), 1);
    FormMain->ListViewFiles->topLevelItem(0)->setSelected(true);
    Click(FormMain->ToolButton9);
    ASSERT_NE(Item(), nullptr);
  }

  // Once the start-up rotation is over and a frame is on screen.
  void WaitForTheDrawnWaveform() {
    ASSERT_TRUE(WaitUntil([] { return Waveform().RenderingStarted() && Waveform().FPS() > 0; }));
    QTest::qWait(Waveform().AnimationDuration() + 700);
  }

  // The surface column whose position the component's own mapping puts
  // nearest to the value (the mapping also tests the hover, so this is
  // asked before the real mouse comes).
  int ColumnOf(double value) {
    int best = 0;
    double distance = INFINITY;
    for (int x = 0; x < Waveform().PanelSample->width(); ++x) {
      const double d = std::fabs(Waveform().MousePosition2XValue(x) - value);
      if (d < distance) distance = d, best = x;
    }
    return best;
  }
  int MiddleRow() const { return Waveform().PanelSample->height() / 2; }

  // Hovers the marker with the real mouse until the component takes it as
  // hovered.
  void Hover(int marker, int x) {
    QTest::mouseMove(Surface(), QPoint(x - 3, MiddleRow()));
    QTest::mouseMove(Surface(), QPoint(x, MiddleRow()));
    ASSERT_TRUE(WaitUntil([marker] { return Waveform().FActiveMarker.load() == marker; })) << "marker " << marker;
  }
  void DragMarker(int marker, int toX) {
    std::int32_t x = 0;
    {
      std::lock_guard lock(Waveform().CriticalSection);
      x = ColumnOf(Item()->Markers.GetItem(marker)->Position);
    }
    ASSERT_NO_FATAL_FAILURE(Hover(marker, x));
    QTest::mousePress(Surface(), Qt::LeftButton, {}, QPoint(x, MiddleRow()));
    // As a hand drags: the first step stays on the marker and takes it along.
    const int direction = toX < x ? -1 : 1;
    for (int at = x + direction; at != toX; at += direction) QTest::mouseMove(Surface(), QPoint(at, MiddleRow()));
    QTest::mouseMove(Surface(), QPoint(toX, MiddleRow()));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(toX, MiddleRow()));
  }
  void RightClickMarker(int marker) {
    std::int32_t x = 0;
    {
      std::lock_guard lock(Waveform().CriticalSection);
      x = ColumnOf(Item()->Markers.GetItem(marker)->Position);
    }
    ASSERT_NO_FATAL_FAILURE(Hover(marker, x));
    QTest::mouseClick(Surface(), Qt::RightButton, {}, QPoint(x, MiddleRow()));
  }

  double Seconds(double position) const { return PositionSeconds(FormMain->LoadedChannel, position); }

  // The segments as start and end in seconds.
  std::vector<std::pair<double, double>> Segments() const {
    std::vector<std::pair<double, double>> result;
    for (const auto& s : FormMain->ScannedAudioSegments)
      result.emplace_back(s->StartPosition, s->StartPosition + s->Duration);
    return result;
  }

  // The markers stand in pairs at the segments, green and dark green.
  void ExpectMarkersOfTheSegments() {
    std::lock_guard lock(Waveform().CriticalSection);
    const auto segments = Segments();
    ASSERT_EQ(Item()->Markers.Count(), static_cast<int>(segments.size() * 2));
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const TWavescopeMarker& start = *Item()->Markers.GetItem(static_cast<int>(2 * k));
      const TWavescopeMarker& end = *Item()->Markers.GetItem(static_cast<int>(2 * k + 1));
      EXPECT_EQ(start.Color, kStartMarkerColor);
      EXPECT_EQ(end.Color, kEndMarkerColor);
      // Within a sample frame: a dragged marker stands between whole frames.
      EXPECT_NEAR(Seconds(start.Position), segments[k].first, 1.0 / 44100) << k;
      EXPECT_NEAR(Seconds(end.Position), segments[k].second, 1.0 / 44100) << k;
    }
  }

  TempDir files;
};

// -- The component in its place ----------------------------------------

TEST_F(WaveformHost, TheWaveformCarriesTheSettingsTheWindowStoresWithIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TWavescope3D& w = Waveform();
  EXPECT_EQ(w.objectName(), QStringLiteral("Wavescope3D1"));
  EXPECT_EQ(w.Caption(), QStringLiteral("Loading audio file..."));
  EXPECT_EQ(w.BackgroundColor(), 0u);
  EXPECT_EQ(w.BevelOuter(), TWavescopeBevel::bvLowered);
  EXPECT_EQ(w.PanelGraph->x(), 1);
  EXPECT_TRUE(w.Animate());
  EXPECT_EQ(w.Animations(), TWavescopeAnimations::All());
  EXPECT_EQ(w.ActiveIndex(), -1);
  EXPECT_EQ(w.ScrollBarHeight(), 16);
  EXPECT_EQ(w.ScrollBarType(), TWavescopeScrollBarType::wssbtWindows);
  EXPECT_TRUE(w.ShowCursor());
  EXPECT_FALSE(w.AllowQuickPlay());
  EXPECT_FALSE(w.AllowAmplitudeChangeWithKey());
  EXPECT_FALSE(w.CaptureMouseOnHover());
  EXPECT_EQ(w.SamplesVertexBufferUsageType(), TWavescopeSamplesVertexBufferUsageType::wssvbutStatic);
  // 13 pixels: 10 points at the component's 96 pixels per inch.
  EXPECT_EQ(w.ControlsFont().Size, 10);
  EXPECT_EQ(wavescope::FontPixelSize(w.ControlsFont().Size), 13);
  EXPECT_EQ(w.ControlsFont().Color, 0x00FF00u);
  EXPECT_TRUE(w.OnMarkerChange && w.OnPlay && w.OnPause && w.OnNeedPlaybackPosition && w.OnNeedAxisXText &&
              w.OnNeedPlayStatus && w.OnSelectionTextNeeded && w.OnCursorPositionTextNeeded);
  // No file: the upper group collapsed, nothing drawn.
  EXPECT_EQ(FormMain->GroupBox1->height(), 66);
  EXPECT_EQ(w.Items().Count(), 0);
  EXPECT_FALSE(w.RenderingStarted());
}

struct TLoadCase {
  const char* Format;
  std::uint32_t Channels;
  int VerticalFontPoints;
};

class WaveformHostLoads : public WaveformHost, public testing::WithParamInterface<TLoadCase> {};

TEST_P(WaveformHostLoads, ShowOneItemWithAGraphPerChannelSampledFromTheFile) {
  REQUIRE_TOOLS("sox", "lame", "ffprobe");
  const TLoadCase& c = GetParam();
  const mpegfixtures::TFormatCase& format = windowtest::FormatCase(c.Format);
  const std::string file = windowtest::MakeAudioFile(files, "song.mp3", format);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Load(file));
  ASSERT_NO_FATAL_FAILURE(Load(file));  // a second load sizes the fonts the same
  TWavescope3D& w = Waveform();
  EXPECT_EQ(FormMain->LoadedFileName, Q(file));
  EXPECT_NE(FormMain->LoadedChannel, 0u);
  EXPECT_EQ(FormMain->GroupBox1->height(), 360);
  EXPECT_EQ(w.height(), FormMain->PanelTop->height() - 59);
  EXPECT_TRUE(w.ShowCursor() && w.SolidCursor() && w.AllowQuickPlay() && w.ShowControls() && w.SampleScroll());
  // Track bar 2: 500,000 points shared by the channels.
  EXPECT_EQ(w.MaximumVertexCount(), 500000 / c.Channels);
  EXPECT_EQ(w.ControlsFont().Size, 10);
  EXPECT_TRUE(w.RenderingStarted());

  std::lock_guard lock(w.CriticalSection);
  ASSERT_EQ(w.Items().Count(), 1);
  const TWavescopeItem& item = *Item();
  EXPECT_EQ(item.DisplayType, TWavescopeType::wstMulti);
  EXPECT_EQ(item.MultiCount, static_cast<int>(c.Channels));
  EXPECT_EQ(item.Axis.AxisY.RangeType, TWavescopeItemAxisRangeType::wsiartCustom);
  EXPECT_EQ(item.Axis.AxisY.CustomRangeMaximum, 1.0);
  EXPECT_EQ(item.Axis.AxisY.GridCount, 4);
  EXPECT_EQ(item.Axis.AxisY.Font.Size, c.VerticalFontPoints);
  EXPECT_EQ(item.Axis.AxisX.Font.Size, 8);
  EXPECT_EQ(item.Axis.AxisX.Position, TWavescopeItemAxisXPosition::wsiapxBottom);
  EXPECT_TRUE(item.Axis.CenterLine);
  EXPECT_EQ(item.Axis.CenterLinePosition, TWavescopeItemCenterLinePosition::wsiclpFront);
  EXPECT_EQ(item.Caption.Text, "song.mp3");
  // F from ffprobe: every frame of 1,152 samples (the Info frame is none).
  const std::int64_t frames = mpegfixtures::Probe(file).Frames * format.SamplesPerFrame;
  const std::int64_t step = SamplingStep(frames, 500000 / c.Channels);
  EXPECT_EQ(item.Length(), static_cast<double>(frames * 4 * c.Channels));
  ASSERT_EQ(item.GraphItems.Count(), static_cast<int>(c.Channels));
  for (std::uint32_t i = 0; i < c.Channels; ++i) {
    const TWavescopeGraphItem& graph = *item.GraphItems.GetItem(static_cast<int>(i));
    EXPECT_EQ(graph.Name, "Channel " + std::to_string(i + 1));
    EXPECT_EQ(graph.Color, 0x227722u);
    EXPECT_EQ(graph.BottomColor, 0x00FF00u);
    EXPECT_EQ(graph.Group, static_cast<int>(i));
    EXPECT_EQ(static_cast<std::int64_t>(graph.SampleCount()), frames / step);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, WaveformHostLoads,
                         testing::Values(TLoadCase{"Mpeg1Layer3At44100StereoWithInfo", 2, 6},
                                         TLoadCase{"Mpeg1Layer3At32000Mono", 1, 6}),
                         [](const auto& test) { return std::to_string(test.param.Channels) + "Channels"; });

TEST_F(WaveformHost, TheDrawnWaveformShowsBothChannelsWithTheirTimes) {
  REQUIRE_TOOLS("sox", "lame");
  const std::string file = StereoFile();
  ASSERT_NO_FATAL_FAILURE(StartWithAFileDrawn(file));
  const QImage shot = windowtest::SaveScreenshot(*FormMain, QStringLiteral("waveform-host-loaded"));
  // Green columns where the signal is loud (1-3 s, 4.5-5.5 s, behind the
  // codec's delay of 25 ms), none but the centre lines where it is silent.
  const QPoint surface = Waveform().PanelSample->mapTo(FormMain, QPoint(0, 0));
  const int height = Waveform().PanelSample->height();
  const auto greenRows = [&](double seconds) {
    const int x = surface.x() + ColumnOf(seconds * 352800);
    int rows = 0;
    for (int y = surface.y(); y < surface.y() + height; ++y) {
      const QColor c = shot.pixelColor(x, y);
      if (c.green() > 150 && c.red() < 120 && c.blue() < 120) ++rows;
    }
    return rows;
  };
  for (const double loud : {1.5, 2.5, 5.0}) EXPECT_GT(greenRows(loud), height / 4) << loud << " s";
  for (const double silent : {0.5, 3.8, 6.2}) EXPECT_LT(greenRows(silent), height / 20) << silent << " s";
  // The horizontal captions are times of the file: T(x) of their values.
  EXPECT_EQ(FormMain->Wavescope3D1NeedAxisXText(nullptr, Item(), 352800 * 2.5), QStringLiteral("00:00:02.50"));
  const QList<QLabel*> captions = Waveform().PanelCaptionsBottom->findChildren<QLabel*>();
  ASSERT_FALSE(captions.isEmpty());
  for (const QLabel* caption : captions)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^00:00:0\\d\\.\\d\\d$")).match(caption->text()).hasMatch())
        << caption->text().toStdString();
}

// -- Segments as marker pairs ------------------------------------------------

TEST_F(WaveformHost, ScanShowsEachSegmentAsAPairAndMarkerEditsChangeTheSegments) {
  REQUIRE_TOOLS("sox", "lame");
  const std::string file = StereoFile();
  ASSERT_NO_FATAL_FAILURE(StartWithAFileDrawn(file));
  TMessageBoxWatcher watcher;
  Click(FormMain->ToolButton5);
  ASSERT_EQ(FormMain->ScannedAudioSegments.size(), 2u);
  ExpectMarkersOfTheSegments();
  QTest::qWait(200);
  windowtest::SaveScreenshot(*FormMain, QStringLiteral("waveform-host-scanned"));

  // The end of segment 1 dragged 40 pixels left: its start stays, its end is
  // where the mouse let go.
  const auto before = Segments();
  int endColumn = 0;
  {
    std::lock_guard lock(Waveform().CriticalSection);
    endColumn = ColumnOf(Item()->Markers.GetItem(1)->Position);
  }
  ASSERT_NO_FATAL_FAILURE(DragMarker(1, endColumn - 40));
  auto after = Segments();
  EXPECT_EQ(after[0].first, before[0].first);
  EXPECT_DOUBLE_EQ(after[0].second, Seconds(Waveform().MousePosition2XValue(endColumn - 40)));
  EXPECT_LT(after[0].second, before[0].second);
  // The start of segment 2 dragged 30 pixels left: its end stays.
  int startColumn = 0;
  {
    std::lock_guard lock(Waveform().CriticalSection);
    startColumn = ColumnOf(Item()->Markers.GetItem(2)->Position);
  }
  ASSERT_NO_FATAL_FAILURE(DragMarker(2, startColumn - 30));
  after = Segments();
  EXPECT_DOUBLE_EQ(after[1].first, Seconds(Waveform().MousePosition2XValue(startColumn - 30)));
  EXPECT_LT(after[1].first, before[1].first);
  EXPECT_NEAR(after[1].second, before[1].second, 1e-9);
  windowtest::SaveScreenshot(*FormMain, QStringLiteral("waveform-host-markers-moved"));

  // A right click on the start of segment 1 takes the pair and the segment.
  ASSERT_NO_FATAL_FAILURE(RightClickMarker(0));
  ASSERT_EQ(FormMain->ScannedAudioSegments.size(), 1u);
  EXPECT_NEAR(Segments()[0].second, after[1].second, 1e-9);
  ExpectMarkersOfTheSegments();
  // And one on the end marker of the segment left: nothing is left.
  ASSERT_NO_FATAL_FAILURE(RightClickMarker(1));
  EXPECT_TRUE(FormMain->ScannedAudioSegments.empty());
  ExpectMarkersOfTheSegments();
  EXPECT_TRUE(watcher.Boxes.isEmpty());
}

TEST_F(WaveformHost, TheSelectionIsAddedAsASegmentAndClearResultsTakesThemAll) {
  REQUIRE_TOOLS("sox", "lame");
  const std::string file = StereoFile();
  ASSERT_NO_FATAL_FAILURE(StartWithAFileDrawn(file));
  Click(FormMain->ToolButton5);
  ASSERT_EQ(FormMain->ScannedAudioSegments.size(), 2u);
  // A selection made by a left and a right press away from the markers.
  const int width = Waveform().PanelSample->width();
  const int left = width * 93 / 100;
  const int right = width * 97 / 100;
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(left, MiddleRow()));
  QTest::mouseClick(Surface(), Qt::RightButton, {}, QPoint(right, MiddleRow()));
  double start = 0;
  double end = 0;
  {
    std::lock_guard lock(Waveform().CriticalSection);
    start = Item()->SelectionStart;
    end = Item()->SelectionEnd;
  }
  ASSERT_LT(start, end);
  Click(FormMain->ToolButton22);
  ASSERT_EQ(FormMain->ScannedAudioSegments.size(), 3u);
  EXPECT_DOUBLE_EQ(Segments()[2].first, Seconds(start));
  EXPECT_DOUBLE_EQ(Segments()[2].second, Seconds(end));
  ExpectMarkersOfTheSegments();
  QTest::qWait(200);
  windowtest::SaveScreenshot(*FormMain, QStringLiteral("waveform-host-selection-added"));

  Click(FormMain->ToolButton15);
  EXPECT_TRUE(FormMain->ScannedAudioSegments.empty());
  std::lock_guard lock(Waveform().CriticalSection);
  EXPECT_EQ(Item()->Markers.Count(), 0);
}

TEST_F(WaveformHost, WithoutAFileTheSegmentCommandsChangeNothingAndScanShowsNoBox) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Segments of an earlier file survive " Close ".
  FormMain->ScannedAudioSegments.push_back(std::make_unique<TAudioSegmentClass>());
  TMessageBoxWatcher watcher;
  Click(FormMain->ToolButton22);
  Click(FormMain->ToolButton15);
  EXPECT_EQ(FormMain->ScannedAudioSegments.size(), 1u);
  // The scan of no file finds nothing, and the list is emptied.
  Click(FormMain->ToolButton5);
  EXPECT_TRUE(FormMain->ScannedAudioSegments.empty());
  EXPECT_TRUE(watcher.Boxes.isEmpty());
  EXPECT_EQ(Waveform().Items().Count(), 0);
}

TEST_F(WaveformHost, SegmentsOfAnEarlierFileStayAfterALoadAndReturnWithTheNextAddition) {
  REQUIRE_TOOLS("sox", "lame");
  const std::string a = StereoFile("a.mp3");
  const std::string b = StereoFile("b.mp3");
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Load(a));
  Click(FormMain->ToolButton5);
  ASSERT_EQ(FormMain->ScannedAudioSegments.size(), 2u);
  ASSERT_NO_FATAL_FAILURE(Load(b));
  EXPECT_EQ(FormMain->ScannedAudioSegments.size(), 2u);
  {
    std::lock_guard lock(Waveform().CriticalSection);
    EXPECT_EQ(Item()->Markers.Count(), 0);
    // A load selects the whole item.
    EXPECT_EQ(Item()->SelectionEnd, Item()->Length());
  }
  Click(FormMain->ToolButton22);
  EXPECT_EQ(FormMain->ScannedAudioSegments.size(), 3u);
  ExpectMarkersOfTheSegments();
}

// -- Playback on the silent clock ----------------------------------------

TEST_F(WaveformHost, PlayPauseAndStopDriveTheStreamAndTheControlsBarShowsItsTexts) {
  REQUIRE_TOOLS("sox", "lame");
  const std::string file = StereoFile();
  ASSERT_NO_FATAL_FAILURE(StartWithAFileDrawn(file));
  const HSTREAM channel = FormMain->LoadedChannel;
  const auto status = [] { return FormMain->Wavescope3D1NeedPlayStatus(nullptr, Item()); };
  const auto position = [] { return FormMain->Wavescope3D1NeedPlaybackPosition(nullptr, Item()); };
  // Pause while stopped changes nothing.
  Click(FormMain->ToolButton12);
  EXPECT_EQ(status(), TWavescopePlayStatus::wspsStoped);

  const auto started = std::chrono::steady_clock::now();
  Click(FormMain->ToolButton4);
  EXPECT_EQ(status(), TWavescopePlayStatus::wspsPlaying);
  QTest::qWait(1000);
  // About a second a second: the seconds played against the seconds passed.
  const double played = BASS_ChannelBytes2Seconds(channel, static_cast<std::uint64_t>(position()));
  const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(played, passed * 0.5);
  EXPECT_LE(played, passed + 0.1);

  Click(FormMain->ToolButton12);
  EXPECT_EQ(status(), TWavescopePlayStatus::wspsPaused);
  const double paused = position();
  QTest::qWait(300);
  EXPECT_EQ(position(), paused);
  Click(FormMain->ToolButton12);  // resumes
  EXPECT_EQ(status(), TWavescopePlayStatus::wspsPlaying);
  ASSERT_TRUE(WaitUntil([&] { return position() > paused; }));

  Click(FormMain->ToolButton11);
  EXPECT_EQ(status(), TWavescopePlayStatus::wspsStoped);
  EXPECT_EQ(position(), 0);

  // The component's play from a position (a marker's, its own bar's).
  FormMain->Wavescope3D1Play(&Waveform(), Item(), 352800 * 3.0 + 5);
  EXPECT_EQ(status(), TWavescopePlayStatus::wspsPlaying);
  EXPECT_GE(position(), 352800 * 3.0);
  FormMain->Wavescope3D1Pause(&Waveform(), Item());
  EXPECT_EQ(status(), TWavescopePlayStatus::wspsPaused);

  // The controls bar's selection texts come from the render thread: the whole
  // file is selected after a load.
  TWavescope3DPanelControls& bar = *Waveform().PanelControls;
  const QString total = QStringLiteral("Total: ") + QString::fromStdU16String(LengthTimeText(channel));
  ASSERT_TRUE(WaitUntil([&] { return LabelText(bar.LabelTotal) == total; })) << LabelText(bar.LabelTotal).toStdString();
  EXPECT_EQ(LabelText(bar.LabelStart), QStringLiteral("Start: 00:00:00.00"));
  EXPECT_EQ(LabelText(bar.LabelEnd), QStringLiteral("End: ") + QString::fromStdU16String(LengthTimeText(channel)));
  EXPECT_EQ(LabelText(bar.LabelSelection), total.mid(7).prepend(QStringLiteral("Selection: ")));

  // "Position: " follows the mouse over the surface.
  const int x = Waveform().PanelSample->width() / 3;
  const QString expected = QStringLiteral("Position: ") +
                           QString::fromStdU16String(PositionTimeText(channel, Waveform().MousePosition2XValue(x)));
  QTest::mouseMove(Surface(), QPoint(x, MiddleRow()));
  ASSERT_TRUE(WaitUntil([&] { return LabelText(bar.LabelPosition) == expected; }))
      << LabelText(bar.LabelPosition).toStdString();
  windowtest::SaveScreenshot(*FormMain, QStringLiteral("waveform-host-playback"));
}

// -- Faults mended ---------------------------------------------------------------

// " Close ", another load, a cut and the batch all come while sampling lets
// events through; they must wait, and the close request closes the window
// once sampling is done, without anything freed under it.
TEST_F(WaveformHost, CommandsDuringSamplingWaitAndAClosePostedMeanwhileClosesAfterIt) {
  REQUIRE_TOOLS("sox", "lame", "ffprobe");
  // Two hundred copies of the 6.5 s signal without an Info frame, joined:
  // 21 minutes 40 seconds, long enough for sampling to let events through.
  const std::string part =
      windowtest::MakeAudioFile(files, "part.mp3", windowtest::FormatCase("Mpeg1Layer3At44100StereoWithoutInfo"));
  const std::vector<std::string> parts(200, part);
  const std::string file = mpegfixtures::JoinFiles(files, "long.mp3", parts);
  const std::string other = StereoFile("other.mp3");
  ASSERT_NO_FATAL_FAILURE(Start());
  FormMain->AddAudioFileToList(Q(file));
  FormMain->AddAudioFileToList(Q(other));
  FormMain->ScannedAudioSegments.push_back(std::make_unique<TAudioSegmentClass>());
  FormMain->ScannedAudioSegments.back()->Duration = 1;

  bool ranWhileBusy = false;
  QTimer::singleShot(0, FormMain, [&] {
    ranWhileBusy = FormMain->Busy();
    Click(FormMain->ToolButton20);  // " Close "
    FormMain->Close1->trigger();    // "File" > "Close"
    FormMain->ListViewFiles->topLevelItem(1)->setSelected(true);
    Click(FormMain->ToolButton9);   // another load
    Click(FormMain->ToolButton6);   // the cut
    Click(FormMain->ToolButton8);   // the batch
    FormMain->Exit1->trigger();     // a close request: it waits
  });
  TMessageBoxWatcher watcher;
  FormMain->ListViewFiles->topLevelItem(0)->setSelected(true);
  Click(FormMain->ToolButton9);
  EXPECT_TRUE(ranWhileBusy);
  EXPECT_TRUE(watcher.Boxes.isEmpty());
  EXPECT_EQ(FormMain->LoadedFileName, Q(file));
  {
    std::lock_guard lock(Waveform().CriticalSection);
    ASSERT_EQ(Waveform().Items().Count(), 1);
    const std::int64_t frames = mpegfixtures::Probe(file).Frames * 1152;
    const std::int64_t step = SamplingStep(frames, 250000);
    EXPECT_EQ(Item()->Caption.Text, "long.mp3");
    EXPECT_EQ(static_cast<std::int64_t>(Item()->GraphItems.GetItem(1)->SampleCount()), frames / step);
  }
  EXPECT_FALSE(FormMain->Busy());
  QCoreApplication::processEvents();
  EXPECT_FALSE(FormMain->isVisible());
  EXPECT_EQ(FormMain->ScannedAudioSegments.size(), 1u);
}

TEST_F(WaveformHost, AFileThatDoesNotOpenGivesTheBoxAndTheClosedState) {
  REQUIRE_TOOLS("sox", "lame");
  const std::string good = StereoFile();
  const std::string bad = files / "x.mp3";
  testsupport::WriteFileBytes(bad, testsupport::Ascii("This is a text file, not an MPEG audio file.\n"));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Load(good));
  Click(FormMain->ToolButton5);
  ASSERT_EQ(FormMain->ScannedAudioSegments.size(), 2u);
  TMessageBoxWatcher watcher;
  watcher.ScreenshotName = QStringLiteral("waveform-host-open-error");
  FormMain->LoadAudioFile(Q(bad));
  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({ErrorBox("Error opening audio file!", QMessageBox::Ok)}));
  EXPECT_EQ(FormMain->GroupBox1->height(), 66);
  EXPECT_TRUE(FormMain->LoadedFileName.isEmpty());
  EXPECT_EQ(Waveform().Items().Count(), 0);
  EXPECT_FALSE(Waveform().RenderingStarted());
  // The segments stay, as " Close " keeps them; playback does nothing.
  EXPECT_EQ(FormMain->ScannedAudioSegments.size(), 2u);
  Click(FormMain->ToolButton4);
  EXPECT_EQ(FormMain->Wavescope3D1NeedPlayStatus(nullptr, nullptr), TWavescopePlayStatus::wspsStoped);
}

TEST_F(WaveformHost, CloseCollapsesTheGroupEmptiesTheWaveformAndKeepsTheSegments) {
  REQUIRE_TOOLS("sox", "lame");
  const std::string file = StereoFile();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Load(file));
  Click(FormMain->ToolButton5);
  const HSTREAM channel = FormMain->LoadedChannel;
  Click(FormMain->ToolButton20);
  EXPECT_EQ(FormMain->GroupBox1->height(), 66);
  EXPECT_TRUE(FormMain->LoadedFileName.isEmpty());
  EXPECT_EQ(Waveform().Items().Count(), 0);
  EXPECT_FALSE(Waveform().RenderingStarted());
  EXPECT_EQ(FormMain->LoadedChannel, channel);  // the freed handle's value
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(FormMain->ScannedAudioSegments.size(), 2u);
  // " Perform the cut " then runs on an empty name: nothing is written, and
  // the cut says so.
  TMessageBoxWatcher watcher;
  Click(FormMain->ToolButton6);
  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({ErrorBox("\r\nFile format not supported."),
                                            windowtest::InformationBox("Processing finished, 0 cut(s) saved.")}));
  int outputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(files.path()))
    if (entry.path().filename().string().find(" - 0") != std::string::npos) ++outputs;
  EXPECT_EQ(outputs, 0);
}

// -- The wheel --------------------------------------------------------------

TEST_F(WaveformHost, TheWheelZoomsOverTheWaveformScrollsTheListElsewhereAndStaysWithADialogAbove) {
  REQUIRE_TOOLS("sox", "lame");
  const std::string file = StereoFile();
  ASSERT_NO_FATAL_FAILURE(StartWithAFileDrawn(file));
  // Enough rows for the list to scroll.
  for (int i = 0; i < 60; ++i) FormMain->AddAudioFileToList(Q(file));
  FormMain->activateWindow();
  FormMain->ListViewFiles->setFocus();
  ASSERT_TRUE(WaitUntil([] { return FormMain->ListViewFiles->hasFocus(); }));
  const auto zoom = [] {
    std::lock_guard lock(Waveform().CriticalSection);
    return Item()->Zoom();
  };

  // Over the waveform's scroll bar (a widget of the window that is not the
  // drawing surface): the waveform zooms, the list keeps its place.
  QScrollBar* listBar = FormMain->ListViewFiles->verticalScrollBar();
  const int listAt = listBar->value();
  const QPoint overWaveform = Waveform().mapToGlobal(QPoint(Waveform().width() / 2, Waveform().height() - 4));
  ASSERT_NO_FATAL_FAILURE(WheelAt(overWaveform, 120));
  ASSERT_TRUE(WaitUntil([&] { return zoom() > 1.0; }));
  EXPECT_EQ(listBar->value(), listAt);
  EXPECT_TRUE(FormMain->ListViewFiles->hasFocus());

  // Over the list: the list scrolls, the waveform keeps its zoom.
  QTest::qWait(Waveform().AnimationDuration() + 200);
  const double zoomed = zoom();
  const QWidget* viewport = FormMain->ListViewFiles->viewport();
  ASSERT_NO_FATAL_FAILURE(WheelAt(viewport->mapToGlobal(viewport->rect().center()), -120));
  EXPECT_GT(listBar->value(), listAt);
  EXPECT_EQ(zoom(), zoomed);

  // The settings window above the waveform keeps its wheel turns: its track
  // bar moves, the waveform does not zoom.
  ASSERT_NE(FormSettings, nullptr);
  FormSettings->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FormSettings));
  // Its track bar over the waveform's middle.
  const QPoint waveformMiddle = Waveform().mapToGlobal(Waveform().rect().center());
  const QPoint trackBarMiddle = FormSettings->TrackBar1->mapToGlobal(FormSettings->TrackBar1->rect().center());
  FormSettings->move(FormSettings->pos() + waveformMiddle - trackBarMiddle);
  FormSettings->raise();
  QTest::qWait(200);
  const QPoint onTrackBar = FormSettings->TrackBar1->mapToGlobal(FormSettings->TrackBar1->rect().center());
  ASSERT_TRUE(QRect(Waveform().mapToGlobal(QPoint()), Waveform().size()).contains(onTrackBar));
  const int trackBarAt = FormSettings->TrackBar1->value();
  ASSERT_NO_FATAL_FAILURE(WheelAt(onTrackBar, 120));
  EXPECT_NE(FormSettings->TrackBar1->value(), trackBarAt);
  QTest::qWait(100);
  EXPECT_EQ(zoom(), zoomed);
  windowtest::SaveScreenshot(*FormMain, QStringLiteral("waveform-host-settings-above"));
  FormSettings->hide();
}

}  // namespace
