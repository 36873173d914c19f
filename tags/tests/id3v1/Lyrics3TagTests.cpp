// The Lyrics3 v2 tag in front of an ID3v1 tag: reading hand-built tags
// (sound and damaged), writing, replacing and stripping it on real MP3 files,
// and the lyrics field list.
#include <gtest/gtest.h>

#include "ID3v1TestSupport.h"
#include "core/MemoryStream.h"
#include "id3v1/ID3v1Tag.h"

using namespace tags;
using namespace tagwicktest;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

Bytes Audio() { return Bytes(700, 0x55); }

Bytes Block(const std::string& title = "Title") { return ID3v1Block({title, "Artist", "", "", "", 1, 17}); }

// --- Reading ---

TEST(Lyrics3Load, ReadsFieldsFlagsAndSize) {
  const Bytes lyrics = Lyrics3Tag({{"IND", "110"}, {"LYR", "hello world"}, {"AUT", "Someone"}});
  TMemoryStream stream(Concat({Audio(), lyrics, Block()}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_TRUE(tag.Loaded);
  EXPECT_TRUE(tag.LyricsHasTimeStamp);
  EXPECT_FALSE(tag.InhibitTracksForRandomSelection);
  EXPECT_EQ(tag.Lyrics(), u"hello world");
  ASSERT_EQ(tag.LyricsFrames.size(), 3u);
  EXPECT_EQ(tag.LyricsFrames[0]->ID, u"IND");
  EXPECT_EQ(tag.LyricsFrames[2]->ID, u"AUT");
  EXPECT_EQ(tag.LyricsFrames[2]->Data, u"Someone");
  // Size field: 11 ("LYRICSBEGIN") + 11 (IND) + 19 (LYR) + 15 (AUT) = 56; plus the 15-byte footer.
  EXPECT_EQ(tag.LyricsSize(), 71u);
  EXPECT_EQ(tag.LyricsSize(), lyrics.size());
  EXPECT_EQ(tag.Title, u"Title");
}

TEST(Lyrics3Load, InhibitFlagIsTheThirdIndicator) {
  TMemoryStream stream(Concat({Audio(), Lyrics3Tag({{"IND", "001"}}), Block()}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_FALSE(tag.LyricsHasTimeStamp);
  EXPECT_TRUE(tag.InhibitTracksForRandomSelection);
}

TEST(Lyrics3Load, ShortIndicatorFieldSetsNoFlag) {
  TMemoryStream stream(Concat({Audio(), Lyrics3Tag({{"IND", "1"}}), Block()}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_FALSE(tag.LyricsHasTimeStamp);
  EXPECT_FALSE(tag.InhibitTracksForRandomSelection);
}

TEST(Lyrics3Load, ExtendedFieldsReplaceTheTextsTheyContain) {
  const std::string longTitle = "A title that goes on well past thirty bytes";
  const Bytes lyrics = Lyrics3Tag({{"ETT", longTitle}, {"EAR", "Somebody Else"}, {"EAL", "The Whole Album"}});
  // The ID3v1 title is the first 30 bytes of the long one; the artist is not in its field; the album is empty.
  const Bytes block = ID3v1Block({longTitle.substr(0, 30), "Artist", "", "", "", 1, 0});
  TMemoryStream stream(Concat({Audio(), lyrics, block}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_EQ(tag.Title, U16(longTitle));
  EXPECT_EQ(tag.Artist, u"Artist");
  EXPECT_EQ(tag.Album, u"The Whole Album");
}

TEST(Lyrics3Load, TagWithoutFieldsIsRead) {
  const Bytes lyrics = Lyrics3Tag({});
  TMemoryStream stream(Concat({Audio(), lyrics, Block()}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_TRUE(tag.LyricsFrames.empty());
  EXPECT_EQ(tag.LyricsSize(), 26u);  // 11 + 15
}

TEST(Lyrics3Load, FieldContentIsUtf8WhenValidElseOneCharacterPerByte) {
  TMemoryStream stream(
      Concat({Audio(), Lyrics3Tag({{"LYR", "Gr\xC3\xBC\xC3\x9F" "e"}, {"AUT", "Gr\xFC\xDF" "e"}}), Block()}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_EQ(tag.Lyrics(), u"Gr\u00FC\u00DFe");
  EXPECT_EQ(tag.FindLyricsFrame(u"AUT")->Data, u"Gr\u00FC\u00DFe") << "a Latin-1 field of another writer";
}

TEST(Lyrics3Load, SizeThatPointsToNoBeginKeepsTheSizeButReadsNoFields) {
  // A footer whose size (40) points into the audio, where no "LYRICSBEGIN" stands.
  const Bytes footer = Ascii("000040LYRICS200");
  TMemoryStream stream(Concat({Audio(), footer, Block()}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_TRUE(tag.Loaded);
  EXPECT_TRUE(tag.LyricsFrames.empty());
  EXPECT_EQ(tag.LyricsSize(), 55u);
  EXPECT_EQ(tag.Title, u"Title");
}

// A crafted size must not be taken at its word: one that reaches before the
// start of the file describes no tag, and the ID3v1 tag still loads.
TEST(Lyrics3Load, SizeReachingBeforeTheFileIsIgnored) {
  for (const char* footer : {"999999LYRICS200", "000800LYRICS200", "000010LYRICS200"}) {
    TMemoryStream stream(Concat({Audio(), Ascii(footer), Block()}));
    TID3v1Tag tag;
    ASSERT_EQ(tag.LoadFromStream(stream), id3v1rSuccess) << footer;
    EXPECT_EQ(tag.LyricsSize(), 0u) << footer;
    EXPECT_EQ(tag.Title, u"Title");
  }
}

struct MalformedCase {
  const char* name;
  Bytes lyrics;
};

class Lyrics3Malformed : public testing::TestWithParam<MalformedCase> {};

// A malformed Lyrics3 tag fails the whole load, the ID3v1 fields included.
TEST_P(Lyrics3Malformed, FailsTheWholeLoad) {
  TMemoryStream stream(Concat({Audio(), GetParam().lyrics, Block()}));
  TID3v1Tag tag;
  EXPECT_EQ(tag.LoadFromStream(stream), id3v1rReadError);
  EXPECT_FALSE(tag.Loaded);
  EXPECT_TRUE(tag.Title.empty());
  EXPECT_TRUE(tag.LyricsFrames.empty());
  EXPECT_EQ(tag.LyricsSize(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, Lyrics3Malformed,
    testing::Values(
        MalformedCase{"SizeNotDigits", Ascii("LYRICSBEGINLYR00002hi00x024LYRICS200")},
        MalformedCase{"SizeWithSign", Ascii("LYRICSBEGINLYR00002hi+00024LYRICS200")},
        MalformedCase{"FieldLengthNotDigits", Ascii("LYRICSBEGINLYR0000Xhi000021LYRICS200")},
        // The field says 9 bytes but only 2 remain before the footer.
        MalformedCase{"FieldLongerThanTheTag", Ascii("LYRICSBEGINLYR00009hi000021LYRICS200")},
        // Three bytes behind the last field are too few for another field header.
        MalformedCase{"TruncatedFieldHeader", Ascii("LYRICSBEGINLYR00002hiEAL000024LYRICS200")}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Writing ---

TEST(Lyrics3Save, WritesTheTagInFrontOfTheID3v1TagOfAnMp3) {
  TAGWICK_REQUIRE_MP3();
  TempDir dir;
  const std::string name = CopyMp3(dir);
  TID3v1Tag tag;
  tag.Title = u"A title that goes on well past thirty bytes";
  tag.Artist = u"Artist";
  tag.Genre = u"Rock";
  tag.Track = 1;
  tag.SetLyrics(u"line one\r\nline two");
  tag.SetLyricsFrame(u"ETT", u"-");  // its content comes from Title
  tag.SetLyricsFrame(u"AUT", u"");   // empty fields are left out
  tag.SetLyricsFrame(u"IND", u"111");  // the indicator is made from the flags, not copied
  tag.InhibitTracksForRandomSelection = true;
  ASSERT_EQ(tag.SaveToFile(U16(name), true), id3v1rSuccess);

  const Bytes expected =
      Concat({PlainMp3(),
              Lyrics3Tag({{"IND", "101"},
                          {"LYR", "line one\r\nline two"},
                          {"ETT", "A title that goes on well past thirty bytes"}}),
              ID3v1Block({"A title that goes on well past", "Artist", "", "", "", 1, 17})});
  EXPECT_EQ(ReadFileBytes(name), expected);

  TID3v1Tag back;
  ASSERT_EQ(back.LoadFromFile(U16(name)), id3v1rSuccess);
  EXPECT_EQ(back.Title, u"A title that goes on well past thirty bytes");
  EXPECT_EQ(back.Lyrics(), u"line one\r\nline two");
  EXPECT_FALSE(back.LyricsHasTimeStamp);
  EXPECT_TRUE(back.InhibitTracksForRandomSelection);
  EXPECT_EQ(back.LyricsSize() + 128 + PlainMp3().size(), expected.size());
}

TEST(Lyrics3Save, NonAsciiLyricsAreWrittenAsUtf8AndReadBackUnchanged) {
  TID3v1Tag tag;
  tag.SetLyrics(u"Gr\u00FC\u00DFe \u65E5\u672C");
  TMemoryStream stream(Audio());
  ASSERT_EQ(tag.SaveToStream(stream, true), id3v1rSuccess);
  const Bytes expected = Lyrics3Tag({{"IND", "100"}, {"LYR", "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC"}});
  EXPECT_EQ(Bytes(stream.Data().begin() + 700, stream.Data().end() - 128), expected);
  TID3v1Tag back;
  ASSERT_EQ(back.LoadFromStream(stream), id3v1rSuccess);
  EXPECT_EQ(back.Lyrics(), u"Gr\u00FC\u00DFe \u65E5\u672C");
}

TEST(Lyrics3Save, SavingAgainReplacesTheOldTagsInsteadOfAddingMore) {
  TAGWICK_REQUIRE_MP3();
  TempDir dir;
  // Another writer's tags at the end: lyrics, then ID3v1.
  const std::string name =
      CopyMp3(dir, "song.mp3", Concat({Lyrics3Tag({{"IND", "010"}, {"LYR", "old"}}), Block("Old")}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U16(name)), id3v1rSuccess);
  EXPECT_TRUE(tag.LyricsHasTimeStamp);
  tag.SetLyrics(u"new words");
  tag.Title = u"New";
  ASSERT_EQ(tag.SaveToFile(U16(name), true), id3v1rSuccess);
  const Bytes once = ReadFileBytes(name);
  const Bytes expected =
      Concat({PlainMp3(), Lyrics3Tag({{"IND", "110"}, {"LYR", "new words"}}), Block("New")});
  EXPECT_EQ(once, expected);
  ASSERT_EQ(tag.SaveToFile(U16(name), true), id3v1rSuccess);
  EXPECT_EQ(ReadFileBytes(name), once);
}

TEST(Lyrics3Save, SavingOnlyTheID3v1TagKeepsTheLyricsTag) {
  TempDir dir;
  const Bytes lyrics = Lyrics3Tag({{"LYR", "kept"}});
  const std::string name = dir / "a.mp3";
  WriteFileBytes(name, Concat({Audio(), lyrics, Block("Old")}));
  TID3v1Tag tag;
  ASSERT_EQ(tag.LoadFromFile(U16(name)), id3v1rSuccess);
  tag.Title = u"New";
  ASSERT_EQ(tag.SaveToFile(U16(name), false), id3v1rSuccess);
  EXPECT_EQ(ReadFileBytes(name), Concat({Audio(), lyrics, Block("New")}));
}

TEST(Lyrics3Save, LyricsTagAtTheVeryEndIsReplacedToo) {
  // A Lyrics3 tag with no ID3v1 tag behind it (the shape a broken strip leaves).
  TMemoryStream stream(Concat({Audio(), Lyrics3Tag({{"LYR", "stale"}})}));
  TID3v1Tag tag;
  tag.SetLyrics(u"fresh");
  ASSERT_EQ(tag.SaveToStream(stream, true), id3v1rSuccess);
  EXPECT_EQ(stream.Data(), Concat({Audio(), Lyrics3Tag({{"IND", "100"}, {"LYR", "fresh"}}),
                                   ID3v1Block({"", "", "", "", "", 0, 12})}));
}

TEST(Lyrics3Save, LyricsTagSaveToStreamReplacesOrAppendsAtTheEnd) {
  TID3v1Tag tag;
  tag.SetLyrics(u"words");
  TMemoryStream plain(Audio());
  ASSERT_EQ(tag.LyricsTagSaveToStream(plain), id3v1rSuccess);
  const Bytes expected = Concat({Audio(), Lyrics3Tag({{"IND", "100"}, {"LYR", "words"}})});
  EXPECT_EQ(plain.Data(), expected);
  ASSERT_EQ(tag.LyricsTagSaveToStream(plain), id3v1rSuccess);
  EXPECT_EQ(plain.Data(), expected);
}

// Beside an ID3v1 tag, a "LYRICS200" whose tag cannot be located marks bytes
// of unknown extent: a save replaces the ID3v1 tag and leaves them alone.
TEST(Lyrics3Save, UnlocatableLyricsBlockStaysWhereItIs) {
  const Bytes damaged = Concat({Ascii("LYRICSBEGXNLYR00002hi"), Ascii("000021LYRICS200")});
  TMemoryStream stream(Concat({Audio(), damaged, Block("Old")}));
  TID3v1Tag tag;
  tag.SetLyrics(u"new");
  ASSERT_EQ(tag.SaveToStream(stream, true), id3v1rSuccess);
  EXPECT_EQ(stream.Data(), Concat({Audio(), damaged, Lyrics3Tag({{"IND", "100"}, {"LYR", "new"}}),
                                   ID3v1Block({"", "", "", "", "", 0, 12})}));
}

// A Lyrics3 footer whose size does not lead to its tag: more than the bytes
// in front of it, 0, or back to bytes where no "LYRICSBEGIN" stands.
struct MisSizedCase {
  const char* name;
  Bytes lyrics;
};
class Lyrics3MisSized : public testing::TestWithParam<MisSizedCase> {};

// The tag's size digits, but for `size`.
Bytes WithSizeField(Bytes lyrics, std::size_t size) {
  const std::string digits = Digits(size, 6);
  std::copy(digits.begin(), digits.end(), lyrics.end() - 15);
  return lyrics;
}

// What is left of a tag cut behind its first field.
Bytes Lyrics3Prefix() {
  Bytes prefix = Lyrics3Tag({{"IND", "000"}});
  prefix.resize(22);
  return prefix;
}

// No save and no strip takes such a block for a tag to replace: every byte
// of it and in front of it stays, the new tags go behind it.
TEST_P(Lyrics3MisSized, KeepsTheBlockAndEveryByteInFrontOfIt) {
  const Bytes& lyrics = GetParam().lyrics;
  TID3v1Tag tag;
  tag.SetLyrics(u"new");
  const Bytes newLyrics = Lyrics3Tag({{"IND", "100"}, {"LYR", "new"}});
  const Bytes newBlock = ID3v1Block({"", "", "", "", "", 0, 12});
  const Bytes original = Concat({Audio(), lyrics, Block("Old")});

  TMemoryStream stream(original);
  ASSERT_EQ(tag.SaveToStream(stream, true), id3v1rSuccess);
  EXPECT_EQ(stream.Data(), Concat({Audio(), lyrics, newLyrics, newBlock}));
  TempDir dir;
  const std::string name = dir / "a.mp3";
  WriteFileBytes(name, original);
  ASSERT_EQ(tag.SaveToFile(U16(name), true), id3v1rSuccess);
  EXPECT_EQ(ReadFileBytes(name), Concat({Audio(), lyrics, newLyrics, newBlock}));

  TMemoryStream atTheEnd(Concat({Audio(), lyrics}));
  ASSERT_EQ(tag.LyricsTagSaveToStream(atTheEnd), id3v1rSuccess);
  EXPECT_EQ(atTheEnd.Data(), Concat({Audio(), lyrics, newLyrics}));

  TMemoryStream stripped(original);
  EXPECT_EQ(StripEndTags(stripped), id3v1rNoTag);
  EXPECT_EQ(stripped.Data(), original);
  WriteFileBytes(name, original);
  EXPECT_EQ(StripEndTagsFromFile(U16(name), false), id3v1rNoTag);
  EXPECT_EQ(ReadFileBytes(name), original);
}

// The tag of 47 bytes (11 + 11 + 10 in front of the 15-byte footer) behind
// the 700 bytes of audio.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Lyrics3MisSized,
    testing::Values(MisSizedCase{"MoreThanTheFileHolds", WithSizeField(Lyrics3Tag({{"IND", "000"}, {"LYR", "hi"}}), 700 + 32 + 1)},
                    MisSizedCase{"AllNines", WithSizeField(Lyrics3Tag({{"IND", "000"}, {"LYR", "hi"}}), 999999)},
                    MisSizedCase{"Zero", WithSizeField(Lyrics3Tag({{"IND", "000"}, {"LYR", "hi"}}), 0)},
                    MisSizedCase{"BackToTheFilesStart", WithSizeField(Lyrics3Tag({{"IND", "000"}, {"LYR", "hi"}}), 700 + 32)},
                    // Back to the 22 bytes left of an older tag: "LYRICSBEGIN" and
                    // its IND field, behind which "LYRICSBEGIN" is no field.
                    MisSizedCase{"BackToAnOlderBegin",
                                 Concat({Lyrics3Prefix(), WithSizeField(Lyrics3Tag({{"IND", "000"}, {"LYR", "hi"}}), 22 + 32)})}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Lyrics3Save, LongestExpressibleFieldIsWritten) {
  TID3v1Tag tag;
  tag.SetLyrics(std::u16string(99999, u'x'));
  TMemoryStream stream;
  ASSERT_EQ(tag.SaveToStream(stream, true), id3v1rSuccess);
  const std::string text(stream.Data().begin(), stream.Data().end());
  EXPECT_EQ(text.substr(22, 8), "LYR99999");
  // 11 + 11 (IND) + 8 + 99999 = 100029 bytes before the footer.
  EXPECT_EQ(text.substr(100029, 15), "100029LYRICS200");
}

struct UnwritableCase {
  const char* name;
  std::vector<std::pair<std::u16string, std::u16string>> fields;
};

class Lyrics3Unwritable : public testing::TestWithParam<UnwritableCase> {};

// A tag that the digit fields cannot describe is refused and nothing is written.
TEST_P(Lyrics3Unwritable, IsRefusedAndTheFileStaysAsItWas) {
  TempDir dir;
  const Bytes original = Concat({Audio(), Lyrics3Tag({{"LYR", "old"}}), Block("Old")});
  const std::string name = dir / "a.mp3";
  WriteFileBytes(name, original);
  TID3v1Tag tag;
  for (const auto& [id, data] : GetParam().fields) tag.AddLyricsFrame(id)->Data = data;
  EXPECT_EQ(tag.SaveToFile(U16(name), true), id3v1rUnexpectedError);
  EXPECT_EQ(ReadFileBytes(name), original);
  TMemoryStream stream(original);
  EXPECT_EQ(tag.SaveToStream(stream, true), id3v1rUnexpectedError);
  EXPECT_EQ(tag.LyricsTagSaveToStream(stream), id3v1rUnexpectedError);
  EXPECT_EQ(stream.Data(), original);
}

std::vector<std::pair<std::u16string, std::u16string>> ElevenLongFields() {
  std::vector<std::pair<std::u16string, std::u16string>> fields;
  for (int i = 0; i < 11; ++i) fields.emplace_back(u"LYR", std::u16string(99999, u'a'));
  return fields;
}

INSTANTIATE_TEST_SUITE_P(
    Tags, Lyrics3Unwritable,
    testing::Values(UnwritableCase{"FieldOver99999Bytes", {{u"LYR", std::u16string(100000, u'x')}}},
                    // 50,000 characters of two UTF-8 bytes each are 100,000 bytes.
                    UnwritableCase{"FieldOver99999Utf8Bytes", {{u"LYR", std::u16string(50000, u'\u00E9')}}},
                    UnwritableCase{"TagOver999999Bytes", ElevenLongFields()},
                    UnwritableCase{"IdentifierOfTwoCharacters", {{u"LY", u"words"}}},
                    UnwritableCase{"IdentifierOfFourCharacters", {{u"LYRX", u"words"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Stripping ---

TEST(Lyrics3Strip, StripsBothTagsFromAnMp3) {
  TAGWICK_REQUIRE_MP3();
  TempDir dir;
  const std::string name =
      CopyMp3(dir, "song.mp3", Concat({Lyrics3Tag({{"IND", "100"}, {"LYR", "words"}}), Block()}));
  ASSERT_EQ(StripEndTagsFromFile(U16(name), false), id3v1rSuccess);
  EXPECT_EQ(ReadFileBytes(name), PlainMp3());
  EXPECT_EQ(StripEndTagsFromFile(U16(name), false), id3v1rNoTag);
  EXPECT_EQ(ReadFileBytes(name), PlainMp3());
}

TEST(Lyrics3Strip, StripsALoneID3v1Tag) {
  TMemoryStream stream(Concat({Audio(), Block()}));
  EXPECT_EQ(StripEndTags(stream), id3v1rSuccess);
  EXPECT_EQ(stream.Data(), Audio());
}

TEST(Lyrics3Strip, WithoutAnID3v1TagNothingIsStripped) {
  const Bytes lyricsOnly = Concat({Audio(), Lyrics3Tag({{"LYR", "words"}})});
  TMemoryStream stream(lyricsOnly);
  EXPECT_EQ(StripEndTags(stream), id3v1rNoTag);
  EXPECT_EQ(stream.Data(), lyricsOnly);
  TMemoryStream tiny(Ascii("TAG"));
  EXPECT_EQ(StripEndTags(tiny), id3v1rNoTag);
  EXPECT_EQ(tiny.Size(), 3);
}

// Where the lyrics block begins is unknown, so no byte is cut, and the result
// says that nothing was stripped.
TEST(Lyrics3Strip, UnlocatableLyricsTagCutsNothingAndReportsIt) {
  for (const char* footer : {"000040LYRICS200", "999999LYRICS200", "00x040LYRICS200"}) {
    const Bytes original = Concat({Audio(), Ascii(footer), Block()});
    TMemoryStream stream(original);
    EXPECT_EQ(StripEndTags(stream), id3v1rNoTag) << footer;
    EXPECT_EQ(stream.Data(), original) << footer;
  }
}

TEST(Lyrics3Strip, FileErrorsGiveTheirCodes) {
  TempDir dir;
  EXPECT_EQ(StripEndTagsFromFile(U16(dir / "missing.mp3"), false), id3v1rNoTag);
  EXPECT_EQ(StripEndTagsFromFile(U16(dir.path().string()), false), id3v1rFileError);
}

// --- The field list ---

TEST(Lyrics3Fields, SetLyricsAddsReplacesAndDeletesTheLyricsField) {
  TID3v1Tag tag;
  tag.SetLyrics(u"");
  EXPECT_TRUE(tag.LyricsFrames.empty()) << "empty lyrics add no field";
  tag.SetLyricsFrame(u"AUT", u"me");
  tag.SetLyrics(u"first");
  ASSERT_EQ(tag.LyricsFrames.size(), 2u);
  EXPECT_EQ(tag.LyricsFrames[1]->ID, u"LYR");
  tag.SetLyrics(u"second");
  ASSERT_EQ(tag.LyricsFrames.size(), 2u);
  EXPECT_EQ(tag.Lyrics(), u"second");
  tag.SetLyrics(u"");
  ASSERT_EQ(tag.LyricsFrames.size(), 1u);
  EXPECT_EQ(tag.Lyrics(), u"");
}

TEST(Lyrics3Fields, LyricsReadsTheLastLyricsFieldAndSetLyricsTheFirst) {
  TID3v1Tag tag;
  tag.AddLyricsFrame(u"LYR")->Data = u"one";
  tag.AddLyricsFrame(u"LYR")->Data = u"two";
  EXPECT_EQ(tag.Lyrics(), u"two");
  tag.SetLyrics(u"changed");
  EXPECT_EQ(tag.LyricsFrames[0]->Data, u"changed");
  EXPECT_EQ(tag.Lyrics(), u"two");
}

TEST(Lyrics3Fields, FindAddSetAndDeleteWorkOnTheList) {
  TID3v1Tag tag;
  EXPECT_EQ(tag.FindLyricsFrame(u"AUT"), nullptr);
  TID3LyricsFrame* a = tag.AddLyricsFrame(u"AUT");
  TID3LyricsFrame* b = tag.SetLyricsFrame(u"INF", u"info");
  EXPECT_EQ(tag.SetLyricsFrame(u"AUT", u"me"), a);
  EXPECT_EQ(a->Data, u"me");
  EXPECT_EQ(a->Parent, &tag);
  EXPECT_EQ(a->Index(), 0);
  EXPECT_EQ(b->Index(), 1);
  EXPECT_EQ(tag.FindLyricsFrame(u"INF"), b);
  EXPECT_FALSE(tag.DeleteLyricsFrame(2));
  EXPECT_FALSE(tag.DeleteLyricsFrame(-1));
  EXPECT_FALSE(tag.DeleteLyricsFrame(u"XXX"));
  EXPECT_TRUE(tag.DeleteLyricsFrame(u"AUT"));
  EXPECT_EQ(b->Index(), 0);
  EXPECT_TRUE(tag.DeleteLyricsFrame(0));
  EXPECT_TRUE(tag.LyricsFrames.empty());
  TID3LyricsFrame loose(nullptr);
  EXPECT_EQ(loose.Index(), -1);
}

}  // namespace
