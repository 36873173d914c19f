// Support for the tests of the widget's view, input and controls bar on
// real OpenGL (under xvfb-run): a component whose drawing surface is 402 x
// 200 pixels (no caption strips, so that columns turn into positions by
// hand: with Length 1000 at zoom 1, column X is at 1000 x X / 400), one item
// with two markers, every event the component fires written to a log, and
// real Qt events on the surface's window and on the bars.
#pragma once

#include "Wavescope3DTestSupport.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "PanelSample.h"
#include "SampleScrollBar.h"
#include "Wavescope3DPanelControls.h"
#include "WavescopeFont.h"

namespace wavescope {

// A wheel turn as the platform delivers it, on a window or a widget.
template <class TTarget>
void Wheel(TTarget* target, QPoint pos, QPoint angleDelta) {
  QWheelEvent event(pos, pos, QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  qApp->notify(target, &event);
}

// Public, so that the rows of a table of cases can drive it.
class ViewInputTest : public Wavescope3DTest {
 public:
  using Wavescope3DTest::Frames;
  using Wavescope3DTest::GrabWidget;
  using Wavescope3DTest::W;
  using Wavescope3DTest::WaitForFrames;
  using Wavescope3DTest::WaitUntil;

  // The component's size for the surface's: one pixel in from the graph's
  // edge and 3 smaller, the standard bar (14) under the graph.
  static constexpr int kSurfaceWidth = 402;
  static constexpr int kSurfaceHeight = 200;
  static constexpr int kWidth = kSurfaceWidth + 3;
  static constexpr int kHeight = kSurfaceHeight + 3 + 14;
  // Item units: Length 1000 over 400 columns (the surface's width less 2).
  static constexpr double kLength = 1000;
  // Markers 0 and 1 at 250 and 750, columns 100 and 300.
  static constexpr double kMarker0 = 250;
  static constexpr double kMarker1 = 750;

  // The component shown with a device, its events logged; no animations
  // unless a test turns them on, so that every gesture ends at once.
  // With controls, the bar above the graph makes the component taller by
  // its height, so that the surface keeps its size.
  void ShowScene(TWavescopeScrollBarType bar = TWavescopeScrollBarType::wssbtWindows, int channels = 1,
                 bool controls = false) {
    if (!W) MakeWidget();  // a test may have set the widget up before
    W->setObjectName(QStringLiteral("Wavescope3D1"));
    W->SetAnimate(false);
    W->SetScrollBarType(bar);
    W->SetShowControls(controls);
    BindLog();
    ShowWidget(kWidth, kHeight + (controls ? ControlsHeight() : 0) - (bar == TWavescopeScrollBarType::wssbtNone ? 14 : 0));
    Item = AddItem(channels, kLength);
    {
      std::lock_guard lock(W->CriticalSection);
      Item->Axis.AxisX.Visible = false;
      Item->Axis.AxisY.Visible = false;
      for (double position : {kMarker0, kMarker1}) Item->Markers.Add()->Position = position;
    }
    W->Initialize(0);
    // Every case starts from the same pointer, over no marker (Qt drops a
    // move to where the pointer already is).
    Move({1, kSurfaceHeight - 1});
    Log.clear();
    ASSERT_EQ(W->PanelSample->width(), kSurfaceWidth);
    ASSERT_EQ(W->PanelSample->height(), kSurfaceHeight);
  }

  // The controls bar's height: "Q\u00DB\u00CDYy" in its font, and 8.
  int ControlsHeight() const {
    return QFontMetrics(ToQFont(W->ControlsFont())).size(Qt::TextSingleLine, QStringLiteral("Q\u00DB\u00CDYy")).height() + 8;
  }

  // Focus and keys need the window to be the active one.
  void Activate() {
    W->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
  }

  QWindow* Surface() const { return W->Surface(); }

  void Move(QPoint p) { QTest::mouseMove(Surface(), p); }
  void Press(Qt::MouseButton button, QPoint p) { QTest::mousePress(Surface(), button, {}, p); }
  void Release(Qt::MouseButton button, QPoint p) { QTest::mouseRelease(Surface(), button, {}, p); }
  // Press, release, press (which Qt turns into the double click), release.
  void DoubleClick(Qt::MouseButton button, QPoint p) { QTest::mouseDClick(Surface(), button, {}, p); }
  // The platform's leave of the surface's window.
  void Leave() {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Surface(), &leave);
  }

  void BindLog() {
    const auto button = [](Qt::MouseButton b) {
      return std::string(b == Qt::LeftButton ? "L" : b == Qt::RightButton ? "R" : b == Qt::MiddleButton ? "M" : "?");
    };
    const auto at = [](int x, int y) { return " " + std::to_string(x) + "," + std::to_string(y); };
    W->OnMouseMove = [this, at](QObject*, TShiftState, int x, int y) { Log.push_back("Move" + at(x, y)); };
    W->OnMouseDown = [this, button, at](QObject*, Qt::MouseButton b, TShiftState, int x, int y) {
      Log.push_back("Down " + button(b) + at(x, y));
    };
    W->OnMouseUp = [this, button, at](QObject*, Qt::MouseButton b, TShiftState, int x, int y) {
      Log.push_back("Up " + button(b) + at(x, y));
    };
    W->OnClick = [this](QObject*) { Log.push_back("Click"); };
    W->OnDblClick = [this, at](QObject*, int x, int y, TWavescopeItem* item, TWavescopeMarker* marker) {
      Log.push_back("DblClick" + at(x, y) + (item ? " item" : " -") +
                    (marker ? " marker " + std::to_string(marker->Index) : " -"));
    };
    W->OnMarkerChange = [this](TWavescope3DBase*, TWavescopeItem*, TWavescopeMarker* marker,
                               TWavescopeMarkerChangeType change, bool& allow) {
      static const char* const kNames[] = {"Add", "Delete", "MarkerMove", "Hover", "Leave"};
      Log.push_back(std::string(kNames[static_cast<int>(change)]) + " " + std::to_string(marker->Index));
      allow = !Vetoes.Contains(change);
    };
    W->OnSelection = [this](TWavescope3DBase*, TWavescopeItem*, TWavescopeGraphItem* graph) {
      Log.push_back(graph ? "Selection " + std::to_string(graph->Index) : "Selection");
    };
    W->OnPlay = [this](QObject* sender, TWavescopeItem*, double position) {
      Log.push_back("Play " + Number(position) + " by " + sender->objectName().toStdString());
    };
    W->OnPause = [this](QObject* sender, TWavescopeItem*) {
      Log.push_back("Pause by " + sender->objectName().toStdString());
    };
    W->OnNeedPlayStatus = [this](TWavescope3DBase*, TWavescopeItem*) { return Status.load(); };
    W->OnMouseWheel = [this](QObject*, std::int16_t& delta) { Log.push_back("Wheel " + std::to_string(delta)); };
    W->OnKeyDown = [this](QObject*, std::uint16_t& code) {
      Log.push_back("Key " + std::to_string(code));
      if (code == ZeroedKey) code = 0;
    };
    W->OnScroll = [this](QObject*) { Log.push_back("Scroll"); };
    W->OnZoom = [this](QObject*, TWavescopeItem*, double zoom) {
      Log.push_back("Zoom " + Number(zoom));
      return QString();
    };
    W->OnZoomAfter = [this](QObject*, TWavescopeItem*, double zoom) {
      Log.push_back("ZoomAfter " + Number(zoom));
      return QString();
    };
    W->OnCustomControlClick = [this](QObject*, int index) { Log.push_back("Custom " + std::to_string(index)); };
  }

  // Numbers of the log as %g writes them.
  static std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }

  // The log from the given entry on.
  std::vector<std::string> LogFrom(std::size_t first) const {
    return {Log.begin() + static_cast<std::ptrdiff_t>(std::min(first, Log.size())), Log.end()};
  }

  TWavescopeItem* Item = nullptr;
  std::vector<std::string> Log;
  // Changes that the marker handler refuses.
  struct TVetoes {
    std::vector<TWavescopeMarkerChangeType> Changes;
    bool Contains(TWavescopeMarkerChangeType c) const {
      return std::find(Changes.begin(), Changes.end(), c) != Changes.end();
    }
  } Vetoes;
  // The play status the host reports (the render thread asks it too).
  std::atomic<TWavescopePlayStatus> Status{TWavescopePlayStatus::wspsStoped};
  // A key code that the OnKeyDown handler sets to 0.
  std::uint16_t ZeroedKey = 0xFFFF;
};

}  // namespace wavescope
