// The frame engine and the tag library decode MPEG frame headers with
// decoders of their own; the program turns times into frame numbers by the
// tag library's frame duration and copies the frames the engine counts, so
// the two must read every accepted header alike. This runs all of them
// (0xFF, one of the seven accepted second bytes, any third and fourth byte)
// through both and compares every field.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "FrameHeader.h"
#include "mpeg/MPEGFrameHeader.h"

using namespace vexlor;

namespace {

constexpr std::uint8_t kAcceptedSecondBytes[] = {0xFA, 0xFB, 0xFC, 0xFD, 0xF2, 0xF3, 0xE3};

std::int32_t EngineVersion(tags::TMPEGVersion v) {
  switch (v) {
    case tags::tmpegv1: return 1;
    case tags::tmpegv2: return 2;
    case tags::tmpegv25: return 3;
    default: return 0;
  }
}

std::int32_t EngineLayer(tags::TMPEGLayer l) {
  switch (l) {
    case tags::tmpegl1: return 1;
    case tags::tmpegl2: return 2;
    case tags::tmpegl3: return 3;
    default: return 0;
  }
}

// 0 stereo, 1..4 joint stereo with mode extension 0..3, 5 dual, 6 single.
std::int32_t EngineChannelMode(tags::TMPEGChannelMode mode, tags::TMPEGModeExtension extension) {
  switch (mode) {
    case tags::tmpegcmStereo: return 0;
    case tags::tmpegcmJointStereo: return 1 + (extension - tags::tmpegmeNone);
    case tags::tmpegcmDualChannel: return 5;
    case tags::tmpegcmMono: return 6;
    default: return -1;
  }
}

// The emphasis bits 0..3 that the enumeration stands for.
std::int32_t EmphasisBits(tags::TMPEGEmphasis e) {
  switch (e) {
    case tags::tmpegeNo: return 0;
    case tags::tmpege5015: return 1;
    case tags::tmpegeUnknown: return 2;
    case tags::tmpegeCCITJ17: return 3;
  }
  return -1;
}

TVexlorBool AsEngineBool(bool b) { return b ? kVexlorTrue : kVexlorFalse; }

// What differs for one header, empty when nothing does.
std::string Differences(std::uint32_t header) {
  const tags::TMPEGFrameHeader tagHeader(header);
  const tags::TMPEGHeader t = tagHeader.Decode(0);
  TVexlorFrameInfo e{};
  DecodeFrameHeader(e, header, 0);
  std::ostringstream out;
  auto compare = [&](const char* field, std::int64_t tagValue, std::int64_t engineValue) {
    if (tagValue != engineValue) out << " " << field << " " << tagValue << "/" << engineValue;
  };
  compare("version", EngineVersion(t.Version), e.Version);
  compare("layer", EngineLayer(t.Layer), e.Layer);
  compare("crc", AsEngineBool(t.CRC), e.Protected);
  compare("bitrate", t.BitRate, e.Bitrate);
  compare("samplerate", t.SampleRate, e.SampleRate);
  compare("padding", AsEngineBool(t.Padding), e.Padding);
  compare("private", AsEngineBool(t._Private), e.Private);
  compare("channelmode", EngineChannelMode(t.ChannelMode, t.ModeExtension), e.ChannelMode);
  compare("copyright", AsEngineBool(t.Copyrighted), e.Copyright);
  compare("original", AsEngineBool(t.Original), e.Original);
  compare("emphasis", EmphasisBits(t.Emphasis), e.Emphasis);
  // A frame for the engine has the length the tag library gives it; the
  // only further rule of the engine is its range, 16..1536 bytes, outside
  // which the tag library's length (0 for no bit rate or sample rate, far
  // over 100 000 for free format) has no valid frame either.
  const std::int32_t engineLength = GetFrameLength(header);
  const std::int32_t tagLength = tagHeader.FrameLength();
  if (engineLength != kInvalidFrameLength) {
    compare("length", tagLength, engineLength);
    compare("decodedlength", t.FrameSize, e.FrameLength);
  } else if (tagLength >= kMinFrameLength && tagLength <= kMaxFrameLength) {
    out << " length " << tagLength << "/invalid";
  }
  if (!tagHeader.IsAcceptedStart()) out << " not accepted by the tag library";
  return out.str();
}

}  // namespace

TEST(HeaderDecoders, AgreeOnEveryAcceptedHeader) {
  int mismatches = 0;
  int validFrames = 0;
  for (const std::uint8_t second : kAcceptedSecondBytes) {
    for (std::uint32_t low = 0; low <= 0xFFFF; ++low) {
      const std::uint32_t header = 0xFF000000u | std::uint32_t{second} << 16 | low;
      validFrames += GetFrameLength(header) != kInvalidFrameLength;
      const std::string differences = Differences(header);
      if (differences.empty()) continue;
      // The first few name the field; the count tells the rest.
      if (++mismatches <= 10) ADD_FAILURE() << std::hex << "header " << header << ":" << differences;
    }
  }
  EXPECT_EQ(mismatches, 0);
  // Per second byte, 14 bit rates x 3 sample rates x 2 paddings x 2 private
  // bits x 256 values of the low byte (channels and flags), less the MPEG-1
  // Layer II headers over 1536 bytes: 384 kbit/s at 32000 Hz (1728 bytes),
  // for both of its second bytes, both paddings and both private bits. So
  // the loop did check frames, as many as the length rule allows.
  EXPECT_EQ(validFrames, 7 * 14 * 3 * 2 * 2 * 256 - 2 * 2 * 2 * 256);
}
