// The two packets the render thread hands to the GUI thread, and the events
// that carry them.
//
// The render thread never touches a widget: it posts (QCoreApplication::
// postEvent) an event that owns its packet to the receiver its host names.
// The GUI thread reads the packet in the receiver's event() and the event
// frees it, whether handled, discarded, or dropped with a receiver that goes
// away. At most one packet of each kind waits at a time: while one is queued
// the render thread posts no other of that kind, and the next frame after the
// GUI thread has taken it posts afresh (a busy GUI thread, say during the
// silence scan, finds one packet per kind, never a pile).
//
//   bool TMyWidget::event(QEvent* e) {
//     AcceptHandOver(e);
//     if (e->type() == WM_SCROLLBARPOSITION) {
//       const auto packet = static_cast<TScrollBarPositionEvent*>(e)->TakePacket();
//       ...
//       return true;
//     }
//     if (e->type() == WM_SELECTIONTEXT()) { ... }
//     return QWidget::event(e);
//   }
#pragma once

#include <QEvent>
#include <atomic>
#include <memory>
#include <string>
#include <utility>

class QObject;

namespace wavescope {

// The playback position as a fraction of the active item's Length.
struct TScrollBarPositionPacket {
  double Position = 0;
};

// The four texts of the controls bar (UTF-8), as the host's
// OnSelectionTextNeeded gave them.
struct TSelectionTextPacket {
  std::string SelectionStart;
  std::string SelectionEnd;
  std::string SelectionLength;
  std::string TotalPlaytime;

  friend bool operator==(const TSelectionTextPacket&, const TSelectionTextPacket&) = default;
};

// The event type of the scroll-position packet.
inline constexpr QEvent::Type WM_SCROLLBARPOSITION = static_cast<QEvent::Type>(5160);
// The event type of the selection-text packet: a type registered with Qt
// once per process (never 5160, which is reserved the same way).
QEvent::Type WM_SELECTIONTEXT();

// Whether a packet of one kind is waiting. Shared by the poster and the
// event in flight, so that either may go first.
class TPacketGate {
 public:
  // True, and the gate closed, when no packet of this kind waits.
  bool TryClaim() { return !FWaiting.exchange(true, std::memory_order_acq_rel); }
  void Release() { FWaiting.store(false, std::memory_order_release); }
  bool Waiting() const { return FWaiting.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> FWaiting{false};
};

// Qt hands a posted event to the receiving thread under its own locks, which
// ThreadSanitizer cannot see in a Qt built without it: the poster announces
// the hand-over of the event, and the receiving thread accepts it before it
// reads the event (the receiver's event() first thing, and the event itself
// when it is taken or freed). Nothing outside ThreadSanitizer builds.
void AnnounceHandOver(const void* object);
void AcceptHandOver(const void* object);

template <class TPacket>
class TPacketEvent : public QEvent {
 public:
  TPacketEvent(QEvent::Type type, std::unique_ptr<TPacket> packet, std::shared_ptr<TPacketGate> gate)
      : QEvent(type), FPacket(std::move(packet)), FGate(std::move(gate)) {}
  ~TPacketEvent() override {
    AcceptHandOver(this);
    ReleaseGate();
  }
  TPacketEvent(const TPacketEvent&) = delete;
  TPacketEvent& operator=(const TPacketEvent&) = delete;

  // Null once taken.
  const TPacket* Packet() const { return FPacket.get(); }
  // The packet is the caller's now, and the render thread may post the next.
  std::unique_ptr<TPacket> TakePacket() {
    AcceptHandOver(this);
    ReleaseGate();
    return std::move(FPacket);
  }

 private:
  void ReleaseGate() {
    if (FGate) std::exchange(FGate, nullptr)->Release();
  }

  std::unique_ptr<TPacket> FPacket;
  std::shared_ptr<TPacketGate> FGate;
};

using TScrollBarPositionEvent = TPacketEvent<TScrollBarPositionPacket>;
using TSelectionTextEvent = TPacketEvent<TSelectionTextPacket>;

// Posts packets of one kind, one waiting at a time. Any thread.
template <class TPacket>
class TPacketPoster {
 public:
  explicit TPacketPoster(QEvent::Type type) : FType(type) {}

  // False, and nothing posted, without a receiver or while one waits.
  bool Post(QObject* receiver, std::unique_ptr<TPacket> packet);
  bool Waiting() const { return FGate->Waiting(); }

 private:
  QEvent::Type FType;
  std::shared_ptr<TPacketGate> FGate = std::make_shared<TPacketGate>();
};

// Posts through QCoreApplication::postEvent (declared apart, so that this
// header needs no QCoreApplication).
void PostPacketEvent(QObject* receiver, QEvent* event);

template <class TPacket>
bool TPacketPoster<TPacket>::Post(QObject* receiver, std::unique_ptr<TPacket> packet) {
  if (!receiver || !FGate->TryClaim()) return false;
  PostPacketEvent(receiver, new TPacketEvent<TPacket>(FType, std::move(packet), FGate));
  return true;
}

}  // namespace wavescope
