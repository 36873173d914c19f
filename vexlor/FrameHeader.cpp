// Decoding of an MPEG audio frame header into the 64-byte record.
#include "FrameHeader.h"

namespace vexlor {
namespace {

constexpr TVexlorBool AsBool(bool b) { return b ? kVexlorTrue : kVexlorFalse; }

// Channel mode bits.
constexpr unsigned kStereo = 0, kJointStereo = 1, kDualChannel = 2;

}  // namespace

void DecodeFrameHeader(TVexlorFrameInfo& info, std::uint32_t header, std::int64_t position) {
  if (header == 0) return;
  const TFrameHeader h(header);
  info.Position = position;
  info.Header = header;
  info.Version = static_cast<std::int32_t>(h.Version());
  info.Layer = static_cast<std::int32_t>(h.Layer());
  info.Protected = AsBool(h.HasCrc());
  info.Bitrate = h.Bitrate();
  info.SampleRate = h.SampleRate();
  info.Padding = AsBool(h.PaddingBit());
  info.Private = AsBool(h.PrivateBit());
  info.Copyright = AsBool(h.CopyrightBit());
  info.Original = AsBool(h.OriginalBit());
  info.Emphasis = static_cast<std::int32_t>(h.Emphasis());
  switch (h.ChannelModeBits()) {
    case kStereo: info.ChannelMode = 0; break;
    case kJointStereo: info.ChannelMode = 1 + static_cast<std::int32_t>(h.ModeExtension()); break;
    case kDualChannel: info.ChannelMode = 5; break;
    default: info.ChannelMode = 6; break;
  }
  // No range check here: the analysis decodes only frames already found valid.
  info.FrameLength = static_cast<std::int32_t>(h.RawFrameLength());
  info.Reserved[0] = info.Reserved[1] = info.Reserved[2] = info.Reserved[3] = 0;
}

}  // namespace vexlor
