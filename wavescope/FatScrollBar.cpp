/*
 * Draws a scroll bar into an off-screen image and turns mouse input into position changes. Two
 * arrows, two track parts and the thumb each have a rectangle and a state; setters that affect the
 * layout recompute the rectangles first and then repaint, because painting and hit tests read
 * them. paintEvent only copies the image to the widget. A left press on an arrow or the track
 * starts a timer whose ticks step the position, while a press on the thumb drags it. Both ways end
 * in SetPosition, which limits the value, repaints and reports the change.
 */
#include "FatScrollBar.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace wavescope {

namespace {

constexpr int kDefaultWidth = 150;
constexpr int kDefaultScrollInterval = 50;  // ms
constexpr double kMaxScrollInterval = 10000;
constexpr int kMinArrowWidth = 2;
constexpr int kMinScrollerWidth = 2;       // what the ScrollerWidth setter allows
constexpr int kMinComputedScrollerWidth = 25;  // the thumb never gets shorter
// Thumb length and offset stay within this many pixels, far beyond any
// screen, so that a huge PageSize / Max or Position / Max cannot overflow the
// sums of area coordinates.
constexpr int kMaxAreaExtent = 1 << 24;

// Float to integer without undefined behaviour: NaN gives 0, a value beyond
// the type's range the nearest bound, anything else its truncation.
template <class TInt>
TInt SaturatingTrunc(double value) {
  if (std::isnan(value)) return 0;
  // A power of two, so exact as a double. For int the bounds are -2147483648 and 2147483648, the
  // latter one above the maximum. This works for signed types only.
  constexpr double kLow = static_cast<double>(std::numeric_limits<TInt>::min());
  // The first double above the type's range; the maximum itself may not be a double.
  constexpr double kHighExclusive = -kLow;
  if (value <= kLow) return std::numeric_limits<TInt>::min();
  if (value >= kHighExclusive) return std::numeric_limits<TInt>::max();
  return static_cast<TInt>(value);
}

// The nearest integer, halves to the even neighbour.
int SaturatingRoundEven(double value) { return SaturatingTrunc<int>(std::nearbyint(value)); }

// Percent(a, p) = a / 100 x p, truncated; exact in integers for a, p >= 0.
int Percent(int a, int p) { return static_cast<int>(std::int64_t{a} * p / 100); }

// A rectangle from its left and top edges to its right and bottom edges
// (excluded), kept unnormalised so that a squeezed area stays empty.
QRect Edges(int left, int top, int right, int bottom) {
  // QRect's corner points are inclusive, hence the -1. Left 30 and right 20 give width -10, which
  // isEmpty reports as empty.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool IsArrow(TScrollbarArea area) { return area == saArrowDown || area == saArrowUp; }

// The thumb comes last so that it is painted over whatever it overlaps, and so that a press on
// such a spot leaves DownAt at the thumb.
constexpr TScrollbarArea kPaintedAreas[] = {saArrowDown, saArrowUp, saTrackDown, saTrackUp, saScroller};

TShiftState ShiftOf(const QMouseEvent* event) { return {event->buttons(), event->modifiers()}; }

}  // namespace

TFatScrollBar::TFatScrollBar(QWidget* parent)
    : QWidget(parent),
      FStyleArrow(std::make_unique<TStyleProperty>(this)),
      FStyleArrowButton(std::make_unique<TStyleProperty>(this)),
      FStyleScroller(std::make_unique<TStyleProperty>(this)),
      FStyleTrack(std::make_unique<TStyleProperty>(this)) {
  setFocusPolicy(Qt::NoFocus);
  // Without tracking, moves arrive only while a button is down and no area would turn hot under
  // the pointer.
  setMouseTracking(true);
  // Qt then skips erasing the background, which paintEvent covers completely from the buffer.
  setAttribute(Qt::WA_OpaquePaintEvent);

  FStyleArrow->Border().SetColors(clWindowText, clWindow, clWindow);
  FStyleArrow->Fill().SetColors(clWindowText, clWindow, clWindow);
  FStyleArrowButton->Border().SetColors(clBtnShadow, clBtnShadow, clWindow);
  FStyleArrowButton->Fill().SetColors(clBtnFace, clBtnShadow, clWindowText);
  FStyleTrack->Border().SetColors(clBtnShadow, clBtnShadow, clWindow);
  FStyleTrack->Fill().SetColors(clWindow, clBtnShadow, clWindowText);
  FStyleScroller->Border().SetColors(clBtnShadow, clBtnShadow, clWindow);
  FStyleScroller->Fill().SetColors(clBtnFace, clBtnShadow, clWindowText);
  // Connected after the default colours are set, so that setting them cannot reach StyleChanged
  // before the buffer and the areas exist.
  for (TStyleProperty* style : {FStyleArrow.get(), FStyleArrowButton.get(), FStyleScroller.get(), FStyleTrack.get()}) {
    style->OnChange = [this](TStyleProperty* sender) { StyleChanged(sender); };
  }

  FScrollTimer.setInterval(kDefaultScrollInterval);
  connect(&FScrollTimer, &QTimer::timeout, this, &TFatScrollBar::ScrollTimerTick);

  resize(kDefaultWidth, FArrowWidth);
  Resize();  // a hidden widget gets its resize event only when shown
}

TFatScrollBar::~TFatScrollBar() = default;

int TFatScrollBar::LongSide() const { return FKind == sbHorizontal ? width() : height(); }

// ---- Properties ----

void TFatScrollBar::SetKind(TScrollBarKind value) {
  if (value == FKind) return;
  FKind = value;
  UpdateArrowAreas();
  Paint();
}

void TFatScrollBar::SetArrowWidth(int value) {
  // The lower bound is applied last and wins on a very short bar. At 150 pixels a request for 100
  // becomes 75; at 3 pixels the result is 2, not 1.
  value = std::max(std::min(value, LongSide() / 2), kMinArrowWidth);
  if (value == FArrowWidth) return;
  FArrowWidth = value;
  UpdateArrowAreas();
  Paint();
}

void TFatScrollBar::SetArrowStretch(int value) {
  if (value == FArrowStretch) return;
  FArrowStretch = std::clamp(value, 1, 100);
  UpdateArrowAreas();
  Paint();
}

void TFatScrollBar::SetScrollerWidth(int value) {
  value = std::max(std::min(value, LongSide() - 2 * FArrowWidth - 1), kMinScrollerWidth);
  if (value == FScrollerWidth) return;
  FScrollerWidth = value;
  UpdateScrollerArea();
  Paint();
}

void TFatScrollBar::SetMax(double value) {
  // Written as a negated condition so that NaN, which fails every comparison, is refused too.
  // FPosition is not adjusted here and may lie above a lowered maximum until the next SetPosition.
  if (value == FMax || !(value >= 0 && value >= FMin)) return;
  FMax = value;
  UpdateScrollerArea();
  Paint();
}

void TFatScrollBar::SetMin(double value) {
  if (value == FMin || !(value >= 0 && value <= FMax)) return;
  FMin = value;
  UpdateScrollerArea();
  Paint();
}

void TFatScrollBar::SetLargeChange(double value) {
  // The large step may not fall below the small one, and SetSmallChange keeps the small one
  // strictly below the large. Order matters when changing both: from 1 and 10 to 20 and 50, the
  // large step has to be set first, or the 20 is refused.
  if (value == FLargeChange || !(value >= FSmallChange && value > 0)) return;
  FLargeChange = value;
}

void TFatScrollBar::SetSmallChange(double value) {
  if (value == FSmallChange || !(value > 0 && value < FLargeChange)) return;
  FSmallChange = value;
}

void TFatScrollBar::SetPageSize(double value) {
  // Taken unchecked, because UpdateScrollerArea bounds the resulting thumb length: NaN, for
  // example, becomes 0 there and is then raised to the minimum.
  FPageSize = value;
  UpdateScrollerArea();
  Paint();
}

void TFatScrollBar::SetPosition(double value) {
  // NaN would pass through std::clamp unchanged, since its comparisons are all false.
  if (std::isnan(value)) return;
  value = std::clamp(value, FMin, FMax);
  // A step at the end of the range stops here, so OnChange is not called for a value that stays
  // the same.
  if (value == FPosition) return;
  FPosition = value;
  // Has to be read before UpdateScrollerArea replaces the old thumb rectangle.
  const bool spilledBefore = ThumbCoversAnArrow();
  UpdateScrollerArea();
  // A thumb that reached over an arrow (a position left beyond a lowered
  // Max) leaves its pixels there: then the whole bar is painted again.
  if (spilledBefore || ThumbCoversAnArrow()) {
    Paint();
  } else {
    PaintArea(saTrackDown);
    PaintArea(saScroller);
    PaintArea(saTrackUp);
  }
  // Called last, so that the handler finds the new position, areas and buffer in place.
  if (OnChange) OnChange(this);
}

void TFatScrollBar::SetScrollInterval(double value) {
  if (!(value > 0 && value < kMaxScrollInterval)) return;
  FScrollTimer.setInterval(static_cast<int>(value));
  // A value between 0 and 1 truncates to 0 ms. EnableScrollTimer does not start such a timer, and
  // a running one is stopped here, so auto-repeat is off.
  if (FScrollTimer.interval() == 0) FScrollTimer.stop();
}

void TFatScrollBar::StyleChanged(TStyleProperty*) { Paint(); }

// ---- Areas ----

void TFatScrollBar::UpdateArrowAreas() {
  const int w = width(), h = height(), aw = FArrowWidth, s = FArrowStretch;
  if (FKind == sbHorizontal) {
    const int far = w - aw;  // the far arrow's left edge
    FAreaRect[saArrowDown] = QRect(0, 0, aw, h);
    // The tip comes first, then the two corners of the base. With aw = 20, h = 20 and s = 30 the
    // tip is (6,10) and the base runs from (14,6) to (14,14), so the glyph points to the near end.
    FArrowPoly[0] = {QPoint(Percent(aw, s), Percent(h, 50)), QPoint(Percent(aw, 100 - s), Percent(h, s)),
                     QPoint(Percent(aw, 100 - s), Percent(h, 100 - s))};
    FAreaRect[saArrowUp] = QRect(far, 0, aw, h);
    FArrowPoly[1] = {QPoint(Percent(aw, 100 - s) + far, Percent(h, 50)), QPoint(Percent(aw, s) + far, Percent(h, s)),
                     QPoint(Percent(aw, s) + far, Percent(h, 100 - s))};
  } else {
    const int far = h - aw;  // the far arrow's top edge
    // saArrowDown is the arrow at the start of the bar, here the top; it lowers the position.
    FAreaRect[saArrowDown] = QRect(0, 0, w, aw);
    FArrowPoly[0] = {QPoint(Percent(w, 50), Percent(aw, s)), QPoint(Percent(w, s), Percent(aw, 100 - s)),
                     QPoint(Percent(w, 100 - s), Percent(aw, 100 - s))};
    FAreaRect[saArrowUp] = QRect(0, far, w, aw);
    FArrowPoly[1] = {QPoint(Percent(w, 50), Percent(aw, 100 - s) + far), QPoint(Percent(w, s), Percent(aw, s) + far),
                     QPoint(Percent(w, 100 - s), Percent(aw, s) + far)};
  }
  // The thumb and the track parts lie between the arrows, so they have to follow each change of
  // the arrow areas.
  UpdateScrollerArea();
}

void TFatScrollBar::UpdateScrollerArea() {
  const bool horizontal = FKind == sbHorizontal;
  const int track = LongSide() - 2 * FArrowWidth;
  // Max 0 has no proportion to show: the thumb fills the track.
  const int length = FMax > 0 ? SaturatingTrunc<int>(track * (FPageSize / FMax)) : track;
  // The length is derived afresh on each update. On a 150 pixel bar with 20 pixel arrows the track
  // is 110: PageSize 50 of Max 100 gives 55 pixels, PageSize 10 gives 11, which is raised to 25.
  FScrollerWidth = std::clamp(length, kMinComputedScrollerWidth, kMaxAreaExtent);

  const QRect down = FAreaRect[saArrowDown], up = FAreaRect[saArrowUp];
  const int downEnd = horizontal ? down.left() + down.width() : down.top() + down.height();
  const int upStart = horizontal ? up.left() : up.top();
  const int free = upStart - downEnd - FScrollerWidth;
  // With a track of 110 and a thumb of 55, position 50 of 100 gives 27.5, rounded to 28, so the
  // thumb starts at 48. The scale runs from 0 to FMax, and DragScroller inverts it, so both have
  // to change together. A thumb longer than the track makes free negative and moves it back over
  // the first arrow.
  const int offset = FMax > 0 ? std::clamp(SaturatingRoundEven(FPosition / FMax * 100 * free / 100), -kMaxAreaExtent,
                                           kMaxAreaExtent)
                              : 0;
  const int start = FArrowWidth + offset, end = start + FScrollerWidth;
  if (horizontal) {
    const int h = height();
    FAreaRect[saScroller] = Edges(start, 0, end, h);
    FAreaRect[saTrackDown] = Edges(FArrowWidth, 0, start, h);
    FAreaRect[saTrackUp] = Edges(end, 0, width() - FArrowWidth, h);
  } else {
    const int w = width();
    FAreaRect[saScroller] = Edges(0, start, w, end);
    FAreaRect[saTrackDown] = Edges(0, FArrowWidth, w, start);
    FAreaRect[saTrackUp] = Edges(0, end, w, height() - FArrowWidth);
  }
}

bool TFatScrollBar::ThumbCoversAnArrow() const {
  const QRect& thumb = FAreaRect[saScroller];
  return thumb.intersects(FAreaRect[saArrowDown]) || thumb.intersects(FAreaRect[saArrowUp]);
}

bool TFatScrollBar::InArea(TScrollbarArea area, QPoint point) const {
  if (area == saNone) return false;
  const QRect& r = FAreaRect[area];
  // The empty test is needed because QRect::contains also accepts points in a rectangle with
  // swapped edges, so a squeezed track part could be hit.
  return !r.isEmpty() && r.contains(point);
}

void TFatScrollBar::Resize() {
  FBuffer = QImage(size(), QImage::Format_RGB32);
  // A new QImage has undefined pixels, and the areas may not cover all of them.
  FBuffer.fill(Qt::black);
  UpdateArrowAreas();
  Paint();
}

// ---- Painting ----

void TFatScrollBar::Paint() {
  for (TScrollbarArea area : kPaintedAreas) PaintArea(area);
}

void TFatScrollBar::PaintArea(TScrollbarArea area) {
  // The buffer is null while the widget has no width or height.
  if (area == saNone || FBuffer.isNull()) return;
  const QRect rect = FAreaRect[area];
  if (rect.isEmpty()) return;
  const TStyleProperty& style = IsArrow(area) ? *FStyleArrowButton
                                : area == saScroller ? *FStyleScroller
                                                     : *FStyleTrack;
  const TAreaState state = FAreaState[area];
  const QPalette& colors = palette();
  QPainter painter(&FBuffer);
  painter.fillRect(rect, style.Fill().Brush(state, colors));
  FrameRect(painter, rect, style.Border().Brush(state, colors));
  if (IsArrow(area)) {
    const TArrowPoly& glyph = ArrowPoly(area);
    // The glyph takes its colours from FStyleArrow but its state from the button area, so both
    // change together.
    Polygon(painter, glyph.data(), static_cast<int>(glyph.size()), FStyleArrow->Fill().Brush(state, colors),
            ColorToQColor(FStyleArrow->Border().Color(state), colors));
  }
  painter.end();
  // Only schedules a repaint, so several areas painted in a row can reach the screen in one
  // paintEvent.
  update(rect);
}

void TFatScrollBar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Buffer and widget have the same size, so one rectangle serves as both target and source.
  for (const QRect& r : event->region()) painter.drawImage(r, FBuffer, r);
}

void TFatScrollBar::resizeEvent(QResizeEvent* event) {
  Resize();
  QWidget::resizeEvent(event);
}

void TFatScrollBar::changeEvent(QEvent* event) {
  // System colours come from the palette: a new one repaints the bar.
  if (event->type() == QEvent::PaletteChange) Paint();
  // A disabled bar gets no release: end a hold now.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) CancelHold();
  QWidget::changeEvent(event);
}

void TFatScrollBar::hideEvent(QHideEvent* event) {
  // A hidden bar gets no release either.
  CancelHold();
  QWidget::hideEvent(event);
}

void TFatScrollBar::SetAreaState(TScrollbarArea area, TAreaState state) {
  if (FAreaState[area] == state) return;
  FAreaState[area] = state;
  PaintArea(area);
}

// ---- Mouse ----

void TFatScrollBar::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseDown(event->button(), ShiftOf(event), p.x(), p.y());
}

void TFatScrollBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseMove(ShiftOf(event), p.x(), p.y());
}

void TFatScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseUp(event->button(), ShiftOf(event), p.x(), p.y());
}

void TFatScrollBar::enterEvent(QEnterEvent* event) {
  if (OnMouseIn) OnMouseIn(this);
  QWidget::enterEvent(event);
}

void TFatScrollBar::leaveEvent(QEvent* event) {
  // The point (-1,-1) lies in no area, so each one turns cold. It also becomes the remembered
  // pointer position, which makes a pending tick stop the timer.
  MouseMove(TShiftState{}, -1, -1);
  if (OnMouseOut) OnMouseOut(this);
  QWidget::leaveEvent(event);
}

void TFatScrollBar::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  const QPoint point(X, Y);
  FMouseState = {point, Button, Shift};
  // Tests the buttons held, not the one just pressed: a right press while the left is down still
  // counts as left.
  const bool left = Shift.Buttons.testFlag(Qt::LeftButton);
  for (TScrollbarArea area : kPaintedAreas) {
    TAreaState state = asCold;
    if (InArea(area, point)) {
      state = left ? asDown : asHot;
      if (left) {
        DownAt = area;
        if (area == saScroller) {
          Scrolling = true;
          ScrollPos = point;
          // Remembers where inside the thumb it was grabbed, so that the thumb does not jump to
          // the pointer when the drag begins.
          ScrollOffset = point - FAreaRect[saScroller].topLeft();
        } else {
          FScrollArea = area;
          // No step is taken on the press itself. The first one comes with the first tick, so a
          // press released earlier moves nothing.
          EnableScrollTimer();
        }
      }
    }
    SetAreaState(area, state);
  }
}

void TFatScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
  const QPoint point(X, Y);
  FMouseState.Pos = point;
  FMouseState.Shift = Shift;
  const bool left = Shift.Buttons.testFlag(Qt::LeftButton);
  // A drag continues wherever the pointer goes, even off the bar, and the early return keeps the
  // thumb shown as pressed.
  if (left && DownAt == saScroller) {
    DragScroller();
    return;
  }
  for (TScrollbarArea area : kPaintedAreas) {
    TAreaState state = asCold;
    if (InArea(area, point)) {
      state = asHot;
      // Coming back to the held area resumes auto-repeat, which a tick had stopped while the
      // pointer was away. Other areas only turn hot and do not take over the hold.
      if (left && area == DownAt) {
        state = asDown;
        FScrollArea = area;
        EnableScrollTimer();
      }
    }
    SetAreaState(area, state);
  }
}

void TFatScrollBar::MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  // Auto-repeat ends even when the button is released away from the held area, where the test
  // against DownAt below does not match.
  if (Button == Qt::LeftButton) FScrollTimer.stop();
  const QPoint point(X, Y);
  for (TScrollbarArea area : kPaintedAreas) {
    TAreaState state = asCold;
    if (InArea(area, point)) {
      if (area == DownAt) {
        Scrolling = false;
        FScrollTimer.stop();
        DownAt = saNone;
      }
      state = asHot;
    }
    SetAreaState(area, state);
  }
}

void TFatScrollBar::DragScroller() {
  const bool horizontal = FKind == sbHorizontal;
  const int along = horizontal ? FMouseState.Pos.x() - ScrollOffset.x() : FMouseState.Pos.y() - ScrollOffset.y();
  const int free = LongSide() - 2 * FArrowWidth - FScrollerWidth;
  // No free length, no place for the thumb to go.
  if (free <= 0) return;
  // The reverse of the offset in UpdateScrollerArea. With 20 pixel arrows, free = 55 and FMax =
  // 100, a pointer at 60 that grabbed the thumb 12 pixels in gives along = 48 and a value of about
  // 50.9.
  const double fraction = static_cast<double>(along - FArrowWidth) / free * 100;
  const double value = fraction * FMax / 100;
  // An infinite FMax with the thumb at the start of the track gives 0 times infinity, which is
  // NaN.
  if (std::isnan(value)) return;
  SetPosition(std::clamp(value, 0.0, FMax));
}

// ---- Auto-repeat ----

void TFatScrollBar::EnableScrollTimer() {
  // Like a toolkit timer being enabled: a running one keeps its countdown.
  // An interval of 0 would fire at every pass of the event loop.
  if (!FScrollTimer.isActive() && FScrollTimer.interval() > 0) FScrollTimer.start();
}

void TFatScrollBar::ScrollTimerTick() {
  // Each step moves the thumb and shrinks the track part it heads for. Once the thumb reaches the
  // pointer, the point is no longer in that part and paging stops there.
  if (FScrollArea == DownAt && InArea(FScrollArea, FMouseState.Pos)) {
    const auto trunc = [](double v) { return static_cast<double>(SaturatingTrunc<std::int64_t>(v)); };
    double target = FPosition;
    switch (FScrollArea) {
      // Steps land on whole numbers: from 7.6 a small change of 1 goes down to 6. Where truncating
      // FMin gives a value below it, SetPosition raises the target again.
      case saArrowDown: target = std::max(trunc(FPosition - FSmallChange), trunc(FMin)); break;
      case saArrowUp: target = std::min(trunc(FPosition + FSmallChange), trunc(FMax)); break;
      case saTrackDown: target = std::max(trunc(FPosition - FLargeChange), trunc(FMin)); break;
      case saTrackUp: target = std::min(trunc(FPosition + FLargeChange), trunc(FMax)); break;
      case saScroller:
      case saNone: break;
    }
    SetPosition(target);
  } else {
    // Stopped before the replayed move, because MouseMove may start the timer again. The replay
    // brings the area states up to date when the areas moved under a resting pointer, such as the
    // thumb arriving beneath it.
    FScrollTimer.stop();
    MouseMove(FMouseState.Shift, FMouseState.Pos.x(), FMouseState.Pos.y());
  }
}

void TFatScrollBar::CancelHold() {
  FScrollTimer.stop();
  DownAt = saNone;
  Scrolling = false;
  // No release will clear the remembered buttons, and a move replayed by ScrollTimerTick would
  // otherwise still see the left one held.
  FMouseState.Shift.Buttons = Qt::NoButton;
  for (TScrollbarArea area : kPaintedAreas) SetAreaState(area, asCold);
}

}  // namespace wavescope
