// The waveform's position unit, its time texts, and the segments as marker
// pairs on a model item, over a real stream: a one-second stereo file at
// 44,100 Hz decoded as floats, 8 bytes a sample frame, 352,800 bytes a
// second (so 1.0 s is byte 352,800 and byte 529,200 is 1.5 s).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AudioTestSupport.h"
#include "EncodedAudio.h"
#include "ModelTestSupport.h"
#include "RequiredTools.h"
#include "SegmentMarkers.h"
#include "TestSupport.h"
#include "WaveformPosition.h"

namespace {

using namespace wavescope;

constexpr double kBytesPerSecond = 352800;

// One stream for the whole suite: the conversions depend on its format only.
class StereoStream : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::MissingTools({"sox", "lame"}).empty()) return;
    folder = new testsupport::TempDir;
    const std::string file = testsupport::MakeEncodedFile(*folder, "tone.mp3", {.Effects = "synth 1 sine 440"},
                                                          testsupport::TEncoder::eLame, "-b 128");
    channel = audiotest::Open(file);
  }
  static void TearDownTestSuite() {
    BASS_StreamFree(channel);
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    REQUIRE_TOOLS("sox", "lame");
    ASSERT_NE(channel, 0u);
  }
  static inline testsupport::TempDir* folder = nullptr;
  static inline HSTREAM channel = 0;
};

using WaveformPosition = StereoStream;

TEST_F(WaveformPosition, TimeTextsOfPositionsAreTruncatedBytesInSeconds) {
  struct TCase {
    double Position;
    const char16_t* Text;
  };
  const TCase cases[] = {
      {0, u"00:00:00.00"},
      {kBytesPerSecond * 61.5, u"00:01:01.50"},
      // 3,723.456 s: byte 1,313,635,276.8, truncated, is 3,723.45599... s.
      {kBytesPerSecond * 3723.456, u"01:02:03.45"},
      // A fraction of a byte is cut before the conversion: 0.999... s.
      {kBytesPerSecond - 0.5, u"00:00:00.99"},
      // Below byte 0 and NaN are byte 0.
      {-5000, u"00:00:00.00"},
      {std::numeric_limits<double>::quiet_NaN(), u"00:00:00.00"},
  };
  for (const TCase& c : cases) EXPECT_EQ(PositionTimeText(channel, c.Position), c.Text) << c.Position;
}

TEST_F(WaveformPosition, SecondsBecomeBytesOfWholeSampleFrames) {
  EXPECT_EQ(SecondsToPosition(channel, 1.0), kBytesPerSecond);
  EXPECT_EQ(SecondsToPosition(channel, 1.5), 529200);
  EXPECT_EQ(PositionSeconds(channel, 529200.7), 1.5);
  EXPECT_EQ(SecondsToPosition(channel, -1.0), 0);
}

TEST(WaveformPositionWithoutStream, AFreedHandleGivesWhatTheConversionsGive) {
  constexpr HSTREAM kNeverOpened = 0;
  EXPECT_EQ(PositionTimeText(kNeverOpened, 1000), u"00:00:-1.00");
  EXPECT_EQ(LengthTimeText(kNeverOpened), u"00:00:-1.00");
  EXPECT_EQ(SecondsToPosition(kNeverOpened, 1.0), -1.0);
  EXPECT_EQ(PlaybackPosition(kNeverOpened), -1.0);
  EXPECT_EQ(PlayStatus(kNeverOpened), TWavescopePlayStatus::wspsStoped);
}

// Segments on an item whose component's marker handler is the window's.
class SegmentMarkers : public StereoStream {
 protected:
  void SetUp() override {
    StereoStream::SetUp();
    item = component.Items().Add();
    component.OnMarkerChange = [this](TWavescope3DBase*, TWavescopeItem* changed, TWavescopeMarker* marker,
                                      TWavescopeMarkerChangeType change, bool&) {
      SegmentMarkerChange(segments, channel, *changed, *marker, change);
    };
  }
  void AddSegment(double start, double duration) {
    segments.push_back(std::make_unique<TAudioSegmentClass>());
    segments.back()->StartPosition = start;
    segments.back()->Duration = duration;
  }
  // Three segments: 0.1 s + 0.2 s, 0.4 s + 0.1 s, 0.7 s + 0.25 s.
  void ThreeSegments() {
    AddSegment(0.1, 0.2);
    AddSegment(0.4, 0.1);
    AddSegment(0.7, 0.25);
    DisplayAudioSegments(*item, segments, channel);
  }
  // The markers stand in pairs 2k / 2k+1 at the segments' start and end.
  void ExpectPairsOfSegments() {
    ASSERT_EQ(item->Markers.Count(), static_cast<int>(segments.size() * 2));
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const TWavescopeMarker* start = item->Markers.GetItem(static_cast<int>(2 * k));
      const TWavescopeMarker* end = item->Markers.GetItem(static_cast<int>(2 * k + 1));
      EXPECT_EQ(start->Index, static_cast<int>(2 * k));
      EXPECT_EQ(start->Color, 0x00FF00u);
      EXPECT_EQ(end->Color, 0x008000u);
      EXPECT_NEAR(start->Position / kBytesPerSecond, segments[k]->StartPosition, 1.0 / 44100) << k;
      EXPECT_NEAR(end->Position / kBytesPerSecond, segments[k]->StartPosition + segments[k]->Duration, 1.0 / 44100)
          << k;
      EXPECT_TRUE(start->Movable && start->Deletable && end->Movable && end->Deletable);
    }
  }
  modeltest::TTestWavescope component;
  TWavescopeItem* item = nullptr;
  TAudioSegmentList segments;
};

TEST_F(SegmentMarkers, EachSegmentShowsAsAGreenStartAndADarkGreenEndMarker) {
  item->Markers.Add()->Position = 5;  // an earlier marker goes
  ThreeSegments();
  ExpectPairsOfSegments();
  // 0.1 s is byte 35,280 exactly; 0.7 + 0.25 s is byte 335,160.
  EXPECT_EQ(item->Markers.GetItem(0)->Position, 35280);
  EXPECT_EQ(item->Markers.GetItem(5)->Position, 335160);
}

struct TMoveCase {
  const char* Name;
  int Marker;
  double ToSeconds;
  double Start;     // of the moved marker's segment afterwards
  double Duration;
};

// Start moves keep the end (start + duration); end moves keep the start.
const TMoveCase kMoveCases[] = {
    {"StartLaterKeepsTheEnd", 2, 0.45, 0.45, 0.05},
    {"StartEarlierKeepsTheEnd", 2, 0.3, 0.3, 0.2},
    {"EndTwoAndAHalfSecondsAfterItsStart", 5, 3.2, 0.7, 2.5},
    {"EndEarlier", 1, 0.15, 0.1, 0.05},
    // Nothing limits a move: past the end gives a negative duration.
    {"StartPastItsEndGivesANegativeDuration", 0, 0.5, 0.5, -0.2},
};

class SegmentMarkerMoves : public SegmentMarkers, public testing::WithParamInterface<TMoveCase> {};

TEST_P(SegmentMarkerMoves, ChangeTheirSegmentAsTheTableSays) {
  const TMoveCase& c = GetParam();
  ThreeSegments();
  TWavescopeMarker* marker = item->Markers.GetItem(c.Marker);
  // A fraction of a byte is cut before the conversion.
  marker->Position = c.ToSeconds * kBytesPerSecond + 0.75;
  SegmentMarkerChange(segments, channel, *item, *marker, TWavescopeMarkerChangeType::wsmctMove);
  const TAudioSegmentClass& moved = *segments[static_cast<std::size_t>(c.Marker / 2)];
  EXPECT_NEAR(moved.StartPosition, c.Start, 1e-9);
  EXPECT_NEAR(moved.Duration, c.Duration, 1e-9);
  EXPECT_EQ(segments.size(), 3u);
  // The other segments stay.
  const double starts[] = {0.1, 0.4, 0.7};
  for (int k = 0; k < 3; ++k)
    if (k != c.Marker / 2) {
      EXPECT_EQ(segments[static_cast<std::size_t>(k)]->StartPosition, starts[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentMarkerMoves, testing::ValuesIn(kMoveCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// Deleting either marker of a pair, as the component deletes it (its Delete
// fires the handler, which deletes the partner, then removes the marker).
class SegmentMarkerDeletes : public SegmentMarkers, public testing::WithParamInterface<int> {};

TEST_P(SegmentMarkerDeletes, RemoveThePairAndItsSegmentAndKeepTheOthersPaired) {
  const int deleted = GetParam();
  ThreeSegments();
  const double starts[] = {0.1, 0.4, 0.7};
  ASSERT_TRUE(item->Markers.Delete(deleted));
  ASSERT_EQ(segments.size(), 2u);
  std::vector<double> left;
  for (const auto& s : segments) left.push_back(s->StartPosition);
  std::vector<double> expected;
  for (int k = 0; k < 3; ++k)
    if (k != deleted / 2) expected.push_back(starts[k]);
  EXPECT_EQ(left, expected);
  ExpectPairsOfSegments();
  // The handler is back for the next change.
  EXPECT_TRUE(static_cast<bool>(component.OnMarkerChange));
}

INSTANTIATE_TEST_SUITE_P(EachMarker, SegmentMarkerDeletes, testing::Range(0, 6));

TEST_F(SegmentMarkers, DeletingTheStartOfTheOnlySegmentLeavesNoSegmentAndNoMarker) {
  AddSegment(0.2, 0.3);
  DisplayAudioSegments(*item, segments, channel);
  ASSERT_TRUE(item->Markers.Delete(0));
  EXPECT_TRUE(segments.empty());
  EXPECT_EQ(item->Markers.Count(), 0);
}

TEST_F(SegmentMarkers, AMarkerWithoutASegmentChangesNothing) {
  // A load of another file keeps the segments but shows no markers; markers
  // of no segment at all must not reach past the list.
  item->Markers.Add()->Position = 1000;
  item->Markers.Add()->Position = 2000;
  SegmentMarkerChange(segments, channel, *item, *item->Markers.GetItem(1), TWavescopeMarkerChangeType::wsmctMove);
  EXPECT_TRUE(item->Markers.Delete(0));
  EXPECT_TRUE(segments.empty());
  EXPECT_EQ(item->Markers.Count(), 1);
}

TEST_F(SegmentMarkers, TheSelectionIsAppendedAsASegmentAndEveryMarkerRebuilt) {
  ThreeSegments();
  item->Markers.GetItem(0)->Position = 0;  // moved without its handler: the rebuild puts it back
  // 0.2 s and 0.35 s: bytes 70,560 and 123,480 (the half byte is cut).
  item->SelectionStart = 70560.5;
  item->SelectionEnd = 123480;
  AddSelectionAsSegment(*item, segments, channel);
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_NEAR(segments[3]->StartPosition, 0.2, 1e-9);  // after the others: no sorting
  EXPECT_NEAR(segments[3]->Duration, 0.15, 1e-9);
  ExpectPairsOfSegments();
  // An empty selection is a segment of no length.
  item->SelectionEnd = item->SelectionStart;
  AddSelectionAsSegment(*item, segments, channel);
  ASSERT_EQ(segments.size(), 5u);
  EXPECT_EQ(segments[4]->Duration, 0);
  ExpectPairsOfSegments();
}

}  // namespace
