// Xing/Info, LAME and VBRI headers, and the step of the audio measurement
// that reads them from the first frame into the tag's MPEGInfo.
#include "mpeg/VBRHeader.h"

#include <algorithm>
#include <bit>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"
#include "id3v2/ID3v2Tag.h"
#include "mpeg/MPEGFrameHeader.h"

namespace tags {
namespace {

// Layer III side information in bytes, by version and channel count.
constexpr int kSideInfoMPEG1Mono = 17;
constexpr int kSideInfoMPEG1Stereo = 32;
constexpr int kSideInfoLSFMono = 9;
constexpr int kSideInfoLSFStereo = 17;

// Every byte of the first frame that any of the three headers can reach.
constexpr std::size_t kVBRWindowSize = kMPEGFrameHeaderSize + kSideInfoMPEG1Stereo + TXingHeader::kMaxSize;
// Lets ReadVBRHeader cut the VBRI header out of the same window without a length check of its own.
static_assert(kVBRWindowSize >= kVBRIOffset + TVBRIHeader::kSize);

// A fixed-size copy of the bytes from offset on, zeros where they end.
template <std::size_t N>
std::array<std::uint8_t, N> Slice(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::array<std::uint8_t, N> out{};
  // Without this test an offset beyond the end would make the unsigned subtraction below wrap to a
  // huge count.
  if (offset < bytes.size()) {
    const std::size_t n = std::min(N, bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
  }
  return out;
}

}  // namespace

// Offset from the start of the frame: the 4 header bytes plus the side information. MPEG-1 gives
// 21 for mono and 36 otherwise, MPEG-2 and 2.5 give 13 and 21. An unknown version or channel mode
// falls back to 4, directly behind the header.
int XingOffset(TMPEGVersion Version, TMPEGChannelMode ChannelMode) {
  if (ChannelMode == tmpegcmUnknown) return 4;
  const bool mono = ChannelMode == tmpegcmMono;
  switch (Version) {
    case tmpegv1: return 4 + (mono ? kSideInfoMPEG1Mono : kSideInfoMPEG1Stereo);
    case tmpegv2:
    case tmpegv25: return 4 + (mono ? kSideInfoLSFMono : kSideInfoLSFStereo);
    default: return 4;
  }
}

TLAMEExtension TLAMEExtension::Parse(std::span<const std::uint8_t> bytes) {
  // The fixed-size copy makes the indexes below valid for short input; fields beyond its end come
  // out as 0.
  const auto b = Slice<kSize>(bytes, 0);
  TLAMEExtension e;
  e.InfoTagRevision = b[0] >> 4;
  e.VBRMethod = b[0] & 0x0F;
  // The byte counts in steps of 100 Hz: 160 stands for 16000.
  e.LowpassFilterValue = b[1] * 100;
  e.PeakSignalAmplitude = std::bit_cast<float>(ReadLE32(&b[2]));
  e.RadioReplayGain = ReadLE16(&b[6]);
  e.AudiophileReplayGain = ReadLE16(&b[8]);
  e.EncodingFlags = b[10] >> 4;
  e.ATHType = b[10] & 0x0F;
  e.ABROrMinimalBitrate = b[11];
  // Two 12-bit numbers in three bytes.
  e.EncoderDelay = b[12] * 16 + (b[13] >> 4);
  // The middle byte is shared: its high half ends the delay, its low half starts the padding.
  // Bytes 24 05 E8 give a delay of 36 x 16 + 0 = 576 and a padding of 5 x 256 + 232 = 1512.
  e.EncoderPadding = (b[13] & 0x0F) * 256 + b[14];
  e.Misc = b[15];
  e.MP3Gain = b[16];
  e.PresetAndSurroundInfo = ReadLE16(&b[17]);
  e.MusicLength = ReadLE32(&b[19]);
  e.MusicCRC = ReadLE16(&b[23]);
  e.CRC16OfInfoTag = ReadLE16(&b[25]);
  return e;
}

// Both tags share one layout, and only the name tells them apart. Optional fields that are absent
// take no room, so the position of what follows depends on the flags and the fields must be read
// in this order.
std::optional<TXingHeader> TXingHeader::Parse(std::span<const std::uint8_t> bytes) {
  const auto b = Slice<kMaxSize>(bytes, 0);
  TXingHeader x;
  if (StartsWith(b, "Xing")) {
    x.IsXing = true;
  } else if (!StartsWith(b, "Info")) {
    return std::nullopt;
  }
  std::size_t at = kTagSize;
  x.Flags = ReadBE32(&b[at]);
  at += 4;
  // A missing count stays at its default rather than shifting the rest: with the frames and bytes
  // flags set, the next field starts 8 bytes behind the flags; with one of them, 4.
  if (x.Flags & kFramesFlag) {
    x.FrameCount = ReadBE32(&b[at]);
    at += 4;
  }
  if (x.Flags & kBytesFlag) {
    x.Bytes = ReadBE32(&b[at]);
    at += 4;
  }
  // The seek table is stepped over, not kept.
  if (x.Flags & kTocFlag) at += kTocSize;
  if (x.Flags & kQualityFlag) {
    x.Quality = ReadBE32(&b[at]);
    at += 4;
  }
  // The encoder string has no flag of its own and directly follows the last field present. The
  // copy is unchecked, so kMaxSize must cover the case with every optional field.
  std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), kEncoderStringSize, x.EncoderString.begin());
  at += kEncoderStringSize;
  // Parsed whatever the encoder string says; HasLAMEExtension decides later whether the values
  // mean anything.
  x.LAME = TLAMEExtension::Parse(std::span(b).subspan(at));
  return x;
}

std::optional<TVBRIHeader> TVBRIHeader::Parse(std::span<const std::uint8_t> bytes) {
  // Unlike the Xing layout this one has no optional fields, so fixed offsets do.
  const auto b = Slice<kSize>(bytes, 0);
  if (!StartsWith(b, "VBRI")) return std::nullopt;
  TVBRIHeader v;
  v.Version = ReadBE16(&b[4]);
  v.Delay = ReadBE16(&b[6]);
  v.Quality = ReadBE16(&b[8]);
  v.Bytes = ReadBE32(&b[10]);
  v.FrameCount = ReadBE32(&b[14]);
  return v;
}

// Judges by the encoder string, since the extension is parsed for every Xing or Info tag.
// CountedSamples asks here before it subtracts delay and padding, which would otherwise be
// arbitrary bytes.
bool HasLAMEExtension(const TMPEGHeader& Info) {
  if (!Info.HasXing && !Info.HasInfo) return false;
  // LAME writes "LAME3.100" (some 3.99 builds "L3.99r"); ffmpeg "Lavf..."
  // from its muxer or "Lavc..." from its encoder.
  constexpr std::u16string_view kLAMEEncoderPrefixes[] = {u"LAME", u"L3.99", u"Lavf", u"Lavc"};
  return std::any_of(std::begin(kLAMEEncoderPrefixes), std::end(kLAMEEncoderPrefixes),
                     [&](std::u16string_view prefix) { return Info.EncoderShortVersionString.starts_with(prefix); });
}

// Needs MPEGInfo from ReadMPEGHeader and the stream at that same header, because version and
// channel mode decide where the Xing tag is looked for.
void ReadVBRHeader(TID3v2Tag& Tag, TStream& Stream) {
  TMPEGHeader& info = Tag.MPEGInfo;
  // Cleared before reading, so that a failed read or a frame without any of these headers leaves
  // no earlier counts for PlayTime and MeasureBitRate.
  info.VBR = false;
  info.FrameCount = 0;
  info.Quality = 0;
  info.Bytes = 0;
  std::array<std::uint8_t, kVBRWindowSize> frame{};
  try {
    TStreamPositionGuard keep(Stream);
    ReadZeroFilled(Stream, frame.data(), static_cast<std::int64_t>(frame.size()));
  } catch (const std::exception&) {
    return;  // a stream that fails here has nothing to tell
  }
  const std::span<const std::uint8_t> bytes(frame);

  if (const auto xing = TXingHeader::Parse(bytes.subspan(XingOffset(info.Version, info.ChannelMode)))) {
    info.HasXing = xing->IsXing;
    info.HasInfo = !xing->IsXing;
    // "Info" marks a constant bit rate: MeasureBitRate then keeps the header's rate, while
    // PlayTime still uses the frame count.
    info.VBR = xing->IsXing;
    info.FrameCount = xing->FrameCount;
    info.Bytes = xing->Bytes;
    info.Quality = xing->Quality;
    info.EncoderShortVersionString.clear();
    // Each byte becomes one character without decoding, and zero bytes are kept, so the length is
    // always kEncoderStringSize.
    for (std::uint8_t c : xing->EncoderString) info.EncoderShortVersionString += static_cast<char16_t>(c);
    const TLAMEExtension& lame = xing->LAME;
    info.InfoTagRevision = lame.InfoTagRevision;
    info.VBRMethod = lame.VBRMethod;
    info.LowpassFilterValue = lame.LowpassFilterValue;
    info.PeakSignalSmplitude = lame.PeakSignalAmplitude;
    info.RadioReplayGain = lame.RadioReplayGain;
    info.AudiophileReplayGain = lame.AudiophileReplayGain;
    info.EncodingFlags = lame.EncodingFlags;
    info.ATHType = lame.ATHType;
    info.ABROrMinimalBitrate = lame.ABROrMinimalBitrate;
    info.EncoderDelay = lame.EncoderDelay;
    info.EncoderPadding = lame.EncoderPadding;
    info.Misc = lame.Misc;
    info.MP3Gain = lame.MP3Gain;
    info.PresetAndSurroundInfo = lame.PresetAndSurroundInfo;
    info.MusicLength = lame.MusicLength;
    info.MusicCRC = lame.MusicCRC;
    info.CRC16OfInfoTag = lame.CRC16OfInfoTag;
  } else if (const auto vbri = TVBRIHeader::Parse(bytes.subspan(kVBRIOffset))) {
    info.HasVBRI = true;
    // A VBRI header implies a variable bit rate. It brings no encoder string, so HasLAMEExtension
    // stays false and the play time uses the full frame count.
    info.VBR = true;
    info.Quality = vbri->Quality;
    info.Bytes = vbri->Bytes;
    info.FrameCount = vbri->FrameCount;
  }
}

}  // namespace tags
