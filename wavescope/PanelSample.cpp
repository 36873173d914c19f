/*
 * Embeds a render surface when given one and turns Qt input events into calls on ContentParent.
 * Mouse positions are rounded to whole pixels on the way. Focus can sit in two places, the
 * container widget or the surface's own window, so the focus signals all end in FollowFocus, which
 * compares the answer of SurfaceHasFocus with the previous one and fires OnExit when focus has
 * left both.
 */
#include "PanelSample.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QKeyEvent>
#include <QPainter>

#include "InputEvent.h"
#include "VirtualKeyCode.h"
#include "Wavescope3D.h"
#include "render/WS3DSurface.h"

namespace wavescope {

TPanelSample::TPanelSample(QWidget* parent, TWS3DSurface* surface) : QWidget(parent), FSurface(surface) {
  setAutoFillBackground(true);
  setMouseTracking(true);
  if (!surface) return;
  surface->SetInputReceiver(this);
  // The container takes ownership of the surface and is itself a child of this panel, so
  // destroying the panel destroys both.
  FContainer = QWidget::createWindowContainer(surface, this);
  FContainer->setObjectName(QStringLiteral("PanelSampleContainer"));
  FContainer->setFocusPolicy(Qt::ClickFocus);
  FContainer->installEventFilter(this);
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { FollowFocus(); });
  // A widget that takes the focus from the surface (the standard bar, when
  // the mouse hovers) gets the keyboard with it: the platform keeps sending
  // keys to the surface's window until its own window is active again.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The container is left out because its focus belongs to the surface's window, and activating
    // the panel's window would take the keyboard from it. windowHandle is null while a top-level
    // widget has no native window.
    if (now && now != FContainer && FSurface && QGuiApplication::focusWindow() == FSurface &&
        now->window()->windowHandle())
      now->window()->windowHandle()->requestActivate();
    FollowFocus();
  });
}

// Several signals can report the same change; the remembered FSurfaceFocused makes OnExit fire on
// the step from focused to unfocused and not on repeats.
void TPanelSample::FollowFocus() {
  const bool focused = SurfaceHasFocus();
  if (FSurfaceFocused && !focused) FireEvent(OnExit, this);
  FSurfaceFocused = focused;
}

void TPanelSample::ClearInputFlags() {
  FMovingMarker = false;
  FMovingSelection = false;
  FMouseButtonLeft = false;
  FMouseButtonRight = false;
  FMouseButtonMiddle = false;
}

void TPanelSample::SetCaption(const QString& value) {
  FCaption = value;
  update();
}

// The surface is a window with a cursor of its own, so setting the panel's cursor alone would not
// show over it.
void TPanelSample::SetSurfaceCursor(Qt::CursorShape shape) {
  setCursor(shape);
  if (FSurface) FSurface->setCursor(shape);
}

Qt::CursorShape TPanelSample::SurfaceCursor() const {
  return FSurface ? FSurface->cursor().shape() : cursor().shape();
}

void TPanelSample::FocusSurface() {
  if (SurfaceHasFocus()) return;
  if (FContainer)
    FContainer->setFocus(Qt::OtherFocusReason);
  else
    setFocus(Qt::OtherFocusReason);
}

// The container hands its focus on to the surface's window, which then is
// the application's focus window.
bool TPanelSample::SurfaceHasFocus() const {
  if (!FContainer) return hasFocus();
  return FContainer->hasFocus() || (FSurface && QGuiApplication::focusWindow() == FSurface);
}

// The container loses its focus to the surface's window too: only a focus
// that leaves both is an exit.
bool TPanelSample::eventFilter(QObject* watched, QEvent* event) {
  // The filter only watches: the base class result is returned, so the container still handles its
  // focus events.
  if (watched == FContainer && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    FollowFocus();
  return QWidget::eventFilter(watched, event);
}

void TPanelSample::paintEvent(QPaintEvent*) {
  if (FCaption.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(Qt::white);
  painter.drawText(rect(), Qt::AlignCenter, FCaption);
}

void TPanelSample::resizeEvent(QResizeEvent* event) {
  if (FContainer) FContainer->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void TPanelSample::keyPressEvent(QKeyEvent* event) {
  if (ContentParent) ContentParent->KeyDown(VirtualKeyCode(event->key(), event->modifiers()));
  // Accepted even without a ContentParent, so the key does not travel on to the parent widget.
  event->accept();
}

void TPanelSample::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (ContentParent) ContentParent->PanelSampleMouseMove(ShiftOf(*event), p.x(), p.y());
  event->accept();
}

void TPanelSample::mousePressEvent(QMouseEvent* event) {
  // The double-click event that follows stands for this press.
  if (ContentParent && IsPressButton(event->button()) && !StartsDoubleClick(*event)) {
    const QPoint p = event->position().toPoint();
    ContentParent->PanelSampleMouseDown(event->button(), ShiftOf(*event), p.x(), p.y());
  }
  event->accept();
}

void TPanelSample::mouseReleaseEvent(QMouseEvent* event) {
  if (ContentParent && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
    const QPoint p = event->position().toPoint();
    ContentParent->PanelSampleMouseUp(event->button(), ShiftOf(*event), p.x(), p.y());
  }
  event->accept();
}

void TPanelSample::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ContentParent) {
    const QPoint p = event->position().toPoint();
    // mousePressEvent has skipped the second press, so right and middle get it here as an ordinary
    // press: a right double click makes two PanelSampleMouseDown calls, a left one makes one and
    // then PanelSampleDblClick.
    if (event->button() == Qt::LeftButton)
      ContentParent->PanelSampleDblClick(p.x(), p.y());
    else if (IsPressButton(event->button()))
      ContentParent->PanelSampleMouseDown(event->button(), ShiftOf(*event), p.x(), p.y());
  }
  event->accept();
}

void TPanelSample::wheelEvent(QWheelEvent* event) {
  if (ContentParent) ContentParent->WMMouseWheel(event);
  event->accept();
}

void TPanelSample::leaveEvent(QEvent* event) {
  if (ContentParent) ContentParent->PanelSampleMouseLeave();
  QWidget::leaveEvent(event);
}

}  // namespace wavescope
