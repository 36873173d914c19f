// The steps that the container tag writers of WAVContainer.h, AIFFContainer.h,
// DSFContainer.h and DSDIFFContainer.h share.
//
// A writer never changes its source. It reads Source (the container as it is)
// and writes the whole changed container into Target, a fresh stream that the
// save then puts in the file's place in one step; so a writer that fails
// leaves the file exactly as it was. Every check comes before the first byte
// is written.
//
// Every writer plans the whole change from Source first (the checks, the new
// size fields, and for DSF and DSDIFF the tag's bytes) and only then writes
// Target from its start: the bytes in front of the change, copied with their
// size fields patched on the way (WriteHead); the new tag chunk (or DSF's
// tag); and the bytes behind the change, copied unchanged (WriteTail).
//
// What a change may touch is bounded by the chunk structure as the file has
// it: a replaced chunk gives way with exactly its own bytes (header and
// padded content), so nothing behind it moves or changes, and a chunk that
// claims more than the file holds stops the writer with the structure error
// before anything is written. A write failure on Target gives the write
// error; Source is only ever read.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "containers/ChunkWalker.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "id3v2/ID3v2Types.h"

namespace tags {

class TID3v2Tag;

inline std::uint64_t RoundUpToEven(std::uint64_t n) { return n + (n & 1); }

// A size field in front of the change, written with its new value as the
// bytes around it are copied.
struct TSizePatch {
  std::int64_t Offset = 0;
  std::uint64_t Value = 0;
  int Width = 4;
  bool BigEndian = false;
};

// One change of a container: the source's bytes from At up to End give way
// to new bytes. End may lie one byte beyond the source when the last chunk
// lacks its pad byte (the byte is then written as a zero).
struct TContainerEdit {
  std::int64_t At = 0;
  std::int64_t End = 0;
  std::vector<TSizePatch> Patches;  // ascending offsets, all before At
};

// Writes a size field of 4 or 8 bytes.
void WriteNumber(TStream& target, std::uint64_t value, int width, bool bigEndian);
// The source's bytes in front of the change, the size fields patched.
void WriteHead(TStream& source, std::int64_t sourceSize, const TContainerEdit& edit, TStream& target);
// The source's bytes behind the change, unchanged.
void WriteTail(TStream& source, std::int64_t sourceSize, const TContainerEdit& edit, TStream& target);

// Result codes for what fails while Target is written: the target's own
// failure is a write error, anything else (a failing source) unexpected.
template <typename TWrite>
int Guarded(TWrite&& write) {
  try {
    return write();
  } catch (const EWriteError&) {
    return id3v2rWriteError;
  } catch (const std::exception&) {
    return id3v2rUnexpectedError;
  }
}

// A container's size field after one region of it, from `at` to `end` (its
// padded end), became `newLength` bytes long. A last chunk that reaches
// beyond the stated end (a size that forgot the pad byte) makes the new size
// cover it. Empty when the new size overflows 64 bits.
std::optional<std::uint64_t> ResizedContainer(std::uint64_t containerSize, std::int64_t containerEnd,
                                              std::int64_t sizeBase, std::int64_t at, std::int64_t end,
                                              std::uint64_t newLength);

// The tag rendered without padding, ahead of any write.
int RenderTag(TID3v2Tag& tag, TMemoryStream& image);

// The tag chunk of WAV, RF64 and AIFF: a 12-byte form header, then chunks
// with 32-bit size fields.
struct TChunkLayout {
  TFourCC Signature;
  TChunkSizeForm Form;
  TFourCC NewChunkID;  // the ID of a chunk that is added
  bool RF64;           // sizes in ds64
  bool (*IsTagChunkID)(const TFourCC& id);
};

// Adds a tag chunk behind the container's last chunk, or in the place of an
// empty tag chunk, and leaves Target at its content: Needed + Padding zero
// bytes, rounded up to even, where the save writes the tag.
int AddTagChunk(const TChunkLayout& layout, TStream& source, TStream& target, std::uint32_t needed,
                std::uint32_t padding);
// Gives the first tag chunk room for a tag of Needed bytes in the place of
// the Old one, with Padding behind it, and leaves Target at its content.
int ReplaceTagChunk(const TChunkLayout& layout, TStream& source, TStream& target, std::uint32_t needed,
                    std::uint32_t old, std::uint32_t padding);

}  // namespace tags
