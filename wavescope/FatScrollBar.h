// Module FatScrollBar: a scroll bar that draws itself.
//
// TFatScrollBar has two arrow buttons, two track areas and a thumb, each
// painted cold, hot (under the mouse) or down (held with the left button)
// from its style (FatScrollBarStyle.h). Range, position and steps are
// doubles. It takes no keyboard focus, and it leaves wheel and key events to
// its parent.
//
//   auto* bar = new TFatScrollBar(parent);
//   bar->SetMax(1000); bar->SetPageSize(1000);
//   bar->SetLargeChange(1000); bar->SetSmallChange(500);  // large first: small < large
//   bar->OnChange = [](QObject* sender) { ... };
//
// Setters keep the acceptance rules of the properties: values that break
// them are ignored (see each setter). A held arrow or track area repeats its
// step every ScrollInterval ms, the first one interval after the press;
// dragging the thumb sets Position from the mouse, within 0 ... Max.
//
// Painting goes through FBuffer, an image of the whole control: a state
// change repaints one area, a position change the tracks and the thumb.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "FatScrollBarStyle.h"

namespace wavescope {

enum TScrollbarArea { saArrowDown, saArrowUp, saTrackDown, saTrackUp, saScroller, saNone };

inline constexpr int kScrollbarAreaCount = 6;

enum TScrollBarKind { sbHorizontal, sbVertical };

// Keyboard modifiers and mouse buttons held at a mouse event.
struct TShiftState {
  Qt::MouseButtons Buttons;
  Qt::KeyboardModifiers Modifiers;
};

struct TMouseState {
  QPoint Pos;
  Qt::MouseButton Button = Qt::NoButton;
  TShiftState Shift;
};

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;

using TArrowPoly = std::array<QPoint, 3>;

class TFatScrollBar : public QWidget {
  Q_OBJECT

 public:
  explicit TFatScrollBar(QWidget* parent = nullptr);
  ~TFatScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind value);
  // Clamped to 2 ... half the bar's long side (2 wins on a bar shorter than 4).
  int ArrowWidth() const { return FArrowWidth; }
  void SetArrowWidth(int value);
  // The glyph's margin in its button, percent; clamped to 1 ... 100.
  int ArrowStretch() const { return FArrowStretch; }
  void SetArrowStretch(int value);
  // Computed from PageSize and Max; the setter clamps to 2 ... long side -
  // 2 x ArrowWidth - 1 and computes the length again.
  int ScrollerWidth() const { return FScrollerWidth; }
  void SetScrollerWidth(int value);

  double Max() const { return FMax; }
  void SetMax(double value);  // when >= 0 and >= Min
  double Min() const { return FMin; }
  void SetMin(double value);  // when >= 0 and <= Max
  double LargeChange() const { return FLargeChange; }
  void SetLargeChange(double value);  // when > 0 and >= SmallChange
  double SmallChange() const { return FSmallChange; }
  void SetSmallChange(double value);  // when > 0 and < LargeChange
  double PageSize() const { return FPageSize; }
  void SetPageSize(double value);  // always stored
  // A value outside Min ... Max is clamped to it (the view this bar scrolls
  // clamps the same way); NaN is ignored. A change repaints the tracks and
  // the thumb and fires OnChange.
  double Position() const { return FPosition; }
  void SetPosition(double value);
  // Milliseconds between repeated steps, taken when 0 < value < 10000 and
  // truncated; an interval truncated to 0 repeats nothing.
  double ScrollInterval() const { return FScrollTimer.interval(); }
  void SetScrollInterval(double value);

  TStyleProperty& StyleArrow() { return *FStyleArrow; }
  TStyleProperty& StyleArrowButton() { return *FStyleArrowButton; }
  TStyleProperty& StyleScroller() { return *FStyleScroller; }
  TStyleProperty& StyleTrack() { return *FStyleTrack; }

  // The areas as last computed; right and bottom edges excluded, and an area
  // squeezed to nothing has a width or height of 0 or less.
  QRect AreaRect(TScrollbarArea area) const { return FAreaRect[area]; }
  TAreaState AreaState(TScrollbarArea area) const { return FAreaState[area]; }
  // The glyph of saArrowDown or saArrowUp.
  const TArrowPoly& ArrowPoly(TScrollbarArea arrow) const { return FArrowPoly[arrow == saArrowUp ? 1 : 0]; }

  TNotifyEvent OnChange;
  TNotifyEvent OnMouseIn;
  TNotifyEvent OnMouseOut;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

 protected:
  // The toolkit's mouse handling: each fires its event first.
  virtual void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y);

  // The timer's handler: one step of the held area while the mouse is in it.
  void ScrollTimerTick();

  void Paint();
  void PaintArea(TScrollbarArea area);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  TScrollbarArea DownAt = saNone;
  bool Scrolling = false;
  QPoint ScrollPos;
  QPoint ScrollOffset;
  QTimer FScrollTimer;
  TScrollbarArea FScrollArea = saNone;

 private:
  void Resize();
  void UpdateArrowAreas();
  void UpdateScrollerArea();
  void DragScroller();
  bool InArea(TScrollbarArea area, QPoint point) const;
  bool ThumbCoversAnArrow() const;
  void SetAreaState(TScrollbarArea area, TAreaState state);
  void EnableScrollTimer();
  void CancelHold();
  void StyleChanged(TStyleProperty* Sender);
  int LongSide() const;

  int FArrowWidth = 18;
  int FScrollerWidth = 25;
  int FArrowStretch = 35;
  double FMax = 100;
  double FMin = 0;
  double FLargeChange = 5;
  double FSmallChange = 1;
  double FPosition = 0;
  TScrollBarKind FKind = sbHorizontal;
  std::unique_ptr<TStyleProperty> FStyleArrow;
  std::unique_ptr<TStyleProperty> FStyleArrowButton;
  std::unique_ptr<TStyleProperty> FStyleScroller;
  std::unique_ptr<TStyleProperty> FStyleTrack;
  std::array<TArrowPoly, 2> FArrowPoly{};
  std::array<QRect, kScrollbarAreaCount> FAreaRect{};
  std::array<TAreaState, kScrollbarAreaCount> FAreaState{asCold, asCold, asCold, asCold, asCold, asCold};
  TMouseState FMouseState;
  QImage FBuffer;
  double FPageSize = 10;
};

}  // namespace wavescope
