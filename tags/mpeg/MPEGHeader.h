// TMPEGHeader: the first MPEG audio frame header behind a tag, decoded, with
// the Xing/Info/VBRI and LAME data found in that frame.
#pragma once

#include <cstdint>
#include <string>

namespace tags {

// In these enums 0 means unknown, which is what a default record holds. The values do not follow
// the header's bit patterns; the accessors of TMPEGFrameHeader translate through tables.
enum TMPEGVersion { tmpegvUnknown, tmpegv1, tmpegv2, tmpegv25 };
enum TMPEGLayer { tmpeglUnknown, tmpegl1, tmpegl2, tmpegl3 };
enum TMPEGChannelMode { tmpegcmUnknown, tmpegcmMono, tmpegcmDualChannel, tmpegcmJointStereo, tmpegcmStereo };
enum TMPEGModeExtension { tmpegmeUnknown, tmpegmeNone, tmpegmeIntensity, tmpegmeMS, tmpegmeIntensityMS };
enum TMPEGEmphasis { tmpegeUnknown, tmpegeNo, tmpege5015, tmpegeCCITJ17 };

// Filled in two steps: TMPEGFrameHeader::Decode sets the fields up to Emphasis, then ReadVBRHeader
// those from VBR on.
struct TMPEGHeader {
  // Stream offset of the frame header; the bytes before it are left out when bit rate and play
  // time are worked out.
  std::int64_t Position = 0;
  std::uint32_t Header = 0;
  std::int32_t FrameSize = 0;
  TMPEGVersion Version = tmpegvUnknown;
  TMPEGLayer Layer = tmpeglUnknown;
  bool CRC = false;
  std::uint32_t BitRate = 0;
  std::uint32_t SampleRate = 0;
  bool Padding = false;
  bool _Private = false;
  TMPEGChannelMode ChannelMode = tmpegcmUnknown;
  TMPEGModeExtension ModeExtension = tmpegmeUnknown;
  bool Copyrighted = false;
  bool Original = false;
  TMPEGEmphasis Emphasis = tmpegeUnknown;
  bool VBR = false;
  // 0 means no count is known, and PlayTime then estimates from the bit rate.
  std::int64_t FrameCount = 0;
  std::uint32_t Quality = 0;
  std::int64_t Bytes = 0;
  bool HasInfo = false, HasXing = false, HasVBRI = false;
  std::u16string EncoderShortVersionString;
  std::uint8_t InfoTagRevision = 0, VBRMethod = 0;
  std::int32_t LowpassFilterValue = 0;
  float PeakSignalSmplitude = 0;
  std::uint16_t RadioReplayGain = 0, AudiophileReplayGain = 0;
  std::uint8_t EncodingFlags = 0, ATHType = 0;
  std::uint8_t ABROrMinimalBitrate = 0;
  // Counted in samples, 0 to 4095 for either value; CountedSamples subtracts both.
  std::int32_t EncoderDelay = 0, EncoderPadding = 0;
  std::uint8_t Misc = 0, MP3Gain = 0;
  std::uint16_t PresetAndSurroundInfo = 0;
  std::uint32_t MusicLength = 0;
  std::uint16_t MusicCRC = 0, CRC16OfInfoTag = 0;
};

}  // namespace tags
