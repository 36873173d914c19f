// File names: which UTF-16 names can name a file (one rule for the tags, the
// frame engine and the audio layer), at the edges of the longest Linux path.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TagBuilder.h"
#include "TestSupport.h"
#include "core/FileName.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;

namespace {

struct NameCase {
  const char* name;
  std::u16string fileName;
  std::optional<std::size_t> pathBytes;  // nothing: refused
};

// PATH_MAX is 4096 bytes with the terminating NUL: 4095 bytes of path. The
// euro sign takes three bytes of UTF-8, a character outside the BMP two
// UTF-16 units and four bytes.
const NameCase kNameCases[] = {
    {"Plain", u"song.mp3", 8},
    {"LongestAsciiPath", std::u16string(4095, u'a'), 4095},
    {"OneAsciiUnitTooMany", std::u16string(4096, u'a'), std::nullopt},
    {"LongestThreeByteUnits", std::u16string(1365, u'\u20AC'), 4095},
    {"ThreeByteUnitsOverThePath", std::u16string(1366, u'\u20AC'), std::nullopt},
    {"SurrogatePair", u"a\U0001F3B5.mp3", 9},
    {"LoneHighSurrogate", u"a\xD800.mp3", std::nullopt},
    {"LoneLowSurrogate", u"a\xDC00.mp3", std::nullopt},
    {"InnerNul", std::u16string(u"a\0b", 3), std::nullopt},
};

class FileNames : public testing::TestWithParam<NameCase> {};

}  // namespace

TEST_P(FileNames, NameAFileExactlyWhenTheirPathFitsLinux) {
  const std::optional<std::string> path = NativeFileName(GetParam().fileName);
  ASSERT_EQ(path.has_value(), GetParam().pathBytes.has_value());
  if (path) {
    EXPECT_EQ(path->size(), *GetParam().pathBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNames, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& p) { return std::string(p.param.name); });

TEST(TerminatedFileName, ReadsNoFurtherThanTheLongestName) {
  EXPECT_FALSE(TerminatedFileName(nullptr));
  // A buffer of exactly the units that may be read: a name without its
  // terminator is refused there, and the sanitizer build sees any read past.
  std::u16string longest(kMaxFileNameUnits, u'a');
  EXPECT_EQ(TerminatedFileName(longest.c_str()), longest);
  const std::u16string unterminated(kMaxFileNameUnits + 1, u'a');
  auto* buffer = new char16_t[unterminated.size()];
  unterminated.copy(buffer, unterminated.size());
  EXPECT_FALSE(TerminatedFileName(buffer));
  delete[] buffer;
  EXPECT_EQ(TerminatedFileName(u""), u"");
}

TEST(LongestPath, FileThereLoadsByItsName) {
  testsupport::TempDir dir;
  // Folders of 200 bytes until one more would leave no room for a name.
  std::filesystem::path folder = std::filesystem::canonical(dir.path());
  while (folder.string().size() + 1 + 200 + 1 + 20 <= kMaxPathBytes) {
    folder /= std::string(200, 'd');
    std::filesystem::create_directory(folder);
  }
  const std::size_t nameBytes = kMaxPathBytes - folder.string().size() - 1;
  const std::filesystem::path file = folder / std::string(nameBytes, 'f');
  ASSERT_EQ(file.string().size(), kMaxPathBytes);
  using namespace tagbuilder;
  testsupport::WriteFileBytes(file.string(), Tag(3, {{"TIT2", Latin1Text("Far away")}}));

  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(Utf8ToString(file.string()), true), id3v2rSuccess);
  EXPECT_EQ(tag.GetText(u"TIT2"), u"Far away");
}
