// DSF files, which carry an ID3v2 tag at the metadata pointer of their "DSD "
// chunk: the signature test, the tag finder, the "fmt " reader, the
// structure check and the tag writer. The rules that every container's
// functions keep are in ChunkWalker.h (reading) and ContainerWriting.h
// (writing).
#pragma once

#include <cstdint>

#include "core/Stream.h"

namespace tags {

class TID3v2Tag;

// Four bytes at the position ("DSD "); the position stays behind them.
bool IsDSFFile(TStream& Stream);

// The size of the ID3v2 tag at the metadata pointer, 0 when there is none;
// a non-zero result leaves the stream at the pointer.
std::uint32_t FindDSFTag(TStream& Stream);

// Fills Tag.DSFInfo and the tag's play time, sample count and bit rate; the
// stream position is kept. False when the file has no "fmt " chunk behind
// its "DSD " chunk.
bool ReadDSFInfo(TID3v2Tag& Tag, TStream& Stream);

// Whether the chunks can be walked safely before a save rewrites the file;
// the position is kept.
bool CheckDSFStructure(TStream& Stream);

// Writes the whole file with Tag (rendered without padding) at the metadata
// pointer.
int WriteDSFTag(TID3v2Tag& Tag, TStream& Source, TStream& Target, std::uint32_t Needed);

}  // namespace tags
