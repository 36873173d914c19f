// Loading tags: where the tag is found, header and extended-header variants,
// unsynchronisation, the limits that hostile sizes meet, and the audio
// measured beside a tag.
#include <gtest/gtest.h>

#include "EncodedAudio.h"
#include "TagBuilder.h"
#include "TestSupport.h"
#include "core/TextCodec.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/Unsynchronisation.h"
#include "id3v2/frames/ChapterFrames.h"

using namespace tags;
using tagbuilder::Append;
using tagbuilder::B;
using tagbuilder::Bytes;
using tagbuilder::Frame;
using tagbuilder::Latin1Text;
using tagbuilder::Unsynchronised;
using tagbytes::ID3v2TagWithBody;
using testsupport::TempDir;

namespace {

std::u16string U(const std::string& path) { return Utf8ToString(path); }

int LoadBytes(TID3v2Tag& tag, const Bytes& bytes, bool buffered = true) {
  TMemoryStream s(bytes);
  return tag.LoadFromStream(s, buffered);
}

// One second of a tone, MPEG-1 Layer III at 128 kbit/s without an Info frame.
const Bytes& Mp3Audio() {
  static const Bytes audio = testsupport::EncodedBytes({}, testsupport::TEncoder::eLame, "-t -b 128");
  return audio;
}

}  // namespace

TEST(LoadFromStream, ReadsTheFramesOfEachVersion) {
  for (int version : {3, 4}) {
    TID3v2Tag tag;
    const Bytes image = tagbuilder::Tag(version, {{"TIT2", Latin1Text("Title")}, {"TPE1", Latin1Text("Artist")}}, 100);
    ASSERT_EQ(LoadBytes(tag, image), id3v2rSuccess);
    EXPECT_TRUE(tag.Loaded);
    EXPECT_EQ(tag.MajorVersion, version);
    EXPECT_EQ(tag.Size, image.size());
    ASSERT_EQ(tag.FrameCount(), 2);
    EXPECT_EQ(tag.GetText(u"TPE1"), u"Artist");
    EXPECT_FALSE(tag.Error());
  }
}

TEST(LoadFromStream, ATagWhoseFramesFillItExactlyEndsAtItsSize) {
  TID3v2Tag tag;
  Bytes image = tagbuilder::Tag(3, {{"TIT2", Latin1Text("x")}});
  Append(image, B("TALB"));  // behind the tag: never read as a frame
  ASSERT_EQ(LoadBytes(tag, image), id3v2rSuccess);
  EXPECT_EQ(tag.FrameCount(), 1);
}

TEST(LoadFromStream, AnExtendedHeaderFlagWithAFrameBehindTheHeaderIsIgnored) {
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, tagbuilder::Tag(3, {{"TIT2", Latin1Text("x")}}, 0, 0x40)), id3v2rSuccess);
  EXPECT_FALSE(tag.ExtendedHeader);
  EXPECT_EQ(tag.GetText(u"TIT2"), u"x");
}

TEST(LoadFromStream, SkipsAVersion24ExtendedHeaderWithCRC) {
  Bytes body = tagbuilder::Syncsafe(12);  // whole extended header: 4 + 1 + 1 + 1 + 5
  Append(body, {1, 0x20, 5, 0x01, 0x02, 0x03, 0x04, 0x05});
  Append(body, tagbuilder::FrameBytes(4, {"TIT2", Latin1Text("after")}));
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, ID3v2TagWithBody(4, 0x40, body)), id3v2rSuccess);
  EXPECT_TRUE(tag.ExtendedHeader4.CRCPresent);
  EXPECT_EQ(tag.ExtendedHeader4.ExtendedFlagsData, (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(tag.GetText(u"TIT2"), u"after");
}

TEST(LoadFromStream, SkipsAVersion23ExtendedHeader) {
  Bytes body = tagbuilder::BE32(10);  // flags (2), padding size (4), CRC (4)
  Append(body, {0x80, 0, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF});
  Append(body, tagbuilder::FrameBytes(3, {"TIT2", Latin1Text("after")}));
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, ID3v2TagWithBody(3, 0x40, body)), id3v2rSuccess);
  EXPECT_TRUE(tag.ExtendedHeader3.CRCPresent);
  EXPECT_EQ(tag.ExtendedHeader3.Data.Size(), 8);
  EXPECT_EQ(tag.GetText(u"TIT2"), u"after");
}

TEST(LoadFromStream, AFrameLargerThanWhatIsLeftOfTheTagStopsTheLoad) {
  // The second frame's size (60) is below the tag's size but beyond its end:
  // it must not read the audio behind the tag as its body.
  Bytes image = tagbuilder::Tag(3, {{"TIT2", Latin1Text("kept")}, {"TPE1", Latin1Text("x"), 0, 60}});
  Append(image, Bytes(100, 0xAA));
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, image), id3v2rSuccess);
  EXPECT_TRUE(tag.Error());
  ASSERT_EQ(tag.FrameCount(), 2);
  EXPECT_EQ(tag.GetText(u"TIT2"), u"kept");
  EXPECT_EQ(tag.Frames[1]->Stream.Size(), 0);
}

namespace {

// Version 2.4 frames as iTunes and some older writers sized them (plain
// 32-bit numbers) and as the standard sizes them (syncsafe). From 128 bytes
// on the two readings differ: C8 read syncsafe is 72, 00 00 01 2C is 172
// (its bytes are syncsafe) but 300 plain.
struct SizeCase {
  const char* name;
  std::vector<Frame> frames;
  std::size_t padding;
};

// Lower-case text: no four bytes of it can pass for a frame ID.
Frame Long(const char* id, std::size_t bodySize, bool plain) {
  Frame f{id, Latin1Text(std::string(bodySize - 2, 'q'))};
  f.plainSize = plain;
  return f;
}

Frame Short(const char* id, const char* text, bool plain) {
  Frame f{id, Latin1Text(text)};
  f.plainSize = plain;
  return f;
}

const SizeCase kSizeCases[] = {
    {"PlainSizesThroughout", {Short("TIT2", "Title", true), Long("COMM", 200, true), Short("TPE1", "Artist", true)}, 50},
    {"PlainSizeThatLooksSyncsafe", {Long("TXXX", 300, true), Short("TPE1", "Artist", true)}, 20},
    {"PlainSizeOfTheLastFrameBeforePadding", {Short("TIT2", "Title", true), Long("COMM", 200, true)}, 100},
    {"PlainSizeOfTheLastFrameFillingTheTag", {Short("TIT2", "Title", true), Long("COMM", 200, true)}, 0},
    {"SyncsafeSizesOfLongFrames", {Long("COMM", 200, false), Long("TXXX", 300, false), Short("TPE1", "A", false)}, 30},
    {"SyncsafeSizeFillingTheTag", {Short("TIT2", "Title", false), Long("COMM", 200, false)}, 0},
};

class Version24FrameSizes : public testing::TestWithParam<SizeCase> {};

}  // namespace

TEST_P(Version24FrameSizes, ReadEveryFrameWholeWhicheverWayTheyAreWritten) {
  const SizeCase& c = GetParam();
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, tagbuilder::Tag(4, c.frames, c.padding)), id3v2rSuccess);
  EXPECT_FALSE(tag.Error());
  ASSERT_EQ(tag.FrameCount(), static_cast<std::int64_t>(c.frames.size()));
  for (std::size_t i = 0; i < c.frames.size(); ++i) {
    EXPECT_EQ(tag.Frames[i]->ID, StringToFrameID(Utf8ToString(c.frames[i].id))) << i;
    EXPECT_EQ(tag.Frames[i]->Stream.Data(), c.frames[i].body) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Version24FrameSizes, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase>& p) { return std::string(p.param.name); });

TEST(LoadFromStream, ABodyCutShortKeepsWhatIsThere) {
  Bytes image = tagbuilder::Tag(3, {{"TIT2", Latin1Text("complete title")}});
  image.resize(image.size() - 5);
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, image), id3v2rSuccess);
  EXPECT_EQ(tag.Frames[0]->Stream.Size(), 11) << "16 bytes announced, 11 there";
}

TEST(LoadFromStream, SkipsPictureBodiesWhenAsked) {
  TID3v2Tag tag;
  tag.ParseCoverArts = false;
  Bytes picture{0};
  Append(picture, B(std::string_view("image/png\0\3\0PNGDATA", 20)));
  ASSERT_EQ(LoadBytes(tag, tagbuilder::Tag(3, {{"APIC", picture}, {"TIT2", Latin1Text("t")}})), id3v2rSuccess);
  ASSERT_EQ(tag.FrameCount(), 2);
  EXPECT_EQ(tag.Frames[0]->Size, picture.size());
  EXPECT_EQ(tag.Frames[0]->Stream.Size(), 0);
  EXPECT_EQ(tag.GetText(u"TIT2"), u"t");
}

TEST(LoadFromStream, UndoesTheUnsynchronisationOfAWholeVersion23Tag) {
  // A 255-byte body: its size field 00 00 00 FF is followed by the flag byte
  // 00, so another tool's unsynchronisation puts a zero inside the frame
  // header itself. Read frame by frame without undoing it first, the header
  // would be wrong.
  Bytes body{0};
  for (int i = 0; i < 254; ++i) body.push_back(i % 3 == 0 ? 0xFF : static_cast<std::uint8_t>(0xE0 + i % 32));
  Bytes frames = tagbuilder::FrameBytes(3, {"PRIV", body});
  Append(frames, tagbuilder::FrameBytes(3, {"TIT2", Latin1Text("after")}));
  const Bytes image = ID3v2TagWithBody(3, 0x80, Unsynchronised(frames));
  for (bool buffered : {true, false}) {
    TID3v2Tag tag;
    ASSERT_EQ(LoadBytes(tag, image, buffered), id3v2rSuccess);
    ASSERT_EQ(tag.FrameCount(), 2);
    EXPECT_EQ(tag.Frames[0]->Stream.Data(), body);
    EXPECT_EQ(tag.GetText(u"TIT2"), u"after");
    EXPECT_FALSE(tag.Unsynchronised);
    EXPECT_TRUE(tag.WasUnsynchronised());
  }
}

TEST(LoadFromStream, KeepsAWholeTagsUnsynchronisationWhenAskedTo) {
  Bytes frames = tagbuilder::FrameBytes(3, {"PRIV", {0xFF, 0xE0, 0xFF, 0x00, 0x41}});
  TID3v2Tag tag;
  tag.AutoRemoveUnsynchronisation = false;
  ASSERT_EQ(LoadBytes(tag, ID3v2TagWithBody(3, 0x80, Unsynchronised(frames))), id3v2rSuccess);
  ASSERT_EQ(tag.FrameCount(), 1);
  EXPECT_TRUE(tag.Unsynchronised);
  EXPECT_TRUE(tag.Frames[0]->Unsynchronised);
  ASSERT_TRUE(tag.RemoveUnsynchronisationOnAllFrames());
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), (Bytes{0xFF, 0xE0, 0xFF, 0x00, 0x41}));
}

TEST(LoadFromStream, UndoesVersion24UnsynchronisationFrameByFrame) {
  const Bytes plain{0xFF, 0xE0, 0x12, 0xFF, 0x00};
  Bytes image = tagbuilder::Tag(4, {{"PRIV", Unsynchronised(plain), 0x0002}, {"TIT2", Latin1Text("t")}});
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, image), id3v2rSuccess);
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), plain);
  EXPECT_TRUE(tag.Frames[0]->WasUnsynchronised());
  EXPECT_FALSE(tag.Frames[1]->WasUnsynchronised());
}

TEST(LoadFromStream, RefusesUnknownMajorVersions) {
  for (std::uint8_t version : {1, 5}) {
    TID3v2Tag tag;
    EXPECT_EQ(LoadBytes(tag, ID3v2TagWithBody(version, 0, Latin1Text("x"))), id3v2rUnsupportedVersion);
    EXPECT_FALSE(tag.Loaded);
  }
}

TEST(LoadFromStream, SearchesTheBeginningOnlyWhenAsked) {
  Bytes data(40, 0x11);
  Append(data, tagbuilder::Tag(3, {{"TIT2", Latin1Text("found")}}));
  TID3v2Tag tag;
  EXPECT_EQ(LoadBytes(tag, data), id3v2rNoTagFound);
  tag.BeginningSearchLength = 100;
  ASSERT_EQ(LoadBytes(tag, data), id3v2rSuccess);
  EXPECT_EQ(tag.Position(), 40);
  EXPECT_EQ(tag.GetText(u"TIT2"), u"found");
}

TEST(LoadFromStream, ChaptersHoldRoomOnlyForTheSubFramesTheyHave) {
  // Room for 1024 entries held ahead in each chapter's sub-frame list made a
  // 4 MiB tag of 100 000 chapters take 500 MiB; the tag's own list starts
  // with that room.
  Bytes chapter = B(std::string_view("c\0", 2));
  Append(chapter, Bytes(16, 0));
  Append(chapter, tagbuilder::FrameBytes(3, {"TIT2", Latin1Text("part")}));
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, tagbuilder::Tag(3, std::vector<Frame>(3, {"CHAP", chapter}))), id3v2rSuccess);
  ASSERT_EQ(tag.FrameCount(), 3);
  EXPECT_GE(tag.Frames.capacity(), 1024u);
  for (const auto& f : tag.Frames) {
    const auto& chap = dynamic_cast<const TID3v2FrameCHAP&>(*f);
    ASSERT_EQ(chap.SubFrames.FrameCount(), 1);
    EXPECT_EQ(chap.SubFrames.GetText(0), u"part");
    EXPECT_LE(chap.SubFrames.Frames.capacity(), 4u);
  }
}

TEST(LoadFromStream, NestedChaptersAreParsedOneLevelDeep) {
  // Two thousand chapters, each inside the one before: a crafted tag that,
  // parsed level by level, would copy its body at every level.
  Bytes inner = tagbuilder::FrameBytes(3, {"TIT2", Latin1Text("deepest")});
  for (int level = 0; level < 2000; ++level) {
    Bytes chap = B(std::string_view("c\0", 2));
    Append(chap, Bytes(16, 0));
    Append(chap, inner);
    inner = tagbuilder::FrameBytes(3, {"CHAP", chap});
  }
  TID3v2Tag tag;
  ASSERT_EQ(LoadBytes(tag, ID3v2TagWithBody(3, 0, inner)), id3v2rSuccess);
  ASSERT_EQ(tag.FrameCount(), 1);
  auto* top = dynamic_cast<TID3v2FrameCHAP*>(tag.Frames[0].get());
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->SubFrames.FrameCount(), 1);
  EXPECT_EQ(dynamic_cast<TID3v2FrameWithSubFrames*>(top->SubFrames.Frames[0].get()), nullptr)
      << "the second level stays raw bytes";
}

struct HostileHeaderCase {
  const char* name;
  Bytes bytes;
  int result;
  std::int64_t frames;  // each of them empty
  std::int64_t size;    // the tag's Size: its header's size field + 10
  bool error;
};

class HostileHeader : public testing::TestWithParam<HostileHeaderCase> {};

TEST_P(HostileHeader, GivesItsCodeAndNoFrameBeyondTheBytesThere) {
  const HostileHeaderCase& c = GetParam();
  TID3v2Tag tag;
  EXPECT_EQ(LoadBytes(tag, c.bytes), c.result);
  ASSERT_EQ(tag.FrameCount(), c.frames);
  for (const auto& frame : tag.Frames) EXPECT_EQ(frame->Stream.Size(), 0);
  EXPECT_EQ(tag.Size, c.size);
  EXPECT_EQ(tag.Error(), c.error);
}

// 0x7F7F7F7F read syncsafe is 2^28 - 1: a tag of 268,435,465 bytes.
INSTANTIATE_TEST_SUITE_P(
    LoadFromStream, HostileHeader,
    testing::Values(
        // The version byte is missing: it reads as 0, which no version is.
        HostileHeaderCase{"OnlyTheSignature", B("ID3"), id3v2rUnsupportedVersion, 0, 0, false},
        // Nothing follows the header: the first frame ID reads as zeros and ends the list.
        HostileHeaderCase{"SizeOf256MiBWithNothingThere", {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F},
                          id3v2rSuccess, 0, 268435465, false},
        // An extended header of 2^28 - 1 bytes, all three of its flags set, cut short after them.
        HostileHeaderCase{"HugeExtendedHeaderInVersion24",
                          {'I', 'D', '3', 4, 0, 0x40, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 1, 0x70},
                          id3v2rSuccess, 0, 268435465, false},
        // An extended header of 4 GiB in a tag of 20 bytes.
        HostileHeaderCase{"ExtendedHeaderOf4GiBInVersion23",
                          {'I', 'D', '3', 3, 0, 0x40, 0, 0, 0, 20, 0xFF, 0xFF, 0xFF, 0xFF}, id3v2rSuccess, 0, 30, false},
        // A frame of 4 GiB in a tag of 30 bytes: the frame stays in the list, empty, and marks the error.
        HostileHeaderCase{"FrameLargerThanTheTag",
                          {'I', 'D', '3', 3, 0, 0x80, 0, 0, 0, 30, 'T', 'I', 'T', '2', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
                          id3v2rSuccess, 1, 40, true},
        // FF FF FF FF is no frame ID: padding begins at once.
        HostileHeaderCase{"BodyOfFFBytes", ID3v2TagWithBody(3, 0, Bytes(500, 0xFF)), id3v2rSuccess, 0, 510, false}),
    [](const testing::TestParamInfo<HostileHeaderCase>& p) { return std::string(p.param.name); });

TEST(LoadFromMemory, ReadsNoFurtherThanTheLengthGiven) {
  const Bytes image = tagbuilder::Tag(3, {{"TIT2", Latin1Text("memory")}});
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromMemory(image.data(), image.size()), id3v2rSuccess);
  EXPECT_EQ(tag.GetText(u"TIT2"), u"memory");
  // A length shorter than the header says: only those bytes are looked at.
  const std::vector<std::uint8_t> shortCopy(image.begin(), image.begin() + 14);
  EXPECT_EQ(tag.LoadFromMemory(shortCopy.data(), shortCopy.size()), id3v2rSuccess);
  EXPECT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.Frames[0]->Stream.Size(), 0);
  EXPECT_EQ(tag.LoadFromMemory(nullptr, 0), id3v2rNoTagFound);
  EXPECT_EQ(tag.LoadFromMemory(image.data(), 9), id3v2rNoTagFound);
}

TEST(LoadFromFile, ReportsMissingFilesAndRemembersLoadedOnes) {
  TempDir dir;
  TID3v2Tag tag;
  EXPECT_EQ(tag.LoadFromFile(u"/nonexistent/file.mp3", true), id3v2rFileError);
  EXPECT_TRUE(tag.SourceFileName.empty());
  EXPECT_EQ(tag.LoadFromFile(U(dir.path().string()), true), id3v2rFileError) << "a folder";
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(tag.LoadFromFile(U(dir / "fifo"), true), id3v2rFileError) << "a FIFO, without waiting";
  const std::string plain = dir / "plain.bin";
  testsupport::WriteFileBytes(plain, Bytes(64, 0x42));
  EXPECT_EQ(tag.LoadFromFile(U(plain), true), id3v2rNoTagFound);
  EXPECT_EQ(tag.SourceFileName, U(plain));
}

TEST(LoadFromFile, MeasuresTheAudioOfATaglessMpegFile) {
  ASSERT_FALSE(Mp3Audio().empty()) << "sox and lame make the fixture";
  TempDir dir;
  const std::string path = dir / "tagless.mp3";
  testsupport::WriteFileBytes(path, Mp3Audio());
  TID3v2Tag tag;
  EXPECT_EQ(tag.LoadFromFile(U(path), true), id3v2rNoTagFound);
  EXPECT_FALSE(tag.Loaded);
  EXPECT_EQ(tag.Size, 0u);
  EXPECT_EQ(tag.SourceFileType(), sftMPEG);
  EXPECT_EQ(tag.MPEGInfo.Position, 0);
  EXPECT_EQ(tag.MPEGInfo.SampleRate, 44100u);
  EXPECT_EQ(tag.MPEGInfo.BitRate, 128u);
  EXPECT_DOUBLE_EQ(tag.GetFramePlayTime(), 1152.0 / 44100.0);
}

TEST(LoadFromFile, PlayTimeLeavesTheEndTagsOutHoweverTheFileIsLoaded) {
  // CBR without an Info frame: the play time is the audio bytes at the bit
  // rate, and the 128 bytes of an ID3v1 tag at the end are no audio.
  ASSERT_FALSE(Mp3Audio().empty());
  TempDir dir;
  const std::string path = dir / "v1.mp3";
  Bytes file = Mp3Audio();
  Bytes id3v1 = B("TAG");
  id3v1.resize(128, 0);
  Append(file, id3v1);
  testsupport::WriteFileBytes(path, file);
  const double expected = static_cast<double>(Mp3Audio().size()) * 8 / 128000;
  TID3v2Tag fromFile, fromStream;
  fromFile.LoadFromFile(U(path), true);
  TMemoryStream stream(file);
  fromStream.LoadFromStream(stream, true);
  EXPECT_DOUBLE_EQ(fromFile.PlayTime(), expected);
  EXPECT_DOUBLE_EQ(fromStream.PlayTime(), expected);
}

TEST(LoadFromFile, MeasuresTheAudioBehindATag) {
  ASSERT_FALSE(Mp3Audio().empty());
  TempDir dir;
  const std::string path = dir / "tagged.mp3";
  Bytes file = tagbuilder::Tag(3, {{"TIT2", Latin1Text("t")}}, 1000);
  const std::size_t tagSize = file.size();
  Append(file, Mp3Audio());
  testsupport::WriteFileBytes(path, file);
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U(path), true), id3v2rSuccess);
  EXPECT_EQ(tag.Size, tagSize);
  EXPECT_EQ(tag.SourceFileType(), sftMPEG);
  EXPECT_EQ(tag.MPEGInfo.Position, static_cast<std::int64_t>(tagSize));
  EXPECT_EQ(tag.FileSize(), static_cast<std::int64_t>(file.size()));
}
