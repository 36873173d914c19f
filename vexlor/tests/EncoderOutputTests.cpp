// Counts, analyses and copies of real encoder output (lame for MPEG-1, -2
// and -2.5 Layer III with CRC, VBR, tags and with or without the Xing/Info
// frame; twolame for Layer II) against the frame positions that an
// independent reader, ffprobe, lists. ffprobe leaves out the Xing/Info frame
// at the start; where there is one, it fills the gap between the end of the
// ID3v2 tag (its size as mutagen reads it) and ffprobe's first packet.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "TestSupport.h"
#include "VexlorLibrary.h"

using namespace vexlortest;
using testsupport::Bytes;
using testsupport::HaveTool;
using testsupport::ReadFileBytes;
using testsupport::RunCommand;
using testsupport::RunPython;
using testsupport::ShellQuote;
using testsupport::TempDir;

namespace {

struct TEncoderCase {
  const char* Name;
  int SampleRate;
  int Channels;
  const char* Encoder;  // the command, to which the input and output names are appended
};

const TEncoderCase kCases[] = {
    {"LameMpeg1Cbr", 44100, 2, "lame --quiet --cbr -b 128"},
    {"LameMpeg1Vbr", 44100, 2, "lame --quiet -V 2"},
    {"LameMpeg1Crc", 48000, 2, "lame --quiet -p -b 160"},
    {"LameMpeg1WithoutInfoFrame", 32000, 2, "lame --quiet -t -b 128"},
    {"LameMpeg1WithTags", 44100, 2, "lame --quiet --add-id3v2 --tt Title --ta Artist --ti cover.png -V 4"},
    {"LameMpeg2Cbr", 22050, 1, "lame --quiet --cbr -b 64"},
    {"LameMpeg2Vbr", 24000, 2, "lame --quiet -V 5"},
    {"LameMpeg2Crc", 16000, 1, "lame --quiet -p -b 32"},
    {"LameMpeg25Cbr", 11025, 1, "lame --quiet --cbr -b 32"},
    {"LameMpeg25Vbr", 12000, 1, "lame --quiet -V 6"},
    {"LameMpeg25At8000", 8000, 1, "lame --quiet -b 16"},
    {"TwolameLayer2", 44100, 2, "twolame --quiet -b 192"},
    {"TwolameLayer2Crc", 48000, 2, "twolame --quiet -p -b 256"},
    {"TwolameLayer2Mono", 32000, 1, "twolame --quiet -m m -b 96"},
};

struct TFramePlace {
  std::int64_t Position;
  std::int64_t Length;
  bool operator==(const TFramePlace&) const = default;
};

std::vector<TFramePlace> FfprobePackets(const std::string& path) {
  std::string output;
  const int rc = RunCommand("ffprobe -v error -select_streams a -show_entries packet=pos,size -of compact=p=0 " +
                                ShellQuote(path),
                            &output);
  EXPECT_EQ(rc, 0);
  std::vector<TFramePlace> packets;
  const std::regex entry(R"(size=(\d+)\|pos=(\d+))");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), entry); it != std::sregex_iterator(); ++it) {
    packets.push_back({std::stoll((*it)[2]), std::stoll((*it)[1])});
  }
  return packets;
}

// The ID3v2 tag's total size as mutagen reads it; 0 without a tag.
std::int64_t MutagenTagSize(const std::string& path) {
  const char* script =
      "import sys, mutagen.id3\n"
      "try:\n"
      "    print(mutagen.id3.ID3(sys.argv[1]).size)\n"
      "except mutagen.id3.ID3NoHeaderError:\n"
      "    print(0)\n";
  std::string output;
  EXPECT_EQ(RunPython(script, {path}, &output), 0);
  return std::stoll(output);
}

Bytes Range(const Bytes& bytes, std::int64_t from, std::int64_t to) {
  return Bytes(bytes.begin() + from, bytes.begin() + to);
}

class EncoderOutput : public testing::TestWithParam<TEncoderCase> {
 protected:
  void SetUp() override {
    for (const char* tool : {"sox", "lame", "twolame", "ffprobe", "ffmpeg"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const auto& c = GetParam();
    const std::string wav = FDir / "in.wav";
    FSource = FDir / (std::string("encoded") + (std::string(c.Encoder).starts_with("twolame") ? ".mp2" : ".mp3"));
    const std::string sox = "sox -n -r " + std::to_string(c.SampleRate) + " -c " + std::to_string(c.Channels) + " " +
                            ShellQuote(wav) + " synth 4 sine 200-4000 sine 300 gain -3";
    ASSERT_EQ(RunCommand(sox + " 2>&1"), 0);
    // A cover picture in the tag, for the encoder line that asks for one.
    const bool withCover = std::string(c.Encoder).find("cover.png") != std::string::npos;
    const std::string cover =
        withCover ? "ffmpeg -v error -f lavfi -i testsrc=size=96x96 -frames:v 1 -y cover.png && " : "";
    ASSERT_EQ(RunCommand("cd " + ShellQuote(FDir.path().string()) + " && " + cover + c.Encoder + " " +
                         ShellQuote(wav) + " " + ShellQuote(FSource) + " 2>&1"),
              0);

    // The frames an independent reader sees, with the info frame put back.
    const auto packets = FfprobePackets(FSource);
    ASSERT_GT(packets.size(), 20u);
    const std::int64_t tagEnd = MutagenTagSize(FSource);
    if (packets.front().Position > tagEnd) {
      FExpected.push_back({tagEnd, packets.front().Position - tagEnd});
    }
    FExpected.insert(FExpected.end(), packets.begin(), packets.end());
    FBytes = ReadFileBytes(FSource);
  }

  TempDir FDir;
  std::string FSource;
  Bytes FBytes;
  std::vector<TFramePlace> FExpected;
};

}  // namespace

TEST_P(EncoderOutput, CountAgreesWithTheIndependentReader) {
  const auto r = vexlortest::CountFrames(FSource);
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FrameCount, static_cast<std::int64_t>(FExpected.size()));
  EXPECT_EQ(r.InvalidFrames, 0);
}

TEST_P(EncoderOutput, AnalysisGivesEveryFramesPositionAndLength) {
  const auto a = vexlortest::Analize(FSource);
  EXPECT_EQ(a.Result.Status, vstSuccess);
  std::vector<TFramePlace> places;
  for (const auto& f : a.Frames) places.push_back({f.Position, f.FrameLength});
  EXPECT_EQ(places, FExpected);
}

TEST_P(EncoderOutput, CopiesAreTheSourcesFramesByteForByte) {
  const std::string extension = std::filesystem::path(FSource).extension().string();
  const std::string all = FDir / ("all" + extension), run = FDir / ("run" + extension);
  auto r = vexlortest::CopyFrames(FSource, all, {.StartFrame = 0, .FrameCount = -1});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, FExpected.size());
  EXPECT_EQ(r.FramesSkipped, 0);
  const auto& last = FExpected.back();
  EXPECT_EQ(ReadFileBytes(all), Range(FBytes, FExpected.front().Position, last.Position + last.Length));

  r = vexlortest::CopyFrames(FSource, run, {.StartFrame = 5, .FrameCount = 12});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, 12u);
  EXPECT_EQ(ReadFileBytes(run), Range(FBytes, FExpected[5].Position, FExpected[17].Position));
  // The cut is a stream of its own: the independent reader finds its 12 frames.
  EXPECT_EQ(FfprobePackets(run).size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(Encoders, EncoderOutput, testing::ValuesIn(kCases),
                         [](const auto& kind) { return std::string(kind.param.Name); });
