// The owner-drawn scroll bar on screen, driven by real mouse events through
// its window: its areas, its setters' rules, stepping, auto-repeat and thumb
// drags. Geometry is worked by hand in each case from the bar's rules:
// arrows ArrowWidth (AW) long; thumb Trunc(track x PageSize / Max), at least
// 25; free length F = long side - 2 AW - thumb; thumb start AW + the nearest
// integer (halves to even) to Position / Max x F.
#include "ScrollBarHost.h"

#include <QLineEdit>
#include <QPaintEvent>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace wavescope;

// NaN fails every ordered comparison, so a setter's range test has to be phrased to reject it. The
// cases below expect Max, Position and ScrollInterval to keep their old value, while PageSize lets
// NaN through to the thumb length.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The bar with its held state and timer in view, and what it painted.
class TProbeBar : public TFatScrollBar {
 public:
  using TFatScrollBar::TFatScrollBar;
  using TFatScrollBar::ScrollTimerTick;
  // saNone when no press is being held.
  TScrollbarArea HeldArea() const { return DownAt; }
  // True during a thumb drag; a held arrow or track shows up in Repeating() instead.
  bool IsScrolling() const { return Scrolling; }
  bool Repeating() const { return FScrollTimer.isActive(); }
  // The union of the regions of all paint events so far. A test has to let the first paints arrive
  // and then clear it, or the whole bar stays in it.
  QRegion Painted;

 protected:
  // Notes the region first, then lets the bar paint as usual, so pixels and states are those of
  // the plain bar.
  void paintEvent(QPaintEvent* event) override {
    Painted += event->region();
    TFatScrollBar::paintEvent(event);
  }
};

using TBarHost = widgettest::TBarHost<TProbeBar>;

// An area from its start to its end (excluded) along the bar, across the
// whole bar.
QRect Along(TScrollBarKind kind, QSize size, int start, int end) {
  // A QRect made from two corner points includes both, hence the - 1: 0 to 18 gives x 0 ... 17,
  // width 18. With start equal to end the width is 0, and with end before start it is negative.
  // QRect compares edges, so an empty area must still have the expected position to be equal.
  return kind == sbHorizontal ? QRect(QPoint(start, 0), QPoint(end - 1, size.height() - 1))
                              : QRect(QPoint(0, start), QPoint(size.width() - 1, end - 1));
}

// ---- Geometry ----

struct TGeometryCase {
  const char* Name;
  TScrollBarKind Kind;
  QSize Size;
  double Max;
  double PageSize;
  double Position;
  int Thumb;       // expected thumb length
  int ThumbStart;  // expected thumb start along the bar
};

// Holds no state of its own; each case builds a fresh bar in the test body.
class FatScrollBarGeometry : public ::testing::TestWithParam<TGeometryCase> {};

// Sets the range, then checks that the five areas share their edges along the bar. For a thumb of
// 25 at 62 on 150 pixels they are 0 ... 18, 18 ... 62, 62 ... 87, 87 ... 132 and 132 ... 150.
TEST_P(FatScrollBarGeometry, PlacesArrowsTracksAndThumb) {
  const TGeometryCase& c = GetParam();
  TBarHost host(c.Kind, c.Size);
  TProbeBar& bar = *host.Bar;
  // Max goes first because SetPosition clamps to it: the 1000 of ZoomedViewHalfway would end as
  // 100 under the default Max.
  bar.SetMax(c.Max);
  bar.SetPageSize(c.PageSize);
  bar.SetPosition(c.Position);

  const int length = c.Kind == sbHorizontal ? c.Size.width() : c.Size.height();
  // The default arrow width, which no case changes. It does not follow the bar's thickness: the
  // 400 x 14 case has 18 pixel arrows too, which leaves its track 364.
  const int aw = 18;
  EXPECT_EQ(bar.ScrollerWidth(), c.Thumb);
  EXPECT_EQ(bar.AreaRect(saArrowDown), Along(c.Kind, c.Size, 0, aw));
  EXPECT_EQ(bar.AreaRect(saArrowUp), Along(c.Kind, c.Size, length - aw, length));
  EXPECT_EQ(bar.AreaRect(saTrackDown), Along(c.Kind, c.Size, aw, c.ThumbStart));
  EXPECT_EQ(bar.AreaRect(saScroller), Along(c.Kind, c.Size, c.ThumbStart, c.ThumbStart + c.Thumb));
  // With a thumb of 228 from 18 this runs from 246 back to 132, a width of -114. The bar has to
  // give the same inverted rectangle, not one normalised or cut to zero.
  EXPECT_EQ(bar.AreaRect(saTrackUp), Along(c.Kind, c.Size, c.ThumbStart + c.Thumb, length - aw));
}

// The last argument names each case after its Name field, so the names must be unique and made of
// characters googletest accepts. At Max the thumb starts at 18 + 89 = 107 and ends at 132, just
// where the far arrow begins.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatScrollBarGeometry,
    ::testing::Values(
        // Trunc((150 - 36) x 0.1) = 11, raised to 25; F = 114 - 25 = 89;
        // 50 / 100 x 89 = 44.5, to the even 44: 18 + 44 = 62.
        TGeometryCase{"DefaultsAtFiftyPutA25PixelThumbAt62", sbHorizontal, {150, 18}, 100, 10, 50, 25, 62},
        TGeometryCase{"DefaultsAtZero", sbHorizontal, {150, 18}, 100, 10, 0, 25, 18},
        TGeometryCase{"DefaultsAtMaxEndAtTheArrow", sbHorizontal, {150, 18}, 100, 10, 100, 25, 107},
        // 151 wide: F = 115 - 25 = 90; 75 / 100 x 90 = 67.5, to the even 68.
        TGeometryCase{"HalfPixelRoundsToTheEvenNeighbourUpwards", sbHorizontal, {151, 18}, 100, 10, 75, 25, 86},
        // Trunc((600 - 36) x 0.1) = 56; F = 564 - 56 = 508; half of it 254.
        TGeometryCase{"Vertical600GetsA56PixelThumb", sbVertical, {18, 600}, 100, 10, 50, 56, 272},
        // Max 0 has no proportion: the thumb is the track, 114.
        TGeometryCase{"MaxZeroThumbFillsTheTrack", sbHorizontal, {150, 18}, 0, 10, 0, 114, 18},
        // The view at zoom 1: PageSize = Max, F = 0, any position at the start.
        TGeometryCase{"ZeroFreeLengthKeepsTheThumbAtTheStart", sbHorizontal, {150, 18}, 1000, 1000, 500, 114, 18},
        // Zoom 2 on a 400 px bar: thumb Trunc(364 x 0.5) = 182, F = 182, half 91.
        TGeometryCase{"ZoomedViewHalfway", sbHorizontal, {400, 14}, 2000, 1000, 1000, 182, 109},
        // No upper bound: Trunc(114 x 2) = 228 reaches over the far arrow;
        // the far track is squeezed to nothing.
        TGeometryCase{"PageAboveMaxGivesAThumbLongerThanTheTrack", sbHorizontal, {150, 18}, 100, 200, 0, 228, 18}),
    [](const auto& p) { return std::string(p.param.Name); });

// These values are the base of the hand-worked numbers in the other tests, so a changed default
// moves many of them. The thumb is 25 here because 114 x 0.1 gives only 11.
TEST(FatScrollBar, StartsAs150By18WithDefaults) {
  TFatScrollBar bar;
  EXPECT_EQ(bar.size(), QSize(150, 18));
  EXPECT_EQ(bar.Kind(), sbHorizontal);
  EXPECT_EQ(bar.ArrowWidth(), 18);
  EXPECT_EQ(bar.ArrowStretch(), 35);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.LargeChange(), 5);
  EXPECT_EQ(bar.SmallChange(), 1);
  EXPECT_EQ(bar.PageSize(), 10);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.ScrollInterval(), 50);
  EXPECT_EQ(bar.ScrollerWidth(), 25);
  EXPECT_EQ(bar.focusPolicy(), Qt::NoFocus);
  // Walks the areas as integers, which needs the enumerators to be consecutive from saArrowDown to
  // saNone. saNone can be asked for as well and reads asCold.
  for (int a = saArrowDown; a <= saNone; ++a) EXPECT_EQ(bar.AreaState(TScrollbarArea(a)), asCold) << a;
}

TEST(FatScrollBar, ArrowGlyphsPointOutwardsInBothKinds) {
  // AW 18, stretch 35: Percent(18, 35) = 6, Percent(18, 50) = 9,
  // Percent(18, 65) = 11 (11.7 truncated); the far glyph is shifted by 132
  // (150 - 18) or by 582 (600 - 18).
  TFatScrollBar horizontal;
  // The tip comes first, then the two corners of the base; the order matters, since the points are
  // compared one by one.
  EXPECT_EQ(horizontal.ArrowPoly(saArrowDown), (TArrowPoly{QPoint(6, 9), QPoint(11, 6), QPoint(11, 11)}));
  // The far glyph swaps the roles of 6 and 11 along the bar before the shift: the tip is at 132 +
  // 11 = 143, the base at 132 + 6 = 138.
  EXPECT_EQ(horizontal.ArrowPoly(saArrowUp), (TArrowPoly{QPoint(143, 9), QPoint(138, 6), QPoint(138, 11)}));

  // The vertical glyphs are the horizontal ones with x and y exchanged; at the far end the tip is
  // at 582 + 11 = 593 and the base at 582 + 6 = 588.
  TBarHost host(sbVertical, QSize(18, 600));
  EXPECT_EQ(host.Bar->ArrowPoly(saArrowDown), (TArrowPoly{QPoint(9, 6), QPoint(6, 11), QPoint(11, 11)}));
  EXPECT_EQ(host.Bar->ArrowPoly(saArrowUp), (TArrowPoly{QPoint(9, 593), QPoint(6, 588), QPoint(11, 588)}));
}

TEST(FatScrollBar, ResizeRecomputesEveryArea) {
  TBarHost host;
  host.Bar->resize(300, 18);
  // Trunc(264 x 0.1) = 26; the far arrow starts at 300 - 18.
  EXPECT_EQ(host.Bar->AreaRect(saArrowUp), QRect(282, 0, 18, 18));
  // 26 is just above the minimum of 25, so this length comes from the proportion and shows that it
  // was worked out again for the new size.
  EXPECT_EQ(host.Bar->ScrollerWidth(), 26);
  // grab() paints the widget into a pixmap, whose size is in device pixels, so the sizes agree at
  // a device pixel ratio of 1.
  EXPECT_EQ(host.Bar->grab().size(), QSize(300, 18));
}

TEST(FatScrollBar, HugeOrNaNPageSizesKeepTheAreasFinite) {
  TFatScrollBar bar;
  // NaN saturates to 0, raised to 25; infinity to the extent bound.
  bar.SetPageSize(kNaN);
  EXPECT_EQ(bar.ScrollerWidth(), 25);
  bar.SetPageSize(std::numeric_limits<double>::infinity());
  EXPECT_EQ(bar.ScrollerWidth(), 1 << 24);
  // The free length is hugely negative by now, but Position 0 multiplies it to nothing and the
  // thumb still starts behind the arrow.
  EXPECT_EQ(bar.AreaRect(saScroller).left(), 18);
  bar.SetPageSize(1e300);
  // 1e300 / 1e-300 is beyond a double's range and becomes infinity, so two finite settings reach
  // the same bound as an infinite page.
  bar.SetMax(1e-300);
  EXPECT_EQ(bar.ScrollerWidth(), 1 << 24);
  // Max is still 1e-300, so the proportion is an enormous negative number; the minimum length must
  // catch that as well as small positive ones.
  bar.SetPageSize(-50);
  EXPECT_EQ(bar.ScrollerWidth(), 25);
}

// ---- Setters ----

struct TSetterCase {
  const char* Name;
  // May be null when the defaults will do.
  std::function<void(TFatScrollBar&)> Prepare;  // before OnChange is counted
  std::function<void(TFatScrollBar&)> Set;
  // Returns double for all properties, so that the integer ones fit the same table.
  std::function<double(const TFatScrollBar&)> Get;
  double Expected;
  int Changes;  // OnChange calls of Set
};

// The table shows three kinds of rule. Max, Min, LargeChange, SmallChange and ScrollInterval
// ignore a value out of range, Position, ArrowWidth and ArrowStretch clamp it, and PageSize stores
// whatever it gets.
class FatScrollBarSetter : public ::testing::TestWithParam<TSetterCase> {};

TEST_P(FatScrollBarSetter, KeepsItsAcceptanceRule) {
  const TSetterCase& c = GetParam();
  TFatScrollBar bar;  // the defaults: Max 100, Min 0, LargeChange 5, SmallChange 1
  // Calling an empty std::function throws, so a null Prepare must be skipped.
  if (c.Prepare) c.Prepare(bar);
  int changes = 0;
  // Attached only after Prepare, so that a position set there is not counted:
  // PositionSameValueIsSilent sets 20 twice and expects 0 changes from the second call.
  bar.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &bar);
    ++changes;
  };
  c.Set(bar);
  EXPECT_EQ(c.Get(bar), c.Expected);
  EXPECT_EQ(changes, c.Changes);
}

const auto kMax = [](const TFatScrollBar& b) { return b.Max(); };
const auto kMin = [](const TFatScrollBar& b) { return b.Min(); };
const auto kLarge = [](const TFatScrollBar& b) { return b.LargeChange(); };
const auto kSmall = [](const TFatScrollBar& b) { return b.SmallChange(); };
const auto kPage = [](const TFatScrollBar& b) { return b.PageSize(); };
const auto kPosition = [](const TFatScrollBar& b) { return b.Position(); };
const auto kInterval = [](const TFatScrollBar& b) { return b.ScrollInterval(); };
const auto kArrowWidth = [](const TFatScrollBar& b) { return double(b.ArrowWidth()); };
const auto kStretch = [](const TFatScrollBar& b) { return double(b.ArrowStretch()); };
const auto kThumb = [](const TFatScrollBar& b) { return double(b.ScrollerWidth()); };

// The change count defaults to 0, so a case that leaves it out still claims that OnChange stays
// silent. In a short case such as MaxTakesZero the last number is the expected value, not the
// count.
TSetterCase Case(const char* name, std::function<void(TFatScrollBar&)> prepare, std::function<void(TFatScrollBar&)> set,
                 std::function<double(const TFatScrollBar&)> get, double expected, int changes = 0) {
  return {name, std::move(prepare), std::move(set), std::move(get), expected, changes};
}

// Some limits are lopsided. LargeChange may equal SmallChange, but SmallChange must stay below
// LargeChange, so 5 is refused. ScrollInterval is tested before it is truncated: 0.5 lies above 0
// and is stored as 0, while 0 itself is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatScrollBarSetter,
    ::testing::Values(
        Case("MaxTakesZero", nullptr, [](auto& b) { b.SetMax(0); }, kMax, 0),
        Case("MaxTakesLarger", nullptr, [](auto& b) { b.SetMax(1000); }, kMax, 1000),
        Case("MaxIgnoresNegative", nullptr, [](auto& b) { b.SetMax(-1); }, kMax, 100),
        Case("MaxIgnoresBelowMin", [](auto& b) { b.SetMin(20); }, [](auto& b) { b.SetMax(10); }, kMax, 100),
        Case("MaxIgnoresNaN", nullptr, [](auto& b) { b.SetMax(kNaN); }, kMax, 100),
        Case("MinTakesMax", nullptr, [](auto& b) { b.SetMin(100); }, kMin, 100),
        Case("MinIgnoresNegative", nullptr, [](auto& b) { b.SetMin(-1); }, kMin, 0),
        Case("MinIgnoresAboveMax", nullptr, [](auto& b) { b.SetMin(101); }, kMin, 0),
        Case("LargeChangeTakesSmallChange", nullptr, [](auto& b) { b.SetLargeChange(1); }, kLarge, 1),
        Case("LargeChangeIgnoresBelowSmallChange", nullptr, [](auto& b) { b.SetLargeChange(0.5); }, kLarge, 5),
        Case("SmallChangeTakesBelowLargeChange", nullptr, [](auto& b) { b.SetSmallChange(4.5); }, kSmall, 4.5),
        Case("SmallChangeIgnoresLargeChange", nullptr, [](auto& b) { b.SetSmallChange(5); }, kSmall, 1),
        Case("SmallChangeIgnoresZero", nullptr, [](auto& b) { b.SetSmallChange(0); }, kSmall, 1),
        Case("PageSizeStoresAnything", nullptr, [](auto& b) { b.SetPageSize(-3); }, kPage, -3),
        Case("PositionTakesInsideRange", nullptr, [](auto& b) { b.SetPosition(37.5); }, kPosition, 37.5, 1),
        Case("PositionSameValueIsSilent", [](auto& b) { b.SetPosition(20); }, [](auto& b) { b.SetPosition(20); },
             kPosition, 20, 0),
        // Max + 1 at Max changes nothing and fires nothing.
        Case("PositionAboveMaxAtMaxIsSilent", [](auto& b) { b.SetPosition(100); }, [](auto& b) { b.SetPosition(101); },
             kPosition, 100, 0),
        // Outside the range the position is clamped, as the view clamps it.
        Case("PositionAboveMaxClampsToMax", nullptr, [](auto& b) { b.SetPosition(101); }, kPosition, 100, 1),
        Case("PositionNegativeClampsToZero", [](auto& b) { b.SetPosition(50); }, [](auto& b) { b.SetPosition(-500); },
             kPosition, 0, 1),
        Case("PositionBelowMinClampsToMin", [](auto& b) { b.SetMin(10); }, [](auto& b) { b.SetPosition(5); }, kPosition,
             10, 1),
        Case("PositionIgnoresNaN", [](auto& b) { b.SetPosition(50); }, [](auto& b) { b.SetPosition(kNaN); }, kPosition,
             50, 0),
        Case("ScrollIntervalTruncates", nullptr, [](auto& b) { b.SetScrollInterval(9999.99); }, kInterval, 9999),
        Case("ScrollIntervalBelowOneTruncatesToZero", nullptr, [](auto& b) { b.SetScrollInterval(0.5); }, kInterval, 0),
        Case("ScrollIntervalIgnoresZero", nullptr, [](auto& b) { b.SetScrollInterval(0); }, kInterval, 50),
        Case("ScrollIntervalIgnoresTenSeconds", nullptr, [](auto& b) { b.SetScrollInterval(10000); }, kInterval, 50),
        Case("ScrollIntervalIgnoresNaN", nullptr, [](auto& b) { b.SetScrollInterval(kNaN); }, kInterval, 50),
        Case("ArrowWidthAtLeastTwo", nullptr, [](auto& b) { b.SetArrowWidth(1); }, kArrowWidth, 2),
        Case("ArrowWidthAtMostHalfTheWidth", nullptr, [](auto& b) { b.SetArrowWidth(100); }, kArrowWidth, 75),
        // A vertical bar's long side is its height, 18.
        Case("ArrowWidthAtMostHalfTheHeightWhenVertical", [](auto& b) { b.SetKind(sbVertical); },
             [](auto& b) { b.SetArrowWidth(18); }, kArrowWidth, 9),
        Case("ArrowStretchAtLeastOne", nullptr, [](auto& b) { b.SetArrowStretch(-5); }, kStretch, 1),
        Case("ArrowStretchAtMostHundred", nullptr, [](auto& b) { b.SetArrowStretch(150); }, kStretch, 100),
        // The thumb length follows PageSize and Max again at once.
        Case("ScrollerWidthIsComputedAgain", nullptr, [](auto& b) { b.SetScrollerWidth(60); }, kThumb, 25)),
    [](const auto& p) { return std::string(p.param.Name); });

// ---- Stepping and auto-repeat ----

struct TStepCase {
  const char* Name;
  QPoint Press;  // on the 150 x 18 bar with the defaults
  double Start;
  double Expected;
};

// Presses an arrow or a track and ticks once by hand, so the step does not depend on the clock.
class FatScrollBarStep : public ::testing::TestWithParam<TStepCase> {};

TEST_P(FatScrollBarStep, StepsInWholeNumbersAtTheTick) {
  const TStepCase& c = GetParam();
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  // Set before the press, which starts the timer. At nearly ten seconds, the timer's own tick
  // should not come in between and add a step.
  bar.SetScrollInterval(9999);  // only the direct ticks below step
  bar.SetPosition(c.Start);
  host.Press(c.Press);
  EXPECT_EQ(bar.Position(), c.Start) << "a press alone steps nothing";
  EXPECT_TRUE(bar.Repeating());
  // Stands in for the timer's tick. The mouse is still in the pressed area, which a tick needs in
  // order to step.
  bar.ScrollTimerTick();
  EXPECT_EQ(bar.Position(), c.Expected);
  host.Release(c.Press);
  EXPECT_FALSE(bar.Repeating());
}

// Arrows step by SmallChange 1 and tracks by LargeChange 5. The sum is truncated and then held
// inside the range: 99.5 + 1 = 100.5 gives 100, and 3.7 + 1 = 4.7 gives 4.
INSTANTIATE_TEST_SUITE_P(Cases, FatScrollBarStep,
                         ::testing::Values(
                             // Trunc(3.7 - 1) = 2, not 2.7.
                             TStepCase{"ArrowDownFrom3Point7GivesTwo", {9, 9}, 3.7, 2},
                             TStepCase{"ArrowUpFrom3Point7GivesFour", {141, 9}, 3.7, 4},
                             // Trunc(-0.5) = 0, at least Trunc(Min) = 0.
                             TStepCase{"ArrowDownStopsAtMin", {9, 9}, 0.5, 0},
                             TStepCase{"ArrowUpStopsAtMax", {141, 9}, 99.5, 100},
                             // Thumb at 62 ... 87 for 50: the near track lies left of 62.
                             TStepCase{"TrackDownPagesBack", {30, 9}, 50, 45},
                             TStepCase{"TrackUpPagesOn", {120, 9}, 50, 55},
                             // 97: 0.97 x 89 = 86.33, thumb 104 ... 129; Trunc(102) capped at 100.
                             TStepCase{"TrackUpStopsAtMax", {130, 9}, 97, 100}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(FatScrollBar, HeldArrowRepeatsOnlyWhileTheMouseIsInIt) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  bar.SetScrollInterval(9999);
  const QPoint arrow(141, 9), below(141, 40);
  host.Press(arrow);
  EXPECT_EQ(bar.AreaState(saArrowUp), asDown);
  bar.ScrollTimerTick();
  EXPECT_EQ(bar.Position(), 1);

  // The pressed button keeps the mouse grabbed by the bar, so it still hears of moves outside
  // itself.
  host.Move(below);  // still held, outside the bar
  EXPECT_EQ(bar.AreaState(saArrowUp), asCold);
  // The first tick outside steps nothing and stops the timer; leaving the area does not end the
  // hold, which is why coming back can start it again.
  bar.ScrollTimerTick();
  EXPECT_EQ(bar.Position(), 1);
  EXPECT_FALSE(bar.Repeating());
  // A further tick after the timer has stopped must be harmless too.
  bar.ScrollTimerTick();
  EXPECT_EQ(bar.Position(), 1);

  host.Move(arrow);  // back in the held area: down again, repeating again
  EXPECT_EQ(bar.AreaState(saArrowUp), asDown);
  EXPECT_TRUE(bar.Repeating());
  bar.ScrollTimerTick();
  EXPECT_EQ(bar.Position(), 2);

  host.Release(arrow);
  EXPECT_FALSE(bar.Repeating());
  EXPECT_EQ(bar.HeldArea(), saNone);
  // Hot and not cold, because the pointer is still over the arrow after the release.
  EXPECT_EQ(bar.AreaState(saArrowUp), asHot);
}

// Paging has to stop as soon as the thumb lies under the mouse, or it would run past it and on to
// Max.
TEST(FatScrollBar, HeldTrackPagesUntilTheThumbReachesTheMouse) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  bar.SetScrollInterval(9999);
  host.Press({100, 9});
  // Thirteen ticks of 5 reach 65; the other seven find the thumb under the mouse and must change
  // nothing.
  for (int i = 0; i < 20; ++i) bar.ScrollTimerTick();
  // 65 puts the thumb at 18 + Round(0.65 x 89 = 57.85) = 76, over 76 ... 100;
  // at 60 it ends at 71 + 25 = 96, short of the mouse.
  EXPECT_EQ(bar.Position(), 65);
  EXPECT_FALSE(bar.Repeating());
  // The button is still down, but the hold began on the track, so the thumb is merely hot and does
  // not turn into a drag.
  EXPECT_EQ(bar.AreaState(saScroller), asHot);
  EXPECT_EQ(bar.AreaState(saTrackUp), asCold);
}

TEST(FatScrollBar, HeldArrowRepeatsOnItsOwnTimer) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  host.Press({141, 9});
  // At the default interval of 50 ms three steps take a fraction of a second; the 20 seconds are
  // only the limit for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar.Position() >= 3; }, 20000));
  host.Release({141, 9});
  EXPECT_FALSE(bar.Repeating());
  const double released = bar.Position();
  // Three intervals long, enough for a timer left running to show itself as a step.
  QTest::qWait(150);
  EXPECT_EQ(bar.Position(), released);
}

// A QTimer with interval 0 fires on each pass of the event loop, so starting it here would race
// the position to Max. The arrow is still held and drawn as down, only without repeating.
TEST(FatScrollBar, IntervalTruncatedToZeroRepeatsNothing) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  bar.SetScrollInterval(0.5);
  host.Press({141, 9});
  EXPECT_EQ(bar.AreaState(saArrowUp), asDown);
  EXPECT_FALSE(bar.Repeating());
  QTest::qWait(20);
  EXPECT_EQ(bar.Position(), 0);
  host.Release({141, 9});
}

// A hidden or disabled bar gets no release: the hold ends at once.
struct THoldEndCase {
  const char* Name;
  // Runs while the far arrow is held and repeating.
  std::function<void(QWidget&)> Action;
};

class FatScrollBarHoldEnd : public ::testing::TestWithParam<THoldEndCase> {};

TEST_P(FatScrollBarHoldEnd, EndsTheHold) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  bar.SetScrollInterval(9999);
  host.Press({141, 9});
  // Without a running repeat the checks after the action would prove nothing, so the test stops
  // here.
  ASSERT_TRUE(bar.Repeating());
  GetParam().Action(bar);
  EXPECT_FALSE(bar.Repeating());
  EXPECT_EQ(bar.HeldArea(), saNone);
  // Cold although the pointer has not moved: a bar that is hidden or disabled shows no hot area,
  // unlike one whose button was released.
  EXPECT_EQ(bar.AreaState(saArrowUp), asCold);
  // A tick that arrives after the hold has ended must step nothing.
  bar.ScrollTimerTick();
  EXPECT_EQ(bar.Position(), 0);
  host.Release({141, 9});
}

INSTANTIATE_TEST_SUITE_P(Cases, FatScrollBarHoldEnd,
                         ::testing::Values(THoldEndCase{"Hiding", [](QWidget& w) { w.hide(); }},
                                           THoldEndCase{"Disabling", [](QWidget& w) { w.setEnabled(false); }}),
                         [](const auto& p) { return std::string(p.param.Name); });

// ---- Thumb drags ----

struct TDragCase {
  const char* Name;
  TScrollBarKind Kind;
  QSize Size;
  double Max;
  double PageSize;
  double Start;
  // Has to lie on the thumb as placed for Start; its distance from the thumb's start is kept
  // during the drag.
  QPoint Press;
  // May lie outside the bar, as the grabbed mouse can.
  QPoint Move;
  double Expected;
};

// The position comes from (mouse - grab offset - AW) / F x Max, held between 0 and Max.
class FatScrollBarDrag : public ::testing::TestWithParam<TDragCase> {};

TEST_P(FatScrollBarDrag, SetsPositionFromTheMouse) {
  const TDragCase& c = GetParam();
  TBarHost host(c.Kind, c.Size);
  TProbeBar& bar = *host.Bar;
  // Range before position again: the start of 500 needs Max 1000 to be in place.
  bar.SetMax(c.Max);
  bar.SetPageSize(c.PageSize);
  bar.SetPosition(c.Start);
  host.Press(c.Press);
  // Guards the table itself: a press that misses the thumb would page the track instead, and the
  // expected value would mean nothing.
  ASSERT_EQ(bar.HeldArea(), saScroller);
  EXPECT_TRUE(bar.IsScrolling());
  // A drag follows the mouse moves alone; a running timer would step the position as well.
  EXPECT_FALSE(bar.Repeating());
  host.Move(c.Move);
  // Most results are fractions over 89 or 238 with no exact double, hence the tolerance.
  EXPECT_NEAR(bar.Position(), c.Expected, 1e-9);
  host.Release(c.Move);
}

// Past the far end: grabbed at 30 - 18 = 12, (400 - 12 - 18) / 89 is about 4.16, capped to the
// whole of Max. Past the near end: the thumb starts at 107 and is grabbed at 13, so (-150 - 13 -
// 18) / 89 is negative and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatScrollBarDrag,
    ::testing::Values(
        // Thumb 18 ... 43; grabbed 2 px into it; (64 - 2 - 18) / 89 of Max.
        TDragCase{"MiddleFollowsTheMouse", sbHorizontal, {150, 18}, 100, 10, 0, {20, 9}, {64, 9}, 4400.0 / 89},
        TDragCase{"PastTheFarEndGivesMax", sbHorizontal, {150, 18}, 100, 10, 0, {30, 9}, {400, 9}, 100},
        TDragCase{"PastTheNearEndGivesZero", sbHorizontal, {150, 18}, 100, 10, 100, {120, 9}, {-150, 9}, 0},
        // 300 high: thumb Trunc(264 x 0.1) = 26, F = 238; grabbed at 2 px:
        // (139 - 2 - 18) / 238 = 1/2.
        TDragCase{"VerticalMiddleFollowsTheMouse", sbVertical, {18, 300}, 100, 10, 0, {9, 20}, {9, 139}, 50},
        TDragCase{"VerticalPastTheFarEndGivesMax", sbVertical, {18, 300}, 100, 10, 0, {9, 30}, {9, 450}, 100},
        TDragCase{"VerticalPastTheNearEndGivesZero", sbVertical, {18, 300}, 100, 10, 100, {9, 280}, {9, -150}, 0},
        // No free length: the thumb has nowhere to go.
        TDragCase{"ZeroFreeLengthKeepsPosition", sbHorizontal, {150, 18}, 1000, 1000, 500, {60, 9}, {100, 9}, 500},
        // Thumb 228 over a 114 track, F = -114, at 18 - 57: a drag would
        // divide by the negative free length and jump.
        TDragCase{"NegativeFreeLengthKeepsPosition", sbHorizontal, {150, 18}, 100, 200, 50, {75, 9}, {100, 9}, 50}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(FatScrollBar, ReleaseInsideEndsTheDrag) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  host.Press({30, 9});
  host.Move({60, 9});
  // The thumb followed: (60 - 12 - 18) / 89 of 100, so the mouse is still on it.
  EXPECT_NEAR(bar.Position(), 3000.0 / 89, 1e-9);
  // 33.7 puts the thumb at 18 + 30 = 48, over 48 ... 73, so the mouse at 60 still holds it.
  EXPECT_EQ(bar.AreaState(saScroller), asDown);
  host.Release({60, 9});
  EXPECT_FALSE(bar.IsScrolling());
  EXPECT_EQ(bar.HeldArea(), saNone);
  EXPECT_EQ(bar.AreaState(saScroller), asHot);
}

// ---- Events, focus and wheel ----

TEST(FatScrollBar, MouseEventsComeBeforeTheBarHandlesThem) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  // Keeps the repeat from stepping while the callbacks are being checked.
  bar.SetScrollInterval(9999);
  std::vector<std::string> log;
  bar.OnMouseDown = [&](QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(sender, &bar);
    EXPECT_EQ(button, Qt::LeftButton);
    EXPECT_TRUE(shift.Buttons.testFlag(Qt::LeftButton));
    EXPECT_NE(bar.AreaState(saArrowDown), asDown);  // hot: the pointer came there first
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  // Called while the hold still stands, so a handler sees the timer running; the bar ends the
  // repeat afterwards.
  bar.OnMouseUp = [&](QObject*, Qt::MouseButton button, TShiftState, int x, int y) {
    EXPECT_EQ(button, Qt::LeftButton);
    EXPECT_TRUE(bar.Repeating());
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  host.Press({5, 6});
  EXPECT_EQ(bar.AreaState(saArrowDown), asDown);
  host.Release({5, 6});
  // One entry for each event, with the position relative to the bar.
  EXPECT_EQ(log, (std::vector<std::string>{"down 5,6", "up 5,6"}));
}

TEST(FatScrollBar, LeavingCoolsEveryAreaThroughAMoveToMinusOne) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  std::vector<std::string> log;
  bar.OnMouseIn = [&](QObject* sender) {
    EXPECT_EQ(sender, &bar);
    log.push_back("in");
  };
  bar.OnMouseOut = [&](QObject* sender) {
    EXPECT_EQ(sender, &bar);
    log.push_back("out");
  };
  bar.OnMouseMove = [&](QObject*, TShiftState shift, int x, int y) {
    EXPECT_EQ(shift.Buttons, Qt::NoButton);
    log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  };
  // Puts the pointer outside first, so that the next move really enters the bar. It leaves nothing
  // in the log, as the bar is not told of it.
  host.Move({-20, 9});
  host.Move({30, 9});
  EXPECT_EQ(bar.AreaState(saScroller), asHot);
  host.Move({30, 40});
  for (int a = saArrowDown; a <= saNone; ++a) EXPECT_EQ(bar.AreaState(TScrollbarArea(a)), asCold) << a;
  // Leaving is reported as a move to a point in no area, and then as "out"; a handler for
  // OnMouseMove has to expect -1, -1.
  EXPECT_EQ(log, (std::vector<std::string>{"in", "move 30,9", "move -1,-1", "out"}));
}

TEST(FatScrollBar, TakesNoFocusAndPassesTheWheelOn) {
  TBarHost host;
  // Owned by the window, which deletes it as its child.
  auto* edit = new QLineEdit(&host.Window);
  edit->show();
  host.Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.Window));
  edit->setFocus();
  // The click can only prove that focus stays put if the edit really had it before.
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));

  // Sums up the wheel turns that reach the window. Returning false lets the events go on, so
  // watching them changes nothing.
  struct TWheelCatcher : QObject {
    int Deltas = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Wheel) Deltas += static_cast<QWheelEvent*>(event)->angleDelta().y();
      return false;
    }
  } catcher;
  // A wheel event that the bar does not accept goes on to its parent, which is where the filter
  // sees it. The catcher is declared after the host and so goes first, and Qt then drops it from
  // the filter list.
  host.Window.installEventFilter(&catcher);

  QTest::mouseClick(host.Bar, Qt::LeftButton, Qt::NoModifier, {30, 9});
  EXPECT_TRUE(edit->hasFocus());
  widgettest::Wheel(host.Bar, {30, 9}, -120);
  // The full turn arrives once, and the position below shows that the bar did not act on it as
  // well.
  EXPECT_EQ(catcher.Deltas, -120);
  EXPECT_EQ(host.Bar->Position(), 0);
}

// ---- Painting ----

TEST(FatScrollBar, PositionChangeRepaintsOnlyTracksAndThumb) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  // Delivers the paints still pending from showing the window, which would otherwise cover the
  // whole bar.
  QCoreApplication::processEvents();
  bar.Painted = QRegion();
  bar.SetPosition(50);
  // A widget update is only scheduled by the change and painted from the event loop.
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar.Painted.isEmpty());
  // The whole stretch between the arrows, 18 ... 132, since the thumb moves and both tracks change
  // length with it.
  EXPECT_EQ(bar.Painted.boundingRect(), QRect(18, 0, 114, 18));
}

TEST(FatScrollBar, StateChangeRepaintsOnlyItsArea) {
  TBarHost host;
  TProbeBar& bar = *host.Bar;
  QCoreApplication::processEvents();
  bar.Painted = QRegion();
  host.Move({5, 5});
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.AreaState(saArrowDown), asHot);
  // The bounding rectangle would grow if anything beyond the near arrow were painted too, so
  // equality here rules out a full repaint.
  EXPECT_EQ(bar.Painted.boundingRect(), QRect(0, 0, 18, 18));
}

}  // namespace
