// The containers that can carry an ID3v2 tag (WAV, RF64, AIFF/AIFC, DSF and
// DSDIFF): their signature tests, the finders of the tag inside them, the
// readers of their audio properties, and the structure checks a save runs
// before it changes a container.
//
// A load tries the formats from one start position P0:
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

#include <cstdint>

#include "core/Stream.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/ID3v2Types.h"

namespace tags {

// Signature tests: four bytes at the position ("RIFF", "RF64", "FORM",
// "DSD "); the position stays behind them.
bool IsRIFFFile(TStream& Stream);
bool IsRF64File(TStream& Stream);
bool IsFORMFile(TStream& Stream);
bool IsDSFFile(TStream& Stream);
// "FRM8" at the position and "DSD " 12 bytes after it; the position stays
// behind "DSD ".
bool IsDSDIFFFile(TStream& Stream);

// From behind the signature: the tag chunk's size rounded up to even, 0 when
// there is none (a tag chunk of size 0 counts as none). A non-zero result
// leaves the stream at the chunk's content. WAV and RF64 tag chunks are
// "id3 ", "ID32" and "ID3 "; AIFF's and DSDIFF's are "ID3 ".
bool IsWAVTagChunkID(const TFourCC& ID);
std::uint32_t FindWAVTagChunk(TStream& Stream);
std::uint32_t FindRF64TagChunk(TStream& Stream);
std::uint32_t FindAIFFTagChunk(TStream& Stream);
std::uint32_t FindDSDIFFTagChunk(TStream& Stream);
// The size of the ID3v2 tag at DSF's metadata pointer, 0 when there is none;
// a non-zero result leaves the stream at the pointer.
std::uint32_t FindDSFTag(TStream& Stream);

// Property readers; each keeps the stream position. They fill Tag.WAVInfo,
// Tag.AIFFInfo and Tag.DSFInfo and the tag's play time, sample count (WAV,
// RF64, DSF) and bit rate. DSDIFF's reader is TDFFInfo::LoadFromStream.
void ReadWaveFmt(TID3v2Tag& Tag, TStream& Stream);
void ReadAIFFInformation(TID3v2Tag& Tag, TStream& Stream);
// False when the DSF file has no "fmt " chunk behind its "DSD " chunk.
bool ReadDSFInfo(TID3v2Tag& Tag, TStream& Stream);

// Whether a container's chunks can be walked safely before a save rewrites
// it (every chunk fits in the stream); the position is kept.
bool CheckWAVStructure(TStream& Stream);
bool CheckRF64Structure(TStream& Stream);
// AIFF's also lets the last chunk end the file without its pad byte.
bool CheckAIFFStructure(TStream& Stream);
bool CheckDSFStructure(TStream& Stream);
bool CheckDSDIFFStructure(TStream& Stream);

}  // namespace tags
