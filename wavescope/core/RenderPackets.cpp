#include "RenderPackets.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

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

void AnnounceHandOver(const void* object) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<void*>(object));
#else
  (void)object;
#endif
}

void AcceptHandOver(const void* object) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<void*>(object));
#else
  (void)object;
#endif
}

void PostPacketEvent(QObject* receiver, QEvent* event) {
  AnnounceHandOver(event);
  // postEvent takes the event over, also when it cannot deliver it.
  QCoreApplication::postEvent(receiver, event);
}

}  // namespace wavescope
