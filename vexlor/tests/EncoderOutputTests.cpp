// Counts, analyses and copies of real encoder output (lame for MPEG-1, -2
// and -2.5 Layer III with CRC, VBR, tags and with or without the Xing/Info
// frame; twolame for Layer II) against the frame positions that an
// independent reader, ffprobe, lists. ffprobe leaves out the Xing/Info frame
// at the start; where there is one, it fills the gap between the end of the
// ID3v2 tag (its size as mutagen reads it) and ffprobe's first packet.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "EncodedAudio.h"
#include "RequiredTools.h"
#include "TagBytes.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

using namespace vexlortest;
using enum testsupport::TEncoder;
using testsupport::Bytes;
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
  testsupport::TEncoder Encoder;
  const char* Arguments;  // besides --quiet and the two file names; COVER stands for a picture file
};

const TEncoderCase kCases[] = {
    {"LameMpeg1Cbr", 44100, 2, eLame, "--cbr -b 128"},
    {"LameMpeg1Vbr", 44100, 2, eLame, "-V 2"},
    {"LameMpeg1Crc", 48000, 2, eLame, "-p -b 160"},
    {"LameMpeg1WithoutInfoFrame", 32000, 2, eLame, "-t -b 128"},
    {"LameMpeg1WithTags", 44100, 2, eLame, "--add-id3v2 --tt Title --ta Artist --ti COVER -V 4"},
    {"LameMpeg2Cbr", 22050, 1, eLame, "--cbr -b 64"},
    {"LameMpeg2Vbr", 24000, 2, eLame, "-V 5"},
    {"LameMpeg2Crc", 16000, 1, eLame, "-p -b 32"},
    {"LameMpeg25Cbr", 11025, 1, eLame, "--cbr -b 32"},
    {"LameMpeg25Vbr", 12000, 1, eLame, "-V 6"},
    {"LameMpeg25At8000", 8000, 1, eLame, "-b 16"},
    {"TwolameLayer2", 44100, 2, eTwolame, "-b 192"},
    {"TwolameLayer2Crc", 48000, 2, eTwolame, "-p -b 256"},
    {"TwolameLayer2Mono", 32000, 1, eTwolame, "-m m -b 96"},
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
    REQUIRE_TOOLS("sox", "lame", "twolame", "ffprobe", "ffmpeg", "mutagen");
    const auto& c = GetParam();
    std::string arguments = c.Arguments;
    // A cover picture in the tag, for the encoder line that asks for one.
    if (const auto at = arguments.find("COVER"); at != std::string::npos) {
      const std::string cover = FDir / "cover.png";
      ASSERT_EQ(RunCommand("ffmpeg -v error -f lavfi -i testsrc=size=96x96 -frames:v 1 -y " + ShellQuote(cover) +
                           " 2>&1"),
                0);
      arguments.replace(at, 5, ShellQuote(cover));
    }
    const testsupport::TSignal signal{.SampleRate = c.SampleRate, .Channels = c.Channels, .Bits = 0,
                                      .Effects = "synth 4 sine 200-4000 sine 300 gain -3"};
    FSource = testsupport::MakeEncodedFile(FDir, c.Encoder == eLame ? "encoded.mp3" : "encoded.mp2", signal, c.Encoder,
                                           arguments);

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

// A tag whose header claims more than the file holds (256 MiB, in front of
// two seconds of lame audio) leaves no audio behind its claimed end: the
// engine finds no frame, and neither do the independent readers (ffprobe
// lists no packet, mpg123 decodes no sample), nor the program, which decodes
// through libmpg123; so frame numbers and times never disagree. The same
// audio without the tag is counted as ffprobe counts it.
TEST(EncoderOutputBehindAClaimingTag, HoldsNoFrameForTheEngineAsForTheIndependentReaders) {
  REQUIRE_TOOLS("sox", "lame", "ffprobe", "mpg123");
  TempDir dir;
  const std::string audio =
      testsupport::MakeEncodedFile(dir, "plain.mp3", {.Effects = "synth 2 sine 330"}, eLame, "-t -b 96");
  // "TIT2", size 6, no flags, the text; then 100 bytes of padding.
  const Bytes frames = testsupport::Concat(
      {{'T', 'I', 'T', '2', 0, 0, 0, 6, 0, 0, 0, 'T', 'i', 't', 'l', 'e'}, Bytes(100, 0)});
  const std::string source = dir / "claiming.mp3";
  testsupport::WriteFileBytes(source, testsupport::Concat({tagbytes::ID3v2Header(3, 0, 0x0FFFFFFF), frames, ReadFileBytes(audio)}));

  EXPECT_EQ(vexlortest::CountFrames(source).Status, vstNoFrames);
  EXPECT_EQ(vexlortest::Analize(source).Result.Status, vstNoFrames);
  EXPECT_EQ(vexlortest::CopyFrames(source, dir / "cut.mp3", {.StartFrame = 0, .FrameCount = 10}).Status, vstNoFrames);
  auto decodedBytes = [](const std::string& path) {
    std::string count;
    EXPECT_EQ(RunCommand("mpg123 -q -s " + ShellQuote(path) + " 2>/dev/null | wc -c", &count), 0);
    return std::stoll(count);
  };
  EXPECT_EQ(decodedBytes(source), 0);
  std::string packets;
  RunCommand("ffprobe -v error -select_streams a -show_entries packet=pos -of csv=p=0 " + ShellQuote(source) + " 2>/dev/null",
             &packets);
  EXPECT_EQ(packets, "");

  EXPECT_GT(decodedBytes(audio), 0);
  EXPECT_EQ(vexlortest::CountFrames(audio).FrameCount, static_cast<std::int64_t>(FfprobePackets(audio).size()));
}
