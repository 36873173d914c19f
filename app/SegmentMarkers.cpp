/*
 * Draws audio segments as marker pairs and carries the user's marker edits back into the segment
 * list. The list is the source: DisplayAudioSegments rebuilds the markers from it in order, and
 * SegmentMarkerChange relies on that order to find a segment by index. Positions become seconds
 * and seconds positions through the channel, so all three functions need the channel the item
 * shows.
 */
#include "SegmentMarkers.h"

#include <memory>
#include <mutex>
#include <utility>

#include "WaveformPosition.h"

using namespace wavescope;

namespace {

void AddMarker(TWavescopeItem& item, double position, std::uint32_t color) {
  TWavescopeMarker* marker = item.Markers.Add();
  if (!marker) return;
  marker->Position = position;
  marker->Color = color;
  marker->Movable = true;
  marker->Deletable = true;
}

// The component's marker handler stays off while the partner goes, and is
// back afterwards, also after an error.
class TDetachedMarkerHandler {
 public:
  explicit TDetachedMarkerHandler(TWavescope3DBase* component) : FComponent(component) {
    // The exchange leaves the event empty, so deleting the partner cannot re-enter the handler and
    // erase a second segment.
    if (FComponent) FHandler = std::exchange(FComponent->OnMarkerChange, nullptr);
  }
  ~TDetachedMarkerHandler() {
    if (FComponent) FComponent->OnMarkerChange = std::move(FHandler);
  }
  TDetachedMarkerHandler(const TDetachedMarkerHandler&) = delete;
  TDetachedMarkerHandler& operator=(const TDetachedMarkerHandler&) = delete;

 private:
  TWavescope3DBase* FComponent;
  TWavescope3DOnMarkerChangeEvent FHandler;
};

}  // namespace

void DisplayAudioSegments(TWavescopeItem& item, const TAudioSegmentList& segments, HSTREAM channel) {
  TWavescope3DBase* component = item.Component();
  std::unique_lock<std::recursive_mutex> lock;
  // The mutex is recursive, so a caller on the same thread may already hold it. Without a
  // component the lock stays empty.
  if (component) lock = std::unique_lock(component->CriticalSection);
  item.Markers.Clear();
  for (const auto& segment : segments) {
    AddMarker(item, SecondsToPosition(channel, segment->StartPosition), kStartMarkerColor);
    AddMarker(item, SecondsToPosition(channel, segment->StartPosition + segment->Duration), kEndMarkerColor);
  }
}

void SegmentMarkerChange(TAudioSegmentList& segments, HSTREAM channel, TWavescopeItem& item, TWavescopeMarker& marker,
                         TWavescopeMarkerChangeType change) {
  if (marker.Index < 0) return;
  // Integer division joins a pair: markers 6 and 7 both belong to segment 3, and the even one is
  // its start.
  const std::size_t k = static_cast<std::size_t>(marker.Index) / 2;
  if (k >= segments.size()) return;
  const bool start = marker.Index % 2 == 0;
  TAudioSegmentClass& segment = *segments[k];
  switch (change) {
    case TWavescopeMarkerChangeType::wsmctMove: {
      const double seconds = PositionSeconds(channel, marker.Position);
      if (start) {
        // Must come before the new start is stored, as it needs the old one. A segment at 10 s
        // lasting 5 s whose start moves to 12 s gets 5 - 2 = 3 s and still ends at 15 s.
        segment.Duration -= seconds - segment.StartPosition;  // the end stays
        segment.StartPosition = seconds;
      } else {
        segment.Duration = seconds - segment.StartPosition;
      }
      break;
    }
    case TWavescopeMarkerChangeType::wsmctDelete: {
      // Lives until the end of this case block, so the handler is back before the function
      // returns.
      const TDetachedMarkerHandler detached(item.Component());
      const int partner = start ? marker.Index + 1 : marker.Index - 1;
      // Destroys the object that the reference segment names; nothing below may use it.
      segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(k));
      // The deleted marker is still in the list here, so the partner's index, taken from it, still
      // holds.
      if (partner >= 0 && partner < item.Markers.Count()) item.Markers.Delete(partner);
      break;
    }
    default:
      break;
  }
}

void AddSelectionAsSegment(TWavescopeItem& item, TAudioSegmentList& segments, HSTREAM channel) {
  auto segment = std::make_unique<TAudioSegmentClass>();
  segment->StartPosition = PositionSeconds(channel, item.SelectionStart);
  segment->Duration = PositionSeconds(channel, item.SelectionEnd) - PositionSeconds(channel, item.SelectionStart);
  segments.push_back(std::move(segment));
  DisplayAudioSegments(item, segments, channel);
}
