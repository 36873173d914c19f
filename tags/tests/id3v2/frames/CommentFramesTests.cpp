// Comment and lyrics (COMM, USLT), terms of use (USER), encapsulated object
// (GEOB) and iXML/XMP private bodies: the bytes the setters write, what the
// getters make of bodies, short and hostile bodies, and the lookups.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "TagBuilder.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using frametest::AddWithBody;
using frametest::WrittenIntoNewFrame;
using tagbuilder::Bytes;

namespace {

const TLanguageID kEng = StringToLanguageID(u"eng");
const TLanguageID kDeu = StringToLanguageID(u"deu");
// The language the getters report for a missing frame or an empty body. It differs from the three
// zero bytes that come from a body ending right after its encoding byte.
const TLanguageID kSpaces = ClearLanguageID();

}  // namespace

// The body serves twice: as what SetContent must write and as what GetContent must read.
struct ContentCase {
  const char* name;
  TID3v2TextEncoding encoding;
  Bytes body;
};
class SetContent : public testing::TestWithParam<ContentCase> {};

TEST_P(SetContent, WritesLanguageDescriptionAndTextAndReadsThemBack) {
  const auto& c = GetParam();
  EXPECT_EQ(WrittenIntoNewFrame(u"COMM",
                                [&](TID3v2Tag& t, int i) { return t.SetContent(i, u"c", kEng, u"d", c.encoding); }),
            c.body);
  TID3v2Tag tag;
  // The body expected of COMM is read back from a USLT frame, since both kinds share one layout:
  // encoding, language, description, text.
  AddWithBody(tag, u"USLT", c.body);
  TLanguageID language{};
  std::u16string description;
  EXPECT_EQ(tag.GetContent(0, language, description), u"c");
  EXPECT_EQ(language, kEng);
  EXPECT_EQ(description, u"d");
  // The getter leaves the stream at its start, so the next reader of the frame does not begin in
  // the middle of the body.
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);
}

// In the Unicode body each string has its own FF FE mark and a two-byte terminator: 1 + 3 + (2 + 2
// + 2) + (2 + 2 + 2) = 16 bytes. The Latin-1 and UTF-8 bodies have no marks and one-byte
// terminators, which makes 1 + 3 + 2 + 2 = 8.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SetContent,
    testing::Values(ContentCase{"Unicode", teUnicode,
                                {1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'c', 0, 0, 0}},
                    ContentCase{"Ansi", teANSI, {0, 'e', 'n', 'g', 'd', 0, 'c', 0}},
                    ContentCase{"Utf8", teUTF8, {3, 'e', 'n', 'g', 'd', 0, 'c', 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// SetComment and SetLyrics take no encoding and write encoding 1, giving the same bytes as
// SetContent with teUnicode.
TEST(SetComment, WritesUnicode) {
  EXPECT_EQ(WrittenIntoNewFrame(u"COMM", [](TID3v2Tag& t, int i) { return t.SetComment(i, u"c", kEng, u"d"); }),
            (Bytes{1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'c', 0, 0, 0}));
  EXPECT_EQ(WrittenIntoNewFrame(u"USLT", [](TID3v2Tag& t, int i) { return t.SetLyrics(i, u"c", kEng, u"d"); }),
            (Bytes{1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'c', 0, 0, 0}));
}

TEST(SetContent, KeepsTheLanguageBytesAsGiven) {
  const TLanguageID odd{'X', 0, 0xE9};
  // The last two zeros are the terminators of the empty description and the empty text; both are
  // written even when there is nothing in front of them.
  EXPECT_EQ(WrittenIntoNewFrame(u"COMM", [&](TID3v2Tag& t, int i) { return t.SetContent(i, u"", odd, u"", teANSI); }),
            (Bytes{0, 'X', 0, 0xE9, 0, 0}));
}

// Here language, description and text are what the getter must report for a body, including bodies
// that end too early.
struct ContentReadCase {
  const char* name;
  Bytes body;
  TLanguageID language;
  std::u16string description;
  std::u16string text;
};
class GetContent : public testing::TestWithParam<ContentReadCase> {};

TEST_P(GetContent, ReadsLanguageDescriptionAndTheFirstText) {
  const auto& c = GetParam();
  TID3v2Tag tag;
  AddWithBody(tag, u"COMM", c.body);
  TLanguageID language{};
  // Starts with a leftover value, so a getter that returns early without clearing its outputs
  // fails the test.
  std::u16string description = u"stale";
  EXPECT_EQ(tag.GetComment(u"COMM", language, description), c.text);
  EXPECT_EQ(language, c.language);
  EXPECT_EQ(description, c.description);
}

// Language bytes beyond the end read as zero, so {0, 'e'} gives 'e', 0, 0, while a wholly empty
// body gives kSpaces. In SecondTextIgnored the zero after "eng" ends an empty description, "x" is
// the text and "y" is dropped. A text may run to the end of the body without a terminator, as 20
// AC does in Utf16BigEndian. A single byte left over in UTF-16, the 'd' of
// CutInTheUtf16Description, is half a character and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Bodies, GetContent,
    testing::Values(
        ContentReadCase{"SecondTextIgnored", {0, 'e', 'n', 'g', 0, 'x', 0, 'y', 0}, kEng, u"", u"x"},
        ContentReadCase{"OnlyTheEncodingByte", {1}, {0, 0, 0}, u"", u""},
        ContentReadCase{"EmptyBody", {}, kSpaces, u"", u""},
        ContentReadCase{"NotTrimmed", {0, 'e', 'n', 'g', ' ', 0, ' ', 'x', ' '}, kEng, u" ", u" x "},
        // The description's big-endian mark is shared with the text behind it.
        ContentReadCase{"SharedByteOrder", {1, 'e', 'n', 'g', 0xFE, 0xFF, 0, 'd', 0, 0, 0, 'c', 0, 0}, kEng, u"d",
                        u"c"},
        ContentReadCase{"Utf16BigEndian", {2, 'e', 'n', 'g', 0, 'd', 0, 0, 0x20, 0xAC}, kEng, u"d", u"\u20ac"},
        ContentReadCase{"Utf8", {3, 'e', 'n', 'g', 0, 0xE2, 0x82, 0xAC, 0}, kEng, u"", u"\u20ac"},
        ContentReadCase{"CutInTheLanguage", {0, 'e'}, {'e', 0, 0}, u"", u""},
        ContentReadCase{"CutInTheUtf16Description", {1, 'e', 'n', 'g', 0xFF, 0xFE, 'd'}, kEng, u"", u""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GetContent, GivesEmptyValuesForBadIndexAndMissingFrame) {
  TID3v2Tag tag;
  TLanguageID language = kEng;
  std::u16string description = u"stale";
  EXPECT_EQ(tag.GetLyrics(u"USLT", language, description), u"");
  EXPECT_EQ(language, kSpaces);
  EXPECT_EQ(description, u"");
  // Set again because the call before has already changed it to spaces; otherwise the next check
  // would pass without the getter doing anything.
  language = kEng;
  EXPECT_EQ(tag.GetContent(-1, language, description), u"");
  EXPECT_EQ(language, kSpaces);
  // Setters by index never create a frame: without one at that index they return false, and the
  // count stays 0.
  EXPECT_FALSE(tag.SetComment(0, u"c", kEng, u""));
  EXPECT_FALSE(tag.SetContent(2, u"c", kEng, u"", teANSI));
  EXPECT_EQ(tag.FrameCount(), 0);
}

TEST(SetLyrics, ByIDRewritesTheFirstFrameOrAppendsOne) {
  TID3v2Tag tag;
  tag.AddFrame(u"TIT2");
  ASSERT_TRUE(tag.SetLyrics(u"USLT", u"la\r\nla", kEng, u""));
  // The frame is chosen by its ID alone. Although language and description differ from the first
  // call, the same USLT frame is rewritten, so the count stays at 2 with TIT2 at index 0.
  ASSERT_TRUE(tag.SetLyrics(u"USLT", u"second", kDeu, u"v2"));
  ASSERT_EQ(tag.FrameCount(), 2);
  TLanguageID language;
  std::u16string description;
  EXPECT_EQ(tag.GetLyrics(1, language, description), u"second");
  EXPECT_EQ(language, kDeu);
  EXPECT_EQ(description, u"v2");
}

// The language is only an output of the lookup, never a condition. The stored F6 00 is U+00F6 and
// the query is U+00D6, which match once both are in upper case. The result 2 is an index into all
// frames of the tag, not a count among the comments.
TEST(FindCommentByDescription, MatchesInUnicodeUpperCaseWhateverTheLanguage) {
  TID3v2Tag tag;
  AddWithBody(tag, u"USLT", {0, 'e', 'n', 'g', 'd', 0, 'l', 0});
  AddWithBody(tag, u"COMM", {0, 'f', 'r', 'a', 'x', 0, 'o', 0});
  AddWithBody(tag, u"COMM", {1, 'd', 'e', 'u', 0xFF, 0xFE, 0xF6, 0, 0, 0, 0xFF, 0xFE, 'v', 0, 0, 0});  // description 'ö'
  TLanguageID language;
  std::u16string comment;
  EXPECT_EQ(tag.FindCommentByDescription(u"\u00d6", language, comment), 2);
  EXPECT_EQ(language, kDeu);
  EXPECT_EQ(comment, u"v");
  EXPECT_EQ(tag.FindCommentByDescription(u"D", language, comment), -1) << "USLT frames are not comments";
  // A failed lookup clears both outputs, so nothing of the earlier match remains in them.
  EXPECT_EQ(language, kSpaces);
  EXPECT_EQ(comment, u"");
}

TEST(SetCommentByDescription, RewritesTheMatchWithNewLanguageAndCallersCase) {
  TID3v2Tag tag;
  AddWithBody(tag, u"COMM", {0, 'e', 'n', 'g', 'd', 0, 'o', 'l', 'd', 0});
  // "D" finds the stored "d", and the whole body is then written anew: the Latin-1 frame becomes
  // encoding 1, and the description takes the spelling of the call.
  ASSERT_TRUE(tag.SetCommentByDescription(u"D", kDeu, u"x"));
  ASSERT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.Frames[0]->Stream.Data(),
            (Bytes{1, 'd', 'e', 'u', 0xFF, 0xFE, 'D', 0, 0, 0, 0xFF, 0xFE, 'x', 0, 0, 0}));
}

TEST(SetCommentByDescription, AppendsACommentWhenNoneMatches) {
  TID3v2Tag tag;
  AddWithBody(tag, u"COMM", {0, 'e', 'n', 'g', 'd', 0, 'o', 'l', 'd', 0});
  ASSERT_TRUE(tag.SetCommentByDescription(u"other", kEng, u"x"));
  ASSERT_EQ(tag.FrameCount(), 2);
  TLanguageID language;
  std::u16string comment;
  // The new frame goes behind the existing one, hence index 1, and is found again in another case.
  EXPECT_EQ(tag.FindCommentByDescription(u"OTHER", language, comment), 1);
  EXPECT_EQ(comment, u"x");
}

// ID3v2 wants a byte-order mark in front of every UTF-16 string of encoding 1,
// so the terms are written FF FE first (the bytes 6F 00 6B 00 alone would
// leave the byte order to guesswork).
TEST(SetUSER, WritesTheTermsAsMarkedUtf16WithoutTerminator) {
  EXPECT_EQ(WrittenIntoNewFrame(u"USER", [](TID3v2Tag& t, int i) { return t.SetUSER(i, kEng, u"ok"); }),
            (Bytes{1, 'e', 'n', 'g', 0xFF, 0xFE, 'o', 0, 'k', 0}));
  TID3v2Tag tag;
  // Without a USER frame the ID form appends one. U+1F3B5 lies outside the 16-bit range and takes
  // two UTF-16 units, so the round trip also covers surrogate pairs.
  ASSERT_TRUE(tag.SetUSER(u"USER", kEng, u"ok \U0001F3B5"));
  TLanguageID language;
  EXPECT_EQ(tag.GetUSER(u"USER", language), u"ok \U0001F3B5");
  EXPECT_EQ(language, kEng);
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);
}

struct UserReadCase {
  const char* name;
  Bytes body;
  TLanguageID language;
  std::u16string terms;
};
class GetUSER : public testing::TestWithParam<UserReadCase> {};

TEST_P(GetUSER, ReadsLanguageAndTerms) {
  TID3v2Tag tag;
  AddWithBody(tag, u"USER", GetParam().body);
  TLanguageID language{};
  EXPECT_EQ(tag.GetUSER(0, language), GetParam().terms);
  EXPECT_EQ(language, GetParam().language);
}

// Without a mark, encoding 1 is read as little-endian: 6F 00 is "o". The terms run to the end of
// the body or to the first terminator, so the 'x' after the zero in Latin1Terminated is ignored.
// As with comments, missing language bytes become zero, but an empty body gives kSpaces.
INSTANTIATE_TEST_SUITE_P(
    Bodies, GetUSER,
    testing::Values(UserReadCase{"Utf16WithoutMarkAsLittleEndian", {1, 'e', 'n', 'g', 'o', 0, 'k', 0}, kEng, u"ok"},
                    UserReadCase{"BigEndianMark", {1, 'e', 'n', 'g', 0xFE, 0xFF, 0, 'o', 0, 'k'}, kEng, u"ok"},
                    UserReadCase{"Latin1Terminated", {0, 'e', 'n', 'g', 0xE9, 0, 'x'}, kEng, u"\u00e9"},
                    UserReadCase{"Utf8", {3, 'e', 'n', 'g', 0xC3, 0xA9}, kEng, u"\u00e9"},
                    UserReadCase{"EmptyBody", {}, kSpaces, u""},
                    UserReadCase{"CutInTheLanguage", {1, 'e', 'n'}, {'e', 'n', 0}, u""}),
    [](const auto& p) { return std::string(p.param.name); });

// Each UTF-16 string carries its mark, as ID3v2 asks: FFmpeg refuses a GEOB
// string without one and drops the frame.
TEST(SetGEOB, WritesMarkedUtf16StringsAndTheObject) {
  // The MIME type is one byte per character with a single zero, even under encoding 1; only file
  // name and description are UTF-16. The object, 1 and 2, follows with no length or terminator of
  // its own.
  const Bytes expected{1, 'a', '/', 'b', 0, 0xFF, 0xFE, 'f', 0, 0, 0, 0xFF, 0xFE, 'd', 0, 0, 0, 1, 2};
  EXPECT_EQ(WrittenIntoNewFrame(u"GEOB", [](TID3v2Tag& t, int i) { return t.SetGEOB(i, u"a/b", u"f", u"d", {1, 2}); }),
            expected);
  // Empty strings keep their marks and terminators: 1 + 1 + 4 + 4 = 10 bytes, and no object.
  EXPECT_EQ(WrittenIntoNewFrame(u"GEOB", [](TID3v2Tag& t, int i) { return t.SetGEOB(i, u"", u"", u"", {}); }),
            (Bytes{1, 0, 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 0, 0}));
}

TEST(SetGEOB, ReadsBackEveryField) {
  TID3v2Tag tag;
  // Full of zeros and an FF FE pair, so a reader that searched the object for terminators or marks
  // would cut or change it. Everything behind the third string must come back as it is.
  const Bytes object{0, 0, 0xFF, 0xFE, 0, 1, 2, 0};
  ASSERT_TRUE(tag.SetGEOB(u"GEOB", u"text/plain", u"n\u00f6tes \u20ac.txt", u"", object));
  std::u16string mime, file, description = u"stale";
  EXPECT_EQ(tag.GetGEOB(u"GEOB", mime, file, description), object);
  EXPECT_EQ(mime, u"text/plain");
  EXPECT_EQ(file, u"n\u00f6tes \u20ac.txt");
  EXPECT_EQ(description, u"");
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);
}

// The expected values of a body that may break off anywhere; fields that were not reached must
// come back empty, not stale.
struct GeobReadCase {
  const char* name;
  Bytes body;
  std::u16string mime, file, description;
  Bytes object;
};
class GetGEOB : public testing::TestWithParam<GeobReadCase> {};

TEST_P(GetGEOB, ReadsTheStringsThenTheRestAsTheObject) {
  const auto& c = GetParam();
  TID3v2Tag tag;
  AddWithBody(tag, u"GEOB", c.body);
  std::u16string mime = u"stale", file = u"stale", description = u"stale";
  EXPECT_EQ(tag.GetGEOB(0, mime, file, description), c.object);
  EXPECT_EQ(mime, c.mime);
  EXPECT_EQ(file, c.file);
  EXPECT_EQ(description, c.description);
}

// A mark on the file name also sets the byte order of an unmarked description, as in
// EndsAfterTheDescription and SharedBigEndianOrder. A string cut short keeps its whole characters:
// 'f', 0, 'g' gives "f", and "a/" without its zero is still the MIME type. What would follow the
// cut is empty.
INSTANTIATE_TEST_SUITE_P(
    Bodies, GetGEOB,
    testing::Values(
        GeobReadCase{"UnmarkedUtf16", {1, 'a', '/', 'b', 0, 'f', 0, 0, 0, 'd', 0, 0, 0, 1, 2}, u"a/b", u"f", u"d", {1, 2}},
        GeobReadCase{"EndsAfterTheDescription", {1, 'a', 0, 0xFF, 0xFE, 'f', 0, 0, 0, 'd', 0, 0, 0}, u"a", u"f", u"d", {}},
        GeobReadCase{"Latin1", {0, 'a', 0, 'f', 0, 'd', 0, 0xFF}, u"a", u"f", u"d", {0xFF}},
        GeobReadCase{"SharedBigEndianOrder", {1, 'a', 0, 0xFE, 0xFF, 0, 'f', 0, 0, 0, 'd', 0, 0, 9}, u"a", u"f", u"d", {9}},
        GeobReadCase{"CutInTheFileName", {1, 'a', 0, 0xFF, 0xFE, 'f', 0, 'g'}, u"a", u"f", u"", {}},
        GeobReadCase{"CutInTheMIMEType", {0, 'a', '/'}, u"a/", u"", u"", {}},
        GeobReadCase{"EmptyBody", {}, u"", u"", u"", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Both layouts are an owner name, a zero and the text, but iXML ends with one zero and XMP with
// two. iXML text goes out as UTF-8, so U+00E9 becomes C3 A9.
TEST(PrivateBodies, SettersWriteTheSpecifiedLayouts) {
  EXPECT_EQ(WrittenIntoNewFrame(u"PRIV", [](TID3v2Tag& t, int i) { return t.SetiXML(i, u"a"); }),
            (Bytes{'i', 'X', 'M', 'L', 0, 'a', 0}));
  EXPECT_EQ(WrittenIntoNewFrame(u"PRIV", [](TID3v2Tag& t, int i) { return t.SetXMP(i, u"a"); }),
            (Bytes{'X', 'M', 'P', 0, 'a', 0, 0}));
  EXPECT_EQ(WrittenIntoNewFrame(u"PRIV", [](TID3v2Tag& t, int i) { return t.SetiXML(i, u"\u00e9"); }),
            (Bytes{'i', 'X', 'M', 'L', 0, 0xC3, 0xA9, 0}));
}

TEST(PrivateBodies, ReadBackAndTellWhichTheyHold) {
  TID3v2Tag tag;
  tag.AddFrame(u"PRIV");
  tag.AddFrame(u"PRIV");
  ASSERT_TRUE(tag.SetiXML(0, u"<BWFXML>\u00e9\u20ac</BWFXML>"));
  ASSERT_TRUE(tag.SetXMP(1, u"<x:xmpmeta/>\u00e9"));
  // The ID form reads the first PRIV frame, which is the iXML one here; the XMP frame behind it
  // has to be addressed by index.
  EXPECT_EQ(tag.GetiXML(u"PRIV"), u"<BWFXML>\u00e9\u20ac</BWFXML>");
  EXPECT_EQ(tag.GetXMP(1), u"<x:xmpmeta/>\u00e9");
  EXPECT_TRUE(tag.Frames[0]->IsiXML());
  EXPECT_FALSE(tag.Frames[0]->IsXMP());
  EXPECT_TRUE(tag.Frames[1]->IsXMP());
  EXPECT_FALSE(tag.Frames[1]->IsiXML());
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);
  EXPECT_EQ(tag.Frames[1]->Stream.Position(), 0);
}

// The owner is compared with its case and up to its terminator: "xmp" does not match, and neither
// does 'X', 0, 'M', 'P', where the zero ends the owner after one letter. The end of the body also
// ends an owner, so a bare "XMP" counts, while "iXM" is too short for iXML. An empty body has no
// owner at all.
TEST(PrivateBodies, OwnerChecksAreExact) {
  TID3v2Tag tag;
  AddWithBody(tag, u"PRIV", {'x', 'm', 'p', 0, 't', 0});
  AddWithBody(tag, u"PRIV", {'i', 'X', 'M'});
  AddWithBody(tag, u"PRIV", {'X', 'M', 'P'});
  AddWithBody(tag, u"PRIV", {'X', 0, 'M', 'P'});
  tag.AddFrame(u"PRIV");
  EXPECT_FALSE(tag.Frames[0]->IsXMP());
  EXPECT_EQ(tag.GetXMP(0), u"t") << "the getter does not look at the owner";
  EXPECT_FALSE(tag.Frames[1]->IsiXML());
  EXPECT_TRUE(tag.Frames[2]->IsXMP());
  EXPECT_FALSE(tag.Frames[3]->IsXMP());
  EXPECT_FALSE(tag.Frames[4]->IsiXML());
  EXPECT_FALSE(tag.Frames[4]->IsXMP());
}

// The body holds an owner without a terminator, so no text follows for either getter. Index 1 does
// not exist and reads as empty as well.
TEST(PrivateBodies, ShortBodiesReadAsEmptyText) {
  TID3v2Tag tag;
  AddWithBody(tag, u"PRIV", {'i', 'X', 'M', 'L'});
  EXPECT_EQ(tag.GetiXML(0), u"");
  EXPECT_EQ(tag.GetXMP(0), u"");
  EXPECT_EQ(tag.GetiXML(1), u"");
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);
}

// Unlike SetLyrics, SetUSER and SetGEOB by ID, these two do not append a frame when none is found:
// they return false and leave the count at 1. After AddFrame the same form succeeds and fills the
// new frame.
TEST(PrivateBodies, IDFormsOfTheSettersNeedAnExistingFrame) {
  TID3v2Tag tag;
  tag.AddFrame(u"TIT2");
  EXPECT_FALSE(tag.SetiXML(u"PRIV", u"a"));
  EXPECT_FALSE(tag.SetXMP(u"XMP ", u"a"));
  EXPECT_EQ(tag.FrameCount(), 1);
  tag.AddFrame(u"PRIV");
  ASSERT_TRUE(tag.SetXMP(u"PRIV", u"a"));
  EXPECT_EQ(tag.GetXMP(u"PRIV"), u"a");
  EXPECT_EQ(tag.FrameCount(), 2);
}
