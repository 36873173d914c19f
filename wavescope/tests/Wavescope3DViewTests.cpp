// The widget's view on real OpenGL: the zoom to the selection with and
// without its animation, the pan between views of one width, show all, the
// degenerate selections, the zoom the bars can hold, the steps that leave the
// bar alone while playback is followed, the render thread's scroll packet,
// and the controls bar's labels clicked once the item is gone.
//
// The scene is ViewInputTest's: Length 1000 on a 402-pixel surface, the
// render thread drawing every step.
#include <QCoreApplication>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ViewInputTestSupport.h"
#include "core/RenderPackets.h"

namespace wavescope {
namespace {

class View : public ViewInputTest {
 protected:
  void SetUp() override { ShowScene(); }

  void SetView(double zoom, double position) {
    {
      std::lock_guard lock(W->CriticalSection);
      Item->SetZoom(zoom);
    }
    W->SetScrollBar();
    {
      std::lock_guard lock(W->CriticalSection);
      Item->SetPosition(position);
    }
    W->UpdateScrollBarPosition();
  }

  void SetSelectionOf(double start, double end) {
    std::lock_guard lock(W->CriticalSection);
    Item->SelectionStart = start;
    Item->SelectionEnd = end;
  }

  void Animated() {
    W->SetAnimate(true);
    W->SetAnimationDuration(500);  // 500 div 30 = 16 steps
  }

  // The zoom events of the log, in order.
  std::vector<std::string> ZoomEvents() const {
    std::vector<std::string> events;
    for (const std::string& entry : Log)
      if (entry.rfind("Zoom", 0) == 0) events.push_back(entry);
    return events;
  }

  static constexpr int kSteps = 16;
  // 1 - ((16 - i) / 16)^2
  static double Ease(int i) { return 1 - std::pow((kSteps - i) / double(kSteps), 2); }
};

class ViewWithControls : public ViewInputTest {
 protected:
  void SetUp() override { ShowScene(TWavescopeScrollBarType::wssbtWindows, 1, true); }
};

// Selection 400 ... 600 of 1000: zoom 5, the bar's Max 5000 at Trunc(5000 x
// 0.4) = 2000, the view at 400.
TEST_F(View, ZoomWithoutAnimationGoesStraightToTheSelection) {
  SetSelectionOf(400, 600);
  W->Zoom();
  EXPECT_DOUBLE_EQ(Item->Zoom(), 5);
  EXPECT_DOUBLE_EQ(Item->Position(), 400);
  EXPECT_EQ(W->ScrollBarSample->Max(), 5000);
  EXPECT_EQ(W->ScrollBarSample->Position(), 2000);
  EXPECT_EQ(ZoomEvents(), (std::vector<std::string>{"Zoom 5", "ZoomAfter 5"}));
}

// From the whole item (w0 0, w1 1) to 0.4 ... 0.6 (sf 0.2): the fixed point
// A = 0.4 + 0.2 x 0.4 / 0.8 = 0.5 lies at view fraction 0.5; step i has zoom
// 1 + Ease(i) x 4 and ends at 5, the view at 1000 x 0.5 - 200 x 0.5 = 400.
TEST_F(View, AnimatedZoomFiresOnZoomAtEachEasedStepAndOnZoomAfterOnce) {
  Animated();
  SetSelectionOf(400, 600);
  // The render thread draws beside the steps, taking the lock between them.
  W->StartRendering();
  ASSERT_TRUE(WaitForFrames(1));
  W->Zoom();
  std::vector<std::string> expected;
  for (int i = 1; i <= kSteps; ++i) expected.push_back("Zoom " + Number(1 + Ease(i) * 4));
  expected.push_back("ZoomAfter 5");
  EXPECT_EQ(ZoomEvents(), expected);
  EXPECT_DOUBLE_EQ(Item->Zoom(), 5);
  EXPECT_NEAR(Item->Position(), 400, 1e-9);
  EXPECT_EQ(W->ScrollBarSample->Position(), 2000);  // Trunc(5000 x 0.5 - 1000 x 0.5)
  EXPECT_TRUE(WaitForFrames(1));
}

// Zoom 5 at 0 onto 400 ... 600: the same width, so only the view moves,
// q0 + Ease(i) x (p0 - q0) of the Length at step i (q0 0, p0 0.4).
TEST_F(View, ZoomOntoASelectionOfTheViewsWidthPansInEasedSteps) {
  Animated();
  SetView(5, 0);
  SetSelectionOf(400, 600);
  std::vector<double> positions;
  W->OnZoom = [&](QObject*, TWavescopeItem* item, double zoom) {
    EXPECT_DOUBLE_EQ(zoom, 5);
    positions.push_back(item->Position());
    return QString();
  };
  W->Zoom();
  ASSERT_EQ(positions.size(), std::size_t{kSteps});
  for (int i = 1; i <= kSteps; ++i) EXPECT_NEAR(positions[i - 1], 1000 * (0 + Ease(i) * (0.4 - 0)), 1e-9) << i;
  EXPECT_EQ(W->ScrollBarSample->Position(), 2000);
}

// Zoom 10/3 less one ulp onto 400 ... 700 (target exactly 10/3): the two
// view widths round to the same double, so the fixed point would divide by
// 0; the zooms differ, and the view only moves, as between equal widths.
TEST_F(View, ZoomWhoseFixedPointRoundsAwayOnlyPans) {
  Animated();
  const double z0 = std::nextafter(1000.0 / 300.0, 0.0);
  SetView(z0, 0);
  SetSelectionOf(400, 700);
  std::vector<double> positions;
  W->OnZoom = [&](QObject*, TWavescopeItem* item, double zoom) {
    EXPECT_DOUBLE_EQ(zoom, z0);
    positions.push_back(item->Position());
    return QString();
  };
  W->Zoom();
  ASSERT_EQ(positions.size(), std::size_t{kSteps});
  for (int i = 1; i <= kSteps; ++i) EXPECT_NEAR(positions[i - 1], 1000 * Ease(i) * 0.4, 1e-9) << i;
  EXPECT_EQ(Item->Zoom(), z0);
}

// A graph item's own zoom goes to its selection the same way, without the
// zoom events.
TEST_F(View, AGraphItemsZoomGoesToItsSelectionSilently) {
  {
    std::lock_guard lock(W->CriticalSection);
    Item->GraphItems.GetItem(0)->SelectionStart = 400;
    Item->GraphItems.GetItem(0)->SelectionEnd = 600;
  }
  Item->GraphItems.GetItem(0)->Zoom();
  EXPECT_DOUBLE_EQ(Item->Zoom(), 5);
  EXPECT_DOUBLE_EQ(Item->Position(), 400);
  EXPECT_TRUE(ZoomEvents().empty());
}

TEST_F(View, ZoomOntoTheWholeItemOrAnEmptySelectionChangesNothingSilently) {
  for (bool animate : {false, true}) {
    W->SetAnimate(animate);
    for (const auto& [start, end] : {std::pair{0.0, 1000.0}, std::pair{300.0, 300.0}}) {
      SetSelectionOf(start, end);
      Log.clear();
      W->Zoom();
      EXPECT_TRUE(Log.empty()) << animate << " " << start << " " << end;
      EXPECT_DOUBLE_EQ(Item->Zoom(), 1);
    }
  }
}

// An item without length has nothing to zoom onto: no division by it, no event.
TEST_F(View, ZoomOnAnItemOfLengthZeroReturnsSilently) {
  SetSelectionOf(400, 600);
  {
    std::lock_guard lock(W->CriticalSection);
    Item->SetLength(0);
  }
  for (bool animate : {false, true}) {
    W->SetAnimate(animate);
    W->Zoom();
  }
  EXPECT_TRUE(Log.empty());
  EXPECT_DOUBLE_EQ(Item->Zoom(), 1);
}

TEST_F(View, ShowAllEndsAtTheWholeItemWithoutZoomEvents) {
  for (bool animate : {false, true}) {
    W->SetAnimate(animate);
    SetView(5, 400);
    SetSelectionOf(400, 600);
    Log.clear();
    W->ShowAll();
    EXPECT_DOUBLE_EQ(Item->Zoom(), 1) << animate;
    EXPECT_DOUBLE_EQ(Item->Position(), 0) << animate;
    EXPECT_EQ(W->ScrollBarSample->Max(), 1000);
    EXPECT_EQ(W->ScrollBarSample->Position(), 0);
    EXPECT_TRUE(ZoomEvents().empty()) << animate;
  }
}

TEST_F(View, ShowAllOnAnItemOfLengthZeroTakesOnlyItsLastStep) {
  Animated();
  SetView(5, 400);
  {
    std::lock_guard lock(W->CriticalSection);
    Item->SetLength(0);
  }
  W->ShowAll();
  EXPECT_DOUBLE_EQ(Item->Zoom(), 1);
  EXPECT_DOUBLE_EQ(Item->Position(), 0);
}

// The standard bar's Max is a 32-bit integer: Trunc(3e6 x 1000) is past
// 2^31 - 1, and the zoom it can hold is 2147483; the flat bar holds any.
TEST_F(View, LimitZoomKeepsTheStandardBarsMaxInItsIntegerOnly) {
  struct TCase {
    TWavescopeScrollBarType Bar;
    double Zoom, Limited;
  };
  const double nan = std::nan("");
  for (const TCase& c : {TCase{TWavescopeScrollBarType::wssbtWindows, 3000000, 2147483},
                         TCase{TWavescopeScrollBarType::wssbtWindows, 2147483.646, 2147483.646},
                         TCase{TWavescopeScrollBarType::wssbtWindows, 1e300, 2147483},
                         TCase{TWavescopeScrollBarType::wssbtFlat, 3000000, 3000000},
                         TCase{TWavescopeScrollBarType::wssbtNone, 3000000, 3000000},
                         TCase{TWavescopeScrollBarType::wssbtWindows, 0.5, 1},
                         TCase{TWavescopeScrollBarType::wssbtFlat, nan, 1}}) {
    W->SetScrollBarType(c.Bar);
    EXPECT_DOUBLE_EQ(W->LimitZoom(c.Zoom), c.Limited) << static_cast<int>(c.Bar) << " " << c.Zoom;
  }
}

// A host's zoom beyond what any integer holds fits the bar without overflow.
TEST_F(View, AHugeZoomFitsTheStandardBarAtItsLargestMax) {
  SetView(1e300, 0);
  EXPECT_EQ(W->ScrollBarSample->Max(), 2147483647);
  EXPECT_EQ(W->ScrollBarSample->Position(), 0);
}

// While playback is followed the steps change the zoom and leave the bar
// and the view where the playback keeps them.
TEST_F(View, AnimatedZoomWhileFollowingPlaybackLeavesTheBarAlone) {
  Animated();
  W->SetSampleScroll(true);
  Status = TWavescopePlayStatus::wspsPlaying;
  SetSelectionOf(400, 600);
  W->Zoom();
  EXPECT_DOUBLE_EQ(Item->Zoom(), 5);
  EXPECT_EQ(W->ScrollBarSample->Position(), 0);
  EXPECT_DOUBLE_EQ(Item->Position(), 0);
  EXPECT_EQ(ZoomEvents().size(), std::size_t{kSteps + 1});
}

// Playback at 0.05 of the item at zoom 5: Trunc(5000 x 0.05) - 500 = -250,
// the bar at 0 and the view with it, for either bar.
TEST_F(View, AScrollPacketInTheFirstHalfPageSetsEitherBarToZero) {
  for (TWavescopeScrollBarType bar : {TWavescopeScrollBarType::wssbtWindows, TWavescopeScrollBarType::wssbtFlat}) {
    W->SetScrollBarType(bar);
    SetView(5, 400);
    ASSERT_DOUBLE_EQ(W->GetScrollBarPosition(), 2000) << static_cast<int>(bar);
    Log.clear();
    TScrollBarPositionEvent packet(WM_SCROLLBARPOSITION, std::make_unique<TScrollBarPositionPacket>(
                                                             TScrollBarPositionPacket{0.05}), nullptr);
    QCoreApplication::sendEvent(W.get(), &packet);
    EXPECT_DOUBLE_EQ(W->GetScrollBarPosition(), 0) << static_cast<int>(bar);
    EXPECT_DOUBLE_EQ(Item->Position(), 0) << static_cast<int>(bar);
    EXPECT_EQ(Log, (std::vector<std::string>{"Scroll"})) << static_cast<int>(bar);
  }
  // Past the end the bar stops at its last place: the flat bar's Max.
  TScrollBarPositionEvent packet(WM_SCROLLBARPOSITION, std::make_unique<TScrollBarPositionPacket>(
                                                           TScrollBarPositionPacket{2.0}), nullptr);
  QCoreApplication::sendEvent(W.get(), &packet);
  EXPECT_DOUBLE_EQ(W->FlatScrollBarSample->Position(), W->FlatScrollBarSample->Max());
  EXPECT_DOUBLE_EQ(Item->Position(), 800);
}

// Positions no integer holds, and NaN (a zero length's fraction), land on the
// bar's ends: 0, or its last place (Max - PageSize on the standard bar, Max
// on the flat one), in either bar's scale 4000 at zoom 5.
TEST_F(View, BarPositionsBeyondAnyIntegerLandOnTheBarsEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  for (TWavescopeScrollBarType bar : {TWavescopeScrollBarType::wssbtWindows, TWavescopeScrollBarType::wssbtFlat}) {
    W->SetScrollBarType(bar);
    SetView(5, 400);
    for (const auto& [value, expected] : {std::pair{std::nan(""), 0.0}, std::pair{-1e300, 0.0},
                                          std::pair{1e300, 4000.0}, std::pair{inf, 4000.0},
                                          std::pair{-inf, 0.0}}) {
      W->SetScrollBarPosition(value);
      EXPECT_NEAR(W->GetScrollBarPosition(), expected, 1e-9) << static_cast<int>(bar) << " " << value;
    }
  }
  // Inside, the standard bar truncates; the flat one keeps the fraction.
  W->SetScrollBarPosition(2500.9);
  EXPECT_NEAR(W->GetScrollBarPosition(), 2500.9, 1e-9);
  W->SetScrollBarType(TWavescopeScrollBarType::wssbtWindows);
  W->SetScrollBarPosition(2500.9);
  EXPECT_EQ(W->GetScrollBarPosition(), 2500);
}

// The same view at zoom 5 from 400: the standard bar at 2000 of 5000 gives
// 2000 / 5000 x 1000 = 400; the flat bar holds 2000 x 5000 / 4000 = 2500
// and gives 2500 / (5000 + 1000) x 1000.
TEST_F(View, VisiblePositionDiffersBetweenTheBarKinds) {
  SetView(5, 400);
  EXPECT_DOUBLE_EQ(W->VisiblePosition(), 400);
  W->SetScrollBarType(TWavescopeScrollBarType::wssbtFlat);
  SetView(5, 400);
  EXPECT_DOUBLE_EQ(W->VisiblePosition(), 2500.0 / 6000 * 1000);
  W->SetScrollBarType(TWavescopeScrollBarType::wssbtNone);
  EXPECT_DOUBLE_EQ(W->VisiblePosition(), 0);
}

// While the bar's Tag is set its moves leave the view; UpdateScrollBarPosition
// brings the bar to the view without moving it.
TEST_F(View, ABarMovedBetweenNoUpdateAndUpdateLeavesTheView) {
  SetView(5, 400);
  Log.clear();
  W->ScrollBarNoUpdate();
  EXPECT_EQ(W->GetScrollBarTag(), 1);
  W->SetScrollBarPosition(1000);
  W->ScrollBarUpdate();
  EXPECT_EQ(W->GetScrollBarTag(), 0);
  EXPECT_DOUBLE_EQ(Item->Position(), 400);
  EXPECT_TRUE(Log.empty());
  W->UpdateScrollBarPosition();
  EXPECT_EQ(W->ScrollBarSample->Position(), 2000);
  EXPECT_TRUE(Log.empty());
  W->SetScrollBarPosition(1000);  // the bar's change moves the view
  EXPECT_DOUBLE_EQ(Item->Position(), 200);
  EXPECT_EQ(Log, (std::vector<std::string>{"Scroll"}));
}

TEST_F(View, SelectOperationsFireOnSelectionAndSetSelectionNone) {
  SetSelectionOf(400, 600);
  W->SelectFromBeginning();
  EXPECT_DOUBLE_EQ(Item->SelectionStart, 0);
  W->SetSelection(0, 300, 500, false);
  W->SelectToEnd();
  EXPECT_DOUBLE_EQ(Item->SelectionStart, 300);
  EXPECT_DOUBLE_EQ(Item->SelectionEnd, 1000);
  const TWavescopeItem* second = AddItem();
  W->SetSelection(0, 200, 500, true);
  for (const TWavescopeItem* item : {static_cast<const TWavescopeItem*>(Item), second}) {
    EXPECT_DOUBLE_EQ(item->SelectionStart, 200);
    EXPECT_DOUBLE_EQ(item->SelectionEnd, 500);
  }
  W->SetSelection(2, 0, 1, false);  // no such item
  EXPECT_DOUBLE_EQ(Item->SelectionStart, 200);
  EXPECT_DOUBLE_EQ(Item->SelectionEnd, 500);
  W->SelectAll();
  EXPECT_DOUBLE_EQ(Item->SelectionStart, 0);
  EXPECT_DOUBLE_EQ(Item->SelectionEnd, 1000);
  EXPECT_EQ(Log, (std::vector<std::string>{"Selection", "Selection", "Selection"}));
}

// After StreamClose of the only item the controls bar stays over the logo:
// every label clicked with the mouse does nothing (the zoom divided by the
// missing item before).
TEST_F(ViewWithControls, TheControlsBarsLabelsClickedAfterStreamCloseDoNothing) {
  W->StreamClose(0);
  ASSERT_EQ(W->Items().Count(), 0);
  TWavescope3DPanelControls& bar = *W->PanelControls;
  ASSERT_TRUE(bar.isVisible());
  Log.clear();
  for (QLabel* label : {static_cast<QLabel*>(bar.LabelZoom), static_cast<QLabel*>(bar.LabelShowAll),
                        static_cast<QLabel*>(bar.LabelSelectAll), static_cast<QLabel*>(bar.LabelSelectFromStart),
                        static_cast<QLabel*>(bar.LabelSelectToEnd), static_cast<QLabel*>(bar.LabelPlayPause)})
    QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(bar.LabelPlayPause->text(), kPlayGlyph);
}

}  // namespace
}  // namespace wavescope
