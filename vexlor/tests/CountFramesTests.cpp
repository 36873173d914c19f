// Vexlor_CountFrames through the loaded library: counts behind a tag, junk
// and invalid headers, tiny files, progress at the exact steps, and abort.
#include <gtest/gtest.h>

#include "MpegFrames.h"
#include "TagBytes.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

using namespace mpegframes;
using namespace vexlortest;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

class CountFrames : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = FDir / name;
    WriteFileBytes(path, bytes);
    return path;
  }
  TempDir FDir;
};

// 1000 frames of 417 bytes behind a 4096-byte tag that holds an accepted
// frame start in its body (as picture data may).
constexpr std::int64_t kTagSize = 4096;
constexpr std::int64_t kFrames = 1000;
Bytes TaggedThousandFrames() {
  return Concat({tagbytes::ID3v2TagOfSize(kTagSize, {0xFF, 0xFB, 0x90, 0x00}, 300), StandardFrames(kFrames)});
}

}  // namespace

TEST_F(CountFrames, CountsEveryFrameBehindTheTagAndReportsEvery256Steps) {
  const std::string path = Write("a.mp3", TaggedThousandFrames());
  TProgressLog log;
  const auto r = vexlortest::CountFrames(path, &log);
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FrameCount, kFrames);
  EXPECT_EQ(r.InvalidFrames, 0);
  // After step k the walk stands at the end of frame k: 4096 + k * 417.
  const double size = kTagSize + kFrames * 417;
  auto at = [&](int k) { return (kTagSize + k * 417.0) / size * 100.0; };
  const std::vector<TProgressCall> expected = {
      {at(256), vpsCounting}, {at(512), vpsCounting}, {at(768), vpsCounting}, {100.0, vpsCounting}};
  EXPECT_EQ(log.Calls, expected);
}

TEST_F(CountFrames, PassesJunkSilentlyAndCountsOnlyInvalidHeaders) {
  const Bytes junk1(100, 0x11), junk2(50, 0x22), junk3(20, 0x33);
  const Bytes badBitrate = {0xFF, 0xFB, 0xF0, 0x00};  // bit-rate index 15
  const Bytes freeFormat = {0xFF, 0xFB, 0x00, 0x00};  // bit-rate index 0
  const std::string path = Write("junk.mp3", Concat({StandardFrames(1), junk1, StandardFrames(1), badBitrate, junk2,
                                                     StandardFrames(1), freeFormat, junk3, StandardFrames(1)}));
  const auto r = vexlortest::CountFrames(path);
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FrameCount, 4);
  EXPECT_EQ(r.InvalidFrames, 2);
}

TEST_F(CountFrames, AnInvalidHeaderAtTheVeryEndIsNotCounted) {
  const std::string path = Write("tail.mp3", Concat({StandardFrames(3), {0xFF, 0xFB, 0xF0, 0x00}}));
  const auto r = vexlortest::CountFrames(path);
  EXPECT_EQ(r.FrameCount, 3);
  EXPECT_EQ(r.InvalidFrames, 0);
}

TEST_F(CountFrames, CountsTheFramesOfEveryAcceptedKindAndNoOther) {
  struct TCase {
    std::uint32_t Header;
    std::size_t Length;
    std::int64_t Frames;
  };
  // Lengths by hand as in MpegFrames.h; kinds the engine does not take
  // (Layer I, MPEG-2 Layer II, MPEG-2.5 with CRC) are junk, not invalid frames.
  const TCase cases[] = {
      {0xFFFAE400, 960, 3},  // MPEG-1 Layer III, CRC, 320k, 48000
      {0xFFFCA400, 576, 3},  // MPEG-1 Layer II, CRC, 192k, 48000
      {0xFFFDE400, 1152, 3}, // MPEG-1 Layer II, 384k, 48000
      {0xFFF2E800, 720, 3},  // MPEG-2 Layer III, CRC, 160k, 16000
      {0xFFF31400, 24, 3},   // MPEG-2 Layer III, 8k, 24000
      {0xFFE31000, 52, 3},   // MPEG-2.5 Layer III, 8k, 11025
      {0xFFFF9000, 418, 0},  // MPEG-1 Layer I
      {0xFFF59000, 418, 0},  // MPEG-2 Layer II
      {0xFFE21000, 52, 0},   // MPEG-2.5 Layer III with CRC
  };
  for (const auto& c : cases) {
    const std::string path = Write("kind.mp3", Concat({Frames(c.Header, c.Length, 3), StandardFrames(1)}));
    const auto r = vexlortest::CountFrames(path);
    EXPECT_EQ(r.Status, vstSuccess) << std::hex << c.Header;
    EXPECT_EQ(r.FrameCount, c.Frames + 1) << std::hex << c.Header;
    EXPECT_EQ(r.InvalidFrames, 0) << std::hex << c.Header;
  }
}

TEST_F(CountFrames, FilesOfFewerThanFourBytesHoldNoFrame) {
  struct TCase {
    Bytes Content;
    std::int32_t Status;
  };
  // A start with no room for a header is found, but never a frame.
  const TCase cases[] = {
      {{}, vstNoFrames},           {{0xFF}, vstNoFrames},       {{0x00, 0x00, 0xFF}, vstNoFrames},
      {{0xFF, 0xFB}, vstSuccess},  {{0x00, 0xFF, 0xFB}, vstSuccess}, {{0xFF, 0xFF, 0xFB}, vstSuccess},
  };
  for (const auto& c : cases) {
    const std::string path = Write("tiny.mp3", c.Content);
    const auto r = vexlortest::CountFrames(path);
    EXPECT_EQ(r.Status, c.Status) << c.Content.size();
    EXPECT_EQ(r.FrameCount, 0);
    EXPECT_EQ(r.InvalidFrames, 0);
  }
}

TEST_F(CountFrames, FileWithoutFrameStartGivesNoFramesAndLeavesInvalidFramesAlone) {
  const std::string path = Write("zeros.mp3", Bytes(5000, 0));
  const std::u16string name = U16(path);
  TVexlorCountParams params{name.c_str(), nullptr, 0};
  TVexlorCountResult r{};
  r.InvalidFrames = -7;
  Vexlor().CountFrames(&r, &params);
  EXPECT_EQ(r.Status, vstNoFrames);
  EXPECT_EQ(r.FrameCount, 0);
  EXPECT_EQ(r.InvalidFrames, -7);
}

TEST_F(CountFrames, MissingSourceGivesSourceError) {
  const auto r = vexlortest::CountFrames(FDir / "missing.mp3");
  EXPECT_EQ(r.Status, vstSourceError);
  EXPECT_EQ(r.FrameCount, 0);
}

TEST_F(CountFrames, ReadsNamesBeyondAscii) {
  const std::string path = Write("Fr\xC3\xBCh \xE2\x80\x93 \xF0\x9F\x8E\xB5.mp3", StandardFrames(5));
  EXPECT_EQ(vexlortest::CountFrames(path).FrameCount, 5);
}

TEST_F(CountFrames, AbortFromTheCallbackEndsTheWalkAfterTheCurrentStep) {
  const std::string path = Write("a.mp3", TaggedThousandFrames());
  TProgressLog log;
  log.OnCall = [](const TProgressCall& call) {
    if (call.Percentage < 100.0) Vexlor().Abort();
  };
  const auto r = vexlortest::CountFrames(path, &log);
  EXPECT_EQ(r.Status, vstAborted);
  EXPECT_EQ(r.FrameCount, 256);
  ASSERT_EQ(log.Calls.size(), 2u);
  EXPECT_EQ(log.Calls.back(), (TProgressCall{100.0, vpsCounting}));
}

TEST_F(CountFrames, AnAbortGivenBetweenOperationsIsForgotten) {
  const std::string path = Write("a.mp3", TaggedThousandFrames());
  Vexlor().Abort();
  const auto r = vexlortest::CountFrames(path);
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FrameCount, kFrames);
}
