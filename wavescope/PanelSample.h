// TPanelSample: the waveform component's drawing surface as a widget
// (PanelSample). It holds the surface's QWindow (in a window container that
// fills it) and takes the window's input: the window forwards its mouse,
// wheel, key and leave events here, and this widget hands them to the
// component it belongs to (ContentParent), which does what they mean.
//
//   PanelSample = new TPanelSample(FPanelContainer, Surface());
//   PanelSample->ContentParent = this;
//
// A host that forwards wheel turns to the drawing surface sends them to this
// widget. The keyboard focus of "the surface" is the window container's
// (FocusSurface); OnExit fires when it leaves.
//
// The input state lives here: the five flags below, reset when the mouse
// leaves. Everything runs on the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "FatScrollBar.h"

namespace wavescope {

class TWavescope3D;
class TWS3DSurface;

class TPanelSample : public QWidget {
  Q_OBJECT

 public:
  // The container takes the surface over; the surface sends its input here.
  // Without a surface the panel takes its own input only.
  TPanelSample(QWidget* parent, TWS3DSurface* surface);

  TWavescope3D* ContentParent = nullptr;

  // A marker is dragged with the left button.
  bool FMovingMarker = false;
  // A selection edge is dragged (left or right button).
  bool FMovingSelection = false;
  // The left button went down here and has not come up.
  bool FMouseButtonLeft = false;
  // The right button went down here, hit no marker, and has not come up.
  bool FMouseButtonRight = false;
  bool FMouseButtonMiddle = false;
  void ClearInputFlags();

  // The text the panel shows behind the surface (white on its colour).
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);

  // The mouse cursor over the drawing surface.
  void SetSurfaceCursor(Qt::CursorShape shape);
  Qt::CursorShape SurfaceCursor() const;

  // Gives the keyboard focus to the drawing surface.
  void FocusSurface();
  bool SurfaceHasFocus() const;

  TWS3DSurface* Surface() const { return FSurface; }
  QWidget* Container() const { return FContainer; }

  // The keyboard focus left the surface (its container and its window).
  TNotifyEvent OnExit;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Fires OnExit when the surface had the focus and has it no more.
  void FollowFocus();

  QPointer<TWS3DSurface> FSurface;
  bool FSurfaceFocused = false;
  QWidget* FContainer = nullptr;
  QString FCaption;
};

}  // namespace wavescope
