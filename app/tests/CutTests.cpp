// The cut through the recording host and the real libVexlor.so, on
// hand-built sources of numbered frames (CutTestSupport.h): names, folders,
// the tag in front (read back by mutagen), the boxes, and what a cut leaves
// when a segment has no frames, a copy or a tag fails, the source has no
// frame duration, the library is missing or no folder is chosen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "Cut.h"
#include "CutTestSupport.h"
#include "EncodedAudio.h"
#include "FileSizeLimit.h"
#include "InteropSupport.h"
#include "TagBuilder.h"

namespace {

using namespace cuttest;
using tagbuilder::Latin1Text;
using testsupport::Concat;
using testsupport::ReadFileBytes;
using testsupport::TFileSizeLimit;
using testsupport::WriteFileBytes;

constexpr std::uint32_t kSourceFrames = 500;
constexpr std::size_t kPadding = 4096;  // the tag library's padding of a new tag

TAudioSegmentList Segments(const std::vector<TAudioSegment>& segments) {
  TAudioSegmentList list;
  AudioSegmentsToList(segments, list);
  return list;
}

class Cut : public TCutTest {
 protected:
  // Show.mp3 of 500 numbered frames, behind the tag when one is given.
  std::string MakeSource(const Bytes& tag = {}) {
    const std::string source = Dir / "Show.mp3";
    WriteFileBytes(source, Concat({tag, NumberedFrames(kSourceFrames)}));
    return source;
  }
  // A file that stands under an output's name before the cut.
  void WriteEarlierFile(const std::string& name) { WriteFileBytes(Dir / name, kEarlier); }
  const Bytes kEarlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
};

// One second from 1.0 s: frames 38 to 75 (1.0 / t = 38.28, 38 frames).
const TAudioSegment kOneSecond = {1.0, 1.0};
const Bytes kOneSecondFrames = NumberedFrameRun(38, 38);

// mutagen's reading of a file's tag: "version N", then one line a frame
// with its fields (id3_frames.py values).
std::vector<std::string> MutagenValues(const std::string& path) {
  std::string output;
  EXPECT_EQ(interop::RunFramesScript({"values", path}, &output), 0) << output;
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string MutagenPadding(const std::string& path) {
  std::string output;
  EXPECT_EQ(interop::RunFramesScript({"padding", path}, &output), 0) << output;
  return output;
}

// ---------------------------------------------------------------------------
// Names and folders

TEST_F(Cut, OutputsAreNumberedFromOneWithAtLeastThreeDigits) {
  const std::string source = MakeSource();
  Host.FolderText = U16(Folder("out"));
  // 1234 segments, of which only the 7th and the 1234th hold frames.
  std::vector<TAudioSegment> segments(1234, TAudioSegment{1.0, 0.0});
  segments[6] = segments[1233] = kOneSecond;

  EXPECT_EQ(PerformScanResult(Host, U16(source), Segments(segments)), 2);
  EXPECT_EQ(FolderNames(Folder("out")), (std::vector<std::string>{"Show - 007.mp3", "Show - 1234.mp3"}));
}

TEST_F(Cut, BaseNameDropsOnlyTheLastExtensionAndKeepsIt) {
  const std::string source = Dir / "Live.at.home.mp2";
  WriteFileBytes(source, NumberedFrames(kSourceFrames));
  Host.FolderText = U16(Folder("out"));
  EXPECT_EQ(PerformScanResult(Host, U16(source), Segments({kOneSecond})), 1);
  EXPECT_EQ(FolderNames(Folder("out")), std::vector<std::string>{"Live.at.home - 001.mp2"});
}

TEST_F(Cut, MissingOutputFoldersAreCreatedWithTheirParents) {
  const std::string source = MakeSource();
  Host.FolderText = U16((Dir.path() / "new" / "deeper" / "out").string());  // no trailing "/"

  EXPECT_EQ(PerformScanResult(Host, U16(source), Segments({kOneSecond})), 1);
  EXPECT_EQ(ReadFileBytes(Folder("new/deeper/out") + "Show - 001.mp3"), kOneSecondFrames);
}

TEST_F(Cut, SameAsSourceWinsOverTheFolderText) {
  const std::string source = MakeSource();
  Host.SameAsSource = true;
  Host.FolderText = U16(Folder("elsewhere"));

  EXPECT_EQ(PerformScanResult(Host, U16(source), Segments({kOneSecond})), 1);
  EXPECT_EQ(FolderNames(Dir.path()), (std::vector<std::string>{"Show - 001.mp3", "Show.mp3"}));
}

// ---------------------------------------------------------------------------
// The tag in front

struct TTagCase {
  const char* Name;
  Bytes SourceTag;
  std::vector<std::string> Expected;  // mutagen's values of the output; empty: no tag at all
};

const TTagCase kTagCases[] = {
    {"DropsTheFirstTLENAndSEFC",
     tagbuilder::Tag(3, {{"TIT2", Latin1Text("Title")},
                         {"TLEN", Latin1Text("1000")},
                         {"TPE1", Latin1Text("Artist")},
                         {"SEFC", Latin1Text("500")}}),
     {"version 3", "TIT2 encoding=0 text=['Title']", "TPE1 encoding=0 text=['Artist']"}},
    {"KeepsTheSecondTLEN",
     tagbuilder::Tag(3, {{"TLEN", Latin1Text("1000")}, {"TIT2", Latin1Text("Title")}, {"TLEN", Latin1Text("2000")}}),
     {"version 3", "TIT2 encoding=0 text=['Title']", "TLEN encoding=0 text=['2000']"}},
    {"KeepsVersion24",
     tagbuilder::Tag(4, {{"TIT2", Latin1Text("Title")}, {"TLEN", Latin1Text("1000")}}),
     {"version 4", "TIT2 encoding=0 text=['Title']"}},
    {"WritesVersion22AsVersion23",
     tagbuilder::Tag(2, {{"TT2", Latin1Text("Title")}, {"TLE", Latin1Text("1000")}, {"TP1", Latin1Text("Artist")}}),
     {"version 3", "TIT2 encoding=0 text=['Title']", "TPE1 encoding=0 text=['Artist']"}},
    {"TagOfOnlyTLENAndSEFCLeavesNoTag",
     tagbuilder::Tag(3, {{"SEFC", Latin1Text("500")}, {"TLEN", Latin1Text("1000")}}),
     {}},
    {"NoSourceTagLeavesNoTag", {}, {}},
};

void PrintTo(const TTagCase& c, std::ostream* os) { *os << c.Name; }

class CutTag : public TCutTest, public testing::WithParamInterface<TTagCase> {};

TEST_P(CutTag, OutputCarriesTheSourcesTagLessItsFirstTLENAndSEFC) {
  const TTagCase& c = GetParam();
  const std::string source = Dir / "Show.mp3";
  WriteFileBytes(source, Concat({c.SourceTag, NumberedFrames(kSourceFrames)}));
  Host.FolderText = U16(Folder("out"));

  ASSERT_EQ(PerformScanResult(Host, U16(source), Segments({kOneSecond, {5.0, 1.0}})), 2);
  for (const std::string name : {"Show - 001.mp3", "Show - 002.mp3"}) {
    const std::string output = Folder("out") + name;
    if (c.Expected.empty()) continue;
    EXPECT_EQ(MutagenValues(output), c.Expected) << name;
    EXPECT_EQ(MutagenPadding(output), std::to_string(kPadding) + "\n") << name;
  }
  // The audio behind the tag: 38 frames from 38 and from 191 (5.0 / t = 191.4).
  const Bytes first = ReadFileBytes(Folder("out") + "Show - 001.mp3");
  const Bytes second = ReadFileBytes(Folder("out") + "Show - 002.mp3");
  ASSERT_GE(first.size(), kOneSecondFrames.size());
  EXPECT_EQ(Bytes(first.end() - static_cast<std::ptrdiff_t>(kOneSecondFrames.size()), first.end()), kOneSecondFrames);
  const Bytes secondFrames = NumberedFrameRun(191, 38);
  ASSERT_GE(second.size(), secondFrames.size());
  EXPECT_EQ(Bytes(second.end() - static_cast<std::ptrdiff_t>(secondFrames.size()), second.end()), secondFrames);
  EXPECT_EQ(first.size() - kOneSecondFrames.size(), second.size() - secondFrames.size()) << "one tag for both";
  if (c.Expected.empty()) {
    EXPECT_EQ(first, kOneSecondFrames);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CutTag, testing::ValuesIn(kTagCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// ---------------------------------------------------------------------------
// " Perform the cut " and its boxes

TEST_F(Cut, PerformTheCutWithoutSegmentsShowsOnlyTheErrorBox) {
  ToolButton6Click(Host, U16(Dir / "Show.mp3"), {});
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{ErrorBox(u"There are no segments specified.")});
  EXPECT_EQ(Host.Log.size(), 1u);
}

TEST_F(Cut, PerformTheCutReportsTheFilesWritten) {
  const std::string source = MakeSource();
  Host.SameAsSource = true;
  ToolButton6Click(Host, U16(source), Segments({kOneSecond, {3.0, 1.0}, {6.0, 1.0}}));
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{InformationBox(u"Processing finished, 3 cut(s) saved.")});
  EXPECT_EQ(FolderNames(Dir.path()),
            (std::vector<std::string>{"Show - 001.mp3", "Show - 002.mp3", "Show - 003.mp3", "Show.mp3"}));
}

TEST_F(Cut, CopyMovesTheCurrentBarFromZeroToZero) {
  const std::string source = MakeSource();
  Host.SameAsSource = true;
  ASSERT_EQ(PerformScanResult(Host, U16(source), Segments({{0.0, 2.5}})), 1);
  // 96 frames from frame 0: the engine reports steps 0 and 64 (64 / 96 =
  // 66.7 %) and 100 % at the end; the first report of a cut runs the events.
  EXPECT_EQ(Host.Calls("current"), (std::vector<std::string>{"current 0", "current 66", "current 100", "current 0"}));
  ASSERT_FALSE(Host.Calls("pump").empty());
  EXPECT_EQ(Host.Log[1], "pump");
}

TEST(CopyProgressCallback, RunsTheHostsEventsAtMostEveryTwentyMilliseconds) {
  TRecordingHost host;
  const auto user = reinterpret_cast<std::uint64_t>(static_cast<TCutHost*>(&host));
  std::this_thread::sleep_for(std::chrono::milliseconds(21));
  const auto start = std::chrono::steady_clock::now();
  CopyProgressCallback(0.0, vpsScanning, user);  // 20 ms after any earlier run: runs them
  for (int i = 0; i < 20000; ++i) CopyProgressCallback(50.0, vpsCopying, user);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto pumps = static_cast<long>(host.Calls("pump").size());
  EXPECT_GE(pumps, 1);
  EXPECT_LE(pumps, 1 + elapsed / std::chrono::milliseconds(20));
  // The bar follows Trunc(Percentage), each position set once.
  EXPECT_EQ(host.Calls("current"), std::vector<std::string>{"current 50"});
}

TEST(CopyProgressCallback, SetsTheBarToTheTruncatedPercentageWithinItsRange) {
  TRecordingHost host;
  const auto user = reinterpret_cast<std::uint64_t>(static_cast<TCutHost*>(&host));
  for (const double percentage : {12.99, 99.999, 100.0, 250.0, -3.0, std::nan("")})
    CopyProgressCallback(percentage, vpsCopying, user);
  EXPECT_EQ(host.Calls("current"),
            (std::vector<std::string>{"current 12", "current 99", "current 100", "current 0"}));
}

// ---------------------------------------------------------------------------
// Faults: what the cut leaves behind

TEST_F(Cut, SegmentsOfNoFramesCreateNothingAndLeaveAFileOfTheirNameAlone) {
  const std::string source = MakeSource(tagbuilder::Tag(3, {{"TIT2", Latin1Text("Title")}}));
  Host.SameAsSource = true;
  WriteEarlierFile("Show - 001.mp3");
  // 0.01 s is 0.38 frames; a negative duration (a large negative append, an
  // end marker before its start) would have the engine copy to the end.
  const auto segments = Segments({{1.0, 0.01}, {1.0, 0.0}, {1.0, -5.0}, {2.0, -1e300}});

  EXPECT_EQ(PerformScanResult(Host, U16(source), segments), 0);
  EXPECT_EQ(FolderNames(Dir.path()), (std::vector<std::string>{"Show - 001.mp3", "Show.mp3"}));
  EXPECT_EQ(ReadFileBytes(Dir / "Show - 001.mp3"), kEarlier);
  EXPECT_TRUE(Host.Calls("current").empty());
}

TEST_F(Cut, FailedCopyLeavesNoFileAndAnEarlierOutputAsItWas) {
  const std::string source = MakeSource();
  Host.SameAsSource = true;
  WriteEarlierFile("Show - 002.mp3");
  // The source lasts 13.06 s: segments 2 and 3 start beyond its frames,
  // where the engine finds none to copy.
  const auto segments = Segments({kOneSecond, {20.0, 1.0}, {100.0, 1.0}});

  EXPECT_EQ(PerformScanResult(Host, U16(source), segments), 1);
  EXPECT_EQ(FolderNames(Dir.path()), (std::vector<std::string>{"Show - 001.mp3", "Show - 002.mp3", "Show.mp3"}));
  EXPECT_EQ(ReadFileBytes(Dir / "Show - 002.mp3"), kEarlier);
}

TEST_F(Cut, CopyCutShortByAFullDiskLeavesNothing) {
  const std::string source = MakeSource();
  Host.SameAsSource = true;
  WriteEarlierFile("Show - 001.mp3");
  std::int32_t written = -1;
  {
    // 100 KB takes 245 of the segment's 383 frames (10.0 / t).
    const TFileSizeLimit limit(100'000);
    ASSERT_TRUE(limit.Set());
    written = PerformScanResult(Host, U16(source), Segments({{0.0, 10.0}}));
  }
  EXPECT_EQ(written, 0);
  EXPECT_EQ(FolderNames(Dir.path()), (std::vector<std::string>{"Show - 001.mp3", "Show.mp3"}));
  EXPECT_EQ(ReadFileBytes(Dir / "Show - 001.mp3"), kEarlier);
}

TEST_F(Cut, TagThatCannotBeWrittenLeavesNoUntaggedOutput) {
  // A tag of 40 KB in front of 38 frames (15.8 KB) exceeds 50 KB; the
  // frames alone do not.
  const Bytes privateData(40'000, 0x55);
  const std::string source =
      MakeSource(tagbuilder::Tag(3, {{"PRIV", Concat({tagbuilder::B("owner"), {0}, privateData})}}));
  Host.SameAsSource = true;
  std::int32_t written = -1;
  {
    const TFileSizeLimit limit(50'000);
    ASSERT_TRUE(limit.Set());
    written = PerformScanResult(Host, U16(source), Segments({kOneSecond}));
  }
  EXPECT_EQ(written, 0);
  EXPECT_EQ(FolderNames(Dir.path()), std::vector<std::string>{"Show.mp3"});
}

struct TUnsupportedCase {
  const char* Name;
  std::function<std::string(const testsupport::TempDir&)> Make;  // the source's path
};

// None of them is a plain MPEG stream the tag library measures: it gives
// them no frame duration. twolame's MPEG-2 Layer II (FF F5) scans, and the
// engine finds no frame in it either.
const TUnsupportedCase kUnsupportedCases[] = {
    {"Mpeg2LayerTwo",
     [](const testsupport::TempDir& dir) {
       return testsupport::MakeEncodedFile(dir, "Show.mp2", {.SampleRate = 22050, .Effects = "synth 3 sine 440"},
                                           testsupport::TEncoder::eTwolame, "-b 64");
     }},
    {"WaveFile",
     [](const testsupport::TempDir& dir) {
       const std::string path = dir / "Show.mp3";
       testsupport::MakeWav(path + ".wav", {.Effects = "synth 3 sine 440"});
       std::filesystem::rename(path + ".wav", path);
       return path;
     }},
    {"Garbage",
     [](const testsupport::TempDir& dir) {
       const std::string path = dir / "Show.mp3";
       WriteFileBytes(path, Bytes(100'000, 0x42));
       return path;
     }},
    {"MissingFile", [](const testsupport::TempDir& dir) { return dir / "Show.mp3"; }},
};

void PrintTo(const TUnsupportedCase& c, std::ostream* os) { *os << c.Name; }

class CutUnsupported : public TCutTest, public testing::WithParamInterface<TUnsupportedCase> {};

TEST_P(CutUnsupported, SourceWithoutFrameDurationGetsTheErrorBoxAndNoOutput) {
  const std::string source = GetParam().Make(Dir);
  Host.FolderText = U16(Folder("out"));
  ToolButton6Click(Host, U16(source), Segments({kOneSecond, {2.0, 1.0}}));
  EXPECT_EQ(Host.Boxes, (std::vector<TBox>{ErrorBox(U16(source) + u"\r\nFile format not supported."),
                                           InformationBox(u"Processing finished, 0 cut(s) saved.")}));
  EXPECT_TRUE(FolderNames(Folder("out")).empty());
  EXPECT_TRUE(Host.Calls("current").empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, CutUnsupported, testing::ValuesIn(kUnsupportedCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// ---------------------------------------------------------------------------
// Faults: what a cut needs before it starts

TEST(CutWithoutLibrary, ShowsTheErrorBoxAndTouchesNothing) {
  testsupport::TempDir dir;
  const std::string source = dir / "Show.mp3";
  WriteFileBytes(source, NumberedFrames(kSourceFrames));
  FreeVexlorLibrary();
  ASSERT_FALSE(LoadVexlorLibrary((dir.path() / "nowhere").string()));
  TRecordingHost host;
  host.FolderText = U16((dir.path() / "out").string());

  ToolButton6Click(host, U16(source), Segments({kOneSecond}));
  EXPECT_EQ(host.Boxes,
            std::vector<TBox>{ErrorBox(u"The frame engine library libVexlor.so could not be loaded.")});
  EXPECT_EQ(host.Log.size(), 1u);
  EXPECT_EQ(PerformScanResult(host, U16(source), Segments({kOneSecond})), 0);
  EXPECT_EQ(FolderNames(dir.path().string()), std::vector<std::string>{"Show.mp3"});
  EXPECT_EQ(host.Log.size(), 1u);
}

TEST_F(Cut, EmptyOutputFolderTextIsRefusedInsteadOfTheRoot) {
  // A name no file under the root has, so that a write there would show.
  const std::string base = "StellbrookRootCheck" + std::to_string(::getpid());
  const std::string source = Dir / (base + ".mp3");
  WriteFileBytes(source, NumberedFrames(kSourceFrames));
  Host.SameAsSource = false;
  Host.FolderText.clear();

  ToolButton6Click(Host, U16(source), Segments({kOneSecond}));
  EXPECT_EQ(Host.Boxes, std::vector<TBox>{ErrorBox(u"Please choose an output folder first.")});
  EXPECT_EQ(PerformScanResult(Host, U16(source), Segments({kOneSecond})), 0);
  EXPECT_FALSE(std::filesystem::exists("/" + base + " - 001.mp3"));
  EXPECT_EQ(FolderNames(Dir.path()), std::vector<std::string>{base + ".mp3"});
}

TEST_F(Cut, HandlersRunDuringTheCopyCannotPullTheSegmentsAway) {
  const std::string source = MakeSource();
  Host.SameAsSource = true;
  TAudioSegmentList segments = Segments({kOneSecond, {5.0, 1.0}});
  std::u16string loaded = U16(source);
  // A new scan or a file loaded while the events run frees the window's segments.
  Host.OnProcessMessages = [&] {
    FreeAudioSegments(segments);
    loaded = u"/nonexistent.mp3";
  };
  EXPECT_EQ(PerformScanResult(Host, loaded, segments), 2);
  EXPECT_EQ(FolderNames(Dir.path()), (std::vector<std::string>{"Show - 001.mp3", "Show - 002.mp3", "Show.mp3"}));
}

}  // namespace
