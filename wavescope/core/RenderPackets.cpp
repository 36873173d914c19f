#include "RenderPackets.h"

#include <QCoreApplication>

namespace wavescope {

namespace {
// Reserves 5160 for the scroll packet before any other type is handed out.
const int kScrollBarPositionType = QEvent::registerEventType(WM_SCROLLBARPOSITION);
}  // namespace

QEvent::Type WM_SELECTIONTEXT() {
  static const QEvent::Type type = [] {
    (void)kScrollBarPositionType;
    return static_cast<QEvent::Type>(QEvent::registerEventType());
  }();
  return type;
}

void PostPacketEvent(QObject* receiver, QEvent* event) {
  // postEvent takes the event over, also when it cannot deliver it.
  QCoreApplication::postEvent(receiver, event);
}

}  // namespace wavescope
