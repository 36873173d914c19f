// The INI reader and writer: numbers as the file may hold them, names that
// match in any case, and a rewrite that keeps every line it does not own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <limits>

#include "IniFile.h"
#include "SettingsTestSupport.h"

namespace {

using testsupport::TempDir;

// The string is handed over as raw bytes, so carriage returns, byte order marks and invalid UTF-8
// in a test's text reach the file as written.
void WriteText(const std::string& name, const std::string& text) {
  testsupport::WriteFileBytes(name, testsupport::Bytes(text.begin(), text.end()));
}

// The counterpart of WriteText: the whole file comes back byte for byte, so the comparisons below
// also see line ends and marks.
std::string ReadText(const std::string& name) {
  const testsupport::Bytes bytes = testsupport::ReadFileBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

// An empty Value means that the text as a whole must be refused; it is not the same as a Value of
// 0.
struct TIntegerCase {
  const char* Text;
  std::optional<std::int32_t> Value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. The quotes keep the empty text and outer blanks visible in a failure message.
void PrintTo(const TIntegerCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class IniInteger : public testing::TestWithParam<TIntegerCase> {};

// Two optionals are compared, so a refused text cannot pass for a parsed 0.
TEST_P(IniInteger, ParsesDecimalAndBothHexFormsWithinThe32BitRange) {
  EXPECT_EQ(ParseIniInteger(GetParam().Text), GetParam().Value);
}

// The range is lopsided: 2147483648 fits only with a minus sign. The sign therefore has to count
// in the range check, and 0x80000000 is refused instead of wrapping round to kMin.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The sign stands before the prefix: "-$10" is -(1*16+0) = -16. Outer blanks are skipped, but
// anything left over after the digits refuses the whole text, as in "12abc" or "1 2", and hex
// digits without a prefix do not count. The suite has no name generator, so cases are numbered by
// position and inserting one renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(Texts, IniInteger,
                         testing::Values(TIntegerCase{"500", 500}, TIntegerCase{"0x1F4", 500},  // 1*256+15*16+4
                                         TIntegerCase{"0X1f4", 500}, TIntegerCase{"$1F4", 500},
                                         TIntegerCase{"-100", -100}, TIntegerCase{"+7", 7},
                                         TIntegerCase{" \t42 ", 42}, TIntegerCase{"007", 7},
                                         TIntegerCase{"-$10", -16}, TIntegerCase{"2147483647", kMax},
                                         TIntegerCase{"-2147483648", kMin}, TIntegerCase{"0x7FFFFFFF", kMax},
                                         TIntegerCase{"-0x80000000", kMin}, TIntegerCase{"2147483648", std::nullopt},
                                         TIntegerCase{"0x80000000", std::nullopt},
                                         TIntegerCase{"99999999999999999999", std::nullopt},
                                         TIntegerCase{"", std::nullopt}, TIntegerCase{"-", std::nullopt},
                                         TIntegerCase{"0x", std::nullopt}, TIntegerCase{"$", std::nullopt},
                                         TIntegerCase{"1F4", std::nullopt}, TIntegerCase{"0x1G", std::nullopt},
                                         TIntegerCase{"12abc", std::nullopt}, TIntegerCase{"1 2", std::nullopt},
                                         TIntegerCase{"1.5", std::nullopt}, TIntegerCase{"--1", std::nullopt},
                                         TIntegerCase{"\xD9\xA1", std::nullopt}));  // Arabic-Indic one

// One file per case: line ends of every kind, names in other cases and with
// blanks around them, missing and invalid values.
struct TReadCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits or underscores.
  const char* Name;
  const char* Text;
  const char* Section;
  const char* Key;
  // No text in the suite holds a 7, so a result of 7 can only be the fallback.
  std::int32_t Expected;  // the default is 7
};

void PrintTo(const TReadCase& c, std::ostream* os) { *os << c.Name; }

class IniRead : public testing::TestWithParam<TReadCase> {};

// Where a key or section occurs twice, the values differ, so the result tells which one was taken.
TEST_P(IniRead, FindsTheFirstMatchingKeyOfTheFirstMatchingSection) {
  TempDir dir;
  const std::string name = dir / "Stellbrook.ini";
  const std::string text = GetParam().Text;
  WriteText(name, text);
  EXPECT_EQ(TIniFile(name).ReadInteger(GetParam().Section, GetParam().Key, 7), GetParam().Expected);
}

// In "KeyInOtherSection" the search has to end at the next header, or x=1 would leak into the
// empty section. In "ByteOrderMark" the mark has to be skipped, or the first line would not start
// with its bracket, the section would be missed and 7 returned instead of 3.
INSTANTIATE_TEST_SUITE_P(
    Files, IniRead,
    testing::Values(
        TReadCase{"CrLf", "[A]\r\nx=1\r\n[B]\r\nx=2\r\n", "B", "x", 2},
        TReadCase{"Lf", "[A]\nx=1\n[B]\nx=2\n", "B", "x", 2},
        TReadCase{"Cr", "[A]\rx=1\r[B]\rx=2\r", "B", "x", 2},
        TReadCase{"NoFinalBreak", "[A]\nx=1\n[B]\nx=2", "B", "x", 2},
        TReadCase{"SectionInOtherCase", "[settings]\nPrepend length=5\n", "SETTINGS", "Prepend length", 5},
        TReadCase{"KeyInOtherCase", "[Settings]\nPREPEND LENGTH=5\n", "Settings", "prepend length", 5},
        TReadCase{"BlanksAround", "  [ Settings ]  \n\t Prepend length \t=  5 \n", "Settings", "Prepend length", 5},
        TReadCase{"Hex", "[Settings]\nMin. silence length=0x1F4\n", "Settings", "Min. silence length", 500},
        TReadCase{"Dollar", "[Settings]\nMin. silence length=$1F4\n", "Settings", "Min. silence length", 500},
        TReadCase{"InvalidNumber", "[Settings]\nx=five\n", "Settings", "x", 7},
        TReadCase{"EmptyValue", "[Settings]\nx=\n", "Settings", "x", 7},
        TReadCase{"MissingKey", "[Settings]\ny=1\n", "Settings", "x", 7},
        TReadCase{"KeyInOtherSection", "[Other]\nx=1\n[Settings]\n", "Settings", "x", 7},
        TReadCase{"MissingSection", "[Other]\nx=1\n", "Settings", "x", 7},
        TReadCase{"KeyBeforeAnySection", "x=1\n[Settings]\n", "Settings", "x", 7},
        TReadCase{"CommentedOut", "[Settings]\n;x=1\n#x=2\n", "Settings", "x", 7},
        TReadCase{"FirstKeyCounts", "[Settings]\nx=1\nX=2\n", "Settings", "x", 1},
        TReadCase{"FirstSectionCounts", "[Settings]\nx=1\n[SETTINGS]\nx=2\n", "Settings", "x", 1},
        TReadCase{"ByteOrderMark", "\xEF\xBB\xBF[Settings]\nx=3\n", "Settings", "x", 3},
        TReadCase{"EmptyFile", "", "Settings", "x", 7}),
    [](const auto& c) { return std::string(c.param.Name); });

// A missing file counts as an empty one, unlike a file that exists but cannot be read, for which
// UpdateFile fails once something was written.
TEST(IniFile, MissingFileGivesTheDefaultsAndIsNotCreatedByReading) {
  TempDir dir;
  const std::string name = dir / "Stellbrook.ini";
  TIniFile ini(name);
  EXPECT_EQ(ini.ReadInteger("Settings", "x", 7), 7);
  EXPECT_EQ(ini.ReadString("Settings", "y", "none"), "none");
  EXPECT_TRUE(ini.UpdateFile());  // nothing written: nothing to do
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(IniFile, BooleansAreTrueForAnyIntegerButZeroAndWrittenAsOneAndZero) {
  TempDir dir;
  const std::string name = dir / "Stellbrook.ini";
  const std::string text = "[S]\nzero=0\ntwo=2\nhex=0x1\nword=yes\n";
  WriteText(name, text);
  TIniFile ini(name);
  // The default is the opposite of the expected value here and in the next two reads, so falling
  // back to it would fail the test.
  EXPECT_FALSE(ini.ReadBool("S", "zero", true));
  EXPECT_TRUE(ini.ReadBool("S", "two", false));
  EXPECT_TRUE(ini.ReadBool("S", "hex", false));
  EXPECT_TRUE(ini.ReadBool("S", "word", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("S", "word", false));
  ini.WriteBool("S", "zero", true);
  ini.WriteBool("S", "two", false);
  // Text() shows the pending content without UpdateFile. The keys keep their places, and the
  // unwritten "hex" keeps its spelling.
  EXPECT_EQ(ini.Text(), "[S]\nzero=1\ntwo=0\nhex=0x1\nword=yes\n");
}

// Keys are replaced in place, new keys go behind their section's last line
// that is not blank, a new section goes to the end; comments, blank lines,
// unknown keys and the other sections stay as they were. CR LF becomes LF.
TEST(IniFile, WritingKeepsForeignSectionsKeysAndCommentsAndWritesLfLineEnds) {
  TempDir dir;
  const std::string name = dir / "Stellbrook.ini";
  const std::string before =
      "; written by hand\r\n"
      "[Display]\r\n"
      "Scaling=96\r\n"
      "\r\n"
      "[settings]\r\n"
      "min. silence length = 0x1F4\r\n"
      "Foreign key=  kept as it is  \r\n"
      "\r\n"
      "[Other]\r\n"
      "# a note\r\n"
      "not a key line\r\n"
      "a=b\r\n";
  WriteText(name, before);

  TIniFile ini(name);
  // The section matches "[settings]", whose header keeps its case, while the key's line is rebuilt
  // with the caller's spelling and no blanks around the sign. 0x1F4 is already 500, yet the line
  // is written anew.
  ini.WriteInteger("Settings", "Min. silence length", 500);
  // Lands behind "Foreign key", ahead of the blank line that separates the sections.
  ini.WriteInteger("Settings", "Append length", -100);
  // Only the first equals sign splits a line, so the value may hold another one; the fresh reader
  // at the end confirms it.
  ini.WriteString("New", "Key", "value with = inside");
  ASSERT_TRUE(ini.UpdateFile());

  EXPECT_EQ(ReadText(name),
            "; written by hand\n"
            "[Display]\n"
            "Scaling=96\n"
            "\n"
            "[settings]\n"
            "Min. silence length=500\n"
            "Foreign key=  kept as it is  \n"
            "Append length=-100\n"
            "\n"
            "[Other]\n"
            "# a note\n"
            "not a key line\n"
            "a=b\n"
            "[New]\n"
            "Key=value with = inside\n");
  EXPECT_EQ(TIniFile(name).ReadString("New", "Key", ""), "value with = inside");
}

TEST(IniFile, NewFileHoldsOnlyWhatWasWritten) {
  TempDir dir;
  const std::string name = dir / "Stellbrook.ini";
  TIniFile ini(name);
  ini.WriteInteger("Settings", "Maximum vertex count", 750000);
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadText(name), "[Settings]\nMaximum vertex count=750000\n");
}

// The byte FF never occurs in UTF-8, so decoding and encoding the text again would lose it;
// foreign lines have to be carried as bytes. The mark stays at the very start, and the new section
// follows the old content.
TEST(IniFile, ByteOrderMarkAndNonAsciiBytesOfOtherLinesSurviveARewrite) {
  TempDir dir;
  const std::string name = dir / "Stellbrook.ini";
  // A UTF-8 mark, a UTF-8 key and a byte that is not UTF-8 at all.
  const std::string before = "\xEF\xBB\xBF[Other]\nFl\xC3\xBCgel=\xFF\n";
  WriteText(name, before);
  TIniFile ini(name);
  ini.WriteString("Settings", "Output folder", "/home/u/M\xC3\xBCsik/");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadText(name),
            before + "[Settings]\nOutput folder=/home/u/M\xC3\xBCsik/\n");
}

// Written out, "/x\nScaling=1" would read back as two lines, the second a key of its own. A lone
// CR is refused too because the reader takes it as a line end. A refused write leaves the earlier
// value standing.
TEST(IniFile, ValueWithALineBreakIsRefusedAndCannotAddKeys) {
  TempDir dir;
  TIniFile ini(dir / "Stellbrook.ini");
  ini.WriteString("Settings", "Output folder", "/music/");
  EXPECT_FALSE(ini.WriteString("Settings", "Output folder", "/x\nScaling=1"));
  EXPECT_FALSE(ini.WriteString("Settings", "Output folder", "/x\rScaling=1"));
  EXPECT_EQ(ini.Text(), "[Settings]\nOutput folder=/music/\n");
}

TEST(IniFile, FileThatCannotBeReadGivesDefaultsAndIsNeverReplaced) {
  TempDir dir;
  // A folder under the file's name: there, but not readable as a file.
  const std::string name = dir / "Stellbrook.ini";
  std::filesystem::create_directory(name);
  std::filesystem::path inside = std::filesystem::path(name) / "keep";
  // Gives the folder content whose survival can be checked after the failed update.
  testsupport::WriteFileBytes(inside.string(), {1, 2, 3});
  TIniFile ini(name);
  EXPECT_EQ(ini.ReadInteger("Settings", "x", 7), 7);
  ini.WriteInteger("Settings", "x", 1);
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(std::filesystem::is_directory(name));
  EXPECT_EQ(testsupport::ReadFileBytes(inside.string()), testsupport::Bytes({1, 2, 3}));
}

TEST(IniFile, ReadOnlyFileIsReadButNotRewritten) {
  TempDir dir;
  const std::string name = dir / "Stellbrook.ini";
  const std::string text = "[Settings]\nx=3\n";
  WriteText(name, text);
  // Only the file loses its write permission, not the folder, so renaming a new file over it would
  // still be possible; the refusal has to heed the file's own mode.
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  TIniFile ini(name);
  EXPECT_EQ(ini.ReadInteger("Settings", "x", 7), 3);
  ini.WriteInteger("Settings", "x", 4);
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_EQ(ReadText(name), text);
  // The one entry is the INI file itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(IniFile, SymbolicLinkStaysALinkAndItsTargetIsRewritten) {
  TempDir dir;
  const std::string target = dir / "dotfiles.ini";
  const std::string link = dir / "Stellbrook.ini";
  const std::string text = "[Settings]\nx=3\n";
  WriteText(target, text);
  std::filesystem::create_symlink(target, link);
  TIniFile ini(link);
  ini.WriteInteger("Settings", "x", 4);
  ASSERT_TRUE(ini.UpdateFile());
  // is_symlink looks at the link without following it; a rename onto the link's name would have
  // left a plain file there.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // Read through the target's own name, so the new value must have reached the linked file.
  EXPECT_EQ(TIniFile(target).ReadInteger("Settings", "x", 7), 4);
}

// With no name there is no place to write to, so a pending value makes UpdateFile fail, whereas a
// named but missing file is created.
TEST(IniFile, EmptyFileNameReadsDefaultsAndWritesNothing) {
  TIniFile ini("");
  EXPECT_EQ(ini.ReadInteger("Settings", "x", 7), 7);
  ini.WriteInteger("Settings", "x", 1);
  EXPECT_FALSE(ini.UpdateFile());
}

}  // namespace
