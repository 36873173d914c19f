// Qt's mouse and wheel events in the terms of the component's input events:
// the shift state, the 16-bit wheel delta, which presses count, and the press
// that Qt turns into a double click.
#pragma once

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "FatScrollBar.h"

namespace wavescope {

inline TShiftState ShiftOf(const QMouseEvent& event) { return {event.buttons(), event.modifiers()}; }

// The vertical turn, as the signed 16-bit delta of the component's events
// (120 a notch); 0 for a turn without a vertical part.
inline std::int16_t WheelDelta(const QWheelEvent& event) {
  return static_cast<std::int16_t>(std::clamp<int>(event.angleDelta().y(), std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

// The buttons the component's press events are made for.
inline bool IsPressButton(Qt::MouseButton button) {
  return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

// The second press of a double click: the double-click event that follows
// stands for it.
inline bool StartsDoubleClick(const QMouseEvent& event) {
  return event.flags().testFlag(Qt::MouseEventCreatedDoubleClick);
}

}  // namespace wavescope
