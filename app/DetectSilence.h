// Module DetectSilence: the silence scan and the audio segments.
//
// ScanAudioForLoudParts decodes a file once through the audio layer and finds
// the loud stretches that lie between silences longer than a minimum: a
// segment opens at the first sample frame with a sample of magnitude >=
// Threshold and closes once more than MinSilenceLength of quiet frames have
// followed (the quiet frames up to the closing one belong to it). Every
// segment is then widened by Prepend in front and Append behind (Append may
// be negative) and clamped to the file. Start and duration are in seconds of
// the decoded audio, in file order.
//
// The main window and the batch keep segments as TAudioSegmentClass objects
// in a TAudioSegmentList; AudioSegmentsToList fills one from a scan's result.
//
// The scan runs on the caller's thread and services no window messages; it
// calls the progress callback once per block of 409,600 bytes and with 0 at
// the end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Bass.h"

struct TAudioSegment {
  double StartPosition = 0.0;  // seconds from the start of the decoded audio
  double Duration = 0.0;       // seconds
};

using TAudioSegments = std::vector<TAudioSegment>;

class TAudioSegmentClass {
 public:
  double StartPosition = 0.0;
  double Duration = 0.0;
};

// The owner of the list owns its objects.
using TAudioSegmentList = std::vector<std::unique_ptr<TAudioSegmentClass>>;

// Takes the percentage done; its result is ignored.
using TScanProgressCallback = std::function<bool(std::int32_t)>;

// The audio-layer operations the scan uses: its whole contact with audio.
// The default set is the audio layer itself; tests put a fake source behind
// the same signatures.
struct TScanAudioOperations {
  HSTREAM (*StreamCreateFile)(bool mem, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t flags);
  bool (*StreamFree)(HSTREAM handle);
  bool (*ChannelGetInfo)(std::uint32_t handle, BASS_CHANNELINFO* info);
  std::uint64_t (*ChannelGetLength)(std::uint32_t handle, std::uint32_t mode);
  double (*ChannelBytes2Seconds)(std::uint32_t handle, std::uint64_t pos);
  std::uint32_t (*ChannelGetData)(std::uint32_t handle, void* buffer, std::uint32_t length);
  std::uint32_t (*ChannelIsActive)(std::uint32_t handle);
  std::uint64_t (*ChannelGetPosition)(std::uint32_t handle, std::uint32_t mode);
};

const TScanAudioOperations& AudioLayerScanOperations();

// Frees a stream of the operations however the caller leaves (Free does it
// earlier; 0 is no stream).
class TAudioStreamGuard {
 public:
  TAudioStreamGuard(const TScanAudioOperations& audio, HSTREAM handle) : FAudio(audio), FHandle(handle) {}
  ~TAudioStreamGuard() { Free(); }
  TAudioStreamGuard(const TAudioStreamGuard&) = delete;
  TAudioStreamGuard& operator=(const TAudioStreamGuard&) = delete;
  void Free() {
    if (FHandle != 0) FAudio.StreamFree(FHandle);
    FHandle = 0;
  }

 private:
  const TScanAudioOperations& FAudio;
  HSTREAM FHandle;
};

// Fills segments (emptied first). A file that cannot be opened (also an
// empty name) gives no segments and no progress report.
void ScanAudioForLoudParts(TAudioSegments& segments, const std::u16string& fileName, double MinSilenceLength,
                           double Threshold, double Prepend, double Append,
                           const TScanProgressCallback& progress = nullptr,
                           const TScanAudioOperations& audio = AudioLayerScanOperations());

// Frees the list's objects, then appends one new object per segment, in order.
void AudioSegmentsToList(const TAudioSegments& segments, TAudioSegmentList& list);

// Frees every object of the list, from the last to the first, and empties it.
void FreeAudioSegments(TAudioSegmentList& list);
