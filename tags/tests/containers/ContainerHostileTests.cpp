// Hostile and broken containers: huge values in every size field, sizes
// that point past the end, truncated chunks, ds64 and DSD chunks smaller
// than their fields, zero divisors. Every test, finder, reader and check runs
// on each file, from memory and through a buffered file stream: each returns
// its "nothing" result with finite numbers, and the bytes allocated during
// the calls stay within the file's size plus a small constant. A save into
// each container either succeeds whole or leaves the bytes as they were.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "ContainerBuilders.h"
#include "ContainerToolFixtures.h"
#include "containers/AIFFContainer.h"
#include "containers/ContainerInfo.h"
#include "containers/DSDIFFContainer.h"
#include "containers/DSFContainer.h"
#include "containers/WAVContainer.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2Types.h"

// Counts what is allocated while a test has armed the counter.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gAllocated{0};
}  // namespace

// The replacement pairs malloc with free itself; GCC's check sees only the
// inlined free behind operator delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocated.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace containertest;
using tags::TID3v2Tag;

constexpr std::uint64_t kAllOnes64 = ~0ull;
constexpr std::uint32_t kAllOnes32 = 0xFFFFFFFF;
// What the calls may allocate besides nothing: a little bookkeeping.
constexpr std::size_t kAllocationAllowance = 64 * 1024;

struct Outcome {
  std::uint32_t wavTag = 0, rf64Tag = 0, aiffTag = 0, dsfTag = 0, dsdiffTag = 0;
  bool wavOK = false, rf64OK = false, aiffOK = false, dsfOK = false, dsdiffOK = false;
  double playTime = 0;
  std::int32_t bitRate = 0;
  std::int64_t sampleCount = 0;
  double dffPlayTime = 0;
};

// Everything the loader and the saver may call on a container, in their order.
Outcome RunAll(tags::TStream& s) {
  Outcome o;
  TID3v2Tag tag;
  auto probe = [&](bool (*test)(tags::TStream&), std::uint32_t (*find)(tags::TStream&)) -> std::uint32_t {
    s.SetPosition(0);
    return test(s) ? find(s) : 0;
  };
  o.wavTag = probe(tags::IsRIFFFile, tags::FindWAVTagChunk);
  o.rf64Tag = probe(tags::IsRF64File, tags::FindRF64TagChunk);
  o.aiffTag = probe(tags::IsFORMFile, tags::FindAIFFTagChunk);
  o.dsfTag = probe(tags::IsDSFFile, tags::FindDSFTag);
  o.dsdiffTag = probe(tags::IsDSDIFFFile, tags::FindDSDIFFTagChunk);
  s.SetPosition(0);
  const std::uint8_t first = [&] {
    std::uint8_t b = 0;
    s.Read(&b, 1);
    return b;
  }();
  s.SetPosition(0);
  switch (first) {
    case 'R': tags::ReadWaveFmt(tag, s); break;
    case 'F':
      tags::ReadAIFFInformation(tag, s);
      o.dffPlayTime = (tag.DFFInfo.LoadFromStream(s), tag.DFFInfo.PlayTime);
      break;
    case 'D': tags::ReadDSFInfo(tag, s); break;
    default: o.dffPlayTime = (tag.DFFInfo.LoadFromStream(s), tag.DFFInfo.PlayTime); break;
  }
  o.wavOK = tags::CheckWAVStructure(s);
  o.rf64OK = tags::CheckRF64Structure(s);
  o.aiffOK = tags::CheckAIFFStructure(s);
  o.dsfOK = tags::CheckDSFStructure(s);
  o.dsdiffOK = tags::CheckDSDIFFStructure(s);
  o.playTime = tag.PlayTime();
  o.bitRate = tag.BitRate();
  o.sampleCount = tag.SampleCount();
  return o;
}

struct HostileCase {
  const char* name;
  Bytes file;
  std::uint32_t tag;  // the tag size the finder of the file's kind must give
  bool structureOK;   // what the structure check of the file's kind must say
};

Bytes Patched(Bytes b, std::size_t at, std::uint64_t value, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * (bigEndian ? bytes - 1 - i : i)));
  return b;
}
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

Bytes WAV() {
  return RiffFile(Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Bytes(400)), ChunkLE32("id3 ", ID3v2Tag())}));
}
Bytes RF64() {
  const Bytes chunks = Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Bytes(400), kAllOnes32),
                               ChunkLE32("id3 ", ID3v2Tag())});
  return RF64File(4 + 36 + chunks.size(), 400, 100, chunks);
}
Bytes AIFF() {
  return FormFile(Concat({ChunkBE32("COMM", Comm(2, 100, 16, RateBE80(44100))), ChunkBE32("SSND", Bytes(408)),
                          ChunkBE32("ID3 ", ID3v2Tag())}));
}
Bytes DSF() {
  DsfParams p;
  p.tag = ID3v2Tag();
  return DsfFile(p);
}
Bytes DSDIFF() {
  return FormDSD(Concat({Fver(), ChunkBE64("PROP", SoundProperties(2822400, 2)), ChunkBE64("DSD ", Bytes(400)),
                         ChunkBE64("ID3 ", ID3v2Tag())}));
}
// Offsets in DSDIFF(): FVER at 16 (size field 20), PROP at 32 (size field
// 36), its "SND " at 44, FS at 48 (size field 52).
constexpr std::size_t kFverSizeField = 20, kPropSizeField = 36, kFsSizeField = 52;

Bytes ManyEmptyChunks(std::string_view id, std::size_t count, bool sizes64) {
  ByteWriter w;
  for (std::size_t i = 0; i < count; ++i) {
    w.Text(id);
    sizes64 ? w.BE64(0) : w.LE32(0);
  }
  return w;
}

class HostileContainer : public testing::TestWithParam<HostileCase> {};

void CheckOutcome(const HostileCase& c, const Outcome& o) {
  const char kind = c.file.empty() ? 0 : static_cast<char>(c.file[0]);
  const bool rf64 = c.file.size() > 1 && c.file[1] == 'F';
  switch (kind) {
    case 'R':
      EXPECT_EQ(rf64 ? o.rf64Tag : o.wavTag, c.tag);
      EXPECT_EQ(rf64 ? o.rf64OK : o.wavOK, c.structureOK);
      break;
    case 'F':
      if (c.file.size() > 3 && c.file[3] == '8') {
        EXPECT_EQ(o.dsdiffTag, c.tag);
        EXPECT_EQ(o.dsdiffOK, c.structureOK);
      } else {
        EXPECT_EQ(o.aiffTag, c.tag);
        EXPECT_EQ(o.aiffOK, c.structureOK);
      }
      break;
    case 'D':
      EXPECT_EQ(o.dsfTag, c.tag);
      EXPECT_EQ(o.dsfOK, c.structureOK);
      break;
    default:
      break;
  }
  EXPECT_TRUE(std::isfinite(o.playTime) && o.playTime >= 0) << o.playTime;
  EXPECT_TRUE(std::isfinite(o.dffPlayTime) && o.dffPlayTime >= 0) << o.dffPlayTime;
  EXPECT_GE(o.bitRate, 0);
  EXPECT_GE(o.sampleCount, 0);
}

TEST_P(HostileContainer, FromMemoryGivesNothingWithinBoundedMemory) {
  const HostileCase& c = GetParam();
  tags::TMemoryStream s = Stream(c.file);
  gAllocated = 0;
  gCounting = true;
  const Outcome o = RunAll(s);
  gCounting = false;
  EXPECT_LE(gAllocated.load(), c.file.size() + kAllocationAllowance);
  CheckOutcome(c, o);
}

TEST_P(HostileContainer, ThroughABufferedFileGivesTheSame) {
  const HostileCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string path = dir / "hostile.bin";
  testsupport::WriteFileBytes(path, c.file);
  OpenedFile f = OpenBuffered(path);
  ASSERT_TRUE(f.stream);
  const Outcome o = RunAll(*f.stream);
  CheckOutcome(c, o);
  tags::TMemoryStream m = Stream(c.file);
  const Outcome fromMemory = RunAll(m);
  EXPECT_EQ(o.playTime, fromMemory.playTime);
  EXPECT_EQ(o.dffPlayTime, fromMemory.dffPlayTime);
  EXPECT_EQ(o.wavTag | o.rf64Tag | o.aiffTag | o.dsfTag | o.dsdiffTag,
            fromMemory.wavTag | fromMemory.rf64Tag | fromMemory.aiffTag | fromMemory.dsfTag | fromMemory.dsdiffTag);
}

// The save goes through the container's writer, so it takes the containers
// alone (not the files that only look like one).
class HostileContainerSave : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileContainerSave, SucceedsWholeOrLeavesTheFileAsItWas) {
  const HostileCase& c = GetParam();
  tags::TMemoryStream s = Stream(c.file);
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"Hostile", tags::teUTF8);
  const int result = tag.SaveToStream(s, false);
  if (result != tags::id3v2rSuccess) {
    EXPECT_EQ(s.Data(), c.file) << result;
    return;
  }
  TID3v2Tag back;
  ASSERT_EQ(back.LoadFromStream(s, false), tags::id3v2rSuccess);
  EXPECT_EQ(back.GetText(u"TIT2"), u"Hostile");
}

std::string CaseName(const testing::TestParamInfo<HostileCase>& p) { return p.param.name; }

// Offsets in WAV(): fmt chunk at 12 (size field 16), data at 36 (size 40),
// id3 at 444 (size 448). In RF64(): ds64 size 16, data size 28, sample count
// 36; fmt at 48, data at 72 (size 76).
const std::vector<HostileCase> kContainers = {
    HostileCase{"WAVIntact", WAV(), 64, true},
    HostileCase{"WAVRIFFSizeAllOnes", Patched(WAV(), 4, kAllOnes32, 4, false), 64, true},
    HostileCase{"WAVFmtSizeAllOnes", Patched(WAV(), 16, kAllOnes32, 4, false), 0, false},
    HostileCase{"WAVDataSizeAllOnes", Patched(WAV(), 40, kAllOnes32, 4, false), 0, false},
    HostileCase{"WAVTagChunkSizeAllOnes", Patched(WAV(), 448, kAllOnes32, 4, false), kAllOnes32, false},
    HostileCase{"WAVCutInsideTheTagChunkHeader", Cut(WAV(), 448), 0, false},
    HostileCase{"WAVCutInsideFmt", Cut(WAV(), 30), 0, false},
    HostileCase{"WAVOnlySignature", Bytes{'R', 'I', 'F', 'F'}, 0, false},
    HostileCase{"WAVZeroBlockAlignAndRate", Patched(Patched(WAV(), 24, 0, 4, false), 32, 0, 2, false), 64, true},
    HostileCase{"WAVManyEmptyChunks", RiffFile(ManyEmptyChunks("JUNK", 100000, false)), 0, true},
    HostileCase{"WAVMegabyteOfZeros", RiffFile(Bytes(1 << 20, 0)), 0, true},
    HostileCase{"RF64Intact", RF64(), 64, true},
    HostileCase{"RF64Ds64SizeAllOnes", Patched(RF64(), 16, kAllOnes32, 4, false), 0, false},
    HostileCase{"RF64Ds64SizeZero", Patched(RF64(), 16, 0, 4, false), 0, false},
    HostileCase{"RF64Ds64Size27", Patched(RF64(), 16, 27, 4, false), 0, false},
    HostileCase{"RF64DataSizeAllOnes", Patched(RF64(), 28, kAllOnes64, 8, false), 0, false},
    // A data size of 0: the walk reads the audio as empty chunks and still
    // reaches the tag chunk behind it.
    HostileCase{"RF64DataSizeZero", Patched(RF64(), 28, 0, 8, false), 64, true},
    HostileCase{"RF64SampleCountAllOnes", Patched(RF64(), 36, kAllOnes64, 8, false), 64, true},
    HostileCase{"RF64CutInsideDs64", Cut(RF64(), 30), 0, false},
    HostileCase{"AIFFIntact", AIFF(), 64, true},
    HostileCase{"AIFFFormSizeAllOnes", Patched(AIFF(), 4, kAllOnes32, 4, true), 64, true},
    HostileCase{"AIFFCommSizeAllOnes", Patched(AIFF(), 16, kAllOnes32, 4, true), 0, false},
    HostileCase{"AIFFSoundSizeAllOnes", Patched(AIFF(), 42, kAllOnes32, 4, true), 0, false},
    HostileCase{"AIFFCutInsideComm", Cut(AIFF(), 25), 0, false},
    HostileCase{"AIFFManyEmptyChunks", FormFile(ManyEmptyChunks("JUNK", 100000, false)), 0, true},
    HostileCase{"DSFIntact", DSF(), 64, true},
    HostileCase{"DSFDSDChunkSizeZero", Patched(DSF(), 4, 0, 8, false), 64, true},
    HostileCase{"DSFDSDChunkSizeAllOnes", Patched(DSF(), 4, kAllOnes64, 8, false), 64, true},
    HostileCase{"DSFTotalSizeAllOnes", Patched(DSF(), 12, kAllOnes64, 8, false), 64, false},
    HostileCase{"DSFPointerAllOnes", Patched(DSF(), 20, kAllOnes64, 8, false), 0, true},
    HostileCase{"DSFPointerHalfway", Patched(DSF(), 20, 1ull << 63, 8, false), 0, true},
    // Channels, bits and samples all ones at 1 Hz: products far beyond 64 bits.
    HostileCase{"DSFHugeCounts",
                Patched(Patched(Patched(Patched(DSF(), 52, kAllOnes32, 4, false), 56, 1, 4, false), 60, kAllOnes32, 4,
                                false),
                        64, kAllOnes64, 8, false),
                64, true},
    HostileCase{"DSFCutInsideFmt", Cut(DSF(), 50), 0, false},
    HostileCase{"DSDIFFIntact", DSDIFF(), 64, true},
    HostileCase{"DSDIFFFormSizeAllOnes", Patched(DSDIFF(), 4, kAllOnes64, 8, true), 64, false},
    HostileCase{"DSDIFFFverSizeAllOnes", Patched(DSDIFF(), kFverSizeField, kAllOnes64, 8, true), 0, true},
    HostileCase{"DSDIFFPropSizeAllOnes", Patched(DSDIFF(), kPropSizeField, kAllOnes64, 8, true), 0, true},
    HostileCase{"DSDIFFPropSizeHuge", Patched(DSDIFF(), kPropSizeField, 1ull << 62, 8, true), 0, true},
    HostileCase{"DSDIFFFsSizeAllOnes", Patched(DSDIFF(), kFsSizeField, kAllOnes64, 8, true), 64, true},
    HostileCase{"DSDIFFCutInsideProp", Cut(DSDIFF(), 60), 0, false},
    HostileCase{"DSDIFFManyEmptyChunks", FormDSD(ManyEmptyChunks("XXXX", 100000, true)), 0, true},
    // A sound chunk whose header ends the file and whose size is all but all ones.
    HostileCase{"DSDIFFMonoSoundSizeAllOnes",
                FormDSD(Concat({ChunkBE64("PROP", SoundProperties(1, 1)),
                                ByteWriter().Text("DSD ").BE64(kAllOnes64 - 1).bytes()})),
                0, true},
};

// Files that start like no container: the tests and finders find nothing in them.
const std::vector<HostileCase> kNotContainers = {
    HostileCase{"DSDIFFBehindHugeID3v2",
                Concat({tagbytes::ID3v2Header(3, 0, 0x0FFFFFFF), DSDIFF()}),
                0, false},
    HostileCase{"Empty", Bytes{}, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileContainer, testing::ValuesIn(kContainers), CaseName);
INSTANTIATE_TEST_SUITE_P(NotContainers, HostileContainer, testing::ValuesIn(kNotContainers), CaseName);
INSTANTIATE_TEST_SUITE_P(Files, HostileContainerSave, testing::ValuesIn(kContainers), CaseName);

// A file that starts with an ID3v2 header is a plain file to the save, and
// this header claims 256 MiB but holds no frame: the new tag takes its place
// and the 616 DSDIFF bytes behind it follow the new tag as they were (they
// were lost once, the save leaving nothing but its 4125-byte tag), saved to
// a file or a stream, buffered or not.
TEST(HostileContainerSave, BytesBehindAHugeEmptyTagHeaderFollowTheNewTag) {
  const HostileCase& c = kNotContainers.front();
  ASSERT_STREQ(c.name, "DSDIFFBehindHugeID3v2");
  TID3v2Tag tag;
  tag.SetText(u"TIT2", u"Hostile", tags::teUTF8);
  tags::TMemoryStream newTag;
  ASSERT_EQ(tag.SaveTagToStream(newTag, tag.PaddingToWrite), tags::id3v2rSuccess);
  const Bytes expected = Concat({newTag.Data(), DSDIFF()});
  testsupport::TempDir dir;
  const std::string path = dir / "hostile.dff";
  for (const bool buffered : {false, true}) {
    tags::TMemoryStream s = Stream(c.file);
    ASSERT_EQ(tag.SaveToStream(s, buffered), tags::id3v2rSuccess);
    EXPECT_EQ(s.Data(), expected) << buffered;
    tags::TDFFInfo info;
    ASSERT_TRUE(info.LoadFromStream(s)) << "the DSDIFF data behind the new tag";
    EXPECT_EQ(info.SoundDataLength, 400u);

    testsupport::WriteFileBytes(path, c.file);
    ASSERT_EQ(tag.SaveToFile(tags::Utf8ToString(path), buffered), tags::id3v2rSuccess);
    EXPECT_TRUE(testsupport::ReadFileBytes(path) == expected) << buffered;
  }
}

TEST(HostileContainer, DSDIFFMonoSoundOfAllOnesSizeSaturatesInsteadOfWrapping) {
  tags::TMemoryStream s = Stream(FormDSD(
      Concat({ChunkBE64("PROP", SoundProperties(1, 1)), ByteWriter().Text("DSD ").BE64(kAllOnes64 - 1).bytes()})));
  tags::TDFFInfo info;
  ASSERT_TRUE(info.LoadFromStream(s));
  EXPECT_EQ(info.SampleCount, kAllOnes64);
  EXPECT_TRUE(std::isfinite(info.PlayTime));
  EXPECT_EQ(info.BitRate, 0u);  // 1 Hz, 1 channel: 1 ÷ 8 ÷ 125 bytes rounds to 0
}

TEST(HostileContainer, RF64SampleCountBeyondInt64IsClamped) {
  tags::TMemoryStream s = Stream(Patched(RF64(), 36, kAllOnes64, 8, false));
  TID3v2Tag tag;
  tags::ReadWaveFmt(tag, s);
  EXPECT_EQ(tag.SampleCount(), std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(std::isfinite(tag.PlayTime()));
}

}  // namespace
