// The engine's searches over small hand-built files: the sync search, the
// valid-frame search at the end of a file, the first frame behind the tag,
// the buffered reads across the buffer's edge, and the size by name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FrameSearch.h"
#include "MpegFrames.h"
#include "TagBytes.h"
#include "SourceTag.h"
#include "TestSupport.h"

using namespace vexlor;
using namespace mpegframes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class FrameSearch : public testing::Test {
 protected:
  std::unique_ptr<TSourceFile> Source(const Bytes& bytes, const std::string& name = "source.mp3") {
    FPath = FDir / name;
    WriteFileBytes(FPath, bytes);
    auto source = TSourceFile::Open(U16(FPath));
    EXPECT_TRUE(source);
    return source;
  }
  std::u16string Name() const { return U16(FPath); }

  TempDir FDir;
  std::string FPath;
};

}  // namespace

TEST_F(FrameSearch, SyncSearchFindsTheSecondFFOfFFFFFB) {
  auto s = Source({0x00, 0xFF, 0xFF, 0xFB, 0x90, 0x00});
  EXPECT_EQ(FindFrameSync(*s, 0), 2);
}

TEST_F(FrameSearch, SyncSearchWithoutAStartReturnsTheLastBytesPosition) {
  auto s = Source({0x00, 0x12, 0xFF, 0x00, 0xFF});
  EXPECT_EQ(FindFrameSync(*s, 0), 4);
  EXPECT_EQ(FindFrameSync(*s, 5), 4);   // at the end: the last byte
  EXPECT_EQ(FindFrameSync(*s, 6), -1);  // beyond the end: none
  EXPECT_EQ(FindFrameSync(*s, -7), 4);  // a negative start searches from 0
}

TEST_F(FrameSearch, ValidFrameSearchPassesRejectedStartsByOneByte) {
  // FF FB F0 (bit-rate index 15) is rejected; the search goes on one byte
  // further and finds the valid frame right behind it.
  const Bytes bytes = Concat({{0xFF, 0xFB, 0xF0}, StandardFrames(1)});
  auto s = Source(bytes);
  EXPECT_EQ(FindFrameSync(*s, 0), 0);
  EXPECT_EQ(FindValidFrame(*s, 0), 3);
}

TEST_F(FrameSearch, ValidFrameSearchReturnsAtTheEndOfTheFile) {
  // These positions sent the search round for ever when it restarted at the
  // end; each must return the last byte's position (or -1 past the end).
  auto s = Source(Concat({StandardFrames(1), {0xFF, 0xFB, 0x00}}));
  const std::int64_t size = 417 + 3;
  EXPECT_EQ(FindValidFrame(*s, 1), size - 1);
  EXPECT_EQ(FindValidFrame(*s, size - 1), size - 1);
  EXPECT_EQ(FindValidFrame(*s, size), size - 1);
  EXPECT_EQ(FindValidFrame(*s, size + 1), -1);
  EXPECT_EQ(ReadFrameHeader(*s, size - 1), 0u);
}

TEST_F(FrameSearch, HeadersReadAsZeroWhereFourBytesAreMissing) {
  auto s = Source({0xFF, 0xFB, 0x90});
  EXPECT_EQ(ReadFrameHeader(*s, 0), 0u);
  EXPECT_EQ(ReadFrameHeader(*s, -1), 0u);
  auto t = Source({0xFF, 0xFB, 0x90, 0x64});
  EXPECT_EQ(ReadFrameHeader(*t, 0), 0xFFFB9064u);
}

TEST_F(FrameSearch, SearchesAcrossTheEdgeOfTheReadBuffer) {
  // A frame start whose FF is the buffer's last byte and whose second byte
  // comes from the next fill; then a frame far behind many buffers of junk.
  const std::size_t edge = TSourceFile::kReadBufferSize - 1;
  Bytes bytes(edge, 0x11);
  const Bytes first = StandardFrames(1);
  bytes.insert(bytes.end(), first.begin(), first.end());
  bytes.resize(bytes.size() + 3 * TSourceFile::kReadBufferSize + 5, 0x22);
  const std::size_t second = bytes.size();
  bytes.insert(bytes.end(), first.begin(), first.end());
  auto s = Source(bytes);
  EXPECT_EQ(FindValidFrame(*s, 0), static_cast<std::int64_t>(edge));
  EXPECT_EQ(FindValidFrame(*s, static_cast<std::int64_t>(edge) + 1), static_cast<std::int64_t>(second));
  const auto frame = s->BytesAt(static_cast<std::int64_t>(second), 417);
  EXPECT_EQ(Bytes(frame.begin(), frame.end()), first);
}

TEST_F(FrameSearch, FirstFrameStartsBehindTheTag) {
  // An accepted pair inside the tag (as in picture data) is never found.
  const Bytes tag = tagbytes::ID3v2TagOfSize(4096, {0xFF, 0xFB, 0x90, 0x00}, 200);
  auto s = Source(Concat({tag, StandardFrames(2)}));
  EXPECT_EQ(SourceTagSize(Name()), 4096u);
  std::int64_t offset = 0;
  EXPECT_EQ(FindFirstFrame(*s, Name(), offset), vstSuccess);
  EXPECT_EQ(offset, 4096);
}

TEST_F(FrameSearch, FirstFrameOfAFileWithoutTagMayBeAtZero) {
  auto s = Source(StandardFrames(1));
  EXPECT_EQ(SourceTagSize(Name()), 0u);
  std::int64_t offset = -5;
  EXPECT_EQ(FindFirstFrame(*s, Name(), offset), vstSuccess);
  EXPECT_EQ(offset, 0);
}

TEST_F(FrameSearch, FirstFrameIsNotFoundWhenTheTagRunsPastTheEnd) {
  // The tag says 1000 bytes, the file holds 100.
  Bytes bytes = tagbytes::ID3v2TagOfSize(1000);
  bytes.resize(100);
  bytes.push_back(0xFF);
  bytes.push_back(0xFB);
  auto t = Source(bytes);
  std::int64_t offset = 0;
  EXPECT_EQ(FindFirstFrame(*t, Name(), offset), vstNoFrames);
  EXPECT_EQ(offset, -1);
}

TEST_F(FrameSearch, TagOfAnUnknownVersionIsSearchedLikeAudio) {
  Bytes tag = tagbytes::ID3v2TagOfSize(64, {0xFF, 0xFB}, 30);
  tag[3] = 5;  // major version 5 cannot be loaded: the search starts at 0
  auto s = Source(tag);
  EXPECT_EQ(SourceTagSize(Name()), 0u);
  std::int64_t offset = 0;
  EXPECT_EQ(FindFirstFrame(*s, Name(), offset), vstSuccess);
  EXPECT_EQ(offset, 30);
}

TEST(WavExtension, IsTheLastComponentsEndingInAnyCase) {
  EXPECT_TRUE(HasWavExtension(u"/a/b/c.wav"));
  EXPECT_TRUE(HasWavExtension(u"C.WAV"));
  EXPECT_TRUE(HasWavExtension(u"/x/y.WaV"));
  EXPECT_FALSE(HasWavExtension(u"/x/y.wav.mp3"));
  EXPECT_FALSE(HasWavExtension(u"/x.wav/y"));
  EXPECT_FALSE(HasWavExtension(u"/x/wav"));
  EXPECT_FALSE(HasWavExtension(u"/x/y.wave"));
}

TEST(FileSizeByName, IsMinusOneForAMissingFileAndTheSizeOtherwise) {
  TempDir dir;
  WriteFileBytes(dir / "f", Bytes(1234, 7));
  EXPECT_EQ(GetFileSizeByName(U16(dir / "f")), 1234);
  EXPECT_EQ(GetFileSizeByName(U16(dir / "missing")), -1);
  EXPECT_EQ(GetFileSizeByName(U16(dir / "f/below")), -1);
  EXPECT_EQ(GetFileSizeByName(u""), -1);
  EXPECT_EQ(GetFileSizeByName(std::u16string(1, char16_t(0xD800))), -1);  // a lone surrogate names no file
}

TEST(SourceFileOpen, TakesOnlyRegularFiles) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(TSourceFile::Open(U16(dir / "fifo")));
  EXPECT_FALSE(TSourceFile::Open(u"/dev/null"));
  EXPECT_FALSE(TSourceFile::Open(U16(dir.path().string())));
  EXPECT_FALSE(TSourceFile::Open(U16(dir / "missing")));
  WriteFileBytes(dir / "f", {1, 2, 3});
  EXPECT_TRUE(TSourceFile::Open(U16(dir / "f")));
}
