// Tags that other writers put into containers, loaded here with
// TID3v2Tag::LoadFromFile: mutagen's (frames of many kinds, versions 2.3 and
// 2.4) in WAV, AIFF, AIFC, DSF and DSDIFF files, and TagLib's in WAV (its
// "ID3 " chunk) and AIFF files. Each loads frame by frame as mutagen reads
// the same file.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ContainerBuilders.h"
#include "ContainerToolFixtures.h"
#include "InteropSupport.h"
#include "RequiredTools.h"
#include "TestSupport.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"

namespace {

using namespace containertest;
using interop::FrameDump;
using interop::WithoutFinalTerminators;
using tags::TID3v2Tag;
using testsupport::TempDir;

// One row of the container table, copied into the test parameter; its strings are literals, so the
// copies stay valid. Make chooses the hand-built files by ext and not by an empty make, so a new
// hand-built kind needs its own branch there.
struct LoadKind {
  const char* name;
  const char* ext;
  const char* make;  // shell command, %s the file; empty: hand-built
  const char* mutagenClass;
  tags::TSourceFileType type;
};

// The order matters: the TagLib suite below picks rows 0, 2 and 3 by index. The names become parts
// of test names, so they may hold letters and digits only.
const LoadKind kLoadKinds[] = {
    {"WAVFmt16", ".wav", "sox -n -r 44100 -c 2 -b 16 %s synth 0.2 sine 440", "mutagen.wave.WAVE", tags::sftWAVE},
    {"WAVFmt40", ".wav", "sox -n -r 48000 -c 2 -b 24 %s synth 0.2 sine 440", "mutagen.wave.WAVE", tags::sftWAVE},
    {"AIFF", ".aiff", "sox -n -r 44100 -c 2 -b 16 %s synth 0.2 sine 440", "mutagen.aiff.AIFF", tags::sftAIFF},
    {"AIFC", ".aifc", "sox -n -r 44100 -c 1 -b 16 -t aifc %s synth 0.2 sine 440", "mutagen.aiff.AIFF", tags::sftAIFF},
    {"DSF", ".dsf", "", "mutagen.dsf.DSF", tags::sftDSF},
    {"DSDIFF", ".dff", "", "mutagen.dsdiff.DSDIFF", tags::sftDFF},
};

bool Make(const LoadKind& kind, const std::string& path) {
  if (std::string(kind.ext) == ".dsf") {
    // One block of 4096 bytes for each of two channels; at one bit per sample that is 4096 * 8 =
    // 32 768 samples per channel.
    DsfParams p;
    p.dataBytes = 2 * 4096;
    p.sampleCount = 4096 * 8;
    testsupport::WriteFileBytes(path, DsfFile(p));
    return true;
  }
  if (std::string(kind.ext) == ".dff") {
    testsupport::WriteFileBytes(
        path, FormDSD(Concat({Fver(), ChunkBE64("PROP", SoundProperties(2822400, 2)), ChunkBE64("DSD ", Bytes(8192, 0x69))})));
    return true;
  }
  std::string command = kind.make;
  // Puts the quoted path in place of the first "%s". Without a "%s" in the command, find gives
  // npos and replace throws.
  command.replace(command.find("%s"), 2, ShellQuote(path));
  return RunQuietly(command);
}

class MutagenTaggedContainer : public testing::TestWithParam<std::tuple<LoadKind, int>> {};

// The same reference frames go into the container and stay in a plain file, so that one dump shows
// what mutagen reads from each and the loader is held against the container's dump.
TEST_P(MutagenTaggedContainer, LoadsFrameByFrameAsMutagenReadsIt) {
  REQUIRE_TOOLS("sox", "mutagen");
  const auto& [kind, version] = GetParam();
  TempDir dir;
  const std::string reference = dir / "reference.id3", path = dir / (std::string("tagged") + kind.ext);
  testsupport::WriteFileBytes(reference, {});
  ASSERT_EQ(interop::RunFramesScript({"sample", reference, std::to_string(version)}), 0);
  ASSERT_TRUE(Make(kind, path));
  ASSERT_TRUE(TagWithMutagenFrames(path, kind.mutagenClass, reference, version));

  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(tags::Utf8ToString(path), true), tags::id3v2rSuccess);
  EXPECT_EQ(tag.SourceFileType(), kind.type);
  const std::vector<std::string> frames = MutagenFrames({path, reference});
  // MutagenFrames returns nothing when its script fails, so the count must be checked before the
  // blocks are indexed.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(FrameDump(tag), frames[0]);
  EXPECT_EQ(frames[0], frames[1]) << "mutagen put the reference's frames in";
  // Keeps the comparisons from passing on a tag without a picture. A block begins with its version
  // line, so a frame line has a newline before it.
  EXPECT_NE(frames[0].find("\nAPIC "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Containers, MutagenTaggedContainer,
                         testing::Combine(testing::ValuesIn(kLoadKinds), testing::Values(3, 4)),
                         [](const testing::TestParamInfo<std::tuple<LoadKind, int>>& p) {
                           // For example "WAVFmt16" with version 3 gives "WAVFmt16V23".
                           return std::string(std::get<0>(p.param).name) + "V2" + std::to_string(std::get<1>(p.param));
                         });

class TagLibTaggedContainer : public testing::TestWithParam<LoadKind> {};

TEST_P(TagLibTaggedContainer, LoadsFrameByFrameAsMutagenReadsIt) {
  REQUIRE_TOOLS("sox", "taglib_writer", "mutagen");
  const std::string writer = testsupport::TagLibWriter();
  TempDir dir;
  const std::string path = dir / (std::string("taglib") + GetParam().ext);
  ASSERT_TRUE(Make(GetParam(), path));
  // The writer gets just the path, so the file must exist before, and the texts expected below are
  // the writer's own.
  ASSERT_TRUE(RunQuietly(ShellQuote(writer) + " " + ShellQuote(path)));

  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(tags::Utf8ToString(path), true), tags::id3v2rSuccess);
  EXPECT_EQ(tag.SourceFileType(), GetParam().type);
  EXPECT_EQ(tag.GetText(u"TIT2"), u"Hello");
  EXPECT_EQ(tag.GetText(u"TPE1"), u"K\u00fcnstler \u2603");
  const std::vector<std::string> frames = MutagenFrames({path});
  ASSERT_EQ(frames.size(), 1u);
  // Final terminators are dropped on both sides, so frames that differ in nothing else count as
  // equal.
  EXPECT_EQ(WithoutFinalTerminators(FrameDump(tag)), WithoutFinalTerminators(frames[0]));
}

INSTANTIATE_TEST_SUITE_P(Containers, TagLibTaggedContainer, testing::Values(kLoadKinds[0], kLoadKinds[2], kLoadKinds[3]),
                         [](const testing::TestParamInfo<LoadKind>& p) { return std::string(p.param.name); });

}  // namespace
