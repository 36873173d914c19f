// "Last.list": every encoding and line end a reader may meet, the one form it
// is written in, and the file in the settings folder. Python's codecs serve as
// the independent reader and writer.
#include <gtest/gtest.h>

#include <filesystem>

#include "LastList.h"
#include "SettingsTestSupport.h"

namespace {

using testsupport::Bytes;

Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct TDecodeCase {
  const char* Name;
  Bytes Input;
  TLastList Lines;
};

void PrintTo(const TDecodeCase& c, std::ostream* os) { *os << c.Name; }

class LastListDecode : public testing::TestWithParam<TDecodeCase> {};

TEST_P(LastListDecode, ReadsEveryLineInTheEncodingItsMarkOrItsBytesTell) {
  EXPECT_EQ(DecodeLastList(GetParam().Input), GetParam().Lines);
}

// "/ä" is 2F 00 E4 00 in UTF-16LE, 00 2F 00 E4 in BE, 2F C3 A4 in UTF-8 and
// 2F E4 in ISO-8859-1; U+1D11E (musical G clef) is the pair D834 DD1E.
INSTANTIATE_TEST_SUITE_P(
    Inputs, LastListDecode,
    testing::Values(
        TDecodeCase{"Utf16LeMark", B(std::string("\xFF\xFE/\0\xE4\0\r\0\n\0b\0\r\0\n\0", 16)), {u"/ä", u"b"}},
        TDecodeCase{"Utf16BeMark", B(std::string("\xFE\xFF\0/\0\xE4\0\r\0\n\0b", 12)), {u"/ä", u"b"}},
        TDecodeCase{"Utf8Mark", B("\xEF\xBB\xBF/\xC3\xA4\r\nb\r\n"), {u"/ä", u"b"}},
        TDecodeCase{"ValidUtf8WithoutMark", B("/\xC3\xA4\nb\n"), {u"/ä", u"b"}},
        TDecodeCase{"Latin1WithoutMark", B("/\xE4\nb\n"), {u"/ä", u"b"}},
        TDecodeCase{"InvalidUtf8AfterAMarkBecomesReplacement", B("\xEF\xBB\xBF/\xE4\n"), {u"/\uFFFD"}},
        TDecodeCase{"SurrogatePair", B(std::string("\xFF\xFE\x34\xD8\x1E\xDD", 6)), {u"\U0001D11E"}},
        TDecodeCase{"CrOnly", B("a\rb\rc"), {u"a", u"b", u"c"}},
        TDecodeCase{"MixedLineEndsAndEmptyLines", B("a\r\n\r\nb\n\nc\r\rd"), {u"a", u"", u"b", u"", u"c", u"", u"d"}},
        TDecodeCase{"LfCrIsTwoBreaks", B("a\n\rb"), {u"a", u"", u"b"}},
        TDecodeCase{"OnlyABreak", B("\r\n"), {u""}},
        TDecodeCase{"Empty", B(""), {}},
        TDecodeCase{"MarkOnly", B("\xFF\xFE"), {}},
        TDecodeCase{"OddTrailingByteDropped", B(std::string("\xFF\xFE" "a\0b", 5)), {u"a"}}),
    [](const auto& c) { return std::string(c.param.Name); });

struct TEncodeCase {
  const char* Name;
  TLastList Lines;
  Bytes Output;
};

void PrintTo(const TEncodeCase& c, std::ostream* os) { *os << c.Name; }

class LastListEncode : public testing::TestWithParam<TEncodeCase> {};

TEST_P(LastListEncode, WritesUtf16LeAfterFfFeWithEveryLineEndedByCrLf) {
  EXPECT_EQ(EncodeLastList(GetParam().Lines), GetParam().Output);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LastListEncode,
    testing::Values(TEncodeCase{"EmptyListIsTheMarkAlone", {}, B("\xFF\xFE")},
                    TEncodeCase{"OnePath", {u"/a"}, B(std::string("\xFF\xFE/\0a\0\r\0\n\0", 10))},
                    TEncodeCase{"TwoPaths",
                                {u"/ä", u"/b"},
                                B(std::string("\xFF\xFE/\0\xE4\0\r\0\n\0/\0b\0\r\0\n\0", 18))},
                    TEncodeCase{"SurrogatePair", {u"\U0001D11E"}, B(std::string("\xFF\xFE\x34\xD8\x1E\xDD\r\0\n\0", 10))}),
    [](const auto& c) { return std::string(c.param.Name); });

// What Python writes in each of its encodings reads back as the same lines,
// and what we write Python reads as UTF-16 with its mark.
TEST(LastList, AgreesWithPythonsCodecs) {
  testsupport::TempDir dir;
  const TLastList lines = {u"/home/u/Müsik/ß € song.mp3", u"", u"/tmp/\U0001D11E.mp2"};
  const std::string script = R"(
import sys
lines = ['/home/u/Müsik/ß € song.mp3', '', '/tmp/\U0001D11E.mp2']
folder, mode = sys.argv[1], sys.argv[2]
if mode == 'write':
    for name, encoding, end in [('le', 'utf-16', '\r\n'), ('be', 'utf-16-be', '\n'), ('sig', 'utf-8-sig', '\r'),
                                ('plain', 'utf-8', '\n')]:
        data = end.join(lines) + end
        if name == 'be':
            data = '\ufeff' + data
        with open(folder + '/' + name, 'w', encoding=encoding, newline='') as f:
            f.write(data)
else:
    raw = open(folder + '/ours', 'rb').read()
    assert raw[:2] == b'\xff\xfe', raw[:2]
    assert raw.decode('utf-16').split('\r\n') == lines + [''], raw
)";
  ASSERT_EQ(testsupport::RunPython(script, {dir.path().string(), "write"}), 0);
  for (const char* name : {"le", "be", "sig", "plain"}) {
    EXPECT_EQ(ReadLastListFile(dir / name), lines) << name;
  }
  ASSERT_TRUE(WriteLastListFile(dir / "ours", lines));
  EXPECT_EQ(testsupport::RunPython(script, {dir.path().string(), "read"}), 0);
}

TEST(LastList, LivesInTheSettingsFolderAndIsReplacedWhole) {
  settingstest::ConfigHome home;
  const std::string name = GetLastListFileName();
  EXPECT_EQ(name, home.Folder() + "Last.list");
  EXPECT_TRUE(ReadLastListFile(name).empty());  // missing: no lines
  ASSERT_TRUE(WriteLastListFile(name, {u"/a.mp3", u"/b.mp3"}));
  ASSERT_TRUE(WriteLastListFile(name, {u"/c.mp3"}));
  EXPECT_EQ(ReadLastListFile(name), TLastList({u"/c.mp3"}));
  ASSERT_TRUE(WriteLastListFile(name, {}));
  EXPECT_EQ(testsupport::ReadFileBytes(name), B("\xFF\xFE"));
}

TEST(LastList, FolderUnderItsNameReadsAsNoLinesAndIsNotReplaced) {
  testsupport::TempDir dir;
  const std::string name = dir / "Last.list";
  std::filesystem::create_directory(name);
  EXPECT_TRUE(ReadLastListFile(name).empty());
  EXPECT_FALSE(WriteLastListFile(name, {u"/a.mp3"}));
  EXPECT_TRUE(std::filesystem::is_directory(name));
}

// Without a config home there is no settings folder: nothing is read, and
// nothing is written, least of all under the root.
TEST(LastList, WithoutAConfigHomeNothingIsReadOrWritten) {
  settingstest::ScopedEnvironment environment;
  environment.Set("XDG_CONFIG_HOME", std::nullopt);
  environment.Set("HOME", std::nullopt);
  EXPECT_EQ(GetLastListFileName(), "");
  EXPECT_TRUE(ReadLastListFile(GetLastListFileName()).empty());
  EXPECT_FALSE(WriteLastListFile(GetLastListFileName(), {u"/a.mp3"}));
  EXPECT_FALSE(std::filesystem::exists("/Quorvel"));
  EXPECT_FALSE(std::filesystem::exists("Quorvel"));
}

}  // namespace
