/*
 * Holds an item's view (position, length, zoom), answers questions about its graphs, and keeps the
 * component's item list. A position or zoom change marks every graph's vertex buffer for
 * rebuilding, and a position change also requests new horizontal captions. The list's methods that
 * change it take the component's lock, which is recursive because freeing an item locks it again
 * in the item's destructor.
 */
#include "WavescopeItem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "Wavescope3DBase.h"

namespace wavescope {

TWavescopeItem::TWavescopeItem(TWavescopeItems* owner) : Owner(owner) {
  SetZoom(1);
  SetPosition(0);
  SetLength(1);
}

TWavescopeItem::~TWavescopeItem() {
  // The render thread may be drawing this item's buffers.
  std::lock_guard lock(Component()->CriticalSection);
  // Released by hand because the members' own destructors run after this body, when the lock guard
  // has already let go.
  VertexBufferGridHorizontal.reset();
  VertexBufferGridVertical.reset();
  VertexBufferCursor.reset();
  VertexBufferSelection.reset();
  VertexBufferMarkers.reset();
  VertexBufferUser.reset();
  Markers.Clear();
  GraphItems.Clear();
}

TWavescope3DBase* TWavescopeItem::Component() const { return Owner->Owner; }

void TWavescopeItem::SetPosition(double value) {
  if (std::isnan(value) || value < 0) value = 0;
  // The last position at which the visible part still ends within the length: length 100 at zoom 4
  // shows 25, so the position stops at 75. At zoom 1 it is 0.
  const double last = FLength - FLength / FZoom;
  if (value > last) value = last;
  // A length that is not finite leaves no finite last position.
  if (!std::isfinite(value)) value = 0;
  FPosition = value;
  SetUpdateVertexBuffer();
  Component()->FCaptionsXNeedUpdating.store(true);
}

void TWavescopeItem::SetLength(double value) {
  // Changing the length selects up to the new end in the item and all its graphs, replacing any
  // earlier selection end. The position is not clamped again here or in SetZoom; only SetPosition
  // does that, with the length and zoom in force when it runs.
  FLength = value;
  SelectionEnd = value;
  for (int i = 0; i < GraphItems.Count(); ++i) GraphItems.GetItem(i)->SelectionEnd = value;
}

void TWavescopeItem::SetZoom(double value) {
  if (std::isnan(value) || value < 1) value = 1;
  // A finite zoom keeps the visible length Length / Zoom above 0.
  FZoom = std::min(value, std::numeric_limits<double>::max());
  SetUpdateVertexBuffer();
}

void TWavescopeItem::SetUpdateVertexBuffer() {
  for (int i = 0; i < GraphItems.Count(); ++i) GraphItems.GetItem(i)->SetUpdateVertexBuffer();
}

void TWavescopeItem::Delete() { Owner->Delete(Index); }

std::uint32_t TWavescopeItem::MaximumVertexCount() const {
  std::uint32_t largest = 0;
  for (int i = 0; i < GraphItems.Count(); ++i) {
    const TWavescopeGraphItem& graphItem = *GraphItems.GetItem(i);
    // A filled column and a sonogram cell take 6 vertices for 2 line vertices.
    const bool triangles = graphItem.GraphDataType == TGraphDataType::wsgdtSampleSonogram ||
                           graphItem.D3DVertexType == kTopologyTriangleList;
    // Scales triangle counts to line vertices so both kinds compare: 600 triangle vertices count
    // as 200.
    largest = std::max(largest, triangles ? graphItem.VertexCountSamples / 3 : graphItem.VertexCountSamples);
  }
  // The result is at least 1, also with no graphs or only empty ones.
  return largest == 0 ? 1 : largest;
}

double TWavescopeItem::MaximumAmplitude() const {
  const int graph = MaximumAmplitudeGraph();
  return graph < 0 ? 0.0 : GraphItems.GetItem(graph)->SampleAmplitude;
}

double TWavescopeItem::MinimumAmplitude() const {
  const int graph = MinimumAmplitudeGraph();
  // With no amplitude below the search start, the start value itself is returned, so callers can
  // get it for an empty item.
  return graph < 0 ? kAmplitudeSearchStart : GraphItems.GetItem(graph)->SampleAmplitude;
}

double TWavescopeItem::MinimumAmplitudeValue() const {
  double smallest = kAmplitudeSearchStart;
  for (int i = 0; i < GraphItems.Count(); ++i)
    if (GraphItems.GetItem(i)->MinimumAmplitudeValue < smallest) smallest = GraphItems.GetItem(i)->MinimumAmplitudeValue;
  return smallest;
}

int TWavescopeItem::MaximumAmplitudeGraph() const {
  double largest = 0;
  int graph = -1;
  for (int i = 0; i < GraphItems.Count(); ++i) {
    // The strict comparison keeps the first of equal graphs: amplitudes 0.5, 0.8, 0.8 give index
    // 1. Amplitudes of zero or less never win, so an item holding only those gives -1.
    if (GraphItems.GetItem(i)->SampleAmplitude > largest) {
      largest = GraphItems.GetItem(i)->SampleAmplitude;
      graph = i;
    }
  }
  return graph;
}

int TWavescopeItem::MinimumAmplitudeGraph() const {
  double smallest = kAmplitudeSearchStart;
  int graph = -1;
  for (int i = 0; i < GraphItems.Count(); ++i) {
    if (GraphItems.GetItem(i)->SampleAmplitude < smallest) {
      smallest = GraphItems.GetItem(i)->SampleAmplitude;
      graph = i;
    }
  }
  return graph;
}

TWavescopeItem* TWavescopeItems::Add() {
  std::lock_guard lock(Owner->CriticalSection);
  TWavescopeItem* item = Append(std::make_unique<TWavescopeItem>(this));
  // Only the value -1 is replaced. An index left over from a deletion stays, even if it lies
  // outside the list.
  if (Owner->FActiveIndex.load() == -1) Owner->FActiveIndex.store(0);
  return item;
}

void TWavescopeItems::Delete(int index) {
  {
    // The inner scope ends the lock before the repaint is requested, so the repaint does not run
    // under this guard.
    std::lock_guard lock(Owner->CriticalSection);
    Remove(index);  // the item is freed here, still under the lock
  }
  Owner->RepaintPanelSample();
}

void TWavescopeItems::Clear() {
  std::lock_guard lock(Owner->CriticalSection);
  // Reset before the items go, so a thread reading ActiveIndex without the lock is not pointed at
  // items being freed. It also lets the next Add activate item 0 again.
  Owner->FActiveIndex.store(-1);
  FreeAll();
}

TWavescopeItem* TWavescopeItems::GetItem(int index) const {
  // A negative index, such as -1 for no active item, gives null, while one past the end still
  // throws std::out_of_range from the base list.
  return index < 0 ? nullptr : TOwnedList::GetItem(index);
}

void TWavescopeItems::SetItem(int index, std::unique_ptr<TWavescopeItem> item) {
  std::lock_guard lock(Owner->CriticalSection);
  // The replaced item is freed inside this call, still under the lock.
  TOwnedList::SetItem(index, std::move(item));
}

}  // namespace wavescope
