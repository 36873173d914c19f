// AIFF and AIFC (FORM) files, which carry an ID3v2 tag in an "ID3 " chunk:
// the signature test, the tag chunk finder, the COMM reader, the structure
// check and the tag chunk writers. The rules that every container's
// functions keep are in ChunkWalker.h (reading) and ContainerWriting.h
// (writing).
#pragma once

#include <cstdint>

#include "core/Stream.h"

namespace tags {

class TID3v2Tag;

// Four bytes at the position ("FORM"); the position stays behind them.
bool IsFORMFile(TStream& Stream);

// From behind the signature: the "ID3 " chunk's size rounded up to even, 0
// when there is none (a chunk of size 0 counts as none). A non-zero result
// leaves the stream at the chunk's content.
std::uint32_t FindAIFFTagChunk(TStream& Stream);

// Fills Tag.AIFFInfo and the tag's play time and bit rate; the stream
// position is kept.
void ReadAIFFInformation(TID3v2Tag& Tag, TStream& Stream);

// Whether the chunks can be walked safely before a save rewrites the file
// (every chunk fits in the stream; the last one may end the file without its
// pad byte); the position is kept.
bool CheckAIFFStructure(TStream& Stream);

// The tag chunk added or replaced, as WAVContainer.h's writers do.
int AddAIFFTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding);
int ReplaceAIFFTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old,
                        std::uint32_t Padding);

}  // namespace tags
