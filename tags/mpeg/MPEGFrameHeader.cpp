// Decoding of the MPEG audio frame header (ISO/IEC 11172-3 and 13818-3): the
// bit-rate and sample-rate tables, the frame length, the decoded record, and
// the stream readers built on them.
#include "mpeg/MPEGFrameHeader.h"

#include <array>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"

namespace tags {
namespace {

using TBitRateRow = std::array<std::uint16_t, 16>;

// kbit/s by bit-rate index; MPEG-2.5 shares the low-sampling-frequency rows
// of MPEG-2. Index 0 (free format) and 15 (bad) are handled apart.
constexpr TBitRateRow kMPEG1Layer1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
constexpr TBitRateRow kMPEG1Layer2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
constexpr TBitRateRow kMPEG1Layer3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr TBitRateRow kLSFLayer1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
constexpr TBitRateRow kLSFLayer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

constexpr unsigned kFreeFormatIndex = 0;
constexpr unsigned kBadBitRateIndex = 15;
// The rate tables hold three entries, so SampleRate must turn index 3 away before the lookup or it
// would read past their end.
constexpr unsigned kReservedSampleRateIndex = 3;

// Hz by sample-rate index 0..2.
constexpr std::array<std::uint32_t, 3> kMPEG1Rates = {44100, 48000, 32000};
constexpr std::array<std::uint32_t, 3> kMPEG2Rates = {22050, 24000, 16000};
constexpr std::array<std::uint32_t, 3> kMPEG25Rates = {11025, 12000, 8000};

// Bytes per frame = kbit/s x factor / Hz (+ padding): samples per frame / 8
// bits x 1000. Layer I counts in 4-byte slots.
constexpr std::int64_t kLayer1SlotFactor = 12000;
// For Layer I, 384 samples / 8 bits / 4 bytes x 1000 gives the 12000 above, so a padding slot adds
// four bytes, not one.
constexpr std::int64_t kLayer1SlotSize = 4;
constexpr std::int64_t k1152SampleFactor = 144000;
// 576 / 8 x 1000 = 72000, for Layer III of MPEG-2 and 2.5; the other Layer II and III frames hold
// 1152 samples and take 144000.
constexpr std::int64_t k576SampleFactor = 72000;

}  // namespace

TMPEGFrameHeader TMPEGFrameHeader::Parse(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, kMPEGFrameHeaderSize> b{};
  // Both bounds are needed: input may be shorter or longer than four bytes. FF FB 90 alone gives
  // 0xFFFB9000.
  for (std::size_t i = 0; i < b.size() && i < bytes.size(); ++i) b[i] = bytes[i];
  return TMPEGFrameHeader(ReadBE32(b.data()));
}

TMPEGVersion TMPEGFrameHeader::Version() const {
  // Indexed by the raw bit pattern, whose order differs from the enum's, so a cast would be wrong.
  // Second byte 0xFB has version bits 3 (MPEG-1), 0xF3 has 2 (MPEG-2) and 0xE3 has 0 (MPEG-2.5);
  // pattern 1 is reserved.
  constexpr std::array<TMPEGVersion, 4> kByBits = {tmpegv25, tmpegvUnknown, tmpegv2, tmpegv1};
  return kByBits[VersionBits()];
}

TMPEGLayer TMPEGFrameHeader::Layer() const {
  // The patterns run backwards: 1 is Layer III and 3 is Layer I. 0xFB has layer bits 1, hence
  // Layer III.
  constexpr std::array<TMPEGLayer, 4> kByBits = {tmpeglUnknown, tmpegl3, tmpegl2, tmpegl1};
  return kByBits[LayerBits()];
}

TMPEGChannelMode TMPEGFrameHeader::ChannelMode() const {
  constexpr std::array<TMPEGChannelMode, 4> kByBits = {tmpegcmStereo, tmpegcmJointStereo, tmpegcmDualChannel,
                                                       tmpegcmMono};
  return kByBits[ChannelModeBits()];
}

TMPEGModeExtension TMPEGFrameHeader::ModeExtension() const {
  constexpr std::array<TMPEGModeExtension, 4> kByBits = {tmpegmeNone, tmpegmeIntensity, tmpegmeMS,
                                                         tmpegmeIntensityMS};
  // The extension bits have a meaning in joint stereo alone, so other modes report none whatever
  // the bits hold. A last byte of 0x64 has mode bits 1 (joint stereo) and extension bits 2 (MS).
  return ChannelMode() == tmpegcmJointStereo ? kByBits[ModeExtensionBits()] : tmpegmeNone;
}

TMPEGEmphasis TMPEGFrameHeader::Emphasis() const {
  constexpr std::array<TMPEGEmphasis, 4> kByBits = {tmpegeNo, tmpege5015, tmpegeUnknown, tmpegeCCITJ17};
  return kByBits[EmphasisBits()];
}

std::uint32_t TMPEGFrameHeader::BitRate() const {
  const TMPEGVersion version = Version();
  const TMPEGLayer layer = Layer();
  // This test has to precede the free-format one: otherwise a header with a reserved version or
  // layer and index 0 would report 65535 instead of 0.
  if (version == tmpegvUnknown || layer == tmpeglUnknown) return 0;
  const unsigned index = BitRateIndex();
  if (index == kFreeFormatIndex) return kFreeFormatBitRate;
  if (index == kBadBitRateIndex) return 0;
  if (version == tmpegv1) {
    // Header 0xFFFB9064 has index 9, which is 128 kbit/s in the MPEG-1 Layer III row; the same
    // index in an MPEG-2 Layer III header gives 80 from the row below.
    const TBitRateRow& row = layer == tmpegl1 ? kMPEG1Layer1 : layer == tmpegl2 ? kMPEG1Layer2 : kMPEG1Layer3;
    return row[index];
  }
  return layer == tmpegl1 ? kLSFLayer1[index] : kLSFLayer23[index];
}

std::uint32_t TMPEGFrameHeader::SampleRate() const {
  const unsigned index = SampleRateIndex();
  if (index == kReservedSampleRateIndex) return 0;
  switch (Version()) {
    case tmpegv1: return kMPEG1Rates[index];
    case tmpegv2: return kMPEG2Rates[index];
    case tmpegv25: return kMPEG25Rates[index];
    default: return 0;
  }
}

// Integer arithmetic: for these tables it gives exactly Trunc(kbit/s / Hz x
// factor + padding) in double precision, which is how the frame engine counts.
std::int32_t TMPEGFrameHeader::FrameLength() const {
  // 64 bits are needed for the product: free format gives 65535 x 144000 = 9437040000, too large
  // for 32 bits. The quotient fits the 32-bit result again.
  const std::int64_t bitRate = BitRate();
  const std::int64_t sampleRate = SampleRate();
  const TMPEGLayer layer = Layer();
  // Leaving here also keeps a reserved sample rate from causing a division by zero below.
  if (bitRate == 0 || sampleRate == 0 || layer == tmpeglUnknown) return 0;
  const std::int64_t padding = PaddingBit() ? 1 : 0;
  if (layer == tmpegl1)
    return static_cast<std::int32_t>((bitRate * kLayer1SlotFactor / sampleRate + padding) * kLayer1SlotSize);
  const std::int64_t factor = layer == tmpegl3 && Version() != tmpegv1 ? k576SampleFactor : k1152SampleFactor;
  // 128 kbit/s MPEG-1 Layer III at 44100 Hz: 18432000 / 44100 is cut to 417, and padding makes it
  // 418. Padding is added after the division, so it counts as one whole byte.
  return static_cast<std::int32_t>(bitRate * factor / sampleRate + padding);
}

// Builds a fresh record, so the Xing, VBRI and LAME fields start at their defaults. ReadVBRHeader
// relies on that: it does not clear the Has flags itself, and it takes the version and channel
// mode set here.
TMPEGHeader TMPEGFrameHeader::Decode(std::int64_t position) const {
  TMPEGHeader h;
  h.Position = position;
  h.Header = FValue;
  h.FrameSize = FrameLength();
  h.Version = Version();
  h.Layer = Layer();
  // The bit is inverted: 0 means that a CRC follows the header. Second byte 0xFA therefore gives
  // true and 0xFB false.
  h.CRC = !ProtectionBit();
  h.BitRate = BitRate();
  h.SampleRate = SampleRate();
  h.Padding = PaddingBit();
  h._Private = PrivateBit();
  h.ChannelMode = ChannelMode();
  h.ModeExtension = ModeExtension();
  h.Copyrighted = CopyrightBit();
  h.Original = OriginalBit();
  h.Emphasis = Emphasis();
  return h;
}

int SamplesPerFrame(TMPEGVersion Version, TMPEGLayer Layer) {
  if (Version == tmpegvUnknown) return 0;
  switch (Layer) {
    case tmpegl1: return 384;
    case tmpegl2: return 1152;
    case tmpegl3: return Version == tmpegv1 ? 1152 : 576;
    default: return 0;
  }
}

std::int32_t MPEGFrameSizeAt(TStream& Stream) {
  TStreamPositionGuard keep(Stream);
  std::array<std::uint8_t, kMPEGFrameHeaderSize> bytes{};
  ReadZeroFilled(Stream, bytes.data(), static_cast<std::int64_t>(bytes.size()));
  const TMPEGFrameHeader header = TMPEGFrameHeader::Parse(bytes);
  // A zero covers both a rejected start and an accepted one with an unusable rate, so
  // SeekFirstMPEGFrame can test for a length above 0 alone.
  return header.IsAcceptedStart() ? header.FrameLength() : 0;
}

// Decodes whatever four bytes stand here without testing for an accepted start, so the stream must
// already be at a frame, as SeekFirstMPEGFrame leaves it.
TMPEGHeader ReadMPEGHeader(TStream& Stream) {
  const std::int64_t start = Stream.Position();
  std::array<std::uint8_t, kMPEGFrameHeaderSize> bytes{};
  ReadZeroFilled(Stream, bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // ReadVBRHeader measures its offsets from the start of this same header, so the four bytes must
  // not stay consumed.
  Stream.SetPosition(start);
  return TMPEGFrameHeader::Parse(bytes).Decode(start);
}

}  // namespace tags
