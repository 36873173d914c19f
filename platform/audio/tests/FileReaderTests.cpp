// The decoder's buffered file reader against the file's bytes: reads that
// cross the buffer, large reads, and seeks inside and outside the buffer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "FileReader.h"
#include "TestSupport.h"

namespace {

// The variable `at` mirrors the position the reader should hold, so each read is checked against
// `bytes` from there; the fixed seed repeats the same steps every run.
TEST(FileReader, RandomReadsAndSeeksSeeTheFilesBytes) {
  testsupport::TempDir dir;
  testsupport::Bytes bytes(300000);
  std::mt19937 random(7);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  const std::string path = dir / "data.bin";
  testsupport::WriteFileBytes(path, bytes);
  auto reader = audio::TFileReader::Open(path);
  ASSERT_TRUE(reader);

  std::int64_t at = 0;
  // Holds the largest request below, 70000 + 99999 = 169999 bytes.
  std::vector<std::uint8_t> out(200000);
  for (int step = 0; step < 2000; ++step) {
    switch (random() % 4) {
      case 0:
        // Targets run from 0 to 300009, so a seek may land up to 9 bytes past the end.
        at = reader->Seek(static_cast<std::int64_t>(random() % (bytes.size() + 10)), SEEK_SET);
        break;
      case 1:
        // Moves by -34999 to +35000 bytes; near the start the target can be negative.
        at = reader->Seek(-static_cast<std::int64_t>(random() % 70000) + 35000, SEEK_CUR);
        break;
      case 2:
        at = reader->Seek(-static_cast<std::int64_t>(random() % 2000), SEEK_END);
        break;
      default: {
        const std::size_t want = random() % 5 == 0 ? 70000 + random() % 100000 : random() % 3000;
        const std::int64_t n = reader->Read(out.data(), want);
        ASSERT_GE(n, 0);
        // Bytes left, capped by the request: at 299000 with want 3000 it is 1000, and past the end
        // 0.
        const std::int64_t expected = std::clamp<std::int64_t>(static_cast<std::int64_t>(bytes.size()) - at, 0, static_cast<std::int64_t>(want));
        ASSERT_LE(n, expected);
        // Short reads pass, but zero bytes is accepted only when nothing was due.
        if (expected > 0) {
          ASSERT_GT(n, 0);
        }
        for (std::int64_t i = 0; i < n; ++i) ASSERT_EQ(out[i], bytes[at + i]) << at << " " << i;
        at += n;
      }
    }
    if (at < 0) {  // a seek before the start fails and leaves the position alone
      at = reader->Seek(0, SEEK_CUR);
      ASSERT_GE(at, 0);
    }
  }
}

TEST(FileReader, OnlyRegularFilesOpen) {
  testsupport::TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A plain blocking open of a FIFO without a writer would hang here.
  EXPECT_FALSE(audio::TFileReader::Open(fifo));
  EXPECT_FALSE(audio::TFileReader::Open(dir.path().string()));
  EXPECT_FALSE(audio::TFileReader::Open(dir / "missing"));
}

}  // namespace
