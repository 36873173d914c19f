// Text, URL and time frames: the bytes the setters write and what the
// getters make of bodies, in all three encodings.
#include <gtest/gtest.h>

#include "TagBuilder.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using tagbuilder::Bytes;

namespace {

// Runs one setter on a new frame and returns a copy of the body it wrote. The frame ID plays no
// part, since the setters under test go by index. A setter that returns false fails the test, but
// the body is still returned and compared.
Bytes Written(const std::function<bool(TID3v2Tag&, int)>& set) {
  TID3v2Tag tag;
  const int i = tag.AddFrame(u"TXXX");
  EXPECT_TRUE(set(tag, i));
  return tag.Frames[0]->Stream.Data();
}

// Puts a raw body into a TIT2 frame and reads it as text. The body bypasses the setters, so it may
// be malformed in ways they would not produce.
std::u16string Read(const Bytes& body, bool trim = true, bool native = false) {
  TID3v2Tag tag;
  tag.TrimText = trim;
  // Makes sure that the frame added next has index 0.
  tag.Frames.clear();
  tag.AddFrame(u"TIT2");
  tag.Frames[0]->Stream.Data() = body;
  return tag.GetText(0, native);
}

}  // namespace

// Each case is checked both ways: the text must give the body, and the body must give back the
// text.
struct SetTextCase {
  const char* name;
  std::u16string text;
  TID3v2TextEncoding encoding;
  Bytes body;
};
class SetText : public testing::TestWithParam<SetTextCase> {};

TEST_P(SetText, WritesTheEncodingByteTextAndTerminator) {
  const auto& c = GetParam();
  EXPECT_EQ(Written([&](TID3v2Tag& t, int i) { return t.SetText(i, c.text, c.encoding); }), c.body);
  EXPECT_EQ(Read(c.body), c.text);
}

// An empty UTF-16 text still has its mark and terminator. For the note, 1F3B5 less 10000 is F3B5;
// its upper ten bits 3C give D83C and its lower ten 3B5 give DFB5, stored low byte first as 3C D8
// B5 DF.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SetText,
    testing::Values(SetTextCase{"Unicode", u"Ab", teUnicode, {1, 0xFF, 0xFE, 'A', 0, 'b', 0, 0, 0}},
                    SetTextCase{"Utf8", u"Ab", teUTF8, {3, 'A', 'b', 0}},
                    SetTextCase{"Ansi", u"Ab", teANSI, {0, 'A', 'b', 0}},
                    SetTextCase{"EmptyUnicode", u"", teUnicode, {1, 0xFF, 0xFE, 0, 0}},
                    SetTextCase{"Utf8NonAscii", u"\u00e9\U0001F3B5", teUTF8, {3, 0xC3, 0xA9, 0xF0, 0x9F, 0x8E, 0xB5, 0}},
                    SetTextCase{"UnicodeSurrogatePair", u"\U0001F3B5", teUnicode,
                                {1, 0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

struct GetTextCase {
  const char* name;
  Bytes body;
  std::u16string text;
};
class GetText : public testing::TestWithParam<GetTextCase> {};

TEST_P(GetText, JoinsValuesWithLineBreaks) { EXPECT_EQ(Read(GetParam().body), GetParam().text); }

// A zero terminator separates values, and one at the end adds no line. An empty first value leaves
// no blank line. A mark holds for the values after it as well. In the UTF-16 body of odd length
// the single last byte is dropped, and a first byte above 3 belongs to the text.
INSTANTIATE_TEST_SUITE_P(
    Bodies, GetText,
    testing::Values(
        GetTextCase{"SecondValueKeepsTheFirstByteOrder", {1, 0xFF, 0xFE, 'A', 0, 0, 0, 'B', 0, 0, 0}, u"A\r\nB"},
        GetTextCase{"BigEndianMark", {1, 0xFE, 0xFF, 0, 'A', 0, 0}, u"A"},
        GetTextCase{"Utf16BigEndianWithoutMark", {2, 0, 'A', 0, 0, 0, 'B'}, u"A\r\nB"},
        GetTextCase{"EmptyFirstValueAddsNoSeparator", {0, 0, 'B', 0}, u"B"},
        GetTextCase{"Utf8Values", {3, 'R', 'o', 'c', 'k', 0, 'P', 'o', 'p', 0}, u"Rock\r\nPop"},
        GetTextCase{"SlashIsNoSeparator", {0, 'R', 'o', 'c', 'k', '/', 'P', 'o', 'p'}, u"Rock/Pop"},
        GetTextCase{"Utf8Accent", {3, 0xC3, 0xA9, 0}, u"\u00e9"},
        GetTextCase{"FirstByteAboveThreeIsText", {'A', 'x', 0}, u"Ax"},
        GetTextCase{"OddLengthUtf16", {1, 0xFF, 0xFE, 'A', 0, 'B'}, u"A"},
        GetTextCase{"NoTerminator", {0, 'a', 'b', 'c'}, u"abc"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GetText, TrimsBlanksAndControlCharactersOnlyWhenAsked) {
  const Bytes body{0, ' ', ' ', 'x', ' '};
  EXPECT_EQ(Read(body, true), u"x");
  EXPECT_EQ(Read(body, false), u"  x ");
}

// With native set, the encoding byte 3 is skipped but not followed: C3 and A9 become two
// characters instead of one accented e.
TEST(GetText, NativeTextTakesUtf8BytesOneByOne) { EXPECT_EQ(Read({3, 0xC3, 0xA9, 0}, true, true), u"\u00c3\u00a9"); }

TEST(GetText, EmptyResultsForMissingFramesAndEmptyBodies) {
  TID3v2Tag tag;
  // The tag has no frame at all, so index 0 is already out of range.
  EXPECT_EQ(tag.GetText(0), u"");
  EXPECT_EQ(tag.GetText(u"TIT2"), u"");
  tag.AddFrame(u"TIT2");
  EXPECT_EQ(tag.GetText(u"TIT2"), u"");
}

TEST(SetTextByID, ChangesTheFirstFrameOrAppendsOne) {
  TID3v2Tag tag;
  // Takes index 0, so that the index of the title shows where it was added.
  tag.AddFrame(u"TALB");
  ASSERT_TRUE(tag.SetText(u"TIT2", u"one", teANSI));
  // FrameExists gives the index of the frame, not a truth value.
  EXPECT_EQ(tag.FrameExists(u"TIT2"), 1) << "appended at the end";
  tag.AddFrame(u"TIT2");
  // With two title frames, at 1 and 2, only the first is changed and the second stays empty.
  ASSERT_TRUE(tag.SetText(u"TIT2", u"two", teANSI));
  EXPECT_EQ(tag.GetText(1), u"two");
  EXPECT_EQ(tag.GetText(2), u"");
  EXPECT_FALSE(tag.SetText(5, u"x", teANSI));
}

// In UTF-16 one mark at the start serves all lines, whereas list frames repeat it for each string.
// An empty list leaves the encoding byte and the mark without a terminator, while SetText with an
// empty text adds one.
TEST(TextMultiple, WritesEveryLineTerminated) {
  EXPECT_EQ(Written([](TID3v2Tag& t, int i) { return t.SetTextMultiple(i, {u"a", u"b"}, teANSI); }),
            (Bytes{0, 'a', 0, 'b', 0}));
  EXPECT_EQ(Written([](TID3v2Tag& t, int i) { return t.SetTextMultiple(i, {}, teUnicode); }), (Bytes{1, 0xFF, 0xFE}));
  EXPECT_EQ(Written([](TID3v2Tag& t, int i) { return t.SetTextMultiple(i, {u"a", u"b"}, teUnicode); }),
            (Bytes{1, 0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0, 0, 0}));
}

TEST(TextMultiple, ReadsTheLinesBack) {
  TID3v2Tag tag;
  ASSERT_TRUE(tag.SetTextMultiple(u"TCOM", {u"Anna", u"Ben", u"Cleo"}, teUnicode));
  TStrings lines;
  EXPECT_TRUE(tag.GetTextMultiple(u"TCOM", lines));
  EXPECT_EQ(lines, (TStrings{u"Anna", u"Ben", u"Cleo"}));
  // An absent frame also empties the list, which still holds the three names here.
  EXPECT_FALSE(tag.GetTextMultiple(u"TEXT", lines));
  EXPECT_TRUE(lines.empty());
}

TEST(URLFrames, AreTheTextsLowBytesWithoutEncodingOrTerminator) {
  EXPECT_EQ(Written([](TID3v2Tag& t, int i) { return t.SetURL(i, u"x.y/z"); }), tagbuilder::B("x.y/z"));
  TID3v2Tag tag;
  // The length of 10 is given because the literal contains a zero byte and would otherwise end
  // there: five characters, the zero and "junk". The getter stops at that zero.
  tag.AddFrameEx(u"WOAR")->Stream.Data() = tagbuilder::B(std::string_view("x.y/z\0junk", 10));
  EXPECT_EQ(tag.GetURL(u"WOAR"), u"x.y/z");
  // The accented letter is U+00E9 and is stored as the one byte E9, which reads back unchanged.
  tag.SetURL(u"WOAR", u"http://a.b/\u00e9");
  EXPECT_EQ(tag.GetURL(u"WOAR"), u"http://a.b/\u00e9");
}

TEST(TimeFrames, WriteAnIsoTimeStampWithoutMilliseconds) {
  // The 900 milliseconds must be cut off, not rounded up to 09:05:04.
  const TDateTime t = EncodeDate(2024, 3, 7) + EncodeTime(9, 5, 3, 900);
  Bytes expected{0};
  tagbuilder::Append(expected, tagbuilder::B("2024-03-07T09:05:03"));
  expected.push_back(0);
  EXPECT_EQ(Written([&](TID3v2Tag& tag, int i) { return tag.SetTime(i, t); }), expected);
  // A year below 1000 is written with its own digits and not padded to four.
  EXPECT_EQ(Written([&](TID3v2Tag& tag, int i) { return tag.SetTime(i, EncodeDate(987, 1, 2)); }),
            tagbuilder::Latin1Text("987-01-02T00:00:00"));
}

struct TimeCase {
  std::u16string text;
  TDateTime expected;
};
class GetTime : public testing::TestWithParam<TimeCase> {};

TEST_P(GetTime, TakesEachPartOrItsDefault) {
  TID3v2Tag tag;
  tag.SetText(u"TDRC", GetParam().text, teANSI);
  EXPECT_EQ(tag.GetTime(u"TDRC"), GetParam().expected);
}

// A part that is missing or invalid takes its default without spoiling the others. 2023 is no leap
// year, so day 29 becomes 1 while February stays, and hour 25 and minute 61 become 0. An empty
// text gives 2000-01-01.
INSTANTIATE_TEST_SUITE_P(Stamps, GetTime,
                         testing::Values(TimeCase{u"2024", EncodeDate(2024, 1, 1)},
                                         TimeCase{u"", EncodeDate(2000, 1, 1)},
                                         TimeCase{u"2023-02-29T25:61:00", EncodeDate(2023, 2, 1)},
                                         TimeCase{u"2024-02-29T23:59:58", EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 0)},
                                         TimeCase{u"1999-12", EncodeDate(1999, 12, 1)}));

TEST(GetTime, MissingFrameAndBadIndexDiffer) {
  TID3v2Tag tag;
  // An absent ID gives 0.0, an index out of range gives the default date, so a test for 0.0
  // detects only the first.
  EXPECT_EQ(tag.GetTime(u"TDRC"), 0.0);
  EXPECT_EQ(tag.GetTime(3), EncodeDate(2000, 1, 1));
}

// Each step brings in one fault and undoes the one before, so that the result can be compared with
// a set of exactly one error.
TEST(CheckValidFrame, ReportsEachFault) {
  TID3v2Tag tag;
  TID3v2FrameErrors noContent, badID, badFlags, badEncoding;
  noContent.Include(id3v2feNoContent);
  badID.Include(id3v2feInvalidFrameID);
  badFlags.Include(id3v2feInvalidFlags);
  badEncoding.Include(id3v2feInvalidTextEncoding);

  tag.AddFrame(u"TIT2");
  EXPECT_EQ(tag.CheckValidFrame(0), noContent);
  tag.SetText(0, u"x", teANSI);
  EXPECT_TRUE(tag.CheckValidFrame(0).Empty());
  // The lower-case letters are the fault here; the body is still the valid one from SetText.
  tag.Frames[0]->ID = {'t', 'i', 't', '2'};
  EXPECT_EQ(tag.CheckValidFrame(0), badID);
  tag.Frames[0]->ID = {'T', 'I', 'T', '2'};
  // 5 is not one of the encoding bytes 0 to 3.
  tag.Frames[0]->Stream.Data() = {5, 'x'};
  EXPECT_EQ(tag.CheckValidFrame(0), badEncoding);
  // The version matters for the flags: ID3v2.4 leaves the top bit of the second flag byte
  // undefined, while ID3v2.3 uses it for compression. The text is set again to replace the body
  // with the bad encoding byte.
  tag.MajorVersion = 4;
  tag.SetText(0, u"x", teANSI);
  tag.Frames[0]->Flags = 0x0080;
  EXPECT_EQ(tag.CheckValidFrame(0), badFlags);
  // An index out of range also gives an empty set, so an empty result does not prove that the
  // frame exists.
  EXPECT_TRUE(tag.CheckValidFrame(1).Empty());
}
