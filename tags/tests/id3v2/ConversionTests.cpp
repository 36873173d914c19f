// Version 2.2 tags: hand-built bytes (no tool writes 2.2) loaded through
// LoadTagFromStream, their three-character IDs renamed, PIC bodies rebuilt
// as APIC bodies, and the tag saved back as 2.3 for mutagen to read.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "TagBuilder.h"
#include "TestSupport.h"
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using tagbuilder::Append;
using tagbuilder::B;
using tagbuilder::Bytes;

namespace {

// A PIC body: encoding, three format bytes, picture type, description, data.
Bytes PicBody(std::uint8_t encoding, const Bytes& format, std::uint8_t type, const Bytes& description,
              const Bytes& data) {
  // The description is copied as given, so the caller supplies its terminator: one zero byte for
  // encoding 0, two for encoding 1. Without it the picture bytes that follow would be read as more
  // description.
  Bytes body{encoding};
  Append(body, format);
  body.push_back(type);
  Append(body, description);
  Append(body, data);
  return body;
}

// Picture bytes with the patterns unsynchronisation touches (FF 00, FF E0).
const Bytes kPicture = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0xFF, 0x00, 0x4A, 0x46, 0xFF};

// Builds the plain tag first, cuts off its ten-byte header, unsynchronises the rest and puts a new
// header with flag 0x80 in front. The header stays out of the scheme, and the sizes inside the
// frames count the bytes as they were before the extra zeros went in.
Bytes UnsynchronisedTag(const std::vector<tagbuilder::Frame>& frames) {
  const Bytes plain = tagbuilder::Tag(2, frames);
  return tagbytes::ID3v2TagWithBody(2, 0x80, tagbuilder::Unsynchronised(Bytes(plain.begin() + 10, plain.end())));
}

// Hands the loader its own copy of the bytes, so a shared constant such as kSample can be loaded
// by many tests. The stream is gone when this returns; what the tests inspect afterwards must be
// held by the tag itself.
int Load(TID3v2Tag& tag, const Bytes& bytes) {
  TMemoryStream stream{Bytes(bytes)};
  return tag.LoadTagFromStream(stream);
}

// Returns the whole ID field, zero bytes included. An ID that was not renamed therefore has length
// 4, and a test must compare it with std::string("XYZ\0", 4), because a plain literal would end at
// the zero.
std::string Id(const TID3v2Frame& f) { return std::string(f.ID.begin(), f.ID.end()); }

// The order matters: tests address the picture as frame 3 and the unknown ID as frame 4. The
// counts after a save follow from it too: three texts plus a picture make 4, and XYZ is left out.
const std::vector<tagbuilder::Frame> kSample = {
    {"TT2", tagbuilder::Latin1Text("Title")},
    {"TP1", tagbuilder::Latin1Text("Artist")},
    {"TAL", tagbuilder::Latin1Text("Album")},
    {"PIC", PicBody(0, B("jpg"), 3, Bytes{'F', 'r', 'o', 'n', 't', 0}, kPicture)},
    {"XYZ", Bytes{1, 2, 3}},
};

}  // namespace

TEST(Version22Tag, LoadsWithFourCharacterIDsAndUnchangedTextBodies) {
  TID3v2Tag tag;
  ASSERT_EQ(Load(tag, tagbuilder::Tag(2, kSample, 16)), id3v2rSuccess);
  ASSERT_EQ(tag.FrameCount(), 5);
  EXPECT_EQ(Id(*tag.Frames[0]), "TIT2");
  EXPECT_EQ(Id(*tag.Frames[1]), "TPE1");
  EXPECT_EQ(Id(*tag.Frames[2]), "TALB");
  EXPECT_EQ(Id(*tag.Frames[3]), "APIC");
  EXPECT_EQ(Id(*tag.Frames[4]), std::string("XYZ\0", 4));
  // A text body is one encoding byte and the text in 2.2 and 2.3 alike, so a new ID is all these
  // frames need. Comparing whole bodies shows that nothing else was touched.
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), tagbuilder::Latin1Text("Title"));
  EXPECT_EQ(tag.Frames[2]->Stream.Data(), tagbuilder::Latin1Text("Album"));
  EXPECT_EQ(tag.GetText(u"TPE1"), u"Artist");
  // The version stays 2 in memory until the tag is saved.
  EXPECT_EQ(tag.MajorVersion, 2);
}

TEST(Version22Tag, PictureBecomesAnApicFrameWithItsMimeTypeDescriptionAndData) {
  TID3v2Tag tag;
  // Set before the load, because the load itself rebuilds the PIC body and chooses the
  // description's encoding then. The source frame has encoding 0, so the 1 checked at the end
  // cannot have been carried over from it.
  tag.APICTextEncodingToWrite = teUnicode;
  ASSERT_EQ(Load(tag, tagbuilder::Tag(2, kSample)), id3v2rSuccess);
  std::u16string mime, description;
  int type = -1;
  Bytes data;
  ASSERT_TRUE(tag.GetCoverPictureInfo(u"APIC", mime, description, type, &data));
  EXPECT_EQ(mime, u"image/jpeg");
  EXPECT_EQ(description, u"Front");
  EXPECT_EQ(type, 3);
  EXPECT_EQ(data, kPicture);
  // The description takes the encoding the tag writes pictures in.
  EXPECT_EQ(tag.Frames[3]->Stream.Data()[0], 1);
}

TEST(Version22Tag, UnknownIDStaysThreeBytesAndIsFoundButNotSaved) {
  TID3v2Tag tag;
  ASSERT_EQ(Load(tag, tagbuilder::Tag(2, kSample)), id3v2rSuccess);
  // FrameExists gives the frame's position, not a yes or no: 4 is the last of the five frames, and
  // -1 stands for not found. The three-character name matches an ID whose fourth byte is zero.
  EXPECT_EQ(tag.FrameExists(u"XYZ"), 4);
  EXPECT_EQ(tag.Frames[4]->Stream.Data(), (Bytes{1, 2, 3}));

  TMemoryStream saved;
  ASSERT_EQ(tag.SaveTagToStream(saved, 0), id3v2rSuccess);
  TID3v2Tag again;
  // The save has written forward through the stream, so it is wound back to where the tag begins
  // before loading from it.
  saved.SetPosition(0);
  ASSERT_EQ(again.LoadTagFromStream(saved), id3v2rSuccess);
  EXPECT_EQ(again.MajorVersion, 3);
  // Five frames went in and four come out. XYZ has no four-character form to be written under, and
  // leaving it out does not turn the save into a failure.
  EXPECT_EQ(again.FrameCount(), 4);
  EXPECT_EQ(again.FrameExists(u"XYZ"), -1);
}

TEST(Version22Tag, PictureLoadedWithoutCoverArtsIsAnEmptyApicFrameDroppedOnSave) {
  TID3v2Tag tag;
  // With this off, the load still lists and renames the picture frame but leaves its body empty.
  // CoverArtCount still counts it, while the body conversion has nothing to work on and returns
  // false.
  tag.ParseCoverArts = false;
  ASSERT_EQ(Load(tag, tagbuilder::Tag(2, kSample)), id3v2rSuccess);
  ASSERT_EQ(tag.CoverArtCount(), 1);
  EXPECT_EQ(tag.Frames[3]->Stream.Size(), 0);
  EXPECT_FALSE(tag.Convertv2PICtoAPIC(3));

  TMemoryStream saved;
  ASSERT_EQ(tag.SaveTagToStream(saved, 0), id3v2rSuccess);
  TID3v2Tag again;
  saved.SetPosition(0);
  ASSERT_EQ(again.LoadTagFromStream(saved), id3v2rSuccess);
  EXPECT_EQ(again.CoverArtCount(), 0);
  // Just the three text frames are left: XYZ goes because of its ID, the APIC frame because its
  // body is empty.
  EXPECT_EQ(again.FrameCount(), 3);
}

TEST(Version22Tag, UnsynchronisedTagGivesThePictureBackIntact) {
  TID3v2Tag tag;
  // In kPicture, FF E0 is stored as FF 00 E0 and FF 00 as FF 00 00, while FF D8 needs no extra
  // zero. If those zeros were left in, the final comparison with kPicture would fail.
  const Bytes bytes = UnsynchronisedTag(kSample);
  // The stored tag really differs from the plain one.
  ASSERT_NE(bytes.size(), tagbuilder::Tag(2, kSample).size());
  ASSERT_EQ(Load(tag, bytes), id3v2rSuccess);
  ASSERT_EQ(tag.FrameCount(), 5);
  std::u16string mime, description;
  int type = 0;
  Bytes data;
  ASSERT_TRUE(tag.GetCoverPictureInfo(u"APIC", mime, description, type, &data));
  EXPECT_EQ(mime, u"image/jpeg");
  EXPECT_EQ(description, u"Front");
  EXPECT_EQ(data, kPicture);
}

TEST(Version22Tag, FrameLargerThanTheTagStillGetsItsNewID) {
  // The PIC frame carries 17 bytes (1 + 3 + 1 + 1 + 11) but states a size of 5000. The TT2 frame
  // before it is sound and must still be listed.
  std::vector<tagbuilder::Frame> frames = {{"TT2", tagbuilder::Latin1Text("T")},
                                           {"PIC", PicBody(0, B("PNG"), 0, Bytes{0}, kPicture), 0, 5000}};
  TID3v2Tag tag;
  // The result code is deliberately not asserted; the test fixes the state of the frame list,
  // where the oversized frame is present, renamed and without a body.
  Load(tag, tagbuilder::Tag(2, frames));
  ASSERT_EQ(tag.FrameCount(), 2);
  EXPECT_EQ(Id(*tag.Frames[1]), "APIC");
  EXPECT_EQ(tag.Frames[1]->Stream.Size(), 0);
  std::u16string mime, description;
  int type = 0;
  EXPECT_FALSE(tag.GetCoverPictureInfo(1, mime, description, type, nullptr));
}

// Both members are compared or converted as zero-terminated strings. The expected v23 must be
// exactly four characters, since Id returns the full four-byte field.
struct RenameCase {
  const char* v22;
  const char* v23;
};
class Rename : public testing::TestWithParam<RenameCase> {};

// Renaming works on a bare frame list with no tag and on a frame without a body. The target names
// do not all belong to one version: IPL becomes TIPL, a 2.4 name, while RVA becomes RVAD, which
// 2.4 no longer has.
TEST_P(Rename, TakesTheIDOfTheLaterVersions) {
  TID3v2Frames list;
  list.AddFrame(tags::AsciiToString(GetParam().v22));
  EXPECT_TRUE(list.Convertv2Tov3(0));
  EXPECT_EQ(Id(*list.Frames[0]), GetParam().v23);
}

// Pairs from the conversion table, among them those that mix the two later
// versions' vocabularies.
INSTANTIATE_TEST_SUITE_P(Table, Rename,
                         testing::Values(RenameCase{"BUF", "RBUF"}, RenameCase{"CRA", "AENC"},
                                         RenameCase{"EQU", "EQUA"}, RenameCase{"IPL", "TIPL"},
                                         RenameCase{"RVA", "RVAD"}, RenameCase{"TCP", "TCMP"},
                                         RenameCase{"TOT", "TOAL"}, RenameCase{"TT1", "TIT1"},
                                         RenameCase{"TXX", "TXXX"}, RenameCase{"ULT", "USLT"},
                                         RenameCase{"WPB", "WPUB"}, RenameCase{"WXX", "WXXX"}),
                         [](const auto& p) { return std::string(p.param.v22); });

// False means "not renamed", for several reasons: XYZ is not in the table, TIT2 already has its
// later name, index 2 equals the count and -1 lies below the list. A caller cannot tell these
// apart from the result alone.
TEST(Convertv2Tov3, LeavesAnIDOutsideTheTableAndReportsIt) {
  TID3v2Frames list;
  list.AddFrame(u"XYZ");
  list.AddFrame(u"TIT2");
  EXPECT_FALSE(list.Convertv2Tov3(0));
  EXPECT_EQ(Id(*list.Frames[0]), std::string("XYZ\0", 4));
  EXPECT_FALSE(list.Convertv2Tov3(1));
  EXPECT_FALSE(list.Convertv2Tov3(2));
  EXPECT_FALSE(list.Convertv2Tov3(-1));
}

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores. The format is exactly three bytes, since PicBody copies it without
// padding.
struct FormatCase {
  const char* name;
  Bytes format;
  std::u16string mime;
};
class ImageFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormat, GivesTheMimeType) {
  TID3v2Tag tag;
  tag.AddFrame(u"PIC");
  tag.Frames[0]->Stream.Data() = PicBody(0, GetParam().format, 0, Bytes{0}, {0xAB});
  // Called on the tag, one call both renames PIC to APIC and rebuilds the body. The picture could
  // not be read back below if just the ID had changed.
  EXPECT_TRUE(tag.Convertv2Tov3(0));
  std::u16string mime, description;
  int type = 0;
  Bytes data;
  ASSERT_TRUE(tag.GetCoverPictureInfo(0, mime, description, type, &data));
  EXPECT_EQ(mime, GetParam().mime);
  EXPECT_EQ(data, Bytes{0xAB});
}

// Jpg, png, gif and bmp are recognised in either case and get a full MIME type. Other formats are
// kept as upper-case text without their zero bytes, so tif gives TIF and P 00 N gives PN.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageFormat,
    testing::Values(FormatCase{"LowerCaseJpg", B("jpg"), u"image/jpeg"}, FormatCase{"Jpg", B("JPG"), u"image/jpeg"},
                    FormatCase{"Png", B("PNG"), u"image/png"}, FormatCase{"Gif", B("gIf"), u"image/gif"},
                    FormatCase{"Bmp", B("bmp"), u"image/bmp"}, FormatCase{"TifStaysUpperCase", B("tif"), u"TIF"},
                    FormatCase{"ZeroBytesAreDropped", Bytes{'P', 0, 'N'}, u"PN"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Convertv2PICtoAPIC, ShortBodyReadsMissingFieldsAsZeros) {
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = teUnicode;
  tag.AddFrame(u"APIC");
  // Holds the encoding and two of the three format bytes. The third format byte, the picture type
  // and the description's end lie past the body and count as zero; the zero format byte is then
  // dropped, which leaves "JP".
  tag.Frames[0]->Stream.Data() = {0, 'J', 'P'};
  ASSERT_TRUE(tag.Convertv2PICtoAPIC(0));
  // 01, "JP", 00, type 0, mark FF FE, empty description 00 00, no data.
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), (Bytes{1, 'J', 'P', 0, 0, 0xFF, 0xFE, 0, 0}));
}

TEST(Convertv2PICtoAPIC, ReadsAUtf16DescriptionAndWritesItInTheChosenEncoding) {
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = teUTF8;
  tag.AddFrame(u"APIC");
  // Description U+00E9 U+20AC in UTF-16 big-endian with its mark.
  tag.Frames[0]->Stream.Data() = PicBody(1, B("PNG"), 18, Bytes{0xFE, 0xFF, 0x00, 0xE9, 0x20, 0xAC, 0, 0}, {1, 2});
  ASSERT_TRUE(tag.Convertv2PICtoAPIC(0));
  // The encoding byte becomes 3 for UTF-8, replacing the source's 1. The source's byte order mark
  // serves for reading and is not copied.
  Bytes expected{3};
  Append(expected, B("image/png"));
  // Zero ends the MIME type and 18 is the unchanged picture type. C3 A9 is U+00E9 and E2 82 AC is
  // U+20AC; the description now ends in one zero instead of two, followed by the data.
  Append(expected, {0, 18, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0, 1, 2});
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), expected);
}

TEST(Convertv2PICtoAPIC, RefusesABadIndexOrAnEmptyBody) {
  TID3v2Tag tag;
  tag.AddFrame(u"APIC");
  // The index is valid here, but the body has no bytes at all. That is refused, unlike a body that
  // is merely short, whose missing fields are filled with zeros.
  EXPECT_FALSE(tag.Convertv2PICtoAPIC(0));
  EXPECT_FALSE(tag.Convertv2PICtoAPIC(1));
  EXPECT_FALSE(tag.Convertv2PICtoAPIC(-1));
}

// ---------------------------------------------------------------------------
// Saved as version 2.3 and read by mutagen.

namespace {

// Prints one line per frame with fields separated by spaces. Strings and data go out as hex so
// that spaces or line breaks in them cannot split a field, and an empty value is "-", since a
// missing word would shift the later fields when they are read with >>.
const char* kMutagenDump = R"PY(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print("version", "%d.%d.%d" % t.version)
for f in t.values():
    if f.FrameID == "APIC":
        print("APIC", int(f.encoding), f.mime.encode("utf-8").hex() or "-", int(f.type),
              f.desc.encode("utf-8").hex() or "-", f.data.hex() or "-")
    elif hasattr(f, "text"):
        print("TEXT", f.FrameID, "\n".join(str(x) for x in f.text).encode("utf-8").hex() or "-")
    else:
        print("OTHER", f.FrameID)
)PY";

// Turns the script's hex back into bytes: "4a46" gives 4A 46, and "-" gives no bytes. An odd digit
// at the end is ignored, because the loop takes whole pairs.
Bytes Hex(const std::string& s) {
  Bytes out;
  if (s == "-") return out;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

TEST(Version22Tag, SavedAsVersion23ReadsBackInMutagen) {
  testsupport::TempDir dir;
  const std::string path = dir / "v22.mp3";
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = teUnicode;
  ASSERT_EQ(Load(tag, UnsynchronisedTag(kSample)), id3v2rSuccess);
  // As a whole load does with automatic removal: the bodies are plain now.
  ASSERT_TRUE(tag.RemoveUnsynchronisationOnAllFrames());
  {
    // The braces end the writer's life before the same path is opened for reading, here and by
    // Python.
    auto file = TFileStream::Open(path, TFileMode::fmCreate);
    ASSERT_TRUE(file);
    ASSERT_EQ(tag.SaveTagToStream(*file, 64), id3v2rSuccess);
  }
  // Read back here as well: the picture survives.
  {
    auto file = TFileStream::Open(path, TFileMode::fmOpenRead);
    ASSERT_TRUE(file);
    TID3v2Tag again;
    ASSERT_EQ(again.LoadTagFromStream(*file), id3v2rSuccess);
    std::u16string mime, description;
    int type = 0;
    Bytes data;
    ASSERT_TRUE(again.GetCoverPictureInfo(u"APIC", mime, description, type, &data));
    EXPECT_EQ(data, kPicture);
  }
  std::string out;
  ASSERT_EQ(testsupport::RunPython(kMutagenDump, {path}, &out), 0) << out;
  std::istringstream lines(out);
  std::string line;
  std::map<std::string, Bytes> texts;
  int pictures = 0, others = 0;
  std::string version;
  while (std::getline(lines, line)) {
    std::istringstream w(line);
    std::string kind;
    w >> kind;
    if (kind == "version") {
      w >> version;
    } else if (kind == "TEXT") {
      std::string id, text;
      w >> id >> text;
      texts[id] = Hex(text);
    } else if (kind == "APIC") {
      int encoding = 0, type = 0;
      std::string mime, description, data;
      w >> encoding >> mime >> type >> description >> data;
      ++pictures;
      EXPECT_EQ(encoding, 1);
      EXPECT_EQ(Hex(mime), B("image/jpeg"));
      EXPECT_EQ(type, 3);
      EXPECT_EQ(Hex(description), B("Front"));
      EXPECT_EQ(Hex(data), kPicture);
    } else {
      // Counts lines that are neither version, text nor picture. With zero here, three texts and
      // one picture account for every frame the script printed.
      ++others;
    }
  }
  // Mutagen converts frames to their 2.4 form while loading but keeps the version it found in the
  // header, so this still shows what was written.
  EXPECT_EQ(version, "2.3.0");
  EXPECT_EQ(texts["TIT2"], B("Title"));
  EXPECT_EQ(texts["TPE1"], B("Artist"));
  EXPECT_EQ(texts["TALB"], B("Album"));
  // Checked after the lookups above, which would have inserted a missing ID with an empty value
  // and failed there. A size of 3 therefore rules out further text frames.
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(others, 0);
}
