// The container tag writers on small hand-built files: where the tag chunk
// goes, what the size fields become (worked out by hand in each test), that
// every byte behind the change is kept, that a replaced chunk gives way with
// exactly its own bytes, and that every refusal and every failed write
// leaves nothing behind but its result code. The source is never written.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ContainerBuilders.h"
#include "TagBuilder.h"
#include "containers/AIFFContainer.h"
#include "containers/DSDIFFContainer.h"
#include "containers/DSFContainer.h"
#include "containers/WAVContainer.h"
#include "core/ByteOrder.h"
#include "id3v2/ID3v2Tag.h"

namespace {

using namespace containertest;
using tags::TID3v2Tag;
using tags::TMemoryStream;

using TWriter = std::function<int(tags::TStream& source, tags::TStream& target)>;

// What one writer call leaves behind. The defaults of -1 stand for "not run yet", and WriteWith
// overwrites all three fields.
struct Written {
  int code = -1;
  Bytes out;
  std::int64_t position = -1;  // where Target was left
};

// Runs the writer from an in-memory copy of `file` into an empty target and collects what the
// tests compare. The check on the source is an EXPECT, so a writer that changed it fails the test
// and still returns its result for the checks that follow.
Written WriteWith(const Bytes& file, const TWriter& writer) {
  TMemoryStream source = Stream(file);
  TMemoryStream target;
  Written w;
  w.code = writer(source, target);
  w.out = target.Data();
  w.position = target.Position();
  EXPECT_EQ(source.Data(), file) << "the source is only read";
  return w;
}

// This and the five factories below fix the size arguments and leave the two streams open, so a
// table of cases can hold any writer as a TWriter. The capture is by value because the lambda runs
// after the factory has returned and its parameters are gone.
TWriter AddWAV(std::uint32_t needed, std::uint32_t padding) {
  return [=](tags::TStream& s, tags::TStream& t) { return tags::AddWAVTagChunk(s, t, needed, padding); };
}
// `old` is the length the caller believes the old tag has, which may differ from the size of its
// chunk: one test passes 5000 for a chunk of 64. All three arguments have the same type, so the
// compiler accepts them in a wrong order.
TWriter ReplaceWAV(std::uint32_t needed, std::uint32_t old, std::uint32_t padding) {
  return [=](tags::TStream& s, tags::TStream& t) { return tags::ReplaceWAVTagChunk(s, t, needed, old, padding); };
}
TWriter AddAIFF(std::uint32_t needed, std::uint32_t padding) {
  return [=](tags::TStream& s, tags::TStream& t) { return tags::AddAIFFTagChunk(s, t, needed, padding); };
}
TWriter ReplaceAIFF(std::uint32_t needed, std::uint32_t old, std::uint32_t padding) {
  return [=](tags::TStream& s, tags::TStream& t) { return tags::ReplaceAIFFTagChunk(s, t, needed, old, padding); };
}
TWriter AddRF64(std::uint32_t needed, std::uint32_t padding) {
  return [=](tags::TStream& s, tags::TStream& t) { return tags::AddRF64TagChunk(s, t, needed, padding); };
}
TWriter ReplaceRF64(std::uint32_t needed, std::uint32_t old, std::uint32_t padding) {
  return [=](tags::TStream& s, tags::TStream& t) { return tags::ReplaceRF64TagChunk(s, t, needed, old, padding); };
}

// Bytes from `from` up to but not including `to`. A `to` beyond the end is clamped, which lets
// From pass the size; `from` isn't clamped, so it must not exceed the size or `to`. Tests assert
// the output size first where a short output would break this.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(std::min(to, b.size())));
}
Bytes From(const Bytes& b, std::size_t from) { return Slice(b, from, b.size()); }
// The four characters of a chunk ID at `at`. It doesn't check the length, so four bytes must exist
// there.
std::string Text4(const Bytes& b, std::size_t at) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4); }
// Also true for an empty range, so the tests that use it check the expected length as well.
bool AllZero(const Bytes& b) {
  return std::all_of(b.begin(), b.end(), [](std::uint8_t x) { return x == 0; });
}

// A tag that needs exactly `needed` bytes: one PRIV frame (10 header bytes,
// 10 frame header bytes, the body).
void FillTo(TID3v2Tag& tag, std::uint32_t needed) {
  // Clearing first lets the size depend on the one frame added below, whatever the tag held
  // before.
  tag.Clear();
  // `needed` must be at least 20, as the subtraction is unsigned and would wrap below that. For
  // 333 the body gets 313 bytes, and 10 + 10 + 313 gives 333 again.
  tag.AddFrameEx(u"PRIV")->Stream.Data() = Bytes(needed - 20, 0x5A);
  // ASSERT_EQ needs a function returning void, and a failure here leaves this helper but not the
  // calling test.
  ASSERT_EQ(tag.CalculateTagSize(0), needed);
}
// The bytes the tag has when saved alone, with the same 0 argument FillTo uses for its size check.
// The DSF and DSDIFF tests compare this image with what the container writers put into the file.
Bytes Rendered(TID3v2Tag& tag) {
  TMemoryStream image;
  EXPECT_EQ(tag.SaveTagToStream(image, 0), tags::id3v2rSuccess);
  return image.Data();
}

// fmt (8 + 16) and data (8 + 400): RIFF size 4 + 24 + 408 = 436, file 444.
Bytes SimpleWAV() { return RiffFile(Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Bytes(400, 0x11))})); }
// The added chunks begin at offset 444, behind the 12-byte header, fmt (12 to 36) and data (36 to
// 444). For a tag chunk put first, the ID is therefore at 444, the size at 448 and the content at
// 452, the offsets used throughout the WAV tests.
Bytes WAVWith(const Bytes& moreChunks) {
  return RiffFile(Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Bytes(400, 0x11)), moreChunks}));
}
// Takes the bytes by value, so the caller's buffer stays as it was. The lowest byte goes first:
// 469 is 0x1D5 and is stored as D5 01 00 00.
Bytes Patched32LE(Bytes b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

// --- WAV -------------------------------------------------------------------------

TEST(AddWAVTagChunk, AppendsTheChunkBehindTheDataAndGrowsTheRIFFSize) {
  const Bytes file = SimpleWAV();
  const Written w = WriteWith(file, AddWAV(100, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // Content 100 + 4096 = 4196; RIFF 436 + 8 + 4196 = 4640; file 444 + 8 + 4196.
  ASSERT_EQ(w.out.size(), 4648u);
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), 4640u);
  EXPECT_EQ(Text4(w.out, 444), "id3 ");
  EXPECT_EQ(tags::ReadLE32(&w.out[448]), 4196u);
  // The add and replace writers only make room. The content is all zeros, and the caller puts the
  // tag in afterwards, starting where the target was left.
  EXPECT_TRUE(AllZero(From(w.out, 452)));
  // R is the old RIFF size, 436: the RIFF chunk ends at 436 + 8, and the new chunk's own header
  // takes 8 more, which gives 452.
  EXPECT_EQ(w.position, 452) << "the tag follows at R + 16";
  // Together with the next check this covers all old bytes but 4 to 8, the RIFF size, which is the
  // one field that may change.
  EXPECT_EQ(Slice(w.out, 0, 4), Slice(file, 0, 4));
  EXPECT_EQ(Slice(w.out, 8, 444), Slice(file, 8, 444));
}

// The rounding goes into the stated chunk size itself, so the extra byte counts as padding of the
// tag and no separate pad byte follows the chunk.
TEST(AddWAVTagChunk, RoundsAnOddTagAndPaddingUpToEven) {
  const Written w = WriteWith(SimpleWAV(), AddWAV(101, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // 101 + 4096 = 4197 → 4198; RIFF 436 + 8 + 4198 = 4642.
  EXPECT_EQ(tags::ReadLE32(&w.out[448]), 4198u);
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), 4642u);
  EXPECT_EQ(w.out.size(), 444u + 8 + 4198);
}

TEST(AddWAVTagChunk, MovesBytesBehindTheRIFFChunkBehindTheNewChunk) {
  const Bytes trailing(100, 0xAB);
  // The RIFF size still says 436 here, so these 100 bytes lie outside the RIFF chunk. The new
  // chunk has to go in at 444, before them, to be inside it.
  const Bytes file = Concat({SimpleWAV(), trailing});
  const Written w = WriteWith(file, AddWAV(100, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  ASSERT_EQ(w.out.size(), file.size() + 8 + 4196);
  EXPECT_EQ(Text4(w.out, 444), "id3 ");
  EXPECT_EQ(From(w.out, 444 + 8 + 4196), trailing);
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), 4640u) << "the trailing bytes stay outside the RIFF chunk";
}

TEST(AddWAVTagChunk, TakesThePlaceOfAnEmptyTagChunkInsteadOfAddingASecond) {
  // An empty "id3 " chunk counts as no tag; a second chunk behind it would
  // never be read, so the new chunk replaces its 8 bytes.
  const Bytes list = ChunkLE32("LIST", Bytes(10, 'L'));
  // The empty chunk stands at 444 and LIST at 452, so the new chunk must push LIST back without
  // leaving the old header between them.
  const Bytes file = WAVWith(Concat({ChunkLE32("id3 ", {}), list}));
  const Written w = WriteWith(file, AddWAV(100, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(Text4(w.out, 444), "id3 ");
  EXPECT_EQ(tags::ReadLE32(&w.out[448]), 4196u);
  EXPECT_EQ(From(w.out, 452 + 4196), list);
  // The new chunk brings 8 + 4196 bytes and the old one takes 8 away, so the header bytes cancel
  // out.
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), tags::ReadLE32(&file[4]) + 4196u);
  // Reads the output back with the library's own finder: the tag chunk it comes to must be the new
  // one with 4196 bytes.
  TMemoryStream s = Stream(w.out);
  s.SetPosition(0);
  ASSERT_TRUE(tags::IsRIFFFile(s));
  EXPECT_EQ(tags::FindWAVTagChunk(s), 4196u);
}

TEST(AddWAVTagChunk, CoversALastChunkWhosePadByteTheRIFFSizeForgot) {
  // fmt 24, data 408, LIST of 25 with its pad byte: 34; true RIFF size
  // 4 + 24 + 408 + 34 = 470, stated 469. The new RIFF ends with the new chunk:
  // 478 + 8 + 4196 − 8 = 4674.
  const Bytes file = Patched32LE(WAVWith(ChunkLE32("LIST", Bytes(25, 'L'))), 4, 469);
  ASSERT_EQ(file.size(), 478u);
  const Written w = WriteWith(file, AddWAV(100, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // The stated RIFF size ends the container at 8 + 469 = 477, on LIST's pad byte. The new chunk
  // must start behind that byte, at the even offset 478, or the pad byte would be lost or
  // overwritten.
  EXPECT_EQ(Text4(w.out, 478), "id3 ");
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), 4674u);
  EXPECT_EQ(w.out.size(), 4674u + 8);
}

TEST(ReplaceWAVTagChunk, ResizesTheChunkByTheNewTagLessTheOldOne) {
  // A 2000-byte chunk holding a 1500-byte tag; Needed 3000, Padding 4096:
  // 2000 − 1500 + 3000 + 4096 = 7596, the RIFF size grows by 5596.
  const Bytes list = ChunkLE32("LIST", Bytes(10, 'L'));
  // The chunk is larger than its tag, so 500 bytes lie behind the tag. They stay part of the
  // chunk's size, and the new tag and its padding are added to them: 500 + 3000 + 4096 = 7596.
  Bytes content = ID3v2Tag(1500);
  content.resize(2000, 0);
  const Bytes file = WAVWith(Concat({ChunkLE32("id3 ", content), list}));
  const Written w = WriteWith(file, ReplaceWAV(3000, 1500, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(Text4(w.out, 444), "id3 ");
  EXPECT_EQ(tags::ReadLE32(&w.out[448]), 7596u);
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), tags::ReadLE32(&file[4]) + 5596u);
  EXPECT_TRUE(AllZero(Slice(w.out, 452, 452 + 7596)));
  EXPECT_EQ(From(w.out, 452 + 7596), list);
  EXPECT_EQ(w.position, 452);
}

TEST(ReplaceWAVTagChunk, ShrinksTheFileWhenTheNewTagIsMuchSmaller) {
  // 10000 − 9000 + 100 + 4096 = 5196: the file loses 4804 bytes.
  const Bytes list = ChunkLE32("LIST", Bytes(10, 'L'));
  // Here 1000 bytes lie behind the old tag. They count in the new size too: 1000 + 100 + 4096 =
  // 5196.
  Bytes content = ID3v2Tag(9000);
  content.resize(10000, 0);
  const Bytes file = WAVWith(Concat({ChunkLE32("id3 ", content), list}));
  const Written w = WriteWith(file, ReplaceWAV(100, 9000, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // The file, the chunk size and the RIFF size must all fall by the same 10000 − 5196 = 4804
  // bytes.
  EXPECT_EQ(w.out.size(), file.size() - 4804);
  EXPECT_EQ(tags::ReadLE32(&w.out[448]), 5196u);
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), tags::ReadLE32(&file[4]) - 4804u);
  EXPECT_EQ(From(w.out, 452 + 5196), list);
}

TEST(ReplaceWAVTagChunk, NeverWritesIntoTheNextChunkWhenTheOldTagClaimsMoreThanItsChunk) {
  // The tag's header says 5000 bytes, its chunk holds 64: the chunk gives way
  // with its own 8 + 64 bytes and the chunk behind it stays as it was.
  Bytes tag = ID3v2Tag(64);
  tag[6] = 0, tag[7] = 0, tag[8] = 0x26, tag[9] = 0x7E;  // syncsafe 38 × 128 + 126 = 4990: 5000 bytes
  const Bytes list = ChunkLE32("LIST", Bytes(4000, 'L'));
  const Bytes file = WAVWith(Concat({ChunkLE32("id3 ", tag), list}));
  // Passes on the tag's claim of 5000, as a caller that trusts the tag header would. Without a
  // limit the new size would be 64 − 5000 + 100 + 4096 = −740, which no unsigned size field can
  // hold.
  const Written w = WriteWith(file, ReplaceWAV(100, 5000, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // The old tag counts as at most its chunk: 64 − 64 + 100 + 4096.
  EXPECT_EQ(tags::ReadLE32(&w.out[448]), 4196u);
  EXPECT_EQ(From(w.out, 452 + 4196), list);
  EXPECT_EQ(w.out.size(), file.size() - 64 + 4196);
}

TEST(ReplaceWAVTagChunk, LeavesTheRIFFSizeAloneForATagChunkBehindTheRIFFChunk) {
  const Bytes file = Concat({SimpleWAV(), ChunkLE32("id3 ", ID3v2Tag(64))});
  const Written w = WriteWith(file, ReplaceWAV(100, 64, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // The tag chunk starts at 444, where the RIFF chunk ends, and was not counted in the RIFF size.
  // Adding its growth of 4132 bytes would make that size claim bytes which lie outside the chunk.
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), 436u);
  EXPECT_EQ(tags::ReadLE32(&w.out[448]), 4196u);
  EXPECT_EQ(w.out.size(), 444u + 8 + 4196);
}

// The parameter is the four-character chunk ID under which the old tag is stored.
class WAVTagChunkName : public testing::TestWithParam<const char*> {};

// The replaced chunk keeps the ID it had and isn't renamed to the "id3 " that the add writer uses.
// Its size is worked out as for the others: 64 − 64 + 200 + 4096 = 4296.
TEST_P(WAVTagChunkName, IsReplacedUnderItsOwnName) {
  const std::string id = GetParam();
  const Bytes file = WAVWith(ChunkLE32(id, ID3v2Tag(64)));
  const Written w = WriteWith(file, ReplaceWAV(200, 64, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(Text4(w.out, 444), id);
  EXPECT_EQ(tags::ReadLE32(&w.out[448]), 4296u);
  EXPECT_EQ(w.position, 452);
}

// "ID3 " is how TagLib names it; the finder takes it, so the writer must too.
INSTANTIATE_TEST_SUITE_P(Names, WAVTagChunkName, testing::Values("id3 ", "ID32", "ID3 "));

TEST(WAVTagChunkWriters, SizeFieldsUpToFourGiBAreWrittenAndBeyondRefused) {
  // A RIFF size that leaves exactly room for the new chunk: 0xFFFFFFFE − 8 − 4196.
  const std::uint32_t fits = 0xFFFFFFFEu - 8 - 4196;
  // The patched size is far larger than the 444 bytes that exist, and the writer still accepts it.
  // This lets the test reach the 32-bit limit without a file of 4 GiB.
  const Written ok = WriteWith(Patched32LE(SimpleWAV(), 4, fits), AddWAV(100, 4096));
  ASSERT_EQ(ok.code, tags::id3v2rSuccess);
  EXPECT_EQ(tags::ReadLE32(&ok.out[4]), 0xFFFFFFFEu);

  // Two more bytes bring the new RIFF size to 0x100000000, one more than 32 bits can hold. A sum
  // that wrapped would store 0, so the writer must notice the overflow before it writes anything.
  const Written add = WriteWith(Patched32LE(SimpleWAV(), 4, fits + 2), AddWAV(100, 4096));
  EXPECT_EQ(add.code, tags::id3v2rContainerTooLarge);
  EXPECT_TRUE(add.out.empty());

  // 64 − 64 + 1000 + 4096: the chunk grows by 5032 and the RIFF size with it.
  const Bytes tagged = Patched32LE(WAVWith(ChunkLE32("id3 ", ID3v2Tag(64))), 4, 0xFFFFFF00u);
  // From 0xFFFFFF00 there are 255 bytes left to the limit, and the chunk grows by 5032. The
  // chunk's own size of 5096 would fit, so it is the RIFF size that forces the refusal.
  const Written replace = WriteWith(tagged, ReplaceWAV(1000, 64, 4096));
  EXPECT_EQ(replace.code, tags::id3v2rContainerTooLarge);
  EXPECT_TRUE(replace.out.empty());
}

// One file, the writer to run on it and the code expected. `name` becomes part of the test name,
// so it must be unique within the suite and consist of letters, digits and underscores.
struct RefusalCase {
  const char* name;
  Bytes file;
  TWriter writer;
  int code;
};
class WriterRefusal : public testing::TestWithParam<RefusalCase> {};

// An empty target means that a writer has to finish its checks before the first byte goes out, as
// it has no way here to report a half-written file.
TEST_P(WriterRefusal, ReturnsItsCodeAndWritesNothing) {
  const Written w = WriteWith(GetParam().file, GetParam().writer);
  EXPECT_EQ(w.code, GetParam().code);
  EXPECT_TRUE(w.out.empty());
}

// The data chunk starts at 36, so its size field is at 40. A size of 1000 makes it end at 44 +
// 1000 = 1044, in a file of 444 bytes.
Bytes DataSizePatched(std::uint32_t size) { return Patched32LE(SimpleWAV(), 40, size); }
// The added chunks begin at 454, behind the 12-byte header, COMM (26) and SSND (416). A tag chunk
// put first therefore has its size at 458 and its content at 462.
Bytes AIFFWith(const Bytes& moreChunks, std::string_view form = "AIFF") {
  return FormFile(Concat({ChunkBE32("COMM", Comm(2, 100, 16, RateBE80(44100))), ChunkBE32("SSND", Bytes(408, 0x22)), moreChunks}),
                  form);
}
// A file with the ds64 chunk at 12, which holds the 64-bit RIFF size at 20 and the data size at
// 28. `form` overwrites the form type at 8 and must have four characters, as more would run into
// the ds64 header.
Bytes RF64Simple(std::string_view form = "WAVE") {
  // A data size field of 0xFFFFFFFF says that the real size stands in ds64, here 4000. A writer
  // that took the field at its word would look for the next chunk far beyond the end.
  const Bytes chunks = Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Bytes(4000, 0x33), 0xFFFFFFFF)});
  Bytes file = RF64File(4 + 36 + chunks.size(), 4000, 1000, chunks);
  std::copy(form.begin(), form.end(), file.begin() + 8);
  return file;
}
// Shortens the file but leaves its size fields alone, so the last chunk then claims more bytes
// than exist. `n` must not be larger than the file.
Bytes CutBy(Bytes b, std::size_t n) {
  b.resize(b.size() - n);
  return b;
}

// The codes follow a pattern: a stream that isn't the expected container, or a replace without a
// tag chunk, gives id3v2rUnexpectedError, and a chunk that doesn't fit its file or container gives
// id3v2rInvalidContainer. An RF64 file with a foreign form type is the exception with a code of
// its own, id3v2rInvalidRF64.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriterRefusal,
    testing::Values(
        RefusalCase{"WAVOfAnotherFormType", RiffFile(ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), "AVI "), AddWAV(10, 0),
                    tags::id3v2rUnexpectedError},
        RefusalCase{"ReplaceWAVOfAnotherFormType", RiffFile(ChunkLE32("id3 ", ID3v2Tag()), "AVI "), ReplaceWAV(10, 64, 0),
                    tags::id3v2rUnexpectedError},
        RefusalCase{"ReplaceWAVWithoutTagChunk", SimpleWAV(), ReplaceWAV(10, 64, 0), tags::id3v2rUnexpectedError},
        RefusalCase{"AddWAVBehindADataChunkBeyondTheEnd", DataSizePatched(1000), AddWAV(10, 0), tags::id3v2rInvalidContainer},
        RefusalCase{"ReplaceWAVTagChunkBeyondTheEnd", CutBy(WAVWith(ChunkLE32("id3 ", ID3v2Tag())), 10), ReplaceWAV(10, 64, 0),
                    tags::id3v2rInvalidContainer},
        RefusalCase{"AIFFOfAnotherFormType", AIFFWith({}, "8SVX"), AddAIFF(10, 0), tags::id3v2rUnexpectedError},
        RefusalCase{"ReplaceAIFFOfAnotherFormType", AIFFWith(ChunkBE32("ID3 ", ID3v2Tag()), "8SVX"), ReplaceAIFF(10, 64, 0),
                    tags::id3v2rUnexpectedError},
        // AIFF's chunk IDs are case-sensitive: "id3 " is no tag chunk there.
        RefusalCase{"ReplaceAIFFFindsNoLowerCaseChunk", AIFFWith(ChunkBE32("id3 ", ID3v2Tag())), ReplaceAIFF(10, 64, 0),
                    tags::id3v2rUnexpectedError},
        RefusalCase{"ReplaceAIFFTagChunkBeyondTheEnd", CutBy(AIFFWith(ChunkBE32("ID3 ", ID3v2Tag())), 2),
                    ReplaceAIFF(10, 64, 0), tags::id3v2rInvalidContainer},
        RefusalCase{"RF64OfAnotherFormType", RF64Simple("WAVX"), AddRF64(10, 0), tags::id3v2rInvalidRF64},
        RefusalCase{"ReplaceRF64OfAnotherFormType", RF64Simple("WAVX"), ReplaceRF64(10, 64, 0), tags::id3v2rInvalidRF64},
        RefusalCase{"RF64WithoutDs64",
                    ByteWriter().Text("RF64").LE32(0xFFFFFFFF).Text("WAVE").Raw(ChunkLE32("fmt ", FmtPCM(2, 44100, 16))),
                    AddRF64(10, 0), tags::id3v2rUnexpectedError},
        RefusalCase{"ReplaceRF64WithoutTagChunk", RF64Simple(), ReplaceRF64(10, 64, 0), tags::id3v2rUnexpectedError},
        RefusalCase{"RF64DataBeyondTheEnd", CutBy(RF64Simple(), 1), AddRF64(10, 0), tags::id3v2rInvalidContainer},
        // ds64's RIFF size (at 20) of 11 ends the container at 19, inside the
        // ds64 chunk's own header (12 to 20).
        RefusalCase{"RF64WhoseSizeLeavesOutItsDs64Header", Patched32LE(RF64Simple(), 20, 11), AddRF64(10, 0),
                    tags::id3v2rInvalidContainer},
        RefusalCase{"NoContainerAtAll", Bytes(64, 0), AddWAV(10, 0), tags::id3v2rUnexpectedError},
        RefusalCase{"EmptyStream", Bytes{}, AddAIFF(10, 0), tags::id3v2rUnexpectedError}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

// --- AIFF ------------------------------------------------------------------------

TEST(AddAIFFTagChunk, AppendsAnID3ChunkWithBigEndianSizes) {
  // COMM 8 + 18, SSND 8 + 408: FORM size 4 + 26 + 416 = 446, file 454.
  const Bytes file = AIFFWith({});
  // Checks the layout worked out above first, because the fixed offsets below depend on it.
  ASSERT_EQ(file.size(), 454u);
  const Written w = WriteWith(file, AddAIFF(100, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(tags::ReadBE32(&w.out[4]), 446u + 8 + 4196);
  EXPECT_EQ(Text4(w.out, 454), "ID3 ");
  EXPECT_EQ(tags::ReadBE32(&w.out[458]), 4196u);
  EXPECT_EQ(w.position, 462);
  EXPECT_EQ(w.out.size(), 454u + 8 + 4196);
}

TEST(AddAIFFTagChunk, PutsAPadByteBehindALastChunkThatEndsTheFileOnAnOddOffset) {
  // COMM 26, then SSND with 409 bytes and no pad byte: the file ends at
  // 12 + 26 + 417 = 455. The zero byte goes at 455, the chunk at 456, and the
  // FORM size covers everything: 456 + 8 + 4196 − 8.
  const Bytes file = FormFile(Concat({ChunkBE32("COMM", Comm(2, 100, 16, RateBE80(44100))),
                                      ByteWriter().Text("SSND").BE32(409).Raw(Bytes(409, 0x22)).bytes()}));
  ASSERT_EQ(file.size(), 455u);
  TMemoryStream s = Stream(file);
  // The writer can only repair a file that the structure check lets through, so a missing last pad
  // byte must not count as a chunk beyond the end.
  EXPECT_TRUE(tags::CheckAIFFStructure(s)) << "only the pad byte is missing";
  const Written w = WriteWith(file, AddAIFF(100, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(Slice(w.out, 0, 4), Slice(file, 0, 4));
  // Leaves out bytes 4 to 8, the FORM size, which has to change. All other old bytes must stay, up
  // to the odd end at 455.
  EXPECT_EQ(Slice(w.out, 8, 455), Slice(file, 8, 455));
  // IFF chunks start on even offsets. Without this zero the new ID would stand at 455, while a
  // reader that skips the pad byte looks for it at 456.
  EXPECT_EQ(w.out[455], 0);
  EXPECT_EQ(Text4(w.out, 456), "ID3 ");
  EXPECT_EQ(tags::ReadBE32(&w.out[4]), 456u + 4196);
  EXPECT_EQ(w.out.size(), 456u + 8 + 4196);
  EXPECT_EQ(w.position, 464);
}

TEST(ReplaceAIFFTagChunk, ResizesTheID3ChunkAndKeepsWhatFollows) {
  const Bytes after = ChunkBE32("ANNO", Bytes(7, 'a'));
  // The form type AIFC is accepted like AIFF, while the 8SVX of the refusal cases is not.
  const Bytes file = AIFFWith(Concat({ChunkBE32("ID3 ", ID3v2Tag(64)), after}), "AIFC");
  const Written w = WriteWith(file, ReplaceAIFF(300, 64, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(Text4(w.out, 454), "ID3 ");
  EXPECT_EQ(tags::ReadBE32(&w.out[458]), 4396u);  // 64 − 64 + 300 + 4096
  // The old and the new chunk both have an 8-byte header, so the FORM size changes by the content
  // alone: 4396 − 64 = 4332 more.
  EXPECT_EQ(tags::ReadBE32(&w.out[4]), tags::ReadBE32(&file[4]) - 64 + 4396);
  EXPECT_EQ(From(w.out, 462 + 4396), after);
}

TEST(CheckAIFFStructure, RefusesChunksBeyondTheEndAndAllowsBytesBehindTheFORMChunk) {
  TMemoryStream intact = Stream(AIFFWith(ChunkBE32("ID3 ", ID3v2Tag())));
  EXPECT_TRUE(tags::CheckAIFFStructure(intact));
  // Read as chunks, these 33 bytes would claim a huge size and fail the check. They pass because
  // they lie behind the end that the FORM size states.
  TMemoryStream trailing = Stream(Concat({AIFFWith({}), Bytes(33, 0xEE)}));
  EXPECT_TRUE(tags::CheckAIFFStructure(trailing));
  // The tag chunk is the last one and keeps its stated size, so it now reaches two bytes beyond
  // the end.
  TMemoryStream cut = Stream(CutBy(AIFFWith(ChunkBE32("ID3 ", ID3v2Tag())), 2));
  EXPECT_FALSE(tags::CheckAIFFStructure(cut));
  TMemoryStream other = Stream(AIFFWith({}, "8SVX"));
  EXPECT_FALSE(tags::CheckAIFFStructure(other));
  // Chunks that are all intact aren't enough: a RIFF file is refused for not being a FORM file at
  // all.
  TMemoryStream wav = Stream(SimpleWAV());
  EXPECT_FALSE(tags::CheckAIFFStructure(wav));
}

// --- RF64 ------------------------------------------------------------------------

TEST(AddRF64TagChunk, AppendsBehindThe64BitDataChunkAndGrowsTheDs64RIFFSize) {
  // Header 12, ds64 8 + 28, fmt 24, data 8 + 4000 (size field 0xFFFFFFFF):
  // file 4080, ds64 RIFF size 4072.
  const Bytes file = RF64Simple();
  ASSERT_EQ(file.size(), 4080u);
  const Written w = WriteWith(file, AddRF64(100, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // The 32-bit field keeps its marker, which sends readers to ds64. Growing it like a WAV size
  // would wrap it and destroy the marker.
  EXPECT_EQ(tags::ReadLE32(&w.out[4]), 0xFFFFFFFFu);
  EXPECT_EQ(tags::ReadLE64(&w.out[20]), 4072u + 8 + 4196);
  EXPECT_EQ(tags::ReadLE64(&w.out[28]), 4000u) << "the data size stays";
  EXPECT_EQ(Text4(w.out, 4080), "id3 ");
  EXPECT_EQ(tags::ReadLE32(&w.out[4084]), 4196u);
  EXPECT_EQ(w.position, 4088);
  // Starts behind the 64-bit RIFF size at 20 to 28, so it covers the rest of ds64, fmt and all of
  // the audio.
  EXPECT_EQ(Slice(w.out, 28, 4080), Slice(file, 28, 4080));
}

TEST(ReplaceRF64TagChunk, ResizesTheChunkBehindThe64BitDataChunk) {
  // Built by hand because RF64Simple takes no further chunks. The first three parts of the file
  // are the same, so the tag chunk again starts at 4080 and its content at 4088.
  const Bytes chunks = Concat({ChunkLE32("fmt ", FmtPCM(2, 44100, 16)), ChunkLE32("data", Bytes(4000, 0x33), 0xFFFFFFFF),
                               ChunkLE32("id3 ", ID3v2Tag(64)), ChunkLE32("LIST", Bytes(6, 'L'))});
  const Bytes file = RF64File(4 + 36 + chunks.size(), 4000, 1000, chunks);
  const Written w = WriteWith(file, ReplaceRF64(500, 64, 4096));
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(tags::ReadLE32(&w.out[4084]), 4596u);  // 64 − 64 + 500 + 4096
  // The growth of the chunk goes into the 64-bit size in ds64, just as when a chunk is added.
  EXPECT_EQ(tags::ReadLE64(&w.out[20]), tags::ReadLE64(&file[20]) - 64 + 4596);
  EXPECT_EQ(From(w.out, 4088 + 4596), ChunkLE32("LIST", Bytes(6, 'L')));
  EXPECT_EQ(w.out.size(), file.size() - 64 + 4596);
}

// --- DSF -------------------------------------------------------------------------

TEST(WriteDSFTag, WritesTheTagAtTheEndOfTheDataWhenThereIsNoMetadata) {
  // DSD 28, fmt 52, data 12 + 64: total T = 156, pointer 0.
  const Bytes file = DsfFile({});
  // Both header fields used by these tests are 64-bit little-endian: the total file size at 12 and
  // the pointer to the metadata at 20.
  ASSERT_EQ(tags::ReadLE64(&file[12]), 156u);
  TID3v2Tag tag;
  FillTo(tag, 333);
  const Bytes image = Rendered(tag);
  // Unlike the chunk writers above, this one takes the tag and writes it itself. The last argument
  // repeats the size that FillTo has checked. The odd 333 is kept as it is, without rounding or a
  // pad byte.
  const Written w = WriteWith(file, [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSFTag(tag, s, t, 333); });
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(tags::ReadLE64(&w.out[12]), 156u + 333) << "total T + Needed";
  EXPECT_EQ(tags::ReadLE64(&w.out[20]), 156u) << "the pointer becomes T";
  EXPECT_EQ(From(w.out, 156), image);
  EXPECT_EQ(Slice(w.out, 28, 156), Slice(file, 28, 156));
}

TEST(WriteDSFTag, ReplacesTheTagAtTheEndAndMovesTheTotalByTheDifference) {
  DsfParams p;
  p.tag = ID3v2Tag(1000);
  const Bytes file = DsfFile(p);
  ASSERT_EQ(tags::ReadLE64(&file[12]), 1156u);
  TID3v2Tag tag;
  FillTo(tag, 1200);
  const Written w = WriteWith(file, [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSFTag(tag, s, t, 1200); });
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // 1156 − 1000 + 1200 = 1356. The pointer checked next stays at 156, since the tag still begins
  // where the data ends.
  EXPECT_EQ(tags::ReadLE64(&w.out[12]), 1356u);
  EXPECT_EQ(tags::ReadLE64(&w.out[20]), 156u);
  EXPECT_EQ(w.out.size(), 1356u);
  EXPECT_EQ(From(w.out, 156), Rendered(tag));
}

TEST(WriteDSFTag, KeepsBytesBehindTheOldTagBehindTheNewOne) {
  DsfParams p;
  p.tag = Concat({ID3v2Tag(1000), Bytes(50, 0xCD)});  // the total counts them
  const Bytes file = DsfFile(p);
  TID3v2Tag tag;
  FillTo(tag, 600);
  const Written w = WriteWith(file, [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSFTag(tag, s, t, 600); });
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // Only the 1000 bytes of the old tag give way. The new tag runs from 156 to 756, and the 50
  // other bytes move to directly behind it.
  EXPECT_EQ(w.out.size(), 156u + 600 + 50);
  EXPECT_EQ(tags::ReadLE64(&w.out[12]), w.out.size());
  EXPECT_EQ(From(w.out, 756), Bytes(50, 0xCD));
}

TEST(WriteDSFTag, ATotalThatLeftOutTheTagBecomesTheNewFileSize) {
  DsfParams p;
  p.tag = ID3v2Tag(1000);
  Bytes file = DsfFile(p);
  for (int i = 0; i < 8; ++i) file[12 + i] = static_cast<std::uint8_t>(std::uint64_t{156} >> (8 * i));  // total = end of data
  TID3v2Tag tag;
  FillTo(tag, 400);
  const Written w = WriteWith(file, [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSFTag(tag, s, t, 400); });
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(w.out.size(), 556u);
  // Moving the old total by the difference, as in the tests above, would give 156 + 400 − 1000 =
  // −444. For such a file the total has to come from the size of the new file.
  EXPECT_EQ(tags::ReadLE64(&w.out[12]), 556u);
}

struct DSFClaimCase {
  const char* name;
  Bytes oldTag;  // its header made to claim 256 MiB
  Bytes behind;  // what follows it and stays
};
class WriteDSFTagOverAClaimingTag : public testing::TestWithParam<DSFClaimCase> {};

// An old tag whose header claims more than the file holds gives way with
// what its frames and padding take; the bytes behind them follow the new tag.
TEST_P(WriteDSFTagOverAClaimingTag, KeepsTheBytesBehindItsFramesAndPadding) {
  // The claim of 256 MiB can't be used as the length of the old tag, so the writer has to find the
  // tag's end from its content.
  const DSFClaimCase& c = GetParam();
  DsfParams p;
  p.tag = Concat({tagbuilder::ClaimingSize(c.oldTag, tagbuilder::kLargestTagSize), c.behind});
  TID3v2Tag tag;
  FillTo(tag, 600);
  const Written w = WriteWith(DsfFile(p), [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSFTag(tag, s, t, 600); });
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // Builds the wanted file from scratch with the same helper and compares it whole, which checks
  // the total, the pointer and the audio in one step.
  DsfParams expected;
  expected.tag = Concat({Rendered(tag), c.behind});
  EXPECT_EQ(w.out, DsfFile(expected)) << "the total counts the new tag and what follows it";
}

// In the first case everything from 156 on belongs to the old tag, and the new file has 156 + 600
// = 756 bytes. In the third the 974 zeros can't be told from foreign data and are kept: 156 + 600
// + 974 + 50 = 1780 bytes.
INSTANTIATE_TEST_SUITE_P(
    Tags, WriteDSFTagOverAClaimingTag,
    testing::Values(DSFClaimCase{"PaddedToTheEnd", ID3v2Tag(1000), {}},
                    DSFClaimCase{"BytesBehindTheFrames", ID3v2Tag(26), Bytes(50, 0xCD)},
                    // Zeros with other bytes behind them may begin those bytes.
                    DSFClaimCase{"ZerosAndBytesBehindTheFrames", ID3v2Tag(26), Concat({Bytes(974, 0), Bytes(50, 0xCD)})},
                    DSFClaimCase{"NoFrameBehindTheHeader", tagbytes::ID3v2Header(3, 0, 0), Bytes(50, 0xCD)}),
    [](const testing::TestParamInfo<DSFClaimCase>& p) { return std::string(p.param.name); });

// Overwrites one 64-bit little-endian field of an otherwise intact file: 4 is the size of the DSD
// chunk, 12 the total, 20 the pointer and 84 the size of the data chunk.
Bytes DSFPatched(std::size_t at, std::uint64_t value, const Bytes& tag = {}) {
  DsfParams p;
  p.tag = tag;
  Bytes b = DsfFile(p);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return b;
}

struct DSFRefusal {
  const char* name;
  Bytes file;
};
class WriteDSFTagRefusal : public testing::TestWithParam<DSFRefusal> {};

// The tag itself can be written, so the refusal can only come from the structure of the file.
TEST_P(WriteDSFTagRefusal, GivesTheStructureErrorAndWritesNothing) {
  TID3v2Tag tag;
  FillTo(tag, 100);
  const Written w = WriteWith(GetParam().file, [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSFTag(tag, s, t, 100); });
  EXPECT_EQ(w.code, tags::id3v2rInvalidContainer);
  EXPECT_TRUE(w.out.empty());
}

// The audio lies from 92 to 156, so a pointer or a total of 100 falls inside it, and a total of
// 157 is one byte more than the file has. A DSD chunk size of 40 instead of 28 makes the next
// chunk start 12 bytes into fmt, where no chunk ID stands.
INSTANTIATE_TEST_SUITE_P(
    Files, WriteDSFTagRefusal,
    testing::Values(
        // The tag would split the audio.
        DSFRefusal{"PointerIntoTheData", DSFPatched(20, 100, ID3v2Tag())},
        DSFRefusal{"PointerBeyondTheEnd", DSFPatched(20, 5000, ID3v2Tag())},
        DSFRefusal{"TotalBeyondTheEnd", DSFPatched(12, 157)},
        DSFRefusal{"TotalInsideTheData", DSFPatched(12, 100)},
        DSFRefusal{"DataChunkBeyondTheEnd", DSFPatched(84, 5000)},  // data chunk at 80, its size at 84
        DSFRefusal{"NoFmtChunk", DSFPatched(4, 40)},
        DSFRefusal{"CutInsideTheData", CutBy(DsfFile({}), 10)}),
    [](const testing::TestParamInfo<DSFRefusal>& p) { return std::string(p.param.name); });

TEST(WriteDSFTag, ATagThatCannotBeWrittenGivesItsCodeAndNothingIsWritten) {
  TID3v2Tag tag;
  FillTo(tag, 100);
  tag.MajorVersion = 5;  // no writer for it
  // The file is intact, so the code comes from the tag. The empty target shows that the tag has to
  // be refused before the header and the audio are copied.
  const Written w = WriteWith(DsfFile({}), [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSFTag(tag, s, t, 100); });
  EXPECT_EQ(w.code, tags::id3v2rUnsupportedVersion);
  EXPECT_TRUE(w.out.empty());
}

// --- DSDIFF ----------------------------------------------------------------------

Bytes SimpleDSDIFF(const Bytes& moreChunks = {}) {
  // A FRM8 chunk with 64-bit big-endian sizes: its own size is at 4, and each chunk inside has a
  // 12-byte header. Without `moreChunks` the sound chunk comes last, so its size field can be
  // found by counting back from the end.
  return FormDSD(Concat({Fver(), ChunkBE64("PROP", SoundProperties(2822400, 2)), ChunkBE64("DSD ", Bytes(400, 0x44)), moreChunks}));
}

TEST(WriteDSDIFFTag, AppendsAnID3ChunkWithTheExactSizeAndAPadByteBehindAnOddTag) {
  const Bytes file = SimpleDSDIFF();
  TID3v2Tag tag;
  FillTo(tag, 333);
  const Written w = WriteWith(file, [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSDIFFTag(tag, s, t, 333); });
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  // The FRM8 size grows by 12 + 333 + 1.
  EXPECT_EQ(tags::ReadBE64(&w.out[4]), tags::ReadBE64(&file[4]) + 12 + 333 + 1);
  EXPECT_EQ(Text4(w.out, file.size()), "ID3 ");
  // The size field gives the tag's 333 bytes without the pad byte, while the FRM8 size counts it.
  // This differs from the WAV writer, which rounds the chunk size itself.
  EXPECT_EQ(tags::ReadBE64(&w.out[file.size() + 4]), 333u);
  EXPECT_EQ(Slice(w.out, file.size() + 12, file.size() + 12 + 333), Rendered(tag));
  EXPECT_EQ(w.out.size(), file.size() + 12 + 333 + 1);
  EXPECT_EQ(w.out.back(), 0);
  // Leaves out the FRM8 size at 4 to 12. Everything behind it must be the same as before.
  EXPECT_EQ(Slice(w.out, 12, file.size()), Slice(file, 12, file.size()));
}

TEST(WriteDSDIFFTag, ReplacesTheID3ChunkAndKeepsTheChunksBehindIt) {
  const Bytes comment = ChunkBE64("COMT", Bytes(9, 'c'));
  const Bytes file = SimpleDSDIFF(Concat({ChunkBE64("ID3 ", ID3v2Tag(1000)), comment}));
  // Counts back from the end over the chunk behind the tag and over the tag chunk itself, 12
  // header bytes and 1000 of content.
  const std::size_t tagChunk = file.size() - comment.size() - 1012;
  TID3v2Tag tag;
  FillTo(tag, 200);
  const Written w = WriteWith(file, [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSDIFFTag(tag, s, t, 200); });
  ASSERT_EQ(w.code, tags::id3v2rSuccess);
  EXPECT_EQ(Text4(w.out, tagChunk), "ID3 ");
  EXPECT_EQ(tags::ReadBE64(&w.out[tagChunk + 4]), 200u);
  EXPECT_EQ(From(w.out, tagChunk + 212), comment);
  // The FRM8 size is everything behind its own 12-byte header, so the two must agree in a file
  // without trailing bytes.
  EXPECT_EQ(tags::ReadBE64(&w.out[4]), w.out.size() - 12);
  // 1000 − 200 = 800 bytes fewer. The new tag is even, so no pad byte is added.
  EXPECT_EQ(w.out.size(), file.size() - 800);
}

TEST(WriteDSDIFFTag, RefusesAFormSizeBeyondTheFileAndAChunkBeyondTheEnd) {
  TID3v2Tag tag;
  FillTo(tag, 100);
  auto write = [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSDIFFTag(tag, s, t, 100); };
  Bytes bigForm = SimpleDSDIFF();
  // The size is big-endian, so its lowest byte is the last of the eight, at 11. The form now
  // claims two bytes more than the file holds.
  bigForm[11] += 2;  // the FRM8 size's low byte
  const Written a = WriteWith(bigForm, write);
  EXPECT_EQ(a.code, tags::id3v2rInvalidContainer);
  EXPECT_TRUE(a.out.empty());

  // A sound chunk claiming more than the file, inside a FRM8 chunk that fits.
  Bytes file = SimpleDSDIFF();
  // The sound chunk's 400 bytes end the file and its 8-byte size field stands right before them.
  const std::size_t soundSize = file.size() - 400 - 8;
  // 400 is 0x0190, and byte 6 is the second lowest of the eight. Setting it to 0x10 gives 0x1090 =
  // 4240, more than the file holds, while the FRM8 size stays correct.
  file[soundSize + 6] = 0x10;
  const Written b = WriteWith(file, write);
  EXPECT_EQ(b.code, tags::id3v2rInvalidContainer);
  EXPECT_TRUE(b.out.empty());
}

// --- Write failures --------------------------------------------------------------

// A target that takes only so many bytes, like a full disk.
class TShortStream : public TMemoryStream {
 public:
  // `room` is the number of bytes the target takes in total, over all calls.
  explicit TShortStream(std::int64_t room) : FRoom(room) {}
  // Takes what still fits and returns that count, without throwing. With room for 6, a write of 4
  // returns 4, the next write of 4 returns 2 and later ones return 0. A writer notices the failure
  // only if it compares the returned count with the one it asked for.
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    const std::int64_t n = std::min(count, FRoom);
    FRoom -= n;
    return TMemoryStream::Write(buffer, n);
  }

 private:
  // Bytes still free; each write takes its share away, and it doesn't fall below 0.
  std::int64_t FRoom;
};

TEST(ContainerWriters, AFailingTargetGivesTheWriteErrorAndTheSourceStaysAsItWas) {
  TID3v2Tag tag;
  FillTo(tag, 500);
  // The last two lambdas hold `tag` by reference, which works because it outlives the table. They
  // pass 500, the size it was filled to.
  const std::vector<std::pair<Bytes, TWriter>> cases = {
      {SimpleWAV(), AddWAV(500, 4096)},
      {WAVWith(ChunkLE32("id3 ", ID3v2Tag())), ReplaceWAV(500, 64, 4096)},
      {AIFFWith({}), AddAIFF(500, 4096)},
      {AIFFWith(ChunkBE32("ID3 ", ID3v2Tag())), ReplaceAIFF(500, 64, 4096)},
      {RF64Simple(), AddRF64(500, 4096)},
      {DsfFile({}), [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSFTag(tag, s, t, 500); }},
      {SimpleDSDIFF(), [&](tags::TStream& s, tags::TStream& t) { return tags::WriteDSDIFFTag(tag, s, t, 500); }},
  };
  for (const auto& [file, writer] : cases) {
    // The four limits stop the write at different stages: at the first byte, behind the leading
    // ID, in the middle of the copied file, and near the end. Each writer's output is more than
    // 100 bytes longer than its file, at least 500 for DSF, so the last limit is too small as
    // well.
    for (std::int64_t room : {std::int64_t(0), std::int64_t(6), std::int64_t(file.size() / 2), std::int64_t(file.size() + 100)}) {
      // Fresh streams for each limit, so that neither a moved position nor used-up room carries
      // over from the run before.
      TMemoryStream source = Stream(file);
      TShortStream target(room);
      EXPECT_EQ(writer(source, target), tags::id3v2rWriteError) << Text4(file, 0) << " room " << room;
      EXPECT_EQ(source.Data(), file);
    }
  }
}

}  // namespace
