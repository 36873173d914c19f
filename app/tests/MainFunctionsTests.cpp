// The pieces of an output's name: base name, extension, folder, and the
// segment number padded with zeros.
#include <gtest/gtest.h>

#include "MainFunctions.h"
#include "core/TextCodec.h"

namespace {

struct TNameCase {
  const char16_t* FileName;
  const char16_t* Folder;
  const char16_t* BaseName;
  const char16_t* Extension;
};

const TNameCase kNameCases[] = {
    {u"/music/Show.mp3", u"/music/", u"Show", u".mp3"},
    {u"/music/a.b.mp3", u"/music/", u"a.b", u".mp3"},
    {u"/music/.mp3", u"/music/", u"", u".mp3"},
    {u"/music/name", u"/music/", u"name", u""},
    {u"/music.d/name", u"/music.d/", u"name", u""},  // a dot in the folder is no extension
    {u"/music/name.", u"/music/", u"name", u"."},
    {u"Show.mp3", u"", u"Show", u".mp3"},
    {u"/", u"/", u"", u""},
    {u"", u"", u"", u""},
    {u"/m\u00fcsik/\u00c4rger \u266b.MP3", u"/m\u00fcsik/", u"\u00c4rger \u266b", u".MP3"},
    {u"C:\\Music\\Show.mp3", u"", u"C:\\Music\\Show", u".mp3"},  // "\" and ":" are characters here
};

void PrintTo(const TNameCase& c, std::ostream* os) { *os << tags::StringToUtf8(c.FileName); }

class FileNameParts : public testing::TestWithParam<TNameCase> {};

TEST_P(FileNameParts, SplitAtTheLastSlashAndTheLastDotBehindIt) {
  const TNameCase& c = GetParam();
  EXPECT_EQ(ExtractFilePath(c.FileName), c.Folder);
  EXPECT_EQ(ExtractFileBaseName(c.FileName), c.BaseName);
  EXPECT_EQ(ExtractFileExt(c.FileName), c.Extension);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameParts, testing::ValuesIn(kNameCases));

struct TPadCase {
  std::int64_t Value;
  std::uint16_t Width;
  const char16_t* Text;
};

const TPadCase kPadCases[] = {
    {7, 3, u"007"}, {1234, 3, u"1234"}, {0, 3, u"000"}, {999, 3, u"999"}, {1000, 3, u"1000"},
    {5, 0, u"5"},   {42, 6, u"000042"},
    {-5, 3, u"0-5"},  // as the rule says: zeros go in front of the sign too
    {9223372036854775807, 3, u"9223372036854775807"},
};

void PrintTo(const TPadCase& c, std::ostream* os) { *os << c.Value << " width " << c.Width; }

class ZeroPad : public testing::TestWithParam<TPadCase> {};

TEST_P(ZeroPad, PutsZerosInFrontUpToTheWidth) {
  EXPECT_EQ(ZeroPadNumber(GetParam().Value, GetParam().Width), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ZeroPad, testing::ValuesIn(kPadCases));

}  // namespace
