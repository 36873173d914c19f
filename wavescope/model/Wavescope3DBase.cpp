/*
 * Builds and frees the component's item list and looks items up in it, by active index or by name.
 */
#include "Wavescope3DBase.h"

#include "WavescopeItem.h"

namespace wavescope {

static_assert(std::atomic<TWavescopeAnimations>::is_always_lock_free);

TWavescope3DBase::TWavescope3DBase() : FItems(std::make_unique<TWavescopeItems>(this)) {}

TWavescope3DBase::~TWavescope3DBase() { FItems.reset(); }

TWavescopeItem* TWavescope3DBase::ActiveItem() const {
  const std::int32_t index = ActiveIndex();
  // Deleting an item leaves the index as it was, so it can point past the end. With two items left
  // and index 2 this gives null instead of GetItem's exception.
  if (index < 0 || index >= FItems->Count()) return nullptr;
  return FItems->GetItem(index);
}

int TWavescope3DBase::FindItem(const std::string& name) const {
  if (name.empty()) return -1;
  try {
    for (int i = 0; i < FItems->Count(); ++i) {
      const TWavescopeItem* item = FItems->GetItem(i);
      if (item && item->Name == name) return i;
    }
  } catch (...) {
    // A failure while reading the items ends the search.
  }
  return -1;
}

}  // namespace wavescope
