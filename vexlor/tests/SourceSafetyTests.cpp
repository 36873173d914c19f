// What the library does with hostile or unlucky calls: sources that are no
// regular files, a destination that is the source under another name,
// failing writes, files that change during a walk, and null pointers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FileSizeLimit.h"
#include "MpegFrames.h"
#include "TagBytes.h"
#include "SourceFileFixture.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

using namespace mpegframes;
using fixture::TSourceFileTest;
using namespace vexlortest;
using testsupport::ReadFileBytes;
using testsupport::TFileSizeLimit;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

constexpr std::size_t kLength = 417;

// The source: 1000 frames of 417 bytes, no tag.
class SourceSafety : public TSourceFileTest {};

}  // namespace

TEST_F(SourceSafety, SourcesThatAreNotRegularFilesGiveSourceError) {
  const std::string fifo = FDir / "fifo.mp3";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero"), FDir.path().string()}) {
    EXPECT_EQ(vexlortest::CountFrames(name).Status, vstSourceError) << name;
    EXPECT_EQ(vexlortest::Analize(name).Result.Status, vstSourceError) << name;
    EXPECT_EQ(vexlortest::CopyFrames(name, FDestination, {.StartFrame = 0, .FrameCount = 3}).Status, vstSourceError)
        << name;
    EXPECT_EQ(vexlortest::CopyFrames(name, FDestination, {.StartFrame = 0, .FrameCount = -1}).Status, vstNoFrames)
        << name;  // the counting pass fails first
  }
  EXPECT_FALSE(std::filesystem::exists(FDestination));
}

TEST_F(SourceSafety, DestinationThatIsTheSourceIsRefusedWhateverItsName) {
  const std::string folder = FDir.path().filename().string();
  ASSERT_EQ(link(FSource.c_str(), (FDir / "hard.mp3").c_str()), 0);
  ASSERT_EQ(symlink(FSource.c_str(), (FDir / "soft.mp3").c_str()), 0);
  const std::string names[] = {FSource, FDir / "./source.mp3", FDir / ("../" + folder + "/source.mp3"),
                               FDir / "hard.mp3", FDir / "soft.mp3"};
  for (const auto& name : names) {
    for (bool append : {false, true}) {
      const auto r = vexlortest::CopyFrames(FSource, name, {.StartFrame = 2, .FrameCount = 5, .Append = append});
      EXPECT_EQ(r.Status, vstDestinationError) << name << " append " << append;
      EXPECT_EQ(r.FramesCopied, 0u);
      const auto all = vexlortest::CopyFrames(FSource, name, {.StartFrame = 0, .FrameCount = -1, .Append = append});
      EXPECT_EQ(all.Status, vstDestinationError) << name << " append " << append;
    }
  }
  EXPECT_EQ(ReadFileBytes(FSource), FFrames);
}

TEST_F(SourceSafety, DestinationsThatAreNotRegularFilesAreRefused) {
  const std::string fifo = FDir / "out.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(FDir / "folder.mp3");
  for (const std::string& name : {fifo, FDir / "folder.mp3"}) {
    EXPECT_EQ(vexlortest::CopyFrames(FSource, name, {.StartFrame = 0, .FrameCount = 3}).Status, vstDestinationError)
        << name;
  }
}

TEST_F(SourceSafety, FailedWriteEndsTheCopyWithTheWholeFramesWritten) {
  // 100 frames fill one write; 10000 bytes hold 23 whole frames (23 x 417 = 9591).
  TVexlorCopyResult r{};
  {
    TFileSizeLimit limit(10000);
    ASSERT_TRUE(limit.Set());
    r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = 100});
  }
  EXPECT_EQ(r.Status, vstDestinationError);
  EXPECT_EQ(r.FramesCopied, 23u);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(0, 23));
}

TEST_F(SourceSafety, FailedWriteAfterEarlierWritesKeepsAllWholeFrames) {
  // All 1000 frames take more than one write; 300000 bytes hold 719 frames
  // (719 x 417 = 299823, 720 x 417 = 300240).
  TVexlorCopyResult r{};
  {
    TFileSizeLimit limit(300000);
    ASSERT_TRUE(limit.Set());
    r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = -1});
  }
  EXPECT_EQ(r.Status, vstDestinationError);
  EXPECT_EQ(r.FramesCopied, 719u);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(0, 719));
}

TEST_F(SourceSafety, FailedAppendKeepsTheOldBytesAndWholeFrames) {
  const Bytes old(5000, 0x42);
  WriteFileBytes(FDestination, old);
  // 5000 bytes are left below the limit: 11 frames (11 x 417 = 4587).
  TVexlorCopyResult r{};
  {
    TFileSizeLimit limit(10000);
    ASSERT_TRUE(limit.Set());
    r = vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 7, .FrameCount = 50, .Append = true});
  }
  EXPECT_EQ(r.Status, vstDestinationError);
  EXPECT_EQ(r.FramesCopied, 11u);
  EXPECT_EQ(ReadFileBytes(FDestination), Concat({old, SourceFrames(7, 11)}));
}

TEST_F(SourceSafety, CountOfASourceThatGrowsUnderItStopsAtItsSizeWhenOpened) {
  TProgressLog log;
  const std::string path = FSource;
  const Bytes more = StandardFrames(1000);
  log.OnCall = [&](const TProgressCall& call) {
    if (call.Percentage < 100.0 && log.Calls.size() == 1) {
      std::ofstream(path, std::ios::binary | std::ios::app)
          .write(reinterpret_cast<const char*>(more.data()), static_cast<std::streamsize>(more.size()));
    }
  };
  const auto r = vexlortest::CountFrames(FSource, &log);
  EXPECT_EQ(r.Status, vstSuccess);
  EXPECT_EQ(r.FrameCount, 1000);
  EXPECT_EQ(std::filesystem::file_size(FSource), 2000 * kLength);
}

TEST_F(SourceSafety, WalksOverASourceThatShrinksUnderThemEnd) {
  const std::string path = FSource;
  auto shrink = [&](const TProgressCall&) { ASSERT_EQ(truncate(path.c_str(), 20000), 0); };

  TProgressLog countLog;
  countLog.OnCall = shrink;
  const auto counted = vexlortest::CountFrames(FSource, &countLog);
  // The file shrinks at the first report, after 256 frames; the walk ends at
  // the size it opened with, counting what it had read by then (at least the
  // 256 frames) and no frame in the bytes gone.
  EXPECT_EQ(counted.Status, vstSuccess);
  EXPECT_GE(counted.FrameCount, 256);
  EXPECT_LT(counted.FrameCount, 1000);

  WriteFileBytes(FSource, FFrames);
  TProgressLog copyLog;
  copyLog.OnCall = shrink;
  const auto copied =
      vexlortest::CopyFrames(FSource, FDestination, {.StartFrame = 0, .FrameCount = 1000, .Log = &copyLog});
  EXPECT_LT(copied.FramesCopied, 1000u);
  EXPECT_EQ(ReadFileBytes(FDestination), SourceFrames(0, copied.FramesCopied));

  WriteFileBytes(FSource, FFrames);
  TProgressLog analizeLog;
  analizeLog.OnCall = shrink;
  const auto analysed = vexlortest::Analize(FSource, &analizeLog);
  // The count before the analysis shrinks the file at its first report, so
  // the analysis finds the 48 frame headers that start in 20000 bytes (417
  // bytes a frame: 47 whole frames and the header of a 48th).
  EXPECT_EQ(analysed.Result.Status, vstSuccess);
  EXPECT_EQ(analysed.Frames.size(), 48u);
}

TEST_F(SourceSafety, NullRecordsAndNamesGiveAStatusNotACrash) {
  const std::u16string source = U16(FSource);
  TVexlorCountParams countParams{source.c_str(), nullptr, 0};
  EXPECT_EQ(Vexlor().CountFrames(nullptr, &countParams), nullptr);
  EXPECT_EQ(Vexlor().Analize(nullptr, &countParams), nullptr);
  TVexlorCopyParams copyParams{};
  copyParams.FileName = source.c_str();
  copyParams.FrameCount = 1;
  EXPECT_EQ(Vexlor().CopyFrames(nullptr, &copyParams), nullptr);
  EXPECT_EQ(Vexlor().FreeAnalizeResult(nullptr), 0);

  TVexlorCountResult count{};
  EXPECT_EQ(Vexlor().CountFrames(&count, nullptr)->Status, vstSourceError);
  TVexlorAnalizeResult analysis{};
  EXPECT_EQ(Vexlor().Analize(&analysis, nullptr)->Status, vstSourceError);
  EXPECT_EQ(analysis.Frames, nullptr);
  TVexlorCopyResult copy{};
  EXPECT_EQ(Vexlor().CopyFrames(&copy, nullptr)->Status, vstSourceError);

  TVexlorCountParams noName{nullptr, nullptr, 0};
  count = {};
  EXPECT_EQ(Vexlor().CountFrames(&count, &noName)->Status, vstSourceError);
  analysis = {};
  EXPECT_EQ(Vexlor().Analize(&analysis, &noName)->Status, vstSourceError);

  copy = {};
  copyParams.OutputFileName = nullptr;  // the source exists, the destination is not named
  EXPECT_EQ(Vexlor().CopyFrames(&copy, &copyParams)->Status, vstDestinationError);
  copy = {};
  copyParams.FileName = nullptr;
  copyParams.OutputFileName = u"/tmp/unused.mp3";
  EXPECT_EQ(Vexlor().CopyFrames(&copy, &copyParams)->Status, vstSourceError);
}

TEST_F(SourceSafety, NamesThatCannotNameAFileAreMissingFiles) {
  const std::u16string tooLong(5000, u'a');
  const std::u16string loneSurrogate = u"/tmp/a\xD800.mp3";
  for (const auto& name : {tooLong, loneSurrogate}) {
    TVexlorCountParams params{name.c_str(), nullptr, 0};
    TVexlorCountResult r{};
    EXPECT_EQ(Vexlor().CountFrames(&r, &params)->Status, vstSourceError);
  }
}
