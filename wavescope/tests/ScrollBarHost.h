// A shown window holding one scroll bar with room around it, so that the
// mouse can leave the bar and drag past its ends; mouse actions take points
// of the bar.
#pragma once

#include "WidgetTestSupport.h"

#include <functional>

#include "FatScrollBar.h"

namespace widgettest {

template <class TBar>
struct TBarHost {
  static constexpr int kMargin = 200;

  QWidget Window;
  TBar* Bar;

  // `make` builds the bar in the window: a TBar, or a class derived from it.
  explicit TBarHost(wavescope::TScrollBarKind kind = wavescope::sbHorizontal, QSize size = QSize(150, 18),
                    const std::function<TBar*(QWidget*)>& make = [](QWidget* parent) { return new TBar(parent); }) {
    Window.resize(size.width() + 2 * kMargin, size.height() + 2 * kMargin);
    Bar = make(&Window);
    Bar->SetKind(kind);
    Bar->setGeometry(QRect(QPoint(kMargin, kMargin), size));
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // The pointer starts in the window beside the bar: a first move to a
    // point of the bar is then a move even where an earlier window left it.
    QTest::mouseMove(&Window, QPoint(1, 1));
  }

  void Press(QPoint p) { QTest::mousePress(Bar, Qt::LeftButton, Qt::NoModifier, p); }
  void Release(QPoint p) { QTest::mouseRelease(Bar, Qt::LeftButton, Qt::NoModifier, p); }
  void Move(QPoint p) { QTest::mouseMove(Bar, p); }
};

}  // namespace widgettest
