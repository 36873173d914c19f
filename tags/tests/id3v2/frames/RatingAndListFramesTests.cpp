// Popularimeters, unique file identifiers and name-value list frames: the
// bytes the setters write, what the getters make of bodies, and the lookups
// by e-mail and by owner.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "TagBuilder.h"
#include "TestSupport.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using frametest::AddWithBody;
using frametest::WrittenOverOldBody;
using tagbuilder::B;
using tagbuilder::Bytes;
using testsupport::Concat;

// --- POPM ----------------------------------------------------------------------

TEST(Popularimeter, SetLeavesOutACounterOfZero) {
  // The body is the e-mail, a zero byte and the rating. With a counter of 0 nothing follows, while
  // 258 = 1 * 256 + 2 is written as four bytes, high byte first: 00 00 01 02. The extra
  // parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetPopularimeter(i, u"x", 255, 0); }),
            (Bytes{0x78, 0x00, 0xFF}));
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetPopularimeter(i, u"x", 255, 258); }),
            (Bytes{0x78, 0x00, 0xFF, 0x00, 0x00, 0x01, 0x02}));
}

TEST(Popularimeter, SetLeavesTheBodyPositionAtTheEnd) {
  TID3v2Tag tag;
  AddWithBody(tag, u"POPM", {});
  ASSERT_TRUE(tag.SetPopularimeter(0, u"a@b.c", 1, 2));
  // Five bytes of e-mail, one terminator, one rating and four of counter make 11.
  EXPECT_EQ(tag.Frames[0]->Stream.Position(), 11);
  // Frame 1 does not exist; a setter by index reports that and adds no frame.
  EXPECT_FALSE(tag.SetPopularimeter(1, u"a@b.c", 1, 2));
}

// A raw frame body and the values the getter must draw from it.
struct PopmCase {
  const char* name;
  Bytes body;
  std::u16string email;
  std::uint8_t rating;
  std::uint32_t counter;
};
class PopularimeterBody : public testing::TestWithParam<PopmCase> {};

TEST_P(PopularimeterBody, ReadsEmailRatingAndCounter) {
  TID3v2Tag tag;
  AddWithBody(tag, u"POPM", GetParam().body);
  // The old values show that the getter assigns every output, even where the body has no rating or
  // counter.
  std::u16string email = u"old";
  std::uint8_t rating = 9;
  std::uint32_t counter = 9;
  ASSERT_TRUE(tag.GetPopularimeter(0, email, rating, counter));
  EXPECT_EQ(email, GetParam().email);
  EXPECT_EQ(rating, GetParam().rating);
  EXPECT_EQ(counter, GetParam().counter);
}

// Parts missing at the end of a body read as 0 and the call still succeeds. Without a terminator
// the whole body is the e-mail. The counter may be shorter than four bytes: a single 07 gives 7.
// In the long one 01 is dropped, and 2 * 16777216 + 3 * 65536 + 4 * 256 + 5 = 33752069. The e-mail
// is Latin-1, so E9 becomes U+00E9.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PopularimeterBody,
    testing::Values(
        // The last four of five counter bytes: 0x02030405.
        PopmCase{"LongCounterKeepsItsLastFourBytes", {0x78, 0x00, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05}, u"x", 255,
                 33752069},
        PopmCase{"NoRatingNoCounter", {0x78, 0x00}, u"x", 0, 0},
        PopmCase{"OneCounterByte", {0x78, 0x00, 0x80, 0x07}, u"x", 128, 7},
        PopmCase{"EmailWithoutTerminator", {'a', 'b'}, u"ab", 0, 0},
        PopmCase{"Latin1Email", {0xE9, 0x00, 0x01}, u"\u00e9", 1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Popularimeter, EmptyBodyOrBadIndexGivesFalseAndEmptyValues) {
  TID3v2Tag tag;
  AddWithBody(tag, u"POPM", {});
  std::u16string email = u"old";
  std::uint8_t rating = 9;
  std::uint32_t counter = 9;
  // A body of no bytes fails, unlike the two bytes 78 00 above, which count as an e-mail without a
  // rating.
  EXPECT_FALSE(tag.GetPopularimeter(0, email, rating, counter));
  EXPECT_EQ(email, u"");
  EXPECT_EQ(rating + counter, 0u);
  EXPECT_FALSE(tag.GetPopularimeter(1, email, rating, counter));
}

TEST(Popularimeter, FindComparesTheEmailExactlyAndOnlyInPOPMFrames) {
  TID3v2Tag tag;
  // This body would match "x" if the frame ID were not checked. It also shifts the POPM frames, so
  // the results 1 and 2 below are frame indexes, not positions among the popularimeters.
  AddWithBody(tag, u"XXXX", {'x', 0, 5, 1});
  AddWithBody(tag, u"POPM", {'x', 0, 200, 0, 0, 0, 3});
  AddWithBody(tag, u"POPM", {'y', 0, 100});
  std::uint8_t rating = 9;
  std::uint32_t counter = 9;
  EXPECT_EQ(tag.FindPopularimeter(u"X", rating, counter), -1);
  // A search that finds nothing also resets the outputs, here from 9 to 0.
  EXPECT_EQ(rating + counter, 0u);
  EXPECT_EQ(tag.FindPopularimeter(u"x", rating, counter), 1);
  EXPECT_EQ(rating, 200);
  EXPECT_EQ(counter, 3u);
  EXPECT_EQ(tag.FindPopularimeter(u"y", rating, counter), 2);
  EXPECT_EQ(rating, 100);
  EXPECT_EQ(counter, 0u);
}

TEST(Popularimeter, SetByEmailRewritesTheMatchingFrameOrAppendsOne) {
  TID3v2Tag tag;
  AddWithBody(tag, u"POPM", {'a', 0, 1});
  AddWithBody(tag, u"POPM", {'b', 0, 2});
  // The second frame matches and is rewritten in place. The rating and the counter are both
  // replaced, and the body grows by the four counter bytes.
  ASSERT_TRUE(tag.SetPopularimeterByEmail(u"b", 50, 6));
  EXPECT_EQ(tag.Frames[1]->Stream.Data(), (Bytes{'b', 0, 50, 0, 0, 0, 6}));
  // "B" is not "b" for this lookup, so a third frame is appended. Its counter of 0 is left out
  // again.
  ASSERT_TRUE(tag.SetPopularimeterByEmail(u"B", 60, 0));
  ASSERT_EQ(tag.FrameCount(), 3);
  EXPECT_TRUE(tag.Frames[2]->ID == (TFrameID{'P', 'O', 'P', 'M'}));
  EXPECT_EQ(tag.Frames[2]->Stream.Data(), (Bytes{'B', 0, 60}));
}

// --- UFID ----------------------------------------------------------------------

TEST(UFID, SetWritesOwnerTerminatorAndIdentifier) {
  TID3v2Tag tag;
  // The tag is empty, so setting by ID first adds the frame that becomes index 0.
  ASSERT_TRUE(tag.SetUFID(u"UFID", u"o", u"AB"));
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), (Bytes{0x6F, 0x00, 0x41, 0x42}));
  std::u16string owner;
  EXPECT_EQ(tag.GetUFID(u"UFID", owner), u"AB");
  EXPECT_EQ(owner, u"o");
}

TEST(UFID, GetLeavesOutZeroBytesThatGetUFIDBytesKeeps) {
  TID3v2Tag tag;
  AddWithBody(tag, u"UFID", {'o', 0, 0x41, 0x00, 0x42});
  std::u16string owner;
  // The text form turns 41 00 42 into two characters, so it can't give back a binary identifier.
  // Callers that need the exact bytes use GetUFIDBytes.
  EXPECT_EQ(tag.GetUFID(0, owner), u"AB");
  EXPECT_EQ(tag.GetUFIDBytes(0, owner), (Bytes{0x41, 0x00, 0x42}));
  EXPECT_EQ(owner, u"o");
}

TEST(UFID, BodyOfOnlyTheOwnerHasNoIdentifier) {
  TID3v2Tag tag;
  // With no zero byte the owner runs to the end of the body.
  AddWithBody(tag, u"UFID", {'o', 'w', 'n'});
  std::u16string owner;
  EXPECT_TRUE(tag.GetUFIDBytes(0, owner).empty());
  EXPECT_EQ(owner, u"own");
}

TEST(UFID, MissingFrameGivesEmptyValues) {
  TID3v2Tag tag;
  AddWithBody(tag, u"UFID", {});
  // The owner is set to an old value before each call, because an empty body, an absent ID and an
  // index past the end must all clear it.
  std::u16string owner = u"old";
  EXPECT_EQ(tag.GetUFID(0, owner), u"");
  EXPECT_EQ(owner, u"");
  owner = u"old";
  EXPECT_EQ(tag.GetUFID(u"XXXX", owner), u"");
  EXPECT_EQ(owner, u"");
  owner = u"old";
  EXPECT_TRUE(tag.GetUFIDBytes(5, owner).empty());
  EXPECT_EQ(owner, u"");
  // Looking up an absent ID must not add a frame.
  EXPECT_EQ(tag.FrameCount(), 1);
}

TEST(UFID, FindComparesOwnersInUpperCase) {
  TID3v2Tag tag;
  // Has the right owner under another frame ID, so it must be passed over.
  AddWithBody(tag, u"XXXX", {'O', 'W', 'N', 'E', 'R', 0, '0'});
  AddWithBody(tag, u"UFID", {'O', 'w', 'n', 'e', 'r', 0, '1'});
  AddWithBody(tag, u"UFID", {0xFF, 0, '2'});  // y with diaeresis
  std::u16string identifier = u"old";
  // Unlike the e-mail of a popularimeter, the owner is compared without regard to case, so "OWNER"
  // finds "Owner".
  EXPECT_EQ(tag.FindUFIDByOwnerIdentifier(u"OWNER", identifier), 1);
  EXPECT_EQ(identifier, u"1");
  // U+0178 is the upper case of U+00FF, outside the single-byte range.
  EXPECT_EQ(tag.FindUFIDByOwnerIdentifier(u"\u0178", identifier), 2);
  EXPECT_EQ(identifier, u"2");
  // Whole owners are compared: one more letter is no match, and the identifier from the previous
  // search is cleared.
  EXPECT_EQ(tag.FindUFIDByOwnerIdentifier(u"OWNERS", identifier), -1);
  EXPECT_EQ(identifier, u"");
}

TEST(UFID, SetByOwnerRewritesTheMatchWithTheCallersOwner) {
  TID3v2Tag tag;
  AddWithBody(tag, u"UFID", {'O', 'w', 'n', 'e', 'r', 0, '1'});
  // The match ignores case, but the whole body is written anew, so the stored spelling changes
  // from "Owner" to "OWNER".
  ASSERT_TRUE(tag.SetUFIDByOwnerIdentifier(u"OWNER", u"id"));
  ASSERT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.Frames[0]->Stream.Data(), Concat({B("OWNER"), {0}, B("id")}));
  // No frame has this owner, so one is appended and the first stays as it is.
  ASSERT_TRUE(tag.SetUFIDByOwnerIdentifier(u"other", u"x"));
  ASSERT_EQ(tag.FrameCount(), 2);
  EXPECT_TRUE(tag.Frames[1]->ID == (TFrameID{'U', 'F', 'I', 'D'}));
  EXPECT_EQ(tag.Frames[1]->Stream.Data(), Concat({B("other"), {0}, B("x")}));
}

// --- List frames -----------------------------------------------------------------

TEST(ListFrame, SetWritesNamesAndValuesSplitAtTheFirstEqualsSign) {
  // The second line becomes the name "k" and the value "v=w": only the first equals sign is
  // replaced by a terminator, the other stays as 3D. Reading joins each pair with one sign again,
  // so the lines come back unchanged.
  const TStrings lines{u"mix=B", u"k=v=w"};
  TID3v2Tag tag;
  ASSERT_TRUE(tag.SetListFrame(u"TIPL", lines, teANSI));
  EXPECT_EQ(tag.Frames[0]->Stream.Data(),
            (Bytes{0x00, 0x6D, 0x69, 0x78, 0x00, 0x42, 0x00, 0x6B, 0x00, 0x76, 0x3D, 0x77, 0x00}));
  TStrings back{u"old"};
  ASSERT_TRUE(tag.GetListFrame(u"TIPL", back));
  EXPECT_EQ(back, lines);
}

TEST(ListFrame, LineWithoutEqualsSignWritesAnEmptyPair) {
  // After the pair a, b come two lone terminators, an empty name and an empty value. The text
  // "solo" itself is not stored, so such a line does not survive a round trip.
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetListFrame(i, {u"a=b", u"solo"}, teANSI); }),
            (Bytes{0, 'a', 0, 'b', 0, 0, 0}));
}

// The body serves twice, as the expected output of the setter and as the input of the getter.
struct ListWriteCase {
  const char* name;
  TID3v2TextEncoding encoding;
  Bytes body;
};
class ListFrameEncoding : public testing::TestWithParam<ListWriteCase> {};

// Every UTF-16 string carries its own byte-order mark, as ID3v2 asks.
TEST_P(ListFrameEncoding, WritesEachStringInTheEncoding) {
  // The second line has an empty name, which must still be written as a string, or names and
  // values would change places from there on.
  const TStrings lines{u"\u00e9=\u20ac", u"=x"};
  EXPECT_EQ(WrittenOverOldBody([&](TID3v2Tag& t, int i) { return t.SetListFrame(i, lines, GetParam().encoding); }),
            GetParam().body);
  TID3v2Tag tag;
  AddWithBody(tag, u"TMCL", GetParam().body);
  TStrings back;
  ASSERT_TRUE(tag.GetListFrame(0, back));
  // Latin-1 has no euro sign, so the ANSI case stores a question mark and the original character
  // is lost.
  EXPECT_EQ(back, GetParam().encoding == teANSI ? (TStrings{u"\u00e9=?", u"=x"}) : lines);
}

// In UTF-16 the empty name takes four bytes, the mark FF FE and a terminator of two zeros; in
// UTF-8 and ANSI it is a single zero byte. UTF-8 strings carry no mark.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ListFrameEncoding,
    testing::Values(ListWriteCase{"Unicode",
                                  teUnicode,
                                  {1, 0xFF, 0xFE, 0xE9, 0, 0, 0, 0xFF, 0xFE, 0xAC, 0x20, 0, 0, 0xFF, 0xFE, 0, 0, 0xFF,
                                   0xFE, 'x', 0, 0, 0}},
                    ListWriteCase{"Utf8", teUTF8, {3, 0xC3, 0xA9, 0, 0xE2, 0x82, 0xAC, 0, 0, 'x', 0}},
                    ListWriteCase{"Ansi", teANSI, {0, 0xE9, 0, '?', 0, 0, 'x', 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// A raw body and the text it is shown as, name and value joined by an equals sign and the pairs by
// CR LF.
struct ListReadCase {
  const char* name;
  Bytes body;
  std::u16string text;
};
class ListFrameText : public testing::TestWithParam<ListReadCase> {};

TEST_P(ListFrameText, JoinsPairsWithEqualsSignsAndLineBreaks) {
  TID3v2Tag tag;
  AddWithBody(tag, u"TIPL", GetParam().body);
  EXPECT_EQ(tag.GetListFrameText(0), GetParam().text);
}

// A last name without a value stands alone on its line, with no equals sign. A first byte such as
// 'a' is no encoding byte, so it is kept as text and the body is read as single bytes. The last
// string may lack its terminator.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ListFrameText,
    testing::Values(ListReadCase{"OddStringCount", {0x00, 0x61, 0x00, 0x62, 0x00, 0x63}, u"a=b\r\nc"},
                    ListReadCase{"FinalTerminatorAddsNothing", {0, 'a', 0, 'b', 0}, u"a=b"},
                    // Strings without their own mark keep the byte order of the one before.
                    ListReadCase{"OneMarkForAll", {1, 0xFE, 0xFF, 0, 'a', 0, 0, 0, 'b', 0, 0}, u"a=b"},
                    ListReadCase{"MarkPerString", {1, 0xFF, 0xFE, 'a', 0, 0, 0, 0xFE, 0xFF, 0, 'b', 0, 0}, u"a=b"},
                    ListReadCase{"Utf16BigEndian", {2, 0, 'a', 0, 0, 0, 'b'}, u"a=b"},
                    ListReadCase{"Utf8", {3, 'k', 0, 0xE2, 0x82, 0xAC, 0}, u"k=\u20ac"},
                    ListReadCase{"EncodingByteOnly", {0}, u""},
                    ListReadCase{"NoEncodingByte", {'a', 0, 'b'}, u"a=b"},
                    ListReadCase{"BlanksTrimmedAtBothEnds", {0, ' ', 'a', 0, 'b', ' ', 0}, u"a=b"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ListFrame, TrimmingFollowsTheTagSetting) {
  TID3v2Tag tag;
  // Trimming happens on reading: the same body gives "a=b" in the case above, where the setting
  // has its default.
  tag.TrimText = false;
  AddWithBody(tag, u"TIPL", {0, ' ', 'a', 0, 'b', ' ', 0});
  EXPECT_EQ(tag.GetListFrameText(0), u" a=b ");
}

TEST(ListFrame, MissingFrameOrEmptyBodyGivesAnEmptyList) {
  TID3v2Tag tag;
  AddWithBody(tag, u"TIPL", {});
  TStrings list{u"old"};
  // An empty body counts as failure, and the list is emptied rather than left with its old lines.
  // An absent ID behaves the same.
  EXPECT_FALSE(tag.GetListFrame(0, list));
  EXPECT_TRUE(list.empty());
  list = {u"old"};
  EXPECT_FALSE(tag.GetListFrame(u"TMCL", list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(tag.GetListFrameText(3), u"");
  EXPECT_EQ(tag.FrameCount(), 1);
  EXPECT_FALSE(tag.SetListFrame(3, {u"a=b"}, teANSI));
}

TEST(ListFrame, EmptyListLeavesOnlyTheEncodingByte) {
  // No string means no byte-order mark either, since in list frames the mark belongs to each
  // string. SetTextMultiple differs: for an empty list it writes the mark as well.
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetListFrame(i, {}, teUnicode); }), (Bytes{1}));
}
