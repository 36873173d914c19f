// Tags written by other tools read back frame by frame as mutagen, an
// independent reader, reads them: same IDs in the same order, same bodies.
#include <gtest/gtest.h>

#include <sstream>

#include "FrameID.h"
#include "ID3v2Tag.h"
#include "TestSupport.h"
#include "TextCodec.h"

using namespace tags;
using testsupport::ShellQuote;
using testsupport::TempDir;

namespace {

// Each test encodes a short tone to MP3, has an outside tool write a tag into it, and hands the
// path to ExpectSameAsMutagen. That loads the file into a TID3v2Tag, prints its version and frames
// as text, and expects the same string from id3_frames.py, so frame order, IDs and bodies are
// compared at once. The tag must be on disk before that call, as both readers open the path
// themselves.
const std::string kFramesScript = std::string(STELLBROOK_SOURCE_DIR) + "/tests/support/id3_frames.py";

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// "version N" and one "<ID> <hex>" line per frame, as id3_frames.py dump prints.
std::string OurDump(TID3v2Tag& tag) {
  std::ostringstream out;
  out << "version " << int(tag.MajorVersion) << "\n";
  for (const auto& f : tag.Frames) out << StringToUtf8(FrameIDToString(f->ID)) << " " << Hex(f->Stream.Data()) << "\n";
  return out.str();
}

std::string MutagenDump(const std::string& path) {
  std::string out;
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return a
  // string. After a failure the comparison still runs on whatever was printed.
  EXPECT_EQ(testsupport::RunCommand(testsupport::Python3() + " " + ShellQuote(kFramesScript) + " dump " + ShellQuote(path), &out), 0);
  return out;
}

std::string MakeMp3(const TempDir& dir) {
  const std::string path = dir / "tone.mp3";
  EXPECT_EQ(testsupport::RunCommand("sox -n -r 44100 -c 1 -b 16 -t wav - synth 0.5 sine 440 2>/dev/null | lame --quiet -b 64 - " +
                                    ShellQuote(path)),
            0);
  return path;
}

// Trailing zero bytes of every frame line removed: id3v2 and eyeD3 leave out
// the final terminator of a text, and mutagen's rendering adds it.
std::string WithoutFinalTerminators(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, out;
  // Cuts one byte, two digits, at a time: "TIT2 00410000" becomes "TIT2 0041". The test for a
  // space keeps the last byte of a body made only of zeros, so "TIT2 0000" becomes "TIT2 00". A
  // zero byte that belongs to UTF-16 text may go too, but both dumps are cut alike.
  while (std::getline(in, line)) {
    while (line.size() > 2 && line.compare(line.size() - 2, 2, "00") == 0 && line[line.size() - 3] != ' ') line.resize(line.size() - 2);
    out += line + "\n";
  }
  return out;
}

void ExpectSameAsMutagen(const std::string& path, bool ignoreFinalTerminators = false) {
  TID3v2Tag tag;
  ASSERT_EQ(tag.LoadFromFile(Utf8ToString(path), true), id3v2rSuccess);
  if (ignoreFinalTerminators) {
    EXPECT_EQ(WithoutFinalTerminators(OurDump(tag)), WithoutFinalTerminators(MutagenDump(path)));
  } else {
    EXPECT_EQ(OurDump(tag), MutagenDump(path));
  }
}

}  // namespace

class MutagenTags : public testing::TestWithParam<int> {};

TEST_P(MutagenTags, ReadFrameByFrameAsMutagenReadsThem) {
  TempDir dir;
  const std::string path = MakeMp3(dir);
  ASSERT_EQ(testsupport::RunCommand(testsupport::Python3() + " " + ShellQuote(kFramesScript) + " sample " + ShellQuote(path) +
                                    " " + std::to_string(GetParam())),
            0);
  ExpectSameAsMutagen(path);
}

INSTANTIATE_TEST_SUITE_P(Versions, MutagenTags, testing::Values(3, 4));

TEST(ToolTags, Id3v2ToolsVersion23TagsRead) {
  if (!testsupport::HaveTool("id3v2")) GTEST_SKIP() << "id3v2 is not installed";
  TempDir dir;
  const std::string path = MakeMp3(dir);
  ASSERT_EQ(testsupport::RunCommand("id3v2 -2 -a 'The Artist' -t 'A Title' -A 'An Album' -c 'comment text' -y 2001 -T 3/9 "
                                    "-g 17 " + ShellQuote(path) + " >/dev/null"),
            0);
  ExpectSameAsMutagen(path, true);
}

TEST(ToolTags, EyeD3TagsRead) {
  if (!testsupport::HaveTool("eyeD3")) GTEST_SKIP() << "eyeD3 is not installed";
  for (const char* version : {"--to-v2.4", "--to-v2.3"}) {
    // A new directory and MP3 for each version keep the second pass from converting the tag of the
    // first.
    TempDir dir;
    const std::string path = MakeMp3(dir);
    // C3 AF is an i with diaeresis in UTF-8, so the texts go beyond ASCII. The letters behind the
    // escapes must not be hex digits, or the compiler would draw them into the escape.
    ASSERT_EQ(testsupport::RunCommand("eyeD3 --no-color -Q " + std::string(version) +
                                      " -a 'Art\xc3\xafst' -t 'T\xc3\xaftle' -A Album -n 4 -c 'a comment' "
                                      "--user-text-frame 'KEY:value' --url-frame 'WOAR:http://x.y/' " +
                                      ShellQuote(path) + " >/dev/null 2>&1"),
              0)
        << version;
    ExpectSameAsMutagen(path, true);
  }
}
