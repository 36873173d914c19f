// Vexlor_CopyFrames through the loaded library: which frames land in the
// destination, byte for byte; the skipped counts at the end of the source;
// create, replace and append; progress; abort; and ranges that overflow.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "MpegFrames.h"
#include "TagBytes.h"
#include "SourceFileFixture.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

using namespace mpegframes;
using fixture::TSourceFileTest;
using namespace vexlortest;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

constexpr std::size_t kTagSize = 4096;
constexpr std::size_t kLength = 417;

// The source: a tag of 4096 bytes, then 1000 frames of 417 bytes.
class CopyFrames : public TSourceFileTest {
 protected:
  CopyFrames() : TSourceFileTest(kTagSize) {}
};

}  // namespace

// The range runs from StartFrame for FrameCount frames, so 10 and 5 give frames 10 to 14. The walk
// passes frames 0 to 9 without writing them. It ends at step 15, before the next report would be
// due at step 64.
TEST_F(CopyFrames, CopiesExactlyTheFramesOfTheRange) {
  TProgressLog log;
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 10, .FrameCount = 5, .Log = &log});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, 5u);
  EXPECT_EQ(r.FramesSkipped, 0);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(10, 5));
  // Step 0 reports before copying begins, and the end reports 100 %.
  const std::vector<TProgressCall> expected = {{0.0, vpsScanning}, {100.0, vpsCopying}};
  EXPECT_EQ(log.Calls, expected);
}

TEST_F(CopyFrames, ReportsEvery64Steps) {
  TProgressLog log;
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 100, .FrameCount = 100, .Log = &log});
  EXPECT_EQ(r.FramesCopied, 100u);
  // Steps 0, 64, 128, 192 of 200 (32 %, 64 %, 96 %); copying from step 100 on.
  const std::vector<TProgressCall> expected = {{0.0, vpsScanning},
                                               {64.0 / 200.0 * 100.0, vpsScanning},
                                               {128.0 / 200.0 * 100.0, vpsCopying},
                                               {192.0 / 200.0 * 100.0, vpsCopying},
                                               {100.0, vpsCopying}};
  // The expected percentages are spelled in the loop's own order, step / end * 100, so that
  // rounding cannot make a double differ from the reported one.
  EXPECT_EQ(log.Calls, expected);
}

// A FrameCount of -1 runs a counting pass before the copy. Here the range still reaches past the
// last frame: step 1000 finds no header, which adds one skip for the missing frame and one more
// because copying has begun.
TEST_F(CopyFrames, ToTheEndCountsFirstAndSkipsTwoAtTheEnd) {
  TProgressLog log;
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 990, .FrameCount = -1, .Log = &log});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, 10u);
  EXPECT_EQ(r.FramesSkipped, 2);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(990, 10));
  // This has to be an ASSERT, since front() on an empty vector is undefined.
  ASSERT_FALSE(log.Calls.empty());
  EXPECT_EQ(log.Calls.front().Stage, vpsCounting);
}

// From frame 0 the counted 1000 frames are exactly the range, so the loop stops on its own limit
// and never looks for a frame 1001. That is why nothing is skipped here, while a start at 990
// gives 2.
TEST_F(CopyFrames, AllFramesFromTheStart) {
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = -1});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, 1000u);
  EXPECT_EQ(r.FramesSkipped, 0);
  EXPECT_EQ(ReadFileBytes(FDestination), FFrames);
}

// The counting pass already knows there are 1000 frames, so a start of 1001 is turned down before
// the destination is created.
TEST_F(CopyFrames, StartBeyondTheCountedFramesOpensNothing) {
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 1001, .FrameCount = -1});
  EXPECT_EQ(r.Status, vstNoFrames);
  EXPECT_FALSE(std::filesystem::exists(FDestination));
}

// With a given FrameCount nothing is counted beforehand. The shortage shows only when the walk
// finds no header at step 1000, and by then the destination has been opened.
TEST_F(CopyFrames, StartBeyondTheFramesMetDuringTheWalkLeavesAnEmptyDestination) {
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 2000, .FrameCount = 5});
  EXPECT_EQ(r.Status, vstNoFrames);
  EXPECT_EQ(r.FramesCopied, 0u);
  // Checked with ASSERT first, because file_size throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(FDestination));
  EXPECT_EQ(std::filesystem::file_size(FDestination), 0u);
}

// Neither path exists, so an attempt to open the source would show up as vstSourceError instead of
// success.
TEST_F(CopyFrames, FrameCountZeroTouchesNeitherFile) {
  TVexlorCopyParams params{};
  params.FileName = u"/no/such/source.mp3";
  params.OutputFileName = u"/no/such/destination.mp3";
  params.FrameCount = 0;
  TVexlorCopyResult r{};
  // The result is filled with 99 beforehand so that the zeros and the status below can only come
  // from the call itself.
  r.FramesCopied = 99;
  r.FramesSkipped = 99;
  r.Status = 99;
  Vexlor().CopyFrames(&r, &params);
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, 0u);
  EXPECT_EQ(r.FramesSkipped, 0);
}

// Only the start is raised to 0; the count stays whole. A range of -50 to -48 would have copied
// nothing.
TEST_F(CopyFrames, NegativeStartCountsAsZero) {
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = -50, .FrameCount = 2});
  EXPECT_EQ(r.FramesCopied, 2u);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(0, 2));
}

TEST_F(CopyFrames, FrameZeroOfAnUntaggedFileStartsAtOffsetZero) {
  WriteFileBytes(FSource, FFrames);
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = 1});
  EXPECT_EQ(r.FramesCopied, 1u);
  EXPECT_EQ(ReadFileBytes(FDestination), Slice(FFrames, 0, kLength));
}

// The file begins FF FF FB. The first two bytes are no accepted start, and the search must go on
// from the second FF; stepping over both would lose frame 0.
TEST_F(CopyFrames, FindsTheFrameStartOfFFFFFB) {
  WriteFileBytes(FSource, Concat({{0xFF}, SourceFrames(0, 2)}));
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = 1});
  EXPECT_EQ(r.FramesCopied, 1u);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(0, 1));
}

// The bad header has bit-rate index 15. Neither it nor the junk takes a step of the range or adds
// to FramesSkipped, so the three real frames end up side by side.
TEST_F(CopyFrames, WritesTheFramesButNotTheJunkBetweenThem) {
  const Bytes junk(100, 0x11), badHeader = {0xFF, 0xFB, 0xF0, 0x00, 0x22, 0x22};
  WriteFileBytes(FSource, Concat({SourceFrames(0, 1), junk, SourceFrames(1, 1), badHeader, SourceFrames(2, 1)}));
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = -1});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, 3u);
  EXPECT_EQ(r.FramesSkipped, 0);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(0, 3));
}

TEST_F(CopyFrames, NeverWritesALastFrameCutShort) {
  WriteFileBytes(FSource, Concat({SourceFrames(0, 10), Slice(SourceFrames(10, 1), 0, 200)}));
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = -1});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, 10u);
  // The cut frame has a valid header but only 200 of its 417 bytes, so it costs one skip; a
  // missing header while copying costs two.
  EXPECT_EQ(r.FramesSkipped, 1);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(0, 10));
}

TEST_F(CopyFrames, AppendsToAnExistingDestination) {
  // The old content ends in FF FB, which looks like a frame start, and must still be kept as it
  // is.
  const Bytes old = {'o', 'l', 'd', 0xFF, 0xFB};
  WriteFileBytes(FDestination, old);
  const auto r =
      vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 3, .FrameCount = 4, .Append = true});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(ReadFileBytes(FDestination), Concat({old, SourceFrames(3, 4)}));
}

TEST_F(CopyFrames, AppendCreatesAMissingDestination) {
  const auto r =
      vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 3, .FrameCount = 4, .Append = true});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(3, 4));
}

TEST_F(CopyFrames, WithoutAppendReplacesAnExistingDestination) {
  // The old file is far longer than the 4 * 417 = 1668 bytes written, so any remainder left behind
  // would show in the comparison.
  WriteFileBytes(FDestination, Bytes(100000, 0x42));
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 3, .FrameCount = 4});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(3, 4));
}

TEST_F(CopyFrames, SourceWithoutFramesLeavesAnAppendedDestinationAsItWas) {
  WriteFileBytes(FSource, Bytes(3000, 0));
  WriteFileBytes(FDestination, {1, 2, 3});
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = 5, .Append = true});
  EXPECT_EQ(r.Status, vstNoFrames);
  EXPECT_EQ(ReadFileBytes(FDestination), (Bytes{1, 2, 3}));
}

TEST_F(CopyFrames, DestinationThatCannotBeCreatedGivesDestinationError) {
  const auto r = vexlortest::CopyFrames(FSource, FDir / "no-folder/out.mp3", {.StartFrame = 0, .FrameCount = 5});
  EXPECT_EQ(r.Status, vstDestinationError);
  EXPECT_EQ(r.FramesCopied, 0u);
}

// The source is opened before the destination, so a failure there leaves no empty file behind.
TEST_F(CopyFrames, MissingSourceGivesSourceErrorAndCreatesNothing) {
  const auto r = vexlortest::CopyFrames(FDir / "missing.mp3", FDestination, {.StartFrame = 0, .FrameCount = 5});
  EXPECT_EQ(r.Status, vstSourceError);
  EXPECT_FALSE(std::filesystem::exists(FDestination));
}

TEST_F(CopyFrames, AbortFromTheCallbackKeepsTheFramesWrittenSoFar) {
  TProgressLog log;
  log.OnCall = [](const TProgressCall& call) {
    // The bounds leave out the report of step 0 (0 %) and the closing one (100 %), so the first
    // abort comes at step 64, 64 / 500 = 12.8 %.
    if (call.Percentage > 0.0 && call.Percentage < 100.0) Vexlor().Abort();
  };
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = 500, .Log = &log});
  // The report at step 64 asks to stop; step 64 is the last one.
  EXPECT_EQ(r.Status, vstAborted);
  // A frame is written before its step is reported, and the abort is looked at after that, so
  // frames 0 to 64 are all in the file.
  EXPECT_EQ(r.FramesCopied, 65u);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(0, 65));
  // The closing 100 % report is made after an abort too.
  EXPECT_EQ(log.Calls.back(), (TProgressCall{100.0, vpsCopying}));
}

// The first report already comes from the counting pass, and an abort there must also keep the
// copy from starting.
TEST_F(CopyFrames, AbortDuringTheCountingPassGivesAbortedAndOpensNothing) {
  TProgressLog log;
  log.OnCall = [](const TProgressCall&) { Vexlor().Abort(); };
  const auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = -1, .Log = &log});
  EXPECT_EQ(r.Status, vstAborted);
  EXPECT_FALSE(std::filesystem::exists(FDestination));
}

TEST_F(CopyFrames, RangesWhoseEndOverflowsAreHeldAtTheLargestFrameNumber) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // 5 + (kMax - 2) would overflow by 3. Held at kMax, the range simply runs to the end of the
  // source: 1000 - 5 = 995 frames, then the two skips.
  auto r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 5, .FrameCount = kMax - 2});
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FramesCopied, 995u);
  EXPECT_EQ(r.FramesSkipped, 2);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(5, 995));

  // The walk ends at step 1000, far short of the start, so no frame is written.
  r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = kMax, .FrameCount = kMax});
  EXPECT_EQ(r.Status, vstNoFrames);
  EXPECT_EQ(r.FramesCopied, 0u);

  // Here the counting pass settles it, as kMax lies beyond the 1000 counted frames. The
  // destination remains from the calls above, so its absence cannot be checked.
  r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = kMax, .FrameCount = -1});
  EXPECT_EQ(r.Status, vstNoFrames);
}
