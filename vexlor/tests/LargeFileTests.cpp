// Files above 4 GiB: positions and sizes keep all 64 bits. The files are
// sparse (a hole of zeros between a few real frames), so they cost almost
// no disk space.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "MpegFrames.h"
#include "TagBytes.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

using namespace mpegframes;
using namespace vexlortest;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;
constexpr std::int64_t kLength = 417;

// Writes the pieces at their offsets into a sparse file of the given size;
// false when the file system does not keep the file sparse.
bool WriteSparse(const std::string& path, std::int64_t size,
                 const std::vector<std::pair<std::int64_t, Bytes>>& pieces) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, size) == 0;
  for (const auto& [offset, bytes] : pieces) {
    ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
  }
  struct stat st {};
  ok = ok && ::fstat(fd, &st) == 0 && st.st_blocks * 512 < 16 * 1024 * 1024;
  ::close(fd);
  return ok;
}

class LargeFile : public testing::Test {
 protected:
  TempDir FDir;
};

}  // namespace

TEST_F(LargeFile, FramesBeyond4GiBAreCountedAnalysedAndCopied) {
  // One frame at 0, a hole, three frames from 4 GiB + 1000 on, and the end.
  const std::int64_t far = 4 * kGiB + 1000;
  const Bytes first = StandardFrames(1), rest = Frames(kMpeg1L3_128k_44100, kLength, 3);
  const std::string path = FDir / "large.mp3";
  if (!WriteSparse(path, far + 3 * kLength, {{0, first}, {far, rest}})) GTEST_SKIP() << "no sparse files here";

  const auto count = vexlortest::CountFrames(path);
  EXPECT_EQ(count.Status, vstSuccess);
  EXPECT_EQ(count.FrameCount, 4);
  EXPECT_EQ(count.InvalidFrames, 0);

  const auto a = vexlortest::Analize(path);
  ASSERT_EQ(a.Frames.size(), 4u);
  EXPECT_EQ(a.Frames[0].Position, 0);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(a.Frames[k].Position, far + (k - 1) * kLength) << k;

  const std::string out = FDir / "out.mp3";
  const auto copy = vexlortest::CopyFrames(path, out, {.StartFrame = 1, .FrameCount = -1});
  EXPECT_EQ(copy.Status, vstSuccess);
  EXPECT_EQ(copy.FramesCopied, 3u);
  EXPECT_EQ(copy.FramesSkipped, 2);
  EXPECT_EQ(ReadFileBytes(out), rest);
}

TEST_F(LargeFile, FirstFrameBeyond4GiBIsFound) {
  const std::int64_t far = 5 * kGiB + 7;
  const Bytes frames = StandardFrames(2);
  const std::string path = FDir / "late.mp3";
  // 100 zero bytes follow the frames: the walks meet the end inside them.
  if (!WriteSparse(path, far + 2 * kLength + 100, {{far, frames}})) GTEST_SKIP() << "no sparse files here";

  const auto a = vexlortest::Analize(path);
  EXPECT_EQ(a.Result.Status, vstSuccess);
  ASSERT_EQ(a.Frames.size(), 2u);
  EXPECT_EQ(a.Frames[0].Position, far);
  EXPECT_EQ(a.Frames[1].Position, far + kLength);

  const std::string out = FDir / "out.mp3";
  const auto copy = vexlortest::CopyFrames(path, out, {.StartFrame = 1, .FrameCount = 1});
  EXPECT_EQ(copy.FramesCopied, 1u);
  EXPECT_EQ(ReadFileBytes(out), Slice(frames, kLength, kLength));
}

TEST_F(LargeFile, FileOfNothingButAHoleHasNoFrames) {
  const std::string path = FDir / "hole.mp3";
  if (!WriteSparse(path, 6 * kGiB, {})) GTEST_SKIP() << "no sparse files here";
  EXPECT_EQ(vexlortest::CountFrames(path).Status, vstNoFrames);
}
