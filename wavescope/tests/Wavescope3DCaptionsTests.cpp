// The caption strips and their labels on the real widget: strip margins and
// the surface's place for every axis position, the horizontal captions'
// columns, the vertical captions' rows per display type, in-place passes
// that change texts only, and the render thread's auto-scroll re-texting
// the horizontal captions. Sizes are measured with QFontMetrics from the axis
// fonts; rows come from CaptionLayout (its own tables check them by hand).
#include <QFontMetrics>
#include <QLabel>

#include <atomic>
#include <mutex>
#include <vector>

#include "CaptionLayout.h"
#include "Wavescope3DPanelControls.h"
#include "Wavescope3DTestSupport.h"

namespace wavescope {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 400;
constexpr int kBar = 14;                    // the standard bar's height
// 400 - 14 = 386 pixels, the height from which the bottom strip and the surface are worked out.
constexpr int kGraphHeight = kHeight - kBar;  // PanelGraph over the bar

// The tests take label i for caption i, so this relies on the strip holding its labels in the
// order of the captions. The result is a snapshot of pointers: comparing it with a later one tells
// whether a pass kept the label objects or replaced them.
std::vector<QLabel*> Labels(QWidget* strip) {
  const QList<QLabel*> labels = strip->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  return {labels.begin(), labels.end()};
}

// Start covers the tests that need no handlers. Those that install OnNeed... handlers first build
// the widget and item themselves and set Item, which the measuring helpers below read for their
// fonts.
class Captions : public Wavescope3DTest {
 protected:
  // An 800 x 400 component with one item of Length 1000; `setUp` changes
  // the item before Initialize.
  void Start(const std::function<void(TWavescopeItem&)>& setUp = {}, int channels = 1) {
    ShowWidget(kWidth, kHeight);
    Item = AddItem(channels);
    {
      // The item is changed under the lock that guards it, and the inner scope lets go of it
      // before Initialize runs.
      std::lock_guard lock(W->CriticalSection);
      // Set ahead of setUp, so a test can still choose another range. With t = 1 the vertical
      // captions read as plain fractions of 1.
      Item->Axis.AxisY.RangeType = TWavescopeItemAxisRangeType::wsiartCustom;  // t = 1
      if (setUp) setUp(*Item);
    }
    // ASSERT macros need a function returning void, and a failure here leaves Start, not the test
    // body that called it.
    ASSERT_TRUE(W->Initialize(0));
    ASSERT_NE(W->Renderer, nullptr);
  }

  // The margin is the measured text plus 4 in the vertical axis' font; the strip itself comes out
  // 2 narrower. Measuring here instead of writing a number keeps the tests independent of the
  // fonts installed.
  int MarginHorizontal() const {
    return QFontMetrics(ToQFont(Item->Axis.AxisY.Font))
               .horizontalAdvance(CaptionMarginText(Item->Axis.AxisY.MarginWidthChars)) +
           4;
  }
  // The horizontal axis' font decides this height, since its captions stand in the bottom and top
  // strips.
  int MarginVertical() const { return QFontMetrics(ToQFont(Item->Axis.AxisX.Font)).height() + 2; }
  int TextWidthX(const QString& text) const {
    return QFontMetrics(ToQFont(Item->Axis.AxisX.Font)).horizontalAdvance(text);
  }

  TWavescopeItem* Item = nullptr;
};

// ---- Strips and surface per axis position --------------------------------

using YPos = TWavescopeItemAxisYPosition;
using XPos = TWavescopeItemAxisXPosition;

// The expected strips are written out beside the positions and not derived from them, so a row can
// say that a position asks for strips which a hidden axis does not get.
struct TStripCase {
  const char* Name;
  YPos Y;
  XPos X;
  bool YVisible;
  bool XVisible;
  // Which strips are placed (the others have width or height 0).
  bool Left, Right, Bottom, Top;
};

// WithParamInterface adds the parameter alone: Captions is a test fixture already, and
// TestWithParam would bring in a second testing::Test base.
class StripTable : public Captions, public testing::WithParamInterface<TStripCase> {};

TEST_P(StripTable, PlacesTheStripsAndTheSurfaceBetweenThem) {
  const TStripCase& c = GetParam();
  Start([&](TWavescopeItem& item) {
    item.Axis.AxisY.Position = c.Y;
    item.Axis.AxisX.Position = c.X;
    item.Axis.AxisY.Visible = c.YVisible;
    item.Axis.AxisX.Visible = c.XVisible;
  });
  // Measured after Start, because both helpers read the item's fonts.
  const int mh = MarginHorizontal(), mv = MarginVertical();
  ASSERT_EQ(W->PanelGraph->geometry(), QRect(0, 0, kWidth, kGraphHeight));
  // Left and right: width MH - 2 from (1, 1) and (W - MH + 1, 1), the
  // component's height - 2; bottom and top: height MV, width - 2, from
  // (1, graph height - MV) and (1, 1).
  EXPECT_EQ(W->PanelCaptionsLeft->geometry(), c.Left ? QRect(1, 1, mh - 2, kHeight - 2) : QRect(0, 0, 0, 0));
  EXPECT_EQ(W->PanelCaptionsRight->geometry(),
            c.Right ? QRect(kWidth - mh + 1, 1, mh - 2, kHeight - 2) : QRect(0, 0, 0, 0));
  EXPECT_EQ(W->PanelCaptionsBottom->geometry(),
            c.Bottom ? QRect(1, kGraphHeight - mv, kWidth - 2, mv) : QRect(0, 0, 0, 0));
  EXPECT_EQ(W->PanelCaptionsTop->geometry(), c.Top ? QRect(1, 1, kWidth - 2, mv) : QRect(0, 0, 0, 0));
  // Visibility is asked of placed strips alone; the others are judged by their empty rectangle.
  for (auto [strip, placed] : {std::pair{W->PanelCaptionsLeft, c.Left}, std::pair{W->PanelCaptionsRight, c.Right},
                               std::pair{W->PanelCaptionsBottom, c.Bottom}, std::pair{W->PanelCaptionsTop, c.Top}})
    if (placed) {
      EXPECT_TRUE(strip->isVisible()) << strip->objectName().toStdString();
    }
  // The surface: 1 inside the strips, 3 smaller than what they leave.
  const int l = c.Left ? mh - 2 : 0, r = c.Right ? mh - 2 : 0, t = c.Top ? mv : 0, b = c.Bottom ? mv : 0;
  // With all four strips, mh = 40 and mv = 16, the surface starts at (39, 17) and measures 800 -
  // 38 - 38 - 3 = 721 by 386 - 16 - 16 - 3 = 351.
  EXPECT_EQ(W->PanelSample->geometry(), QRect(l + 1, t + 1, kWidth - l - r - 3, kGraphHeight - t - b - 3));
  EXPECT_EQ(W->SurfaceWidth(), kWidth - l - r - 3);
}

// The last two rows keep both positions at Both and switch axes off, which shows that Visible
// outweighs Position, for each axis on its own.
INSTANTIATE_TEST_SUITE_P(
    Table, StripTable,
    testing::Values(TStripCase{"BothBoth", YPos::wsiapyBoth, XPos::wsiapxBoth, true, true, true, true, true, true},
                    TStripCase{"LeftBottom", YPos::wsiapyLeft, XPos::wsiapxBottom, true, true, true, false, true, false},
                    TStripCase{"RightTop", YPos::wsiapyRight, XPos::wsiapxTop, true, true, false, true, false, true},
                    TStripCase{"NoneNone", YPos::wsiapyNone, XPos::wsiapxNone, true, true, false, false, false, false},
                    TStripCase{"AxesHidden", YPos::wsiapyBoth, XPos::wsiapxBoth, false, false, false, false, false,
                               false},
                    TStripCase{"OnlyHorizontal", YPos::wsiapyBoth, XPos::wsiapxBoth, false, true, false, false, true,
                               true}),
    [](const testing::TestParamInfo<TStripCase>& param) { return param.param.Name; });

TEST_F(Captions, MarginWidthCharsMeasuresThatManyCharactersOfTheLongText) {
  // At 30 characters the margin text is expected to be the whole long measuring text.
  Start([](TWavescopeItem& item) { item.Axis.AxisY.MarginWidthChars = 30; });
  const int whole = QFontMetrics(ToQFont(Item->Axis.AxisY.Font)).horizontalAdvance(kCaptionMeasureTextLong);
  EXPECT_EQ(W->PanelCaptionsLeft->width(), whole + 4 - 2);
}

// ---- Horizontal captions ----------------------------------------------------

TEST_F(Captions, TenGridsGiveNineCaptionsPerSideAtTheTenthsOfTheSurface) {
  // The grid count is left as the item brings it: ten grids, with captions on the nine inner lines
  // and none at 0 or 1000.
  Start();
  const int surface = W->PanelSample->width();
  const int left = W->PanelCaptionsLeft->width();
  const std::vector<QLabel*> bottom = Labels(W->PanelCaptionsBottom), top = Labels(W->PanelCaptionsTop);
  ASSERT_EQ(bottom.size(), 9u);
  ASSERT_EQ(top.size(), 9u);
  for (int v = 1; v <= 9; ++v) {
    // Value 1000 / 10 x v, in the general format of 3 digits.
    const QString text = QString::number(100 * v);
    // Inside the strip the surface begins at its left strip's width, as strip and surface are both
    // moved right by 1. Half the text's width centres the caption on its line. Multiplying before
    // dividing keeps rounding from adding up: on a surface of 725 the ninth line is at 6525 / 10 =
    // 652, not 9 x 72 = 648.
    const int x = left + surface * v / 10 - TextWidthX(text) / 2;
    EXPECT_EQ(bottom[v - 1]->text(), text);
    EXPECT_EQ(bottom[v - 1]->pos(), QPoint(x, 0)) << v;
    EXPECT_EQ(top[v - 1]->text(), text);
    EXPECT_EQ(top[v - 1]->pos(), QPoint(x, 1)) << v;
    EXPECT_EQ(bottom[v - 1]->palette().color(QPalette::WindowText).name(), "#ffffff");
  }
}

TEST_F(Captions, OneGridGivesNoHorizontalCaption) {
  // One grid has no inner line, so neither side gets a label, although both strips are there.
  Start([](TWavescopeItem& item) { item.Axis.AxisX.GridCount = 1; });
  EXPECT_TRUE(Labels(W->PanelCaptionsBottom).empty());
  EXPECT_TRUE(Labels(W->PanelCaptionsTop).empty());
}

TEST_F(Captions, TheHostsTextsReplaceTheNumbersAndAnEmptyTextMakesNoLabel) {
  ShowWidget(kWidth, kHeight);
  std::vector<double> asked;
  // Installed before Initialize, which makes the captions and asks for their texts.
  W->OnNeedAxisXText = [&](QObject* sender, TWavescopeItem* item, double value) {
    EXPECT_EQ(sender, W.get());
    EXPECT_EQ(item, W->Items().GetItem(0));
    asked.push_back(value);
    return value == 300 ? QString() : QStringLiteral("t=%1").arg(value);
  };
  Item = AddItem();
  Item->Axis.AxisX.Position = XPos::wsiapxBottom;
  W->Initialize(0);
  // All nine values are asked for, 300 included; its empty text then leaves out one label. The
  // later labels move up in the list, so index 2 holds 400.
  ASSERT_EQ(asked.size(), 9u);
  const std::vector<QLabel*> bottom = Labels(W->PanelCaptionsBottom);
  ASSERT_EQ(bottom.size(), 8u);
  EXPECT_EQ(bottom[0]->text(), "t=100");
  EXPECT_EQ(bottom[1]->text(), "t=200");
  EXPECT_EQ(bottom[2]->text(), "t=400");
}

// ---- Vertical captions ------------------------------------------------------

struct TVerticalCase {
  const char* Name;
  TWavescopeType Type;
  int Channels;
  int GridCount;
  int MultiCount;
};

// Runs the same placing check for each display type, with the grid and multi counts the type
// needs.
class VerticalTable : public Captions, public testing::WithParamInterface<TVerticalCase> {};

TEST_P(VerticalTable, PutsEachCaptionOnItsRowOnBothSides) {
  const TVerticalCase& c = GetParam();
  Start(
      [&](TWavescopeItem& item) {
        item.DisplayType = c.Type;
        item.MultiCount = c.MultiCount;
        item.Axis.AxisY.GridCount = c.GridCount;
      },
      c.Channels);
  // The rows are computed for the surface's real height, so this test checks how rows become
  // labels and not the rows themselves.
  const std::vector<TVerticalCaption> rows =
      VerticalCaptions(c.Type, W->PanelSample->height(), c.GridCount, c.MultiCount, 1.0, 0.0);
  const std::vector<QLabel*> left = Labels(W->PanelCaptionsLeft), right = Labels(W->PanelCaptionsRight);
  ASSERT_EQ(left.size(), rows.size());
  ASSERT_EQ(right.size(), rows.size());
  // Rows count from the surface's top, while the side strips start at the top of the component, so
  // the top strip's height has to be added.
  const int topStrip = W->PanelCaptionsTop->height();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Trunc(row - 8 points / 2), moved down by the top strip and up by 3.
    const int top = static_cast<int>(rows[i].Y - 4) + topStrip - 3;
    // The sign comes from the half the caption lies in, the number from Shown.
    const QString text = (rows[i].Upper ? "+" : "-") + QString::number(rows[i].Shown);
    EXPECT_EQ(left[i]->pos(), QPoint(3, top)) << i;
    EXPECT_EQ(right[i]->pos(), QPoint(2, top)) << i;
    EXPECT_EQ(left[i]->text(), text) << i;
    EXPECT_EQ(right[i]->text(), text) << i;
  }
}

// MultiCount matters to the two Multi rows; the other types pass 0.
INSTANTIATE_TEST_SUITE_P(Table, VerticalTable,
                         testing::Values(TVerticalCase{"Mono", TWavescopeType::wstMono, 1, 4, 0},
                                         TVerticalCase{"Stereo", TWavescopeType::wstStereo, 2, 4, 0},
                                         TVerticalCase{"MultiOne", TWavescopeType::wstMulti, 1, 4, 1},
                                         TVerticalCase{"MultiSix", TWavescopeType::wstMulti, 2, 2, 6},
                                         TVerticalCase{"Positive", TWavescopeType::wstPositive, 1, 4, 0}),
                         [](const testing::TestParamInfo<TVerticalCase>& param) { return param.param.Name; });

TEST_F(Captions, MonoWithFourGridsMakesSixteenLabelsAlternatingLeftAndRight) {
  Start([](TWavescopeItem& item) { item.Axis.AxisY.GridCount = 4; });
  // Four grids give four captions in the upper half and four in the lower, eight a side. Each half
  // runs from the smallest value to the largest, upper half first.
  const QStringList expected = {"+0.25", "+0.5", "+0.75", "+1", "-0.25", "-0.5", "-0.75", "-1"};
  QStringList left, right;
  for (QLabel* label : Labels(W->PanelCaptionsLeft)) left << label->text();
  for (QLabel* label : Labels(W->PanelCaptionsRight)) right << label->text();
  EXPECT_EQ(left, expected);
  EXPECT_EQ(right, expected);
}

TEST_F(Captions, WithoutATopStripVerticalCaptionsSitThreePixelsAboveTheirRow) {
  Start([](TWavescopeItem& item) {
    // Leaving out the top strip makes its share of the offset 0, so the 3 pixels show on their
    // own.
    item.Axis.AxisX.Position = XPos::wsiapxBottom;
    item.Axis.AxisY.GridCount = 1;
  });
  ASSERT_EQ(W->PanelCaptionsTop->height(), 0);
  const double h = W->PanelSample->height();
  const std::vector<QLabel*> left = Labels(W->PanelCaptionsLeft);
  ASSERT_EQ(left.size(), 2u);
  // Mono, one grid: h/2 -/+ h/2 x 0.945
  EXPECT_EQ(left[0]->y(), static_cast<int>(h / 2 - (h / 2) * 0.945 - 4) - 3);
  EXPECT_EQ(left[1]->y(), static_cast<int>(h / 2 + (h / 2) * 0.945 - 4) - 3);
}

// ---- Passes in place --------------------------------------------------------

TEST_F(Captions, ATimerPassGivesTheSameLabelsNewTextsWhereTheyStand) {
  Start([](TWavescopeItem& item) { item.Axis.AxisY.GridCount = 4; });
  // Labels and places are kept from before the change, to be compared with what the pass leaves.
  const std::vector<QLabel*> bottom = Labels(W->PanelCaptionsBottom), left = Labels(W->PanelCaptionsLeft);
  std::vector<QPoint> places;
  for (QLabel* label : bottom) places.push_back(label->pos());
  {
    std::lock_guard lock(W->CriticalSection);
    // Zoom 2 shows 1000 / 2 = 500 units, here 250 to 750, so captions are 50 apart.
    Item->SetZoom(2);
    Item->SetPosition(250);  // asks for new horizontal texts
    Item->SampleAmplitude = 0.5;
  }
  // The test raises the flag for the vertical texts itself; the horizontal ones are asked for by
  // SetPosition.
  W->FCaptionsYNeedUpdating = true;
  // The wait watches a horizontal text, yet the vertical texts are checked below without a wait of
  // their own: one pass is expected to do both.
  ASSERT_TRUE(WaitUntil([&] { return bottom[0]->text() == "300"; }));  // 250 + 500 / 10
  // Equal pointers show that the pass wrote into the existing labels and made no new ones.
  EXPECT_EQ(Labels(W->PanelCaptionsBottom), bottom);
  EXPECT_EQ(Labels(W->PanelCaptionsLeft), left);
  for (int v = 1; v <= 9; ++v) {
    EXPECT_EQ(bottom[v - 1]->text(), QString::number(250 + 50 * v));
    EXPECT_EQ(bottom[v - 1]->pos(), places[v - 1]) << "labels do not move";
  }
  // The range over SampleAmplitude 0.5 is 2.
  EXPECT_EQ(left[0]->text(), "+0.5");
  EXPECT_EQ(left[3]->text(), "+2");
  EXPECT_EQ(left[7]->text(), "-2");
}

TEST_F(Captions, AnAmplitudeOfZeroLeavesTheVerticalCaptionsAsTheyAre) {
  Start([](TWavescopeItem& item) { item.Axis.AxisY.GridCount = 2; });
  const std::vector<QLabel*> left = Labels(W->PanelCaptionsLeft);
  ASSERT_EQ(left.size(), 4u);
  {
    std::lock_guard lock(W->CriticalSection);
    // The range is divided by the amplitude, so 0 gives no range to show and the old texts must
    // stay.
    Item->SampleAmplitude = 0;
  }
  W->FCaptionsYNeedUpdating = true;
  // The cleared flag proves that a pass went by; without this wait, unchanged texts could just
  // mean that none had run yet.
  ASSERT_TRUE(WaitUntil([&] { return !W->FCaptionsYNeedUpdating; }));
  EXPECT_EQ(left[0]->text(), "+0.5");
  EXPECT_EQ(left[1]->text(), "+1");
  // A re-creating pass keeps them too.
  W->UpdateCaptions();
  EXPECT_EQ(Labels(W->PanelCaptionsLeft), left);
  EXPECT_EQ(left[1]->text(), "+1");
}

TEST_F(Captions, FollowingPlaybackReTextsTheHorizontalCaptions) {
  ShowWidget(kWidth, kHeight);
  W->SetSampleScroll(true);
  W->OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsPlaying; };
  // A fixed position gives the followed view one place to settle, so the texts waited for below
  // are definite.
  W->OnNeedPlaybackPosition = [](TWavescope3DBase*, TWavescopeItem*) { return 600.0; };
  Item = AddItem();
  {
    std::lock_guard lock(W->CriticalSection);
    // Zoom 4 shows 1000 / 4 = 250 units, which puts the captions 25 apart.
    Item->SetZoom(4);
  }
  W->Initialize(0);
  ASSERT_EQ(Labels(W->PanelCaptionsBottom)[0]->text(), "25");  // 0 + 250 / 10
  W->StartRendering();
  // The view keeps 600 in its middle: Position 600 - 125 = 475; captions 475 + 25 v.
  QLabel* first = Labels(W->PanelCaptionsBottom)[0];
  // The view moves on the render thread, so the new text has to be waited for. The label fetched
  // before stays usable because the captions are re-texted in place.
  ASSERT_TRUE(WaitUntil([&] { return first->text() == "500"; }));
  W->StopRendering();
  // The ninth caption: 475 + 25 x 9 = 700.
  EXPECT_EQ(Labels(W->PanelCaptionsBottom)[8]->text(), "700");
}

TEST_F(Captions, TheTimerKeepsThePlayGlyphWithTheHostsPlayStatus) {
  ShowWidget(kWidth, kHeight);
  // Atomic, so the handler can read it on whatever thread it is called while the test changes it.
  std::atomic<bool> playing{false};
  W->OnNeedPlayStatus = [&](TWavescope3DBase*, TWavescopeItem*) {
    return playing ? TWavescopePlayStatus::wspsPlaying : TWavescopePlayStatus::wspsStoped;
  };
  W->SetShowControls(true);
  Item = AddItem();
  W->Initialize(0);
  QLabel* glyph = W->PanelControls->LabelPlayPause;
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->text(), QString(QChar(0x25B6)));
  playing = true;  // the host starts playing: the next ticks show the pause glyph
  ASSERT_TRUE(WaitUntil([&] { return glyph->text() == QString(QChar(0x23F8)); }));
  playing = false;
  ASSERT_TRUE(WaitUntil([&] { return glyph->text() == QString(QChar(0x25B6)); }));
  // Without a device the timer stands.
  W->D3DFree();
  playing = true;
  // That nothing happens cannot be waited for as a condition, so a fixed 200 ms gives the timer
  // its chance to change the glyph.
  QTest::qWait(200);
  EXPECT_EQ(glyph->text(), QString(QChar(0x25B6)));
}

TEST_F(Captions, WithoutAValidItemTheTimerAndTheLayoutLeaveTheLabelsAlone) {
  Start();
  W->StartRendering();
  W->StopRendering();
  {
    std::lock_guard lock(W->CriticalSection);
    // First case: an empty list. Tick, layout and caption pass must all cope without an item and
    // keep the nine labels.
    W->Items().Clear();
  }
  W->CaptionTimerTick();
  W->AdjustPanels();
  W->UpdateCaptions();
  EXPECT_EQ(Labels(W->PanelCaptionsBottom).size(), 9u);
  Item = AddItem();
  // Second case: the list has an item again, but the active index points past it.
  W->SetActiveIndex(3);  // no such item
  W->CaptionTimerTick();
  W->AdjustPanels();
  EXPECT_EQ(Labels(W->PanelCaptionsBottom).size(), 9u);
  // The logo, unlike the passes above, does remove the captions.
  W->ShowLogo();
  EXPECT_TRUE(Labels(W->PanelCaptionsBottom).empty());
  EXPECT_TRUE(Labels(W->PanelCaptionsLeft).empty());
}

}  // namespace
}  // namespace wavescope
