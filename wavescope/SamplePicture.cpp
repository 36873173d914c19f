/*
 * Turns Qt input on the logo into the component's events. The mouse and key handlers look the
 * component up afresh; when the parent is not a TWavescope3D they fire nothing and only the Qt
 * handling remains. Positions are in the label's own coordinates, rounded to whole pixels.
 */
#include "SamplePicture.h"

#include <QKeyEvent>

#include "InputEvent.h"
#include "VirtualKeyCode.h"
#include "Wavescope3D.h"

namespace wavescope {

TSamplePicture::TSamplePicture(QWidget* parent) : QLabel(parent) {
  setScaledContents(true);
  // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would miss
  // plain hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

TWavescope3D* TSamplePicture::Component() const { return qobject_cast<TWavescope3D*>(parentWidget()); }

void TSamplePicture::keyPressEvent(QKeyEvent* event) {
  if (TWavescope3D* component = Component()) {
    // A handler can change only this local code; QLabel still gets the unchanged event below.
    std::uint16_t code = VirtualKeyCode(event->key(), event->modifiers());
    FireEvent(component->OnKeyDown, component, code);
  }
  QLabel::keyPressEvent(event);
}

void TSamplePicture::mouseMoveEvent(QMouseEvent* event) {
  if (TWavescope3D* component = Component()) {
    const QPoint p = event->position().toPoint();
    FireEvent(component->OnMouseMove, component, ShiftOf(*event), p.x(), p.y());
  }
  QLabel::mouseMoveEvent(event);
}

void TSamplePicture::mousePressEvent(QMouseEvent* event) {
  TWavescope3D* component = Component();
  if (component && IsPressButton(event->button())) {
    const QPoint p = event->position().toPoint();
    FireEvent(component->OnMouseDown, component, event->button(), ShiftOf(*event), p.x(), p.y());
    FireEvent(component->OnClick, component);
  }
  QLabel::mousePressEvent(event);
}

void TSamplePicture::mouseReleaseEvent(QMouseEvent* event) {
  TWavescope3D* component = Component();
  if (component && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
    const QPoint p = event->position().toPoint();
    FireEvent(component->OnMouseUp, component, event->button(), ShiftOf(*event), p.x(), p.y());
  }
  QLabel::mouseReleaseEvent(event);
}

// Qt sends this in place of the second press, so a left double click gives OnMouseDown, OnClick,
// OnMouseUp, OnDblClick, OnMouseUp.
void TSamplePicture::mouseDoubleClickEvent(QMouseEvent* event) {
  // The double click stands for the second press: only the left button's is
  // a double click of the component.
  if (event->button() != Qt::LeftButton) {
    mousePressEvent(event);
    return;
  }
  if (TWavescope3D* component = Component()) {
    const QPoint p = event->position().toPoint();
    FireEvent(component->OnDblClick, component, p.x(), p.y(), nullptr, nullptr);
  }
  event->accept();
}

void TSamplePicture::wheelEvent(QWheelEvent* event) {
  TWavescope3D* component = Component();
  // A purely horizontal turn has y 0 and fires nothing, yet it is accepted below and so does not
  // pass to the parent.
  if (component && event->angleDelta().y() != 0) {
    std::int16_t delta = WheelDelta(*event);
    FireEvent(component->OnMouseWheel, component, delta);
  }
  event->accept();
}

}  // namespace wavescope
