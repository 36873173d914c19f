// The steps that the container tag writers share; see ContainerWriting.h.
// Copies go in 1 MiB blocks.
#include "containers/ContainerWriting.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

#include "containers/ChunkWalker.h"
#include "core/ByteOrder.h"
#include "core/MemoryStream.h"
#include "core/SaturatingCast.h"
#include "core/StreamHelpers.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2Types.h"

namespace tags {
namespace {

inline constexpr std::int64_t kFormHeaderSize = TFormHeader::SizeOf(csf32LE);  // signature, size, form type
static_assert(kFormHeaderSize == TFormHeader::SizeOf(csf32BE));
inline constexpr std::int64_t kContainerSizeOffset = 4;
// RF64 keeps its real RIFF size in ds64: behind "ds64" and its 4-byte size.
inline constexpr std::int64_t kDs64RIFFSizeOffset = 20;
inline constexpr std::uint64_t kMaxSize32 = 0xFFFFFFFF;

void CopyRange(TStream& source, std::int64_t from, std::int64_t to, TStream& target) {
  if (to <= from) return;
  source.SetPosition(from);
  target.CopyFrom(source, to - from);
}

// The chunks behind the 12-byte header, each with where its content really
// ends (RF64's 64-bit data chunk is as long as ds64 says, without pad byte).
class TContainerChunks {
 public:
  TContainerChunks(TStream& stream, const TChunkLayout& layout, std::int64_t limit) {
    if (layout.RF64) {
      FRF64.emplace(stream, kFormHeaderSize, limit);
    } else {
      FPlain.emplace(stream, layout.Form, kFormHeaderSize, limit);
    }
  }
  bool Valid() const { return !FRF64 || FRF64->Valid(); }
  const TDs64Chunk* Ds64() const { return FRF64 ? &FRF64->Ds64() : nullptr; }
  bool Next(TChunkHeader& chunk, std::int64_t& contentEnd) {
    if (FRF64) {
      if (!FRF64->Next(chunk)) return false;
      contentEnd = chunk.OffsetAfter(FRF64->ContentSize(chunk));
      return true;
    }
    if (!FPlain->Next(chunk)) return false;
    contentEnd = chunk.OffsetAfter(chunk.Size);
    return true;
  }
  // Where the next chunk starts (behind the last one's pad byte).
  std::int64_t NextOffset() const { return FRF64 ? FRF64->NextOffset() : FPlain->NextOffset(); }
  // Moves the end of a walk that has not begun (see TRF64ChunkWalker).
  void SetLimit(std::int64_t limit) {
    if (FRF64) {
      FRF64->SetLimit(limit);
    } else {
      FPlain->SetLimit(limit);
    }
  }

 private:
  std::optional<TChunkWalker> FPlain;
  std::optional<TRF64ChunkWalker> FRF64;
};

// What the header tells: the container's size and where it ends; and the
// walk over the chunks to the end of the stream, not yet begun (RF64's with
// its ds64 chunk read, so that it is read once).
struct TChunkFile {
  std::int64_t StreamSize = 0;
  std::uint64_t ContainerSize = 0;  // RIFF or FORM size; RF64: ds64's RIFF size
  std::int64_t ContainerEnd = 0;    // 8 + ContainerSize, saturated
  std::optional<TContainerChunks> Chunks;
};

int ReadChunkFile(TStream& source, const TChunkLayout& layout, TChunkFile& file) {
  file.StreamSize = source.Size();
  source.SetPosition(0);
  const TFormHeader header = ReadFormHeader(source, layout.Form);
  if (!header.Chunk.Is(layout.Signature)) return id3v2rUnexpectedError;
  if (layout.Form == csf32BE) {
    if (!IsAIFFFormType(header.FormType)) return id3v2rUnexpectedError;
  } else {
    if (header.FormType != WAVEID) return layout.RF64 ? id3v2rInvalidRF64 : id3v2rUnexpectedError;
  }
  file.ContainerSize = header.Chunk.Size;
  file.Chunks.emplace(source, layout, file.StreamSize);
  if (layout.RF64) {
    if (!file.Chunks->Valid()) return id3v2rUnexpectedError;  // no ds64 chunk
    if (file.Chunks->NextOffset() > file.StreamSize) return id3v2rInvalidContainer;
    file.ContainerSize = file.Chunks->Ds64()->RIFFSize;
  }
  file.ContainerEnd = SaturatingAdd(std::int64_t{8}, file.ContainerSize);
  return id3v2rSuccess;
}

// Writes the container with the region [at, end) replaced by a chunk `id`
// of `contentSize` zero bytes, and leaves Target at that content.
// A region behind the container's end (a tag chunk among trailing bytes)
// leaves the container's size alone.
int WriteTagChunk(const TChunkLayout& layout, const TChunkFile& file, TStream& source, TStream& target, std::int64_t at,
                  std::int64_t end, bool inContainer, const TFourCC& id, std::uint64_t contentSize) {
  // The chunk's own size field is 32 bits wide in all three.
  if (contentSize > kMaxSize32) return id3v2rContainerTooLarge;
  const std::int64_t headerSize = TChunkHeader::HeaderSizeOf(layout.Form);
  const std::optional<std::uint64_t> containerSize =
      inContainer ? ResizedContainer(file.ContainerSize, file.ContainerEnd, 8, at, end,
                                     static_cast<std::uint64_t>(headerSize) + contentSize)
                  : file.ContainerSize;
  if (!containerSize || (!layout.RF64 && *containerSize > kMaxSize32)) return id3v2rContainerTooLarge;

  TContainerEdit edit;
  edit.At = at;
  edit.End = end;
  if (layout.RF64) {
    edit.Patches.push_back({kDs64RIFFSizeOffset, *containerSize, 8, false});
  } else {
    edit.Patches.push_back({kContainerSizeOffset, *containerSize, 4, layout.Form == csf32BE});
  }
  return Guarded([&] {
    WriteHead(source, file.StreamSize, edit, target);
    target.WriteBuffer(id.data(), 4);
    WriteNumber(target, contentSize, 4, layout.Form == csf32BE);
    WriteZeros(target, contentSize);
    WriteTail(source, file.StreamSize, edit, target);
    target.SetPosition(at + headerSize);
    return id3v2rSuccess;
  });
}

}  // namespace

// Size fields are 4 or 8 bytes wide.
void WriteNumber(TStream& target, std::uint64_t value, int width, bool bigEndian) {
  std::array<std::uint8_t, 8> bytes{};
  if (width == 8) {
    bigEndian ? WriteBE64(bytes.data(), value) : WriteLE64(bytes.data(), value);
  } else {
    const auto value32 = static_cast<std::uint32_t>(value);
    bigEndian ? WriteBE32(bytes.data(), value32) : WriteLE32(bytes.data(), value32);
  }
  target.WriteBuffer(bytes.data(), width);
}

// The source's bytes in front of the change, the size fields patched.
void WriteHead(TStream& source, std::int64_t sourceSize, const TContainerEdit& edit, TStream& target) {
  std::int64_t position = 0;
  for (const TSizePatch& patch : edit.Patches) {
    CopyRange(source, position, patch.Offset, target);
    WriteNumber(target, patch.Value, patch.Width, patch.BigEndian);
    position = patch.Offset + patch.Width;
  }
  const std::int64_t present = std::min(edit.At, sourceSize);
  CopyRange(source, position, present, target);
  // A last chunk without its pad byte gets it.
  WriteZeros(target, static_cast<std::uint64_t>(edit.At - std::max(present, position)));
}

// The source's bytes behind the change, unchanged.
void WriteTail(TStream& source, std::int64_t sourceSize, const TContainerEdit& edit, TStream& target) {
  CopyRange(source, std::min(edit.End, sourceSize), sourceSize, target);
}

// A container's size field after one region of it, from `at` to `end` (its
// padded end), became `newLength` bytes long. A last chunk that reaches
// beyond the stated end (a size that forgot the pad byte) makes the new size
// cover it. Empty when the new size overflows 64 bits.
std::optional<std::uint64_t> ResizedContainer(std::uint64_t containerSize, std::int64_t containerEnd, std::int64_t sizeBase,
                                              std::int64_t at, std::int64_t end, std::uint64_t newLength) {
  const std::uint64_t oldLength = static_cast<std::uint64_t>(end - at);
  // What the container holds besides the region.
  const std::uint64_t rest = end > containerEnd ? static_cast<std::uint64_t>(at - sizeBase) : containerSize - oldLength;
  if (rest > std::numeric_limits<std::uint64_t>::max() - newLength) return std::nullopt;
  return rest + newLength;
}

// The tag rendered without padding, ahead of any write.
int RenderTag(TID3v2Tag& tag, TMemoryStream& image) { return tag.SaveTagToStream(image, 0); }

int AddTagChunk(const TChunkLayout& layout, TStream& source, TStream& target, std::uint32_t needed, std::uint32_t padding) {
  return Guarded([&] {
    TChunkFile file;
    if (const int result = ReadChunkFile(source, layout, file); result != id3v2rSuccess) return result;
    // The new chunk goes behind the container's last chunk, or in the place
    // of an empty tag chunk (which the finder takes for "no tag": a second
    // tag chunk behind it would never be read).
    TContainerChunks& chunks = *file.Chunks;
    chunks.SetLimit(std::min(file.ContainerEnd, file.StreamSize));
    // An RF64 size too small for its own ds64 chunk.
    if (!chunks.Valid()) return id3v2rInvalidContainer;
    TChunkHeader chunk;
    std::int64_t contentEnd = 0;
    bool tagChunkSeen = false;
    std::optional<TChunkHeader> emptyTagChunk;
    while (!emptyTagChunk && chunks.Next(chunk, contentEnd)) {
      if (contentEnd > file.StreamSize) return id3v2rInvalidContainer;
      if (!tagChunkSeen && layout.IsTagChunkID(chunk.ID)) {
        tagChunkSeen = true;
        if (chunk.Size == 0) emptyTagChunk = chunk;
      }
    }
    const std::int64_t at = emptyTagChunk ? emptyTagChunk->Offset : chunks.NextOffset();
    const std::int64_t end = chunks.NextOffset();
    const TFourCC id = emptyTagChunk ? emptyTagChunk->ID : layout.NewChunkID;
    return WriteTagChunk(layout, file, source, target, at, end, true, id, RoundUpToEven(std::uint64_t(needed) + padding));
  });
}

int ReplaceTagChunk(const TChunkLayout& layout, TStream& source, TStream& target, std::uint32_t needed,
                    std::uint32_t old, std::uint32_t padding) {
  return Guarded([&] {
    TChunkFile file;
    if (const int result = ReadChunkFile(source, layout, file); result != id3v2rSuccess) return result;
    // The first tag chunk of the whole stream: the one the finder finds.
    TContainerChunks& chunks = *file.Chunks;
    TChunkHeader chunk;
    std::int64_t contentEnd = 0;
    bool found = false;
    while (!found && chunks.Next(chunk, contentEnd)) found = layout.IsTagChunkID(chunk.ID);
    if (!found) return id3v2rUnexpectedError;
    if (contentEnd > file.StreamSize) return id3v2rInvalidContainer;
    // The room the old tag leaves in its chunk stays; the tag and padding take
    // the place of the old tag.
    const std::uint64_t room = chunk.PaddedSize();
    const std::uint64_t contentSize = RoundUpToEven(room - std::min<std::uint64_t>(old, room) + needed + padding);
    return WriteTagChunk(layout, file, source, target, chunk.Offset, chunks.NextOffset(), chunk.Offset < file.ContainerEnd,
                         chunk.ID, contentSize);
  });
}

}  // namespace tags
