// The input of TWavescope3D: what the mouse and the keys do on the drawing
// surface and the scroll bars. A mouse column becomes a position in the
// active item's units; a marker within about 5 pixels of the mouse is
// hovered; the left button moves the selection's start (or drags the hovered
// marker), the right one its end (or deletes the hovered marker), the middle
// one plays from the mouse; the keypad's minus and plus change the amplitude,
// the space key plays or pauses.
//
// Coordinates outside the surface (a drag goes on while the button is held)
// count as its nearest column and row. Every change of the model, with the
// events fired inside it, runs under CriticalSection.
#include <QKeyEvent>

#include <algorithm>
#include <mutex>

#include "PanelSample.h"
#include "SampleFlatScrollBar.h"
#include "SampleScrollBar.h"
#include "VirtualKeyCode.h"
#include "Wavescope3D.h"
#include "Wavescope3DPanelControls.h"

namespace wavescope {

namespace {

// How far the amplitude keys change the item's SampleAmplitude.
constexpr double kAmplitudeStep = 0.2;
// Half the width of the window in which a marker counts as hovered, in
// pixels at the surface's left edge (it narrows to about 3 at the right).
constexpr double kHoverPixels = 5;
// MousePosition2Index counts bands in hundredths.
constexpr int kBandScale = 100;

std::recursive_mutex& LockOf(const TWavescope3D& component) {
  return const_cast<std::recursive_mutex&>(component.CriticalSection);
}

int Clamped(int value, int extent) { return extent > 0 ? std::clamp(value, 0, extent - 1) : 0; }

// The marker at index, or null when there is none (the host may have
// deleted markers since the index was taken).
TWavescopeMarker* MarkerAt(TWavescopeItem& item, int index) {
  return index >= 0 && index < item.Markers.Count() ? item.Markers.GetItem(index) : nullptr;
}

// The hover test: the markers in list order, the first within the window
// around v hovered (wsmctHover, the split cursor unless vetoed), each one
// before it resetting the cursor and leaving a previous hover (wsmctLeave).
void HoverTest(TWavescope3D& component, TWavescopeItem& item, double v, double h) {
  for (int i = 0; i < item.Markers.Count(); ++i) {
    TWavescopeMarker* marker = item.Markers.GetItem(i);
    if (v + h < marker->Position && marker->Position < v - h) {
      component.FActiveMarker = i;
      bool allow = true;
      FireEvent(component.OnMarkerChange, &component, &item, marker, TWavescopeMarkerChangeType::wsmctHover, allow);
      if (allow) component.PanelSample->SetSurfaceCursor(Qt::SplitHCursor);
      return;
    }
    component.PanelSample->SetSurfaceCursor(Qt::ArrowCursor);
    if (component.FActiveMarker != -1) {
      if (TWavescopeMarker* left = MarkerAt(item, component.FActiveMarker)) {
        bool allow = true;
        FireEvent(component.OnMarkerChange, &component, &item, left, TWavescopeMarkerChangeType::wsmctLeave, allow);
      }
      component.FActiveMarker = -1;
    }
  }
}

// The start rule (start: never past the end) or the end rule (end: never
// before the start) at v, on the item's selection or, per graph item, on the
// band's under row y (with the linked copy); then the selection geometry with
// its event.
void MoveSelectionEdge(TWavescope3D& component, TWavescopeItem& item, double v, int y, bool start) {
  const auto apply = [&](double& selectionStart, double& selectionEnd) {
    if (start)
      selectionStart = v <= selectionEnd ? v : selectionEnd;
    else
      selectionEnd = v >= selectionStart ? v : selectionStart;
  };
  if (item.SelectionMode == TWavescopeItemSelectionMode::wsismGlobal) {
    apply(item.SelectionStart, item.SelectionEnd);
    component.InitSelectionGeometry(true);
    return;
  }
  const int band = component.MousePosition2Index(y);
  if (band < 0) return;
  TWavescopeGraphItem& graph = *item.GraphItems.GetItem(band);
  apply(graph.SelectionStart, graph.SelectionEnd);
  if (item.SelectionMultiLinked) {
    for (int i = 0; i < item.GraphItems.Count(); ++i) {
      TWavescopeGraphItem& other = *item.GraphItems.GetItem(i);
      other.SelectionStart = graph.SelectionStart;
      other.SelectionEnd = graph.SelectionEnd;
    }
  }
  component.InitSelectionGeometryForItem(true, &graph);
}

}  // namespace

// ---- Positions -----------------------------------------------------------

double TWavescope3D::MousePosition2XValue(std::int32_t X) {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ActiveItem();
  if (!item) return 0;
  const double length = item->Length();
  const int width = PanelSample ? PanelSample->width() : 0;
  double v = 0;
  double h = 0;
  if (length != 0 && width <= 2) {
    // Too narrow to tell columns apart: the view's start.
    v = item->Position();
  } else if (length != 0) {
    const double position = item->Position();
    const double zoom = item->Zoom();
    const double x = Clamped(X, width);
    // Windowed buffers reach one sample further.
    double extent = length;
    if (GraphIsInDynamicMode(ActiveIndex(), 0) || GraphIsInDynamicAlwaysMode(ActiveIndex(), 0))
      extent += SampleLength(ActiveIndex(), 0);
    extent *= length / (length / zoom);
    v = std::min(position + extent * (x / (width - 2)) / (zoom * zoom), length);
    h = v - (position + extent * ((x + kHoverPixels) / width) / (zoom * zoom));
  }
  if (PanelSample && !PanelSample->FMovingMarker && !PanelSample->FMovingSelection && ShowMarkers())
    HoverTest(*this, *item, v, h);
  return v;
}

std::int32_t TWavescope3D::MousePosition2Index(std::int32_t Y) {
  std::lock_guard lock(CriticalSection);
  const TWavescopeItem* item = ActiveItem();
  if (!item || item->GraphItems.Count() == 0) return -1;
  const int height = PanelSample ? PanelSample->height() : 0;
  const double y = Clamped(Y, height);
  const std::int64_t band =
      height > 0 ? SaturatingTrunc<std::int64_t>(item->MultiCount * (y / height * kBandScale)) / kBandScale : 0;
  // A MultiCount above the graph items (or below 0) would name one that is not there.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(band, 0, item->GraphItems.Count() - 1));
}

double TWavescope3D::XPercentValue2ViewPercent(double X) const {
  std::lock_guard lock(LockOf(*this));
  const TWavescopeItem* item = ActiveItem();
  if (!item || item->Length() == 0) return 0;
  const double length = item->Length();
  return (length * X - length * (item->Position() / length)) / (length / item->Zoom());
}

double TWavescope3D::SampleLength(int Index, int GraphItemIndex) const {
  std::lock_guard lock(LockOf(*this));
  if (Index < 0 || Index >= Items().Count()) return 0;
  const TWavescopeItem& item = *Items().GetItem(Index);
  if (GraphItemIndex < 0 || GraphItemIndex >= item.GraphItems.Count()) return 0;
  const std::uint32_t samples = item.GraphItems.GetItem(GraphItemIndex)->SampleCount();
  return samples < 2 ? 0 : item.Length() / (samples - 1.0);
}

void TWavescope3D::ScrollBarNoUpdate() { SetScrollBarTag(1); }

void TWavescope3D::ScrollBarUpdate() { SetScrollBarTag(0); }

// ---- The drawing surface's mouse -----------------------------------------

void TWavescope3D::PanelSampleMouseMove(TShiftState Shift, int X, int Y) {
  if (Renderer && Renderer->Device()) {
    std::lock_guard lock(CriticalSection);
    if (TWavescopeItem* item = ActiveItem()) {
      FMouseX = Clamped(X, PanelSample->width());
      FMouseY = Clamped(Y, PanelSample->height());
      const double v = MousePosition2XValue(X);
      TPanelSample& panel = *PanelSample;
      if (panel.FMouseButtonLeft && FActiveMarker == -1 && AllowSelect()) {
        panel.FMovingSelection = true;
        MoveSelectionEdge(*this, *item, SelectionPositionSnap(item->Index, v), Y, true);
      }
      TWavescopeMarker* marker = panel.FMouseButtonLeft ? MarkerAt(*item, FActiveMarker) : nullptr;
      if (marker && marker->Movable) {
        panel.FMovingMarker = true;
        const double old = marker->Position;
        marker->Position = v;
        bool allow = true;
        FireEvent(OnMarkerChange, this, item, marker, TWavescopeMarkerChangeType::wsmctMove, allow);
        if (!allow) marker->Position = old;
      }
      if (panel.FMouseButtonRight && AllowSelect()) {
        panel.FMovingSelection = true;
        MoveSelectionEdge(*this, *item, SelectionPositionSnap(item->Index, v), Y, false);
      }
    }
  }
  FireEvent(OnMouseMove, this, Shift, X, Y);
  if (ShowControls() && OnCursorPositionTextNeeded) {
    std::lock_guard lock(CriticalSection);
    if (TWavescopeItem* item = ActiveItem()) {
      QString text;
      FireEvent(OnCursorPositionTextNeeded, this, item, nullptr, MousePosition2XValue(X), text);
      if (PanelControls && PanelControls->LabelPosition) PanelControls->LabelPosition->SetCaption(text);
    }
  }
  if (CaptureMouseOnHover()) {
    // Keys reach the component through the standard bar when it shows, else
    // through the surface (the flat bar takes no focus).
    if (ScrollBarSample && ScrollBarSample->isVisible()) {
      if (!ScrollBarSample->hasFocus()) ScrollBarSample->setFocus(Qt::MouseFocusReason);
    } else if (PanelSample) {
      PanelSample->FocusSurface();
    }
  }
}

void TWavescope3D::PanelSampleMouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  FireEvent(OnMouseDown, this, Button, Shift, X, Y);
  FireEvent(OnClick, this);
  try {
    std::lock_guard lock(CriticalSection);
    TWavescopeItem* item = ActiveItem();
    if (!item) return;
    const double v = MousePosition2XValue(X);
    TPanelSample& panel = *PanelSample;
    switch (Button) {
      case Qt::LeftButton:
        panel.FMouseButtonLeft = true;
        // On a hovered marker the press only arms its drag.
        if (AllowSelect() && FActiveMarker == -1)
          MoveSelectionEdge(*this, *item, SelectionPositionSnap(item->Index, v), Y, true);
        break;
      case Qt::RightButton:
        panel.FMouseButtonRight = true;
        if (FActiveMarker >= 0) {
          const TWavescopeMarker* marker = MarkerAt(*item, FActiveMarker);
          if (marker && marker->Deletable && item->Markers.Delete(FActiveMarker)) FActiveMarker = -1;
          panel.FMouseButtonRight = false;
          panel.SetSurfaceCursor(Qt::ArrowCursor);
        } else if (AllowSelect()) {
          MoveSelectionEdge(*this, *item, SelectionPositionSnap(item->Index, v), Y, false);
        }
        break;
      case Qt::MiddleButton:
        if (AllowQuickPlay()) {
          const TWavescopeMarker* marker = MarkerAt(*item, FActiveMarker);
          FireEvent(OnPlay, this, item, marker ? marker->Position : v);
          if (PanelControls) PanelControls->SetPlayPauseLabel();
        }
        break;
      default:
        break;
    }
  } catch (...) {
    // A press that cannot be handled has no further effect.
  }
}

void TWavescope3D::PanelSampleMouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  TPanelSample& panel = *PanelSample;
  panel.FMovingMarker = false;
  panel.FMovingSelection = false;
  if (Button == Qt::LeftButton) panel.FMouseButtonLeft = false;
  if (Button == Qt::RightButton) panel.FMouseButtonRight = false;
  FireEvent(OnMouseUp, this, Button, Shift, X, Y);
}

void TWavescope3D::PanelSampleDblClick(int X, int Y) {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ActiveItem();
  TWavescopeMarker* marker = item ? MarkerAt(*item, FActiveMarker) : nullptr;
  FireEvent(OnDblClick, this, X, Y, item, marker);
}

void TWavescope3D::PanelSampleMouseLeave() {
  PanelSample->ClearInputFlags();
  FActiveMarker = -1;
}

// ---- Keys ----------------------------------------------------------------

bool TWavescope3D::KeyDown(std::uint16_t CharCode) {
  std::lock_guard lock(CriticalSection);
  if (!ActiveItem()) return true;
  FireEvent(OnKeyDown, this, CharCode);
  if (CharCode == 0) return false;
  // The handler may have changed the items.
  TWavescopeItem* item = ActiveItem();
  if (!item) return true;
  if (AllowAmplitudeChangeWithKey() && (CharCode == VK_SUBTRACT || CharCode == VK_ADD)) {
    // No bound: six presses from 1 go below 0.
    item->SampleAmplitude += CharCode == VK_ADD ? kAmplitudeStep : -kAmplitudeStep;
    FCaptionsYNeedUpdating = true;
  }
  if (CharCode == VK_SPACE && AllowQuickPlay()) {
    // The bar that ScrollBarType selects (the flat one takes no focus, so its
    // keys come through the surface).
    QObject* sender = this;
    if (FScrollBarType == TWavescopeScrollBarType::wssbtWindows) sender = ScrollBarSample;
    if (FScrollBarType == TWavescopeScrollBarType::wssbtFlat) sender = FlatScrollBarSample;
    PlayOrPause(*this, *item, sender);
    if (PanelControls) PanelControls->SetPlayPauseLabel();
  }
  return true;
}

}  // namespace wavescope
