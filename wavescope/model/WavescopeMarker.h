// TWavescopeMarker: one vertical marker line of a display item;
// TWavescopeMarkers: the item's owning list of them, whose Add and Delete ask
// the component's OnMarkerChange first and honour its veto.
//
// The handler may change the list while it runs (the host deletes a marker's
// partner from inside a delete): Add and Delete find their marker again by
// identity afterwards, never by a remembered position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "OwnedList.h"

namespace wavescope {

class TWavescopeItem;
class TWavescopeMarkers;

class TWavescopeMarker {
 public:
  explicit TWavescopeMarker(TWavescopeMarkers* owner);
  TWavescopeMarker(const TWavescopeMarker&) = delete;
  TWavescopeMarker& operator=(const TWavescopeMarker&) = delete;

  double Position = 0;  // item units
  std::string Name;
  std::uint32_t Color = 0xC0C0C0;
  std::int32_t Index = 0;
  bool Movable = true;    // may be dragged
  bool Deletable = true;  // may be deleted with the right mouse button
  std::int64_t User = 0;
  TWavescopeMarkers* Owner;

  // Owner->Delete(Index) when there is an owner; false when there is none or
  // the deletion was vetoed. Frees this marker on success.
  bool Delete();

 private:
  friend class TWavescopeMarkers;
  // Identity that survives the marker: a handler may free it, and a new
  // marker may then get its address.
  std::uint64_t FSerial;
};

class TWavescopeMarkers : public TOwnedList<TWavescopeMarker, TWavescopeMarkers> {
 public:
  explicit TWavescopeMarkers(TWavescopeItem* owner) : Owner(owner) {}
  ~TWavescopeMarkers() { Clear(); }

  bool Visible = true;  // the render loop draws the markers only when set
  TWavescopeItem* Owner;

  // Appends a marker with the defaults, then fires wsmctAdd (before the caller
  // has set its position or colour). Null when the handler vetoed it or freed
  // the marker itself.
  TWavescopeMarker* Add();
  // Fires wsmctDelete for the marker at index (std::out_of_range for a bad
  // index); false, changing nothing, when vetoed. Otherwise frees that marker
  // wherever the handler moved it; false when the handler freed it already.
  bool Delete(int index);
  // Frees every marker; no event.
  void Clear() { FreeAll(); }

 private:
  int FindSerial(std::uint64_t serial) const;
};

}  // namespace wavescope
