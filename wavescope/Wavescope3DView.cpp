// The view of TWavescope3D: the window of the active item on screen (from its
// Position, Length / Zoom long) kept in step with the scroll bar that
// ScrollBarType selects, the zoom to the selection, show all and the wheel
// zoom with their animations, the select operations, and the render
// thread's two packets.
//
// Scroll scale: a bar's Max is Trunc(Zoom x 1000) and its PageSize 1000, so
// Position / Max is the view's start as a fraction of Length. Both bars are
// read and set through GetScrollBar... / SetScrollBar... in the standard
// bar's terms. While a bar's Tag is not 0 its changes leave the view alone:
// code that moves a bar itself brackets the move with ScrollBarNoUpdate and
// ScrollBarUpdate.
//
// Animations run in small steps on the GUI thread: each step changes the
// zoom and the position under the lock, then the thread sleeps 10 ms with
// the lock free (no events are processed meanwhile), so that the render
// thread draws every step in its own window.
#include <QThread>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <mutex>

#include "InputEvent.h"
#include "PanelSample.h"
#include "SampleFlatScrollBar.h"
#include "SampleScrollBar.h"
#include "Wavescope3D.h"
#include "Wavescope3DPanelControls.h"

namespace wavescope {

namespace {

// Max of a bar per unit of zoom; the bars' PageSize.
constexpr double kScrollUnitsPerZoom = 1000;
// Half the page: a playback position is shown in the middle of the view.
constexpr double kHalfPage = 500;
// The standard bar's Max is a 32-bit integer: Trunc(zoom x 1000) must stay
// below 2^31 - 1.
constexpr double kStandardBarMaxLimit = 2147483647.0;
constexpr double kStandardBarZoomLimit = 2147483;
// Steps per millisecond of AnimationDuration (integer division).
constexpr int kMillisecondsPerZoomStep = 30;
constexpr int kMillisecondsPerWheelStep = 45;
constexpr unsigned long kAnimationPause = 10;  // ms

double Trunc(double value) { return static_cast<double>(SaturatingTrunc<std::int64_t>(value)); }

std::recursive_mutex& LockOf(const TWavescope3D& component) {
  return const_cast<std::recursive_mutex&>(component.CriticalSection);
}

// One step of an animation: the change under the lock, then the pause with
// the lock free.
template <typename TChange>
void AnimationStep(TWavescope3D& component, TChange change) {
  {
    std::lock_guard lock(component.CriticalSection);
    change();
  }
  QThread::msleep(kAnimationPause);
}

// The bar's Tag set while the component moves it (ScrollBarNoUpdate), cleared
// again on every way out.
class TScrollBarNoUpdate {
 public:
  explicit TScrollBarNoUpdate(TWavescope3D& component) : FComponent(component) { FComponent.ScrollBarNoUpdate(); }
  ~TScrollBarNoUpdate() { FComponent.ScrollBarUpdate(); }
  TScrollBarNoUpdate(const TScrollBarNoUpdate&) = delete;
  TScrollBarNoUpdate& operator=(const TScrollBarNoUpdate&) = delete;

 private:
  TWavescope3D& FComponent;
};

// The view follows the playback position (the render thread moves it).
bool FollowsPlayback(TWavescope3D& component) { return component.SampleScroll() && component.IsPlaying(); }

// Zooms item's view onto the selection start ... end, animated when the
// settings say so: the zoom to the selection, and (without its events) a
// graph item's zoom to its own selection.
void ZoomToSelection(TWavescope3D& component, TWavescopeItem& item, double start, double end, bool events) {
  double length, zoom, position;
  {
    std::lock_guard lock(component.CriticalSection);
    length = item.Length();
    zoom = item.Zoom();
    position = item.Position();
  }
  // An item without length has nothing to zoom onto.
  if (!(length > 0)) return;
  if ((start == 0 && end == length) || end - start == 0) return;
  const double p0 = start / length;
  const double selection = end - start;
  const auto zoomEvent = [&](const TWavescope3DOnZoomEvent& event) {
    if (events) FireEvent(event, &component, &item, item.Zoom());
  };

  try {
    const bool animate =
        component.Animate() && component.Animations().Contains(TWavescopeAnimation::wsaZoomSelection);
    if (!animate) {
      std::lock_guard lock(component.CriticalSection);
      item.SetZoom(component.LimitZoom(length / selection));
      component.SetScrollBar();
      component.SetScrollBarPosition(Trunc(component.GetScrollBarMax() * p0));
      component.OnScrollBarChange(nullptr);
      item.SetPosition(start);
      zoomEvent(component.OnZoom);
    } else {
      const int steps = component.AnimationDuration() / kMillisecondsPerZoomStep;
      const double sf = selection / length;
      const double zt = length / selection;
      const double z0 = zoom;
      const double w0 = position / length;
      const double w1 = (position + length / zoom) / length;
      // The item fraction that keeps its place on screen from this view to
      // the selection's; rounding can leave the two widths equal while the
      // zooms differ, and then there is none: the view only moves.
      const double fixed = p0 + sf * (p0 - w0) / (w1 - sf - w0);
      if (zt == z0 || !std::isfinite(fixed)) {
        const double q0 = position / length;
        for (int i = 1; i <= steps; ++i) {
          AnimationStep(component, [&] {
            component.SetScrollBar();
            if (!FollowsPlayback(component)) {
              const double p = q0 + TWavescope3D::EaseOut(i, 2, 1, steps) * (p0 - q0);
              {
                TScrollBarNoUpdate noUpdate(component);
                component.SetScrollBarPosition(Trunc(component.GetScrollBarMax() * p));
              }
              item.SetPosition(length * p);
            }
            zoomEvent(component.OnZoom);
          });
        }
      } else {
        const double vp = component.XPercentValue2ViewPercent(fixed);
        for (int i = 1; i <= steps; ++i) {
          AnimationStep(component, [&] {
            item.SetZoom(component.LimitZoom(z0 - TWavescope3D::EaseOut(i, 2, 1, steps) * (z0 - zt)));
            component.SetScrollBar();
            if (!FollowsPlayback(component)) {
              {
                TScrollBarNoUpdate noUpdate(component);
                component.SetScrollBarPosition(
                    Trunc(component.GetScrollBarMax() * fixed - component.GetScrollBarPageSize() * vp));
              }
              item.SetPosition(length * fixed - item.Length() / item.Zoom() * vp);
            }
            zoomEvent(component.OnZoom);
          });
        }
      }
    }
  } catch (...) {
    zoomEvent(component.OnZoomAfter);
    throw;
  }
  zoomEvent(component.OnZoomAfter);
}

}  // namespace

// ---- The bar abstraction ------------------------------------------------

double TWavescope3D::GetScrollBarMax() const {
  switch (FScrollBarType) {
    case TWavescopeScrollBarType::wssbtWindows:
      return ScrollBarSample->Max();
    case TWavescopeScrollBarType::wssbtFlat:
      return FlatScrollBarSample->Max();
    case TWavescopeScrollBarType::wssbtNone:
      break;
  }
  return 0;
}

void TWavescope3D::SetScrollBarMax(double Value) {
  switch (FScrollBarType) {
    case TWavescopeScrollBarType::wssbtWindows:
      ScrollBarSample->SetMax(SaturatingRound<std::int32_t>(Value));
      break;
    case TWavescopeScrollBarType::wssbtFlat:
      FlatScrollBarSample->SetMax(Value);
      break;
    case TWavescopeScrollBarType::wssbtNone:
      break;
  }
}

double TWavescope3D::GetScrollBarPageSize() const {
  switch (FScrollBarType) {
    case TWavescopeScrollBarType::wssbtWindows:
      return ScrollBarSample->PageSize();
    case TWavescopeScrollBarType::wssbtFlat:
      return FlatScrollBarSample->PageSize();
    case TWavescopeScrollBarType::wssbtNone:
      break;
  }
  return 0;
}

double TWavescope3D::GetScrollBarPosition() const {
  switch (FScrollBarType) {
    case TWavescopeScrollBarType::wssbtWindows:
      return ScrollBarSample->Position();
    case TWavescopeScrollBarType::wssbtFlat: {
      // The flat bar's position runs over 0 ... Max, the standard bar's over
      // 0 ... Max - PageSize.
      const TSampleFlatScrollBar& bar = *FlatScrollBarSample;
      return bar.Max() > 0 ? bar.Position() * ((bar.Max() - bar.PageSize()) / bar.Max()) : 0.0;
    }
    case TWavescopeScrollBarType::wssbtNone:
      break;
  }
  return 0;
}

void TWavescope3D::SetScrollBarPosition(double Value) {
  // A playback position in the first half page asks for a negative position
  // (and a zero length for NaN): the bars start at 0.
  if (!(Value > 0)) Value = 0;
  switch (FScrollBarType) {
    case TWavescopeScrollBarType::wssbtWindows: {
      TSampleScrollBar& bar = *ScrollBarSample;
      const double last = static_cast<double>(bar.Max()) - bar.PageSize();
      bar.SetPosition(Value < last ? SaturatingTrunc<std::int32_t>(Value) : SaturatingTrunc<std::int32_t>(last));
      break;
    }
    case TWavescopeScrollBarType::wssbtFlat: {
      TSampleFlatScrollBar& bar = *FlatScrollBarSample;
      const double span = bar.Max() - bar.PageSize();
      bar.SetPosition(span == 0 ? 0.0 : std::min(Value * (bar.Max() / span), bar.Max()));
      break;
    }
    case TWavescopeScrollBarType::wssbtNone:
      break;
  }
}

int TWavescope3D::GetScrollBarTag() const {
  switch (FScrollBarType) {
    case TWavescopeScrollBarType::wssbtWindows:
      return ScrollBarSample->Tag();
    case TWavescopeScrollBarType::wssbtFlat:
      return FlatScrollBarSample->Tag();
    case TWavescopeScrollBarType::wssbtNone:
      break;
  }
  return 0;
}

void TWavescope3D::SetScrollBarTag(int Value) {
  switch (FScrollBarType) {
    case TWavescopeScrollBarType::wssbtWindows:
      ScrollBarSample->SetTag(Value);
      break;
    case TWavescopeScrollBarType::wssbtFlat:
      FlatScrollBarSample->SetTag(Value);
      break;
    case TWavescopeScrollBarType::wssbtNone:
      break;
  }
}

double TWavescope3D::VisiblePosition() const {
  std::lock_guard lock(LockOf(*this));
  const TWavescopeItem* item = ActiveItem();
  if (!item) return 0;
  switch (FScrollBarType) {
    case TWavescopeScrollBarType::wssbtWindows:
      return ScrollBarSample->Position() / static_cast<double>(ScrollBarSample->Max()) * item->Length();
    case TWavescopeScrollBarType::wssbtFlat:
      return FlatScrollBarSample->Position() / (FlatScrollBarSample->Max() + FlatScrollBarSample->PageSize()) *
             item->Length();
    case TWavescopeScrollBarType::wssbtNone:
      break;
  }
  return 0;
}

// ---- Bar and view in step ------------------------------------------------

void TWavescope3D::OnScrollBarChange(QObject*) {
  {
    std::lock_guard lock(CriticalSection);
    TWavescopeItem* item = ActiveItem();
    if (!item || FScrollBarType == TWavescopeScrollBarType::wssbtNone || GetScrollBarTag() != 0) return;
    item->SetPosition(GetScrollBarPosition() / GetScrollBarMax() * item->Length());
    FCaptionsXNeedUpdating = true;
  }
  FireEvent(OnScroll, this);
}

void TWavescope3D::SetScrollBar() {
  {
    std::lock_guard lock(CriticalSection);
    const TWavescopeItem* item = ActiveItem();
    if (!item) return;
    const double zoom = item->Zoom();
    switch (FScrollBarType) {
      case TWavescopeScrollBarType::wssbtWindows: {
        TSampleScrollBar& bar = *ScrollBarSample;
        if (zoom <= 1) {
          // Not bracketed: a bar that moves takes the view back to 0.
          bar.SetMax(static_cast<int>(kScrollUnitsPerZoom));
          bar.SetPosition(0);
          return;
        }
        TScrollBarNoUpdate noUpdate(*this);
        const int max = SaturatingTrunc<std::int32_t>(zoom * kScrollUnitsPerZoom);
        if (bar.Position() > 0) {
          const double fraction = bar.Position() / static_cast<double>(bar.Max());
          bar.SetMax(max);
          bar.SetPosition(SaturatingTrunc<std::int32_t>(max * fraction));
        } else {
          bar.SetMax(max);
        }
        if (static_cast<double>(bar.Position()) + bar.PageSize() > bar.Max()) bar.SetPosition(bar.Max() - bar.PageSize());
        break;
      }
      case TWavescopeScrollBarType::wssbtFlat: {
        TSampleFlatScrollBar& bar = *FlatScrollBarSample;
        if (zoom <= 1) {
          bar.SetMax(kScrollUnitsPerZoom);
          bar.SetPosition(0);
          return;
        }
        TScrollBarNoUpdate noUpdate(*this);
        const double max = Trunc(zoom * kScrollUnitsPerZoom);
        if (bar.Position() > 0) {
          const double fraction = bar.Position() / bar.Max();
          bar.SetMax(max);
          bar.SetPosition(Trunc(max * fraction));
        } else {
          bar.SetMax(max);
        }
        if (bar.Position() > bar.Max()) bar.SetPosition(bar.Max());
        break;
      }
      case TWavescopeScrollBarType::wssbtNone:
        break;
    }
  }
  FCaptionsXNeedUpdating = true;
}

void TWavescope3D::UpdateScrollBarPosition() {
  std::lock_guard lock(CriticalSection);
  const TWavescopeItem* item = ActiveItem();
  if (!item) return;
  TScrollBarNoUpdate noUpdate(*this);
  SetScrollBarPosition(item->Position() / item->Length() * GetScrollBarMax());
}

double TWavescope3D::LimitZoom(double ZoomValue) const {
  if (!(ZoomValue >= 1)) ZoomValue = 1;
  if (FScrollBarType == TWavescopeScrollBarType::wssbtWindows &&
      std::trunc(ZoomValue * kScrollUnitsPerZoom) >= kStandardBarMaxLimit)
    return kStandardBarZoomLimit;
  return ZoomValue;
}

bool TWavescope3D::IsPlaying() {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ActiveItem();
  return item && OnNeedPlayStatus && OnNeedPlayStatus(this, item) == TWavescopePlayStatus::wspsPlaying;
}

double TWavescope3D::EaseOut(double t, double e, double c, double d) { return 1 - c * std::pow((d - t) / d, e); }

// ---- Zoom, show all, wheel ---------------------------------------------

void TWavescope3D::Zoom() {
  TWavescopeItem* item;
  double start, end;
  {
    std::lock_guard lock(CriticalSection);
    item = ActiveItem();
    if (!item) return;
    start = item->SelectionStart;
    end = item->SelectionEnd;
  }
  ZoomToSelection(*this, *item, start, end, true);
}

void TWavescope3D::ZoomToGraphItemSelection(TWavescopeGraphItem& graphItem) {
  TWavescopeItem* item = graphItem.Item();
  if (!item) return;
  double start, end;
  {
    std::lock_guard lock(CriticalSection);
    start = graphItem.SelectionStart;
    end = graphItem.SelectionEnd;
  }
  ZoomToSelection(*this, *item, start, end, false);
}

void TWavescope3D::ShowAll() {
  TWavescopeItem* item;
  double length, start, end, z0;
  {
    std::lock_guard lock(CriticalSection);
    item = ActiveItem();
    if (!item || (item->Zoom() == 1 && item->Position() == 0)) return;
    length = item->Length();
    start = item->SelectionStart;
    end = item->SelectionEnd;
    z0 = item->Zoom();
  }
  // Without a length there is no anchor to keep: only the last step.
  if (Animate() && Animations().Contains(TWavescopeAnimation::wsaShowAll) && length > 0) {
    const double s0 = start / length;
    const double sf = (end - start) / length;
    const int steps = AnimationDuration() / kMillisecondsPerZoomStep;
    const double centre = s0 + sf / 2;
    // Its view fraction moves linearly from where it is now to where it lies
    // when the whole item shows.
    const double anchor = centre - sf / 2 + sf * centre;
    const double vp = XPercentValue2ViewPercent(anchor);
    for (int i = 1; i <= steps; ++i) {
      const double u = vp - i * (vp - anchor) / steps;
      AnimationStep(*this, [&] {
        item->SetZoom(z0 + (1 - z0) * EaseOut(i, 2, 1, steps));
        SetScrollBar();
        if (!FollowsPlayback(*this)) {
          {
            TScrollBarNoUpdate noUpdate(*this);
            SetScrollBarPosition(Trunc(GetScrollBarMax() * anchor - GetScrollBarPageSize() * u));
          }
          item->SetPosition(length * anchor - item->Length() / item->Zoom() * u);
        }
      });
    }
  }
  std::lock_guard lock(CriticalSection);
  item->SetZoom(1);
  SetScrollBarPosition(0);
  SetScrollBar();
  item->SetPosition(0);
}

void TWavescope3D::WMMouseWheel(QWheelEvent* event) {
  try {
    // A turn without a vertical part is no zoom (its delta 0 would zoom in).
    if (event->angleDelta().y() == 0) return;
    std::int16_t delta = WheelDelta(*event);
    FireEvent(OnMouseWheel, this, delta);
    if (!AllowWheelZoom()) return;
    TWavescopeItem* item;
    double length, z0, zt;
    {
      std::lock_guard lock(CriticalSection);
      item = ActiveItem();
      if (!item) return;
      length = item->Length();
      z0 = item->Zoom();
      zt = std::max(1.0, z0 * (delta < 0 ? item->ZoomOutMultiplier : item->ZoomInMultiplier));
    }
    // An item without length has no place under the mouse.
    if (!(length > 0)) return;
    const int steps = AnimationDuration() / kMillisecondsPerWheelStep;
    // The item fraction under the mouse, and the mouse's view fraction: that
    // point stays under the mouse.
    const double b = MousePosition2XValue(FMouseX) / length;
    const int width = PanelSample ? PanelSample->width() : 0;
    const double m = width > 0 ? FMouseX / static_cast<double>(width) : 0.0;
    const auto placeView = [&] { item->SetPosition(length * b - item->Length() / item->Zoom() * m); };
    const auto barPosition = [&] { return Trunc(GetScrollBarMax() * b - GetScrollBarPageSize() * m); };

    if (Animate() && Animations().Contains(TWavescopeAnimation::wsaMouseWheelZoom)) {
      for (int i = 1; i <= steps; ++i) {
        AnimationStep(*this, [&] {
          item->SetZoom(LimitZoom(z0 + static_cast<double>(i) / steps * (zt - z0)));
          SetScrollBar();
          if (FollowsPlayback(*this)) {
            placeView();
            return;
          }
          {
            TScrollBarNoUpdate noUpdate(*this);
            SetScrollBarPosition(barPosition());
          }
          placeView();
          FireEvent(OnZoom, this, item, item->Zoom());
        });
      }
    } else {
      std::lock_guard lock(CriticalSection);
      item->SetZoom(LimitZoom(zt));
      if (FollowsPlayback(*this)) {
        placeView();
      } else {
        SetScrollBar();
        // Not bracketed: the bar's change moves the view to it.
        SetScrollBarPosition(barPosition());
        // A bar already at its place fires no change, and the view kept a
        // position the smaller zoom may not allow.
        item->SetPosition(item->Position());
        FireEvent(OnZoom, this, item, item->Zoom());
      }
    }
    {
      std::lock_guard lock(CriticalSection);
      if (item->Zoom() == 1) {
        item->SetPosition(0);
        SetScrollBar();
      }
    }
    FireEvent(OnZoomAfter, this, item, item->Zoom());
  } catch (...) {
    // A wheel turn that fails is lost; the view stays as the last step left it.
  }
}

void TWavescope3D::wheelEvent(QWheelEvent* event) {
  WMMouseWheel(event);
  event->accept();
}

// ---- Selection -------------------------------------------------------------

void TWavescope3D::SelectAll() {
  TWavescopeItem* item;
  {
    std::lock_guard lock(CriticalSection);
    item = ActiveItem();
    if (!item) return;
    item->SelectionStart = 0;
    item->SelectionEnd = item->Length();
  }
  FireEvent(OnSelection, this, item, nullptr);
}

void TWavescope3D::SelectFromBeginning() {
  TWavescopeItem* item;
  {
    std::lock_guard lock(CriticalSection);
    item = ActiveItem();
    if (!item) return;
    item->SelectionStart = 0;
  }
  FireEvent(OnSelection, this, item, nullptr);
}

void TWavescope3D::SelectToEnd() {
  TWavescopeItem* item;
  {
    std::lock_guard lock(CriticalSection);
    item = ActiveItem();
    if (!item) return;
    item->SelectionEnd = item->Length();
  }
  FireEvent(OnSelection, this, item, nullptr);
}

void TWavescope3D::SetSelection(int Index, double StartPosition, double EndPosition, bool AllItems) {
  std::lock_guard lock(CriticalSection);
  if (Index < 0 || Index >= Items().Count()) return;
  const auto select = [&](TWavescopeItem& item) {
    item.SelectionStart = StartPosition;
    item.SelectionEnd = EndPosition;
  };
  if (!AllItems) {
    select(*Items().GetItem(Index));
    return;
  }
  for (int i = 0; i < Items().Count(); ++i) select(*Items().GetItem(i));
}

// ---- The render thread's packets -----------------------------------------

bool TWavescope3D::event(QEvent* event) {
  AcceptHandOver(event);  // a packet event comes from the render thread
  if (event->type() == WM_SCROLLBARPOSITION) {
    // The bar's page centred on the playback position; its change moves the view.
    if (const auto packet = static_cast<TScrollBarPositionEvent*>(event)->TakePacket())
      SetScrollBarPosition(Trunc(GetScrollBarMax() * packet->Position) - kHalfPage);
    return true;
  }
  if (event->type() == WM_SELECTIONTEXT()) {
    const auto packet = static_cast<TSelectionTextEvent*>(event)->TakePacket();
    if (packet && PanelControls) {
      const std::pair<TControlsLabel*, const std::string*> texts[] = {
          {PanelControls->LabelSelection, &packet->SelectionLength},
          {PanelControls->LabelStart, &packet->SelectionStart},
          {PanelControls->LabelEnd, &packet->SelectionEnd},
          {PanelControls->LabelTotal, &packet->TotalPlaytime},
      };
      for (const auto& [label, text] : texts)
        if (label) label->SetCaption(QString::fromStdString(*text));
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace wavescope
