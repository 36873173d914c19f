// Chunk headers, the headers that open a container, signature tests and the
// walk from chunk to chunk, shared by the container finders, readers,
// structure checks and writers.
//
// A chunk is a four-character ID, a size field (32-bit little-endian in
// RIFF/RF64, 32-bit big-endian in AIFF, 64-bit big-endian in DSDIFF) and the
// content; an odd-sized content is followed by one pad byte.
//
//   TChunkWalker walk(stream, csf32LE, 12, stream.Size());
//   TChunkHeader chunk;
//   while (walk.Next(chunk)) {            // stream at chunk.ContentOffset()
//     if (chunk.Is(fmtID)) { ... }
//   }
//
// The walk never moves backwards and reads a header only when all of it lies
// before the limit, so no size field can make it loop, go back or run past
// the data. RF64's walk (TRF64ChunkWalker) adds the ds64 chunk and the
// 64-bit data chunk. A container opens with a TFormHeader: a chunk header
// whose ID is the file's signature ("RIFF", "RF64", "FORM", "FRM8"), then the
// form type ("WAVE", "AIFF"/"AIFC", "DSD ").
//
// The containers that can carry an ID3v2 tag build on these: WAV and RF64
// (WAVContainer.h), AIFF/AIFC (AIFFContainer.h), DSF (DSFContainer.h) and
// DSDIFF (DSDIFFContainer.h), each with its signature tests, the finders of
// the tag inside it, the reader of its audio properties, the structure check
// a save runs before it changes the container, and its tag writer. A load
// tries the formats from one start position P0:
//
//   stream.SetPosition(p0);
//   if (IsRIFFFile(stream)) {            // stream now behind "RIFF"
//     ReadWaveFmt(tag, stream);          // position kept
//     if (std::uint32_t n = FindWAVTagChunk(stream)) { /* stream at the chunk's content */ }
//   }
//
// Tests and finders work from the position they are given; the property
// readers and the structure checks address the container from offset 0.
// Bytes beyond the end of the stream read as zeros, every walk only moves
// forward and stops at the end of the stream, and no size field makes
// anything allocate: a hostile or truncated file gives zeros, "no tag" or
// "invalid", never a hang. Tests, finders and checks never throw; the
// property readers let a failing stream's EReadError pass.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/Stream.h"

namespace tags {

// Four-character codes of the containers' signatures, form types and chunks.
using TFourCC = std::array<std::uint8_t, 4>;
constexpr TFourCC FourCC(const char (&s)[5]) {
  return {std::uint8_t(s[0]), std::uint8_t(s[1]), std::uint8_t(s[2]), std::uint8_t(s[3])};
}
inline constexpr TFourCC RIFFID = FourCC("RIFF");
inline constexpr TFourCC RF64ID = FourCC("RF64");
inline constexpr TFourCC WAVEID = FourCC("WAVE");
inline constexpr TFourCC id3ChunkID = FourCC("id3 ");
inline constexpr TFourCC ID32ChunkID = FourCC("ID32");
inline constexpr TFourCC FORMID = FourCC("FORM");
inline constexpr TFourCC AIFFID = FourCC("AIFF");
inline constexpr TFourCC AIFCID = FourCC("AIFC");
inline constexpr TFourCC ID3ChunkID = FourCC("ID3 ");
inline constexpr TFourCC DSDID = FourCC("DSD ");
inline constexpr TFourCC fmtID = FourCC("fmt ");
inline constexpr TFourCC FRM8ID = FourCC("FRM8");

enum TChunkSizeForm { csf32LE, csf32BE, csf64BE };

inline constexpr TFourCC ds64ID = FourCC("ds64");
inline constexpr TFourCC dataID = FourCC("data");

struct TChunkHeader {
  TFourCC ID{};
  std::uint64_t Size = 0;     // the size field as stored
  std::int64_t Offset = 0;    // stream offset of the ID
  std::int64_t HeaderSize = 8;

  static constexpr std::int64_t HeaderSizeOf(TChunkSizeForm form) { return form == csf64BE ? 12 : 8; }
  // bytes holds at least HeaderSizeOf(form) bytes.
  static TChunkHeader Parse(std::span<const std::uint8_t> bytes, TChunkSizeForm form, std::int64_t offset);

  bool Is(const TFourCC& id) const { return ID == id; }
  std::int64_t ContentOffset() const { return Offset + HeaderSize; }
  // The size rounded up to even; a 64-bit size of all ones stays as it is.
  std::uint64_t PaddedSize() const;
  // Where the content plus count bytes end; saturates at INT64_MAX, which no
  // stream reaches.
  std::int64_t OffsetAfter(std::uint64_t count) const;
  // Where the next chunk starts: behind the content and its pad byte.
  std::int64_t End() const { return OffsetAfter(PaddedSize()); }
};

// Four bytes at the stream's position (zeros beyond the end).
TFourCC ReadFourCC(TStream& stream);
// Whether the four bytes at the stream's position are signature; false also
// when the stream fails. The position stays behind them.
bool ReadSignature(TStream& stream, const TFourCC& signature);

// Reads the header at the stream's position (zeros beyond the end) and leaves
// the stream behind it.
TChunkHeader ReadChunkHeader(TStream& stream, TChunkSizeForm form);

// Reads the first out.size() bytes of the content of the chunk the stream
// stands on; bytes the chunk (or the stream) does not have are zero.
// Returns how many bytes the chunk holds of them.
std::size_t ReadChunkContent(TStream& stream, const TChunkHeader& chunk, std::span<std::uint8_t> out);

// What a tag chunk finder reports for the chunk: its size rounded up to even,
// saturated at 32 bits (0 for an empty chunk, which counts as no tag).
std::uint32_t TagChunkSize(const TChunkHeader& chunk);

struct TFormHeader {
  // The signature and size field, then the form type.
  static constexpr std::int64_t SizeOf(TChunkSizeForm form) { return TChunkHeader::HeaderSizeOf(form) + 4; }

  TChunkHeader Chunk;  // ID: the signature; Size: the container's size field
  TFourCC FormType{};

  bool Is(const TFourCC& signature, const TFourCC& formType) const {
    return Chunk.Is(signature) && FormType == formType;
  }
  // Where the container ends by its size field (no pad byte); saturated.
  std::int64_t End() const { return Chunk.OffsetAfter(Chunk.Size); }
};

// Reads the header at the stream's position (zeros beyond the end) and
// leaves the stream behind it.
TFormHeader ReadFormHeader(TStream& stream, TChunkSizeForm form);

// AIFF's two form types, "AIFF" and "AIFC".
inline bool IsAIFFFormType(const TFourCC& type) { return type == AIFFID || type == AIFCID; }

class TChunkWalker {
 public:
  // Walks the chunks from offset start; a chunk counts only when its whole
  // header lies at or before limit.
  TChunkWalker(TStream& stream, TChunkSizeForm form, std::int64_t start, std::int64_t limit);

  // Reads the next chunk's header and leaves the stream at its content;
  // false at the end of the walk.
  bool Next(TChunkHeader& chunk);
  // Lets the next chunk start elsewhere than behind the padded content of the
  // last one (chunks whose length is not their size field). Offsets before
  // the last chunk's content are taken as its content offset: the walk still
  // only moves forward.
  void SetNextOffset(std::int64_t offset);
  std::int64_t NextOffset() const { return FNext; }
  // Moves the limit, for a walk that learns where its container ends only
  // after it was set up.
  void SetLimit(std::int64_t limit) { FLimit = limit; }

 private:
  TStream& FStream;
  TChunkSizeForm FForm;
  std::int64_t FNext;
  std::int64_t FLimit;
  std::int64_t FLastContent;
};

// RF64's ds64 chunk: the 64-bit sizes that the 32-bit size fields cannot hold.
struct TDs64Chunk {
  // Size field, RIFF size, data size, sample count, table length.
  static constexpr std::int64_t kReadSize = 4 + 3 * 8 + 4;
  // The content that holds the three sizes and the table length; a smaller
  // ds64 chunk is invalid.
  static constexpr std::uint64_t kMinContentSize = kReadSize - 4;

  std::uint64_t RIFFSize = 0;
  std::uint64_t DataSize = 0;
  std::uint64_t SampleCount = 0;
  std::uint32_t TableLength = 0;

  // content: the kMinContentSize bytes behind the size field.
  static TDs64Chunk Parse(std::span<const std::uint8_t> content);
};

// The chunks of an RF64 file behind its 12-byte header. The first chunk must
// be "ds64" with at least 28 content bytes; otherwise Valid() is false and
// the walk yields nothing. A "data" chunk whose size field holds 0xFFFFFFFF
// is DataSize() long (the ds64 data size) and has no pad byte.
// Walks on to the first chunk whose ID isTagChunkID takes and leaves the
// stream at its content: its TagChunkSize, 0 when the walk ends first.
template <typename TWalker, typename TIDTest>
std::uint32_t FindTagChunk(TWalker& walk, TIDTest isTagChunkID) {
  TChunkHeader chunk;
  while (walk.Next(chunk)) {
    if (isTagChunkID(chunk.ID)) return TagChunkSize(chunk);
  }
  return 0;
}

class TRF64ChunkWalker {
 public:
  static constexpr std::uint32_t kSizeInDs64 = 0xFFFFFFFF;

  TRF64ChunkWalker(TStream& stream, std::int64_t firstChunk, std::int64_t limit);

  bool Valid() const { return FValid; }
  const TDs64Chunk& Ds64() const { return FDs64; }
  // The chunks behind ds64.
  bool Next(TChunkHeader& chunk);
  std::int64_t NextOffset() const { return FWalk.NextOffset(); }
  // Moves the limit before the walk goes on, without reading ds64 again; a
  // limit that leaves out the ds64 chunk's header makes the walk invalid, as
  // it would have been with that limit from the start.
  void SetLimit(std::int64_t limit);
  // The chunk's content length: the ds64 data size for a 64-bit data chunk.
  std::uint64_t ContentSize(const TChunkHeader& chunk) const;
  // Whether chunk is the data chunk whose length the ds64 chunk holds.
  static bool IsSizedByDs64(const TChunkHeader& chunk) { return chunk.Is(dataID) && chunk.Size == kSizeInDs64; }

 private:
  TChunkWalker FWalk;
  TDs64Chunk FDs64;
  std::int64_t FDs64Offset = 0;
  bool FValid = false;
};

}  // namespace tags
