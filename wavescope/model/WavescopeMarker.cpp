/*
 * Puts a veto around changes to an item's marker list. Add appends the marker before asking
 * OnMarkerChange and takes it out again on a refusal, while Delete asks first and removes
 * afterwards. The handler may edit the same list, so both note the marker's serial before the
 * event and look it up again after it.
 */
#include "WavescopeMarker.h"

#include <atomic>

#include "Wavescope3DBase.h"
#include "WavescopeItem.h"

namespace wavescope {

namespace {
// Shared by every marker list, so a serial is not reused when a freed marker's address is.
std::atomic<std::uint64_t> gNextMarkerSerial{1};
}

TWavescopeMarker::TWavescopeMarker(TWavescopeMarkers* owner) : Owner(owner), FSerial(gNextMarkerSerial++) {}

bool TWavescopeMarker::Delete() { return Owner ? Owner->Delete(Index) : false; }

int TWavescopeMarkers::FindSerial(std::uint64_t serial) const {
  return Find([serial](const TWavescopeMarker& marker) { return marker.FSerial == serial; });
}

TWavescopeMarker* TWavescopeMarkers::Add() {
  TWavescopeMarker* marker = Append(std::make_unique<TWavescopeMarker>(this));
  TWavescope3DBase* component = Owner->Component();
  if (!component->OnMarkerChange) return marker;

  const std::uint64_t serial = marker->FSerial;
  bool allow = true;
  FireEvent(component->OnMarkerChange, component, Owner, marker, TWavescopeMarkerChangeType::wsmctAdd, allow);
  // The handler may have deleted markers, this one included.
  const int position = FindSerial(serial);
  if (position < 0) return nullptr;
  if (allow) return GetItem(position);
  Remove(position);
  return nullptr;
}

bool TWavescopeMarkers::Delete(int index) {
  TWavescopeMarker* marker = GetItem(index);
  // Read before the event, because the handler may free the marker and leave the pointer dangling.
  const std::uint64_t serial = marker->FSerial;
  TWavescope3DBase* component = Owner->Component();
  if (component->OnMarkerChange) {
    bool allow = true;
    FireEvent(component->OnMarkerChange, component, Owner, marker, TWavescopeMarkerChangeType::wsmctDelete, allow);
    if (!allow) return false;
  }
  const int position = FindSerial(serial);
  if (position < 0) {
    Renumber();
    return false;
  }
  Remove(position);  // renumbers the rest
  return true;
}

}  // namespace wavescope
