// The scan for the first MPEG frame behind a tag, the bit-rate step of a
// load, and what TID3v2Tag derives from the measurement: play time, sample
// count and the duration of one frame.
#include "mpeg/AudioMeasurement.h"

#include <cmath>
#include <limits>

#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"
#include "core/TextCodec.h"
#include "id3v1/ID3v1Tag.h"
#include "mpeg/MPEGFrameHeader.h"
#include "mpeg/VBRHeader.h"

namespace tags {
namespace {

// Returned by GetFramePlayTime when the header gives no duration: about one
// MPEG-1 Layer III frame at 44.1 kHz, so that callers never divide by zero.
constexpr double kFallbackFramePlayTime = 0.026;
constexpr double kMillisecondsPerSecond = 1000.0;
// Bytes per second in one kbit/s.
constexpr double kBytesPerSecondPerKbit = 125.0;

// Samples that the frame count of a Xing/Info or VBRI header stands for,
// less LAME's encoder delay and padding (only when a LAME extension carries
// them). Never below 0: short files of old LAME versions state more delay
// and padding than they have samples.
std::int64_t CountedSamples(const TMPEGHeader& info) {
  std::int64_t samples = 0;
  if (__builtin_mul_overflow(info.FrameCount, std::int64_t{SamplesPerFrame(info.Version, info.Layer)}, &samples))
    return 0;
  if (HasLAMEExtension(info)) samples -= std::int64_t{info.EncoderDelay} + info.EncoderPadding;
  return samples > 0 ? samples : 0;
}

}  // namespace

std::int64_t GetEndTagSize(TStream& Stream) {
  try {
    TStreamPositionGuard keep(Stream);
    TID3v1Tag endTags;
    endTags.LoadFromStream(Stream);
    return endTags.Loaded ? kID3v1TagSize + endTags.LyricsSize() : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

bool SeekFirstMPEGFrame(TID3v2Tag& Tag, TStream& Stream) {
  try {
    const std::int64_t size = Stream.Size();
    std::int64_t position = Stream.Position();
    for (std::int64_t round = 0;;) {
      // Beyond the end only zeros are read, and no frame starts with 0.
      if (position >= size) return false;
      const std::uint8_t first = ReadByteZeroFilled(Stream);
      ++position;
      if (first == kMPEGFrameSyncByte) {
        // The partner byte is consumed with the 0xFF whatever it is.
        const std::uint8_t second = ReadByteZeroFilled(Stream);
        ++position;
        if (IsAcceptedSecondByte(second)) {
          // A frame start counts only when another one follows where its
          // length ends: a lone 0xFF pair in other data is not audio.
          const std::int64_t frameStart = position - 2;
          Stream.SetPosition(frameStart);
          const std::int32_t length = MPEGFrameSizeAt(Stream);
          if (length > 0) {
            Stream.SetPosition(frameStart + length);
            const bool followed = MPEGFrameSizeAt(Stream) > 0;
            Stream.SetPosition(frameStart);
            if (followed) {
              if (Tag.FSourceFileType == sftUnknown) Tag.FSourceFileType = sftMPEG;
              return true;
            }
          }
          Stream.SetPosition(position);
        }
      }
      ++round;
      if (round > Tag.MPEGSearchLength) return false;
    }
  } catch (const EStreamError&) {
    return false;  // a stream that cannot be read holds no frame we can use
  }
}

void MeasureBitRate(TID3v2Tag& Tag, TStream& Stream) {
  const TMPEGHeader& info = Tag.MPEGInfo;
  constexpr std::int64_t kMaxBitRate = std::numeric_limits<std::int32_t>::max();
  // The header's tables give at most kFreeFormatBitRate (65535) kbit/s.
  Tag.FBitRate = static_cast<std::int32_t>(info.BitRate);
  if (!info.VBR) return;
  const double playTime = Tag.PlayTime();
  if (playTime == 0) return;
  try {
    const double audioBytes = static_cast<double>(Stream.Size() - info.Position - Tag.APEv2TagSize);
    const double average = std::trunc(audioBytes / (playTime * kBytesPerSecondPerKbit) + 0.5);
    // A frame count far too small for the file (a damaged or hostile header)
    // gives an average beyond any bit rate: keep the header's then.
    if (average >= 0 && average <= static_cast<double>(kMaxBitRate)) Tag.FBitRate = static_cast<std::int32_t>(average);
  } catch (const EStreamError&) {
  }
}

double TID3v2Tag::PlayTime() const {
  if (FPlayTime != 0) return FPlayTime;
  if (UseTLENForPlaytime) {
    const std::u16string text = GetText(u"TLEN", false);
    // Milliseconds; a value that is no number, or not above 0, says nothing.
    if (!text.empty()) {
      const std::int32_t milliseconds = ParseInt32(TrimControl(text)).value_or(0);
      if (milliseconds > 0) FPlayTime = milliseconds / kMillisecondsPerSecond;
    }
  }
  if (FPlayTime != 0 || FSourceFileType != sftMPEG) return FPlayTime;

  if (MPEGInfo.FrameCount > 0) {
    if (MPEGInfo.SampleRate > 0)
      FPlayTime = static_cast<double>(CountedSamples(MPEGInfo)) / MPEGInfo.SampleRate;
    return FPlayTime;
  }
  if (FBitRate <= 0) return FPlayTime;
  // Without a frame count: the audio bytes at the bit rate; the tags at the
  // end are no audio. The sizes come from the file and may be hostile.
  const std::int64_t audioBytes = FFileSize - MPEGInfo.Position - FEndTagSize - APEv2TagSize;
  if (audioBytes > 0) FPlayTime = static_cast<double>(audioBytes) / FBitRate * 8 / kMillisecondsPerSecond;
  return FPlayTime;
}

std::int64_t TID3v2Tag::SampleCount() const {
  if (FSampleCount != 0) return FSampleCount;
  if (FSourceFileType != sftMPEG || MPEGInfo.FrameCount <= 0) return 0;
  FSampleCount = CountedSamples(MPEGInfo);
  return FSampleCount;
}

double TID3v2Tag::GetFramePlayTime() {
  if (FSourceFileType != sftMPEG) return 0.0;
  const double samples = SamplesPerFrame(MPEGInfo.Version, MPEGInfo.Layer);
  // No sample rate (audio attributes not parsed): no duration to give.
  const double duration = MPEGInfo.SampleRate > 0 ? samples / MPEGInfo.SampleRate : 0.0;
  return duration == 0 ? kFallbackFramePlayTime : duration;
}

}  // namespace tags
