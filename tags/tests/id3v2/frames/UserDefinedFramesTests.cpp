// User-defined text (TXXX) and URL link (WXXX) frames: the bytes the setters
// write in each encoding, what the getters make of bodies, and the lookups by
// description with their three ways of comparing.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "TagBuilder.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using frametest::AddWithBody;
using tagbuilder::Bytes;

namespace {

// The body one setter call writes into a fresh TXXX frame.
Bytes Written(const frametest::TSetter& set) { return frametest::WrittenIntoNewFrame(u"TXXX", set); }

// A TXXX body in encoding 0: description, then the values, each terminated.
Bytes Txxx(std::string_view description, std::initializer_list<std::string_view> values) {
  // Builds the bytes by hand so that expected bodies do not depend on the setters under test:
  // Txxx("k", {"a", "b"}) gives 0 'k' 0 'a' 0 'b' 0. The last value is terminated too, as the
  // Multiple setters do it; the single-value setter in teANSI leaves that last zero out, so its
  // expected bodies are spelled out byte by byte instead.
  Bytes b{0};
  tagbuilder::Append(b, tagbuilder::B(description));
  b.push_back(0);
  for (auto v : values) {
    tagbuilder::Append(b, tagbuilder::B(v));
    b.push_back(0);
  }
  return b;
}

}  // namespace

// The same body serves as the setter's expected output and as the getter's input, so a row must
// hold exactly what is written for description "k" and value "v".
struct UserTextCase {
  const char* name;
  TID3v2TextEncoding encoding;
  Bytes body;
};
class SetUserDefinedText : public testing::TestWithParam<UserTextCase> {};

TEST_P(SetUserDefinedText, WritesDescriptionAndValueAndReadsThemBack) {
  const auto& c = GetParam();
  EXPECT_EQ(Written([&](TID3v2Tag& t, int i) { return t.SetUserDefinedTextInformation(i, u"k", u"v", c.encoding); }),
            c.body);
  // Reads from the literal bytes in a second tag, not from the frame just written, so a matching
  // mistake in setter and getter cannot cancel out.
  TID3v2Tag tag;
  const int i = AddWithBody(tag, u"TXXX", c.body);
  std::u16string description;
  EXPECT_EQ(tag.GetUserDefinedTextInformation(i, description), u"v");
  EXPECT_EQ(description, u"k");
}

// A single value gets no terminator in encodings 0 and 3, yet in encoding 1 it ends with two zero
// bytes. The Unicode row is 13 bytes: the encoding byte, then mark, character and terminator, two
// bytes each, for the description and again for the value.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SetUserDefinedText,
    testing::Values(UserTextCase{"Ansi", teANSI, {0, 'k', 0, 'v'}}, UserTextCase{"Utf8", teUTF8, {3, 'k', 0, 'v'}},
                    UserTextCase{"Unicode", teUnicode, {1, 0xFF, 0xFE, 'k', 0, 0, 0, 0xFF, 0xFE, 'v', 0, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// An empty line list is a valid case: the body then holds only the description, and the getter
// reports false for it.
struct UserTextMultipleCase {
  const char* name;
  TStrings lines;
  TID3v2TextEncoding encoding;
  Bytes body;
};
class SetUserDefinedTextMultiple : public testing::TestWithParam<UserTextMultipleCase> {};

TEST_P(SetUserDefinedTextMultiple, TerminatesEveryLineAndReadsTheLinesBack) {
  const auto& c = GetParam();
  EXPECT_EQ(Written([&](TID3v2Tag& t, int i) {
              return t.SetUserDefinedTextInformationMultiple(i, u"k", c.lines, c.encoding);
            }),
            c.body);
  TID3v2Tag tag;
  AddWithBody(tag, u"TXXX", c.body);
  std::u16string description;
  // Seeded so that the empty-list rows show the getter clearing the list rather than leaving the
  // caller's lines in it.
  TStrings lines{u"stale"};
  // The result tells whether there were values, not whether the frame was found: with an empty
  // list it is false although the description still comes back as "k".
  EXPECT_EQ(tag.GetUserDefinedTextInformationMultiple(u"TXXX", description, lines), !c.lines.empty());
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(description, u"k");
}

// In encoding 1 one byte order mark stands before the first line and covers the later ones, so 'b'
// follows without its own. The mark is written even when the list is empty, which is why
// EmptyListUnicode ends in 0xFF 0xFE.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SetUserDefinedTextMultiple,
    testing::Values(
        UserTextMultipleCase{"Ansi", {u"a", u"b"}, teANSI, {0, 'k', 0, 'a', 0, 'b', 0}},
        UserTextMultipleCase{"Utf8", {u"\u00e9", u"b"}, teUTF8, {3, 'k', 0, 0xC3, 0xA9, 0, 'b', 0}},
        UserTextMultipleCase{
            "Unicode", {u"a", u"b"}, teUnicode, {1, 0xFF, 0xFE, 'k', 0, 0, 0, 0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0, 0, 0}},
        UserTextMultipleCase{"EmptyListUnicode", {}, teUnicode, {1, 0xFF, 0xFE, 'k', 0, 0, 0, 0xFF, 0xFE}},
        UserTextMultipleCase{"EmptyListAnsi", {}, teANSI, {0, 'k', 0}}),
    [](const auto& p) { return std::string(p.param.name); });

struct UserTextReadCase {
  const char* name;
  Bytes body;
  std::u16string description;
  std::u16string values;
};
class GetUserDefinedText : public testing::TestWithParam<UserTextReadCase> {};

TEST_P(GetUserDefinedText, ReadsTheDescriptionAndJoinsTheValues) {
  const auto& c = GetParam();
  TID3v2Tag tag;
  AddWithBody(tag, u"TXXX", c.body);
  std::u16string description = u"stale";
  EXPECT_EQ(tag.GetUserDefinedTextInformation(0, description), c.values);
  EXPECT_EQ(description, c.description);
  // Reading must leave the frame's stream at its start, so that a getter has no visible effect on
  // the frame.
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);
}

// In OddTrailingByte the value has no mark and takes the description's little-endian order: 'v' 0
// gives "v", and the lone 'w' is half a character and is dropped. A missing terminator ends the
// string at the end of the body, and a missing value reads as empty.
INSTANTIATE_TEST_SUITE_P(
    Bodies, GetUserDefinedText,
    testing::Values(
        UserTextReadCase{"ValuesJoinedByLineBreaks", Txxx("k", {"a", "b"}), u"k", u"a\r\nb"},
        // The description's big-endian mark carries over to the value that has none.
        UserTextReadCase{"ByteOrderSharedWithTheValues", {1, 0xFE, 0xFF, 0, 'k', 0, 0, 0, 'v', 0, 0}, u"k", u"v"},
        UserTextReadCase{"EachValueMayHaveItsOwnMark",
                         {1, 0xFF, 0xFE, 'k', 0, 0, 0, 0xFE, 0xFF, 0, 'v', 0, 0},
                         u"k",
                         u"v"},
        UserTextReadCase{"ValuesTrimmedDescriptionNot", {0, ' ', 'k', ' ', 0, ' ', 'v', '\t', 0}, u" k ", u"v"},
        UserTextReadCase{"OnlyTheEncodingByte", {1}, u"", u""},
        UserTextReadCase{"DescriptionWithoutTerminator", {3, 'k', 'k'}, u"kk", u""},
        UserTextReadCase{"OddTrailingByte", {1, 0xFF, 0xFE, 'k', 0, 0, 0, 'v', 0, 'w'}, u"k", u"v"}),
    [](const auto& p) { return std::string(p.param.name); });

// The same kind of padded value loses its blanks in the ValuesTrimmedDescriptionNot row, where
// TrimText keeps its default.
TEST(GetUserDefinedText, TrimsTheValuesOnlyWhenAsked) {
  TID3v2Tag tag;
  tag.TrimText = false;
  AddWithBody(tag, u"TXXX", {0, 'k', 0, ' ', 'v', ' '});
  std::u16string description;
  EXPECT_EQ(tag.GetUserDefinedTextInformation(0, description), u" v ");
}

// Frame 0 exists but has no encoding byte, while 7 and -1 lie outside the list. All three give
// empty results, and the outputs are seeded again before the second call because the first has
// already cleared them.
TEST(GetUserDefinedText, GivesEmptyValuesForBadIndexAndEmptyBody) {
  TID3v2Tag tag;
  tag.AddFrame(u"TXXX");
  std::u16string description = u"stale";
  EXPECT_EQ(tag.GetUserDefinedTextInformation(0, description), u"");
  EXPECT_EQ(description, u"");
  description = u"stale";
  EXPECT_EQ(tag.GetUserDefinedTextInformation(7, description), u"");
  EXPECT_EQ(description, u"");
  TStrings lines{u"stale"};
  EXPECT_FALSE(tag.GetUserDefinedTextInformationMultiple(-1, description, lines));
  EXPECT_TRUE(lines.empty());
}

// The lookup by ID clears the lines but does not touch the description when no frame has the ID,
// unlike the calls by index above, so a caller must check the result before using the description.
TEST(GetUserDefinedTextMultiple, ByIDWithoutSuchFrameLeavesTheDescriptionAlone) {
  TID3v2Tag tag;
  std::u16string description = u"kept";
  TStrings lines{u"stale"};
  EXPECT_FALSE(tag.GetUserDefinedTextInformationMultiple(u"TXXX", description, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(description, u"kept");
}

// 'MÖÖD': only the ASCII letters fold in the case-insensitive getter, while
// the Find and by-description functions use the Unicode upper case.
TEST(DescriptionMatching, DiffersByOperation) {
  TID3v2Tag tag;
  // Takes index 0, so the 1 expected below shows that the finders return a position in the whole
  // frame list, not a count among the TXXX frames.
  tag.AddFrame(u"TIT2");
  ASSERT_TRUE(tag.SetUserDefinedTextInformation(tag.AddFrame(u"TXXX"), u"MÖÖD", u"calm", teUnicode));
  std::u16string text = u"stale";
  EXPECT_EQ(tag.FindTXXXByDescription(u"mööd", text), 1);
  EXPECT_EQ(text, u"calm");
  // The flag false asks for the ASCII-only folding: 'ö' does not equal 'Ö', so nothing is found,
  // while in the next line only the final 'd' differs and the match succeeds. With true even that
  // 'd' is a mismatch.
  EXPECT_EQ(tag.GetUserDefinedTextInformation(u"mööd", false), u"");
  EXPECT_EQ(tag.GetUserDefinedTextInformation(u"MÖÖd", false), u"calm");
  EXPECT_EQ(tag.GetUserDefinedTextInformation(u"MÖÖD", true), u"calm");
  EXPECT_EQ(tag.GetUserDefinedTextInformation(u"MÖÖd", true), u"");
  EXPECT_EQ(tag.FindCustomFrame(u"TXXX", u"MÖÖD"), 1);
  EXPECT_EQ(tag.FindCustomFrame(u"TXXX", u"mööd"), -1);
}

// Both "Mood" at 1 and "MOOD" at 2 match without regard to case; the lower index wins.
TEST(FindTXXXByDescription, TakesTheFirstMatchAndEmptiesTextWhenNoneMatches) {
  TID3v2Tag tag;
  AddWithBody(tag, u"TXXX", Txxx("other", {"0"}));
  AddWithBody(tag, u"TXXX", Txxx("Mood", {" one ", "two"}));
  AddWithBody(tag, u"TXXX", Txxx("MOOD", {"three"}));
  std::u16string text;
  EXPECT_EQ(tag.FindTXXXByDescription(u"mood", text), 1);
  EXPECT_EQ(text, u"one \r\ntwo") << "the value text trimmed at both ends";
  TStrings lines{u"stale"};
  EXPECT_EQ(tag.FindTXXXByDescriptionMultiple(u"MooD", lines), 1);
  // Trimming acts on the ends of the whole text, not on each line: " one " loses its leading blank
  // but keeps the one before the line break.
  EXPECT_EQ(lines, (TStrings{u"one ", u"two"}));
  EXPECT_EQ(tag.FindTXXXByDescription(u"none", text), -1);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(tag.FindTXXXByDescriptionMultiple(u"none", lines), -1);
  EXPECT_TRUE(lines.empty());
}

// Both frames carry a matching description in the same layout, so only the ID can rule them out;
// the three-letter TXX of ID3v2.2 is not treated as TXXX.
TEST(FindTXXXByDescription, LooksAtTXXXFramesOnly) {
  TID3v2Tag tag;
  AddWithBody(tag, u"TXX", Txxx("Mood", {"v22"}));
  AddWithBody(tag, u"WXXX", Txxx("Mood", {"url"}));
  std::u16string text;
  EXPECT_EQ(tag.FindTXXXByDescription(u"Mood", text), -1);
}

TEST(SetTXXXByDescription, RewritesTheMatchWithTheCallersDescription) {
  TID3v2Tag tag;
  AddWithBody(tag, u"TXXX", Txxx("MOOD", {"old", "older"}));
  ASSERT_TRUE(tag.SetTXXXByDescription(u"Mood", u"new", teANSI));
  ASSERT_EQ(tag.FrameCount(), 1);
  // The match ignores case, but the stored spelling becomes the caller's: "MOOD" turns into
  // "Mood", and both old values give way to the single new one.
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), (Bytes{0, 'M', 'o', 'o', 'd', 0, 'n', 'e', 'w'}));

  ASSERT_TRUE(tag.SetTXXXByDescriptionMultiple(u"mood", {u"x", u"y"}, teANSI));
  ASSERT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), Txxx("mood", {"x", "y"}));
}

TEST(SetTXXXByDescription, AppendsATXXXWhenNoneMatches) {
  TID3v2Tag tag;
  tag.AddFrame(u"TIT2");
  AddWithBody(tag, u"TXXX", Txxx("Other", {"o"}));
  ASSERT_TRUE(tag.SetTXXXByDescription(u"Mood", u"v", teUTF8));
  ASSERT_EQ(tag.FrameCount(), 3);
  // FrameExists gives the first TXXX, "Other" at 1; the new frame went to the end, at 2.
  EXPECT_EQ(tag.FrameExists(u"TXXX"), 1);
  std::u16string description;
  EXPECT_EQ(tag.GetUserDefinedTextInformation(2, description), u"v");
  EXPECT_EQ(description, u"Mood");
  ASSERT_TRUE(tag.SetTXXXByDescriptionMultiple(u"List", {u"a"}, teUnicode));
  EXPECT_EQ(tag.FrameCount(), 4);
}

// Setters by index never create a frame, in contrast to those by ID or description, so the list
// stays empty.
TEST(SetTXXX, RefusesAnIndexOutsideTheList) {
  TID3v2Tag tag;
  EXPECT_FALSE(tag.SetTXXX(0, u"k", u"v", teANSI));
  EXPECT_FALSE(tag.SetUserDefinedTextInformation(-1, u"k", u"v", teANSI));
  EXPECT_FALSE(tag.SetUserDefinedTextInformationMultiple(3, u"k", {u"v"}, teANSI));
  EXPECT_EQ(tag.FrameCount(), 0);
}

// Only the ID is compared: the second call overwrites the frame described as "a" although it
// passes "b". Keeping several TXXX frames apart needs the by-description setters.
TEST(SetUserDefinedText, ByIDRewritesTheFirstFrameOrAppendsOne) {
  TID3v2Tag tag;
  ASSERT_TRUE(tag.SetUserDefinedTextInformation(u"TXXX", u"a", u"1", teANSI));
  ASSERT_TRUE(tag.SetUserDefinedTextInformationMultiple(u"TXXX", u"b", {u"2"}, teANSI));
  ASSERT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), Txxx("b", {"2"}));
}

TEST(SetUserDefinedText, ReplacesACompressedBodyWithAPlainOne) {
  TID3v2Tag tag;
  const int i = AddWithBody(tag, u"TXXX", {0x78, 0x9C, 1, 2, 3});
  // Both flags describe the old body. Left set, they would make a reader take the new plain bytes
  // for compressed data.
  tag.Frames[0]->Compressed = true;
  tag.Frames[0]->DataLengthIndicator = true;
  ASSERT_TRUE(tag.SetTXXX(i, u"k", u"v", teANSI));
  EXPECT_FALSE(tag.Frames[0]->Compressed);
  EXPECT_FALSE(tag.Frames[0]->DataLengthIndicator);
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), (Bytes{0, 'k', 0, 'v'}));
}

TEST(FindCustomFrame, ComparesExactlyInFramesOfTheGivenID) {
  TID3v2Tag tag;
  AddWithBody(tag, u"TXXX", Txxx("MOOD", {"v"}));
  AddWithBody(tag, u"TXXX", Txxx("Mood", {"w"}));
  // The search is not tied to TXXX: a frame of another ID works as long as its body starts with an
  // encoding byte and a terminated description, here "M" in little-endian.
  AddWithBody(tag, u"SEBR", {1, 0xFF, 0xFE, 'M', 0, 0, 0, 'x', 0});
  EXPECT_EQ(tag.FindCustomFrame(u"TXXX", u"Mood"), 1);
  EXPECT_EQ(tag.FindCustomFrame(u"TXXX", u"mood"), -1);
  EXPECT_EQ(tag.FindCustomFrame(u"SEBR", u"M"), 2);
  EXPECT_EQ(tag.FindCustomFrame(u"SEBR", u"Mood"), -1);
  EXPECT_EQ(tag.FindCustomFrame(u"WXXX", u"Mood"), -1);
}

struct UrlCase {
  const char* name;
  TID3v2TextEncoding encoding;
  Bytes body;
};
class SetUserDefinedURL : public testing::TestWithParam<UrlCase> {};

TEST_P(SetUserDefinedURL, WritesDescriptionAndURLAndReadsThemBack) {
  const auto& c = GetParam();
  // The URL comes before the description here, the reverse of the text setters. Written supplies a
  // TXXX frame, so the setter by index does not depend on the frame's ID; the read below needs a
  // real WXXX because it looks the frame up by ID.
  EXPECT_EQ(Written([&](TID3v2Tag& t, int i) { return t.SetUserDefinedURLLink(i, u"a/b", u"d", c.encoding); }),
            c.body);
  TID3v2Tag tag;
  AddWithBody(tag, u"WXXX", c.body);
  std::u16string description;
  EXPECT_EQ(tag.GetUserDefinedURLLink(u"WXXX", description), u"a/b");
  EXPECT_EQ(description, u"d");
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 0);
}

// The encoding byte governs the description; in the Unicode row the URL still takes one byte per
// character and has no mark. It ends with a zero in encodings 0 and 3 but without one in encoding
// 1.
INSTANTIATE_TEST_SUITE_P(Encodings, SetUserDefinedURL,
                         testing::Values(UrlCase{"Unicode", teUnicode, {1, 0xFF, 0xFE, 'd', 0, 0, 0, 'a', '/', 'b'}},
                                         UrlCase{"Utf8", teUTF8, {3, 'd', 0, 'a', '/', 'b', 0}},
                                         UrlCase{"Ansi", teANSI, {0, 'd', 0, 'a', '/', 'b', 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(GetUserDefinedURL, ReadsTheURLOneBytePerCharacter) {
  TID3v2Tag tag;
  // The tag is empty, so this call by ID appends the WXXX that is then read at index 0.
  ASSERT_TRUE(tag.SetUserDefinedURLLink(u"WXXX", u"http://a/\u00e9", u"d\u20ac", teUTF8));
  std::u16string description;
  // The URL is always read in encoding 0: its UTF-8 bytes come back as two characters.
  EXPECT_EQ(tag.GetUserDefinedURLLink(0, description), u"http://a/\u00c3\u00a9");
  EXPECT_EQ(description, u"d\u20ac");
}

TEST(GetUserDefinedURL, TakesTheDescriptionsOwnByteOrderAndNoTrimming) {
  TID3v2Tag tag;
  // The URL ends at its first zero, so "junk" is ignored, and its blanks stay although TrimText
  // has its default, which trims TXXX values.
  AddWithBody(tag, u"WXXX", {1, 0xFE, 0xFF, 0, 'd', 0, 0, ' ', 'u', ' ', 0, 'j', 'u', 'n', 'k'});
  std::u16string description;
  EXPECT_EQ(tag.GetUserDefinedURLLink(0, description), u" u ");
  EXPECT_EQ(description, u"d");
}

TEST(GetUserDefinedURL, GivesEmptyValuesForBadIndexMissingFrameAndEmptyBody) {
  TID3v2Tag tag;
  std::u16string description = u"stale";
  // A missing WXXX empties the description, whereas the by-ID list getter for TXXX leaves it as it
  // was.
  EXPECT_EQ(tag.GetUserDefinedURLLink(u"WXXX", description), u"");
  EXPECT_EQ(description, u"");
  tag.AddFrame(u"WXXX");
  description = u"stale";
  EXPECT_EQ(tag.GetUserDefinedURLLink(0, description), u"");
  EXPECT_EQ(description, u"");
  EXPECT_FALSE(tag.SetUserDefinedURLLink(1, u"u", u"d", teANSI));
}

TEST(FindUserDefinedURL, MatchesTheDescriptionExactly) {
  TID3v2Tag tag;
  // Has the wanted description "shop" under the wrong ID, so the -1 below proves that both the ID
  // and the exact case count.
  AddWithBody(tag, u"TXXX", Txxx("shop", {"not a link"}));
  AddWithBody(tag, u"WXXX", {0, 'S', 'h', 'o', 'p', 0, 'h', 't', 't', 'p', ':', '/', '/', 'x'});
  std::u16string url = u"stale";
  EXPECT_EQ(tag.FindUserDefinedURLLinkByDescription(u"shop", url), -1);
  EXPECT_EQ(url, u"");
  EXPECT_EQ(tag.FindUserDefinedURLLinkByDescription(u"Shop", url), 1);
  EXPECT_EQ(url, u"http://x");
}

TEST(SetUserDefinedURLByDescription, RewritesAnExactMatchOrAppends) {
  TID3v2Tag tag;
  AddWithBody(tag, u"WXXX", {0, 'S', 'h', 'o', 'p', 0, 'o', 'l', 'd'});
  ASSERT_TRUE(tag.SetUserDefinedURLLinkByDescription(u"Shop", u"new", teANSI));
  ASSERT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), (Bytes{0, 'S', 'h', 'o', 'p', 0, 'n', 'e', 'w', 0}));
  // "shop" is not "Shop" here, so a second frame is appended; SetTXXXByDescription would have
  // rewritten the first one.
  ASSERT_TRUE(tag.SetUserDefinedURLLinkByDescription(u"shop", u"other", teANSI));
  ASSERT_EQ(tag.FrameCount(), 2);
  std::u16string url;
  EXPECT_EQ(tag.FindUserDefinedURLLinkByDescription(u"shop", url), 1);
  EXPECT_EQ(url, u"other");
}
