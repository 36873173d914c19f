// TMPEGFrameHeader: the four bytes of an MPEG audio frame header, read
// big-endian, with accessors for its bit fields and the standard tables
// (bit rate, sample rate, frame length) behind them.
//
//   const TMPEGFrameHeader h = TMPEGFrameHeader::Parse(bytes);
//   if (h.IsAcceptedStart()) length = h.FrameLength();
//
// Only seven frame starts count as the beginning of a frame (0xFF followed by
// FA, FB, FC, FD, F2, F3 or E3): the same set the frame engine accepts, so
// that the frame duration measured here fits the frames it counts. The
// engine's tests (HeaderDecodersAgreeTests.cpp) hold both decoders to the
// same reading of every accepted header.
#pragma once

#include <cstdint>
#include <span>

#include "core/Stream.h"
#include "mpeg/MPEGHeader.h"

namespace tags {

inline constexpr int kMPEGFrameHeaderSize = 4;
inline constexpr std::uint8_t kMPEGFrameSyncByte = 0xFF;
// Bit rate given for bit-rate index 0 (free format), in kbit/s.
inline constexpr std::uint32_t kFreeFormatBitRate = 65535;

// True for the bytes that may follow 0xFF at an accepted frame start:
// MPEG-1 Layer III and II with and without CRC, MPEG-2 Layer III with and
// without CRC, MPEG-2.5 Layer III without CRC.
constexpr bool IsAcceptedSecondByte(std::uint8_t b) {
  return b == 0xFA || b == 0xFB || b == 0xFC || b == 0xFD || b == 0xF2 || b == 0xF3 || b == 0xE3;
}

class TMPEGFrameHeader {
 public:
  constexpr explicit TMPEGFrameHeader(std::uint32_t value) : FValue(value) {}
  // The header at the start of the bytes; missing bytes count as zeros.
  static TMPEGFrameHeader Parse(std::span<const std::uint8_t> bytes);

  constexpr std::uint32_t Value() const { return FValue; }

  constexpr unsigned VersionBits() const { return (FValue >> 19) & 0x3; }
  constexpr unsigned LayerBits() const { return (FValue >> 17) & 0x3; }
  constexpr bool ProtectionBit() const { return ((FValue >> 16) & 0x1) != 0; }
  constexpr unsigned BitRateIndex() const { return (FValue >> 12) & 0xF; }
  constexpr unsigned SampleRateIndex() const { return (FValue >> 10) & 0x3; }
  constexpr bool PaddingBit() const { return ((FValue >> 9) & 0x1) != 0; }
  constexpr bool PrivateBit() const { return ((FValue >> 8) & 0x1) != 0; }
  constexpr unsigned ChannelModeBits() const { return (FValue >> 6) & 0x3; }
  constexpr unsigned ModeExtensionBits() const { return (FValue >> 4) & 0x3; }
  constexpr bool CopyrightBit() const { return ((FValue >> 3) & 0x1) != 0; }
  constexpr bool OriginalBit() const { return ((FValue >> 2) & 0x1) != 0; }
  constexpr unsigned EmphasisBits() const { return FValue & 0x3; }

  constexpr bool IsAcceptedStart() const {
    return (FValue >> 24) == kMPEGFrameSyncByte && IsAcceptedSecondByte(static_cast<std::uint8_t>(FValue >> 16));
  }

  TMPEGVersion Version() const;
  TMPEGLayer Layer() const;
  TMPEGChannelMode ChannelMode() const;
  TMPEGModeExtension ModeExtension() const;
  TMPEGEmphasis Emphasis() const;
  // kbit/s; kFreeFormatBitRate for index 0, 0 for index 15 or an unknown
  // version or layer.
  std::uint32_t BitRate() const;
  // Hz; 0 for the reserved index or an unknown version.
  std::uint32_t SampleRate() const;
  // Bytes in the frame, header included; 0 when the bit rate or the sample
  // rate is 0 or the layer is unknown.
  std::int32_t FrameLength() const;

  // Every field of the header record filled from these bits.
  TMPEGHeader Decode(std::int64_t position) const;

 private:
  std::uint32_t FValue;
};

// 384, 576 or 1152; 0 for an unknown version or layer.
int SamplesPerFrame(TMPEGVersion Version, TMPEGLayer Layer);

// The length of the frame whose header starts at the stream's position, when
// it is one of the accepted frame starts with a usable bit rate and sample
// rate; 0 otherwise. The position is kept.
std::int32_t MPEGFrameSizeAt(TStream& Stream);

// The frame header at the stream's position, decoded; the position is kept.
TMPEGHeader ReadMPEGHeader(TStream& Stream);

}  // namespace tags
