// The sampling of a loaded file into the waveform's graphs, on a fake decoder
// behind the audio layer's operations: its sample values name their frame
// and channel (frame × channels + channel, exact in a float below 2^24), so
// every stored value shows which frame it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioSampling.h"
#include "ModelTestSupport.h"

namespace {

using namespace wavescope;

// Runs SampleAudioStream on an in-memory decoder and checks the samples, the item's length and the
// returned result. The fake operations get no context argument, so they share their state through
// gFake, which the fixture points at its own decoder while a test runs. A sampling test sets the
// decoder's fields, builds an item with one graph per channel, calls Sample, then reads the result
// and the decoder's counters. The rules for step, room, budget and font size are also called
// directly, without a decoder.
constexpr HSTREAM kLoadedHandle = 5;
// Differs from the loaded handle so that the fakes can refuse to read, measure or free the loaded
// stream; FakeInfo alone answers for both.
constexpr HSTREAM kDecodeHandle = 6;

// The fields up to FailOpen are set by a test before sampling; those from Position on are written
// by the fakes. Announced and delivered frames are separate so that the length can disagree with
// what the reads give.
struct TFakeDecoder {
  std::uint32_t Channels = 2;
  std::int64_t AnnouncedFrames = 0;  // what the length says
  std::int64_t DeliveredFrames = 0;  // what the reads give
  std::int64_t FramesPerRead = std::numeric_limits<std::int64_t>::max();
  bool FailOpen = false;

  std::int64_t Position = 0;
  std::uint32_t OpenedFlags = 0;
  bool Open = false;
  int Frees = 0;
  int Reads = 0;
};

// Null outside a fixture's test, and the fakes dereference it unchecked, so they may run only
// between SetUp and TearDown.
TFakeDecoder* gFake = nullptr;

// Returns 0 on failure, as BASS does. Position is not rewound here, so one decoder object serves
// one sampling run.
HSTREAM FakeCreate(bool, const void*, std::uint64_t, std::uint64_t, std::uint32_t flags) {
  gFake->OpenedFlags = flags;
  if (gFake->FailOpen) return 0;
  gFake->Open = true;
  return kDecodeHandle;
}
// A second free, or one of another handle, is refused and not counted; Frees == 1 therefore means
// one successful close of the decoding stream.
bool FakeFree(HSTREAM h) {
  if (h != kDecodeHandle || !gFake->Open) return false;
  gFake->Open = false;
  ++gFake->Frees;
  return true;
}
bool FakeInfo(std::uint32_t h, BASS_CHANNELINFO* info) {
  if (h != kLoadedHandle && h != kDecodeHandle) return false;
  *info = {44100, gFake->Channels, BASS_SAMPLE_FLOAT};
  return true;
}
// Four bytes a float sample: 1,000 stereo frames are 8,000 bytes.
std::uint64_t FrameBytes(std::int64_t frames) { return static_cast<std::uint64_t>(frames) * gFake->Channels * 4; }
std::uint64_t FakeLength(std::uint32_t h, std::uint32_t) {
  return h == kDecodeHandle && gFake->Open ? FrameBytes(gFake->AnnouncedFrames) : kBassError64;
}
std::uint64_t FakePosition(std::uint32_t h, std::uint32_t) {
  return h == kDecodeHandle && gFake->Open ? FrameBytes(gFake->Position) : kBassError64;
}
double FakeSeconds(std::uint32_t, std::uint64_t pos) { return static_cast<double>(pos) / FrameBytes(44100); }
// Gives the smallest of what the buffer holds, what is left and FramesPerRead, so a test can cut
// the stream into blocks of its choosing.
std::uint32_t FakeData(std::uint32_t h, void* buffer, std::uint32_t length) {
  if (h != kDecodeHandle || !gFake->Open) return kBassError32;
  ++gFake->Reads;
  // BASS passes flags such as BASS_DATA_FLOAT in the high bits of the length; the mask leaves the
  // byte count. The divisions round down to whole frames.
  const std::int64_t room = (length & 0x0FFFFFFF) / 4 / gFake->Channels;
  const std::int64_t frames =
      std::min({room, gFake->DeliveredFrames - gFake->Position, gFake->FramesPerRead});
  if (frames <= 0) return kBassError32;
  auto* out = static_cast<float*>(buffer);
  for (std::int64_t f = 0; f < frames; ++f)
    for (std::uint32_t c = 0; c < gFake->Channels; ++c)
      out[f * gFake->Channels + c] = static_cast<float>((gFake->Position + f) * gFake->Channels + c);
  // Moved only after the block is filled, because the sample values are counted from the block's
  // first frame.
  gFake->Position += frames;
  return static_cast<std::uint32_t>(FrameBytes(frames));
}
// Reports stopped as soon as the last delivered frame is read, without waiting for a read to fail.
std::uint32_t FakeActive(std::uint32_t h) {
  return h == kDecodeHandle && gFake->Open && gFake->Position < gFake->DeliveredFrames ? BASS_ACTIVE_PLAYING
                                                                                       : BASS_ACTIVE_STOPPED;
}

// Filled by position, so the order must match the struct's members. FakeLength and FakePosition
// have the same signature: swapped, they would still compile.
const TScanAudioOperations kFakeOperations{FakeCreate, FakeFree,   FakeInfo,   FakeLength,
                                           FakeSeconds, FakeData, FakeActive, FakePosition};

// A component with one item and a graph per channel, as a load makes it.
struct TSampledItem {
  // The graph count has to match the decoder's Channels; nothing here checks it.
  explicit TSampledItem(std::uint32_t channels) {
    TWavescopeItem* item = component.Items().Add();
    for (std::uint32_t i = 0; i < channels; ++i) item->GraphItems.Add();
  }
  // Looked up afresh at each call, so the item must still exist; the test that clears the items
  // reads only their count afterwards.
  TWavescopeItem& Item() { return *component.Items().GetItem(0); }
  TWavescopeGraphItem& Graph(int i) { return *Item().GraphItems.GetItem(i); }
  // Values stored in graph i must be frames s-1, 2s-1, ... of channel i.
  void ExpectFramesOfStep(int i, std::int64_t step, std::int64_t count, std::uint32_t channels) {
    // Ends this helper on a mismatch, so the loop below cannot read past the stored samples.
    ASSERT_EQ(Graph(i).SampleCount(), count);
    const auto* samples = static_cast<const float*>(Graph(i).Samples());
    for (std::int64_t k = 0; k < count; ++k) {
      // At step 4 in stereo, value 1 of graph 1 is frame 7 and must read 7 x 2 + 1 = 15. The
      // largest value in the step cases, 15,875,967, is still below 2^24.
      const double frame = static_cast<double>((k + 1) * step - 1);
      ASSERT_EQ(samples[k], static_cast<float>(frame * channels + i)) << "value " << k << " of graph " << i;
    }
  }
  modeltest::TTestWavescope component;
};

class AudioSampling : public testing::Test {
 protected:
  void SetUp() override { gFake = &fake; }
  void TearDown() override { gFake = nullptr; }
  // The file name is a dummy: FakeCreate ignores it.
  TSamplingResult Sample(TSampledItem& sampled, std::int64_t maximumVertexCount, const TSamplingEvents& events = {}) {
    return SampleAudioStream(sampled.component, kLoadedHandle, u"a.mp3", maximumVertexCount, events,
                             kFakeOperations);
  }
  TFakeDecoder fake;
};

// The step and the room as the rule gives them, and a run that stores
// exactly frames s-1, 2s-1, ... however the decoder cuts its blocks.
struct TStepCase {
  const char* Name;
  std::int64_t Frames;
  std::int64_t MaximumVertexCount;
  std::int64_t Step;
  std::int64_t Capacity;
  std::int64_t Stored;
  // 7,777 is odd, so at step 2 blocks end in the middle of a step and the count has to carry over
  // to the next read.
  std::int64_t FramesPerRead;
};

// F / budget + 0.5, rounded with ties to even:
//   0.4 + 0.5 = 0.9 -> 1; 0.1 + 0.5 -> 1 (a rounded 0 would be raised to 1);
//   2 + 0.5 -> 2; 3 + 0.5 -> 4; 7,938,000 / 250,000 + 0.5 = 32.252 -> 32.
// Room: (F div s) x 1.2 rounded: 1,000 -> 1,200; 250,000 -> 300,000;
// 187,500 -> 225,000; 248,062 x 1.2 = 297,674.4 -> 297,674.
const TStepCase kStepCases[] = {
    {"BelowHalfStoresEveryFrame", 1000, 2500, 1, 1200, 1000, 333},
    {"TenthStoresEveryFrame", 250, 2500, 1, 300, 250, 1 << 20},
    {"ExactlyTwoRoundsToTwo", 500000, 250000, 2, 300000, 250000, 7777},
    {"ExactlyThreeRoundsToFour", 750000, 250000, 4, 225000, 187500, 1 << 20},
    {"ThreeMinutesOfStereoAt44100", 7938000, 250000, 32, 297674, 248062, 1 << 20},
    {"EmptyStreamStoresNothing", 0, 250000, 1, 0, 0, 1 << 20},
};

// Takes WithParamInterface rather than TestWithParam because AudioSampling already brings in
// testing::Test, which may be a base only once.
class AudioSamplingStep : public AudioSampling, public testing::WithParamInterface<TStepCase> {};

TEST_P(AudioSamplingStep, StoresEveryStepthFrameIntoRoomOfTheRule) {
  const TStepCase& c = GetParam();
  EXPECT_EQ(SamplingStep(c.Frames, c.MaximumVertexCount), c.Step);
  EXPECT_EQ(SamplingCapacity(c.Frames, c.Step), c.Capacity);

  fake.AnnouncedFrames = fake.DeliveredFrames = c.Frames;
  fake.FramesPerRead = c.FramesPerRead;
  TSampledItem sampled(2);
  const TSamplingResult result = Sample(sampled, c.MaximumVertexCount);
  EXPECT_TRUE(result.Opened);
  EXPECT_EQ(result.Step, c.Step);
  EXPECT_EQ(result.Capacity, c.Capacity);
  EXPECT_EQ(result.Stored, c.Stored);
  for (int i = 0; i < 2; ++i) sampled.ExpectFramesOfStep(i, c.Step, c.Stored, 2);
  // The length in bytes of the float stream: 8 bytes a stereo frame.
  EXPECT_EQ(sampled.Item().Length(), static_cast<double>(c.Frames) * 8);
  // Compared as a whole, so an extra flag fails as surely as a missing one.
  EXPECT_EQ(fake.OpenedFlags, 0x80220100u);
  EXPECT_EQ(fake.Frees, 1);
}

// GoogleTest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AudioSamplingStep, testing::ValuesIn(kStepCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST(AudioSamplingRule, MaximumVertexCountIsTheTrackBarsBudgetSharedByTheChannels) {
  struct TCase {
    std::int32_t Position;
    std::uint32_t Channels;
    std::uint32_t Expected;
  };
  const TCase cases[] = {
      {2, 2, 250000},    // 500,000 div 2
      {1, 5, 50000},     // 250,000 div 5
      {1, 1, 250000},    //
      {48, 6, 2000000},  // 12,000,000 div 6
      {1, 3, 83333},     // 250,000 div 3, truncated
      {2, 0, 0},         // no channels: no budget at all
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SamplingMaximumVertexCount(c.Position, c.Channels), c.Expected) << c.Position << " " << c.Channels;
}

// Four and five channels pin the boundary from both sides.
TEST(AudioSamplingRule, VerticalAxisFontIsFivePointsFromFiveChannelsOnElseSix) {
  const std::pair<std::uint32_t, std::int32_t> cases[] = {{1, 6}, {2, 6}, {4, 6}, {5, 5}, {6, 5}, {8, 5}};
  for (const auto& [channels, points] : cases) EXPECT_EQ(VerticalAxisFontPoints(channels), points) << channels;
}

TEST_F(AudioSampling, ADecoderDeliveringMoreThanItAnnouncedStoresNothingPastTheRoom) {
  // 100,000 frames announced at a budget of 10,000: s = 10.5 -> 10 (ties to
  // even), room 10,000 x 1.2 = 12,000; three times as many come.
  fake.AnnouncedFrames = 100000;
  // Enough for 30,000 values at step 10. The 12,000 that fit end at frame 119,999, beyond the
  // announced length, so the room is the limit and not the length.
  fake.DeliveredFrames = 300000;
  fake.FramesPerRead = 4096;
  TSampledItem sampled(2);
  const TSamplingResult result = Sample(sampled, 10000);
  EXPECT_EQ(result.Step, 10);
  EXPECT_EQ(result.Capacity, 12000);
  EXPECT_EQ(result.Stored, 12000);
  for (int i = 0; i < 2; ++i) sampled.ExpectFramesOfStep(i, 10, 12000, 2);
  EXPECT_EQ(fake.Frees, 1);
}

TEST_F(AudioSampling, ALengthOfZeroStoresNothingAndReportsNoProgress) {
  fake.AnnouncedFrames = 0;
  fake.DeliveredFrames = 50000;
  fake.FramesPerRead = 1000;
  double clock = 0;
  std::vector<std::int32_t> progress;
  TSampledItem sampled(2);
  const TSamplingResult result =
      Sample(sampled, 250000, {[&](std::int32_t p) { progress.push_back(p); }, [] {}, [&] { return clock += 300; }});
  EXPECT_EQ(result.Stored, 0);
  EXPECT_EQ(sampled.Graph(0).SampleCount(), 0u);
  // all_of is true for an empty list, so without this the next check could pass with no progress
  // reported.
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](std::int32_t p) { return p == 0; }));
}

TEST_F(AudioSampling, EventsRunEveryQuarterSecondWithTheLockReleased) {
  // 100 reads of 1,000 frames; the clock moves 300 ms at every look, so
  // every block ends with a pump.
  fake.AnnouncedFrames = fake.DeliveredFrames = 100000;
  fake.FramesPerRead = 1000;
  double clock = 0;
  std::vector<std::int32_t> progress;
  int pumps = 0;
  int pumpsUnderLock = 0;
  TSampledItem sampled(1);
  fake.Channels = 1;
  // Tries the lock from another thread: the sampling thread's own try would succeed on a recursive
  // mutex even while it held it, and is undefined on a plain one. The join makes the result ready
  // before it is returned.
  const auto heldElsewhere = [&] {
    bool held = true;
    std::thread([&] {
      if (sampled.component.CriticalSection.try_lock()) {
        held = false;
        sampled.component.CriticalSection.unlock();
      }
    }).join();
    return held;
  };
  Sample(sampled, 250000,
         {[&](std::int32_t p) { progress.push_back(p); },
          [&] {
            ++pumps;
            if (heldElsewhere()) ++pumpsUnderLock;
          },
          [&] { return clock += 300; }});
  EXPECT_EQ(pumps, fake.Reads);
  // Any pump that ran while another thread could not take the lock is counted here.
  EXPECT_EQ(pumpsUnderLock, 0);
  // 0 first, then the decoded share after each block (1 %, 2 % ... 100 %), 0 last.
  ASSERT_EQ(progress.size(), static_cast<std::size_t>(pumps) + 2);
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress[1], 1);
  EXPECT_EQ(progress[progress.size() - 2], 100);
  EXPECT_EQ(progress.back(), 0);
}

// Clearing the items destroys the graphs being filled, so the sampler has to notice after the
// events return and before it stores again.
TEST_F(AudioSampling, ItemsClearedWhileEventsRunEndSamplingWithoutWritingIntoFreedGraphs) {
  fake.AnnouncedFrames = fake.DeliveredFrames = 100000;
  fake.FramesPerRead = 1000;
  double clock = 0;
  TSampledItem sampled(2);
  const TSamplingResult result =
      Sample(sampled, 250000, {nullptr, [&] { sampled.component.Items().Clear(); }, [&] { return clock += 300; }});
  // The step is 1 (100,000 / 250,000 + 0.5 = 0.9), so the first block of 1,000 frames stores 1,000
  // values; the pump after it clears the items and nothing more is stored.
  EXPECT_EQ(result.Stored, 1000);
  EXPECT_EQ(sampled.component.Items().Count(), 0);
  // Leaving early must still close the decoding stream.
  EXPECT_EQ(fake.Frees, 1);
}

TEST_F(AudioSampling, AFileThatDoesNotDecodeLeavesTheGraphsAndTheLengthAsTheyWere) {
  fake.FailOpen = true;
  TSampledItem sampled(2);
  // Three samples and a length of 1234 serve as marks: a run that resized the graph or set the
  // length before opening the decoder would change them.
  sampled.Graph(0).SetSamplesLength(3);
  sampled.Item().SetLength(1234);
  const TSamplingResult result = Sample(sampled, 250000);
  EXPECT_FALSE(result.Opened);
  EXPECT_EQ(sampled.Graph(0).SampleCount(), 3u);
  EXPECT_EQ(sampled.Item().Length(), 1234);
  EXPECT_EQ(fake.Reads, 0);
}

}  // namespace
