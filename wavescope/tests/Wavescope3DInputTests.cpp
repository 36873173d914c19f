// The widget's mouse and keys through real Qt events: QTest on the drawing
// surface's window, on the bars and on the logo, one case per gesture.
//
// The expectations are worked by hand from the scene of ViewInputTest: the
// surface is 402 pixels wide, so column X lies at v = Position + Length x X /
// (400 x Zoom), at zoom 1 and Length 1000 v = 2.5 X (markers 250 and 750 at
// columns 100 and 300). A marker is hovered within h = v - (Position +
// Length x (X + 5) / (402 x Zoom)) on either side: at column 100 that is
// 250 - 1000 x 105 / 402 = -11.19, so columns 96 ... 104 hover marker 0; at
// column 300 it is 8.71, columns 297 ... 303 hover marker 1.
#include <functional>
#include <string>
#include <vector>

#include "SamplePicture.h"
#include "VirtualKeyCode.h"
#include "ViewInputTestSupport.h"

namespace wavescope {
namespace {

using TStep = std::function<void(ViewInputTest&)>;
using TLog = std::vector<std::string>;

// One row of the table. The rows name their fields with designated initializers, so a new field
// must stand where the rows' order still matches the declaration, and a field that a row leaves
// out keeps the default given here. Gesture is called without a test for empty, so each row has to
// give one; Setup and Check are skipped when empty.
struct TInputCase {
  // Also the row's test name in GoogleTest, so it must be unique in the table and made of letters,
  // digits and underscores. Only the pointer is kept, which is enough for string literals.
  const char* Name;
  // What the scene has before the gesture.
  TWavescopeScrollBarType Bar = TWavescopeScrollBarType::wssbtWindows;
  // Passed to ShowScene with Bar and Controls. The rows on graph item bands need 2, since band 1
  // must have a graph item of its own.
  int Channels = 1;
  bool Controls = false;
  // Runs once the scene is shown. The events it fires are dropped before the gesture, so it may
  // move the mouse to hover a marker beforehand.
  TStep Setup = nullptr;
  // The real events; the log is cleared before them.
  TStep Gesture = nullptr;
  // The events the gesture fired, in order.
  TLog Events = {};
  // The model and widgets afterwards.
  TStep Check = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TInputCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const TInputCase& c, std::ostream* os) { *os << c.Name; }

constexpr int kRow = 50;  // a row inside the surface (it is 200 high)

// Under the component's lock.
void Locked(ViewInputTest& t, const std::function<void(TWavescopeItem&)>& change) {
  // Held until change returns, so several fields set in one call appear as a single step to
  // another thread that takes the same lock.
  std::lock_guard lock(t.W->CriticalSection);
  change(*t.Item);
}

// Writes both ends straight into the item with no mouse event. The rows use it in Setup to give a
// selection whose ends differ from what the gesture is expected to set, or must leave alone.
void Select(ViewInputTest& t, double start, double end) {
  Locked(t, [&](TWavescopeItem& item) {
    item.SelectionStart = start;
    item.SelectionEnd = end;
  });
}

// The checks below are built while the table is filled and run much later, so they capture their
// numbers by value; a reference to a parameter would dangle by then.
TStep Selection(double start, double end) {
  return [=](ViewInputTest& t) {
    EXPECT_DOUBLE_EQ(t.Item->SelectionStart, start);
    EXPECT_DOUBLE_EQ(t.Item->SelectionEnd, end);
  };
}

// Marker -1 stands for no hover. Index and cursor are checked apart because they can disagree:
// after a vetoed hover the marker is still the active one, but the cursor stays an arrow.
TStep Hovered(int marker, Qt::CursorShape cursor) {
  return [=](ViewInputTest& t) {
    EXPECT_EQ(t.W->FActiveMarker.load(), marker);
    EXPECT_EQ(t.W->PanelSample->SurfaceCursor(), cursor);
  };
}

TStep MarkerAt(int index, double position) {
  return [=](ViewInputTest& t) {
    // The assertion leaves only this lambda, which is enough to keep GetItem from being asked for
    // a marker that is gone. The caller goes on with its next step.
    ASSERT_LT(index, t.Item->Markers.Count());
    EXPECT_DOUBLE_EQ(t.Item->Markers.GetItem(index)->Position, position);
  };
}

// The zooms used are exact in binary (1, 1.25, 1.5, 2) and can be compared strictly. The position
// goes through a division by the bar's range, as in 127 / 1250 x 1000, and so gets a tolerance.
TStep View(double zoom, double position) {
  return [=](ViewInputTest& t) {
    EXPECT_DOUBLE_EQ(t.Item->Zoom(), zoom);
    EXPECT_NEAR(t.Item->Position(), position, 1e-9);
  };
}

// The amplitude moves in steps of 0.2, which has no exact double, so repeated steps drift by tiny
// amounts; the tolerance takes that up. captionsFlagged tells whether the captions of the Y axis
// were marked for an update along with it.
TStep Amplitude(double amplitude, bool captionsFlagged) {
  return [=](ViewInputTest& t) {
    EXPECT_NEAR(t.Item->SampleAmplitude, amplitude, 1e-12);
    EXPECT_EQ(t.W->FCaptionsYNeedUpdating.load(), captionsFlagged);
  };
}

// Joins several checks into one for the Check field. They run in the given order, and a failed
// assertion in one does not stop those after it.
TStep All(std::vector<TStep> steps) {
  return [steps = std::move(steps)](ViewInputTest& t) {
    for (const TStep& step : steps) step(t);
  };
}

// The coordinates return in the log as they are given here, before any limiting to the surface:
// At(103) is logged as "Move 103,50".
QPoint At(int x, int y = kRow) { return {x, y}; }

// Sends the key straight to the widget, whether or not it has the keyboard focus, so the rows with
// a key on the bar need no activation first.
void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(target, key, modifiers);
}
// The same for the drawing surface, which is a window of its own and not a widget; the type of the
// target picks the overload.
void Key(QWindow* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(target, key, modifiers);
}

// Reading the logs: a press at a new place first logs the Move that brings the pointer there,
// while a press where Setup already left it begins with Down. Within one mouse move the hover,
// selection and marker events come before its Move entry. A press logs Down and Click before what
// it changes.
std::vector<TInputCase> Cases() {
  using T = ViewInputTest;
  const auto flat = TWavescopeScrollBarType::wssbtFlat;
  const auto none = TWavescopeScrollBarType::wssbtNone;
  // The flag is cleared as well as the keys allowed, so that a flag found set after the gesture
  // can only come from the keystroke.
  const auto amplitudeKeys = [](T& t) {
    t.W->SetAllowAmplitudeChangeWithKey(true);
    t.W->FCaptionsYNeedUpdating = false;
  };
  return {
      // ---- Moves: the hover test ----
      {.Name = "AMoveNearAMarkerHoversItWithTheSplitCursor",
       .Gesture = [](T& t) { t.Move(At(103)); },
       .Events = {"Hover 0", "Move 103,50"},
       .Check = Hovered(0, Qt::SplitHCursor)},
      {.Name = "AVetoedHoverKeepsTheArrow",
       .Setup = [](T& t) { t.Vetoes.Changes = {TWavescopeMarkerChangeType::wsmctHover}; },
       .Gesture = [](T& t) { t.Move(At(97)); },
       .Events = {"Hover 0", "Move 97,50"},
       .Check = Hovered(0, Qt::ArrowCursor)},
      {.Name = "AMoveJustOutsideTheWindowHoversNothing",
       .Gesture = [](T& t) { t.Move(At(105)); },
       .Events = {"Move 105,50"},
       .Check = Hovered(-1, Qt::ArrowCursor)},
      // Marker 0 is visited first: it leaves before marker 1 is hovered.
      {.Name = "AMoveFromOneMarkerToTheNextLeavesTheFirstThenHoversTheSecond",
       .Setup = [](T& t) { t.Move(At(100)); },
       .Gesture = [](T& t) { t.Move(At(300)); },
       .Events = {"Leave 0", "Hover 1", "Move 300,50"},
       .Check = Hovered(1, Qt::SplitHCursor)},
      {.Name = "OnAnItemOfLengthZeroNoMarkerIsHovered",
       .Setup =
           [](T& t) {
             // With Length 0 each column gives v = 0 and the window h is 0 too. Marker 0 is put at
             // 0, exactly under the mouse, so a plain comparison of distances would hover it; the
             // row expects that it does not.
             Locked(t, [](TWavescopeItem& item) {
               item.SetLength(0);
               item.Markers.GetItem(0)->Position = 0;
             });
           },
       .Gesture = [](T& t) { t.Move(At(1)); },
       .Events = {"Move 1,50"},
       .Check =
           [](T& t) {
             // Hovered only builds the check, so it is called at once with t; without the second
             // pair of parentheses nothing would be tested.
             Hovered(-1, Qt::ArrowCursor)(t);
             EXPECT_DOUBLE_EQ(t.W->MousePosition2XValue(300), 0);
           }},
      {.Name = "AMoveWithTheControlsShownWritesTheHostsPositionText",
       .Controls = true,
       .Setup =
           [](T& t) {
             // Column 40 gives v = 2.5 x 40 = 100. The handler writes that number into the text,
             // so the label shows both that the host was asked and which position it was given.
             t.W->OnCursorPositionTextNeeded = [](QObject*, TWavescopeItem*, TWavescopeGraphItem* graph,
                                                  double position, QString& text) {
               // A null graph means that the position belongs to the whole item. The expected "of
               // the item" therefore also checks that no graph item is handed over in this scene.
               text = QStringLiteral("at %1%2").arg(position).arg(graph ? "" : " of the item");
             };
           },
       .Gesture = [](T& t) { t.Move(At(40)); },
       .Events = {"Move 40,50"},
       .Check = [](T& t) { EXPECT_EQ(t.W->PanelControls->LabelPosition->text(), QStringLiteral("at 100 of the item")); }},
      {.Name = "AMoveOverTheSurfaceGivesTheStandardBarTheKeyboard",
       .Setup = [](T& t) { t.Activate(); },
       .Gesture = [](T& t) { t.Move(At(200)); },
       .Events = {"Move 200,50"},
       .Check = [](T& t) { EXPECT_TRUE(t.W->ScrollBarSample->hasFocus()); }},
      {.Name = "AMoveOverTheSurfaceWithTheFlatBarGivesTheSurfaceTheKeyboard",
       .Bar = flat,
       .Setup = [](T& t) { t.Activate(); },
       .Gesture = [](T& t) { t.Move(At(200)); },
       .Events = {"Move 200,50"},
       .Check = [](T& t) { EXPECT_TRUE(t.W->PanelSample->SurfaceHasFocus()); }},

      // ---- Presses and drags: the selection ----
      {.Name = "EveryPressFiresMouseDownThenClick",
       .Setup = [](T& t) { t.W->SetAllowQuickPlay(false); },
       .Gesture = [](T& t) { t.Press(Qt::MiddleButton, At(200)); },
       .Events = {"Move 200,50", "Down M 200,50", "Click"}},
      // v = 2.5 x 120 = 300, then 400 at column 160.
      {.Name = "ALeftPressAndDragMoveTheSelectionStart",
       .Setup = [](T& t) { Select(t, 400, 600); },
       .Gesture =
           [](T& t) {
             // The press alone moves the start to 300, the drag then takes it to 400, where Setup
             // had it. The two Selection entries are thus what shows that both steps took effect.
             t.Press(Qt::LeftButton, At(120));
             t.Move(At(160));
             t.Release(Qt::LeftButton, At(160));
             t.Move(At(140));  // released: the selection stays
           },
       .Events = {"Move 120,50", "Down L 120,50", "Click", "Selection", "Selection", "Move 160,50", "Up L 160,50",
                  "Move 140,50"},
       .Check = Selection(400, 600)},
      {.Name = "ALeftPressRightOfTheEndGivesAnEmptySelectionAtTheEnd",
       .Setup = [](T& t) { Select(t, 400, 600); },
       .Gesture = [](T& t) { t.Press(Qt::LeftButton, At(280)); },  // v = 700
       .Events = {"Move 280,50", "Down L 280,50", "Click", "Selection"},
       .Check = Selection(600, 600)},
      {.Name = "ARightPressAndDragMoveTheSelectionEnd",
       .Setup = [](T& t) { Select(t, 400, 600); },
       .Gesture =
           [](T& t) {
             // The right button works on the end only: it goes from 600 to 700 with the press and
             // to 900 with the drag, one Selection each, while the start stays at 400.
             t.Press(Qt::RightButton, At(280));  // v = 700
             t.Move(At(360));                     // v = 900
             t.Release(Qt::RightButton, At(360));
           },
       .Events = {"Move 280,50", "Down R 280,50", "Click", "Selection", "Selection", "Move 360,50", "Up R 360,50"},
       .Check = Selection(400, 900)},
      {.Name = "ARightPressLeftOfTheStartGivesAnEmptySelectionAtTheStart",
       .Setup = [](T& t) { Select(t, 400, 600); },
       .Gesture = [](T& t) { t.Press(Qt::RightButton, At(120)); },  // v = 300
       .Events = {"Move 120,50", "Down R 120,50", "Click", "Selection"},
       .Check = Selection(400, 400)},
      // Zoom 2 from 200: the view is 200 ... 700, v = 200 + 1.25 X. The drag
      // 30 px left of the surface counts as column 0: the view's start (the
      // unsigned column was beyond the end and gave the selection's end).
      {.Name = "ADragThirtyPixelsLeftOfTheSurfaceTakesTheStartToTheViewsStart",
       .Setup =
           [](T& t) {
             // Zoom comes before position: at zoom 1 the view spans the whole length and has no
             // room to begin at 200, at zoom 2 it spans 500.
             Locked(t, [](TWavescopeItem& item) {
               item.SetZoom(2);
               item.SetPosition(200);
             });
             Select(t, 400, 600);
           },
       .Gesture =
           [](T& t) {
             t.Press(Qt::LeftButton, At(160));  // v = 400
             // The event keeps the raw column -30, as the log shows, while the value and FMouseX
             // are taken from column 0: v = 200 + 1.25 x 0 = 200.
             t.Move(At(-30));
           },
       .Events = {"Move 160,50", "Down L 160,50", "Click", "Selection", "Selection", "Move -30,50"},
       .Check = All({Selection(200, 600), [](T& t) { EXPECT_EQ(t.W->FMouseX, 0); }})},
      {.Name = "ADragFarRightOfTheSurfaceTakesTheEndToTheLength",
       .Setup = [](T& t) { Select(t, 400, 600); },
       .Gesture =
           [](T& t) {
             // The press sets the end to v = 700 and accounts for the first of the two Selection
             // entries.
             t.Press(Qt::RightButton, At(280));
             t.Move(At(402 + 200));  // column 401: v = min(1002.5, 1000)
           },
       .Events = {"Move 280,50", "Down R 280,50", "Click", "Selection", "Selection", "Move 602,50"},
       .Check = Selection(400, 1000)},
      // Snap 0.5 on Length 4: column 174 is 4 x 174 / 400 = 1.74, snapped to 1.5.
      {.Name = "APressSnapsTheSelectionStartDownToTheSnapValue",
       .Setup =
           [](T& t) {
             // Length 4 makes a column worth 0.01. The end at 3.5 lies well beyond the snapped
             // 1.5, so the start is not held at the end as it is for a press to the right of it.
             Locked(t, [](TWavescopeItem& item) {
               item.SetLength(4);
               item.SelectionSnapValue = 0.5;
               item.SelectionStart = 0.5;
               item.SelectionEnd = 3.5;
             });
           },
       .Gesture = [](T& t) { t.Press(Qt::LeftButton, At(174)); },
       .Events = {"Move 174,50", "Down L 174,50", "Click", "Selection"},
       .Check = Selection(1.5, 3.5)},
      // Two graph items in two bands, each its own selection: the press is in
      // band 0, the drag below the surface counts as its last row, band 1
      // (row 250 alone would name a third graph item).
      {.Name = "ASingleModeDragBelowTheSurfaceMovesTheLastBandsGraphItem",
       .Channels = 2,
       .Setup =
           [](T& t) {
             // The band comes from the row as a percentage of the surface's height, times
             // MultiCount, whole hundreds only. Row 50 of 200 is 25 percent, and 2 x 25 = 50 gives
             // band 0; from row 100 on, 2 x 50 = 100 gives band 1.
             Locked(t, [](TWavescopeItem& item) {
               item.SelectionMode = TWavescopeItemSelectionMode::wsismSingle;
               item.MultiCount = 2;
               for (int i = 0; i < 2; ++i) {
                 item.GraphItems.GetItem(i)->SelectionStart = 400;
                 item.GraphItems.GetItem(i)->SelectionEnd = 600;
               }
             });
           },
       .Gesture =
           [](T& t) {
             t.Press(Qt::LeftButton, At(120));  // band Trunc(2 x 25) div 100 = 0, v = 300
             t.Move(At(140, 250));              // row 199: Trunc(2 x 99.5) div 100 = 1, v = 350
           },
       .Events = {"Move 120,50", "Down L 120,50", "Click", "Selection 0", "Selection 1", "Move 140,250"},
       .Check =
           [](T& t) {
             // The press changed graph item 0 and the drag graph item 1: a drag follows the mouse
             // into the band it is over and does not stay with the one where it began.
             EXPECT_DOUBLE_EQ(t.Item->GraphItems.GetItem(0)->SelectionStart, 300);
             EXPECT_DOUBLE_EQ(t.Item->GraphItems.GetItem(1)->SelectionStart, 350);
             EXPECT_DOUBLE_EQ(t.Item->GraphItems.GetItem(1)->SelectionEnd, 600);
             EXPECT_DOUBLE_EQ(t.Item->SelectionStart, 0);  // the item's own is not used
             // The row limited to the surface, whereas the Move entry in the log still carries
             // 250.
             EXPECT_EQ(t.W->FMouseY, 199);
           }},
      {.Name = "ALinkedSingleModePressCopiesTheBandsSelectionToEveryGraphItem",
       .Channels = 2,
       .Setup =
           [](T& t) {
             // Only graph item 1 gets a selection here. Row 150 is 75 percent, 2 x 75 = 150, so
             // the press falls in band 1 and sets that end to 2.5 x 160 = 400.
             Locked(t, [](TWavescopeItem& item) {
               item.SelectionMode = TWavescopeItemSelectionMode::wsismSingle;
               item.SelectionMultiLinked = true;
               item.MultiCount = 2;
               item.GraphItems.GetItem(1)->SelectionEnd = 600;
             });
           },
       .Gesture = [](T& t) { t.Press(Qt::RightButton, At(160, 150)); },  // band 1, v = 400
       .Events = {"Move 160,150", "Down R 160,150", "Click", "Selection 1"},
       .Check =
           [](T& t) {
             // Setup left graph item 0 alone and the press was in the other band, so its end of
             // 400 can only be a copy. The copying fires nothing of its own: the log has the
             // single "Selection 1".
             for (int i = 0; i < 2; ++i) {
               EXPECT_DOUBLE_EQ(t.Item->GraphItems.GetItem(i)->SelectionStart, 0) << i;
               EXPECT_DOUBLE_EQ(t.Item->GraphItems.GetItem(i)->SelectionEnd, 400) << i;
             }
           }},

      // ---- Markers ----
      {.Name = "ADragFromAHoveredMarkerMovesItUnsnapped",
       .Setup =
           [](T& t) {
             Locked(t, [](TWavescopeItem& item) {
               item.SetLength(4);  // markers 1 and 3, columns 100 and 300
               item.Markers.GetItem(0)->Position = 1;
               item.Markers.GetItem(1)->Position = 3;
               // The snap value is set to show that it does not apply to markers: a snapped drag
               // to column 174 would end at 1.5, the expected position is 1.74.
               item.SelectionSnapValue = 0.5;
               item.SelectionStart = 0.5;
               item.SelectionEnd = 3.5;
             });
             // Hovers marker 0 before the press. The press then runs the hover test again at the
             // same place, which is why "Hover 0" follows Click in the log.
             t.Move(At(100));
           },
       .Gesture =
           [](T& t) {
             t.Press(Qt::LeftButton, At(100));
             // One pixel keeps the mouse inside the marker's window, so this first move finds the
             // marker still hovered and starts dragging it. The jump to 174 after it is then taken
             // as part of that drag, though it ends far outside the window.
             t.Move(At(101));
             t.Move(At(174));
             t.Release(Qt::LeftButton, At(174));
           },
       .Events = {"Down L 100,50", "Click", "Hover 0", "Hover 0", "MarkerMove 0", "Move 101,50", "MarkerMove 0",
                  "Move 174,50", "Up L 174,50"},
       .Check = All({MarkerAt(0, 4 * (174 / 400.0)), Selection(0.5, 3.5)})},
      // A first move out of the window finds no hovered marker: it drags the
      // selection start instead.
      {.Name = "AFastFirstMoveFromAHoveredMarkerDragsTheSelectionInstead",
       .Setup =
           [](T& t) {
             // The press is on a hovered marker and leaves the start at 100. The one Selection in
             // the log comes from the move, with v = 2.5 x 160 = 400.
             Select(t, 100, 600);
             t.Move(At(100));
           },
       .Gesture =
           [](T& t) {
             t.Press(Qt::LeftButton, At(100));
             t.Move(At(160));
           },
       .Events = {"Down L 100,50", "Click", "Hover 0", "Leave 0", "Selection", "Move 160,50"},
       .Check = All({MarkerAt(0, 250), Selection(400, 600)})},
      // While it is dragged the hover test rests: marker 0 stays the active
      // one past the right edge (column 401: min(1002.5, 1000)).
      {.Name = "AMarkerDraggedPastTheRightEdgeStopsAtTheLength",
       .Setup = [](T& t) { t.Move(At(100)); },
       .Gesture =
           [](T& t) {
             t.Press(Qt::LeftButton, At(100));
             t.Move(At(101));
             // The column lies past the surface and is still logged as 500, but the marker takes
             // the value of the last column, held at the length. Its cursor stays the split one.
             t.Move(At(500));
           },
       .Events = {"Down L 100,50", "Click", "Hover 0", "Hover 0", "MarkerMove 0", "Move 101,50", "MarkerMove 0",
                  "Move 500,50"},
       .Check = All({MarkerAt(0, 1000), Hovered(0, Qt::SplitHCursor)})},
      {.Name = "AVetoedMarkerMoveRestoresItsPosition",
       .Setup =
           [](T& t) {
             // MarkerMove is the question put to the host, so it is logged although the answer is
             // no. Column 102 would have put the marker at 255; it has to be back at 250.
             t.Vetoes.Changes = {TWavescopeMarkerChangeType::wsmctMove};
             t.Move(At(100));
           },
       .Gesture =
           [](T& t) {
             t.Press(Qt::LeftButton, At(100));
             t.Move(At(102));
           },
       .Events = {"Down L 100,50", "Click", "Hover 0", "Hover 0", "MarkerMove 0", "Move 102,50"},
       .Check = MarkerAt(0, 250)},
      // Inside marker 0's window (96 ... 104) neither the marker nor the
      // selection moves; at column 80 the hover is gone and the drag moves
      // the selection start to 200.
      {.Name = "ANonMovableMarkersWindowHoldsTheSelectionUntilTheMouseLeavesIt",
       .Setup =
           [](T& t) {
             Locked(t, [](TWavescopeItem& item) { item.Markers.GetItem(0)->Movable = false; });
             // A start of 150 matches neither column of the gesture (97 gives 242.5, 80 gives
             // 200), so a change by either move would be seen.
             Select(t, 150, 600);
             t.Move(At(100));
           },
       .Gesture =
           [](T& t) {
             t.Press(Qt::LeftButton, At(100));
             t.Move(At(97));
             // Checked in the middle of the gesture, because the last move sets the start anyway
             // and would hide a change made too early.
             EXPECT_DOUBLE_EQ(t.Item->SelectionStart, 150);
             t.Move(At(80));
           },
       .Events = {"Down L 100,50", "Click", "Hover 0", "Hover 0", "Move 97,50", "Leave 0", "Selection",
                  "Move 80,50"},
       .Check = All({MarkerAt(0, 250), Selection(200, 600)})},
      {.Name = "ARightPressOnAHoveredMarkerDeletesIt",
       .Setup =
           [](T& t) {
             // Without the marker a right press at column 300 would take the end to 750. The
             // unchanged 400 ... 600 shows that the press was used up by the deletion.
             Select(t, 400, 600);
             t.Move(At(300));
           },
       .Gesture = [](T& t) { t.Press(Qt::RightButton, At(300)); },
       .Events = {"Down R 300,50", "Click", "Leave 1", "Hover 1", "Delete 1"},
       .Check =
           [](T& t) {
             // The log shows the order: the press leaves and hovers the marker again, then asks
             // for the deletion. Once it is gone no index may stay active, since 1 no longer names
             // a marker.
             EXPECT_EQ(t.Item->Markers.Count(), 1);
             Hovered(-1, Qt::ArrowCursor)(t);
             Selection(400, 600)(t);
           }},
      {.Name = "AVetoedDeleteKeepsTheMarkerHovered",
       .Setup =
           [](T& t) {
             // As with a vetoed move, the Delete entry is logged because it is the question. The
             // refusal keeps the marker in the list and still active.
             t.Vetoes.Changes = {TWavescopeMarkerChangeType::wsmctDelete};
             t.Move(At(300));
           },
       .Gesture = [](T& t) { t.Press(Qt::RightButton, At(300)); },
       .Events = {"Down R 300,50", "Click", "Leave 1", "Hover 1", "Delete 1"},
       .Check =
           [](T& t) {
             EXPECT_EQ(t.Item->Markers.Count(), 2);
             EXPECT_EQ(t.W->FActiveMarker.load(), 1);
           }},
      {.Name = "ARightPressOnANonDeletableMarkerAsksNothing",
       .Setup =
           [](T& t) {
             // Deletable is looked at before the host is asked: the leave and hover of the press
             // are logged, but no Delete follows.
             Locked(t, [](TWavescopeItem& item) { item.Markers.GetItem(1)->Deletable = false; });
             t.Move(At(300));
           },
       .Gesture = [](T& t) { t.Press(Qt::RightButton, At(300)); },
       .Events = {"Down R 300,50", "Click", "Leave 1", "Hover 1"},
       .Check = [](T& t) { EXPECT_EQ(t.Item->Markers.Count(), 2); }},

      // ---- Quick play ----
      {.Name = "AMiddlePressPlaysFromTheMouseUnsnapped",
       .Setup = [](T& t) { Locked(t, [](TWavescopeItem& item) { item.SelectionSnapValue = 100; }); },
       .Gesture = [](T& t) { t.Press(Qt::MiddleButton, At(41)); },  // v = 102.5
       .Events = {"Move 41,50", "Down M 41,50", "Click", "Play 102.5 by Wavescope3D1"}},
      {.Name = "AMiddlePressOnAHoveredMarkerPlaysFromTheMarker",
       .Controls = true,
       .Setup =
           [](T& t) {
             // Column 98 is v = 245, inside the window of marker 0. The expected "Play 250" shows
             // that the marker's own position is used and not the column under the mouse.
             t.Move(At(98));
             t.Status = TWavescopePlayStatus::wspsPlaying;  // as the host's OnPlay would leave it
           },
       .Gesture = [](T& t) { t.Press(Qt::MiddleButton, At(98)); },
       .Events = {"Down M 98,50", "Click", "Hover 0", "Play 250 by Wavescope3D1"},
       .Check = [](T& t) { EXPECT_EQ(t.W->PanelControls->LabelPlayPause->text(), kPauseGlyph); }},

      // ---- Release, double click, leave ----
      // Qt's double click stands for the second left press.
      {.Name = "ALeftDoubleClickOnAMarkerFiresDblClickWithTheItemAndTheMarker",
       .Setup = [](T& t) { t.Move(At(100)); },
       .Gesture = [](T& t) { t.DoubleClick(Qt::LeftButton, At(100)); },
       .Events = {"Down L 100,50", "Click", "Hover 0", "Up L 100,50", "DblClick 100,50 item marker 0",
                  "Up L 100,50"}},
      {.Name = "ARightDoubleClickIsTwoPresses",
       .Setup = [](T& t) { Select(t, 400, 600); },
       .Gesture = [](T& t) { t.DoubleClick(Qt::RightButton, At(280)); },
       .Events = {"Move 280,50", "Down R 280,50", "Click", "Selection", "Up R 280,50", "Down R 280,50", "Click",
                  "Selection", "Up R 280,50"},
       .Check = Selection(400, 700)},
      // The leave clears the held button and the hover, firing nothing: the
      // next move drags nothing.
      {.Name = "LeavingTheSurfaceEndsTheDragAndTheHover",
       .Setup =
           [](T& t) {
             Select(t, 400, 600);
             // Marker 0 is hovered and then pressed, so there is both a held button and an active
             // marker for the leave to clear.
             t.Move(At(100));
           },
       .Gesture =
           [](T& t) {
             t.Press(Qt::LeftButton, At(100));
             t.Leave();
             EXPECT_EQ(t.W->FActiveMarker.load(), -1);
             EXPECT_FALSE(t.W->PanelSample->FMouseButtonLeft);
             // The left button is still down for QTest, only the panel's own flag is cleared. The
             // move logs "Hover 1" with no "Leave 0" before it, since the active marker was
             // already gone, and neither marker 0 nor the selection moves.
             t.Move(At(300));
             t.Release(Qt::LeftButton, At(300));
           },
       .Events = {"Down L 100,50", "Click", "Hover 0", "Hover 1", "Move 300,50", "Up L 300,50"},
       .Check = All({MarkerAt(0, 250), MarkerAt(1, 750), Selection(400, 600)})},

      // ---- Wheel ----
      // FMouseX 200: b = 500 / 1000, m = 200 / 402. Zoom 1.25, bar Max 1250:
      // Trunc(1250 x 0.5 - 1000 x 200 / 402) = 127, the view at 127 / 1250 x
      // 1000 = 101.6 (the point under the mouse moves by the bar's step).
      {.Name = "AWheelTurnUpOnTheSurfaceZoomsInAboutTheMouse",
       .Setup = [](T& t) { t.Move(At(200)); },
       .Gesture = [](T& t) { Wheel(t.Surface(), At(200), {0, 120}); },
       .Events = {"Wheel 120", "Scroll", "Zoom 1.25", "ZoomAfter 1.25"},
       .Check = [](T& t) {
         // The bar holds whole numbers: 625 - 497.51 = 127.49 is cut to 127, and the view is
         // worked out from that 127. The uncut value would give about 101.99.
         View(1.25, 101.6)(t);
         // The bar's range is the length times the zoom, 1000 x 1.25.
         EXPECT_EQ(t.W->ScrollBarSample->Max(), 1250);
         EXPECT_EQ(t.W->ScrollBarSample->Position(), 127);
       }},
      // From zoom 2 at 250 with the mouse at column 0 (over marker 0): zoom
      // 1.5, b = 0.25; the bar keeps its fraction, 500 / 2000 x 1500 = 375 =
      // Trunc(1500 x 0.25), so it does not move and the view stays at 250.
      {.Name = "AWheelTurnDownOnTheStandardBarZoomsOut",
       .Setup =
           [](T& t) {
             Locked(t, [](TWavescopeItem& item) { item.SetZoom(2); });
             // Fits the bar to the new zoom and has to come before the position: 500 is meant on a
             // range of 2000, which is 500 / 2000 x 1000 = 250 of the item.
             t.W->SetScrollBar();
             t.W->SetScrollBarPosition(500);  // the view at 250
             t.Move(At(0));
           },
       .Gesture = [](T& t) { Wheel(t.W->ScrollBarSample, {20, 5}, {0, -120}); },
       .Events = {"Wheel -120", "Hover 0", "Zoom 1.5", "ZoomAfter 1.5"},
       .Check = View(1.5, 250)},
      {.Name = "AWheelTurnOnTheFlatBarZoomsIn",
       .Bar = flat,
       .Gesture = [](T& t) { Wheel(t.W->FlatScrollBarSample, {20, 5}, {0, 120}); },
       .Events = {"Wheel 120", "Zoom 1.25", "ZoomAfter 1.25"},
       .Check = View(1.25, 0)},
      {.Name = "AWheelTurnDownAtZoomOneKeepsTheWholeItem",
       .Gesture = [](T& t) { Wheel(t.Surface(), At(200), {0, -120}); },
       .Events = {"Wheel -120", "Zoom 1", "ZoomAfter 1"},
       .Check = View(1, 0)},
      {.Name = "WithoutWheelZoomAWheelTurnOnlyFiresItsEvent",
       .Setup = [](T& t) { t.W->SetAllowWheelZoom(false); },
       .Gesture = [](T& t) { Wheel(t.Surface(), At(200), {0, 120}); },
       .Events = {"Wheel 120"},
       .Check = View(1, 0)},
      // A host hands its wheel turns to the surface panel itself.
      {.Name = "AWheelTurnAHostSendsToTheSurfacePanelZooms",
       .Gesture = [](T& t) { Wheel(static_cast<QWidget*>(t.W->PanelSample), {5, 5}, {0, 120}); },
       .Events = {"Wheel 120", "Zoom 1.25", "ZoomAfter 1.25"},
       .Check = View(1.25, 0)},
      {.Name = "AHorizontalWheelTurnIsIgnored",
       .Gesture = [](T& t) { Wheel(t.Surface(), At(200), {120, 0}); },
       .Events = {},
       .Check = View(1, 0)},
      {.Name = "AWheelTurnOnAnItemOfLengthZeroOnlyFiresItsEvent",
       .Setup = [](T& t) { Locked(t, [](TWavescopeItem& item) { item.SetLength(0); }); },
       .Gesture = [](T& t) { Wheel(t.Surface(), At(200), {0, 120}); },
       .Events = {"Wheel 120"},
       .Check = View(1, 0)},

      // ---- Keys ----
      {.Name = "KeypadMinusOnTheBarLowersTheAmplitude",
       .Setup = amplitudeKeys,
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_Minus, Qt::KeypadModifier); },
       .Events = {"Key 109"},
       .Check = Amplitude(0.8, true)},
      // 1 - 5 x 0.2 in doubles is 5.55e-17; no bound below.
      {.Name = "FiveKeypadMinusFromOneLeaveTheAmplitudeJustAboveZero",
       .Setup = amplitudeKeys,
       .Gesture =
           [](T& t) {
             for (int i = 0; i < 5; ++i) Key(t.W->ScrollBarSample, Qt::Key_Minus, Qt::KeypadModifier);
             // Tested before the sixth stroke: a strict comparison with 0, because the rounding
             // leaves a tiny rest and not zero itself.
             EXPECT_GT(t.Item->SampleAmplitude, 0);
             // The sixth stroke crosses zero to -0.2, which shows that the amplitude is not
             // stopped there.
             Key(t.W->ScrollBarSample, Qt::Key_Minus, Qt::KeypadModifier);
           },
       .Events = {"Key 109", "Key 109", "Key 109", "Key 109", "Key 109", "Key 109"},
       .Check = Amplitude(-0.2, true)},
      {.Name = "TheMainKeyboardsMinusLeavesTheAmplitude",
       .Setup = amplitudeKeys,
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_Minus); },
       .Events = {"Key 189"},
       .Check = Amplitude(1, false)},
      {.Name = "KeypadPlusOnTheSurfaceRaisesTheAmplitude",
       .Setup = amplitudeKeys,
       .Gesture = [](T& t) { Key(t.Surface(), Qt::Key_Plus, Qt::KeypadModifier); },
       .Events = {"Key 107"},
       .Check = Amplitude(1.2, true)},
      {.Name = "WithoutAmplitudeKeysKeypadPlusOnlyFiresItsEvent",
       .Gesture = [](T& t) { Key(t.Surface(), Qt::Key_Plus, Qt::KeypadModifier); },
       .Events = {"Key 107"},
       .Check = Amplitude(1, false)},
      {.Name = "KeysViaTheSurfaceWithTheFlatBarChangeTheAmplitude",
       .Bar = flat,
       .Setup = amplitudeKeys,
       .Gesture = [](T& t) { Key(t.Surface(), Qt::Key_Minus, Qt::KeypadModifier); },
       .Events = {"Key 109"},
       .Check = Amplitude(0.8, true)},
      {.Name = "ACodeZeroedByOnKeyDownStopsTheAmplitudeChange",
       .Setup =
           [=](T& t) {
             // The lambda copies amplitudeKeys, a local of Cases, because it runs long after Cases
             // has returned.
             amplitudeKeys(t);
             // The keypad's minus, logged as 109. The entry still appears, as the event fires
             // first and its zeroed code then stops what would follow.
             t.ZeroedKey = VK_SUBTRACT;
           },
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_Minus, Qt::KeypadModifier); },
       .Events = {"Key 109"},
       .Check = Amplitude(1, false)},
      // Zoom 2: the bar runs 0 ... 1000, its End key to 1000, the view to 500.
      {.Name = "TheStandardBarsEndKeyScrollsTheViewToTheEnd",
       .Setup =
           [](T& t) {
             Locked(t, [](TWavescopeItem& item) { item.SetZoom(2); });
             // SetZoom alone is followed by this call in the bar's rows so that the bar has a
             // range to scroll; at zoom 1 the view already covers the whole item.
             t.W->SetScrollBar();
           },
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_End); },
       .Events = {"Key 35", "Scroll"},
       .Check = View(2, 500)},
      // Zoom 2: SmallChange 500 of the bar's 0 ... 1000, a quarter of the
      // item: Right to 500 (the view at 250), Left back to 0, Down to 500.
      {.Name = "TheStandardBarsArrowKeysStepTowardsTheirSide",
       .Setup =
           [](T& t) {
             Locked(t, [](TWavescopeItem& item) { item.SetZoom(2); });
             t.W->SetScrollBar();
           },
       .Gesture =
           [](T& t) {
             Key(t.W->ScrollBarSample, Qt::Key_Right);
             // Right and Left cancel each other out, so the position is checked after each step;
             // the final check alone could not tell whether they had worked.
             EXPECT_DOUBLE_EQ(t.Item->Position(), 250);
             Key(t.W->ScrollBarSample, Qt::Key_Left);
             EXPECT_DOUBLE_EQ(t.Item->Position(), 0);
             Key(t.W->ScrollBarSample, Qt::Key_Down);
           },
       .Events = {"Key 39", "Scroll", "Key 37", "Scroll", "Key 40", "Scroll"},
       .Check = View(2, 250)},
      {.Name = "ACodeZeroedByOnKeyDownStopsTheBarsOwnEndKey",
       .Setup =
           [](T& t) {
             Locked(t, [](TWavescopeItem& item) { item.SetZoom(2); });
             t.W->SetScrollBar();
             // The same code as the "Key 35" in the log, in hexadecimal. The event is still fired,
             // but with the code zeroed no Scroll follows and the view stays at 0.
             t.ZeroedKey = 0x23;  // End
           },
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_End); },
       .Events = {"Key 35"},
       .Check = View(2, 0)},
      {.Name = "WithoutAValidItemAKeyFiresNothing",
       .Setup = [](T& t) { t.W->SetActiveIndex(1); },
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_Space); },
       .Events = {}},

      // ---- Space ----
      {.Name = "SpaceOnTheStandardBarPlaysFromTheSelectionStartSentByTheBar",
       .Setup = [](T& t) { Select(t, 400, 600); },
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_Space); },
       .Events = {"Key 32", "Play 400 by ScrollBarSample"}},
      {.Name = "SpaceWhilePlayingPausesAndTheGlyphFollows",
       .Controls = true,
       .Setup = [](T& t) { t.Status = TWavescopePlayStatus::wspsPlaying; },
       .Gesture =
           [](T& t) {
             // Replaces the handler for this row, since the status has to change inside it: the
             // glyph is expected to show the new state once the keystroke is done. It logs in the
             // same form as the other pause rows.
             t.W->OnPause = [&t](QObject* sender, TWavescopeItem*) {
               t.Log.push_back("Pause by " + sender->objectName().toStdString());
               t.Status = TWavescopePlayStatus::wspsPaused;
             };
             Key(t.W->ScrollBarSample, Qt::Key_Space);
           },
       .Events = {"Key 32", "Pause by ScrollBarSample"},
       .Check = [](T& t) { EXPECT_EQ(t.W->PanelControls->LabelPlayPause->text(), kPlayGlyph); }},
      {.Name = "SpaceWhilePausedPauses",
       .Setup = [](T& t) { t.Status = TWavescopePlayStatus::wspsPaused; },
       .Gesture = [](T& t) { Key(t.Surface(), Qt::Key_Space); },
       .Events = {"Key 32", "Pause by ScrollBarSample"}},
      {.Name = "SpaceWhileRecordingDoesNothing",
       .Setup = [](T& t) { t.Status = TWavescopePlayStatus::wspsRecording; },
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_Space); },
       .Events = {"Key 32"}},
      {.Name = "SpaceOnTheSurfaceWithTheFlatBarIsSentByTheFlatBar",
       .Bar = flat,
       .Setup = [](T& t) { Select(t, 400, 600); },
       .Gesture = [](T& t) { Key(t.Surface(), Qt::Key_Space); },
       .Events = {"Key 32", "Play 400 by FlatScrollBarSample"}},
      {.Name = "SpaceWithoutABarIsSentByTheComponent",
       .Bar = none,
       .Gesture = [](T& t) { Key(t.Surface(), Qt::Key_Space); },
       .Events = {"Key 32", "Play 0 by Wavescope3D1"}},
      {.Name = "WithoutQuickPlaySpaceOnlyFiresItsKey",
       .Setup = [](T& t) { t.W->SetAllowQuickPlay(false); },
       .Gesture = [](T& t) { Key(t.W->ScrollBarSample, Qt::Key_Space); },
       .Events = {"Key 32"}},

      // ---- The logo: its plain events only ----
      {.Name = "TheLogoOnlyForwardsItsPlainEvents",
       .Setup =
           [](T& t) {
             // The selection and the amplitude keys are set up so that something could change: on
             // the surface a left press at column 120 would move the start to 300 and keypad minus
             // would lower the amplitude.
             Select(t, 400, 600);
             t.W->SetAllowAmplitudeChangeWithKey(true);
             t.W->D3DFree();
             // The gesture needs the logo on show in place of the drawing surface. If it is not,
             // this ends Setup and the test body stops before the gesture.
             ASSERT_TRUE(t.W->Picture->isVisible());
           },
       .Gesture =
           [](T& t) {
             QWidget* logo = t.W->Picture;
             // Through the component's window: a pointer move over the logo.
             QTest::mouseMove(t.W->windowHandle(), logo->mapTo(t.W.get(), At(120)));
             // The logo is sent its events one by one: the press and release before the double
             // click are written out, and the double click itself logs only DblClick. Its "- -"
             // says that neither an item nor a marker goes with it.
             QTest::mousePress(logo, Qt::LeftButton, {}, At(120));
             QTest::mouseRelease(logo, Qt::LeftButton, {}, At(120));
             QTest::mouseDClick(logo, Qt::LeftButton, {}, At(120));
             QTest::mouseRelease(logo, Qt::LeftButton, {}, At(120));
             // On the surface this would start quick play; here Down and Click are expected and no
             // Play. The wheel turn and the keys below are likewise logged without a zoom, an
             // amplitude change or a Play.
             QTest::mousePress(logo, Qt::MiddleButton, {}, At(120));
             Wheel(logo, At(120), {0, 120});
             Key(logo, Qt::Key_Minus, Qt::KeypadModifier);
             Key(logo, Qt::Key_Space);
           },
       .Events = {"Move 120,50", "Down L 120,50", "Click", "Up L 120,50", "DblClick 120,50 - -", "Up L 120,50",
                  "Down M 120,50", "Click", "Wheel 120", "Key 109", "Key 32"},
       .Check = All({Selection(400, 600), Amplitude(1, false), View(1, 0)})},
  };
}

// Adds the row to the common scene. GoogleTest makes a new object for each row, so the scene, log
// and vetoes of one row do not carry over to the next.
class InputTable : public ViewInputTest, public ::testing::WithParamInterface<TInputCase> {};

// Runs a row in a fixed order: scene, Setup, log cleared, Gesture, then the log and the state.
// Both comparisons go on after a failure, so a wrong event list does not hide a wrong state.
TEST_P(InputTable, GestureGivesItsEventsAndChanges) {
  const TInputCase& c = GetParam();
  ShowScene(c.Bar, c.Channels, c.Controls);
  if (c.Setup) c.Setup(*this);
  // An assertion that fails inside Setup only leaves that lambda. This check stops the row, so the
  // gesture does not run on a scene that was not prepared.
  if (HasFatalFailure()) return;
  Log.clear();
  c.Gesture(*this);
  EXPECT_EQ(Log, c.Events);
  if (c.Check) c.Check(*this);
  // A button the gesture left down would be held in the next case.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    if (QTestPrivate::qtestMouseButtons.testFlag(button)) Release(button, At(200));
}

// Cases runs when the tests are registered, before a fixture exists, so it may only describe the
// steps; whatever touches the widget belongs inside the lambdas. The last argument turns Name into
// the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Wavescope3D, InputTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TInputCase>& row) { return row.param.Name; });

// The positions behind the gestures at the surface's limits.
class InputPositions : public ViewInputTest {
 protected:
  // These tests start from ShowScene's defaults and alter the item themselves, each under the
  // lock.
  void SetUp() override { ShowScene(); }
};

// Two columns or fewer tell no positions apart: every column is the view's
// start (the formula divided by W - 2).
TEST_F(InputPositions, ASurfaceTwoPixelsWideGivesTheViewsStartForEveryColumn) {
  {
    // The inner braces end the lock before the resize below, so the component is not resized while
    // the test holds it.
    std::lock_guard lock(W->CriticalSection);
    Item->SetZoom(2);
    Item->SetPosition(300);
  }
  // Three pixels of the widget's width do not belong to the surface. The assertion after it guards
  // that number, since the test says something only at a surface width of exactly 2.
  W->resize(2 + 3, kHeight);
  ASSERT_EQ(W->PanelSample->width(), 2);
  // Columns left of the surface, on it and past it: all five have to give 300, the position set
  // above.
  for (int x : {-7, 0, 1, 2, 100}) EXPECT_DOUBLE_EQ(W->MousePosition2XValue(x), 300) << x;
}

TEST_F(InputPositions, TheSurfaceFiresOnExitOnceTheKeyboardGoesToTheBar) {
  // The component's window has to be active first, or the focus changes below would not reach it.
  Activate();
  int exits = 0;
  W->PanelSample->OnExit = [&](QObject* sender) {
    EXPECT_EQ(sender, W->PanelSample);
    ++exits;
  };
  W->PanelSample->FocusSurface();
  // The focus moves from one window to another through the platform and arrives later as events,
  // so the test waits for it; counting the exits at once could pass before they had happened.
  ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == Surface(); }));
  // The container hands its focus to the surface's window: no exit.
  EXPECT_EQ(exits, 0);
  // The bar takes the focus, and the keyboard with it.
  W->ScrollBarSample->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == W->windowHandle(); }));
  EXPECT_TRUE(W->ScrollBarSample->hasFocus());
  // Counted only after the window change has arrived: exactly one exit for the whole step, though
  // both a widget and a window lost the focus.
  EXPECT_EQ(exits, 1);
  // A key the platform delivers to the component's window reaches the bar.
  Log.clear();
  // Sent to the window and not to the bar, so the entry "by ScrollBarSample" shows that the key
  // was passed on to the widget with the focus. The selection starts at 0 here, hence "Play 0".
  QTest::keyClick(W->windowHandle(), Qt::Key_Space);
  EXPECT_EQ(Log, (TLog{"Key 32", "Play 0 by ScrollBarSample"}));
}

// Length 1000 over 2000 samples: 1000 / 1999 between two.
TEST_F(InputPositions, SampleLengthIsTheLengthBetweenTwoSamples) {
  EXPECT_DOUBLE_EQ(W->SampleLength(0, 0), 1000.0 / 1999);
  // An index with nothing behind it, in either place, gives 0 and no failure; the scene has one
  // item with one graph item.
  EXPECT_EQ(W->SampleLength(1, 0), 0);
  EXPECT_EQ(W->SampleLength(0, 1), 0);
  {
    std::lock_guard lock(W->CriticalSection);
    // A single sample has no gap to measure: the divisor, samples - 1, would be 0. The expected
    // answer is 0.
    Item->GraphItems.GetItem(0)->SetSamplesLength(1);
  }
  EXPECT_EQ(W->SampleLength(0, 0), 0);
}

// Bands outside the graph items name the nearest one; an item without graph
// items has none.
TEST_F(InputPositions, BandsStayAmongTheGraphItems) {
  // MultiCount and Y go in, Band is the expected graph item. The scene has one graph item, so the
  // nearest is always 0.
  struct TCase {
    int MultiCount, Y, Band;
  };
  // By the percentage rule, MultiCount 5 at row 199 gives 5 x 99.5 = 497, which is band 4 and
  // comes back to 0. A MultiCount of -3 and a row above the surface lead below 0 and also end at
  // 0.
  for (const TCase& c : {TCase{1, 150, 0}, TCase{5, 199, 0}, TCase{5, 1000, 0}, TCase{-3, 150, 0},
                         TCase{1, -40, 0}}) {
    {
      std::lock_guard lock(W->CriticalSection);
      Item->MultiCount = c.MultiCount;
    }
    EXPECT_EQ(W->MousePosition2Index(c.Y), c.Band) << c.MultiCount << " " << c.Y;
  }
  {
    std::lock_guard lock(W->CriticalSection);
    // Single mode is set along with the clearing because there the selection belongs to a graph
    // item; with none left, a press has nothing to write to.
    Item->GraphItems.Clear();
    Item->SelectionMode = TWavescopeItemSelectionMode::wsismSingle;
  }
  // -1 says that there is no band, so a caller has to test for it before using the result as an
  // index.
  EXPECT_EQ(W->MousePosition2Index(50), -1);
  // A press and a drag there change nothing.
  Log.clear();
  // The mouse events are still fired for the host, but the log has no Selection entry between
  // them.
  Press(Qt::LeftButton, {120, 50});
  Move({160, 50});
  Release(Qt::LeftButton, {160, 50});
  EXPECT_EQ(Log, (TLog{"Move 120,50", "Down L 120,50", "Click", "Move 160,50", "Up L 160,50"}));
}

}  // namespace
}  // namespace wavescope
