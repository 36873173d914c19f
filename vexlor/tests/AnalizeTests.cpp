// Vexlor_Analize and Vexlor_FreeAnalizeResult through the loaded library:
// the array of decoded frames, its release, where the first frame is looked
// for (behind the tag, or at 68 for .wav names), progress and abort.
#include <gtest/gtest.h>

#include <filesystem>

#include "MpegFrames.h"
#include "TagBytes.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

using namespace mpegframes;
using namespace vexlortest;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Googletest builds a new fixture object for each test, so several tests can write a file called
// a.mp3 through their own FDir.
class Analize : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = FDir / name;
    // A name may contain a directory, as "f.wav/x.mp3" does, and that directory must exist before
    // the file can be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileBytes(path, bytes);
    return path;
  }
  TempDir FDir;
};

}  // namespace

TEST_F(Analize, ReturnsOneEntryForASingleFrameAndReleasesItOnce) {
  const std::string path = Write("one.mp3", Concat({tagbytes::ID3v2TagOfSize(100), StandardFrames(1)}));
  // The parameter record holds only a raw pointer to the characters, so this string has to outlive
  // the call.
  const std::u16string name = U16(path);
  TVexlorCountParams params{name.c_str(), nullptr, 0};
  TVexlorAnalizeResult r{};
  EXPECT_EQ(Vexlor().Analize(&r, &params), &r);
  EXPECT_EQ(r.Status, vstSuccess);
  ASSERT_EQ(r.FrameCount, 1);
  ASSERT_NE(r.Frames, nullptr);
  EXPECT_EQ(r.Frames[0].Position, 100);
  EXPECT_EQ(r.Frames[0].Header, 0xFFFB9000u);
  EXPECT_EQ(r.Frames[0].FrameLength, 417);
  EXPECT_EQ(Vexlor().FreeAnalizeResult(&r), -1);
  EXPECT_EQ(r.Frames, nullptr);
  // The first release set Frames to null, which makes a repeated call return 0 instead of freeing
  // the array twice.
  EXPECT_EQ(Vexlor().FreeAnalizeResult(&r), 0);
  EXPECT_EQ(Vexlor().FreeAnalizeResult(nullptr), 0);
}

TEST_F(Analize, DecodesEveryFrameInFileOrderAndReportsEvery64Entries) {
  const std::string path = Write("a.mp3", Concat({tagbytes::ID3v2TagOfSize(4096), StandardFrames(1000)}));
  TProgressLog log;
  // The namespace is needed: inside a TEST_F body the plain name Analize means the fixture class.
  const auto a = vexlortest::Analize(path, &log);
  EXPECT_EQ(a.Result.Status, vstSuccess);
  ASSERT_EQ(a.Frames.size(), 1000u);
  for (std::size_t k = 0; k < a.Frames.size(); ++k) {
    EXPECT_EQ(a.Frames[k].Position, static_cast<std::int64_t>(4096 + k * 417)) << k;
    EXPECT_EQ(a.Frames[k].FrameLength, 417) << k;
  }
  // The counting pass reports first (256, 512, 768, 100 %); then every 64th
  // entry, standing at the end of that entry's frame; no final report.
  const double size = 4096 + 1000 * 417.0;
  // The percentages are computed in the same order as the walk does it, part / size * 100. After
  // 256 counted frames the position is 4096 + 256 * 417 = 110848 of 421096 bytes, about 26.3 %.
  // The analysis adds 15 reports, for entries 64 to 960.
  std::vector<TProgressCall> expected;
  for (int k : {256, 512, 768}) expected.push_back({(4096 + k * 417.0) / size * 100.0, vpsCounting});
  expected.push_back({100.0, vpsCounting});
  for (int e = 64; e <= 1000; e += 64) expected.push_back({(4096 + e * 417.0) / size * 100.0, vpsScanning});
  EXPECT_EQ(log.Calls, expected);
}

TEST_F(Analize, GivesTheLengthAndFieldsOfEachKindOfFrame) {
  struct TKind {
    std::uint32_t Header;
    std::int32_t Length, Version, Layer, Bitrate, SampleRate, Protected;
  };
  // Lengths by hand: kbit/s x 144000 (MPEG-1) or x 72000 (MPEG-2, 2.5 Layer III) / Hz.
  const TKind kinds[] = {
      {0xFFFB9000, 417, 1, 3, 128, 44100, 0},   {0xFFFB9200, 418, 1, 3, 128, 44100, 0},
      {0xFFFAE400, 960, 1, 3, 320, 48000, -1},  {0xFFFCA400, 576, 1, 2, 192, 48000, -1},
      {0xFFFD1800, 144, 1, 2, 32, 32000, 0},    {0xFFF2E800, 720, 2, 3, 160, 16000, -1},
      {0xFFF31400, 24, 2, 3, 8, 24000, 0},      {0xFFE31000, 52, 3, 3, 8, 11025, 0},
      {0xFFE31800, 72, 3, 3, 8, 8000, 0},
  };
  Bytes bytes;
  std::vector<std::int64_t> positions;
  for (const auto& k : kinds) {
    // Taken before the frame is appended, so it is the offset at which that frame will start.
    positions.push_back(static_cast<std::int64_t>(bytes.size()));
    const Bytes f = Frame(k.Header, static_cast<std::size_t>(k.Length));
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  const auto a = vexlortest::Analize(Write("kinds.mp3", bytes));
  EXPECT_EQ(a.Result.Status, vstSuccess);
  ASSERT_EQ(a.Frames.size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    const auto& f = a.Frames[i];
    EXPECT_EQ(f.Position, positions[i]) << i;
    EXPECT_EQ(f.Header, kinds[i].Header) << i;
    EXPECT_EQ(f.FrameLength, kinds[i].Length) << i;
    EXPECT_EQ(f.Version, kinds[i].Version) << i;
    EXPECT_EQ(f.Layer, kinds[i].Layer) << i;
    EXPECT_EQ(f.Bitrate, kinds[i].Bitrate) << i;
    EXPECT_EQ(f.SampleRate, kinds[i].SampleRate) << i;
    EXPECT_EQ(f.Protected, kinds[i].Protected) << i;
  }
}

TEST_F(Analize, FileWithoutFrameStartLeavesFramesUnwritten) {
  const std::u16string name = U16(Write("zeros.mp3", Bytes(2000, 0)));
  TVexlorCountParams params{name.c_str(), nullptr, 0};
  TVexlorAnalizeResult r{};
  TVexlorFrameInfo marker{};
  r.Frames = &marker;
  r.FrameCount = -3;
  Vexlor().Analize(&r, &params);
  EXPECT_EQ(r.Status, vstNoFrames);
  EXPECT_EQ(r.Frames, &marker);
  EXPECT_EQ(r.FrameCount, -3);
}

TEST_F(Analize, FrameStartWithoutRoomForAFrameGivesAnEmptyArray) {
  const std::u16string name = U16(Write("two.mp3", {0xFF, 0xFB}));
  TVexlorCountParams params{name.c_str(), nullptr, 0};
  TVexlorAnalizeResult r{};
  TVexlorFrameInfo marker{};
  // Here the frame start is accepted, so the walk goes on with a count of 0: it allocates nothing,
  // but still replaces this pointer with null.
  r.Frames = &marker;
  Vexlor().Analize(&r, &params);
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FrameCount, 0);
  EXPECT_EQ(r.Frames, nullptr);
}

TEST_F(Analize, WavNamesAreSearchedFromOffset68) {
  // A RIFF header whose bytes hold a frame header at offset 8, then frames at 68.
  Bytes riff(68, 0x20);
  const Bytes header = {0xFF, 0xFB, 0x90, 0x00};
  std::copy(header.begin(), header.end(), riff.begin() + 8);
  const Bytes bytes = Concat({riff, StandardFrames(3)});
  struct TCase {
    const char* Name;
    std::int64_t First;
  };
  // Only the ending of the name decides, in upper or lower case. A .wav in the middle of the name
  // or in a directory leaves the search at the start of the file, where it meets the header at 8.
  const TCase cases[] = {{"a.wav", 68}, {"b.WAV", 68}, {"c.Wav", 68}, {"d.mp3", 8}, {"e.wav.mp3", 8},
                         {"f.wav/x.mp3", 8}};
  for (const auto& c : cases) {
    const auto a = vexlortest::Analize(Write(c.Name, bytes));
    ASSERT_FALSE(a.Frames.empty()) << c.Name;
    EXPECT_EQ(a.Frames.front().Position, c.First) << c.Name;
  }
}

TEST_F(Analize, WavNamesStartAt68EvenBehindATag) {
  // The tag's own bytes contain a frame header. A search from 68 runs into it at 100, while the
  // .mp3 name skips all 4096 tag bytes.
  const Bytes bytes = Concat({tagbytes::ID3v2TagOfSize(4096, {0xFF, 0xFB, 0x90, 0x00}, 100), StandardFrames(3)});
  EXPECT_EQ(vexlortest::Analize(Write("t.wav", bytes)).Frames.front().Position, 100);
  EXPECT_EQ(vexlortest::Analize(Write("t.mp3", bytes)).Frames.front().Position, 4096);
}

TEST_F(Analize, AbortFromTheCallbackKeepsTheEntriesSoFar) {
  const std::string path = Write("a.mp3", StandardFrames(1000));
  TProgressLog log;
  log.OnCall = [](const TProgressCall& call) {
    // Aborting only in the scanning stage lets the counting pass finish. The flag is not cleared
    // between the two passes, so an abort while counting would end the analysis after its first
    // entry.
    if (call.Stage == vpsScanning) Vexlor().Abort();
  };
  const auto a = vexlortest::Analize(path, &log);
  EXPECT_EQ(a.Result.Status, vstAborted);
  EXPECT_TRUE(a.HadArray);
  // The first scanning report comes after entry 64, and the flag is tested right behind it in the
  // same step.
  EXPECT_EQ(a.Frames.size(), 64u);
}

TEST_F(Analize, MissingSourceGivesSourceError) {
  // The walk returns before it reaches the array, so there is nothing to release.
  const auto a = vexlortest::Analize(FDir / "missing.mp3");
  EXPECT_EQ(a.Result.Status, vstSourceError);
  EXPECT_FALSE(a.HadArray);
}
