// The widget's lifecycle on real OpenGL: its initial state, Initialize and
// rendering, the device re-created at every resize, the logo while there is
// no device, the settings check, a failing device, StreamClose, and
// destruction while the render thread draws.
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "SamplePicture.h"
#include "SampleScrollBar.h"
#include "Wavescope3DPanelControls.h"
#include "Wavescope3DTestSupport.h"

namespace wavescope {
namespace {

using Lifecycle = Wavescope3DTest;

// Every property as Create leaves it, read through its accessor.
struct TInitialValue {
  // Becomes the last part of the test's name, so it has to be unique in the table and hold only
  // letters, digits and underscores.
  const char* Name;
  // Turns the property into text, so that numbers, flags, strings and enumerations fit one table.
  std::function<std::string(TWavescope3D&)> Read;
  std::string Expected;
};

// A bool picks this overload over the template, as an exact match that is no template wins.
// Through std::to_string the flags would read "1" and "0" and the expected words would not match.
std::string Text(bool value) { return value ? "true" : "false"; }
template <class T>
std::string Text(T value) {
  // A floating-point value comes out with six decimals, 0.0 as "0.000000". The rows of such
  // properties therefore build their expected text with Text(0.0) instead of writing "0".
  return std::to_string(value);
}

// The table is built at the first call and kept, so it does not depend on the order in which other
// static objects are constructed.
const std::vector<TInitialValue>& InitialValues() {
  using W = TWavescope3D;
  static const std::vector<TInitialValue> values = {
      {"Items", [](W& w) { return Text(w.Items().Count()); }, "0"},
      {"MaximumVertexCount", [](W& w) { return Text(w.MaximumVertexCount()); }, "500000"},
      {"Animate", [](W& w) { return Text(w.Animate()); }, "true"},
      {"Animations", [](W& w) { return Text(w.Animations() == TWavescopeAnimations::All()); }, "true"},
      {"AnimationDuration", [](W& w) { return Text(w.AnimationDuration()); }, "500"},
      {"ActiveIndex", [](W& w) { return Text(w.ActiveIndex()); }, "-1"},
      {"ScrollBarHeight", [](W& w) { return Text(w.ScrollBarHeight()); }, "14"},
      {"FlatScrollBarHeight", [](W& w) { return Text(w.FlatScrollBar()->height()); }, "14"},
      {"ScrollBarType",
       [](W& w) { return Text(w.ScrollBarType() == TWavescopeScrollBarType::wssbtWindows); }, "true"},
      {"FlatScrollBar", [](W& w) { return Text(w.FlatScrollBar() == w.FlatScrollBarSample); }, "true"},
      {"AutoReInit", [](W& w) { return Text(w.AutoReInit()); }, "true"},
      {"ShowMarkers", [](W& w) { return Text(w.ShowMarkers()); }, "true"},
      {"ShowSelection", [](W& w) { return Text(w.ShowSelection()); }, "true"},
      {"ShowCursor", [](W& w) { return Text(w.ShowCursor()); }, "false"},
      {"SolidCursor", [](W& w) { return Text(w.SolidCursor()); }, "true"},
      {"CursorColor", [](W& w) { return Text(w.CursorColor()); }, "4294967295"},  // $FFFFFFFF
      {"ShowControls", [](W& w) { return Text(w.ShowControls()); }, "false"},
      {"ControlsFont",
       [](W& w) { return w.ControlsFont().Name + " " + Text(w.ControlsFont().Size) + " " + Text(w.ControlsFont().Color); },
       "Tahoma 8 65280"},  // lime, $00FF00
      {"SampleScroll", [](W& w) { return Text(w.SampleScroll()); }, "false"},
      {"AllowSelect", [](W& w) { return Text(w.AllowSelect()); }, "true"},
      {"AllowQuickPlay", [](W& w) { return Text(w.AllowQuickPlay()); }, "true"},
      {"AllowWheelZoom", [](W& w) { return Text(w.AllowWheelZoom()); }, "true"},
      {"AllowAmplitudeChangeWithKey", [](W& w) { return Text(w.AllowAmplitudeChangeWithKey()); }, "false"},
      {"CaptureMouseOnHover", [](W& w) { return Text(w.CaptureMouseOnHover()); }, "true"},
      {"SuppressErrors", [](W& w) { return Text(w.SuppressErrors()); }, "false"},
      {"Antialiasing", [](W& w) { return Text(w.Antialiasing()); }, "4"},
      {"SamplesManagement",
       [](W& w) { return Text(w.SamplesManagement() == TWavescopeSamplesManagement::wssmKeep); }, "true"},
      {"SamplesVertexBufferUsageType",
       [](W& w) {
         // Enumerations have no text of their own, so such rows compare first and expect "true". A
         // failure then shows "false", not the value found.
         return Text(w.SamplesVertexBufferUsageType() == TWavescopeSamplesVertexBufferUsageType::wssvbutStatic);
       },
       "true"},
      {"SleepBetweenFrames", [](W& w) { return Text(w.SleepBetweenFrames()); }, "10"},
      {"CameraDistanceOffset", [](W& w) { return Text(w.CameraDistanceOffset()); }, Text(0.0)},
      {"Caption", [](W& w) { return w.Caption().toStdString(); }, "Quorvel's TWavescope3D"},
      {"BackgroundColor", [](W& w) { return Text(w.BackgroundColor()); }, "0"},
      {"BevelOuter", [](W& w) { return Text(w.BevelOuter() == TWavescopeBevel::bvNone); }, "true"},
      {"Panel3DPicture", [](W& w) { return Text(w.Panel3DPicture().isNull()); }, "true"},
      {"Panel3DPictureVisible", [](W& w) { return Text(w.Panel3DPictureVisible()); }, "false"},
      {"FPS", [](W& w) { return Text(w.FPS()); }, "0"},
      {"VisibleLength", [](W& w) { return Text(w.VisibleLength()); }, Text(0.0)},
      {"Renderer", [](W& w) { return Text(w.Renderer == nullptr); }, "true"},
      {"PanelControlsHidden", [](W& w) { return Text(w.PanelControls->isHidden()); }, "true"},
      {"PanelControlsHeight", [](W& w) { return Text(w.PanelControls->height()); }, "0"},
      {"CaptionPanelsHidden",
       [](W& w) {
         // isHidden reads each panel's own state. isVisible would also be false for a panel that
         // is merely inside a parent not yet shown, and so would prove less.
         return Text(w.PanelCaptionsTop->isHidden() && w.PanelCaptionsLeft->isHidden() &&
                     w.PanelCaptionsBottom->isHidden() && w.PanelCaptionsRight->isHidden());
       },
       "true"},
      {"BarsHidden", [](W& w) { return Text(w.ScrollBarSample->isHidden() && w.FlatScrollBarSample->isHidden()); },
       "true"},
      {"BarRange",
       [](W& w) {
         // The order is minimum, maximum, page, large step, small step, position. A page as large
         // as the range, 1000 of 1000, means there is nothing to scroll, which fits a zoom of 1.
         const TSampleScrollBar& b = *w.ScrollBarSample;
         return Text(b.Min()) + " " + Text(b.Max()) + " " + Text(b.PageSize()) + " " + Text(b.LargeChange()) + " " +
                Text(b.SmallChange()) + " " + Text(b.Position());
       },
       "0 1000 1000 1000 500 0"},
      {"FlatBarRange",
       [](W& w) {
         // The same six values in the same order as for the other bar, but in floating point,
         // hence the expected text made with Text.
         const TSampleFlatScrollBar& b = *w.FlatScrollBarSample;
         return Text(b.Min()) + " " + Text(b.Max()) + " " + Text(b.PageSize()) + " " + Text(b.LargeChange()) + " " +
                Text(b.SmallChange()) + " " + Text(b.Position());
       },
       Text(0.0) + " " + Text(1000.0) + " " + Text(1000.0) + " " + Text(1000.0) + " " + Text(500.0) + " " +
           Text(0.0)},
      {"PictureHidden", [](W& w) { return Text(w.Picture->isHidden()); }, "true"},
      {"PanelSampleOwner", [](W& w) { return Text(w.PanelSample->ContentParent == &w); }, "true"},
  };
  return values;
}

// Every row runs as a test of its own with a new fixture, so one wrong default fails alone and no
// row sees what another left behind.
class InitialValueTable : public Lifecycle, public testing::WithParamInterface<TInitialValue> {};

TEST_P(InitialValueTable, CreateLeavesIt) {
  // Neither ShowWidget nor Initialize is called here, since both could change the values before
  // they are read. Initialize, for one, empties the caption.
  MakeWidget();
  EXPECT_EQ(GetParam().Read(*W), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, InitialValueTable, testing::ValuesIn(InitialValues()),
                         [](const testing::TestParamInfo<TInitialValue>& param) { return param.param.Name; });

// A bevel is a 1 px frame inside the component: the panels move in by it,
// and its edges take the palette's shadow and light colours by kind.
TEST_F(Lifecycle, ABevelFramesTheComponentAndThePanelsLieWithinIt) {
  ShowWidget(300, 200);
  AddItem();
  W->Initialize(0);
  // The places without a bevel are the baseline. They are taken after Initialize, as the scroll
  // bar is hidden before it.
  const QRect graphWithout = W->PanelGraph->geometry();
  const QRect barWithout = W->ScrollBarSample->geometry();
  const QRgb shadow = W->palette().color(QPalette::Dark).rgb();
  const QRgb light = W->palette().color(QPalette::Light).rgb();
  // With equal colours a lowered and a raised frame would look the same and the pixel checks below
  // would prove nothing.
  ASSERT_NE(shadow, light);
  struct TCase {
    TWavescopeBevel Bevel;
    QRgb TopLeft, BottomRight;
  };
  // Lowered is dark at the top and left and light at the bottom and right; raised swaps the two.
  const TCase cases[] = {{TWavescopeBevel::bvLowered, shadow, light}, {TWavescopeBevel::bvRaised, light, shadow}};
  for (const TCase& c : cases) {
    // The second bevel is set straight over the first, so the comparison with the baseline also
    // shows that the insets do not add up.
    W->SetBevelOuter(c.Bevel);
    // One pixel goes from each side: a graph of w by h becomes w - 2 by h - 2.
    EXPECT_EQ(W->PanelGraph->geometry(), graphWithout.adjusted(1, 1, -1, -1));
    // Top and bottom both move up by one, so the bar keeps its height and is lifted off the lower
    // edge; only its width shrinks, by 2.
    EXPECT_EQ(W->ScrollBarSample->geometry(), barWithout.adjusted(1, -1, -1, -1));
    EXPECT_EQ(W->SurfaceWidth(), W->PanelSample->width());
    // The frame lies outside every child, so the widget's own grab shows it.
    const QImage picture = W->grab().toImage();
    // The points lie along the edges, away from the corners where the two colours meet. In a
    // widget of 300 by 200 the last column is 299 and the last row 199.
    EXPECT_EQ(picture.pixel(150, 0), c.TopLeft);
    EXPECT_EQ(picture.pixel(0, 100), c.TopLeft);
    EXPECT_EQ(picture.pixel(150, 199), c.BottomRight);
    EXPECT_EQ(picture.pixel(299, 100), c.BottomRight);
  }
  W->SetBevelOuter(TWavescopeBevel::bvNone);
  EXPECT_EQ(W->PanelGraph->geometry(), graphWithout);
  EXPECT_EQ(W->ScrollBarSample->geometry(), barWithout);
}

TEST_F(Lifecycle, InitializeMakesTheDeviceAndTheRenderThreadDrawsUntilStopped) {
  ShowWidget(320, 200);
  AddItem();
  EXPECT_TRUE(W->Initialize(0));
  ASSERT_NE(W->Renderer, nullptr);
  EXPECT_TRUE(W->Picture->isHidden());
  EXPECT_TRUE(W->PanelSample->isVisible());
  EXPECT_TRUE(W->ScrollBarSample->isVisible());
  EXPECT_TRUE(W->Caption().isEmpty());
  W->StartRendering();
  ASSERT_TRUE(WaitForFrames(3));
  ASSERT_TRUE(WaitForSurfaceFilled());
  W->StopRendering();
  // The count is read only after StopRendering has returned. The wait then gives a thread that was
  // still running time to raise it, and also lets pending events be handled.
  const int stopped = Frames.load();
  QTest::qWait(50);
  EXPECT_EQ(Frames.load(), stopped);
}

TEST_F(Lifecycle, EveryResizeWhileRenderingMakesANewDeviceThatFillsTheSurface) {
  ShowWidget(300, 200);
  AddItem();
  W->Initialize(0);
  W->StartRendering();
  ASSERT_TRUE(WaitForSurfaceFilled());
  // The sizes grow from 317 x 209 to 470 x 290, so width and height change at every step.
  for (int i = 1; i <= 10; ++i) {
    W->resize(300 + 17 * i, 200 + 9 * i);
    // Exactly one device is released per resize. The check can follow at once, since Qt delivers
    // the resize event of a visible widget within resize().
    EXPECT_EQ(Destroys, i);
    ASSERT_NE(W->Renderer, nullptr);
    EXPECT_EQ(W->SurfaceWidth(), W->PanelSample->width());
    EXPECT_TRUE(WaitForSurfaceFilled()) << "size " << i;
  }
}

TEST_F(Lifecycle, ZeroHeightShowsTheLogoAndTheDeviceComesBackWithTheHeight) {
  ShowWidget(300, 200);
  AddItem();
  W->Initialize(0);
  W->StartRendering();
  ASSERT_TRUE(WaitForSurfaceFilled());
  W->resize(300, 0);
  EXPECT_EQ(W->Renderer, nullptr);
  EXPECT_FALSE(W->Picture->isHidden());
  EXPECT_TRUE(W->ScrollBarSample->isHidden());
  // Still too small after a second resize: the logo stays, nothing thrown.
  W->resize(300, 10);
  EXPECT_EQ(W->Renderer, nullptr);
  // The height alone has to bring the device back: Initialize is not called again, and neither is
  // StartRendering, although the surface must fill again below.
  W->resize(300, 200);
  ASSERT_NE(W->Renderer, nullptr);
  EXPECT_TRUE(W->Picture->isHidden());
  EXPECT_FALSE(W->ScrollBarSample->isHidden());
  EXPECT_TRUE(WaitForSurfaceFilled());
}

TEST_F(Lifecycle, InitializeOnAZeroSizeShowsTheLogoUntilInitializedAgain) {
  ShowWidget(300, 200);
  W->resize(300, 0);
  AddItem();
  // True does not mean that there is a device. At zero height the call succeeds and shows the
  // logo, so a caller who needs the device has to look at Renderer.
  EXPECT_TRUE(W->Initialize(0));
  EXPECT_EQ(W->Renderer, nullptr);
  EXPECT_FALSE(W->Picture->isHidden());
  // Not initialised yet: a resize does nothing.
  W->resize(300, 200);
  EXPECT_EQ(W->Renderer, nullptr);
  EXPECT_FALSE(W->Picture->isHidden());
  // Unlike a component that lost its device to a zero height, this one never had one, so it takes
  // a second Initialize at a usable size.
  EXPECT_TRUE(W->Initialize(0));
  ASSERT_NE(W->Renderer, nullptr);
  EXPECT_TRUE(W->Picture->isHidden());
}

TEST_F(Lifecycle, FlushedSamplesCannotFeedWindowedBuffers) {
  ShowWidget(300, 200);
  AddItem();
  W->SetSamplesManagement(TWavescopeSamplesManagement::wssmFlush);
  for (const auto type : {TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic,
                          TWavescopeSamplesVertexBufferUsageType::wssvbutDynamicAlways}) {
    // Both dynamic types have to be refused, and with the same message, which names the two of
    // them.
    W->SetSamplesVertexBufferUsageType(type);
    try {
      W->Initialize(0);
      // Reached only if Initialize returns normally. It records the failure and lets the test go
      // on to the state checks.
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(),
                   "Error: 'SamplesManagement = wssmFlush' and 'SamplesVertexBufferUsageType = wssvbutDynamic' or "
                   "'wssvbutDynamicAlways' is not possible at the same time.");
    }
    // Before touching anything: no device, no rotation.
    EXPECT_EQ(W->Renderer, nullptr);
    // Items are shared with the render thread, so their fields are read under this lock. It ends
    // with the loop's pass, before the next Initialize.
    std::lock_guard lock(W->CriticalSection);
    EXPECT_FALSE(W->Items().GetItem(0)->StartupAnim);
  }
  // Flushing stays on; changing the buffer type is enough, and the refused calls have left the
  // component fit for use.
  W->SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutStatic);
  EXPECT_TRUE(W->Initialize(0));
}

TEST_F(Lifecycle, AFailingDeviceReachesTheCallerWithTheLockReleased) {
  ShowWidget(300, 200);
  AddItem();
  W->SetAntialiasing(8);  // llvmpipe does 4 samples at most
  try {
    W->Initialize(0);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Failed to initialize Direct3D 11!");
  }
  EXPECT_EQ(W->Renderer, nullptr);
  bool free = false;
  // A second thread has to ask. On the thread that called Initialize, try_lock would succeed on a
  // recursive lock it still held, and would be undefined on a plain mutex.
  std::thread other([&] {
    free = W->CriticalSection.try_lock();
    // A mutex has to be released by the thread that took it, so this happens before the thread
    // ends.
    if (free) W->CriticalSection.unlock();
  });
  // After the join the plain bool can be read without a race.
  other.join();
  EXPECT_TRUE(free);
  W->SetAntialiasing(1);
  EXPECT_TRUE(W->Initialize(0));
  EXPECT_NE(W->Renderer, nullptr);
}

TEST_F(Lifecycle, ScrollBarTypeUnderTheLogoKeepsBothBarsHidden) {
  ShowWidget(300, 200);
  AddItem();
  // Brings up the logo without a device, so the types below are set while neither bar may show.
  W->SetPanel3DPictureVisible(true);
  for (const auto type : {TWavescopeScrollBarType::wssbtFlat, TWavescopeScrollBarType::wssbtWindows}) {
    W->SetScrollBarType(type);
    EXPECT_TRUE(W->ScrollBarSample->isHidden());
    EXPECT_TRUE(W->FlatScrollBarSample->isHidden());
  }
  // The type is only stored under the logo; Initialize then shows the bar that belongs to it.
  W->SetScrollBarType(TWavescopeScrollBarType::wssbtFlat);
  W->Initialize(0);
  EXPECT_TRUE(W->ScrollBarSample->isHidden());
  EXPECT_FALSE(W->FlatScrollBarSample->isHidden());
  W->SetScrollBarType(TWavescopeScrollBarType::wssbtNone);
  EXPECT_TRUE(W->ScrollBarSample->isHidden());
  EXPECT_TRUE(W->FlatScrollBarSample->isHidden());
  // With the logo gone the change shows at once, without another Initialize.
  W->SetScrollBarType(TWavescopeScrollBarType::wssbtWindows);
  EXPECT_FALSE(W->ScrollBarSample->isHidden());
  EXPECT_TRUE(W->FlatScrollBarSample->isHidden());
}

TEST_F(Lifecycle, AfterStreamCloseOfTheOnlyItemResizesKeepTheLogo) {
  ShowWidget(300, 200);
  AddItem();
  W->Initialize(0);
  W->StartRendering();
  ASSERT_TRUE(WaitForFrames(2));
  // Deletes the item as well as releasing the device. ActiveIndex then points past the end of an
  // empty list, so the resizes below must cope with an index that has no item.
  W->StreamClose(0);
  EXPECT_EQ(W->Items().Count(), 0);
  EXPECT_EQ(W->ActiveIndex(), 0);  // deleting leaves the index as it was
  EXPECT_EQ(W->Renderer, nullptr);
  EXPECT_EQ(Destroys, 1);
  EXPECT_FALSE(W->Picture->isHidden());
  for (int i = 1; i <= 3; ++i) {
    W->resize(300 + 10 * i, 200);
    EXPECT_EQ(W->Renderer, nullptr);
    EXPECT_FALSE(W->Picture->isHidden());
  }
  // Still the one release from StreamClose: the resizes did not make devices and drop them again.
  EXPECT_EQ(Destroys, 1);
}

TEST_F(Lifecycle, StreamCloseOfABadIndexStillReleasesTheDevice) {
  ShowWidget(300, 200);
  AddItem();
  W->Initialize(0);
  // With one item, index 5 deletes nothing, yet the device goes and the logo appears as for a
  // valid index.
  W->StreamClose(5);
  EXPECT_EQ(W->Items().Count(), 1);
  EXPECT_EQ(W->Renderer, nullptr);
  EXPECT_FALSE(W->Picture->isHidden());
}

TEST_F(Lifecycle, InitD3DRefusesAnyIndexOutsideTheItems) {
  ShowWidget(300, 200);
  AddItem();
  // One below the range, the first index past the single item, and one further out.
  for (const int index : {-1, 1, 7}) {
    EXPECT_FALSE(W->InitD3D(index)) << index;
    EXPECT_EQ(W->Renderer, nullptr);
    EXPECT_TRUE(W->Picture->isHidden()) << "nothing touched";
  }
  EXPECT_TRUE(W->InitD3D(0));
  EXPECT_FALSE(W->InitD3D(1));
  EXPECT_NE(W->Renderer, nullptr) << "a refused index leaves the device";
}

TEST_F(Lifecycle, OperationsOnInvalidIndexesAnswerFalse) {
  ShowWidget(300, 200);
  AddItem();
  int pauses = 0;
  // The handler refers to the local counter, so it must not be called once this test has returned.
  W->OnPause = [&](QObject* sender, TWavescopeItem* item) {
    EXPECT_EQ(sender, W.get());
    EXPECT_EQ(item, W->Items().GetItem(0));
    ++pauses;
  };
  for (const int index : {-1, 1}) {
    EXPECT_FALSE(W->InitializeGeometries(index));
    EXPECT_FALSE(W->SetupStartupAnim(index));
    // A bad index is refused before the host is told, which is why the counter is still 0 after
    // the loop.
    EXPECT_FALSE(W->PauseStream(index));
  }
  EXPECT_EQ(pauses, 0);
  EXPECT_TRUE(W->PauseStream(0));
  EXPECT_EQ(pauses, 1);
  W->OnPause = nullptr;
  // The index is valid now, but without a handler there is nobody to pause the stream, and the
  // answer is false.
  EXPECT_FALSE(W->PauseStream(0));
  EXPECT_TRUE(W->SetupStartupAnim(0));
  std::lock_guard lock(W->CriticalSection);
  EXPECT_TRUE(W->Items().GetItem(0)->StartupAnim);
  // Setting up only marks the rotation; the start time is left at 0 and not taken from the clock
  // here.
  EXPECT_EQ(W->Items().GetItem(0)->StartupAnimStartTime, 0);
}

TEST_F(Lifecycle, ActiveIndexStartsTheRotationOnlyWhenItIsOneOfTheAnimations) {
  ShowWidget(300, 200);
  AddItem();
  AddItem();
  TWavescopeAnimations animations = TWavescopeAnimations::All();
  // All the other animations stay on, so only the missing startup rotation can keep StartupAnim
  // false.
  animations.Exclude(TWavescopeAnimation::wsaStartupRotation);
  W->SetAnimations(animations);
  W->SetActiveIndex(1);
  EXPECT_EQ(W->ActiveIndex(), 1);
  EXPECT_FALSE(W->Items().GetItem(1)->StartupAnim);
  W->SetAnimations(TWavescopeAnimations::All());
  W->SetActiveIndex(0);
  EXPECT_TRUE(W->Items().GetItem(0)->StartupAnim);
  W->SetActiveIndex(5);  // no such item: stored, nothing else
  EXPECT_EQ(W->ActiveIndex(), 5);
}

TEST_F(Lifecycle, AnItemLeftOnAReleasedDeviceIsBuiltAgainWhenItBecomesActive) {
  ShowWidget(300, 200);
  AddItem();
  AddItem(2);
  // Both items get their buffers on one device. Item 0 comes last and so is the active one at the
  // resize.
  W->Initialize(1);
  W->Initialize(0);
  const auto live = [&](int index) {
    std::lock_guard lock(W->CriticalSection);
    const TWavescopeItem* item = W->Items().GetItem(index);
    // Starting from true, one dead buffer is enough to make the answer false, while an item
    // without graphs would count as live.
    bool all = true;
    for (int g = 0; g < item->GraphItems.Count(); ++g) all = all && IsLive(item->GraphItems.GetItem(g)->VertexBufferSamples);
    return all;
  };
  ASSERT_TRUE(live(0));
  ASSERT_TRUE(live(1));
  W->resize(320, 200);  // a new device: only the active item is rebuilt
  EXPECT_TRUE(live(0));
  EXPECT_FALSE(live(1));
  // The switch has to build the buffers itself: no Initialize follows, and drawing starts right
  // after.
  W->SetActiveIndex(1);
  EXPECT_TRUE(live(1));
  W->StartRendering();
  EXPECT_TRUE(WaitForSurfaceFilled());
}

// No property's value is checked here. The test passes if frames keep coming while the settings,
// the animation and the buffers change under a drawing thread.
TEST_F(Lifecycle, PropertiesAnimationsAndRebuildsWhileRendering) {
  ShowWidget(300, 200);
  AddItem(2);
  AddItem();
  W->SetShowControls(true);
  W->Initialize(1);
  W->Initialize(0);
  W->StartRendering();
  ASSERT_TRUE(WaitForFrames(2));
  for (int i = 0; i < 24; ++i) {
    const bool odd = i % 2 != 0;
    W->SetShowCursor(odd);
    W->SetShowMarkers(!odd);
    W->SetShowSelection(odd);
    W->SetSolidCursor(!odd);
    W->SetSampleScroll(odd);
    W->SetCursorColor(odd ? 0xFFFF0000 : 0xFFFFFFFF);
    W->SetSuppressErrors(odd);
    W->SetCameraDistanceOffset(odd ? -40 : 0);
    W->SetSleepBetweenFrames(odd ? 1 : 10);
    W->SetAnimate(!odd);
    W->SetAnimationDuration(odd ? 100 : 500);
    W->SetupStartupAnim(W->ActiveIndex());
    // Rebuilds the active item's buffers on every fourth pass, six times in all, while the thread
    // may be drawing from them.
    if (i % 4 == 0) W->InitializeGeometries(W->ActiveIndex());
    if (i % 6 == 0) W->SetActiveIndex(odd ? 1 : 0);
    if (i % 8 == 0) W->UpdateCaptions();
    // Waiting in every pass keeps the changes mixed with drawing; otherwise the loop could be over
    // before the thread had drawn again.
    ASSERT_TRUE(WaitForFrames(1)) << i;
  }
  W->StopRendering();
}

TEST_F(Lifecycle, TheControlsBarShowsAcrossTheWholeWidthAboveTheGraph) {
  ShowWidget(900, 300);
  AddItem();
  W->SetShowControls(true);
  W->Initialize(0);
  TWavescope3DPanelControls& bar = *W->PanelControls;
  ASSERT_TRUE(bar.isVisible());
  // The height depends on the font, so it is taken from the bar itself; the place and the full
  // width are fixed.
  EXPECT_EQ(bar.geometry(), QRect(0, 0, 900, bar.height()));
  EXPECT_GT(bar.height(), 0);
  EXPECT_EQ(W->PanelGraph->y(), bar.height());
  // Its right-aligned labels are placed from the width it has when it first shows.
  ASSERT_NE(bar.LabelTotal, nullptr);
  // QRect::right() is the last pixel inside, so 1 is added to get the edge. With a spacing of 18
  // that edge lies at 882.
  EXPECT_EQ(bar.LabelTotal->geometry().right() + 1, 900 - bar.ControlsSpacing);
  // Without ShowControls the next device hides it and gives its room back.
  W->SetShowControls(false);
  // The resize is what makes the next device, and only then does the changed setting have to show.
  W->resize(910, 300);
  EXPECT_TRUE(bar.isHidden());
  EXPECT_EQ(W->PanelGraph->y(), 0);
}

TEST_F(Lifecycle, ActiveIndexFitsTheBarOnlyToAValidItem) {
  ShowWidget(300, 200);
  AddItem();
  W->Initialize(0);
  {
    // The zoom is set on the item directly, under the lock but past the widget. The block releases
    // the lock before SetActiveIndex is called.
    std::lock_guard lock(W->CriticalSection);
    W->Items().GetItem(0)->SetZoom(4);
  }
  // The index is the same as before, yet the bar has to be fitted again: 4 x 1000 gives 4000.
  W->SetActiveIndex(0);
  EXPECT_EQ(W->ScrollBarSample->Max(), 4000);  // Trunc(Zoom x 1000)
  W->SetActiveIndex(1);  // no such item: the bar stays as it is
  EXPECT_EQ(W->ScrollBarSample->Max(), 4000);
  W->SetActiveIndex(-1);
  EXPECT_EQ(W->ScrollBarSample->Max(), 4000);
}

TEST_F(Lifecycle, ADeviceFailingAtAResizeReachesTheResizesCaller) {
  ShowWidget(300, 200);
  AddItem();
  W->SetAntialiasing(1);
  W->Initialize(0);
  // Stands outside the try, as setting the value must not throw; it is first used for the device
  // made at the next resize.
  W->SetAntialiasing(8);
  try {
    W->resize(320, 200);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Failed to initialize Direct3D 11!");
  }
  EXPECT_EQ(W->Renderer, nullptr);
  W->SetAntialiasing(1);
  // A further resize tries again without Initialize. The width has to differ from 320, since Qt
  // sends no resize event for an unchanged size.
  W->resize(330, 200);
  EXPECT_NE(W->Renderer, nullptr);
}

TEST_F(Lifecycle, DestructionWhileRenderingStopsTheThreadFirst) {
  for (int round = 0; round < 4; ++round) {
    ShowWidget(240 + 20 * round, 160);
    AddItem(2);
    W->Initialize(0);
    W->StartRendering();
    // Makes sure the thread is really drawing when the widget is destroyed, and not just starting.
    ASSERT_TRUE(WaitForFrames(2)) << round;
    // Leaves W empty, so ShowWidget has to make a new widget in the next round. Four rounds give
    // the destructor several chances to meet the thread at different points of a frame.
    W.reset();  // no StopRendering: the destructor's
  }
}

}  // namespace
}  // namespace wavescope
