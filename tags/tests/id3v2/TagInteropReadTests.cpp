// Tags written by other tools read back frame by frame as mutagen, an
// independent reader, reads them: same IDs in the same order, same bodies.
#include <gtest/gtest.h>

#include "EncodedAudio.h"
#include "InteropSupport.h"
#include "RequiredTools.h"
#include "TagBuilder.h"
#include "TestSupport.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"

using namespace tags;
using interop::FrameDump;
using interop::WithoutFinalTerminators;
using testsupport::ShellQuote;
using testsupport::TempDir;

namespace {

// Lets other programs write or read ID3v2 tags and checks that TID3v2Tag sees the same frames they
// do. A test puts a tag on a freshly encoded MP3, loads it and compares a text dump of its frames
// with the dump of the same file that MutagenDump gets from a mutagen script. The last test builds
// its tag from bytes instead, then also saves it and reads the result back through mutagen, TagLib
// and this library. A failing script is recorded without ending the test, so the comparison still
// runs on whatever was printed.
std::string MutagenDump(const std::string& path) {
  std::string out;
  EXPECT_EQ(interop::RunFramesScript({"dump", path}, &out), 0);
  return out;
}

std::string MakeMp3(const TempDir& dir) {
  return testsupport::MakeEncodedFile(dir, "tone.mp3", {.Channels = 1, .Effects = "synth 0.5 sine 440"},
                                      testsupport::TEncoder::eLame, "-b 64");
}

// The assertion on the load returns from this helper and not from the calling test. With
// ignoreFinalTerminators both dumps are stripped, so a closing terminator that one reader keeps
// and the other drops is no difference.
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

// The parameter is the major version, passed to the script as its last argument; these tags are
// compared with final terminators included.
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
  // Here -2 asks for an ID3v2 tag alone, without ID3v1; it does not select a version.
  ASSERT_EQ(testsupport::RunCommand("id3v2 -2 -a 'The Artist' -t 'A Title' -A 'An Album' -c 'comment text' -y 2001 -T 3/9 "
                                    "-g 17 " + ShellQuote(path) + " >/dev/null"),
            0);
  ExpectSameAsMutagen(path, true);
}

TEST(ToolTags, EyeD3TagsRead) {
  REQUIRE_TOOLS("eyeD3", "sox", "lame", "mutagen");
  for (const char* version : {"--to-v2.4", "--to-v2.3"}) {
    // A new directory for each version, so the second pass starts from an untagged file and not
    // from the first pass's tag.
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
    // U+2603 does not fit Latin-1, so this text comes back whole only if it was stored and decoded
    // in a Unicode encoding.
    EXPECT_EQ(tag.GetText(u"TPE1"), u"K\u00fcnstler \u2603");
    ExpectSameAsMutagen(path, true);
  }
}

namespace {

// A COMM body in encoding 0: language, empty description, text.
tagbuilder::Bytes Comment(const std::string& text) {
  // The length is given because the literal starts with a zero, where a string built from the bare
  // literal would stop. The five bytes are encoding 0, the three letters of the language and the
  // end of the empty description.
  tagbuilder::Bytes body = tagbuilder::B(std::string("\0eng\0", 5));
  tagbuilder::Append(body, tagbuilder::B(text));
  body.push_back(0);
  return body;
}

}  // namespace

// iTunes and some older writers gave version 2.4 frames plain 32-bit sizes.
// mutagen and TagLib read such tags whole; so does this library, and what it
// saves has the standard sizes that every reader takes.
TEST(ToolTags, Version24TagsWithPlainFrameSizesReadWholeAndSaveWhole) {
  REQUIRE_TOOLS("taglib_writer", "sox", "lame", "mutagen");
  using tagbuilder::Frame;
  std::vector<Frame> frames = {
      {"TIT2", tagbuilder::Latin1Text("Plain sizes")},
      // 200 bytes: the size 00 00 00 C8 reads as 72 when taken as syncsafe.
      {"COMM", Comment(std::string(194, 'c'))},
      {"TPE1", tagbuilder::Latin1Text("The artist")},
      {"TALB", tagbuilder::Latin1Text("The album")},
  };
  for (Frame& f : frames) f.plainSize = true;
  // 5 bytes of prefix, 194 of text and the final zero.
  ASSERT_EQ(frames[1].body.size(), 200u);
  TempDir dir;
  const testsupport::Bytes audio = testsupport::ReadFileBytes(MakeMp3(dir));
  const std::string path = dir / "itunes.mp3";
  testsupport::WriteFileBytes(path, testsupport::Concat({tagbuilder::Tag(4, frames, 256), audio}));

  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(Utf8ToString(path), true), id3v2rSuccess);
  ASSERT_EQ(tag.FrameCount(), 4);
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(tag.Frames[i]->Stream.Data(), frames[i].body) << i;
  // Taken before saving, so the saved file is held against what was loaded from the plain sizes.
  const std::string expected = WithoutFinalTerminators(FrameDump(tag));
  EXPECT_EQ(WithoutFinalTerminators(MutagenDump(path)), expected) << "mutagen reads the fixture whole as well";

  ASSERT_EQ(tag.SaveToFile(Utf8ToString(path), true), id3v2rSuccess);
  EXPECT_EQ(WithoutFinalTerminators(MutagenDump(path)), expected);
  EXPECT_EQ(WithoutFinalTerminators(interop::TagLibDump(path)), expected);
  TID3v2Tag back;
  ASSERT_EQ(back.LoadFromFile(Utf8ToString(path), true), id3v2rSuccess);
  EXPECT_EQ(WithoutFinalTerminators(FrameDump(back)), expected);
  const testsupport::Bytes saved = testsupport::ReadFileBytes(path);
  // Behind the new tag's Size bytes the audio must be unchanged, byte for byte, whatever size the
  // save gave the tag.
  EXPECT_EQ(testsupport::Bytes(saved.begin() + back.Size, saved.end()), audio);
}
