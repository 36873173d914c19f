// Tags written by other tools read back frame by frame as mutagen, an
// independent reader, reads them: same IDs in the same order, same bodies.
#include <gtest/gtest.h>

#include "EncodedAudio.h"
#include "InteropSupport.h"
#include "RequiredTools.h"
#include "TestSupport.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using interop::FrameDump;
using interop::WithoutFinalTerminators;
using testsupport::ShellQuote;
using testsupport::TempDir;

namespace {

std::string MutagenDump(const std::string& path) {
  std::string out;
  EXPECT_EQ(interop::RunFramesScript({"dump", path}, &out), 0);
  return out;
}

std::string MakeMp3(const TempDir& dir) {
  return testsupport::MakeEncodedFile(dir, "tone.mp3", {.Channels = 1, .Effects = "synth 0.5 sine 440"},
                                      testsupport::TEncoder::eLame, "-b 64");
}

void ExpectSameAsMutagen(const std::string& path, bool ignoreFinalTerminators = false) {
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(Utf8ToString(path), true), id3v2rSuccess);
  if (ignoreFinalTerminators) {
    EXPECT_EQ(WithoutFinalTerminators(FrameDump(tag)), WithoutFinalTerminators(MutagenDump(path)));
  } else {
    EXPECT_EQ(FrameDump(tag), MutagenDump(path));
  }
}

}  // namespace

class MutagenTags : public testing::TestWithParam<int> {};

TEST_P(MutagenTags, ReadFrameByFrameAsMutagenReadsThem) {
  TempDir dir;
  const std::string path = MakeMp3(dir);
  ASSERT_EQ(interop::RunFramesScript({"sample", path, std::to_string(GetParam())}), 0);
  ExpectSameAsMutagen(path);
}

INSTANTIATE_TEST_SUITE_P(Versions, MutagenTags, testing::Values(3, 4));

TEST(ToolTags, Id3v2ToolsVersion23TagsRead) {
  REQUIRE_TOOLS("id3v2", "sox", "lame", "mutagen");
  TempDir dir;
  const std::string path = MakeMp3(dir);
  ASSERT_EQ(testsupport::RunCommand("id3v2 -2 -a 'The Artist' -t 'A Title' -A 'An Album' -c 'comment text' -y 2001 -T 3/9 "
                                    "-g 17 " + ShellQuote(path) + " >/dev/null"),
            0);
  ExpectSameAsMutagen(path, true);
}

TEST(ToolTags, EyeD3TagsRead) {
  REQUIRE_TOOLS("eyeD3", "sox", "lame", "mutagen");
  for (const char* version : {"--to-v2.4", "--to-v2.3"}) {
    TempDir dir;
    const std::string path = MakeMp3(dir);
    ASSERT_EQ(testsupport::RunCommand("eyeD3 --no-color -Q " + std::string(version) +
                                      " -a 'Art\xc3\xafst' -t 'T\xc3\xaftle' -A Album -n 4 -c 'a comment' "
                                      "--user-text-frame 'KEY:value' --url-frame 'WOAR:http://x.y/' " +
                                      ShellQuote(path) + " >/dev/null 2>&1"),
              0)
        << version;
    ExpectSameAsMutagen(path, true);
  }
}

TEST(ToolTags, TagLibTagsRead) {
  REQUIRE_TOOLS("taglib_writer", "sox", "lame", "mutagen");
  const std::string writer = testsupport::TagLibWriter();
  for (const char* version : {"3", "4"}) {
    TempDir dir;
    const std::string path = MakeMp3(dir);
    ASSERT_EQ(testsupport::RunCommand(ShellQuote(writer) + " " + ShellQuote(path) + " " + version), 0);
    TID3v2Tag tag;
    ASSERT_EQ(tag.LoadFromFile(Utf8ToString(path), true), id3v2rSuccess);
    EXPECT_EQ(tag.MajorVersion, std::stoi(version));
    EXPECT_EQ(tag.GetText(u"TPE1"), u"K\u00fcnstler \u2603");
    ExpectSameAsMutagen(path, true);
  }
}
