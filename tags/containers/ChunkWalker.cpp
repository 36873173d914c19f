// Chunk headers parsed from their bytes, and the forward-only chunk walks.
#include "containers/ChunkWalker.h"

#include <algorithm>
#include <array>
#include <exception>

#include "core/ByteOrder.h"
#include "core/SaturatingCast.h"
#include "core/StreamHelpers.h"

namespace tags {

TChunkHeader TChunkHeader::Parse(std::span<const std::uint8_t> bytes, TChunkSizeForm form, std::int64_t offset) {
  TChunkHeader h;
  h.Offset = offset;
  h.HeaderSize = HeaderSizeOf(form);
  std::copy_n(bytes.begin(), 4, h.ID.begin());
  switch (form) {
    case csf32LE: h.Size = ReadLE32(bytes.data() + 4); break;
    case csf32BE: h.Size = ReadBE32(bytes.data() + 4); break;
    case csf64BE: h.Size = ReadBE64(bytes.data() + 4); break;
  }
  return h;
}

// Adds 1 to an odd size: 5 gives 6, and 6 stays 6. Plain addition would wrap an all-ones 64-bit
// size to 0, and End() would then point back at the chunk's own content.
std::uint64_t TChunkHeader::PaddedSize() const { return SaturatingAdd(Size, Size & 1); }

std::int64_t TChunkHeader::OffsetAfter(std::uint64_t count) const { return SaturatingAdd(ContentOffset(), count); }

TFourCC ReadFourCC(TStream& stream) {
  TFourCC id;
  ReadZeroFilled(stream, id.data(), 4);
  return id;
}

bool ReadSignature(TStream& stream, const TFourCC& signature) {
  try {
    return ReadFourCC(stream) == signature;
  } catch (const std::exception&) {
    return false;
  }
}

std::uint32_t TagChunkSize(const TChunkHeader& chunk) {
  // The cap must come before the cast: a 32-bit size of 0xFFFFFFFF pads to 0x100000000, which a
  // bare cast would turn into 0, the answer for no tag.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk.PaddedSize(), 0xFFFFFFFF));
}

TFormHeader ReadFormHeader(TStream& stream, TChunkSizeForm form) {
  TFormHeader header;
  header.Chunk = ReadChunkHeader(stream, form);
  header.FormType = ReadFourCC(stream);
  return header;
}

TChunkHeader ReadChunkHeader(TStream& stream, TChunkSizeForm form) {
  // Room for the longest header, csf64BE's 12 bytes; the 8-byte forms leave the last four unset,
  // and Parse does not read them.
  std::array<std::uint8_t, 12> bytes;
  const std::int64_t offset = stream.Position();
  ReadZeroFilled(stream, bytes.data(), TChunkHeader::HeaderSizeOf(form));
  return TChunkHeader::Parse(bytes, form, offset);
}

std::size_t ReadChunkContent(TStream& stream, const TChunkHeader& chunk, std::span<std::uint8_t> out) {
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.Size, out.size()));
  // Cleared first because only n bytes are read below: a 16-byte chunk read into 40 bytes leaves
  // 24 zeros.
  std::fill(out.begin(), out.end(), 0);
  ReadZeroFilled(stream, out.data(), static_cast<std::int64_t>(n));
  return n;
}

// FLastContent copies the clamped FNext, which relies on the class declaring FNext first. Until
// the first Next() it keeps SetNextOffset() from going before the start.
TChunkWalker::TChunkWalker(TStream& stream, TChunkSizeForm form, std::int64_t start, std::int64_t limit)
    : FStream(stream), FForm(form), FNext(std::max<std::int64_t>(start, 0)), FLimit(limit), FLastContent(FNext) {}

bool TChunkWalker::Next(TChunkHeader& chunk) {
  // Subtracting from the limit avoids an overflow when FNext has saturated at INT64_MAX. With
  // limit 100 and 8-byte headers, a chunk may start at 92 but not at 93.
  if (FNext > FLimit - TChunkHeader::HeaderSizeOf(FForm)) return false;
  FStream.SetPosition(FNext);
  chunk = ReadChunkHeader(FStream, FForm);
  FLastContent = chunk.ContentOffset();
  FNext = chunk.End();
  return true;
}

void TChunkWalker::SetNextOffset(std::int64_t offset) { FNext = std::max(offset, FLastContent); }

TDs64Chunk TDs64Chunk::Parse(std::span<const std::uint8_t> content) {
  TDs64Chunk d;
  d.RIFFSize = ReadLE64(content.data());
  d.DataSize = ReadLE64(content.data() + 8);
  d.SampleCount = ReadLE64(content.data() + 16);
  d.TableLength = ReadLE32(content.data() + 24);
  return d;
}

TRF64ChunkWalker::TRF64ChunkWalker(TStream& stream, std::int64_t firstChunk, std::int64_t limit)
    : FWalk(stream, csf32LE, firstChunk, limit) {
  TChunkHeader ds64;
  if (!FWalk.Next(ds64) || !ds64.Is(ds64ID) || ds64.Size < TDs64Chunk::kMinContentSize) return;
  FDs64Offset = ds64.Offset;
  std::array<std::uint8_t, TDs64Chunk::kMinContentSize> content;
  ReadZeroFilled(stream, content.data(), static_cast<std::int64_t>(content.size()));
  FDs64 = TDs64Chunk::Parse(content);
  // The table of 64-bit chunk sizes fills the rest; ds64 gets no pad byte.
  FWalk.SetNextOffset(ds64.OffsetAfter(ds64.Size));
  FValid = true;
}

void TRF64ChunkWalker::SetLimit(std::int64_t limit) {
  // Validity can only be withdrawn here; a larger limit later does not restore it. A ds64 chunk at
  // offset 12 needs a limit of at least 20.
  if (FDs64Offset > limit - TChunkHeader::HeaderSizeOf(csf32LE)) FValid = false;
  FWalk.SetLimit(limit);
}

bool TRF64ChunkWalker::Next(TChunkHeader& chunk) {
  if (!FValid || !FWalk.Next(chunk)) return false;
  // FWalk.Next() has already stepped on by the 0xFFFFFFFF marker; this replaces that step with the
  // real length before another header is read.
  if (IsSizedByDs64(chunk)) FWalk.SetNextOffset(chunk.OffsetAfter(FDs64.DataSize));
  return true;
}

// Next() leaves the marker in chunk.Size, so the length of a data chunk has to be asked for here.
std::uint64_t TRF64ChunkWalker::ContentSize(const TChunkHeader& chunk) const {
  return IsSizedByDs64(chunk) ? FDs64.DataSize : chunk.Size;
}

}  // namespace tags
