// The library's own frames (SEBR, SESC, SEFC) and the length, play-counter,
// colour, audio-encryption and ownership frames: the bytes the setters write
// and what the getters make of bodies, hand-built ones included.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <locale>

#include "FrameTestSupport.h"
#include "RequiredTools.h"
#include "TagBuilder.h"
#include "TestSupport.h"
#include "core/DateTime.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/Unsynchronisation.h"
#include "id3v2/frames/ID3v2SampleCache.h"

using namespace tags;
using frametest::WrittenOverOldBody;
using tagbuilder::Bytes;
using testsupport::Concat;

namespace {

// A tag with one frame of that ID and body.
struct OneFrame {
  // The frame ID hardly matters to tests that go through an index, so it defaults to one that is
  // none of the real IDs. Tests that look a frame up by a real ID pass theirs, such as PCNT. The
  // frame added here is the tag's first, so index 0 is valid and index 1 is already a bad one.
  explicit OneFrame(const Bytes& body, const char16_t* id = u"XXXX") {
    tag.AddFrame(id);
    // The bytes go straight into the stream and past every setter, so a test can build bodies that
    // no setter would write: cut short, in another encoding or with crafted lengths.
    frame().Stream.Data() = body;
  }
  TID3v2Frame& frame() { return *tag.Frames[0]; }
  // Returns a copy of the bytes as they are stored at that moment. For a compressed or
  // unsynchronised frame that is the encoded form, until a getter has undone it.
  Bytes body() { return frame().Stream.Data(); }
  TID3v2Tag tag;
};

}  // namespace

// --- SEBR ----------------------------------------------------------------------

TEST(SEBR, SetWritesTenZeroBytesAndTheTextAndGetReadsTheNumber) {
  // The frame starts empty, so the ten zero bytes in front of the text can only come from the
  // setter.
  OneFrame f({});
  ASSERT_TRUE(f.tag.SetSEBR(0, u"~128"));
  EXPECT_EQ(f.body(), Concat({Bytes(10, 0), tagbuilder::B("~128")}));
  EXPECT_EQ(f.tag.GetSEBRString(0), u"~128");
  EXPECT_DOUBLE_EQ(f.tag.GetSEBR(0), 128.0);
  EXPECT_DOUBLE_EQ(f.tag.GetSEBR(u"XXXX"), 128.0);
}

// U+0131 has the low byte 0x31, which is the digit 1. The character is cut down to that byte, not
// replaced by a question mark as SetAENC does with what it cannot hold.
TEST(SEBR, SetKeepsOnlyTheLowByteOfEachCharacter) {
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetSEBR(i, u"~\u0131"); }),
            Concat({Bytes(10, 0), {'~', 0x31}}));
}

struct SEBRCase {
  // Becomes the last part of the generated test's name, so it has to be unique within the suite
  // and made of letters and digits.
  const char* name;
  Bytes text;  // behind the ten leading bytes
  double value;
};
class SEBRText : public testing::TestWithParam<SEBRCase> {};

TEST_P(SEBRText, ReadsAsTheBitRate) {
  OneFrame f(Concat({Bytes(10, 0x11), GetParam().text}));  // the leading bytes are never read
  EXPECT_DOUBLE_EQ(f.tag.GetSEBR(0), GetParam().value);
}

// The number counts only if a tilde leads and all the text behind it parses: "~128k" gives 0, not
// 128. Blanks around the number and one sign are accepted, and "~1.6E2" is 1.6 times 100, so 160.
// A comma stands for a decimal point, which makes "~1,2,3" as malformed as "~1.2.3". Infinity and
// NaN also give 0, so callers get a finite number from these texts.
INSTANTIATE_TEST_SUITE_P(
    Texts, SEBRText,
    testing::Values(SEBRCase{"Integer", tagbuilder::B("~128"), 128}, SEBRCase{"NoTilde", tagbuilder::B("128"), 0},
                    SEBRCase{"Fraction", tagbuilder::B("~128.5"), 128.5},
                    // Written where the locale's decimal separator is a comma.
                    SEBRCase{"CommaSeparator", tagbuilder::B("~191,75"), 191.75},
                    SEBRCase{"TwoCommas", tagbuilder::B("~1,2,3"), 0}, SEBRCase{"TwoPoints", tagbuilder::B("~1.2.3"), 0},
                    SEBRCase{"Blanks", tagbuilder::B("~ 96 "), 96}, SEBRCase{"PlusSign", tagbuilder::B("~+64"), 64},
                    SEBRCase{"TwoSigns", tagbuilder::B("~+-64"), 0}, SEBRCase{"Exponent", tagbuilder::B("~1.6E2"), 160},
                    SEBRCase{"Letters", tagbuilder::B("~abc"), 0}, SEBRCase{"TrailingJunk", tagbuilder::B("~128k"), 0},
                    SEBRCase{"Infinity", tagbuilder::B("~inf"), 0}, SEBRCase{"NaN", tagbuilder::B("~nan"), 0},
                    SEBRCase{"TildeOnly", tagbuilder::B("~"), 0}, SEBRCase{"Nothing", {}, 0},
                    // Zero bytes are skipped, not ends of the text.
                    SEBRCase{"ZeroBytesSkipped", {'~', '1', 0, '2', '8', 0}, 128}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SEBR, BodyShorterThanTheLeadingBytesHoldsNoText) {
  // The tilde and the digit sit at offsets 3 and 4, inside the ten leading bytes, so they are not
  // taken for text.
  OneFrame f({0, 0, 0, '~', '1'});
  EXPECT_EQ(f.tag.GetSEBRString(0), u"");
  EXPECT_EQ(f.tag.GetSEBR(0), 0);
}

TEST(SEBR, MissingFrameOrBadIndexGivesZeroAndAddsNoFrame) {
  OneFrame f(Concat({Bytes(10, 0), tagbuilder::B("~128")}));
  // The only frame is named XXXX, so the lookup by ID finds nothing. The frame count checked below
  // shows that a getter does not create the frame, whereas a setter called with an ID appends it.
  EXPECT_EQ(f.tag.GetSEBR(u"SEBR"), 0);
  EXPECT_EQ(f.tag.GetSEBR(1), 0);
  EXPECT_EQ(f.tag.GetSEBRString(-1), u"");
  EXPECT_EQ(f.tag.FrameCount(), 1);
}

namespace {

// Runs in a child process (glibc keeps what a switch of LOCPATH allocates),
// under the German locale for both C and C++; exits 0 when the tag reads as
// under any other locale, and tells what it read otherwise.
[[noreturn]] void ReadUnderGermanLocale(const std::string& localeDir) {
  // Has to come before the first setlocale call for this locale, since glibc consults LOCPATH when
  // it loads one.
  setenv("LOCPATH", localeDir.c_str(), 1);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    std::fprintf(stderr, "no locale\n");
    // Code 2 marks a failed setup and code 1 a wrong reading, so the two can be told apart. _Exit
    // also skips the exit handlers and static destructors, which belong to the parent's test run.
    std::_Exit(2);
  }
  try {
    // The std::locale constructor throws std::runtime_error for a name it cannot load. The global
    // C++ locale is what newly made streams pick up, so number formatting through a stream would
    // be affected as well as strtod.
    std::locale::global(std::locale("de_DE.UTF-8"));
  } catch (const std::runtime_error&) {
    std::fprintf(stderr, "no C++ locale\n");
    std::_Exit(2);
  }
  OneFrame f(Concat({Bytes(10, 0), tagbuilder::B("~128.5")}));
  const double point = f.tag.GetSEBR(0);
  // The same value with a comma: both spellings must give 128.5, whichever separator the current
  // locale prefers.
  f.tag.SetSEBR(0, u"~128,5");
  const double comma = f.tag.GetSEBR(0);
  // Seven digits are enough for digit grouping to show. A stream that follows the German locale
  // could write 1.234.567, and the comparison of the raw body below would catch it.
  f.tag.SetSEFC(0, 1234567);
  const Bytes sefc = f.body();
  const std::int64_t count = f.tag.GetSEFC(0);
  // Comparing doubles with == is sound here because 128.5 is exactly representable in binary.
  const bool ok = point == 128.5 && comma == 128.5 && count == 1234567 &&
                  sefc == Concat({{0}, tagbuilder::B("1234567")});
  if (!ok) std::fprintf(stderr, "read %g, %g and %lld\n", point, comma, static_cast<long long>(count));
  std::_Exit(ok ? 0 : 1);
}

}  // namespace

// strtod under a German locale reads 128.5 as 128; neither the C nor the C++
// global locale may change what a tag says.
TEST(SEBR, ReadsTheSameUnderALocaleWithADecimalComma) {
  REQUIRE_TOOLS("localedef", "de_DE locale source");
  testsupport::TempDir dir;
  // The output directory bears the very name that the child later asks for, since glibc looks for
  // a directory of that name below LOCPATH.
  ASSERT_EQ(testsupport::RunCommand("localedef -i de_DE -f UTF-8 " + testsupport::ShellQuote(dir / "de_DE.UTF-8") +
                                    " >/dev/null 2>&1"),
            0)
      << "localedef cannot build the de_DE locale";
  // The statement runs in a child process, so the changed environment and locales do not leak into
  // the other tests. The empty pattern accepts whatever the child prints; only exit code 0 counts.
  EXPECT_EXIT(ReadUnderGermanLocale(dir.path().string()), testing::ExitedWithCode(0), "");
}

// --- SESC ----------------------------------------------------------------------

namespace {

// Gives a repeatable pattern in which the 256-byte blocks differ. The term i * 7 alone repeats
// every 256 bytes; i / 256 shifts each block by one, so byte 0 is 0 and byte 256 is 1792 + 1,
// whose low byte is 1. A block that is lost or swapped therefore shows up in the comparison.
TID3v2SampleCache CacheBytes(std::size_t n) {
  TID3v2SampleCache cache(n);
  for (std::size_t i = 0; i < n; ++i) cache[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return cache;
}

}  // namespace

TEST(SampleCache, SetCompressesTheFrameAndGetGivesTheBytesBack) {
  OneFrame f({});
  const TID3v2SampleCache cache = CacheBytes(1000);
  ASSERT_TRUE(f.tag.SetSampleCache(0, cache, 2));
  EXPECT_TRUE(f.frame().Compressed);
  std::uint8_t version = 0;
  int channels = 0;
  // The getter changes the frame: it replaces the compressed body by the plain one and clears the
  // flag. The check of the plain body at the end of this test depends on this call having run
  // first.
  EXPECT_EQ(f.tag.GetSampleCache(0, false, version, channels), cache);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(channels, 2);
  EXPECT_FALSE(f.frame().Compressed);
  // The plain body: marker, version 2, header length 4, channel count, cache.
  EXPECT_EQ(f.body(), Concat({{0x55, 0x55, 0x55, 0x55, 2, 4, 0, 0, 0, 2, 0, 0, 0}, cache}));
}

TEST(SampleCache, BodyWithoutTheMarkerIsAllCacheWithVersionOneAndTwoChannels) {
  // The fourth byte is 0x54 instead of 0x55, so the marker does not match, and what looks like a
  // version and a header is handed back as cache. The 6 is therefore not taken for a channel
  // count. Both output values start at 9 to show that the defaults 1 and 2 are really written.
  const Bytes body{0x55, 0x55, 0x55, 0x54, 2, 4, 0, 0, 0, 6, 0, 0, 0};
  OneFrame f(body);
  std::uint8_t version = 9;
  int channels = 9;
  EXPECT_EQ(f.tag.GetSampleCache(0, false, version, channels), body);
  EXPECT_EQ(version, 1);
  EXPECT_EQ(channels, 2);
}

// One body with what the getter has to make of it: the cache bytes, the version and the channel
// count.
struct CacheHeaderCase {
  const char* name;
  Bytes body;
  TID3v2SampleCache cache;
  int version, channels;
};
class SampleCacheHeader : public testing::TestWithParam<CacheHeaderCase> {};

TEST_P(SampleCacheHeader, IsReadAsFarAsItGoes) {
  OneFrame f(GetParam().body);
  std::uint8_t version = 0;
  int channels = 0;
  EXPECT_EQ(f.tag.GetSampleCache(0, false, version, channels), GetParam().cache);
  EXPECT_EQ(version, GetParam().version);
  EXPECT_EQ(channels, GetParam().channels);
}

// The header length counts the bytes behind its own four-byte field, which ends at offset 9. With
// version 2 and a length of at least 4, the channel count is read there and the cache starts at 9
// plus the length: 13 for length 4, 17 for length 8. With version 1, or a length below 4, nothing
// is skipped: the cache starts at offset 9 and the channel count stays 2. A length that points
// past the end gives an empty cache, though a channel count that is present is still read.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SampleCacheHeader,
    testing::Values(
        CacheHeaderCase{"SixChannels", {0x55, 0x55, 0x55, 0x55, 2, 4, 0, 0, 0, 6, 0, 0, 0, 0xAB}, {0xAB}, 2, 6},
        // A longer header of a later layout: its extra bytes are skipped.
        CacheHeaderCase{"LongerHeader", {0x55, 0x55, 0x55, 0x55, 2, 8, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9, 9, 0xCD}, {0xCD}, 2, 1},
        // Another version has no channel count to read.
        CacheHeaderCase{"VersionOne", {0x55, 0x55, 0x55, 0x55, 1, 4, 0, 0, 0, 6, 0, 0, 0}, {6, 0, 0, 0}, 1, 2},
        CacheHeaderCase{"ShortHeaderLength", {0x55, 0x55, 0x55, 0x55, 2, 3, 0, 0, 0, 6}, {6}, 2, 2},
        // Crafted lengths never reach past the body.
        CacheHeaderCase{"HugeHeaderLength", {0x55, 0x55, 0x55, 0x55, 2, 0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0, 1, 2}, {}, 2, 6},
        CacheHeaderCase{"EndsInsideTheHeader", {0x55, 0x55, 0x55, 0x55, 2, 4, 0}, {}, 2, 2},
        CacheHeaderCase{"MarkerOnly", {0x55, 0x55, 0x55, 0x55}, {}, 1, 2},
        CacheHeaderCase{"ShorterThanTheMarker", {0x55, 0x55}, {0x55, 0x55}, 1, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// With nothing to read, the output values keep what the caller put in. A body that has bytes but
// no marker is different: it sets them to 1 and 2.
TEST(SampleCache, BadIndexOrEmptyBodyLeavesVersionAndChannels) {
  OneFrame f({});
  std::uint8_t version = 7;
  int channels = 5;
  EXPECT_TRUE(f.tag.GetSampleCache(0, true, version, channels).empty());
  EXPECT_TRUE(f.tag.GetSampleCache(3, true, version, channels).empty());
  EXPECT_EQ(version, 7);
  EXPECT_EQ(channels, 5);
}

// The second argument asks for decompression although the frame is not flagged as compressed.
// These bytes do not inflate, so the getter falls back to the body as it stands and leaves it
// unchanged.
TEST(SampleCache, ForcedDecompressionOfAPlainBodyReadsItAsItIs) {
  const Bytes body{0x55, 0x55, 0x55, 0x55, 2, 4, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3};
  OneFrame f(body);
  std::uint8_t version = 0;
  int channels = 0;
  EXPECT_EQ(f.tag.GetSampleCache(0, true, version, channels), (Bytes{1, 2, 3}));
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(f.body(), body);
}

TEST(SampleCache, CompressedBodyThatDoesNotInflateGivesNoCache) {
  OneFrame f({0x78, 0xDA, 1, 2, 3, 4, 5, 6, 7, 8});
  // The flag is set by hand because the body did not come from SetSampleCache. In contrast to the
  // forced case, a body declared compressed that fails to inflate is not read as plain data; the
  // caller sees an empty cache.
  f.frame().Compressed = f.frame().DataLengthIndicator = true;
  std::uint8_t version = 0;
  int channels = 0;
  EXPECT_TRUE(f.tag.GetSampleCache(0, false, version, channels).empty());
}

TEST(SampleCache, UnsynchronisedFrameIsResynchronisedFirst) {
  // Ends in the two kinds of byte pairs that unsynchronisation breaks up: 0xFF before a byte of
  // 0xE0 or more, and 0xFF before 0x00. A zero goes in after each 0xFF, so the last four bytes
  // become FF 00 E0 FF 00 00.
  const Bytes plain{0x55, 0x55, 0x55, 0x55, 2, 4, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xE0, 0xFF, 0x00};
  OneFrame f(plain);
  ASSERT_TRUE(f.frame().ApplyUnsynchronisation());
  // Makes sure that the scheme really altered the body; otherwise the getter would pass without
  // undoing anything.
  ASSERT_NE(f.body(), plain);
  std::uint8_t version = 0;
  int channels = 0;
  EXPECT_EQ(f.tag.GetSampleCache(0, false, version, channels), (Bytes{0xFF, 0xE0, 0xFF, 0x00}));
  EXPECT_FALSE(f.frame().Unsynchronised);
}

TEST(SampleCache, SetWithABadIndexFails) {
  TID3v2Tag tag;
  EXPECT_FALSE(tag.SetSampleCache(0, CacheBytes(10), 2));
}

// --- SEFC ----------------------------------------------------------------------

TEST(SEFC, SetWritesEncodingZeroAndTheDecimalText) {
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetSEFC(i, 42); }), (Bytes{0, '4', '2'}));
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetSEFC(i, -7); }), (Bytes{0, '-', '7'}));
}

// A whole body, encoding byte included, and the count it must read as.
struct SEFCCase {
  const char* name;
  Bytes body;
  std::int64_t value;
};
class SEFCBody : public testing::TestWithParam<SEFCCase> {};

TEST_P(SEFCBody, ReadsAsTheFrameCount) {
  OneFrame f(GetParam().body);
  EXPECT_EQ(f.tag.GetSEFC(0), GetParam().value);
}

// Two results stand for failure. An encoding byte of 2 or 3 gives -1, as a missing frame does,
// while an accepted encoding with text that is not a 32-bit integer gives 0. Encoding 1 is read as
// little-endian without a byte-order mark; a mark counts as text and spoils the number. So does a
// terminating zero, which SEBR would skip. The limit is 2147483647, the largest signed 32-bit
// value; one more gives 0.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SEFCBody,
    testing::Values(SEFCCase{"Latin1", {0, '4', '2'}, 42}, SEFCCase{"Negative", {0, '-', '5'}, -5},
                    SEFCCase{"Utf16LittleEndian", {1, '4', 0, '2', 0}, 42},
                    SEFCCase{"EncodingByteOnly", {0}, 0}, SEFCCase{"Utf16EncodingByteOnly", {1}, 0},
                    SEFCCase{"Terminator", {0, '4', '2', 0}, 0}, SEFCCase{"ByteOrderMark", {1, 0xFF, 0xFE, '4', 0}, 0},
                    SEFCCase{"Largest", {0, '2', '1', '4', '7', '4', '8', '3', '6', '4', '7'}, 2147483647},
                    SEFCCase{"BeyondThirtyTwoBits", {0, '2', '1', '4', '7', '4', '8', '3', '6', '4', '8'}, 0},
                    SEFCCase{"NotANumber", {0, 'x'}, 0}, SEFCCase{"Utf16BigEndian", {2, 0, '4'}, -1},
                    SEFCCase{"Utf8", {3, '4', '2'}, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SEFC, ValueBeyondThirtyTwoBitsIsWrittenButReadsAsZero) {
  OneFrame f({});
  // The setter takes 64-bit values and writes all ten digits, so its success does not mean that
  // GetSEFC can return the value.
  ASSERT_TRUE(f.tag.SetSEFC(0, 3000000000LL));
  EXPECT_EQ(f.body(), Concat({{0}, tagbuilder::B("3000000000")}));
  EXPECT_EQ(f.tag.GetSEFC(0), 0);
}

TEST(SEFC, MissingValueIsMinusOne) {
  OneFrame f({});
  // An empty body lacks even the encoding byte and counts as missing, unlike a body of just that
  // byte, which reads as 0.
  EXPECT_EQ(f.tag.GetSEFC(0), -1);  // empty body
  EXPECT_EQ(f.tag.GetSEFC(1), -1);
  EXPECT_FALSE(f.tag.SetSEFC(1, 5));
}

// --- TLEN ----------------------------------------------------------------------

TEST(TLEN, SetWritesTheMillisecondsAsTextWithoutTerminator) {
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetTLEN(i, 183000); }),
            (Bytes{0x00, 0x31, 0x38, 0x33, 0x30, 0x30, 0x30}));
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetTLEN(i, -1); }), (Bytes{0, '-', '1'}));
}

TEST(TLEN, IdFormAppendsThenRewritesTheFirstFrame) {
  TID3v2Tag tag;
  // No such frame exists yet, so this call adds one. The second call finds it and replaces its
  // text, which is why the count stays at 1.
  ASSERT_TRUE(tag.SetTLEN(u"TLEN", 1000));
  ASSERT_TRUE(tag.SetTLEN(u"TLEN", 2500));
  ASSERT_EQ(tag.FrameCount(), 1);
  EXPECT_EQ(tag.GetText(u"TLEN"), u"2500");
}

// --- Album colours ---------------------------------------------------------------

TEST(AlbumColors, AreTwoLittleEndianValues) {
  OneFrame f({});
  // The two values differ in all their bytes, so a swapped order, of bytes or of the two colours,
  // cannot go unnoticed.
  ASSERT_TRUE(f.tag.SetAlbumColors(0, 0x00112233, 0xFFEEDDCC));
  EXPECT_EQ(f.body(), (Bytes{0x33, 0x22, 0x11, 0x00, 0xCC, 0xDD, 0xEE, 0xFF}));
  std::uint32_t title = 0, text = 0;
  ASSERT_TRUE(f.tag.GetAlbumColors(0, title, text));
  EXPECT_EQ(title, 0x00112233u);
  EXPECT_EQ(text, 0xFFEEDDCCu);
}

TEST(AlbumColors, MissingBytesReadAsZeros) {
  // The first value is complete. Of the second only the lowest byte is there, and the three higher
  // ones count as zero, which gives 0x05. The call still succeeds, and the 7 set beforehand is
  // overwritten.
  OneFrame f({0x01, 0x02, 0x03, 0x04, 0x05});
  std::uint32_t title = 0, text = 7;
  ASSERT_TRUE(f.tag.GetAlbumColors(u"XXXX", title, text));
  EXPECT_EQ(title, 0x04030201u);
  EXPECT_EQ(text, 0x05u);
}

TEST(AlbumColors, MissingFrameGivesFalseAndLeavesEverything) {
  OneFrame f({});
  std::uint32_t title = 1, text = 2;
  EXPECT_FALSE(f.tag.GetAlbumColors(u"COLR", title, text));
  // An empty body counts as no colours at all, whereas a partly filled one succeeds with zeros in
  // place of what is missing.
  EXPECT_FALSE(f.tag.GetAlbumColors(0, title, text));  // empty body
  EXPECT_EQ(title, 1u);
  EXPECT_EQ(text, 2u);
  EXPECT_EQ(f.tag.FrameCount(), 1);
}

// --- PCNT ----------------------------------------------------------------------

TEST(PlayCount, SetWritesFourBigEndianBytes) {
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetPlayCount(i, 1); }), (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetPlayCount(i, 0xA1B2C3D4); }),
            (Bytes{0xA1, 0xB2, 0xC3, 0xD4}));
}

// A counter body of varying length and the 32-bit value it reads as.
struct PlayCountCase {
  const char* name;
  Bytes body;
  std::uint32_t value;
};
class PlayCountBody : public testing::TestWithParam<PlayCountCase> {};

TEST_P(PlayCountBody, ReadsTheLastFourBytes) {
  OneFrame f(GetParam().body, u"PCNT");
  EXPECT_EQ(f.tag.GetPlayCount(0), GetParam().value);
  EXPECT_EQ(f.tag.GetPlayCount(u"PCNT"), GetParam().value);
}

// The bytes are big-endian and aligned to the end of the body: 0, 0, 1, 2 is 1 * 256 + 2 = 258. A
// longer counter loses its leading bytes, so 1, 0, 0, 0, 5 gives 5, and a shorter one is read as
// if zeros stood in front.
INSTANTIATE_TEST_SUITE_P(Bodies, PlayCountBody,
                         testing::Values(PlayCountCase{"FourBytes", {0, 0, 1, 2}, 258},
                                         PlayCountCase{"FiveBytes", {1, 0, 0, 0, 5}, 5},
                                         PlayCountCase{"OneByte", {9}, 9}, PlayCountCase{"Empty", {}, 0},
                                         PlayCountCase{"Largest", {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlayCount, MissingFrameGivesZero) {
  TID3v2Tag tag;
  EXPECT_EQ(tag.GetPlayCount(u"PCNT"), 0u);
  EXPECT_EQ(tag.FrameCount(), 0);
  ASSERT_TRUE(tag.SetPlayCount(u"PCNT", 77));
  EXPECT_EQ(tag.GetPlayCount(u"PCNT"), 77u);
}

// --- AENC ----------------------------------------------------------------------

TEST(AENC, SetWritesOwnerPreviewsAndInfo) {
  // The body is the owner, a zero byte, two 16-bit big-endian numbers and then the info bytes,
  // with no length or terminator for the info.
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetAENC(i, u"x", 1, 2, {}); }),
            (Bytes{0x78, 0x00, 0x00, 0x01, 0x00, 0x02}));
  // The owner in the single-byte code page; what it cannot hold becomes "?".
  EXPECT_EQ(
      WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetAENC(i, u"\u00e9\u20ac", 0x1234, 0xFFFF, {0, 9}); }),
      (Bytes{0xE9, '?', 0x00, 0x12, 0x34, 0xFF, 0xFF, 0, 9}));
}

TEST(AENC, GetReadsWhatSetWrote) {
  TID3v2Tag tag;
  // The info holds a zero byte in its middle, which shows that it runs to the end of the body and
  // is not cut like the owner text. 65535 is the largest length the 16-bit field can hold.
  ASSERT_TRUE(tag.SetAENC(u"AENC", u"owner@example.org", 300, 65535, {0xFF, 0x00, 0x01}));
  std::u16string owner;
  std::uint16_t start = 0, length = 0;
  EXPECT_EQ(tag.GetAENC(u"AENC", owner, start, length), (Bytes{0xFF, 0x00, 0x01}));
  EXPECT_EQ(owner, u"owner@example.org");
  EXPECT_EQ(start, 300);
  EXPECT_EQ(length, 65535);
}

TEST(AENC, ShortBodyAndMissingFrameGiveEmptyValues) {
  // The body ends after the high byte of the start value, so start becomes 0x01 * 256 + 0 = 256
  // and the length, which has no bytes at all, becomes 0.
  OneFrame f({'o', 0, 0x01});
  std::u16string owner = u"old";
  std::uint16_t start = 5, length = 5;
  EXPECT_TRUE(f.tag.GetAENC(0, owner, start, length).empty());
  EXPECT_EQ(owner, u"o");
  EXPECT_EQ(start, 0x0100);  // the missing byte reads as zero
  EXPECT_EQ(length, 0);
  // Reset, so that the next call has to clear the values itself. GetAENC empties its outputs for a
  // missing frame, whereas GetAlbumColors leaves them alone.
  start = length = 5;
  EXPECT_TRUE(f.tag.GetAENC(u"AENC", owner, start, length).empty());
  EXPECT_EQ(owner, u"");
  EXPECT_EQ(start + length, 0);
}

// --- OWNE ----------------------------------------------------------------------

TEST(OWNE, GetReadsPriceDateAndSeller) {
  // The price ends at the zero byte, but the date has no terminator: it is exactly eight
  // characters, and the seller starts right behind them.
  OneFrame f(Concat({{0}, tagbuilder::B("9.99"), {0}, tagbuilder::B("20240131"), tagbuilder::B("Shop")}));
  std::u16string price, date, seller;
  ASSERT_TRUE(f.tag.GetOWNE(0, price, date, seller));
  EXPECT_EQ(price, u"9.99");
  EXPECT_EQ(date, u"20240131");
  EXPECT_EQ(seller, u"Shop");
  TDateTime when = 1;
  // This overload turns the same eight characters into a date value instead of handing back the
  // text.
  ASSERT_TRUE(f.tag.GetOWNE(u"XXXX", price, when, seller));
  EXPECT_EQ(when, EncodeDate(2024, 1, 31));
  EXPECT_EQ(seller, u"Shop");
}

struct OWNESellerCase {
  const char* name;
  Bytes seller;  // encoding byte and seller field
  std::u16string text;
};
class OWNESeller : public testing::TestWithParam<OWNESellerCase> {};

TEST_P(OWNESeller, IsReadInTheBodysEncoding) {
  const Bytes& s = GetParam().seller;
  // The first byte of the case goes to the front of the body and the rest behind the date. Price
  // and date stay single-byte text whatever the encoding says; it applies to the seller alone.
  OneFrame f(Concat({{s[0]}, tagbuilder::B("EUR1"), {0}, tagbuilder::B("20000101"), Bytes(s.begin() + 1, s.end())}));
  std::u16string price, date, seller;
  ASSERT_TRUE(f.tag.GetOWNE(0, price, date, seller));
  EXPECT_EQ(price, u"EUR1");
  EXPECT_EQ(date, u"20000101");
  EXPECT_EQ(seller, GetParam().text);
}

// Under encoding 1 a byte-order mark decides the byte order, and without one the text is
// little-endian; encoding 2 is big-endian without a mark. The seller ends at a terminator or,
// failing that, at the end of the body, so the x behind the zero byte is ignored.
INSTANTIATE_TEST_SUITE_P(
    Encodings, OWNESeller,
    testing::Values(OWNESellerCase{"Latin1Terminated", {0, 0xE9, 0, 'x'}, u"\u00e9"},
                    OWNESellerCase{"Utf16LittleEndianMark", {1, 0xFF, 0xFE, 0xAC, 0x20, 0, 0}, u"\u20ac"},
                    OWNESellerCase{"Utf16BigEndianMark", {1, 0xFE, 0xFF, 0x20, 0xAC}, u"\u20ac"},
                    OWNESellerCase{"Utf16WithoutMark", {1, 'S', 0}, u"S"},
                    OWNESellerCase{"Utf16BigEndian", {2, 0x20, 0xAC, 0, 0}, u"\u20ac"},
                    OWNESellerCase{"Utf8", {3, 0xE2, 0x82, 0xAC}, u"\u20ac"}),
    [](const auto& p) { return std::string(p.param.name); });

// ID3v2 wants a byte-order mark on every UTF-16 string.
TEST(OWNE, SetWritesTheSellerAsUtf16WithAByteOrderMark) {
  EXPECT_EQ(WrittenOverOldBody([](TID3v2Tag& t, int i) { return t.SetOWNE(i, u"9.99", u"20240131", u"S\u20ac"); }),
            Concat({{1}, tagbuilder::B("9.99"), {0}, tagbuilder::B("20240131"), {0xFF, 0xFE, 'S', 0, 0xAC, 0x20}}));
}

TEST(OWNE, SetWithADateWritesItsEightDigits) {
  TID3v2Tag tag;
  // The added 0.75 is a time of day, 18:00. It must be dropped and not rounded, or the date would
  // become 20240306.
  ASSERT_TRUE(tag.SetOWNE(u"OWNE", u"1", EncodeDate(2024, 3, 5) + 0.75, u"x"));
  EXPECT_EQ(tag.Frames[0]->Stream.Data(),
            Concat({{1}, tagbuilder::B("1"), {0}, tagbuilder::B("20240305"), {0xFF, 0xFE, 'x', 0}}));
}

// A year of fewer than four digits is padded: the date field is eight
// characters, and a seven-character date would pull the seller's first byte
// into it.
TEST(OWNE, YearBeforeOneThousandKeepsTheSellerIntact) {
  TID3v2Tag tag;
  ASSERT_TRUE(tag.SetOWNE(u"OWNE", u"1", EncodeDate(987, 1, 1), u"Seller"));
  std::u16string price, date, seller;
  ASSERT_TRUE(tag.GetOWNE(u"OWNE", price, date, seller));
  EXPECT_EQ(date, u"09870101");
  EXPECT_EQ(seller, u"Seller");
  TDateTime when = 0;
  ASSERT_TRUE(tag.GetOWNE(0, price, when, seller));
  EXPECT_EQ(when, EncodeDate(987, 1, 1));
}

TEST(OWNE, SetWithADateThatNoYearOfFourDigitsNamesFails) {
  // The two bytes are there to prove that a refused date leaves the old body as it was: the setter
  // has to check the date before it writes.
  OneFrame f({1, 2});
  EXPECT_FALSE(f.tag.SetOWNE(0, u"1", std::nan(""), u"x"));
  EXPECT_FALSE(f.tag.SetOWNE(0, u"1", 1e300, u"x"));
  // The day before the first day of year 1, so just below the range; the last call of this test
  // takes the final day at the upper end, which is still accepted.
  EXPECT_FALSE(f.tag.SetOWNE(0, u"1", EncodeDate(1, 1, 1) - 1, u"x"));
  EXPECT_EQ(f.body(), (Bytes{1, 2}));
  EXPECT_TRUE(f.tag.SetOWNE(0, u"1", EncodeDate(9999, 12, 31), u"x"));
}

TEST(OWNE, DateFormFallsBackForDatesThatDoNotExist) {
  // 30 February does not exist. The year and month are kept and the day falls back to the first,
  // so the result is 1 February 2023.
  OneFrame f(Concat({{0}, tagbuilder::B("1"), {0}, tagbuilder::B("20230230")}));
  std::u16string price, seller;
  TDateTime when = 0;
  ASSERT_TRUE(f.tag.GetOWNE(0, price, when, seller));
  EXPECT_EQ(when, EncodeDate(2023, 2, 1));
}

TEST(OWNE, BodyEndingInsideTheDateGivesTheCharactersItHolds) {
  // Only four of the eight date characters are present. The getter still succeeds, returns those
  // four and clears the old seller text, as nothing is left for it.
  OneFrame f(Concat({{0}, tagbuilder::B("1"), {0}, tagbuilder::B("2024")}));
  std::u16string price, date, seller = u"old";
  ASSERT_TRUE(f.tag.GetOWNE(0, price, date, seller));
  EXPECT_EQ(date, u"2024");
  EXPECT_EQ(seller, u"");
}

TEST(OWNE, MissingFrameGivesFalseAndEmptyValues) {
  TID3v2Tag tag;
  std::u16string price = u"p", date = u"d", seller = u"s";
  EXPECT_FALSE(tag.GetOWNE(u"OWNE", price, date, seller));
  // Joining the three strings checks at once that each of them was emptied.
  EXPECT_EQ(price + date + seller, u"");
  TDateTime when = 5;
  EXPECT_FALSE(tag.GetOWNE(u"OWNE", price, when, seller));
  EXPECT_EQ(when, 0);
  EXPECT_EQ(tag.FrameCount(), 0);
}

// --- Raw body and bad indexes -----------------------------------------------------

TEST(GetBytes, GivesTheWholeBodyWhateverItsPosition) {
  OneFrame f({1, 2, 3});
  // A read from the current position would return only the last byte, so this tells whether
  // GetBytes ignores the position.
  f.frame().Stream.SetPosition(2);
  EXPECT_EQ(f.tag.GetBytes(0), (Bytes{1, 2, 3}));
  EXPECT_TRUE(f.tag.GetBytes(1).empty());
  EXPECT_TRUE(f.tag.GetBytes(-1).empty());
}

// A setter called with an index does not append a frame, unlike the forms that take an ID. It
// returns false and leaves the existing frame alone.
TEST(CustomFrameSetters, FailForABadIndexAndChangeNothing) {
  OneFrame f({1, 2, 3});
  EXPECT_FALSE(f.tag.SetSEBR(1, u"~1"));
  EXPECT_FALSE(f.tag.SetSEFC(-1, 1));
  EXPECT_FALSE(f.tag.SetTLEN(1, 1));
  EXPECT_FALSE(f.tag.SetAlbumColors(1, 1, 2));
  EXPECT_FALSE(f.tag.SetPlayCount(1, 1));
  EXPECT_FALSE(f.tag.SetAENC(1, u"x", 1, 2, {}));
  EXPECT_FALSE(f.tag.SetOWNE(1, u"1", u"20240101", u"x"));
  EXPECT_FALSE(f.tag.SetOWNE(1, u"1", EncodeDate(2024, 1, 1), u"x"));
  EXPECT_EQ(f.tag.FrameCount(), 1);
  EXPECT_EQ(f.body(), (Bytes{1, 2, 3}));
}

// A compressed body that a setter replaces is plain afterwards.
TEST(CustomFrameSetters, ClearTheFlagsOfTheOldBody) {
  OneFrame f({});
  // Leaves the frame compressed and flagged as such, the state that the next setter has to clear.
  // A flag left standing would declare the four plain counter bytes to be compressed data.
  ASSERT_TRUE(f.tag.SetSampleCache(0, CacheBytes(100), 1));
  ASSERT_TRUE(f.frame().Compressed);
  ASSERT_TRUE(f.tag.SetPlayCount(0, 3));
  EXPECT_FALSE(f.frame().Compressed);
  EXPECT_FALSE(f.frame().DataLengthIndicator);
  EXPECT_EQ(f.tag.GetPlayCount(0), 3u);
}
