// Picture (APIC) accessors: the bodies the setters write, what the getters
// read from stored bodies, the pointers into a body, the n-th picture, and
// the rewrite of every picture in the tag's chosen encoding.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "FrameTestSupport.h"
#include "TagBuilder.h"
#include "TestSupport.h"
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/TextCodec.h"
#include "id3v2/FrameBody.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/Unsynchronisation.h"

using namespace tags;
using frametest::AddWithBody;
using tagbuilder::Append;
using tagbuilder::B;
using tagbuilder::Bytes;

namespace {

// An APIC body with the given encoding byte, MIME type, type, raw
// description bytes (terminator included) and picture.
Bytes ApicBody(std::uint8_t encoding, std::string_view mime, std::uint8_t type, const Bytes& description,
               const Bytes& data) {
  Bytes body{encoding};
  Append(body, B(mime));
  // The MIME type is always single-byte text, so its terminator is one zero and can be added here.
  // The description's terminator is one or two bytes wide depending on the encoding, which is why
  // callers supply it.
  body.push_back(0);
  body.push_back(type);
  Append(body, description);
  Append(body, data);
  return body;
}

struct Picture {
  std::u16string mime, description;
  // Starts at a value no stored type byte can give, so a getter that leaves the output alone is
  // noticed.
  int type = -1;
  Bytes data;
};

// Callers that only compare fields can leave ok out; a failed read then shows up as wrong field
// values.
Picture ReadInfo(TID3v2Frames& list, int index, bool* ok = nullptr) {
  Picture p;
  const bool r = list.GetCoverPictureInfo(index, p.mime, p.description, p.type, &p.data);
  if (ok) *ok = r;
  return p;
}

// A stream whose reads fail after the first few bytes, as a file on a
// failing disk would.
class FailingStream : public TMemoryStream {
 public:
  explicit FailingStream(std::vector<std::uint8_t> bytes) : TMemoryStream(std::move(bytes)) {}
  std::int64_t Read(void* buffer, std::int64_t count) override {
    // Each call hands over at most one byte, whatever was asked for: a request for 100 returns 1.
    // The failure thus shows as a short count, not as an exception. Code that kept calling until
    // it had everything would still get all the bytes.
    return TMemoryStream::Read(buffer, std::min<std::int64_t>(count, 1));
  }
};

}  // namespace

struct SetPictureCase {
  const char* name;
  TID3v2TextEncoding encoding;
  // The complete expected frame body, from the encoding byte to the last picture byte.
  Bytes body;
};
class SetCoverPictureFromStream : public testing::TestWithParam<SetPictureCase> {};

TEST_P(SetCoverPictureFromStream, WritesTheFieldsInTheTagsEncodingThenThePicture) {
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = GetParam().encoding;
  TMemoryStream picture{Bytes{0xAA, 0xBB}};
  ASSERT_TRUE(tag.SetCoverPictureFromStream(u"APIC", u"d", picture, u"image/png", 3));
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), GetParam().body);
  // The body is left rewound, so whoever reads the stream next starts at the encoding byte.
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);

  // Reads the same frame back, so the setter and the getter are checked against each other as well
  // as against fixed bytes.
  TMemoryStream back;
  std::u16string mime, description;
  int type = 0;
  ASSERT_TRUE(tag.GetCoverPictureStream(u"APIC", back, mime, description, type));
  EXPECT_EQ(mime, u"image/png");
  EXPECT_EQ(description, u"d");
  EXPECT_EQ(type, 3);
  EXPECT_EQ(back.Data(), (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(back.Position(), 0);
}

// Only the encoding byte and the description differ between the cases. In UTF-16 the "d" becomes
// the mark FF FE, then 64 00 and a two-byte terminator; the other two encodings need just 64 00.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SetCoverPictureFromStream,
    testing::Values(
        SetPictureCase{"Unicode", teUnicode, ApicBody(1, "image/png", 3, {0xFF, 0xFE, 'd', 0, 0, 0}, {0xAA, 0xBB})},
        SetPictureCase{"Utf8", teUTF8, ApicBody(3, "image/png", 3, {'d', 0}, {0xAA, 0xBB})},
        SetPictureCase{"Ansi", teANSI, ApicBody(0, "image/png", 3, {'d', 0}, {0xAA, 0xBB})}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SetCoverPictureFromStream, CopiesTheWholeStreamWhateverItsPosition) {
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = teANSI;
  TMemoryStream picture{Bytes{1, 2, 3, 4}};
  // With the position at the end, a copy that started from there would store no picture at all.
  picture.Seek(0, soEnd);
  ASSERT_TRUE(tag.SetCoverPictureFromStream(u"APIC", u"", picture, u"x", 0));
  // An empty description still takes up its terminator; without it the first picture byte would be
  // read as text.
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(0, "x", 0, {0}, {1, 2, 3, 4}));
}

TEST(SetCoverPictureFromStream, KeepsTypeLowByteAndCutsFieldsAtANul) {
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = teANSI;
  TMemoryStream picture{Bytes{9}};
  // The explicit lengths 5 and 4 keep the inner NUL in the strings, since construction from a bare
  // literal would stop there. The type 0x104 does not fit its one-byte field and is stored as 04.
  ASSERT_TRUE(tag.SetCoverPictureFromStream(u"APIC", std::u16string(u"ab\0cd", 5), picture,
                                            std::u16string(u"im\0g", 4), 0x104));
  // A NUL would end the field early and shift the rest into the picture.
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(0, "im", 4, {'a', 'b', 0}, {9}));
  EXPECT_EQ(ReadInfo(tag, 0).data, Bytes{9});
}

TEST(SetCoverPictureFromStream, ReplacesTheWholeOldBodyAndClearsItsEncodingFlags) {
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = teANSI;
  // The old body is 50 bytes and the new one only 6, so any leftover tail would show in the
  // comparison.
  const int i = AddWithBody(tag, u"APIC", Bytes(50, 0x77));
  // These flags describe the old bytes. Had they stayed set, a reader would try to inflate the
  // plain body written below.
  tag.Frames[0]->Compressed = tag.Frames[0]->DataLengthIndicator = true;
  tag.Frames[0]->DataLengthIndicatorValue = 400;
  TMemoryStream picture{Bytes{5}};
  ASSERT_TRUE(tag.SetCoverPictureFromStream(i, u"", picture, u"m", 1));
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(0, "m", 1, {0}, {5}));
  EXPECT_FALSE(tag.Frames[0]->Compressed);
  EXPECT_FALSE(tag.Frames[0]->DataLengthIndicator);
}

TEST(SetCoverPictureFromStream, KeepsTheOldBodyWhenThePictureCannotBeRead) {
  TID3v2Tag tag;
  const Bytes old = ApicBody(0, "image/png", 3, {0}, {1, 2, 3});
  AddWithBody(tag, u"APIC", old);
  tag.Frames[0]->Compressed = true;
  // The stream holds 100 bytes but yields one per read, so the setter must notice the short count
  // before it touches the frame.
  FailingStream picture{Bytes(100, 0x42)};
  EXPECT_FALSE(tag.SetCoverPictureFromStream(0, u"new", picture, u"image/jpeg", 4));
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), old);
  // The flag has to survive together with the bytes; clearing it first and failing afterwards
  // would leave the frame wrongly described.
  EXPECT_TRUE(tag.Frames[0]->Compressed);
}

TEST(SetCoverPictureFromStream, TakesThePictureFromTheFramesOwnBody) {
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = teANSI;
  AddWithBody(tag, u"APIC", {7, 8, 9});
  // Source and destination are the same stream here. The setter must have taken the picture out
  // before it replaces the body, or 7, 8, 9 would be overwritten by the new fields.
  ASSERT_TRUE(tag.SetCoverPictureFromStream(0, u"", tag.Frames[0]->Stream, u"m", 0));
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(0, "m", 0, {0}, {7, 8, 9}));
}

TEST(SetCoverPictureFromStream, RefusesABadIndexAndAppendsAFrameForAMissingID) {
  TID3v2Tag tag;
  TMemoryStream picture{Bytes{1}};
  // Index 0 is out of range as well, because the tag has no frames yet. The index form never adds
  // one.
  EXPECT_FALSE(tag.SetCoverPictureFromStream(0, u"", picture, u"m", 0));
  EXPECT_FALSE(tag.SetCoverPictureFromStream(-1, u"", picture, u"m", 0));
  EXPECT_EQ(tag.FrameCount(), 0);
  // Puts another frame first, so the picture ends up at index 1 and the ID form has to search for
  // it.
  AddWithBody(tag, u"TIT2", tagbuilder::Latin1Text("t"));
  ASSERT_TRUE(tag.SetCoverPictureFromStream(u"APIC", u"a", picture, u"m", 0));
  // The same stream can be passed again without rewinding, because the setter copies it from its
  // start.
  ASSERT_TRUE(tag.SetCoverPictureFromStream(u"APIC", u"b", picture, u"m", 0));
  // The ID form rewrites the first such frame.
  EXPECT_EQ(tag.FrameCount(), 2);
  EXPECT_EQ(ReadInfo(tag, 1).description, u"b");
}

TEST(SetCoverPictureFromStream, UsesTheModuleDefaultInAListWithoutATag) {
  // A bare frame list has no APICTextEncodingToWrite of its own, so the encoding comes from the
  // global ID3v2Settings.
  TID3v2Frames list;
  TMemoryStream picture{Bytes{1}};
  ASSERT_TRUE(list.SetCoverPictureFromStream(u"APIC", u"", picture, u"m", 0));
  EXPECT_EQ(list.Frames[0]->Stream.Data()[0], EncodingByteOf(ID3v2Settings.APICTextEncodingToWrite));
}

TEST(GetCoverPictureStream, OverwritesTheStartOfAStreamWithoutShorteningIt) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", ApicBody(0, "image/png", 0, {0}, {1, 2, 3, 4}));
  TMemoryStream target{Bytes(10, 0xEE)};
  // The getter ignores this position and writes from the start. Four picture bytes replace the
  // first four of ten and the other six stay, so a caller who wants just the picture has to pass
  // an empty stream.
  target.Seek(0, soEnd);
  std::u16string mime, description;
  int type = 0;
  ASSERT_TRUE(tag.GetCoverPictureStream(0, target, mime, description, type));
  EXPECT_EQ(target.Data(), (Bytes{1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(target.Position(), 0);
}

TEST(GetCoverPictureStream, MovesAPictureOfSeveralMebibytesWhole) {
  // 2097275 bytes: two full mebibytes and a tail of 123, so a copy in blocks of a power of two
  // ends with a partial block.
  Bytes data(2 * 1048576 + 123);
  // The 256-byte pattern moves on by one every 4096 bytes: byte 0 is 0 and byte 4096 is 1. A 4 KiB
  // block that landed one place off would therefore not match.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + i / 4096);
  TID3v2Tag tag;
  TMemoryStream source{Bytes(data)};
  ASSERT_TRUE(tag.SetCoverPictureFromStream(u"APIC", u"big", source, u"image/png", 3));
  TMemoryStream back;
  std::u16string mime, description;
  int type = 0;
  ASSERT_TRUE(tag.GetCoverPictureStream(0, back, mime, description, type));
  EXPECT_TRUE(back.Data() == data);
}

TEST(GetCoverPictureStream, IntoTheFramesOwnBodyDoesNotOverlapItsReads) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", ApicBody(0, "m", 0, {0}, {1, 2, 3, 4}));
  std::u16string mime, description;
  int type = 0;
  // The picture sits at bytes 5 to 8 of the nine-byte body and is written over bytes 0 to 3 of the
  // same stream. Its bytes must be read before the write begins, and the size stays 9 because the
  // target is not shortened.
  ASSERT_TRUE(tag.GetCoverPictureStream(0, tag.Frames[0]->Stream, mime, description, type));
  const Bytes& body = tag.Frames[0]->Stream.Data();
  ASSERT_EQ(body.size(), 9u);
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 4), (Bytes{1, 2, 3, 4}));
}

TEST(PictureGetters, BodyEndingAfterTheDescriptionGivesNoPictureBytes) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", ApicBody(3, "image/png", 8, {'x', 0}, {}));
  TMemoryStream target{Bytes{5, 5}};
  std::u16string mime, description;
  int type = 0;
  ASSERT_TRUE(tag.GetCoverPictureStream(0, target, mime, description, type));
  // With no picture bytes to write, the target keeps what it held although the call succeeds.
  EXPECT_EQ(target.Data(), (Bytes{5, 5}));
  EXPECT_EQ(description, u"x");
  EXPECT_EQ(type, 8);

  bool ok = false;
  const Picture p = ReadInfo(tag, 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(p.data.empty());

  // A non-null start value that is never dereferenced; it shows that the call itself sets the
  // pointer to null.
  const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(1);
  std::int64_t size = -1;
  const char* mimePtr = nullptr;
  const std::uint8_t* descPtr = nullptr;
  int encoding = -1;
  ASSERT_TRUE(tag.GetCoverPictureInfoPointer(0, data, size, mimePtr, descPtr, encoding, type));
  EXPECT_EQ(size, 0);
  EXPECT_EQ(data, nullptr);
}

TEST(PictureGetters, BadIndexEmptyBodyOrMissingFrameGiveEmptyValues) {
  TID3v2Tag tag;
  // A frame with an empty body counts as a failure, just like a bad index, and the outputs are
  // cleared in the same way.
  AddWithBody(tag, u"APIC", {});
  std::u16string mime = u"m", description = u"d";
  int type = 7;
  Bytes bytes{1, 2};
  EXPECT_FALSE(tag.GetCoverPictureInfo(0, mime, description, type, &bytes));
  EXPECT_TRUE(mime.empty() && description.empty() && bytes.empty());
  EXPECT_EQ(type, 0);

  bytes = {1, 2};
  type = 7;
  EXPECT_FALSE(tag.GetCoverPictureInfo(5, mime, description, type, &bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(type, 0);

  // The ID form without such a frame leaves the byte array alone.
  bytes = {1, 2};
  mime = u"m";
  EXPECT_FALSE(tag.GetCoverPictureInfo(u"XXXX", mime, description, type, &bytes));
  EXPECT_EQ(bytes, (Bytes{1, 2}));
  EXPECT_TRUE(mime.empty());

  TMemoryStream target;
  mime = u"m";
  type = 7;
  EXPECT_FALSE(tag.GetCoverPictureStream(u"XXXX", target, mime, description, type));
  EXPECT_FALSE(tag.GetCoverPictureStream(-1, target, mime, description, type));
  EXPECT_TRUE(mime.empty());
  EXPECT_EQ(type, 0);
  // Neither failed call wrote anything to the target.
  EXPECT_EQ(target.Size(), 0);
}

TEST(PictureGetters, ReadEachDescriptionByItsOwnMark) {
  TID3v2Tag tag;
  // Big-endian mark FE FF, then U+00E9.
  AddWithBody(tag, u"APIC", ApicBody(1, "image/gif", 2, {0xFE, 0xFF, 0x00, 0xE9, 0, 0}, {0x47}));
  // Encoding 1 without a mark reads little-endian.
  AddWithBody(tag, u"APIC", ApicBody(1, "image/gif", 2, {0xE9, 0x00, 0, 0}, {0x47}));
  // UTF-16 big-endian, encoding 2.
  AddWithBody(tag, u"APIC", ApicBody(2, "image/gif", 2, {0x20, 0xAC, 0, 0}, {0x47}));
  EXPECT_EQ(ReadInfo(tag, 0).description, u"\u00e9");
  EXPECT_EQ(ReadInfo(tag, 1).description, u"\u00e9");
  EXPECT_EQ(ReadInfo(tag, 2).description, u"\u20ac");
  // The picture starts after the two-byte terminator; with only one zero skipped, it would begin
  // with a stray 00.
  EXPECT_EQ(ReadInfo(tag, 2).data, Bytes{0x47});
}

TEST(PictureGetters, TruncatedBodyGivesWhatItHolds) {
  TID3v2Tag tag;
  // The body stops inside the MIME type. This getter accepts the unterminated text and returns
  // true, whereas GetCoverPictureInfoPointer reports such a string as absent.
  AddWithBody(tag, u"APIC", {0, 'i', 'm', 'a'});
  bool ok = false;
  const Picture p = ReadInfo(tag, 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(p.mime, u"ima");
  EXPECT_EQ(p.type, 0);
  EXPECT_TRUE(p.description.empty());
  EXPECT_TRUE(p.data.empty());
}

// ---------------------------------------------------------------------------
// Pointers into the body.

namespace {

// The pointers lead into the frame's own stream and own nothing, so they hold only until that body
// is changed or its frame goes away. The start values differ from valid results, so an output left
// unset can be told apart.
struct Pointers {
  bool ok = false;
  const std::uint8_t* data = nullptr;
  std::int64_t size = -1;
  const char* mime = nullptr;
  const std::uint8_t* description = nullptr;
  int encoding = -1;
  int type = -1;
};

Pointers PointersOf(TID3v2Frames& list, int index) {
  Pointers p;
  p.ok = list.GetCoverPictureInfoPointer(index, p.data, p.size, p.mime, p.description, p.encoding, p.type);
  return p;
}

}  // namespace

TEST(GetCoverPictureInfoPointer, PointsAtTheFieldsInsideTheBody) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", ApicBody(3, "image/png", 6, {'a', 'b', 0}, {0xAA, 0xBB, 0xCC}));
  const std::uint8_t* body = tag.Frames[0]->Stream.Memory();
  const Pointers p = PointersOf(tag, 0);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.encoding, 3);
  // The encoding byte is at 0, the nine MIME characters at 1 to 9, their terminator at 10 and the
  // type at 11. That puts the description at 12 and, after "ab" and its zero, the picture at 15.
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(p.mime), body + 1);
  // Reading the pointer as a C string works only because the terminator is inside the body, which
  // the getter checks before it hands the pointer out.
  EXPECT_STREQ(p.mime, "image/png");
  EXPECT_EQ(p.type, 6);
  EXPECT_EQ(p.description, body + 12);
  EXPECT_STREQ(reinterpret_cast<const char*>(p.description), "ab");
  EXPECT_EQ(p.data, body + 15);
  EXPECT_EQ(p.size, 3);
}

TEST(GetCoverPictureInfoPointer, SkipsTheDescriptionsByteOrderMark) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", ApicBody(1, "m", 0, {0xFF, 0xFE, 'd', 0, 0, 0}, {1}));
  AddWithBody(tag, u"APIC", ApicBody(1, "m", 0, {'d', 0, 0, 0}, {1}));
  const Pointers withMark = PointersOf(tag, 0);
  ASSERT_TRUE(withMark.ok);
  // The description field starts at byte 4; the mark FF FE takes 4 and 5, so the text begins at 6.
  // The second frame has no mark, and its text begins at 4.
  EXPECT_EQ(withMark.description, tag.Frames[0]->Stream.Memory() + 6);
  EXPECT_EQ(withMark.size, 1);
  const Pointers noMark = PointersOf(tag, 1);
  ASSERT_TRUE(noMark.ok);
  EXPECT_EQ(noMark.description, tag.Frames[1]->Stream.Memory() + 4);
  EXPECT_EQ(*noMark.data, 1);
}

TEST(GetCoverPictureInfoPointer, WideTerminatorIsSearchedAtEvenDistances) {
  TID3v2Tag tag;
  // 'A' 00 00 'B' holds a zero pair at an odd distance only; the terminator
  // is the pair after 'B' 00.
  AddWithBody(tag, u"APIC", ApicBody(2, "m", 0, {0, 'A', 0, 'B', 0, 0}, {0x11, 0x22}));
  const Pointers p = PointersOf(tag, 0);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.size, 2);
  EXPECT_EQ(p.data[0], 0x11);
}

struct UnterminatedCase {
  const char* name;
  Bytes body;
  // Only the MIME type differs between the cases; the description and the picture are expected to
  // be absent in all of them.
  bool mimePresent;
};
class UnterminatedPointer : public testing::TestWithParam<UnterminatedCase> {};

TEST_P(UnterminatedPointer, StringWithoutTerminatorInsideTheBodyIsReportedAbsent) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", GetParam().body);
  const Pointers p = PointersOf(tag, 0);
  // A cut-off body is still a success, so callers have to test each pointer for null and not rely
  // on the return value alone.
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.mime != nullptr, GetParam().mimePresent);
  EXPECT_EQ(p.description, nullptr);
  EXPECT_EQ(p.size, 0);
  EXPECT_EQ(p.data, nullptr);
}

// In the odd-tail case the text after the mark is 61 00 and then a single 00, which is only half a
// terminator. The case with the mark alone has nothing after it to search.
INSTANTIATE_TEST_SUITE_P(
    Bodies, UnterminatedPointer,
    testing::Values(UnterminatedCase{"MimeRunsToTheEnd", {0, 'i', 'm', 'a', 'g', 'e'}, false},
                    UnterminatedCase{"BodyEndsBeforeTheType", {0, 'm', 0}, true},
                    UnterminatedCase{"Latin1DescriptionRunsToTheEnd", {0, 'm', 0, 3, 'a', 'b'}, true},
                    UnterminatedCase{"Utf8DescriptionRunsToTheEnd", {3, 'm', 0, 3, 0xC3, 0xA9}, true},
                    UnterminatedCase{"Utf16DescriptionOddTail", {1, 'm', 0, 3, 0xFF, 0xFE, 'a', 0, 0}, true},
                    UnterminatedCase{"Utf16MarkOnly", {1, 'm', 0, 3, 0xFF, 0xFE}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GetCoverPictureInfoPointer, FirstByteAboveThreeIsTheMimeTypesFirstCharacter) {
  TID3v2Tag tag;
  // 'i' is 0x69 and no known encoding number, so the body is taken to lack its encoding byte and
  // the MIME type starts at byte 0. The rest follows from that: type 4, an empty description and
  // one picture byte, 9.
  AddWithBody(tag, u"APIC", {'i', 'm', 0, 4, 0, 9});
  const Pointers p = PointersOf(tag, 0);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.encoding, 0);
  EXPECT_STREQ(p.mime, "im");
  EXPECT_EQ(p.type, 4);
  EXPECT_EQ(p.size, 1);
}

TEST(GetCoverPictureInfoPointer, BadIndexOrEmptyBodyLeavesTheOutputsButTheType) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", {});
  // -1 and 1 are out of range, while 0 is a real frame whose body is empty.
  for (int index : {-1, 0, 1}) {
    Pointers p;
    // Values the call would not produce, so outputs it leaves alone can be told from the type,
    // which it resets to 0.
    p.size = 42;
    p.encoding = 9;
    p.type = 9;
    p.ok = tag.GetCoverPictureInfoPointer(index, p.data, p.size, p.mime, p.description, p.encoding, p.type);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.size, 42);
    EXPECT_EQ(p.encoding, 9);
    EXPECT_EQ(p.type, 0);
  }
}

// ---------------------------------------------------------------------------
// Files.

TEST(SetCoverPictureFromFile, StoresTheFileUnderANonAsciiName) {
  testsupport::TempDir dir;
  const Bytes data{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0xFF, 0x00};
  testsupport::WriteFileBytes(dir / "Bild \xc3\xa4.png", data);
  // The file name is built as UTF-8 for the file system, while the setter takes UTF-16, so it has
  // to convert the name back before opening.
  const std::u16string name = tags::Utf8ToString(dir / "Bild \xc3\xa4.png");
  TID3v2Tag tag;
  tag.APICTextEncodingToWrite = teANSI;
  ASSERT_TRUE(tag.SetCoverPictureFromFile(u"APIC", u"Cover", name, u"image/png", 3));
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(0, "image/png", 3, {'C', 'o', 'v', 'e', 'r', 0}, data));
}

TEST(SetCoverPictureFromFile, UnreadableFileGivesFalseAndKeepsTheOldBody) {
  testsupport::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  TID3v2Tag tag;
  const Bytes old = ApicBody(0, "m", 0, {0}, {1});
  AddWithBody(tag, u"APIC", old);
  const std::vector<std::u16string> names = {
      tags::Utf8ToString(dir / "missing.png"),
      tags::Utf8ToString(dir.path().string()),         // a folder
      tags::Utf8ToString(dir / "fifo"),                // would block on opening
      tags::Utf8ToString(dir.path().string()) + u"/\xD800.png",  // a lone surrogate names no file
  };
  for (const auto& name : names) {
    // The body is compared after each name, so a failure that damages the frame is pinned to the
    // name that caused it.
    EXPECT_FALSE(tag.SetCoverPictureFromFile(0, u"", name, u"image/png", 0));
    EXPECT_EQ(tag.Frames[0]->Stream.Data(), old);
  }
}

TEST(SetCoverPictureFromFile, BadIndexGivesFalseAndMissingFileByIDLeavesAnEmptyFrame) {
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir / "p.png", {1, 2});
  TID3v2Tag tag;
  // The file exists and can be read, so only the index can be the reason for the refusal.
  EXPECT_FALSE(tag.SetCoverPictureFromFile(0, u"", tags::Utf8ToString(dir / "p.png"), u"m", 0));
  EXPECT_EQ(tag.FrameCount(), 0);
  // The ID form adds the missing frame before it loads the file, so a failed load leaves the new
  // frame behind with no body. Callers that do not want it have to remove it themselves.
  EXPECT_FALSE(tag.SetCoverPictureFromFile(u"APIC", u"", tags::Utf8ToString(dir / "none.png"), u"m", 0));
  ASSERT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.Frames[0]->Stream.Size(), 0);
  // Such a frame is not written.
  TMemoryStream saved;
  EXPECT_EQ(tag.SaveTagToStream(saved, 0), id3v2rSuccess);
  // Ten bytes is the ID3v2 tag header alone, with no frame after it.
  EXPECT_EQ(saved.Size(), 10);
}

// ---------------------------------------------------------------------------
// Finding and rewriting pictures.

TEST(GetFrameIndexOfCoverArtIndex, CountsOnlyPictureFrames) {
  TID3v2Tag tag;
  for (const char16_t* id : {u"TIT2", u"APIC", u"TALB", u"APIC"}) tag.AddFrame(id);
  // The argument counts pictures and the result is a position among all frames: picture 0 is frame
  // 1 and picture 1 is frame 3. A number past the last picture, or a negative one, gives -1.
  EXPECT_EQ(tag.GetFrameIndexOfCoverArtIndex(0), 1);
  EXPECT_EQ(tag.GetFrameIndexOfCoverArtIndex(1), 3);
  EXPECT_EQ(tag.GetFrameIndexOfCoverArtIndex(2), -1);
  EXPECT_EQ(tag.GetFrameIndexOfCoverArtIndex(-1), -1);
}

TEST(RewriteCoverArts, RewritesEveryDescriptionInTheChosenEncoding) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", ApicBody(3, "image/png", 3, {0xC3, 0xA9, 0}, {0xFF, 0xD8}));
  AddWithBody(tag, u"TIT2", tagbuilder::Latin1Text("t"));
  AddWithBody(tag, u"APIC", ApicBody(0, "image/jpeg", 4, {'b', 0}, {0x01}));
  tag.APICTextEncodingToWrite = teUnicode;
  ASSERT_TRUE(tag.RewriteCoverArts());
  // The description is decoded and encoded again: C3 A9 in UTF-8 becomes the mark FF FE and E9 00.
  // MIME type, type byte and picture carry over unchanged.
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(1, "image/png", 3, {0xFF, 0xFE, 0xE9, 0, 0, 0}, {0xFF, 0xD8}));
  EXPECT_EQ(tag.Frames[1]->Stream.Data(), tagbuilder::Latin1Text("t"));
  EXPECT_EQ(tag.Frames[2]->Stream.Data(), ApicBody(1, "image/jpeg", 4, {0xFF, 0xFE, 'b', 0, 0, 0}, {0x01}));
}

TEST(RewriteCoverArts, IsFalseForATagWithoutPictures) {
  TID3v2Tag tag;
  AddWithBody(tag, u"TIT2", tagbuilder::Latin1Text("t"));
  // The result is false when there was nothing to rewrite as well as when a rewrite failed, so a
  // caller cannot tell the two apart by it.
  EXPECT_FALSE(tag.RewriteCoverArts());
}

TEST(RewriteCoverArts, DecompressesACompressedPictureBeforeRewritingIt) {
  TID3v2Tag tag;
  const Bytes picture(3000, 0x5A);
  AddWithBody(tag, u"APIC", ApicBody(3, "image/png", 3, {'d', 0}, picture));
  ASSERT_TRUE(tag.Frames[0]->Compress());
  tag.APICTextEncodingToWrite = teUnicode;
  ASSERT_TRUE(tag.RewriteCoverArts());
  // The frame stays uncompressed after the rewrite; a caller who wants it small again has to call
  // Compress once more.
  EXPECT_FALSE(tag.Frames[0]->Compressed);
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(1, "image/png", 3, {0xFF, 0xFE, 'd', 0, 0, 0}, picture));
}

TEST(RewriteCoverArts, LeavesUnreadablePicturesAloneAndReportsThem) {
  TID3v2Tag tag;
  AddWithBody(tag, u"APIC", ApicBody(0, "image/png", 3, {'a', 0}, {1}));
  const Bytes garbage(40, 0x55);
  AddWithBody(tag, u"APIC", garbage);  // flagged compressed, but no zlib data
  tag.Frames[1]->Compressed = tag.Frames[1]->DataLengthIndicator = true;
  tag.Frames[1]->DataLengthIndicatorValue = 100;
  const Bytes secret = ApicBody(0, "image/png", 3, {'s', 0}, {2});
  AddWithBody(tag, u"APIC", secret);
  tag.Frames[2]->Encrypted = true;
  tag.Frames[2]->EncryptionMethod = 0x80;
  AddWithBody(tag, u"APIC", {});  // loaded without pictures

  tag.APICTextEncodingToWrite = teUTF8;
  // One picture that cannot be rewritten is enough for false, even though another one in the tag
  // was changed.
  EXPECT_FALSE(tag.RewriteCoverArts());
  // The readable picture is rewritten all the same.
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(3, "image/png", 3, {'a', 0}, {1}));
  EXPECT_EQ(tag.Frames[1]->Stream.Data(), garbage);
  EXPECT_TRUE(tag.Frames[1]->Compressed);
  // The flags and the recorded length stay with the untouched bytes, so the frame is still
  // described as it was loaded.
  EXPECT_EQ(tag.Frames[1]->DataLengthIndicatorValue, 100u);
  EXPECT_EQ(tag.Frames[2]->Stream.Data(), secret);
  EXPECT_TRUE(tag.Frames[2]->Encrypted);
  EXPECT_EQ(tag.Frames[2]->EncryptionMethod, 0x80);
}

TEST(RewriteCoverArts, KeepsAnUnsynchronisedPictureInItsStoredForm) {
  TID3v2Tag tag;
  // Holds FF E0 and FF 00, two pairs that unsynchronisation breaks up by putting a zero after the
  // FF.
  const Bytes picture{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0x00, 0x12};
  TMemoryStream stored{ApicBody(0, "image/jpeg", 3, {'d', 0}, picture)};
  ASSERT_TRUE(ApplyUnsyncInPlace(stored));
  AddWithBody(tag, u"APIC", stored.Data());
  // Set by hand, because the bytes were already converted before they were put into the frame.
  tag.Frames[0]->Unsynchronised = true;

  tag.APICTextEncodingToWrite = teUnicode;
  ASSERT_TRUE(tag.RewriteCoverArts());
  EXPECT_TRUE(tag.Frames[0]->Unsynchronised);
  // The stored form is undone before comparing. The new description's mark FF FE is itself a pair
  // that gets a zero inserted, so the stored bytes would not equal the plain body.
  ASSERT_TRUE(tag.Frames[0]->RemoveUnsynchronisation());
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), ApicBody(1, "image/jpeg", 3, {0xFF, 0xFE, 'd', 0, 0, 0}, picture));
}
