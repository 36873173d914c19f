// The audio properties of the containers that can carry an ID3v2 tag: the
// WAV/RF64 format chunk, AIFF/AIFC's COMM chunk, and the DSF and DSDIFF
// property objects. Each format's reader is in its own file (WAVContainer.cpp,
// AIFFContainer.cpp, DSFContainer.cpp, DSDIFFContainer.cpp, the last one
// with TDFFInfo's loaders).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Stream.h"

namespace tags {

// The "fmt " chunk's size field followed by its first 40 content bytes. The
// last five fields hold values only for WAVE_FORMAT_EXTENSIBLE (0xFFFE).
struct TWaveFmt {
  std::uint32_t fmtSize = 0;
  std::uint16_t FormatTag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SamplesPerSec = 0;
  std::uint32_t AvgBytesPerSec = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
  std::uint16_t cbSize = 0;
  std::uint16_t ValidBitsPerSample = 0;
  std::uint32_t ChannelMask = 0;
  std::array<std::uint8_t, 16> SubFormat{};
};
// The record mirrors the chunk's bytes: its size field, then the content.
static_assert(sizeof(TWaveFmt) == 44);
static_assert(offsetof(TWaveFmt, fmtSize) == 0 && offsetof(TWaveFmt, FormatTag) == 4 &&
              offsetof(TWaveFmt, Channels) == 6 && offsetof(TWaveFmt, SamplesPerSec) == 8 &&
              offsetof(TWaveFmt, AvgBytesPerSec) == 12 && offsetof(TWaveFmt, BlockAlign) == 16 &&
              offsetof(TWaveFmt, BitsPerSample) == 18 && offsetof(TWaveFmt, cbSize) == 20 &&
              offsetof(TWaveFmt, ValidBitsPerSample) == 22 && offsetof(TWaveFmt, ChannelMask) == 24 &&
              offsetof(TWaveFmt, SubFormat) == 28);

struct TAIFFInformation {
  std::uint16_t Channels = 0;
  std::uint32_t SampleFrames = 0;
  std::uint16_t SampleSize = 0;
  double SampleRate = 0;
  std::u16string CompressionID;
  std::u16string Compression;
};

enum TDSFChannelType {
  dsfctUnknown, dsfctMono, dsfctStereo, dsfct3Channels, dsfctQuad, dsfct4Channels, dsfct5Channels, dsfct51Channels
};

class TDSFInfo {
 public:
  std::uint32_t FormatVersion = 0;
  std::uint32_t FormatID = 0;
  TDSFChannelType ChannelType = dsfctUnknown;
  std::uint32_t ChannelNumber = 0;
  std::uint32_t SamplingFrequency = 0;
  std::uint32_t BitsPerSample = 0;
  std::uint64_t SampleCount = 0;  // samples per channel
  std::uint32_t BlockSizePerChannel = 0;
  double PlayTime = 0;

  // kbit/s; 0 when there is no play time to divide by.
  std::int32_t BitRate() const;
  void Clear() { *this = TDSFInfo(); }
  void Assign(const TDSFInfo& source) { *this = source; }
};

class TDFFInfo {
 public:
  TDFFInfo() { ResetData(); }

  std::u16string FormatVersion;
  std::uint32_t SampleRate = 0;
  std::uint16_t ChannelNumber = 0;
  std::u16string CompressionName;
  std::uint64_t SampleCount = 0;
  double PlayTime = 0;
  std::uint32_t BitRate = 0;
  std::uint64_t SoundDataLength = 0;
  std::uint32_t DSTFramesCount = 0;
  std::uint16_t DSTFramesRate = 0;
  double Ratio = 0;

  void ResetData() { *this = TDFFInfo(NoReset{}); }
  // False when the file cannot be opened or holds no DSDIFF data.
  bool LoadFromFile(const std::u16string& FileName);
  // From offset 0 (an ID3v2 tag in front is passed over); fields the data
  // does not hold keep their values. False when the stream holds no DSDIFF
  // data; a failing stream's EReadError passes. The position is left behind
  // the chunks read.
  bool LoadFromStream(TStream& Stream);

 private:
  struct NoReset {};
  explicit TDFFInfo(NoReset) {}
};

}  // namespace tags
