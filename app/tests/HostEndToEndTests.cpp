// The road a user walks, through the real program on a 1920 x 1080 screen of
// its own, started by the program block and driven by real mouse and key
// events on the window's controls and on the waveform's drawing surface:
// a file of three loud stretches, restored from "Last.list", is loaded by a
// double click, scanned into three marker pairs, edited on the waveform (an
// end marker dragged, a start marker right-clicked away, a selection added
// as a segment) and cut. Each step is kept as a screenshot in
// build/test-screenshots/host-e2e-*.png.
//
// The expected times come from outside the program where they can: the scan
// run on its own for the segments it finds, the component's own mapping of
// a surface column to a position (MousePosition2XValue) for the places the
// mouse went, and byte offsets of the 32-bit float stereo stream turned into
// seconds by hand: 2 channels x 4 bytes x 44,100 = 352,800 bytes a second.
// The markers' lines are looked for where the drawing puts a position with
// the whole item in view (its length spread over the surface's width), and
// the mouse at each line must find its marker there.
// ffprobe's packets (it lists no Info frame, so its packet k is the source's
// frame k + 1) give the frames each output must hold, mutagen its tag.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "DetectSilence.h"
#include "HostTestSupport.h"
#include "MainWindowTestSupport.h"
#include "PanelSample.h"
#include "RequiredTools.h"
#include "Wavescope3DPanelControls.h"
#include "render/WS3DSurface.h"

namespace {

using testsupport::TempDir;
using windowtest::InformationBox;
using windowtest::Q;
using windowtest::TBoxSeen;
using windowtest::TMessageBoxWatcher;
using windowtest::WaitUntil;

constexpr double kBytesPerSecond = 2 * 4 * 44100.0;
constexpr double kFrameSeconds = 1152.0 / 44100.0;  // t: one MPEG-1 Layer III frame
constexpr std::uint32_t kStartColour = 0x00FF00;      // $00BBGGRR: green
constexpr std::uint32_t kEndColour = 0x008000;        // dark green

// The program's defaults: 500 ms, 10 %, 100 ms, -100 ms.
TAudioSegments ScanOnItsOwn(const std::string& path) {
  TAudioSegments segments;
  ScanAudioForLoudParts(segments, Q(path).toStdU16String(), 0.5, 0.1, 0.1, -0.1);
  return segments;
}

struct TMarkerSeen {
  double Position;
  std::uint32_t Color;
};

std::vector<TMarkerSeen> Markers() {
  std::lock_guard lock(hosttest::Waveform().CriticalSection);
  std::vector<TMarkerSeen> seen;
  if (const wavescope::TWavescopeItem* item = hosttest::Item())
    for (int i = 0; i < item->Markers.Count(); ++i)
      seen.push_back({item->Markers.GetItem(i)->Position, item->Markers.GetItem(i)->Color});
  return seen;
}

std::vector<TAudioSegment> Segments() {
  std::vector<TAudioSegment> segments;
  for (const auto& s : FormMain->ScannedAudioSegments) segments.push_back({s->StartPosition, s->Duration});
  return segments;
}

// Seconds of a position, as the host converts it: truncated to whole bytes.
double Seconds(double position) { return std::trunc(position) / kBytesPerSecond; }

class HostEndToEnd : public windowtest::ProgramTest {
 protected:
  wavescope::TWavescope3D& W() const { return hosttest::Waveform(); }
  QWindow* Surface() const { return W().Surface(); }
  int SurfaceWidth() const { return W().PanelSample->width(); }
  int SurfaceHeight() const { return W().PanelSample->height(); }

  // A row high in the upper band, above the waves (half of full scale) and
  // the grid's first line, and its twin low in the lower band.
  int QuietRow() const { return SurfaceHeight() / 16; }
  int LowRow() const { return SurfaceHeight() - 1 - QuietRow(); }

  // The screen's picture of the window, and where the surface lies in it.
  QImage Shot(const char* name) {
    const QImage image = windowtest::SaveScreenshot(*FormMain, QStringLiteral("host-e2e-") + name);
    surfaceOrigin = W().PanelSample->mapTo(FormMain, QPoint(0, 0));
    return image;
  }

  // Where the drawing puts a position with the whole item in view: the
  // item's length spread over the surface's columns, so position p lies at
  // p / Length x W from the surface's left edge (in pixels, not columns).
  double DrawnAt(double position) const {
    std::lock_guard lock(W().CriticalSection);
    return position / hosttest::Item()->Length() * SurfaceWidth();
  }

  // The light of a line of pure green on a row of the picture, in the four
  // columns on either side of `at`: the sum of its green, and the green's
  // centre. Multisampling spreads a line over two columns, the light over
  // both (a start marker's 255 as 128 + 128 or 191 + 64).
  struct TLight {
    int Green = 0;
    double Centre = 0;
    bool Pure = true;  // no red or blue beside it
  };
  TLight LightAt(const QImage& image, double at, int y) const {
    TLight light;
    double moment = 0;
    for (int x = static_cast<int>(at) - 4; x <= static_cast<int>(at) + 4; ++x) {
      const QColor c = image.pixelColor(surfaceOrigin + QPoint(x, y));
      light.Pure = light.Pure && c.red() <= 24 && c.blue() <= 24;
      if (c.green() <= 8) continue;
      light.Green += c.green();
      moment += (x + 0.5) * c.green();
    }
    light.Centre = light.Green > 0 ? moment / light.Green : 0;
    return light;
  }

  // Whether the picture shows a marker of the colour at the position: its
  // light, of the marker's green, centred within a pixel of where the
  // drawing puts the position, on a row of each band.
  bool ShowsMarker(const QImage& image, double position, std::uint32_t colour) const {
    const int green = static_cast<int>((colour >> 8) & 0xFF);
    const double at = DrawnAt(position);
    for (const int y : {QuietRow(), LowRow()}) {
      const TLight light = LightAt(image, at, y);
      if (!light.Pure || std::abs(light.Green - green) > 24 || std::abs(light.Centre - at) > 1) return false;
    }
    return true;
  }

  // The surface's column that shows most of the marker's light: where a
  // user points at it.
  int ColumnShowing(const QImage& image, double position) const {
    const double at = DrawnAt(position);
    int best = static_cast<int>(at);
    for (int x = static_cast<int>(at) - 2; x <= static_cast<int>(at) + 2; ++x)
      if (image.pixelColor(surfaceOrigin + QPoint(x, QuietRow())).green() >
          image.pixelColor(surfaceOrigin + QPoint(best, QuietRow())).green())
        best = x;
    return best;
  }

  // The marker the component finds under the mouse at a surface column.
  std::int64_t HoveredAt(int x) {
    QTest::mouseMove(Surface(), QPoint(x, QuietRow()));
    return W().FActiveMarker.load();
  }

  // The mouse leaves the markers alone: over the upper band at column 2,
  // far from every marker.
  void MouseAway() {
    QTest::mouseMove(Surface(), QPoint(2, QuietRow()));
    EXPECT_EQ(W().FActiveMarker.load(), -1);
  }

  // A left-button drag on the surface from column `from` to column `to`,
  // two pixels a move, so that the first move still finds the marker the
  // press found under the mouse.
  void Drag(int from, int to) {
    const int y = QuietRow();
    QTest::mouseMove(Surface(), QPoint(from, y));
    QTest::mousePress(Surface(), Qt::LeftButton, {}, QPoint(from, y));
    const int step = to < from ? -2 : 2;
    for (int x = from + step; step < 0 ? x > to : x < to; x += step) QTest::mouseMove(Surface(), QPoint(x, y));
    QTest::mouseMove(Surface(), QPoint(to, y));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(to, y));
  }

  void Press(Qt::MouseButton button, int x) {
    QTest::mouseMove(Surface(), QPoint(x, QuietRow()));
    QTest::mouseClick(Surface(), button, {}, QPoint(x, QuietRow()));
  }

  QPoint surfaceOrigin;
};

TEST_F(HostEndToEnd, LoadScanEditAndCutAFileRestoredFromTheLastList) {
  REQUIRE_TOOLS("sox", "lame", "ffprobe", "mutagen");
  const TempDir files;
  const std::string source = hosttest::MakeSource(files, "Three stretches.mp3");
  home.WriteFile("Last.list", hosttest::LastListText({source}));
  ASSERT_NO_FATAL_FAILURE(Start());
  FormMain->resize(FormMain->screen()->availableGeometry().size());  // as a window manager maximises it
  QTreeWidget* list = FormMain->ListViewFiles;
  ASSERT_EQ(list->topLevelItemCount(), 1);
  ASSERT_EQ(list->topLevelItem(0)->text(0), Q(source));
  TMessageBoxWatcher watcher;

  // A double click on the row loads the file.
  const QRect row = list->visualItemRect(list->topLevelItem(0));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 200, row.center().y()));
  ASSERT_EQ(FormMain->LoadedFileName, Q(source));
  hosttest::TFrameCounter frames;
  ASSERT_TRUE(hosttest::WaitForStartupAnimationEnd(frames));
  MouseAway();
  Shot("1-loaded");
  {
    std::lock_guard lock(W().CriticalSection);
    ASSERT_NE(hosttest::Item(), nullptr);
    // The decoded float stream's length: ffprobe's frames x 1152 sample
    // frames x 8 bytes.
    EXPECT_EQ(hosttest::Item()->Length(), static_cast<double>(mpegfixtures::Probe(source).Frames) * 1152 * 8);
  }

  // " Scan audio ": three segments, the scan's own, as three marker pairs.
  QTest::mouseClick(FormMain->ToolButton5, Qt::LeftButton);
  const TAudioSegments scanned = ScanOnItsOwn(source);
  ASSERT_EQ(scanned.size(), 3u);
  ASSERT_EQ(Segments().size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(Segments()[k].StartPosition, scanned[k].StartPosition) << k;
    EXPECT_EQ(Segments()[k].Duration, scanned[k].Duration) << k;
  }
  std::vector<TMarkerSeen> markers = Markers();
  ASSERT_EQ(markers.size(), 6u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(markers[2 * k].Color, kStartColour);
    EXPECT_EQ(markers[2 * k + 1].Color, kEndColour);
    // Whole sample frames of 8 bytes.
    EXPECT_NEAR(markers[2 * k].Position, scanned[k].StartPosition * kBytesPerSecond, 8) << k;
    EXPECT_NEAR(markers[2 * k + 1].Position, (scanned[k].StartPosition + scanned[k].Duration) * kBytesPerSecond, 8)
        << k;
  }
  {
    // The whole item in view, from its start.
    std::lock_guard lock(W().CriticalSection);
    EXPECT_EQ(hosttest::Item()->Zoom(), 1);
    EXPECT_EQ(hosttest::Item()->Position(), 0);
  }
  ASSERT_TRUE(frames.WaitForFrames(3));
  QImage image = Shot("2-scanned");
  std::vector<int> columns;  // where the picture shows each marker
  for (std::size_t i = 0; i < markers.size(); ++i) {
    EXPECT_TRUE(ShowsMarker(image, markers[i].Position, markers[i].Color)) << "marker " << i;
    columns.push_back(ColumnShowing(image, markers[i].Position));
  }
  // The component's own mapping of the mouse finds each marker where the
  // picture shows it. (It spreads the item over W - 2 columns where the
  // drawing spreads it over W, so it puts a marker at column X up to
  // 2X / W further left than the picture does: up to 2 pixels at the
  // right edge, within the hover test's 5.)
  for (std::size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(HoveredAt(columns[i]), static_cast<std::int64_t>(i));
    EXPECT_NEAR(W().MousePosition2XValue(columns[i]), markers[i].Position,
                5.0 / (SurfaceWidth() - 2) * hosttest::Item()->Length()) << "marker " << i;
  }
  MouseAway();

  // Segment 2's end marker dragged 40 pixels left: its duration ends where
  // the mouse let go; its start and the other segments stay.
  const std::vector<TMarkerSeen> scannedMarkers = markers;
  Drag(columns[3], columns[3] - 40);
  const double draggedTo = W().MousePosition2XValue(columns[3] - 40);
  MouseAway();
  markers = Markers();
  ASSERT_EQ(markers.size(), 6u);
  EXPECT_EQ(markers[3].Position, draggedTo);
  EXPECT_EQ(markers[2].Position, scannedMarkers[2].Position);
  ASSERT_EQ(Segments().size(), 3u);
  EXPECT_EQ(Segments()[1].StartPosition, scanned[1].StartPosition);
  EXPECT_DOUBLE_EQ(Segments()[1].Duration, Seconds(draggedTo) - scanned[1].StartPosition);
  EXPECT_EQ(Segments()[0].Duration, scanned[0].Duration);
  EXPECT_EQ(Segments()[2].Duration, scanned[2].Duration);
  ASSERT_TRUE(frames.WaitForFrames(3));
  image = Shot("3-end-dragged");
  EXPECT_TRUE(ShowsMarker(image, draggedTo, kEndColour));
  EXPECT_FALSE(ShowsMarker(image, scannedMarkers[3].Position, kEndColour));
  // 40 pixels of the mouse, give or take the mapping's drift.
  EXPECT_NEAR(DrawnAt(scannedMarkers[3].Position) - DrawnAt(draggedTo), 40, 2);

  // A right click on segment 3's start marker deletes the pair and the
  // segment; the other two pairs stay, as 0/1 and 2/3.
  Press(Qt::RightButton, columns[4]);
  MouseAway();
  markers = Markers();
  ASSERT_EQ(markers.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(markers[i].Color, i % 2 ? kEndColour : kStartColour) << i;
  EXPECT_EQ(markers[2].Position, scannedMarkers[2].Position);
  EXPECT_EQ(markers[3].Position, draggedTo);
  ASSERT_EQ(Segments().size(), 2u);
  EXPECT_EQ(Segments()[0].StartPosition, scanned[0].StartPosition);
  EXPECT_EQ(Segments()[1].StartPosition, scanned[1].StartPosition);
  ASSERT_TRUE(frames.WaitForFrames(3));
  image = Shot("4-third-deleted");
  EXPECT_FALSE(ShowsMarker(image, scannedMarkers[4].Position, kStartColour));
  EXPECT_FALSE(ShowsMarker(image, scannedMarkers[5].Position, kEndColour));
  EXPECT_TRUE(ShowsMarker(image, draggedTo, kEndColour));

  // A selection over where the third stretch was, by a left and a right
  // press away from the markers, added as segment 3.
  const int selectionStart = columns[4] - 20, selectionEnd = columns[5] + 20;
  Press(Qt::LeftButton, selectionStart);
  Press(Qt::RightButton, selectionEnd);
  const double selectedFrom = W().MousePosition2XValue(selectionStart);
  const double selectedTo = W().MousePosition2XValue(selectionEnd);
  MouseAway();
  {
    std::lock_guard lock(W().CriticalSection);
    EXPECT_EQ(hosttest::Item()->SelectionStart, selectedFrom);
    EXPECT_EQ(hosttest::Item()->SelectionEnd, selectedTo);
  }
  ASSERT_TRUE(frames.WaitForFrames(3));
  Shot("5-selected");
  QTest::mouseClick(FormMain->ToolButton22, Qt::LeftButton);
  ASSERT_EQ(Segments().size(), 3u);
  EXPECT_DOUBLE_EQ(Segments()[2].StartPosition, Seconds(selectedFrom));
  EXPECT_DOUBLE_EQ(Segments()[2].Duration, Seconds(selectedTo) - Seconds(selectedFrom));
  markers = Markers();
  ASSERT_EQ(markers.size(), 6u);
  ASSERT_TRUE(frames.WaitForFrames(3));
  image = Shot("6-selection-added");
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(ShowsMarker(image, markers[i].Position, markers[i].Color)) << "marker " << i;
  // The new pair lies under the selection's edges, drawn over it; "Select
  // all" on the controls bar takes the edges to the item's ends.
  QTest::mouseClick(W().PanelControls->LabelSelectAll, Qt::LeftButton);
  {
    std::lock_guard lock(W().CriticalSection);
    EXPECT_EQ(hosttest::Item()->SelectionStart, 0);
    EXPECT_EQ(hosttest::Item()->SelectionEnd, hosttest::Item()->Length());
  }
  ASSERT_TRUE(frames.WaitForFrames(3));
  image = Shot("7-all-selected");
  for (std::size_t i = 0; i < markers.size(); ++i)
    EXPECT_TRUE(ShowsMarker(image, markers[i].Position, markers[i].Color)) << "marker " << i;
  EXPECT_NEAR(markers[4].Position, selectedFrom, 8);
  EXPECT_NEAR(markers[5].Position, selectedTo, 8);

  // " Perform the cut " into a folder typed into the box.
  const std::string out = files / "cuts";
  std::filesystem::create_directory(out);
  ASSERT_FALSE(FormMain->CheckBoxOutputFolderSameAsSource->isChecked());
  QTest::mouseClick(FormMain->EditOutputFolder, Qt::LeftButton);
  QTest::keyClick(FormMain->EditOutputFolder, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(FormMain->EditOutputFolder, Q(out + "/"));
  watcher.ScreenshotName = QStringLiteral("host-e2e-8-cut-box");
  QTest::mouseClick(FormMain->ToolButton6, Qt::LeftButton);
  EXPECT_EQ(watcher.Boxes, QList<TBoxSeen>({InformationBox("Processing finished, 3 cut(s) saved.")}));

  // Each output: the source's frames of its edited segment behind the
  // source's tag less "TLEN", as long as its segment; nothing else in the
  // folder.
  const std::vector<TAudioSegment> edited = {
      scanned[0],
      {scanned[1].StartPosition, Seconds(draggedTo) - scanned[1].StartPosition},
      {Seconds(selectedFrom), Seconds(selectedTo) - Seconds(selectedFrom)},
  };
  ASSERT_EQ(Segments().size(), edited.size());
  for (std::size_t k = 0; k < edited.size(); ++k) {
    EXPECT_DOUBLE_EQ(Segments()[k].StartPosition, edited[k].StartPosition) << k;
    EXPECT_DOUBLE_EQ(Segments()[k].Duration, edited[k].Duration) << k;
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Three stretches - 001.mp3", "Three stretches - 002.mp3",
                                             "Three stretches - 003.mp3"}));
  for (std::size_t k = 0; k < edited.size(); ++k) {
    SCOPED_TRACE("segment " + std::to_string(k + 1));
    const std::string output = out + "/Three stretches - 00" + std::to_string(k + 1) + ".mp3";
    const auto first = static_cast<std::size_t>(std::trunc(edited[k].StartPosition / kFrameSeconds));
    const auto count = static_cast<std::size_t>(std::nearbyint(edited[k].Duration / kFrameSeconds));
    ASSERT_GT(count, 0u);
    EXPECT_EQ(windowtest::AudioBehindTag(testsupport::ReadFileBytes(output)),
              windowtest::SourceFrames(source, first, count));
    EXPECT_EQ(windowtest::MutagenFrames(output), "TIT2=Three stretches.mp3\nTPE1=Quorvel Players\n");
    EXPECT_NEAR(hosttest::ProbedDuration(output), edited[k].Duration, 2 * kFrameSeconds);
  }
}

}  // namespace
