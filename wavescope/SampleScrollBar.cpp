#include "SampleScrollBar.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

#include "VirtualKeyCode.h"
#include "Wavescope3D.h"

namespace wavescope {

TSampleScrollBar::TSampleScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  setFocusPolicy(Qt::StrongFocus);
  setSingleStep(1);
  UpdateRange();
  connect(this, &QScrollBar::valueChanged, this, [this] { FireEvent(OnChange, this); });
}

void TSampleScrollBar::SetMin(int value) {
  FMin = value;
  UpdateRange();
}

void TSampleScrollBar::SetMax(int value) {
  FMax = value;
  UpdateRange();
}

void TSampleScrollBar::SetPageSize(int value) {
  FPageSize = value;
  UpdateRange();
}

void TSampleScrollBar::UpdateRange() {
  setPageStep(FPageSize);
  // In 64 bits: Max - PageSize of two extreme ints does not fit in one.
  const long long last = std::max<long long>(FMin, static_cast<long long>(FMax) - FPageSize);
  setRange(FMin, static_cast<int>(std::min<long long>(last, std::numeric_limits<int>::max())));
}

void TSampleScrollBar::keyPressEvent(QKeyEvent* event) {
  auto* component = qobject_cast<TWavescope3D*>(parentWidget());
  if (component && !component->KeyDown(VirtualKeyCode(event->key(), event->modifiers()))) {
    event->accept();
    return;
  }
  // Qt's scroll bars invert the slider's keys so that Up goes to the top of a
  // vertical one, and with them Left and Right of a horizontal one: the
  // arrows step towards their own side here, as Up and Down still do.
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    const bool towardsMax = (event->key() == Qt::Key_Right) != isRightToLeft();
    triggerAction(towardsMax ? SliderSingleStepAdd : SliderSingleStepSub);
    event->accept();
    return;
  }
  QScrollBar::keyPressEvent(event);
}

void TSampleScrollBar::wheelEvent(QWheelEvent* event) {
  // The wheel zooms; the bar's own wheel scrolling would move the view again.
  if (auto* component = qobject_cast<TWavescope3D*>(parentWidget())) {
    component->WMMouseWheel(event);
    event->accept();
    return;
  }
  QScrollBar::wheelEvent(event);
}

}  // namespace wavescope
