// The silence scan's own rules, on a fake float source behind the audio
// layer's operations: exact sample counts in, exact seconds out. Expected
// values are worked out by hand in the comments (44,100 Hz stereo unless
// said otherwise: 8 bytes a sample frame, 352,800 bytes a second).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "DetectSilence.h"

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr HSTREAM kFakeHandle = 77;

// A decoding stream over samples in memory, with the faults a library may show.
struct TFakeSource {
  std::vector<float> Samples;
  std::uint32_t Channels = 2;
  std::uint32_t Rate = kRate;
  bool FailOpen = false;
  std::int64_t MaxFramesPerRead = std::numeric_limits<std::int64_t>::max();
  int FailReadFrom = -1;     // this read and every later one return -1 (0 = the first read)
  int FailReadsUntil = -1;   // reads before this index fail when FailReadFrom is -1
  bool ZeroLength = false;   // announces a length of 0 bytes
  int ReadLimit = 10000;     // beyond this the scan would have hung

  // What the scan did.
  std::u16string OpenedName;
  std::uint32_t OpenedFlags = 0;
  std::uint64_t PositionFrames = 0;
  int Reads = 0;
  int Frees = 0;
  bool Open = false;

  std::uint64_t TotalFrames() const { return Samples.size() / Channels; }
};

TFakeSource* gFake = nullptr;

HSTREAM FakeCreate(bool, const void* file, std::uint64_t, std::uint64_t, std::uint32_t flags) {
  gFake->OpenedName = static_cast<const char16_t*>(file);
  gFake->OpenedFlags = flags;
  if (gFake->FailOpen) return 0;
  gFake->Open = true;
  return kFakeHandle;
}
bool FakeFree(HSTREAM h) {
  if (h != kFakeHandle || !gFake->Open) return false;
  gFake->Open = false;
  ++gFake->Frees;
  return true;
}
bool FakeInfo(std::uint32_t, BASS_CHANNELINFO* info) {
  *info = {gFake->Rate, gFake->Channels, BASS_SAMPLE_FLOAT | BASS_STREAM_DECODE};
  return true;
}
std::uint64_t FakeLength(std::uint32_t, std::uint32_t) {
  return gFake->ZeroLength ? 0 : gFake->TotalFrames() * gFake->Channels * 4;
}
double FakeSeconds(std::uint32_t, std::uint64_t bytes) {
  return static_cast<double>(bytes) / (4.0 * gFake->Channels * gFake->Rate);
}
std::uint32_t FakeGetData(std::uint32_t, void* buffer, std::uint32_t length) {
  const int read = gFake->Reads++;
  if (gFake->FailReadFrom >= 0 && read >= gFake->FailReadFrom) return kBassError32;
  if (read < gFake->FailReadsUntil) return kBassError32;
  const std::uint64_t left = gFake->TotalFrames() - gFake->PositionFrames;
  if (left == 0) return kBassError32;
  std::uint64_t frames = std::min<std::uint64_t>(length / 4 / gFake->Channels, left);
  frames = std::min<std::uint64_t>(frames, static_cast<std::uint64_t>(gFake->MaxFramesPerRead));
  std::memcpy(buffer, gFake->Samples.data() + gFake->PositionFrames * gFake->Channels,
              frames * gFake->Channels * sizeof(float));
  gFake->PositionFrames += frames;
  return static_cast<std::uint32_t>(frames * gFake->Channels * 4);
}
std::uint32_t FakeIsActive(std::uint32_t) {
  if (gFake->Reads > gFake->ReadLimit) return BASS_ACTIVE_STOPPED;  // let a hanging scan go, and fail
  // After an error the fake stays active, the case the scan must not hang on.
  const bool failing = gFake->FailReadFrom >= 0 && gFake->Reads >= gFake->FailReadFrom;
  return failing || gFake->PositionFrames < gFake->TotalFrames() ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}
std::uint64_t FakePosition(std::uint32_t, std::uint32_t) {
  return gFake->PositionFrames * gFake->Channels * 4;
}

const TScanAudioOperations kFake = {&FakeCreate, &FakeFree,    &FakeInfo,     &FakeLength,
                                    &FakeSeconds, &FakeGetData, &FakeIsActive, &FakePosition};

// Signal pieces, appended frame by frame to a source.
void AddSilence(TFakeSource& s, std::uint64_t frames) { s.Samples.insert(s.Samples.end(), frames * s.Channels, 0.0f); }
// A square wave at half of full scale: every sample loud, half of them negative.
void AddLoud(TFakeSource& s, std::uint64_t frames) {
  for (std::uint64_t f = 0; f < frames; ++f)
    for (std::uint32_t c = 0; c < s.Channels; ++c) s.Samples.push_back(f % 2 ? -0.5f : 0.5f);
}

class Scan : public testing::Test {
 protected:
  void SetUp() override { gFake = &source; }
  void TearDown() override { gFake = nullptr; }

  // The program's defaults: 500 ms, 10 %, 100 ms, -100 ms.
  TAudioSegments Run(double minSilence = 0.5, double threshold = 0.1, double prepend = 0.1, double append = -0.1) {
    source.PositionFrames = 0;
    source.Reads = 0;
    source.Frees = 0;
    progress.clear();
    TAudioSegments segments = {{123.0, 4.0}};  // emptied by the scan
    ScanAudioForLoudParts(
        segments, u"fake.mp3", minSilence, threshold, prepend, append,
        [this](std::int32_t percent) {
          progress.push_back(percent);
          return true;
        },
        kFake);
    EXPECT_EQ(source.Frees, source.FailOpen ? 0 : 1);
    return segments;
  }

  TFakeSource source;
  std::vector<std::int32_t> progress;
};

// Silent 2 s, loud exactly 3 s, silent 2 s. The segment
// opens at 2.0 s; 22,050 quiet frames are exactly 0.5 s, which does not close
// it, so it closes at the next one: 132,300 + 22,051 frames long.
TEST_F(Scan, ThreeLoudSecondsLastThreeSecondsAndTwentyTwoThousandFiftyOneFrames) {
  AddSilence(source, 2 * kRate);
  AddLoud(source, 3 * kRate);
  AddSilence(source, 2 * kRate);

  const TAudioSegments widened = Run();
  ASSERT_EQ(widened.size(), 1u);
  EXPECT_DOUBLE_EQ(widened[0].StartPosition, 1.9);
  EXPECT_DOUBLE_EQ(widened[0].Duration, 3.0 + 22051.0 / 44100.0);  // about 3.500023 s

  const TAudioSegments plain = Run(0.5, 0.1, 0.0, 0.0);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].StartPosition, 2.0);
  EXPECT_EQ(plain[0].Duration, 154351.0 / 44100.0);
  EXPECT_EQ(source.OpenedName, u"fake.mp3");
  EXPECT_EQ(source.OpenedFlags, 0x80220100u);
}

// A silence between two loud parts splits them only when the quiet frames
// before one of its frames already last longer than the minimum: 22,050
// frames (exactly 0.5 s) and 22,051 do not split, 22,052 do.
struct TGapCase {
  std::uint64_t QuietFrames;
  std::size_t Segments;
};

void PrintTo(const TGapCase& gap, std::ostream* os) { *os << gap.QuietFrames << " quiet frames"; }

class ScanGap : public Scan, public testing::WithParamInterface<TGapCase> {};

TEST_P(ScanGap, SilenceSplitsOnlyWhenLongerThanTheMinimumBeforeAQuietFrame) {
  AddSilence(source, kRate);
  AddLoud(source, kRate);
  AddSilence(source, GetParam().QuietFrames);
  AddLoud(source, kRate);
  AddSilence(source, kRate);
  const TAudioSegments segments = Run(0.5, 0.1, 0.0, 0.0);
  ASSERT_EQ(segments.size(), GetParam().Segments);
  EXPECT_EQ(segments[0].StartPosition, 1.0);
  if (segments.size() == 2) {
    EXPECT_EQ(segments[0].Duration, (44100.0 + 22051.0) / 44100.0);
    EXPECT_EQ(segments[1].StartPosition, (2.0 * 44100 + 22052) / 44100.0);
  } else {
    EXPECT_EQ(segments[0].Duration, (2.0 * 44100 + GetParam().QuietFrames + 22051) / 44100.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Gaps, ScanGap,
                         testing::Values(TGapCase{22050, 1}, TGapCase{22051, 1}, TGapCase{22052, 2}),
                         [](const auto& gap) { return "Quiet" + std::to_string(gap.param.QuietFrames); });

// Loud from the first sample: the start clamps at 0 and still gains Prepend,
// so the end moves by Prepend + Append (0.2 - 0.05) instead of by Append.
TEST_F(Scan, FileLoudFromItsFirstSampleStartsAtZeroAndKeepsThePrepend) {
  AddLoud(source, kRate);
  AddSilence(source, 2 * kRate);
  const TAudioSegments segments = Run(0.5, 0.1, 0.2, -0.05);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].StartPosition, 0.0);
  EXPECT_DOUBLE_EQ(segments[0].Duration, (44100.0 + 22051.0) / 44100.0 + 0.2 - 0.05);
}

// Loud to the last sample: closed at the end of the data with its frames
// (1 s), widened (start 0.9 s, end 0.9 + 1.0 + 0.1 + 0.3) and clamped to the
// file's 2 s.
TEST_F(Scan, FileLoudToItsLastSampleEndsAtTheFilesEndAtTheLatest) {
  AddSilence(source, kRate);
  AddLoud(source, kRate);
  TAudioSegments segments = Run(0.5, 0.1, 0.0, 0.0);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].StartPosition, 1.0);
  EXPECT_EQ(segments[0].Duration, 1.0);
  segments = Run(0.5, 0.1, 0.1, 0.3);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_DOUBLE_EQ(segments[0].StartPosition, 0.9);
  EXPECT_DOUBLE_EQ(segments[0].StartPosition + segments[0].Duration, 2.0);
}

// Magnitudes are compared: a first frame loud only through a negative sample
// counts, on either channel.
TEST_F(Scan, NegativeSampleOnEitherChannelIsLoud) {
  for (const std::uint32_t loudChannel : {0u, 1u}) {
    source = {};
    source.Samples = {0.0f, 0.0f};
    source.Samples[loudChannel] = -0.5f;
    AddSilence(source, kRate);
    const TAudioSegments segments = Run(0.5, 0.1, 0.0, 0.0);
    ASSERT_EQ(segments.size(), 1u) << loudChannel;
    EXPECT_EQ(segments[0].StartPosition, 0.0);
    EXPECT_EQ(segments[0].Duration, (1.0 + 22051.0) / 44100.0);
  }
}

TEST_F(Scan, ThresholdZeroMakesTheWholeFileOneSegment) {
  AddSilence(source, kRate);
  AddLoud(source, kRate / 2);
  AddSilence(source, kRate);
  const TAudioSegments segments = Run(0.5, 0.0, 0.0, 0.0);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].StartPosition, 0.0);
  EXPECT_EQ(segments[0].Duration, 2.5);
}

TEST_F(Scan, ThresholdAboveOneFindsNothingInAFullScaleFile) {
  for (std::uint64_t f = 0; f < kRate; ++f) source.Samples.insert(source.Samples.end(), {1.0f, -1.0f});
  EXPECT_TRUE(Run(0.5, 1.01, 0.0, 0.0).empty());
}

// 51,200 stereo frames fill a block; with the first frame read alone, frame
// 150,001 lies in the third block. Short, uneven reads give the same result.
TEST_F(Scan, SegmentOpeningInALaterBlockStartsAtItsExactFrame) {
  AddSilence(source, 150001);
  AddLoud(source, kRate);
  AddSilence(source, kRate);
  const TAudioSegments whole = Run(0.5, 0.1, 0.0, 0.0);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].StartPosition, 150001.0 / 44100.0);
  EXPECT_EQ(whole[0].Duration, (44100.0 + 22051.0) / 44100.0);

  source.MaxFramesPerRead = 777;
  const TAudioSegments shortReads = Run(0.5, 0.1, 0.0, 0.0);
  ASSERT_EQ(shortReads.size(), 1u);
  EXPECT_EQ(shortReads[0].StartPosition, whole[0].StartPosition);
  EXPECT_EQ(shortReads[0].Duration, whole[0].Duration);
}

TEST_F(Scan, MonoFileCountsFourBytesAFrame) {
  source.Channels = 1;
  source.Rate = 8000;
  AddSilence(source, 4000);
  AddLoud(source, 8000);
  AddSilence(source, 8000);
  const TAudioSegments segments = Run(0.5, 0.1, 0.0, 0.0);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].StartPosition, 0.5);
  EXPECT_EQ(segments[0].Duration, (8000.0 + 4001.0) / 8000.0);
}

// A read error ends the scan, even when the stream still says it is
// active; what was found before the error is kept.
TEST_F(Scan, ReadErrorEndsTheScanEvenWhenTheStreamStaysActive) {
  AddSilence(source, kRate);
  AddLoud(source, 10 * kRate);
  source.FailReadFrom = 3;  // the single frame, two blocks, then errors
  const TAudioSegments segments = Run(0.5, 0.1, 0.0, 0.0);
  EXPECT_EQ(source.Reads, 4);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].StartPosition, 1.0);
  // Open at the error: it lasts as long as its frames read so far, 1 + 2 x 51,200 - 44,100.
  EXPECT_EQ(segments[0].Duration, (1.0 + 2 * 51200 - 44100) / 44100.0);
}

// A failed read adds nothing to the bytes consumed. Here the first
// (single-frame) read fails without consuming anything, so the loud part at
// 1 s must still start at exactly 1 s, not one byte earlier.
TEST_F(Scan, FailedReadShiftsNoLaterStart) {
  AddSilence(source, kRate);
  AddLoud(source, kRate);
  AddSilence(source, kRate);
  source.FailReadsUntil = 1;
  const TAudioSegments segments = Run(0.5, 0.1, 0.0, 0.0);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].StartPosition, 1.0);
}

// The first sample frame is judged only when it was read. With
// threshold 0 any sample, even a stale zero, is loud, so an empty stream
// would show a segment if the unread first frame were judged.
TEST_F(Scan, EmptyStreamGivesNoSegmentEvenAtThresholdZero) {
  EXPECT_TRUE(Run(0.5, 0.0, 0.0, 0.0).empty());
  EXPECT_EQ(progress, std::vector<std::int32_t>{0});
}

// A stream that announces no length still reports sane percentages.
TEST_F(Scan, ZeroLengthGivesZeroPercentInsteadOfADivisionByZero) {
  AddLoud(source, 2 * kRate);
  source.ZeroLength = true;
  Run();
  ASSERT_FALSE(progress.empty());
  for (const std::int32_t p : progress) EXPECT_EQ(p, 0);
}

// 3 s of stereo floats are 1,058,400 bytes: after the first frame and each
// block of 409,600 the position is 409,608 (38.7 %), 819,208 (77.4 %) and
// 1,058,400 (100 %); then 0 at the end.
TEST_F(Scan, ProgressIsReportedOncePerBlockThenZero) {
  AddLoud(source, 3 * kRate);
  Run();
  EXPECT_EQ(progress, (std::vector<std::int32_t>{38, 77, 100, 0}));
}

TEST_F(Scan, FileThatCannotBeOpenedGivesNoSegmentsAndNoProgress) {
  source.FailOpen = true;
  EXPECT_TRUE(Run().empty());
  EXPECT_TRUE(progress.empty());
}

// The frame rule applied frame by frame and channel by channel, with seconds
// computed at every silence test: the reference for the scan, which takes
// runs of frames in one step.
TAudioSegments ReferenceScan(const std::vector<float>& samples, std::uint32_t channels, std::uint32_t rate,
                             double minSilence, double threshold) {
  auto seconds = [&](std::uint64_t bytes) { return static_cast<double>(bytes) / (4.0 * channels * rate); };
  TAudioSegments segments;
  std::int64_t frameCount = 0;
  std::int64_t quiet = 0;
  bool open = false;
  const std::uint64_t frames = samples.size() / channels;
  for (std::uint64_t f = 0; f < frames; ++f) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      const float x = std::fabs(samples[f * channels + c]);
      if (x >= threshold) {
        quiet = 0;
        if (!open) {
          segments.push_back({seconds(f * channels * 4), 0.0});
          open = true;
          frameCount = 0;
        }
        ++frameCount;
        break;
      }
      if (open && seconds(static_cast<std::uint64_t>(quiet) * channels * 4) > minSilence) {
        segments.back().Duration = seconds(static_cast<std::uint64_t>(frameCount) * channels * 4);
        open = false;
        quiet = 0;
        break;
      }
      if (c == channels - 1) {
        if (open) ++frameCount;
        ++quiet;
      }
    }
  }
  if (open) segments.back().Duration = seconds(static_cast<std::uint64_t>(frameCount) * channels * 4);
  // Widening by nothing still clamps: a start and duration whose sum rounds
  // above the total end at the total.
  const double total = seconds(frames * channels * 4);
  for (TAudioSegment& s : segments)
    if (s.StartPosition + s.Duration > total) s.Duration = total - s.StartPosition;
  return segments;
}

// Random signals of loud and quiet runs around the closing length, loud on
// one channel or several, with negative and NaN samples, cut into blocks of
// random sizes: the scan agrees with the frame-by-frame rule, to the bit.
TEST_F(Scan, AgreesWithTheFrameByFrameRuleOnRandomSignals) {
  std::mt19937 random(20240611);
  const std::vector<double> minSilences = {0.5, 0.0, -1.0, 0.0001, 0.25, std::nan("")};
  for (int trial = 0; trial < 300; ++trial) {
    source = {};
    source.Channels = 1 + random() % 2;
    source.Rate = 1000;  // 0.5 s are 500 frames
    const double minSilence = minSilences[random() % minSilences.size()];
    const double threshold = (random() % 10 == 0) ? 0.0 : 0.05 + (random() % 20) / 100.0;
    const int runs = 1 + random() % 12;
    for (int r = 0; r < runs; ++r) {
      const bool loud = random() % 2;
      const std::uint64_t length = random() % 3 == 0 ? 498 + random() % 6 : random() % 1200;
      for (std::uint64_t f = 0; f < length; ++f)
        for (std::uint32_t ch = 0; ch < source.Channels; ++ch) {
          float x = static_cast<float>(random() % 1000) / 10000.0f;  // below 0.1
          if (loud && random() % 3 != 0) x = 0.2f + static_cast<float>(random() % 800) / 1000.0f;
          if (random() % 2) x = -x;
          if (random() % 500 == 0) x = std::nanf("");
          source.Samples.push_back(x);
        }
    }
    source.MaxFramesPerRead = 1 + random() % 2000;
    const TAudioSegments expected = ReferenceScan(source.Samples, source.Channels, source.Rate, minSilence, threshold);
    const TAudioSegments found = Run(minSilence, threshold, 0.0, 0.0);
    ASSERT_EQ(found.size(), expected.size()) << "trial " << trial;
    for (std::size_t i = 0; i < found.size(); ++i) {
      ASSERT_EQ(found[i].StartPosition, expected[i].StartPosition) << "trial " << trial << " segment " << i;
      ASSERT_EQ(found[i].Duration, expected[i].Duration) << "trial " << trial << " segment " << i;
    }
  }
}

TEST(ScanAudioLayer, MissingOrUnnamedFileGivesNoSegmentsAndNoProgress) {
  for (const std::u16string& name : {std::u16string(), std::u16string(u"/nonexistent/file.mp3")}) {
    TAudioSegments segments = {{1.0, 2.0}};
    int calls = 0;
    ScanAudioForLoudParts(segments, name, 0.5, 0.1, 0.1, -0.1, [&](std::int32_t) { return ++calls, true; });
    EXPECT_TRUE(segments.empty());
    EXPECT_EQ(calls, 0);
  }
}

TEST(AudioSegmentList, ListReplacesItsObjectsWithTheSegmentsInOrder) {
  TAudioSegmentList list;
  AudioSegmentsToList({{5.0, 1.0}}, list);
  ASSERT_EQ(list.size(), 1u);
  AudioSegmentsToList({{1.0, 2.0}, {4.0, 0.5}, {9.0, 3.25}}, list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->StartPosition, 1.0);
  EXPECT_EQ(list[0]->Duration, 2.0);
  EXPECT_EQ(list[1]->StartPosition, 4.0);
  EXPECT_EQ(list[2]->Duration, 3.25);
  FreeAudioSegments(list);
  EXPECT_TRUE(list.empty());
  AudioSegmentsToList({}, list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
