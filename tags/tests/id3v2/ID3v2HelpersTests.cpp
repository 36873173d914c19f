// The byte and text helpers of the ID3v2 module: syncsafe integers,
// unsynchronisation, the text readers and integer writers of frame bodies,
// frame IDs and the tag header's signature and size.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/MemoryStream.h"
#include "id3v2/FrameBody.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Settings.h"
#include "id3v2/ID3v2TagHeader.h"
#include "id3v2/ID3v2Types.h"
#include "id3v2/SyncSafe.h"
#include "id3v2/Unsynchronisation.h"

using namespace tags;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Checks the low-level byte helpers of ID3v2 by running them over small in-memory streams and
// comparing the results with literal bytes. Remove and Apply hand the whole input length to the
// unsynchronisation helpers and return what reached the destination stream, so the output of one
// can be fed straight to the other. The text and signature tests also check the stream position,
// because the next read starts wherever the previous one stopped. Each test builds its own data,
// so their order does not matter.
Bytes Remove(const Bytes& in) {
  TMemoryStream src(in), dst;
  RemoveUnsync(src, dst, static_cast<std::int64_t>(in.size()));
  return dst.Data();
}

Bytes Apply(const Bytes& in) {
  TMemoryStream src(in), dst;
  ApplyUnsync(src, dst, static_cast<std::int64_t>(in.size()));
  return dst.Data();
}

}  // namespace

TEST(Syncsafe, DecodesAndEncodesSevenBitsPerByte) {
  const std::uint8_t bytes[4] = {0x00, 0x00, 0x02, 0x01};
  std::uint32_t v;
  DecodeSyncsafe(bytes, 4, v);
  EXPECT_EQ(v, 257u);
  std::uint8_t out[4];
  EncodeSyncsafe(257, out, 4);
  EXPECT_EQ(Bytes(out, out + 4), Bytes(bytes, bytes + 4));
}

// Every value below 2^16, and beyond it every value whose four groups of
// seven bits each hold one of the edges 0, 1, 63, 64, 126 and 127 (6^4 =
// 1,296 values up to 2^28 - 1): each is written as its groups, high group
// first, with the top bit of every byte clear, and reads back as itself.
TEST(Syncsafe, RoundTripsEverySixteenBitValueAndEveryEdgeOfTheSevenBitGroups) {
  std::vector<std::uint32_t> values;
  for (std::uint32_t v = 0; v < 0x10000; ++v) values.push_back(v);
  const std::uint32_t edges[] = {0, 1, 63, 64, 126, 127};
  for (std::uint32_t g3 : edges)
    for (std::uint32_t g2 : edges)
      for (std::uint32_t g1 : edges)
        for (std::uint32_t g0 : edges) values.push_back(g3 << 21 | g2 << 14 | g1 << 7 | g0);
  std::size_t mismatches = 0;
  for (const std::uint32_t v : values) {
    std::uint8_t b[4];
    EncodeSyncsafe(v, b, 4);
    // Starts as the complement of v, so a decoder that leaves its output untouched cannot pass.
    std::uint32_t back = ~v;
    DecodeSyncsafe(b, 4, back);
    const Bytes groups = {std::uint8_t(v >> 21 & 0x7F), std::uint8_t(v >> 14 & 0x7F), std::uint8_t(v >> 7 & 0x7F),
                          std::uint8_t(v & 0x7F)};
    if ((Bytes(b, b + 4) != groups || back != v) && ++mismatches <= 10)
      ADD_FAILURE() << v << " read back as " << back;
  }
  EXPECT_EQ(mismatches, 0u);
  std::uint8_t b[4];
  EncodeSyncsafe(0x10000000u, b, 4);  // 2^28 does not fit: only its low 28 bits remain
  std::uint32_t back;
  DecodeSyncsafe(b, 4, back);
  EXPECT_EQ(back, 0u);
}

struct UnsyncCase {
  Bytes plain, unsynchronised;
};

class UnsyncApply : public testing::TestWithParam<UnsyncCase> {};

TEST_P(UnsyncApply, InsertsZerosAndIsUndoneExactly) {
  EXPECT_EQ(Apply(GetParam().plain), GetParam().unsynchronised);
  EXPECT_EQ(Remove(GetParam().unsynchronised), GetParam().plain);
}

// FF gains a zero before E0 and before 41, but not before 1F or at the end of the data. A real 00
// after FF is guarded too, or removal would swallow it as an inserted one. In FF FF FB the second
// FF is itself guarded and then needs a guard behind it, so two zeros go in.
INSTANTIATE_TEST_SUITE_P(Cases, UnsyncApply,
                         testing::Values(UnsyncCase{{0xFF, 0xE0}, {0xFF, 0x00, 0xE0}},
                                         UnsyncCase{{0xFF, 0x00}, {0xFF, 0x00, 0x00}},
                                         UnsyncCase{{0xFF, 0x1F}, {0xFF, 0x1F}},
                                         UnsyncCase{{0xFF, 0x41}, {0xFF, 0x00, 0x41}},
                                         UnsyncCase{{0x12, 0xFF}, {0x12, 0xFF}},
                                         UnsyncCase{{0xFF, 0xFF, 0xFB}, {0xFF, 0x00, 0xFF, 0x00, 0xFB}}));

TEST(Unsync, RemoveDropsOnlyTheZeroDirectlyAfterFF) { EXPECT_EQ(Remove({0xFF, 0x00, 0x00}), (Bytes{0xFF, 0x00})); }

TEST(Unsync, StateCarriesAcrossChunks) {
  // An FF at the very end of the first 30720-byte chunk must still guard the
  // byte that opens the second.
  Bytes plain(30720 * 2 + 17, 0x11);
  plain[30719] = 0xFF;
  plain[30720] = 0xE2;
  plain[61439] = 0xFF;
  plain[61440] = 0x00;
  const Bytes applied = Apply(plain);
  // One zero for each of the two FFs; the 0x11 filler needs none.
  EXPECT_EQ(applied.size(), plain.size() + 2);
  EXPECT_EQ(Remove(applied), plain);
}

TEST(Unsync, RandomDataRoundTrips) {
  std::uint32_t seed = 7;
  Bytes data(200000);
  // Setting the top two bits keeps every byte between C0 and FF, so FF turns up about once in 64
  // bytes and is often followed by E0 or more. The fixed seed makes a failure repeatable.
  for (auto& b : data) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24 | 0xC0);
  const Bytes applied = Apply(data);
  for (std::size_t i = 0; i + 1 < applied.size(); ++i)
    ASSERT_FALSE(applied[i] == 0xFF && applied[i + 1] >= 0xE0) << "a false sync survived at " << i;
  EXPECT_EQ(Remove(applied), data);
}

struct StringCase {
  const char* name;
  Bytes bytes;
  std::uint8_t encoding;
  std::u16string expected;
  bool terminated;
  // Stream position after the read, with the terminator counted in. The unterminated UTF-16 cases
  // expect two past the data: 4 for two bytes, 7 for five.
  std::int64_t endPosition;
};

class TerminatedString : public testing::TestWithParam<StringCase> {};

TEST_P(TerminatedString, ReadsUpToTheTerminator) {
  const StringCase& c = GetParam();
  TMemoryStream s(c.bytes);
  bool terminated = !c.terminated;
  bool bigEndian = false;
  EXPECT_EQ(ReadTerminatedString(s, c.encoding, &bigEndian, &terminated), c.expected);
  EXPECT_EQ(terminated, c.terminated);
  EXPECT_EQ(s.Position(), c.endPosition);
}

// Two-byte units decide where UTF-16 ends: 41 00 00 42 holds two zeros in a row, but they belong
// to the units 4100 and 0042, and the aligned 00 00 at offset 4 is what terminates. Encoding 1
// without a mark is read little-endian here, the flag being false at the start; encoding 2 is
// big-endian in spite of that flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminatedString,
    testing::Values(StringCase{"Utf16WithMark", {0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}, 1, u"A", true, 6},
                    StringCase{"Utf16WithoutMarkOrTerminator", {0x41, 0x00}, 1, u"A", false, 4},
                    StringCase{"Utf16BigEndianMark", {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00}, 1, u"A", true, 6},
                    StringCase{"Utf16BE", {0x00, 0x41, 0x00, 0x42}, 2, u"AB", false, 6},
                    StringCase{"Latin1", {0xE9, 0x00}, 0, u"\u00e9", true, 2},
                    StringCase{"Utf8", {0xC3, 0xA9, 0x00, 0x41}, 3, u"\u00e9", true, 3},
                    StringCase{"EmptyConsumesTerminator", {0x00, 0x41}, 0, u"", true, 1},
                    StringCase{"OddLengthUtf16DropsTheStrayByte", {0xFF, 0xFE, 0x41, 0x00, 0x42}, 1, u"A", false, 7},
                    StringCase{"ZeroBytesAtOddOffsetDoNotEndUtf16", {0x41, 0x00, 0x00, 0x42, 0x00, 0x00}, 2,
                               u"\u4100\u0042", true, 6}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TerminatedString, TheByteOrderOfTheFirstStringCarriesOver) {
  TMemoryStream s(Bytes{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00});
  bool bigEndian = false;
  EXPECT_EQ(ReadTerminatedString(s, 1, &bigEndian), u"A");
  EXPECT_TRUE(bigEndian);
  // The second string has no mark, so its order comes from the flag the first read left true; read
  // little-endian, 00 42 would be U+4200.
  EXPECT_EQ(ReadTerminatedString(s, 1, &bigEndian), u"B");
}

TEST(TextEncodingByte, AValueAboveThreeIsTextAndIsGivenBack) {
  TMemoryStream s(Bytes{0x05, 0x41});
  // 05 is no encoding, so the answer falls back to 0 and the byte stays in the stream as the first
  // character of the text.
  EXPECT_EQ(ReadTextEncoding(s), 0);
  EXPECT_EQ(s.Position(), 0);
  TMemoryStream t(Bytes{0x03});
  EXPECT_EQ(ReadTextEncoding(t), 3);
  EXPECT_EQ(t.Position(), 1);
}

TEST(UnicodeBOM, AnythingButAMarkIsGivenBack) {
  TMemoryStream s(Bytes{0x41, 0x00});
  EXPECT_TRUE(ReadUnicodeBOM(s, true));
  EXPECT_EQ(s.Position(), 0);
}

TEST(FrameIDs, ConvertCheckAndCompare) {
  // A short ID is filled up with a zero byte, which then makes it invalid; longer text is cut
  // after four characters, so TIT2X equals TIT2.
  EXPECT_EQ(StringToFrameID(u"TLE"), (TFrameID{'T', 'L', 'E', 0}));
  EXPECT_FALSE(ValidFrameID(StringToFrameID(u"TLE")));
  EXPECT_TRUE(ValidFrameID(StringToFrameID(u"TIT2X")));
  EXPECT_EQ(StringToFrameID(u"TIT2X"), StringToFrameID(u"TIT2"));
  EXPECT_FALSE(ValidFrameID(StringToFrameID(u"tit2")));
  EXPECT_TRUE(FrameIDIs(TFrameID{'P', 'I', 'C', 0}, u"PIC"));
  EXPECT_FALSE(FrameIDIs(TFrameID{'P', 'I', 'C', 'X'}, u"PIC"));
  EXPECT_EQ(LanguageIDToString(TLanguageID{'e', 0, 'g'}), u"eg");
  EXPECT_EQ(StringToLanguageID(u"d"), (TLanguageID{'d', ' ', ' '}));
}

TEST(ID3Signature, SearchFindsTheFirstHitOrRestoresThePosition) {
  Bytes data(100, 0);
  data[40] = 'I', data[41] = 'D', data[42] = '3';
  TMemoryStream s(data);
  s.SetPosition(5);
  EXPECT_TRUE(SearchID3Signature(s, 100));
  EXPECT_EQ(s.Position(), 40);
  s.SetPosition(5);
  // Thirty bytes from offset 5 reach 34, short of the signature at 40, and the failed search must
  // undo its own reading.
  EXPECT_FALSE(SearchID3Signature(s, 30));
  EXPECT_EQ(s.Position(), 5);
  EXPECT_FALSE(SearchID3Signature(s, 0));
  EXPECT_EQ(s.Position(), 5);
}

TEST(ID3Signature, TagSizeAtAStreamRestoresThePosition) {
  TMemoryStream s(Bytes{'I', 'D', '3', 3, 0, 0, 0x00, 0x00, 0x02, 0x01, 0xAA});
  // 00 00 02 01 is 2 * 128 + 1 = 257 in syncsafe form, plus 10 for the header itself.
  EXPECT_EQ(TagSizeAtStream(s), 267u);
  EXPECT_EQ(s.Position(), 0);
  const std::uint8_t shortHeader[5] = {'I', 'D', '3', 3, 0};
  EXPECT_EQ(TagSizeAtAddress(shortHeader, 5), 0u) << "never reads past the given length";
}

// Distinct byte values make a swapped or lost byte visible, and the three writes must follow each
// other without a gap.
TEST(StreamIntegers, WriteEachWidthInItsByteOrder) {
  TMemoryStream s;
  WriteBE16(s, 0x0102);
  WriteBE32(s, 0x03040506);
  WriteLE32(s, 0x0A0B0C0D);
  EXPECT_EQ(s.Data(), (Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0D, 0x0C, 0x0B, 0x0A}));
}
