// The frame header rule of the engine: which headers are frames, how long
// they are, and how a header decodes into the 64-byte record.
#include <gtest/gtest.h>

#include <cstring>

#include "FrameHeader.h"

using namespace vexlor;

namespace {

// One row of the table below. Name ends up in the test's own name, so it must be unique and hold
// only letters, digits and underscores, as GoogleTest demands.
struct TLengthCase {
  const char* Name;
  std::uint32_t Header;
  // 4 marks a header that gives no valid frame. It can't be mistaken for a length, since valid
  // ones start at 16.
  std::int32_t Length;  // worked out by hand in the comment
};

// Length = trunc(kbit/s x 144000 / Hz) + padding (MPEG-1 Layers II, III);
// x 72000 for MPEG-2 and MPEG-2.5 Layer III; outside 16..1536 it is invalid (4).
const TLengthCase kLengthCases[] = {
    {"Mpeg1Layer3At128kAnd44100", 0xFFFB9000, 417},          // 128*144000/44100 = 417.96
    {"Mpeg1Layer3At128kAnd44100Padded", 0xFFFB9200, 418},    // + 1
    {"Mpeg1Layer3WithCrcAt320kAnd48000", 0xFFFAE400, 960},   // 320*144000/48000
    {"Mpeg1Layer3At32kAnd48000", 0xFFFB1400, 96},            // 32*144000/48000
    {"Mpeg1Layer3At32kAnd32000", 0xFFFB1800, 144},           // 32*144000/32000
    {"Mpeg1Layer2WithCrcAt192kAnd48000", 0xFFFCA400, 576},   // 192*144000/48000
    {"Mpeg1Layer2At384kAnd48000", 0xFFFDE400, 1152},         // 384*144000/48000
    {"Mpeg1Layer2At384kAnd32000IsTooLong", 0xFFFDE800, 4},   // 1728 > 1536
    {"Mpeg2Layer3At8kAnd24000", 0xFFF31400, 24},             // 8*72000/24000
    {"Mpeg2Layer3WithCrcAt160kAnd16000", 0xFFF2E800, 720},   // 160*72000/16000
    {"Mpeg2Layer3At64kAnd22050Padded", 0xFFF38200, 209},     // 64*72000/22050 = 208.98, + 1
    {"Mpeg25Layer3At8kAnd11025", 0xFFE31000, 52},            // 8*72000/11025 = 52.24
    {"Mpeg25Layer3At8kAnd8000", 0xFFE31800, 72},             // 8*72000/8000
    {"Mpeg25Layer3At160kAnd12000", 0xFFE3E400, 960},         // 160*72000/12000
    {"FreeFormatIsInvalid", 0xFFFB0000, 4},
    {"BitrateIndex15IsInvalid", 0xFFFBF000, 4},
    {"SampleRateIndex3IsInvalid", 0xFFFB9C00, 4},
    {"ZeroHeaderIsInvalid", 0x00000000, 4},
    {"Mpeg1Layer1IsNotAFrame", 0xFFFF9000, 4},
    {"Mpeg2Layer2IsNotAFrame", 0xFFF59000, 4},
    {"Mpeg25Layer3WithCrcIsNotAFrame", 0xFFE21000, 4},
    {"ReservedVersionIsNotAFrame", 0xFFEB9000, 4},
};

// Empty because TEST_P only needs a class that carries the parameter type; each table row runs as
// a test of its own.
class FrameLength : public testing::TestWithParam<TLengthCase> {};

}  // namespace

TEST_P(FrameLength, FollowsTheLengthRule) { EXPECT_EQ(GetFrameLength(GetParam().Header), GetParam().Length); }

// The lambda names each test after its row, so a failure reads
// Kinds/FrameLength.FollowsTheLengthRule/FreeFormatIsInvalid rather than ending in a bare index.
INSTANTIATE_TEST_SUITE_P(Kinds, FrameLength, testing::ValuesIn(kLengthCases),
                         [](const auto& kind) { return std::string(kind.param.Name); });

TEST(FrameHeader, AcceptsExactlyTheSevenFrameStarts) {
  int accepted = 0;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int second = 0; second < 256; ++second) {
    // An even value means a CRC follows the header. Layers II and III of MPEG-1 and Layer III of
    // MPEG-2 are accepted with and without it, but MPEG-2.5 Layer III only without: E3 passes, E2
    // doesn't.
    const bool expected = second == 0xFA || second == 0xFB || second == 0xFC || second == 0xFD ||
                          second == 0xF2 || second == 0xF3 || second == 0xE3;
    const bool accepts = IsAcceptedSecondByte(static_cast<std::uint8_t>(second));
    EXPECT_EQ(accepts, expected) << second;
    accepted += accepts;
  }
  EXPECT_EQ(accepted, 7);
}

TEST(FrameHeader, DecodesEveryFieldOfAFrame) {
  // FF FA: MPEG-1 Layer III with CRC. 93 = 1001 00 1 1: 128 kbit/s, 44100 Hz,
  // padding, private. 6D = 01 10 1 1 01: joint stereo, mode extension 2,
  // copyright, original, emphasis 1.
  TVexlorFrameInfo info;
  // The fill is not zero, so a field the decoder fails to write shows up as garbage instead of
  // passing for 0.
  std::memset(&info, 0xAB, sizeof info);
  // The position is over 32 bits, so cutting it down on the way into the record would fail the
  // next check.
  DecodeFrameHeader(info, 0xFFFA936D, 5'000'000'000);
  EXPECT_EQ(info.Position, 5'000'000'000);
  EXPECT_EQ(info.Header, 0xFFFA936Du);
  EXPECT_EQ(info.FrameLength, 418);
  EXPECT_EQ(info.Version, 1);
  EXPECT_EQ(info.Layer, 3);
  // True is stored as -1, not 1. The header bit is inverted: the 0 that ends FA means a CRC is
  // present.
  EXPECT_EQ(info.Protected, -1);
  EXPECT_EQ(info.Bitrate, 128);
  EXPECT_EQ(info.SampleRate, 44100);
  EXPECT_EQ(info.Padding, -1);
  EXPECT_EQ(info.Private, -1);
  // Joint stereo is stored as 1 + mode extension, here 1 + 2 = 3.
  EXPECT_EQ(info.ChannelMode, 3);
  EXPECT_EQ(info.Copyright, -1);
  EXPECT_EQ(info.Original, -1);
  EXPECT_EQ(info.Emphasis, 1);
  // The OR is 0 only if all four are 0, so the decoder must clear them over the 0xAB fill.
  EXPECT_EQ(info.Reserved[0] | info.Reserved[1] | info.Reserved[2] | info.Reserved[3], 0);
}

TEST(FrameHeader, DecodesTheOtherKindsAndChannelModes) {
  struct TCase {
    std::uint32_t Header;
    std::int32_t Version, Layer, Protected, Bitrate, SampleRate, ChannelMode;
  };
  // Channel mode bits 00 stereo -> 0, 01 joint + extension 0 -> 1, 10 dual -> 5, 11 single -> 6.
  const TCase cases[] = {
      {0xFFFDA400, 1, 2, 0, 192, 48000, 0},
      {0xFFF21440, 2, 3, -1, 8, 24000, 1},
      {0xFFE31880, 3, 3, 0, 8, 8000, 5},
      {0xFFFB10C0, 1, 3, 0, 32, 44100, 6},
      {0xFFFB0000, 1, 3, 0, 65535, 44100, 0},  // free format: the marker
      {0xFFFBF000, 1, 3, 0, 0, 44100, 0},      // bad index
      {0xFFFB9C00, 1, 3, 0, 128, 0, 0},        // reserved sample rate
  };
  // The last three headers have no valid length in the table above, yet their other fields must
  // still decode. A free-format bit rate (65535) stays distinct from a bad index (0).
  for (const auto& c : cases) {
    // A fresh zeroed record each time keeps one case's values from leaking into the next.
    TVexlorFrameInfo info{};
    DecodeFrameHeader(info, c.Header, 0);
    EXPECT_EQ(info.Version, c.Version) << std::hex << c.Header;
    EXPECT_EQ(info.Layer, c.Layer) << std::hex << c.Header;
    EXPECT_EQ(info.Protected, c.Protected) << std::hex << c.Header;
    EXPECT_EQ(info.Bitrate, c.Bitrate) << std::hex << c.Header;
    EXPECT_EQ(info.SampleRate, c.SampleRate) << std::hex << c.Header;
    EXPECT_EQ(info.ChannelMode, c.ChannelMode) << std::hex << c.Header;
  }
}

// For a zero header the decoder writes nothing, not even the position 123, so a caller can't count
// on the record being filled or cleared.
TEST(FrameHeader, ZeroHeaderLeavesTheRecordUnchanged) {
  TVexlorFrameInfo info;
  std::memset(&info, 0x5A, sizeof info);
  TVexlorFrameInfo before = info;
  DecodeFrameHeader(info, 0, 123);
  EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
}

TEST(FrameHeader, ParsesOnlyFromFourBytes) {
  const std::uint8_t bytes[] = {0xFF, 0xFB, 0x90, 0x64};
  // The first byte lands in the highest bits, whatever the machine's byte order.
  EXPECT_EQ(TFrameHeader::Parse(bytes)->Value(), 0xFFFB9064u);
  // The fourth byte does exist in the array, so only the span's length can make this fail.
  EXPECT_FALSE(TFrameHeader::Parse(std::span(bytes, 3)).has_value());
}
