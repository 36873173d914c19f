// TWavescope3DBase: what the waveform model needs of its component, without
// any toolkit. The component (the Qt classes TWavescope3DCore and
// TWavescope3D) derives from it.
//
// It holds the component's items, the re-entrant lock that guards the model,
// the two events the model fires, the settings the model reads, and two hooks
// that only the toolkit side can fill: a repaint of the drawing surface and
// the view operation behind TWavescopeGraphItem::Zoom.
//
// Threads: the settings and ActiveIndex are atomics, so the render thread may
// read them without the lock; everything reachable through Items() is read
// and changed under CriticalSection only. Assign the events before rendering
// starts; they run on the thread that made the change (the GUI thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "WavescopeTypes.h"

namespace wavescope {

class TWavescope3DBase;
class TWavescopeItem;
class TWavescopeItems;
class TWavescopeGraphItem;
class TWavescopeMarker;

// Allow arrives true; a handler that sets it false vetoes the change.
using TWavescope3DOnMarkerChangeEvent =
    std::function<void(TWavescope3DBase* Sender, TWavescopeItem* WavescopeItem, TWavescopeMarker* Marker,
                       TWavescopeMarkerChangeType Change, bool& Allow)>;
// WavescopeGraphItem is null for a selection of the whole item.
using TWavescope3DOnSelectionEvent = std::function<void(TWavescope3DBase* Sender, TWavescopeItem* WavescopeItem,
                                                        TWavescopeGraphItem* WavescopeGraphItem)>;

class TWavescope3DBase {
 public:
  TWavescope3DBase();
  // Frees the items (under the lock). A derived component stops its render
  // thread and frees its device before this runs.
  virtual ~TWavescope3DBase();
  TWavescope3DBase(const TWavescope3DBase&) = delete;
  TWavescope3DBase& operator=(const TWavescope3DBase&) = delete;

  // Guards the model (declared before the items: it outlives them).
  std::recursive_mutex CriticalSection;

  TWavescope3DOnMarkerChangeEvent OnMarkerChange;
  TWavescope3DOnSelectionEvent OnSelection;

  TWavescopeItems& Items() { return *FItems; }
  const TWavescopeItems& Items() const { return *FItems; }

  // The drawn item, -1 for none. Any value outside 0 .. Items().Count() - 1
  // means none (deleting an item leaves it as it was).
  std::int32_t ActiveIndex() const { return FActiveIndex.load(); }
  // The item at ActiveIndex, or null when that is outside the list. Under the lock.
  TWavescopeItem* ActiveItem() const;

  bool AllowSelect() const { return FAllowSelect.load(); }
  void SetAllowSelect(bool value) { FAllowSelect.store(value); }
  bool Animate() const { return FAnimate.load(); }
  void SetAnimate(bool value) { FAnimate.store(value); }
  TWavescopeAnimations Animations() const { return FAnimations.load(); }
  void SetAnimations(TWavescopeAnimations value) { FAnimations.store(value); }
  std::int32_t AnimationDuration() const { return FAnimationDuration.load(); }
  void SetAnimationDuration(std::int32_t value) { FAnimationDuration.store(value); }

  // Index of the first item whose Name equals name exactly; -1 for an empty
  // name, no match, or a failure while reading the items.
  int FindItem(const std::string& name) const;

  // Asks the drawing surface to repaint (called on the GUI thread).
  virtual void RepaintPanelSample() = 0;
  // Zooms the view of GraphItem's item onto GraphItem's own selection; the
  // component's view implements it (TWavescopeGraphItem::Zoom calls it).
  virtual void ZoomToGraphItemSelection(TWavescopeGraphItem& graphItem) = 0;

 protected:
  // TWavescopeItems writes the index directly (no start-up animation and no
  // scroll-bar update, unlike the component's ActiveIndex setter).
  std::atomic<std::int32_t> FActiveIndex{-1};
  // The horizontal captions need new texts; set by positions and scrolling,
  // cleared by the caption pass.
  std::atomic<bool> FCaptionsXNeedUpdating{false};

 private:
  friend class TWavescopeItems;
  friend class TWavescopeItem;

  std::atomic<bool> FAllowSelect{true};
  std::atomic<bool> FAnimate{true};
  std::atomic<TWavescopeAnimations> FAnimations{TWavescopeAnimations::All()};
  std::atomic<std::int32_t> FAnimationDuration{500};
  std::unique_ptr<TWavescopeItems> FItems;
};

// Calls an event through a copy, so that a handler may reassign the event
// (the host detaches its marker handler while it deletes a partner marker).
template <typename TEvent, typename... TArgs>
void FireEvent(const TEvent& event, TArgs&&... args) {
  if (!event) return;
  const TEvent handler = event;
  handler(std::forward<TArgs>(args)...);
}

}  // namespace wavescope
