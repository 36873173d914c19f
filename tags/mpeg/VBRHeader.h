// The headers that encoders put into the first MPEG frame of a file to tell
// its length: Xing (VBR) and Info (CBR) with the LAME extension behind them,
// and Fraunhofer's VBRI. Small values parsed from the frame's bytes; missing
// bytes count as zeros, as reads beyond the end of a file give.
//
//   if (auto x = TXingHeader::Parse(frame.subspan(XingOffset(version, mode)))) ...
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/Stream.h"
#include "mpeg/MPEGHeader.h"

namespace tags {

class TID3v2Tag;

// Bytes from the frame start to the Xing/Info tag: the 4 header bytes and
// the Layer III side information (a CRC after the header is not counted:
// LAME writes the tag there also into CRC-protected files).
int XingOffset(TMPEGVersion Version, TMPEGChannelMode ChannelMode);
// VBRI stands at a fixed place: behind the header and 32 bytes.
inline constexpr int kVBRIOffset = 36;

// The LAME extension: 27 bytes behind the encoder string of a Xing/Info header.
struct TLAMEExtension {
  static constexpr std::size_t kSize = 27;

  std::uint8_t InfoTagRevision = 0, VBRMethod = 0;
  std::int32_t LowpassFilterValue = 0;  // Hz
  float PeakSignalAmplitude = 0;
  std::uint16_t RadioReplayGain = 0, AudiophileReplayGain = 0;
  std::uint8_t EncodingFlags = 0, ATHType = 0;
  std::uint8_t ABROrMinimalBitrate = 0;
  std::int32_t EncoderDelay = 0, EncoderPadding = 0;  // samples
  std::uint8_t Misc = 0, MP3Gain = 0;
  std::uint16_t PresetAndSurroundInfo = 0;
  std::uint32_t MusicLength = 0;
  std::uint16_t MusicCRC = 0, CRC16OfInfoTag = 0;

  // The multi-byte fields other than delay and padding keep their bytes in
  // file order, the first byte lowest.
  static TLAMEExtension Parse(std::span<const std::uint8_t> bytes);
};

struct TXingHeader {
  static constexpr std::size_t kTagSize = 4;
  static constexpr std::size_t kTocSize = 100;
  static constexpr std::size_t kEncoderStringSize = 9;
  // Tag, flags, the four optional fields, the encoder string and the LAME extension.
  static constexpr std::size_t kMaxSize =
      kTagSize + 4 + 4 + 4 + kTocSize + 4 + kEncoderStringSize + TLAMEExtension::kSize;

  static constexpr std::uint32_t kFramesFlag = 0x1;
  static constexpr std::uint32_t kBytesFlag = 0x2;
  static constexpr std::uint32_t kTocFlag = 0x4;
  static constexpr std::uint32_t kQualityFlag = 0x8;

  bool IsXing = false;  // "Xing" (VBR); otherwise "Info" (CBR)
  std::uint32_t Flags = 0;
  std::uint32_t FrameCount = 0, Bytes = 0, Quality = 0;  // 0 when their flag is clear
  std::array<std::uint8_t, kEncoderStringSize> EncoderString{};
  TLAMEExtension LAME;  // whatever stands there; see HasLAMEExtension

  // Bytes starting at the tag; null when they start with neither "Xing" nor "Info".
  static std::optional<TXingHeader> Parse(std::span<const std::uint8_t> bytes);
};

struct TVBRIHeader {
  static constexpr std::size_t kSize = 4 + 2 + 2 + 2 + 4 + 4;

  std::uint16_t Version = 0, Delay = 0, Quality = 0;
  std::uint32_t Bytes = 0, FrameCount = 0;

  // Bytes starting at the tag; null when they do not start with "VBRI".
  static std::optional<TVBRIHeader> Parse(std::span<const std::uint8_t> bytes);
};

// True when the Xing/Info header of the record carries a LAME extension:
// its encoder string is one of LAME's or of ffmpeg's, which writes the same
// layout. The 27 bytes behind any other encoder string are not LAME data,
// and their "delay" and "padding" must not shorten the play time.
bool HasLAMEExtension(const TMPEGHeader& Info);

// Fills the VBR part of Tag.MPEGInfo from a Xing, Info (with LAME extension)
// or VBRI header in the frame at the stream's position.
void ReadVBRHeader(TID3v2Tag& Tag, TStream& Stream);

}  // namespace tags
