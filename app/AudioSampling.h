// The waveform's samples of a loaded file: a decoding stream of the file is
// read once, and every s-th sample frame (frames s-1, 2s-1, ... counted from
// 0 over the whole file) goes to the graphs of item 0, one graph a channel,
// so that the whole view holds about MaximumVertexCount points per channel
// whatever the file's length. The item's length becomes the stream's length
// in bytes (the waveform's position unit).
//
//   const TSamplingResult r = SampleAudioStream(component, loadedChannel, name,
//       component.MaximumVertexCount(), {.Progress = ..., .ProcessMessages = ...});
//
// With F sample frames: s = Round(F / MaximumVertexCount + 0.5) (ties to
// even), at least 1; each graph gets room for Round((F div s) × 1.2) values,
// is filled, and is trimmed to what was stored. A decoder that delivers more
// than it announced stores nothing past that room. About every 250 ms (the
// clock is the caller's to replace) the progress goes to the caller, then
// ProcessMessages lets the window's events run; the caller keeps anything
// from clearing the items or freeing the channel meanwhile (the busy
// state). The lock CriticalSection is held around every change of the model
// and never while events run.
//
// The audio layer is reached through a table of its operations (the scan's),
// so that a fake decoder can stand behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DetectSilence.h"
#include "model/WavescopeModel.h"

// The step s for F sample frames and a budget of points per channel.
std::int64_t SamplingStep(std::int64_t frames, std::int64_t maximumVertexCount);
// The room of each graph: Round((F div s) × 1.2), ties to even.
std::int64_t SamplingCapacity(std::int64_t frames, std::int64_t step);
// (trackBarPosition × 250000) div channels in unsigned 32-bit arithmetic; 0
// for no channels.
std::uint32_t SamplingMaximumVertexCount(std::int32_t trackBarPosition, std::uint32_t channels);
// The vertical axis's font before scaling: 5 pt from five channels on, else 6.
std::int32_t VerticalAxisFontPoints(std::uint32_t channels);

struct TSamplingEvents {
  // ProgressBarCurrent's position, from 0 to 100 (0 again at the end).
  std::function<void(std::int32_t)> Progress;
  // Runs the window's pending events.
  std::function<void()> ProcessMessages;
  // Milliseconds of a steady clock; null: std::chrono::steady_clock.
  std::function<double()> Milliseconds;
};

struct TSamplingResult {
  bool Opened = false;        // the decoding stream opened
  std::uint32_t Channels = 0; // C, of the loaded channel
  std::int64_t Frames = 0;    // F, as the stream announced it
  std::int64_t Step = 0;      // s
  std::int64_t Capacity = 0;  // each graph's room
  std::int64_t Stored = 0;    // values stored per graph
};

// Nothing when the decoding stream does not open or the loaded channel has
// no channels (the graphs stay as they are), or when the component has no
// item.
TSamplingResult SampleAudioStream(wavescope::TWavescope3DBase& component, HSTREAM loadedChannel,
                                  const std::u16string& fileName, std::int64_t maximumVertexCount,
                                  const TSamplingEvents& events,
                                  const TScanAudioOperations& audio = AudioLayerScanOperations());
