// Which frames a segment becomes, through the real libVexlor.so: sources of
// 500 numbered MPEG-1 Layer III frames at 44.1 kHz (t = 1152 / 44100 s), no
// tag, so that each output must be exactly a run of the source's frames.
#include <gtest/gtest.h>

#include <cmath>

#include "Bass.h"
#include "Cut.h"
#include "CutTestSupport.h"

namespace {

using namespace cuttest;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

constexpr std::uint32_t kSourceFrames = 500;

// The source's frames first .. first + count - 1, as bytes.
Bytes FrameSlice(const Bytes& source, std::int64_t first, std::int64_t count) {
  const auto begin = source.begin() + first * static_cast<std::int64_t>(mpegframes::kMpeg1L3_128k_44100_Length);
  return Bytes(begin, begin + count * static_cast<std::int64_t>(mpegframes::kMpeg1L3_128k_44100_Length));
}

// A duration d with d / t exactly `frames` in doubles, so that a case meant
// to fall on a half does.
double DurationOfFrames(double frames) {
  double d = frames * kFrameSeconds;
  while (d / kFrameSeconds < frames) d = std::nextafter(d, 1e9);
  while (d / kFrameSeconds > frames) d = std::nextafter(d, 0.0);
  return d;
}

TAudioSegmentList Segments(const std::vector<TAudioSegment>& segments) {
  TAudioSegmentList list;
  AudioSegmentsToList(segments, list);
  return list;
}

struct TFrameCase {
  const char* Name;
  TFirstFrame First;
  double Start;     // seconds
  double Duration;  // seconds
  std::int64_t FirstFrame;  // in the engine's numbering (the info frame is 0)
  std::int64_t Frames;
};

// By hand, t = 0.0261224 s: 2.5 / t = 95.70 rounds to 96; 10.0 / t = 382.8
// truncates to 382 and 1.0 / t = 38.28 rounds to 38. A Xing or Info frame
// is the engine's frame 0 and not on the decoded timeline, so the start
// moves on by one; a VBRI frame is decoded like audio (see the test below)
// and moves nothing. Halves go to the even neighbour.
const TFrameCase kFrameCases[] = {
    {"FirstSegment", TFirstFrame::ffAudio, 0.0, 2.5, 0, 96},
    {"LaterSegment", TFirstFrame::ffAudio, 10.0, 1.0, 382, 38},
    {"FirstSegmentBehindInfoFrame", TFirstFrame::ffInfo, 0.0, 2.5, 1, 96},
    {"LaterSegmentBehindInfoFrame", TFirstFrame::ffInfo, 10.0, 1.0, 383, 38},
    {"LaterSegmentBehindXingFrame", TFirstFrame::ffXing, 10.0, 1.0, 383, 38},
    {"LaterSegmentBehindVBRIFrame", TFirstFrame::ffVBRI, 10.0, 1.0, 382, 38},
    {"HalfFrameBelowEvenRoundsDown", TFirstFrame::ffAudio, 1.0, DurationOfFrames(12.5), 38, 12},
    {"HalfFrameBelowOddRoundsUp", TFirstFrame::ffAudio, 1.0, DurationOfFrames(13.5), 38, 14},
    {"StartJustBeforeAFrameTruncates", TFirstFrame::ffAudio, DurationOfFrames(20.0) - 1e-9, 0.5, 19, 19},
};

void PrintTo(const TFrameCase& c, std::ostream* os) { *os << c.Name; }

class CutFrames : public TCutTest, public testing::WithParamInterface<TFrameCase> {};

TEST_P(CutFrames, OutputIsExactlyTheSegmentsRunOfSourceFrames) {
  const TFrameCase& c = GetParam();
  const std::string source = Dir / "Show.mp3";
  const Bytes bytes = NumberedFrames(kSourceFrames, c.First);
  WriteFileBytes(source, bytes);
  Host.SameAsSource = true;

  EXPECT_EQ(PerformScanResult(Host, U16(source), Segments({{c.Start, c.Duration}})), 1);
  EXPECT_EQ(ReadFileBytes(Dir / "Show - 001.mp3"), FrameSlice(bytes, c.FirstFrame, c.Frames));
  EXPECT_TRUE(Host.Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CutFrames, testing::ValuesIn(kFrameCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// The reason for the table's info-frame cases: the audio layer (whose
// timeline the scan's times are on) decodes every frame but a Xing or Info
// frame, while the engine counts them all.
class DecodedTimeline : public testing::TestWithParam<TFirstFrame> {};

TEST_P(DecodedTimeline, LeavesOutOnlyXingAndInfoFrames) {
  testsupport::TempDir dir;
  const std::string source = dir / "source.mp3";
  WriteFileBytes(source, NumberedFrames(kSourceFrames, GetParam()));
  const std::u16string name = U16(source);
  const HSTREAM stream = BASS_StreamCreateFile(false, name.c_str(), 0, 0, 0x80220100);
  ASSERT_NE(stream, 0u);
  const std::uint64_t bytes = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
  BASS_StreamFree(stream);
  const bool skipped = GetParam() == TFirstFrame::ffInfo || GetParam() == TFirstFrame::ffXing;
  // Two channels of 4-byte floats, 1152 samples a frame.
  EXPECT_EQ(bytes, (kSourceFrames - (skipped ? 1 : 0)) * 1152u * 2 * 4);
}

INSTANTIATE_TEST_SUITE_P(FirstFrames, DecodedTimeline,
                         testing::Values(TFirstFrame::ffAudio, TFirstFrame::ffInfo, TFirstFrame::ffXing,
                                         TFirstFrame::ffVBRI),
                         [](const auto& testCase) { return FirstFrameName(testCase.param); });

}  // namespace
