// WAV (RIFF/WAVE) and RF64 files, which carry an ID3v2 tag in an "id3 ",
// "ID32" or "ID3 " chunk: the signature tests, the tag chunk finders, the
// "fmt " reader, the structure checks and the tag chunk writers. The rules
// that every container's functions keep are in ChunkWalker.h (reading) and
// ContainerWriting.h (writing).
#pragma once

#include <cstdint>

#include "containers/ChunkWalker.h"
#include "core/Stream.h"

namespace tags {

class TID3v2Tag;

// Four bytes at the position ("RIFF", "RF64"); the position stays behind
// them.
bool IsRIFFFile(TStream& Stream);
bool IsRF64File(TStream& Stream);

// From behind the signature: the tag chunk's size rounded up to even, 0 when
// there is none (a tag chunk of size 0 counts as none). A non-zero result
// leaves the stream at the chunk's content.
bool IsWAVTagChunkID(const TFourCC& ID);
std::uint32_t FindWAVTagChunk(TStream& Stream);
std::uint32_t FindRF64TagChunk(TStream& Stream);

// Fills Tag.WAVInfo and the tag's play time, sample count and bit rate; the
// stream position is kept.
void ReadWaveFmt(TID3v2Tag& Tag, TStream& Stream);

// Whether the chunks can be walked safely before a save rewrites the file
// (every chunk fits in the stream); the position is kept.
bool CheckWAVStructure(TStream& Stream);
bool CheckRF64Structure(TStream& Stream);

// The tag chunk added or replaced (Old: the size of the tag in it); Target
// is left at the chunk's content, zero-filled for Needed + Padding bytes
// (rounded up to even), where the save writes the tag.
int AddWAVTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding);
int ReplaceWAVTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old,
                       std::uint32_t Padding);
int AddRF64TagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding);
int ReplaceRF64TagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old,
                        std::uint32_t Padding);

}  // namespace tags
