// TSamplePicture: the waveform component's logo (Picture), shown over the
// whole component while no drawing device exists: a QLabel that stretches
// its picture to its size.
//
// It only hands its input on, as the component's plain events with the
// component as Sender: key down (OnKeyDown), mouse move (OnMouseMove), a left,
// right or middle press (OnMouseDown, then OnClick), a left or right release
// (OnMouseUp), a left double click (OnDblClick without item or marker) and a
// wheel turn (OnMouseWheel, no zoom). No selection, marker or playback logic
// runs here. Its parent is the component; it takes the focus on a click, so
// that keys reach OnKeyDown.
#pragma once

#include <QLabel>

namespace wavescope {

class TWavescope3D;

class TSamplePicture : public QLabel {
  Q_OBJECT

 public:
  explicit TSamplePicture(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TWavescope3D* Component() const;
};

}  // namespace wavescope
