// The four-byte MPEG audio frame header as the frame engine judges it.
//
// TFrameHeader is a small value over the header read big-endian; its
// accessors name the bit fields. The engine accepts only seven kinds of frame
// start (0xFF followed by FA, FB, FC, FD, F2, F3 or E3: MPEG-1 Layer II and
// III, MPEG-2 Layer III, MPEG-2.5 Layer III without CRC); GetFrameLength gives
// 4 (never a real length) for every header that is not a valid frame of one
// of those kinds, including the header 0 read at the end of a file. The tag
// library decodes headers on its own (mpeg/MPEGFrameHeader.h);
// tests/HeaderDecodersAgreeTests.cpp holds the two to the same reading.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "VexlorRecords.h"
#include "core/ByteOrder.h"
#include "mpeg/MPEGFrameHeader.h"

namespace vexlor {

inline constexpr int kFrameHeaderSize = 4;
// The length GetFrameLength gives for "no valid frame starts here".
inline constexpr std::int32_t kInvalidFrameLength = 4;
inline constexpr std::int32_t kMinFrameLength = 16;
inline constexpr std::int32_t kMaxFrameLength = 1536;
// Bitrate value of bit-rate index 0 (free format).
inline constexpr std::int32_t kFreeFormatBitrate = 65535;

inline constexpr std::uint8_t kFrameSyncByte = 0xFF;

// The seven second bytes that, after 0xFF, start a frame: the tag library's
// measurement accepts exactly the same set, so both count the same frames.
using tags::IsAcceptedSecondByte;

// Version and layer as the decoded record numbers them.
enum class TMpegVersion : std::int32_t { tmvReserved = 0, tmvMpeg1 = 1, tmvMpeg2 = 2, tmvMpeg25 = 3 };
enum class TMpegLayer : std::int32_t { tmlReserved = 0, tmlLayer1 = 1, tmlLayer2 = 2, tmlLayer3 = 3 };

namespace detail {

using TBitrateRow = std::array<std::int32_t, 16>;

// kbit/s by bit-rate index (ISO/IEC 11172-3 and the low-sampling-frequency
// tables of ISO/IEC 13818-3, shared by MPEG-2 and MPEG-2.5).
inline constexpr TBitrateRow kMpeg1Layer1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
inline constexpr TBitrateRow kMpeg1Layer2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
inline constexpr TBitrateRow kMpeg1Layer3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
inline constexpr TBitrateRow kLsfLayer1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
inline constexpr TBitrateRow kLsfLayer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

inline constexpr std::array<std::int32_t, 3> kMpeg1SampleRates = {44100, 48000, 32000};
inline constexpr std::array<std::int32_t, 3> kMpeg2SampleRates = {22050, 24000, 16000};
inline constexpr std::array<std::int32_t, 3> kMpeg25SampleRates = {11025, 12000, 8000};

inline constexpr unsigned kFreeFormatIndex = 0;
inline constexpr unsigned kBadBitrateIndex = 15;
inline constexpr unsigned kReservedSampleRateIndex = 3;

// Bytes per frame = bit rate (kbit/s) x factor / sample rate (+ padding):
// 1152 samples / 8 bits x 1000 for MPEG-1 Layers II and III, half of that for
// the 576-sample Layer III frames of MPEG-2 and MPEG-2.5.
inline constexpr std::int64_t kMpeg1FrameFactor = 144000;
inline constexpr std::int64_t kLsfLayer3FrameFactor = 72000;

}  // namespace detail

class TFrameHeader {
 public:
  constexpr explicit TFrameHeader(std::uint32_t value) : FValue(value) {}
  // The header at the start of the bytes; null when there are fewer than four.
  static constexpr std::optional<TFrameHeader> Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < static_cast<std::size_t>(kFrameHeaderSize)) return std::nullopt;
    return TFrameHeader(tags::ReadBE32(bytes.data()));
  }

  constexpr std::uint32_t Value() const { return FValue; }

  constexpr unsigned VersionBits() const { return (FValue >> 19) & 0x3; }
  constexpr unsigned LayerBits() const { return (FValue >> 17) & 0x3; }
  constexpr bool HasCrc() const { return ((FValue >> 16) & 0x1) == 0; }
  constexpr unsigned BitrateIndex() const { return (FValue >> 12) & 0xF; }
  constexpr unsigned SampleRateIndex() const { return (FValue >> 10) & 0x3; }
  constexpr bool PaddingBit() const { return ((FValue >> 9) & 0x1) != 0; }
  constexpr bool PrivateBit() const { return ((FValue >> 8) & 0x1) != 0; }
  constexpr unsigned ChannelModeBits() const { return (FValue >> 6) & 0x3; }
  constexpr unsigned ModeExtension() const { return (FValue >> 4) & 0x3; }
  constexpr bool CopyrightBit() const { return ((FValue >> 3) & 0x1) != 0; }
  constexpr bool OriginalBit() const { return ((FValue >> 2) & 0x1) != 0; }
  constexpr unsigned Emphasis() const { return FValue & 0x3; }

  // 0xFF and one of the seven accepted second bytes.
  constexpr bool IsAcceptedStart() const {
    return (FValue >> 24) == kFrameSyncByte && IsAcceptedSecondByte(static_cast<std::uint8_t>(FValue >> 16));
  }

  constexpr TMpegVersion Version() const {
    constexpr std::array<TMpegVersion, 4> kByBits = {TMpegVersion::tmvMpeg25, TMpegVersion::tmvReserved,
                                                     TMpegVersion::tmvMpeg2, TMpegVersion::tmvMpeg1};
    return kByBits[VersionBits()];
  }
  constexpr TMpegLayer Layer() const {
    constexpr std::array<TMpegLayer, 4> kByBits = {TMpegLayer::tmlReserved, TMpegLayer::tmlLayer3,
                                                   TMpegLayer::tmlLayer2, TMpegLayer::tmlLayer1};
    return kByBits[LayerBits()];
  }
  // kbit/s from the standard tables; kFreeFormatBitrate for index 0, 0 for index 15.
  constexpr std::int32_t Bitrate() const {
    const TMpegVersion version = Version();
    const TMpegLayer layer = Layer();
    if (version == TMpegVersion::tmvReserved || layer == TMpegLayer::tmlReserved) return 0;
    const unsigned index = BitrateIndex();
    if (index == detail::kFreeFormatIndex) return kFreeFormatBitrate;
    if (index == detail::kBadBitrateIndex) return 0;
    if (version == TMpegVersion::tmvMpeg1) {
      switch (layer) {
        case TMpegLayer::tmlLayer1: return detail::kMpeg1Layer1[index];
        case TMpegLayer::tmlLayer2: return detail::kMpeg1Layer2[index];
        default: return detail::kMpeg1Layer3[index];
      }
    }
    return layer == TMpegLayer::tmlLayer1 ? detail::kLsfLayer1[index] : detail::kLsfLayer23[index];
  }
  // Hz; 0 for the reserved index 3 or a reserved version.
  constexpr std::int32_t SampleRate() const {
    const unsigned index = SampleRateIndex();
    if (index == detail::kReservedSampleRateIndex) return 0;
    switch (Version()) {
      case TMpegVersion::tmvMpeg1: return detail::kMpeg1SampleRates[index];
      case TMpegVersion::tmvMpeg2: return detail::kMpeg2SampleRates[index];
      case TMpegVersion::tmvMpeg25: return detail::kMpeg25SampleRates[index];
      default: return 0;
    }
  }
  // Trunc(bitrate x factor / sample rate + padding) without a range check, in
  // exact integer arithmetic (for these non-negative values it equals the
  // double-precision form); kInvalidFrameLength without a sample rate.
  constexpr std::int64_t RawFrameLength() const {
    const std::int64_t sampleRate = SampleRate();
    if (sampleRate == 0) return kInvalidFrameLength;
    const std::int64_t factor = Version() != TMpegVersion::tmvMpeg1 && Layer() == TMpegLayer::tmlLayer3
                                    ? detail::kLsfLayer3FrameFactor
                                    : detail::kMpeg1FrameFactor;
    return std::int64_t{Bitrate()} * factor / sampleRate + (PaddingBit() ? 1 : 0);
  }

 private:
  std::uint32_t FValue;
};

namespace detail {

// The length rule for one header, as the table below holds it.
constexpr std::int32_t ComputeFrameLength(std::uint32_t header) {
  const TFrameHeader h(header);
  // Only the accepted kinds are frames for this engine; this also turns away
  // the header 0 that an unreadable position gives.
  if (!h.IsAcceptedStart()) return kInvalidFrameLength;
  if (h.Version() == TMpegVersion::tmvReserved || h.Layer() == TMpegLayer::tmlReserved) return kInvalidFrameLength;
  if (h.Bitrate() == 0 || h.SampleRate() == 0) return kInvalidFrameLength;
  const std::int64_t length = h.RawFrameLength();
  if (length < kMinFrameLength || length > kMaxFrameLength) return kInvalidFrameLength;
  return static_cast<std::int32_t>(length);
}

// The length depends on the second byte and on bits 15..9 (bit-rate index,
// sample-rate index, padding): one entry per second byte and those 7 bits,
// worked out at compile time, so the walks pay a look-up per frame.
inline constexpr auto kFrameLengths = [] {
  std::array<std::int16_t, 256 * 128> table{};
  for (std::uint32_t second = 0; second < 256; ++second) {
    for (std::uint32_t low = 0; low < 128; ++low) {
      table[second * 128 + low] =
          static_cast<std::int16_t>(ComputeFrameLength(0xFF000000u | (second << 16) | (low << 9)));
    }
  }
  return table;
}();

}  // namespace detail

// The frame length in bytes (16..1536), or kInvalidFrameLength.
constexpr std::int32_t GetFrameLength(std::uint32_t header) {
  if ((header >> 24) != kFrameSyncByte) return kInvalidFrameLength;
  return detail::kFrameLengths[((header >> 16) & 0xFF) * 128 + ((header >> 9) & 0x7F)];
}

// Fills the record from a header at the given position; a header of 0 (the
// value read where no four bytes are) leaves the record unchanged.
void DecodeFrameHeader(TVexlorFrameInfo& info, std::uint32_t header, std::int64_t position);

}  // namespace vexlor
