// The audio segments as marker pairs on the waveform's item: segment k (list
// order) is marker 2k, its start, in green, and marker 2k + 1, its end, in
// dark green; both may be moved and deleted. The pairing rests on the
// markers' Index alone.
//
//   DisplayAudioSegments(*item, segments, channel);         // after a scan
//   component.OnMarkerChange = [&](auto*, auto* item, auto* marker, auto change, bool& allow) {
//     SegmentMarkerChange(segments, channel, *item, *marker, change);
//   };
//   AddSelectionAsSegment(*item, segments, channel);        // then all markers again
//
// Moving a start marker moves the segment's start and keeps its end; moving
// an end marker changes the duration. Deleting either marker removes the
// segment and the partner marker (the component then removes the marker the
// user deleted), so the remaining pairs keep the rule. No rule limits a move:
// a start dragged past its end gives a negative duration. A marker without a
// segment (its pair index past the list) changes nothing.
//
// GUI thread; the caller holds the component's CriticalSection or lets these
// take it (they take it around every change of the markers).
#pragma once

#include <cstdint>

#include "Bass.h"
#include "DetectSilence.h"
#include "model/WavescopeModel.h"

inline constexpr std::uint32_t kStartMarkerColor = 0x00FF00;  // $00BBGGRR: green
inline constexpr std::uint32_t kEndMarkerColor = 0x008000;    // dark green

// Item's markers cleared (no events), then two per segment.
void DisplayAudioSegments(wavescope::TWavescopeItem& item, const TAudioSegmentList& segments, HSTREAM channel);

// What a marker change does to the segments (wsmctMove, wsmctDelete; the
// other changes nothing). A deletion detaches the component's
// OnMarkerChange while it deletes the partner, and attaches it again
// whatever happens.
void SegmentMarkerChange(TAudioSegmentList& segments, HSTREAM channel, wavescope::TWavescopeItem& item,
                         wavescope::TWavescopeMarker& marker, wavescope::TWavescopeMarkerChangeType change);

// A segment from the item's selection appended (no sorting, an empty
// selection too), then every marker rebuilt.
void AddSelectionAsSegment(wavescope::TWavescopeItem& item, TAudioSegmentList& segments, HSTREAM channel);
