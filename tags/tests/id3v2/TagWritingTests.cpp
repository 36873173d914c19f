// Writing a tag to a stream: header, frame headers per version, padding, and
// what is left out.
#include <gtest/gtest.h>

#include "TagBuilder.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using tagbuilder::B;
using tagbuilder::Bytes;

namespace {

Bytes Save(TID3v2Tag& tag, std::uint32_t padding, int* result = nullptr) {
  TMemoryStream out;
  const int r = tag.SaveTagToStream(out, padding);
  if (result) *result = r;
  return out.Data();
}

}  // namespace

TEST(SaveTagToStream, WritesHeaderFramesAndPadding) {
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"Song titl", teANSI);  // 00, 9 characters, 00: an 11-byte body
  int result = -1;
  const Bytes out = Save(tag, 4096, &result);
  EXPECT_EQ(result, id3v2rSuccess);
  ASSERT_EQ(out.size(), 10u + 21u + 4096u);
  // Size field: 21 + 4096 = 4117 = 0x20 * 128 + 0x15.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 10), (Bytes{'I', 'D', '3', 3, 0, 0, 0x00, 0x00, 0x20, 0x15}));
  EXPECT_EQ(Bytes(out.begin() + 10, out.begin() + 31),
            tagbuilder::FrameBytes(3, {"TIT2", tagbuilder::Latin1Text("Song titl")}));
  EXPECT_TRUE(std::all_of(out.begin() + 31, out.end(), [](auto b) { return b == 0; }));
  EXPECT_EQ(tag.PaddingSize, 4096u);
  EXPECT_EQ(tag.CalculateTagSize(4096), 4127u);
}

TEST(SaveTagToStream, FrameSizesAreSyncsafeOnlyInVersion24) {
  for (int version : {3, 4}) {
    TID3v2Tag tag;
    tag.MajorVersion = static_cast<std::uint8_t>(version);
    tag.AddFrameEx(u"PRIV")->Stream.Data() = Bytes(200, 0x41);
    const Bytes out = Save(tag, 0);
    const Bytes sizeField(out.begin() + 14, out.begin() + 18);
    EXPECT_EQ(sizeField, version == 4 ? (Bytes{0, 0, 0x01, 0x48}) : (Bytes{0, 0, 0, 0xC8})) << version;
  }
}

TEST(SaveTagToStream, LeavesOutInvalidAndEmptyFrames) {
  TID3v2Tag tag;
  tag.AddFrame(u"TPE1");                                // empty body
  tag.AddFrameEx(u"TLE")->Stream.Data() = {0, '1', 0};  // an unconverted three-letter ID
  tag.SetText(u"TALB", u"A", teANSI);
  const Bytes out = Save(tag, 0);
  EXPECT_EQ(out, tagbuilder::Tag(3, {{"TALB", tagbuilder::Latin1Text("A")}}));
  EXPECT_EQ(tag.CalculateTotalFramesSize(), 3) << "only frames with valid IDs count";
}

TEST(SaveTagToStream, WritesTheExtraBytesOfEachVersion) {
  TID3v2Tag tag;
  TID3v2Frame* f = tag.AddFrameEx(u"COMM");
  f->Stream.Data() = Bytes(300, 'c');
  ASSERT_TRUE(f->Compress());
  const std::size_t compressed = static_cast<std::size_t>(f->Stream.Size());
  f->GroupingIdentity = true;
  f->GroupIdentifier = 0x42;
  Bytes out = Save(tag, 0);
  // Version 2.3: flags 00 A0 (compressed, grouped), then the 4-byte
  // decompressed size 300 = 00 00 01 2C, then the group byte.
  EXPECT_EQ(Bytes(out.begin() + 14, out.begin() + 25),
            (Bytes{0, 0, 0, std::uint8_t(compressed + 5), 0x00, 0xA0, 0, 0, 0x01, 0x2C, 0x42}));
  tag.MajorVersion = 4;
  out = Save(tag, 0);
  // Version 2.4: flags 00 49 (grouped, compressed, data length), group byte,
  // then the syncsafe data length 300 = 00 00 02 2C.
  EXPECT_EQ(Bytes(out.begin() + 14, out.begin() + 25),
            (Bytes{0, 0, 0, std::uint8_t(compressed + 5), 0x00, 0x49, 0x42, 0, 0, 0x02, 0x2C}));
}

TEST(SaveTagToStream, WritesVersion22TagsAsVersion23) {
  TID3v2Tag tag;
  tag.MajorVersion = 2;
  tag.SetText(u"TIT2", u"x", teANSI);
  const Bytes out = Save(tag, 0);
  EXPECT_EQ(out[3], 3);
  EXPECT_EQ(tag.MajorVersion, 3);
}

TEST(SaveTagToStream, RefusesVersionsItCannotWrite) {
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"x", teANSI);
  tag.MajorVersion = 5;
  int result = -1;
  EXPECT_TRUE(Save(tag, 0, &result).empty());
  EXPECT_EQ(result, id3v2rUnsupportedVersion);
}

TEST(SaveTagToStream, RefusesATagTooLargeForItsSyncsafeSize) {
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"x", teANSI);
  int result = -1;
  // 10 + 13 bytes of frame + padding = 2^28 + 10: one byte more than 28 bits can say.
  EXPECT_TRUE(Save(tag, 0x10000000u - 13u, &result).empty());
  EXPECT_EQ(result, id3v2rWriteError);
  EXPECT_EQ(tag.PaddingSize, 0u) << "nothing of the failed save is kept";
}

TEST(SaveTagToStream, WritesOnlyTheUnsynchronisationAndExperimentalFlags) {
  TID3v2Tag tag;
  tag.AddFrameEx(u"PRIV")->Stream.Data() = {0xFF, 0xE0};
  ASSERT_TRUE(tag.ApplyUnsynchronisationOnAllFrames());
  tag.Experimental = tag.ExtendedHeader = tag.FooterPresent = true;
  const Bytes out = Save(tag, 0);
  EXPECT_EQ(out[5], 0xA0);
  EXPECT_EQ(Bytes(out.end() - 3, out.end()), (Bytes{0xFF, 0x00, 0xE0}));
}

TEST(SaveTagToStream, ClaimsUnsynchronisationOnlyWhenEveryFrameHasIt) {
  // A tag loaded unsynchronised in which a setter then wrote a plain body: the
  // header may not claim what one frame does not hold, and the frames held
  // unsynchronised go out as the plain bytes they stand for.
  TID3v2Tag tag;
  tag.AddFrameEx(u"PRIV")->Stream.Data() = {0xFF, 0xE0};
  ASSERT_TRUE(tag.ApplyUnsynchronisationOnAllFrames());
  tag.SetText(u"TIT2", u"plain", teANSI);
  const Bytes out = Save(tag, 0);
  EXPECT_EQ(out[5], 0x00);
  EXPECT_EQ(Bytes(out.begin() + 10, out.begin() + 22), tagbuilder::FrameBytes(3, {"PRIV", {0xFF, 0xE0}}));
}

TEST(CalculateTagCRC32, IsZlibsCrcOfTheFrames) {
  TID3v2Tag tag;
  tag.AddFrameEx(u"PRIV")->Stream.Data() = B("123456789");
  // The frame: "PRIV" 00 00 00 09 00 00 "123456789" — its CRC-32 computed
  // independently with Python's zlib.crc32.
  EXPECT_EQ(tag.CalculateTagCRC32(), 0x02D40E06u);
}
