/*
 * Builds a repeatable scene for pictures of the waveform: a synthetic stereo item, and the
 * markers, selection, view and cursor laid over the active item. Both functions take the core's
 * lock themselves. The item's Length must be set before the dressing, since every position there
 * is a fraction of it.
 */
#include "WavescopeDemoScene.h"

#include <cmath>
#include <mutex>
#include <numbers>

namespace wavescope {

namespace {
constexpr std::uint32_t kSegmentStart = 0x00FF00;  // $00BBGGRR
constexpr std::uint32_t kSegmentEnd = 0x008000;
}  // namespace

TDecodedAudio AddSineItem44k(TWavescope3DCore& core, double seconds) {
  constexpr std::uint32_t kRate = 44100;
  // The fraction of a frame is cut off: 0.5 seconds give 22050 frames.
  const auto frames = static_cast<std::int64_t>(seconds * kRate);
  std::lock_guard lock(core.CriticalSection);
  TWavescopeItem& item = *core.Items().Add();
  item.DisplayType = TWavescopeType::wstStereo;
  const double frequencies[2] = {440, 660};
  const double levels[2] = {0.8, 0.4};
  for (int c = 0; c < 2; ++c) {
    TWavescopeGraphItem& graph = *item.GraphItems.Add();
    graph.StereoID = c ? TWavescopeGraphItemStereoID::wsgisidRight : TWavescopeGraphItemStereoID::wsgisidLeft;
    graph.SetSamplesLength(frames);
    auto* values = static_cast<TWSGISample*>(graph.Samples());
    for (std::int64_t i = 0; i < frames; ++i)
      values[i].Value = static_cast<float>(levels[c] * std::sin(2 * std::numbers::pi * frequencies[c] * i / kRate));
    graph.SetSamplesLength(frames);  // measured over what was written
  }
  // Two channels of four bytes each: 22050 frames make a Length of 176400.
  item.SetLength(static_cast<double>(frames) * 2 * 4);
  return {kRate, 2, frames};
}

void DressDemoItem(TWavescope3DCore& core, double cursorFraction, double zoom, double viewFraction) {
  std::lock_guard lock(core.CriticalSection);
  TWavescopeItem* item = core.ActiveItem();
  // Without an active item nothing is changed, the cursor callback included.
  if (!item) return;
  const double length = item->Length();
  for (const auto& [fraction, color] : {std::pair{0.10, kSegmentStart}, std::pair{0.30, kSegmentEnd},
                                        std::pair{0.60, kSegmentStart}, std::pair{0.85, kSegmentEnd}}) {
    // Add can give null; that marker is then left out and the rest still follow.
    if (TWavescopeMarker* marker = item->Markers.Add()) {
      marker->Position = fraction * length;
      marker->Color = color;
    }
  }
  item->SelectionStart = 0.40 * length;
  item->SelectionEnd = 0.55 * length;
  item->SetZoom(zoom);
  item->SetPosition(viewFraction * length);
  core.SetShowCursor(true);
  const double cursor = cursorFraction * length;
  // The position is captured by value, so the cursor stands still and the callback needs nothing
  // from this call's stack.
  core.OnNeedPlaybackPosition = [cursor](TWavescope3DBase*, TWavescopeItem*) { return cursor; };
}

}  // namespace wavescope
