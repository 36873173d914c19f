// The silence scan; see DetectSilence.h for what it finds.
//
// Failures: a block read that fails, or brings nothing, ends the scan, since
// a stream that stayed active after an error would keep the program in the
// loop for ever (the scan services no messages). A failed read of the first
// sample frame adds nothing to the bytes consumed, and that frame is judged
// only when it was actually read. An unknown (zero) length reports 0 %.
#include "DetectSilence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The decoding stream the scan reads: UTF-16 name, decoding only, exact
// length from a pre-scan, 32-bit float samples.
constexpr std::uint32_t kScanStreamFlags = BASS_UNICODE | BASS_STREAM_DECODE | BASS_STREAM_PRESCAN | BASS_SAMPLE_FLOAT;
static_assert(kScanStreamFlags == 0x80220100);

// One reused sample buffer of 409,600 bytes (102,400 floats) per block.
constexpr std::uint32_t kScanBlockBytes = 409600;
constexpr std::size_t kScanBlockFloats = kScanBlockBytes / sizeof(float);

constexpr std::uint32_t kBytesPerSample = sizeof(float);

// Quiet stretches longer than this many sample frames never occur (some 800
// years of audio); the search for the closing count stops there, which also
// keeps the byte counts it converts far from overflowing.
constexpr std::int64_t kMaxQuietFrames = std::int64_t{1} << 50;
constexpr std::int64_t kNeverCloses = std::numeric_limits<std::int64_t>::max();

// Magnitudes are compared, so negative samples count as loud too. A NaN
// sample is quiet.
inline bool IsLoud(float sample, double threshold) { return std::fabs(sample) >= threshold; }

// Index of the first loud sample of samples[0, count), or count when none.
// Chunks are tested as a whole first (a maximum reduction the compiler can
// vectorise), since long quiet stretches are where the scan spends its time.
std::int64_t FindFirstLoud(const float* samples, std::int64_t count, double threshold) {
  constexpr std::int64_t kChunk = 16;
  std::int64_t i = 0;
  for (; i + kChunk <= count; i += kChunk) {
    float peak = 0.0f;
    for (std::int64_t k = 0; k < kChunk; ++k) peak = std::max(peak, std::fabs(samples[i + k]));
    if (peak >= threshold) break;
  }
  for (; i < count; ++i)
    if (IsLoud(samples[i], threshold)) return i;
  return count;
}

// Index of the last loud sample of samples[0, count), or -1 when none.
std::int64_t FindLastLoud(const float* samples, std::int64_t count, double threshold) {
  constexpr std::int64_t kChunk = 16;
  std::int64_t end = count;
  for (; end >= kChunk; end -= kChunk) {
    float peak = 0.0f;
    for (std::int64_t k = end - kChunk; k < end; ++k) peak = std::max(peak, std::fabs(samples[k]));
    if (peak >= threshold) break;
  }
  for (std::int64_t i = end - 1; i >= 0; --i)
    if (IsLoud(samples[i], threshold)) return i;
  return -1;
}

// Applies the frame rule to the sample frames and keeps the scan state: the
// open segment's frame count, the quiet frames in a row and whether a
// segment is open. The rule, for each frame, looks at its channels in order:
//   1. a loud sample: quiet count := 0; open a segment at this frame when none
//      is open; frame count + 1; the frame is done;
//   2. a quiet sample while a segment is open whose quiet frames so far last
//      longer than MinSilenceLength: close it with the duration of its frame
//      count; quiet count := 0; the frame is done;
//   3. after the last channel: frame count + 1 when a segment is open; quiet
//      count + 1.
// Runs of frames in which nothing can open or close are taken in one step:
// without an open segment up to the next loud sample, with one as many frames
// as the quiet count still lacks to close it (only the last loud frame of
// such a run matters). The result is that of the rule frame by frame.
class TLoudPartScanner {
 public:
  TLoudPartScanner(const TScanAudioOperations& audio, HSTREAM handle, std::uint32_t channels, double threshold,
                   double minSilenceLength, TAudioSegments& segments)
      : FAudio(audio),
        FHandle(handle),
        FChannels(channels),
        FFrameBytes(std::uint64_t{channels} * kBytesPerSample),
        FThreshold(threshold),
        FSegments(segments) {
    FClosingQuietFrames = ClosingQuietFrames(minSilenceLength);
  }

  // Judges `frames` sample frames of a block that begins at byte blockStart.
  void JudgeFrames(const float* samples, std::int64_t frames, std::uint64_t blockStart) {
    const std::int64_t channels = FChannels;
    std::int64_t f = 0;
    while (f < frames) {
      const float* frame = samples + f * channels;
      if (!FOpen) {
        // Quiet frames up to the first loud sample; its frame opens a segment.
        const std::int64_t loud = FindFirstLoud(frame, (frames - f) * channels, FThreshold);
        const std::int64_t loudFrame = f + loud / channels;
        FQuietFrames += loudFrame - f;
        if (loudFrame >= frames) return;
        Loud(blockStart + static_cast<std::uint64_t>(loudFrame) * FFrameBytes);
        f = loudFrame + 1;
      } else if (FQuietFrames >= FClosingQuietFrames) {
        // The silence test passes: the first channel decides this frame.
        if (IsLoud(frame[0], FThreshold))
          Loud(0);
        else
          Close();
        ++f;
      } else {
        // Frames that cannot close the segment: all count into it, and the
        // quiet count is what follows their last loud frame.
        const std::int64_t run = std::min(FClosingQuietFrames - FQuietFrames, frames - f);
        const std::int64_t lastLoud = FindLastLoud(frame, run * channels, FThreshold);
        FFrameCount += run;
        FQuietFrames = lastLoud < 0 ? FQuietFrames + run : run - 1 - lastLoud / channels;
        f += run;
      }
    }
  }

  // At the end of the data an open segment lasts as long as its frames.
  void Finish() {
    if (FOpen) Close();
  }

 private:
  double Seconds(std::uint64_t bytes) const { return FAudio.ChannelBytes2Seconds(FHandle, bytes); }

  // frameStart is only used when the frame opens a segment.
  void Loud(std::uint64_t frameStart) {
    FQuietFrames = 0;
    if (!FOpen) {
      FSegments.push_back({Seconds(frameStart), 0.0});
      FOpen = true;
      FFrameCount = 0;
    }
    ++FFrameCount;
  }

  void Close() {
    FSegments.back().Duration = Seconds(static_cast<std::uint64_t>(FFrameCount) * FFrameBytes);
    FOpen = false;
    FQuietFrames = 0;
  }

  // The silence test compares the seconds of the quiet frames so far with
  // MinSilenceLength (strictly greater closes). Those seconds grow with the
  // count, so the smallest count that passes is found once, through the same
  // conversion, and frames are then compared by count.
  std::int64_t ClosingQuietFrames(double minSilenceLength) const {
    auto closes = [&](std::int64_t quiet) {
      return Seconds(static_cast<std::uint64_t>(quiet) * FFrameBytes) > minSilenceLength;
    };
    if (std::isnan(minSilenceLength)) return kNeverCloses;
    if (closes(0)) return 0;
    std::int64_t high = 1;
    while (!closes(high)) {
      if (high >= kMaxQuietFrames) return kNeverCloses;
      high = std::min(high * 2, kMaxQuietFrames);
    }
    std::int64_t low = high / 2;  // does not close (0, or a count that failed above)
    while (high - low > 1) {
      const std::int64_t middle = low + (high - low) / 2;
      (closes(middle) ? high : low) = middle;
    }
    return high;
  }

  const TScanAudioOperations& FAudio;
  const HSTREAM FHandle;
  const std::uint32_t FChannels;
  const std::uint64_t FFrameBytes;
  const double FThreshold;
  TAudioSegments& FSegments;
  std::int64_t FClosingQuietFrames = kNeverCloses;
  std::int64_t FFrameCount = 0;
  std::int64_t FQuietFrames = 0;
  bool FOpen = false;
};

std::int32_t ProgressPercent(std::uint64_t position, std::uint64_t length) {
  if (length == 0 || position == kBassError64) return 0;
  const double percent = std::trunc(static_cast<double>(position) / static_cast<double>(length) * 100.0);
  return static_cast<std::int32_t>(std::clamp(percent, 0.0, 100.0));
}

}  // namespace

const TScanAudioOperations& AudioLayerScanOperations() {
  static const TScanAudioOperations operations = {
      &BASS_StreamCreateFile, &BASS_StreamFree,    &BASS_ChannelGetInfo,   &BASS_ChannelGetLength,
      &BASS_ChannelBytes2Seconds, &BASS_ChannelGetData, &BASS_ChannelIsActive, &BASS_ChannelGetPosition};
  return operations;
}

void ScanAudioForLoudParts(TAudioSegments& segments, const std::u16string& fileName, double MinSilenceLength,
                           double Threshold, double Prepend, double Append, const TScanProgressCallback& progress,
                           const TScanAudioOperations& audio) {
  segments.clear();
  const HSTREAM handle = audio.StreamCreateFile(false, fileName.c_str(), 0, 0, kScanStreamFlags);
  if (handle == 0) return;
  TAudioStreamGuard stream(audio, handle);

  const std::uint64_t lengthBytes = audio.ChannelGetLength(handle, BASS_POS_BYTE);
  BASS_CHANNELINFO info{};
  if (lengthBytes == kBassError64 || !audio.ChannelGetInfo(handle, &info) || info.chans == 0) return;
  const double total = audio.ChannelBytes2Seconds(handle, lengthBytes);
  const std::uint32_t channels = info.chans;
  const std::uint64_t frameBytes = std::uint64_t{channels} * kBytesPerSample;
  if (frameBytes > kScanBlockBytes) return;  // not even one frame would fit a block

  TLoudPartScanner scanner(audio, handle, channels, Threshold, MinSilenceLength, segments);
  std::vector<float> buffer(kScanBlockFloats);
  const std::int64_t framesPerBlock = static_cast<std::int64_t>(kScanBlockFloats / channels);

  // The first sample frame alone, as frame 0 of a block at byte 0.
  std::uint64_t consumed = 0;
  const std::uint32_t first = audio.ChannelGetData(handle, buffer.data(), static_cast<std::uint32_t>(frameBytes));
  if (first != kBassError32) {
    consumed = first;
    if (first >= frameBytes) scanner.JudgeFrames(buffer.data(), 1, 0);
  }

  while (audio.ChannelIsActive(handle) != BASS_ACTIVE_STOPPED) {
    const std::uint32_t n = audio.ChannelGetData(handle, buffer.data(), kScanBlockBytes);
    // A failed read, or one that brings nothing, ends the scan.
    if (n == kBassError32 || n == 0) break;
    const std::int64_t frames = std::min<std::int64_t>(n / kBytesPerSample / channels, framesPerBlock);
    scanner.JudgeFrames(buffer.data(), frames, consumed);
    consumed += n;
    if (progress) progress(ProgressPercent(audio.ChannelGetPosition(handle, BASS_POS_BYTE), lengthBytes));
  }
  scanner.Finish();
  stream.Free();

  for (TAudioSegment& segment : segments) {
    segment.StartPosition -= Prepend;
    if (segment.StartPosition < 0) segment.StartPosition = 0;
    segment.Duration += Prepend;
    segment.Duration += Append;
    if (segment.StartPosition + segment.Duration > total) segment.Duration = total - segment.StartPosition;
  }
  if (progress) progress(0);
}

void AudioSegmentsToList(const TAudioSegments& segments, TAudioSegmentList& list) {
  FreeAudioSegments(list);
  list.reserve(segments.size());
  for (const TAudioSegment& segment : segments) {
    auto object = std::make_unique<TAudioSegmentClass>();
    object->StartPosition = segment.StartPosition;
    object->Duration = segment.Duration;
    list.push_back(std::move(object));
  }
}

void FreeAudioSegments(TAudioSegmentList& list) {
  while (!list.empty()) list.pop_back();
}
