// TOwnedList: the list behind TWavescopeItems, TWavescopeGraphItems and
// TWavescopeMarkers. It owns its elements, keeps every element's index equal
// to its position and its Owner pointing at the list, and keeps its count in
// an atomic, so that Count() may be read from any thread (the render thread
// tests it before it takes the lock).
//
// Elements are removed from the list before they are freed, so nothing that a
// destructor does can meet a half-removed entry.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace wavescope {

template <typename TElement, typename TList>
class TOwnedList {
 public:
  TOwnedList() = default;
  TOwnedList(const TOwnedList&) = delete;
  TOwnedList& operator=(const TOwnedList&) = delete;

  int Count() const { return FCount.load(); }

  // std::out_of_range for an index outside the list.
  TElement* GetItem(int index) const { return FItems[Checked(index)].get(); }

  // Replaces the element at index, freeing the old one, and takes item over.
  void SetItem(int index, std::unique_ptr<TElement> item) {
    if (!item) throw std::invalid_argument("A list element cannot be null");
    std::unique_ptr<TElement> old = std::move(FItems[Checked(index)]);
    item->Owner = static_cast<TList*>(this);
    item->Index = index;
    FItems[static_cast<std::size_t>(index)] = std::move(item);
    old.reset();
  }

 protected:
  ~TOwnedList() = default;

  TElement* Append(std::unique_ptr<TElement> item) {
    item->Index = Count();
    FItems.push_back(std::move(item));
    FCount.store(static_cast<int>(FItems.size()));
    return FItems.back().get();
  }

  // Takes the element at index out of the list and renumbers the rest.
  std::unique_ptr<TElement> Remove(int index) {
    const std::size_t position = Checked(index);
    std::unique_ptr<TElement> item = std::move(FItems[position]);
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(position));
    FCount.store(static_cast<int>(FItems.size()));
    Renumber();
    return item;
  }

  // Empties the list, first to last freed after it is empty.
  void FreeAll() {
    std::vector<std::unique_ptr<TElement>> items = std::move(FItems);
    FItems.clear();
    FCount.store(0);
    items.clear();
  }

  // Position of the first element for which match holds, -1 for none.
  template <typename TMatch>
  int Find(TMatch match) const {
    const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& item) { return match(*item); });
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
  }

  void Renumber() {
    for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->Index = static_cast<std::int32_t>(i);
  }

 private:
  std::size_t Checked(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= FItems.size())
      throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return static_cast<std::size_t>(index);
  }

  std::vector<std::unique_ptr<TElement>> FItems;
  std::atomic<int> FCount{0};
};

}  // namespace wavescope
