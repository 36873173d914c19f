/*
 * Carries the names of dropped objects from whichever thread drops them to the thread that may
 * delete them. A child's destructor queues its names on the shared link, and TakeQueued empties
 * that queue for the caller. One mutex guards the queue, and release closes it for good.
 */
#include "WS3DDeviceChild.h"

#include <stdexcept>
#include <utility>

namespace wavescope {

void TDXDeviceLink::MarkReleased() {
  std::lock_guard lock(FMutex);
  // Set under the lock that QueueDeletion tests it under, so no name can slip in after the clear.
  FReleased.store(true, std::memory_order_release);
  FQueue.clear();
}

void TDXDeviceLink::QueueDeletion(TDXDeviceName name) {
  std::lock_guard lock(FMutex);
  if (!Released() && name.Name != 0) FQueue.push_back(name);
}

std::vector<TDXDeviceName> TDXDeviceLink::TakeQueued() {
  std::lock_guard lock(FMutex);
  return std::exchange(FQueue, {});
}

std::size_t TDXDeviceLink::QueuedCount() const {
  std::lock_guard lock(FMutex);
  return FQueue.size();
}

TDXDeviceChild::TDXDeviceChild(std::shared_ptr<TDXDeviceLink> link) : FLink(std::move(link)) {}

TDXDeviceChild::~TDXDeviceChild() {
  if (!FLink) return;
  for (const TDXDeviceName& name : FNames) FLink->QueueDeletion(name);
}

std::uint32_t TDXDeviceChild::DeviceName(TDXNameKind kind) const {
  for (const TDXDeviceName& name : FNames)
    if (name.Name != 0 && name.Kind == kind) return name.Name;
  return 0;
}

void TDXDeviceChild::SetDeviceName(TDXNameKind kind, std::uint32_t name) {
  // A name already held for this kind is overwritten, not queued for deletion; passing 0 frees the
  // slot.
  for (TDXDeviceName& slot : FNames)
    if (slot.Name != 0 && slot.Kind == kind) {
      slot.Name = name;
      return;
    }
  if (name == 0) return;
  for (TDXDeviceName& slot : FNames)
    if (slot.Name == 0) {
      slot = {kind, name};
      return;
    }
  throw std::logic_error("a device object holds at most two names");
}

}  // namespace wavescope
