// DSDIFF (FRM8/DSD) files, which carry an ID3v2 tag in an "ID3 " chunk: the
// signature test, the tag chunk finder, the structure check and the tag
// writer. The audio properties are read by TDFFInfo (ContainerInfo.h), whose
// reader is here too. The rules that every container's functions keep are
// in ChunkWalker.h (reading) and ContainerWriting.h (writing).
#pragma once

#include <cstdint>

#include "core/Stream.h"

namespace tags {

class TID3v2Tag;

// "FRM8" at the position and "DSD " 12 bytes after it; the position stays
// behind "DSD ".
bool IsDSDIFFFile(TStream& Stream);

// From behind the signature: the "ID3 " chunk's size rounded up to even, 0
// when there is none. A non-zero result leaves the stream at the chunk's
// content.
std::uint32_t FindDSDIFFTagChunk(TStream& Stream);

// Whether the chunks can be walked safely before a save rewrites the file;
// the position is kept.
bool CheckDSDIFFStructure(TStream& Stream);

// Writes the whole file with Tag (rendered without padding) in the first
// "ID3 " chunk, or in a new one behind the last chunk.
int WriteDSDIFFTag(TID3v2Tag& Tag, TStream& Source, TStream& Target, std::uint32_t Needed);

}  // namespace tags
