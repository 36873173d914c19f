// The streams below the tag library: memory and file streams, and the
// 1024-byte buffered stream with the cases its callers depend on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <utility>

#include "TestSupport.h"
#include "core/BufferedStream.h"
#include "core/FileStream.h"
#include "core/MemoryStream.h"

using namespace tags;
using testsupport::Bytes;

namespace {

Bytes Counting(std::size_t n) {
  Bytes b(n);
  // The bytes run 3, 10, 17 and so on, modulo 256. As 7 is odd, positions fewer than 256 apart
  // hold different bytes, so a small shift shows up in a comparison.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// Counts what reaches the inner stream, to show which calls the buffer absorbs.
class CountingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  std::int64_t Read(void* b, std::int64_t n) override { ++reads; return TMemoryStream::Read(b, n); }
  std::int64_t Write(const void* b, std::int64_t n) override { ++writes; return TMemoryStream::Write(b, n); }
  int reads = 0, writes = 0;
};

// Takes only the first bytes of its first write, as a medium that fails once.
class BreaksOffOnceStream : public TMemoryStream {
 public:
  BreaksOffOnceStream(testsupport::Bytes bytes, std::int64_t taken) : TMemoryStream(std::move(bytes)), taken_(taken) {}
  std::int64_t Write(const void* b, std::int64_t n) override {
    // std::exchange returns the old flag and sets it in one step: the first call sees false and
    // goes on to the short write, later calls see true and write everything.
    if (std::exchange(failed_, true)) return TMemoryStream::Write(b, n);
    return TMemoryStream::Write(b, std::min(n, taken_));
  }

 private:
  std::int64_t taken_;
  bool failed_ = false;
};

}  // namespace

TEST(MemoryStream, ReadsWritesAndSeeksLikeAFile) {
  TMemoryStream s;
  const Bytes data = Counting(10);
  EXPECT_EQ(s.Write(data.data(), 10), 10);
  EXPECT_EQ(s.Size(), 10);
  // Four bytes before the end of ten is position 6, so the read of 8 below can deliver only 4.
  EXPECT_EQ(s.Seek(-4, soEnd), 6);
  std::uint8_t b[8]{};
  EXPECT_EQ(s.Read(b, 8), 4);
  EXPECT_EQ(b[0], data[6]);
  // A position behind the end is allowed. Writing one byte at 12 makes the size 13, with bytes 10
  // and 11 as the gap.
  s.SetPosition(12);
  s.Write(data.data(), 1);
  EXPECT_EQ(s.Size(), 13);
  EXPECT_EQ(s.Data()[10], 0) << "a write behind the end fills the gap with zeros";
  // The position stood at 13, behind the new end, and is pulled back to it.
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
}

TEST(FileStream, OpensReadsWritesAndReportsMissingFiles) {
  testsupport::TempDir dir;
  const std::string name = dir / "a.bin";
  EXPECT_EQ(TFileStream::Open(name, TFileMode::fmOpenRead), nullptr);
  {
    auto f = TFileStream::Open(name, TFileMode::fmCreateExclusive);
    ASSERT_NE(f, nullptr);
    const Bytes data = Counting(5000);
    f->WriteBuffer(data.data(), 5000);
    EXPECT_TRUE(f->Flush());
    EXPECT_EQ(f->Size(), 5000);
  }
  EXPECT_EQ(TFileStream::Open(name, TFileMode::fmCreateExclusive), nullptr)
      << "an exclusive create never opens an existing file";
  auto f = TFileStream::Open(name, TFileMode::fmOpenRead);
  ASSERT_NE(f, nullptr);
  Bytes back(5000);
  f->ReadBuffer(back.data(), 5000);
  EXPECT_EQ(back, Counting(5000));
  // The file is at its end now. ReadBuffer must deliver the full count or throw, while Read
  // returns a shorter count.
  EXPECT_THROW(f->ReadBuffer(back.data(), 1), EReadError);
}

TEST(FileStream, OpensRegularFilesOnlyAndNeverWaits) {
  testsupport::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // A plain blocking open of a FIFO for reading waits until a writer comes, so without the refusal
  // this test could hang.
  EXPECT_EQ(TFileStream::Open(dir / "fifo", TFileMode::fmOpenRead), nullptr) << "a FIFO, without waiting for a writer";
  EXPECT_EQ(TFileStream::Open(dir / "fifo", TFileMode::fmOpenReadWrite), nullptr);
  EXPECT_EQ(TFileStream::Open(dir.path().string(), TFileMode::fmOpenRead), nullptr) << "a folder";
  EXPECT_EQ(TFileStream::Open("/dev/zero", TFileMode::fmOpenRead), nullptr) << "a device";
  // The refusal of the device has to leave its reason in errno, which is read here before another
  // call can change it.
  EXPECT_EQ(errno, EINVAL);
}

TEST(NativeFileName, RefusesLoneSurrogatesAndNul) {
  EXPECT_EQ(NativeFileName(u"caf\u00e9.mp3"), std::optional<std::string>("caf\xc3\xa9.mp3"));
  EXPECT_EQ(NativeFileName(std::u16string(u"a") + char16_t(0xD800)), std::nullopt);
  // The length is given because a construction from the bare literal would stop at the NUL and
  // lose it.
  EXPECT_EQ(NativeFileName(std::u16string(u"a\0b", 3)), std::nullopt);
}

TEST(BufferedStream, StartsAtTheInnerStreamsPosition) {
  TMemoryStream inner(Counting(300));
  inner.SetPosition(100);
  TBufferedStream b(inner);
  std::uint8_t x[3];
  ASSERT_EQ(b.Read(x, 3), 3);
  // The wrapper takes over position 100, so the first byte is (100 * 7 + 3) mod 256 = 191.
  // Positions are those of the stream, not offsets in the buffer.
  EXPECT_EQ(x[0], Counting(300)[100]);
  EXPECT_EQ(b.Position(), 103);
}

TEST(BufferedStream, ServesASeekBackFromTheBuffer) {
  CountingStream inner(Counting(5000));
  TBufferedStream b(inner);
  std::uint8_t x[10];
  b.Read(x, 10);
  const int readsBefore = inner.reads;
  // This goes back from 10 to 5, inside the bytes already buffered, so neither the seek nor the
  // read that follows may reach the inner stream.
  b.Seek(-5, soCurrent);
  std::uint8_t y[5];
  ASSERT_EQ(b.Read(y, 5), 5);
  EXPECT_EQ(inner.reads, readsBefore);
  EXPECT_TRUE(std::equal(y, y + 5, x + 5));
}

TEST(BufferedStream, AReadAfterAWritePassesTheWrittenBytesOnFirst) {
  TMemoryStream inner(Counting(100));
  TBufferedStream b(inner);
  const std::uint8_t w[3] = {0xAA, 0xBB, 0xCC};
  b.Write(w, 3);
  std::uint8_t r[4];
  // The three bytes are still pending here. They must go out before the buffer is filled for
  // reading, or they would be lost. Reads and writes share one position, so the read goes on at
  // byte 3.
  ASSERT_EQ(b.Read(r, 4), 4);
  EXPECT_EQ(inner.Data()[0], 0xAA);
  EXPECT_EQ(inner.Data()[2], 0xCC);
  EXPECT_EQ(r[0], Counting(100)[3]);
}

TEST(BufferedStream, AFullBufferIsPassedOnAtOnce) {
  CountingStream inner;
  TBufferedStream b(inner);
  const Bytes data = Counting(1024);
  // Exactly one buffer's worth goes out in a single write, without a Flush.
  b.Write(data.data(), 1024);
  EXPECT_EQ(inner.writes, 1);
  EXPECT_EQ(inner.Data(), data);
}

TEST(BufferedStream, ALargeWriteLandsAtTheLogicalPosition) {
  TMemoryStream inner(Bytes(5000, 0));
  TBufferedStream b(inner);
  std::uint8_t r[10];
  b.Read(r, 10);
  const Bytes data = Counting(2000);
  // Filling the buffer for the ten-byte read may have moved the inner stream far beyond 10. The
  // write has to go back to 10 first; the checks on bytes 9 and 2010 guard both edges of the 2000
  // bytes.
  b.Write(data.data(), 2000);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), inner.Data().begin() + 10));
  EXPECT_EQ(inner.Data()[9], 0);
  EXPECT_EQ(inner.Data()[2010], 0);
  EXPECT_EQ(b.Position(), 2010);
}

TEST(BufferedStream, SeeksAreClampedToTheStream) {
  TMemoryStream inner(Counting(50));
  TBufferedStream b(inner);
  // 50 + 150 would be 200 and is held at 50. The bare memory stream differs: it accepts a position
  // behind its end.
  EXPECT_EQ(b.Seek(150, soEnd), 50);
  EXPECT_EQ(b.Seek(-5, soBeginning), 0);
}

TEST(BufferedStream, SetSizeZeroEmptiesTheStream) {
  TMemoryStream inner(Counting(50));
  TBufferedStream b(inner);
  std::uint8_t r[10];
  b.Read(r, 10);
  // The buffer holds bytes from the read above. They must be dropped with the content, or the last
  // read would still deliver them.
  b.SetSize(0);
  EXPECT_EQ(b.Size(), 0);
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.Read(r, 10), 0);
}

TEST(BufferedStream, FlushPassesPendingBytesOnAndKeepsThePosition) {
  TMemoryStream inner;
  TBufferedStream b(inner);
  const Bytes data = Counting(500);
  b.Write(data.data(), 500);
  EXPECT_EQ(inner.Size(), 0) << "500 bytes stay in the buffer";
  // The position is now 400, in the middle of the pending bytes. Flush has to pass on all 500, not
  // just those up to the position, and leave the position at 400.
  b.Seek(-100, soCurrent);
  b.Flush();
  EXPECT_EQ(inner.Data(), data);
  const std::uint8_t w = 0xEE;
  // Because the position was kept, this byte replaces the one at 400 and the size stays 500.
  b.Write(&w, 1);
  b.Flush();
  EXPECT_EQ(inner.Data()[400], 0xEE);
  EXPECT_EQ(inner.Size(), 500);
}

TEST(BufferedStream, BytesWhoseWriteBrokeOffStayBufferedForTheirPlace) {
  BreaksOffOnceStream inner(Counting(100), 3);
  TBufferedStream b(inner);
  b.Seek(10, soBeginning);
  const Bytes data(20, 0xAB);
  b.Write(data.data(), 20);
  // The inner stream takes 3 of the 20 bytes, which makes Flush fail and leaves the inner position
  // at 13. The second try must aim at 10 again: 20 bytes from 13 on would spoil bytes 30 to 32.
  EXPECT_FALSE(b.Flush());
  EXPECT_TRUE(b.Flush()) << "the second try";
  Bytes expected = Counting(100);
  std::fill_n(expected.begin() + 10, 20, 0xAB);
  EXPECT_EQ(inner.Data(), expected);
}

TEST(BufferedStream, DestroyingTheWrapperLeavesTheInnerStreamUsable) {
  TMemoryStream inner(Counting(10));
  {
    TBufferedStream b(inner);
    std::uint8_t r[4];
    b.Read(r, 4);
  }
  // The wrapper only refers to the inner stream. Its reading ahead may have moved the inner
  // position, so that is set anew.
  inner.SetPosition(0);
  std::uint8_t r[10];
  EXPECT_EQ(inner.Read(r, 10), 10);
}

TEST(BufferedStream, AgreesWithTheInnerStreamOverARandomMixOfCalls) {
  // A differential check: the same operations on a bare memory stream and on a
  // buffered one must leave the same bytes and positions.
  TMemoryStream plain, inner;
  TBufferedStream buffered(inner);
  // A fixed seed repeats the same calls on each run, so a failure can be reproduced.
  std::uint32_t seed = 12345;
  // The low bits of such a generator repeat after short periods, and "% 4" uses just those, so the
  // lowest eight are dropped.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
  Bytes scratchA(3000), scratchB(3000);
  for (int step = 0; step < 4000; ++step) {
    const std::uint32_t op = next() % 4;
    // About one length in eight may run up to 2999 and so exceed the 1024-byte buffer; the others
    // stay below 40 and are gathered in it.
    const std::int64_t n = next() % (next() % 8 == 0 ? 3000 : 40);
    if (op == 0) {
      const Bytes data = Counting(static_cast<std::size_t>(n));
      ASSERT_EQ(plain.Write(data.data(), n), buffered.Write(data.data(), n));
    } else if (op == 1) {
      ASSERT_EQ(plain.Read(scratchA.data(), n), buffered.Read(scratchB.data(), n));
      // Whole arrays can be compared even after a short read, as the bytes behind it are left from
      // earlier reads that agreed.
      ASSERT_EQ(scratchA, scratchB);
    } else if (op == 2) {
      // Targets stay inside the stream, because only the buffered one clamps a seek. An empty
      // stream gives 0 and avoids a modulo by zero.
      const std::int64_t to = plain.Size() ? next() % plain.Size() : 0;
      ASSERT_EQ(plain.Seek(to, soBeginning), buffered.Seek(to, soBeginning));
    } else {
      ASSERT_EQ(plain.Position(), buffered.Position());
      // The buffered size has to count bytes that have not reached the inner stream yet.
      ASSERT_EQ(plain.Size(), buffered.Size());
    }
  }
  buffered.Flush();
  EXPECT_EQ(plain.Data(), inner.Data());
}
