// The controls bar above the graph on the real widget: its labels' texts,
// hints, Tags and places (measured with QFontMetrics in the labels' fonts),
// the follow-playback check, the hover colours under a real pointer, the
// play/pause glyph per play status, the clicks, the render thread's texts,
// and a screenshot with a hovered label.
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QPalette>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "ViewInputTestSupport.h"
#include "WavescopeFont.h"
#include "core/RenderPackets.h"

namespace wavescope {
namespace {

const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);

class ControlsBar : public ViewInputTest {
 protected:
  void SetUp() override {
    MakeWidget();
    W->SetSampleScroll(false);
    W->PanelControls->ControlsCustom = {QStringLiteral("A"), QStringLiteral("B")};
    W->PanelControls->ControlsCustomHints = {QStringLiteral("The first")};
    // Wide enough that the position labels on the right leave the left
    // ones uncovered.
    W->setObjectName(QStringLiteral("Wavescope3D1"));
    W->SetAnimate(false);
    W->SetShowControls(true);
    BindLog();
    ShowWidget(kBarWidth, 300);
    Item = AddItem(1, kLength);
    W->Initialize(0);
    Bar = W->PanelControls;
    // The pointer starts over the bar left of its labels: Qt's window then
    // knows the widget under it, and every move to another gives the leave
    // and the enter. Two moves, as Qt drops one to where the pointer is.
    QTest::mouseMove(W->windowHandle(), QPoint(5, 5));
    QTest::mouseMove(W->windowHandle(), QPoint(6, 6));
  }

  static QColor TextColour(const QWidget* label) { return label->palette().color(QPalette::WindowText); }

  // The pointer onto a label through the component's window, which gives
  // the widgets it leaves and enters their leave and enter events.
  void Point(QWidget* label) {
    QTest::mouseMove(W->windowHandle(), label->mapTo(W.get(), label->rect().center()));
  }
  bool WaitForColour(const QWidget* label, const QColor& colour) {
    return WaitUntil([&] { return TextColour(label) == colour; });
  }

  static constexpr int kBarWidth = 1100;
  TWavescope3DPanelControls* Bar = nullptr;
};

int Advance(const TWavescopeFont& font, const QString& text) {
  return QFontMetrics(ToQFont(font)).horizontalAdvance(text);
}

TEST_F(ControlsBar, LabelsHaveTheirTextsHintsTagsAndPlacesFromTheirFonts) {
  const TWavescopeFont font = Bar->ControlsFont;
  TWavescopeFont arrows = font;
  arrows.Size *= 2;
  TWavescopeFont symbols = font;
  symbols.Name = "Segoe UI Symbol";
  const int spacing = 18;
  EXPECT_EQ(Bar->height(), ControlsHeight());
  EXPECT_EQ(Bar->width(), kBarWidth);
  // The arrows are centred: (height - 2) div 2 - Trunc(1.325 x h) div 2.
  const int h = QFontMetrics(ToQFont(arrows)).height();
  const int arrowTop = (Bar->height() - 2) / 2 - static_cast<int>(1.325 * h) / 2;

  struct TRow {
    QLabel* Label;
    QString Text;
    TWavescopeFont Font;
    QString Hint;
    int Top;
  };
  const QString scrollHint = QStringLiteral("Scroll the display if zoomed as playback position advances.");
  const std::vector<TRow> rows = {
      {Bar->LabelScrollCheck, QStringLiteral("   "), font, scrollHint, 4},
      {Bar->LabelScroll, QStringLiteral("Scroll"), font, scrollHint, 4},
      {Bar->LabelSelectAll, QStringLiteral("Select all"), font, QStringLiteral("Select all samples from start to the end."), 4},
      {Bar->LabelSelectFromStart, QStringLiteral("\u21E4"), arrows,
       QStringLiteral("Select beginning as start position for selection."), arrowTop},
      {Bar->LabelSelectToEnd, QStringLiteral("\u21E5"), arrows, QStringLiteral("Select end as end position for selection."),
       arrowTop},
      {Bar->LabelZoom, QStringLiteral("Zoom"), font, QStringLiteral("Zoom to selection."), 4},
      {Bar->LabelShowAll, QStringLiteral("Show all"), font, QStringLiteral("Zoom out and show all samples."), 4},
      {Bar->LabelPlayPause, QStringLiteral("\u25B6"), symbols, QStringLiteral("Play from selection start or pause playback."), 3},
      {Bar->LabelsCustom.at(0), QStringLiteral("A"), font, QStringLiteral("The first"), 4},
      {Bar->LabelsCustom.at(1), QStringLiteral("B"), font, QString(), 4},
  };
  // Left to right: 16, then the check's right edge + 8 div 2, then each
  // right edge + the spacing.
  int left = 16;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TRow& row = rows[i];
    ASSERT_NE(row.Label, nullptr) << i;
    EXPECT_EQ(row.Label->text(), row.Text) << i;
    EXPECT_EQ(row.Label->toolTip(), row.Hint) << i;
    EXPECT_EQ(row.Label->pos(), QPoint(left, row.Top)) << row.Text.toStdString();
    EXPECT_EQ(row.Label->width(), Advance(row.Font, row.Text)) << row.Text.toStdString();
    EXPECT_EQ(TextColour(row.Label), kLime) << i;
    EXPECT_TRUE(row.Label->autoFillBackground()) << i;
    left = row.Label->x() + row.Label->width() + (i == 0 ? font.Size / 2 : spacing);
  }
  EXPECT_EQ(Bar->LabelsCustom[0]->Tag, 0);
  EXPECT_EQ(Bar->LabelsCustom[1]->Tag, 1);

  // Right to left from the bar's width, each the spacing before the last.
  int right = Bar->width();
  for (const auto& [label, text] : {std::pair{Bar->LabelTotal, "Total: 00:00:00.00"},
                                    std::pair{Bar->LabelEnd, "End: 00:00:00.00"},
                                    std::pair{Bar->LabelStart, "Start: 00:00:00.00"},
                                    std::pair{Bar->LabelSelection, "Selection: 00:00:00.00"},
                                    std::pair{Bar->LabelPosition, "Position: 00:00:00.00"}}) {
    ASSERT_NE(label, nullptr) << text;
    EXPECT_EQ(label->text(), QString::fromLatin1(text));
    right -= Advance(font, label->text()) + spacing;
    EXPECT_EQ(label->pos(), QPoint(right, 4)) << text;
    EXPECT_TRUE(label->toolTip().isEmpty()) << text;
  }
}

TEST_F(ControlsBar, ClickingScrollOrItsCheckTogglesFollowingPlayback) {
  QTest::mouseClick(Bar->LabelScroll, Qt::LeftButton);
  EXPECT_TRUE(W->SampleScroll());
  EXPECT_EQ(Bar->LabelScrollCheck->text(), kScrollChecked);
  EXPECT_EQ(Bar->LabelScrollCheck->width(), Advance(Bar->ControlsFont, kScrollChecked));
  QTest::mouseClick(Bar->LabelScrollCheck, Qt::LeftButton);
  EXPECT_FALSE(W->SampleScroll());
  EXPECT_EQ(Bar->LabelScrollCheck->text(), kScrollUnchecked);
  // A release outside the label is no click.
  QTest::mousePress(Bar->LabelScroll, Qt::LeftButton);
  QTest::mouseRelease(Bar->LabelScroll, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_FALSE(W->SampleScroll());
}

TEST_F(ControlsBar, ARealPointerOverALabelTurnsItYellowAndLeavingTurnsItBack) {
  Point(Bar->LabelZoom);
  ASSERT_TRUE(WaitForColour(Bar->LabelZoom, kYellow));
  EXPECT_EQ(TextColour(Bar->LabelShowAll), kLime);
  // Over either half of the scroll toggle both turn yellow.
  Point(Bar->LabelScrollCheck);
  ASSERT_TRUE(WaitForColour(Bar->LabelZoom, kLime));
  ASSERT_TRUE(WaitForColour(Bar->LabelScroll, kYellow));
  EXPECT_EQ(TextColour(Bar->LabelScrollCheck), kYellow);
  Point(Bar->LabelsCustom[1]);
  ASSERT_TRUE(WaitForColour(Bar->LabelsCustom[1], kYellow));
  EXPECT_TRUE(WaitForColour(Bar->LabelScroll, kLime));
  EXPECT_EQ(TextColour(Bar->LabelScrollCheck), kLime);
}

TEST_F(ControlsBar, ThePlayGlyphFollowsThePlayStatus) {
  const int left = Bar->LabelShowAll->x() + Bar->LabelShowAll->width() + 18;
  struct TCase {
    TWavescopePlayStatus Status;
    QString Glyph;
    QPoint Place;
  };
  for (const TCase& c : {TCase{TWavescopePlayStatus::wspsPlaying, kPauseGlyph, {left - 1, 2}},
                         TCase{TWavescopePlayStatus::wspsRecording, kPauseGlyph, {left - 1, 2}},
                         TCase{TWavescopePlayStatus::wspsPaused, kPlayGlyph, {left, 3}},
                         TCase{TWavescopePlayStatus::wspsRecording, kPlayGlyph, {left, 3}},
                         TCase{TWavescopePlayStatus::wspsPlaying, kPauseGlyph, {left - 1, 2}},
                         TCase{TWavescopePlayStatus::wspsStoped, kPlayGlyph, {left, 3}}}) {
    Status = c.Status;
    Bar->SetPlayPauseLabel();
    EXPECT_EQ(Bar->LabelPlayPause->text(), c.Glyph) << static_cast<int>(c.Status);
    EXPECT_EQ(Bar->LabelPlayPause->pos(), c.Place) << static_cast<int>(c.Status);
  }
}

TEST_F(ControlsBar, ClicksCallTheComponentAndTheHost) {
  W->SetAllowQuickPlay(false);  // the bar's play label does not ask it
  {
    std::lock_guard lock(W->CriticalSection);
    Item->SelectionStart = 400;
    Item->SelectionEnd = 600;
  }
  QTest::mouseClick(Bar->LabelsCustom[1], Qt::LeftButton);
  QTest::mouseClick(Bar->LabelPlayPause, Qt::LeftButton);
  QTest::mouseClick(Bar->LabelZoom, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Item->Zoom(), 5);
  QTest::mouseClick(Bar->LabelShowAll, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Item->Zoom(), 1);
  QTest::mouseClick(Bar->LabelSelectToEnd, Qt::LeftButton);
  QTest::mouseClick(Bar->LabelSelectFromStart, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Item->SelectionStart, 0);
  EXPECT_DOUBLE_EQ(Item->SelectionEnd, 1000);
  Status = TWavescopePlayStatus::wspsPlaying;
  QTest::mouseClick(Bar->LabelPlayPause, Qt::LeftButton);
  EXPECT_EQ(Log, (std::vector<std::string>{"Custom 1", "Play 400 by Wavescope3D1", "Scroll", "Scroll", "Zoom 5",
                                           "ZoomAfter 5", "Scroll", "Selection", "Selection", "Pause by Wavescope3D1"}));
  EXPECT_EQ(Bar->LabelPlayPause->text(), kPauseGlyph);
}

TEST_F(ControlsBar, TheRenderThreadsTextsReachTheirLabels) {
  TSelectionTextEvent packet(WM_SELECTIONTEXT(),
                             std::make_unique<TSelectionTextPacket>(TSelectionTextPacket{
                                 "Start: 1", "End: 22", "Selection: 333", "Total: 4444"}),
                             nullptr);
  QCoreApplication::sendEvent(W.get(), &packet);
  EXPECT_EQ(Bar->LabelStart->text(), QStringLiteral("Start: 1"));
  EXPECT_EQ(Bar->LabelEnd->text(), QStringLiteral("End: 22"));
  EXPECT_EQ(Bar->LabelSelection->text(), QStringLiteral("Selection: 333"));
  EXPECT_EQ(Bar->LabelTotal->text(), QStringLiteral("Total: 4444"));
  EXPECT_EQ(Bar->LabelTotal->width(), Advance(Bar->ControlsFont, QStringLiteral("Total: 4444")));
}

// The picture: the bar as the screen shows it, "Zoom" under the pointer.
TEST_F(ControlsBar, ScreenshotWithAHoveredLabel) {
  {
    std::lock_guard lock(W->CriticalSection);
    Item->SelectionStart = 250;
    Item->SelectionEnd = 750;
  }
  // The host's texts for the labels on the right, as the render thread asks them.
  W->OnSelectionTextNeeded = [](TWavescope3DBase*, TWavescopeItem*, TWavescopeGraphItem*, std::string& start,
                                std::string& end, std::string& length, std::string& total) {
    start = "Start: 00:00:02.50";
    end = "End: 00:00:07.50";
    length = "Selection: 00:00:05.00";
    total = "Total: 00:00:10.00";
  };
  W->StartRendering();
  ASSERT_TRUE(WaitForSurfaceFilled());
  ASSERT_TRUE(WaitUntil([&] { return Bar->LabelTotal->text() == QStringLiteral("Total: 00:00:10.00"); }));
  Point(Bar->LabelZoom);
  ASSERT_TRUE(WaitForColour(Bar->LabelZoom, kYellow));
  QTest::qWait(50);  // let the label repaint before the grab
  const QImage image = GrabWidget();
  image.save(QString::fromStdString(ScreenshotPath("wavescope-controls-bar-hovered")));
  // Yellow inside the hovered label, lime inside "Show all", the bar black.
  // Antialiased glyphs: a pixel counts as yellow or lime when near it.
  const auto near = [](const QColor& p, const QColor& c) {
    return std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 &&
           std::abs(p.blue() - c.blue()) < 60;
  };
  const auto count = [&](const QRect& r, const QColor& c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += near(image.pixelColor(x, y), c);
    return n;
  };
  EXPECT_GT(count(Bar->LabelZoom->geometry(), kYellow), 5);
  EXPECT_EQ(count(Bar->LabelZoom->geometry(), kLime), 0);
  EXPECT_GT(count(Bar->LabelShowAll->geometry(), kLime), 5);
  EXPECT_EQ(count(Bar->LabelShowAll->geometry(), kYellow), 0);
  EXPECT_GT(count(Bar->LabelTotal->geometry(), kLime), 5);
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black));
  W->StopRendering();
}

}  // namespace
}  // namespace wavescope
