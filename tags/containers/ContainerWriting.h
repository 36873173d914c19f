// The container tag writers: a tag chunk added to or replaced in a WAV, RF64
// or AIFF/AIFC file, and the tag written into a DSF file (at its metadata
// pointer) or a DSDIFF file (as an "ID3 " chunk).
//
// A writer never changes its source. It reads Source (the container as it is)
// and writes the whole changed container into Target, a fresh stream that the
// save then puts in the file's place in one step; so a writer that fails
// leaves the file exactly as it was. Every check comes before the first byte
// is written.
//
// The chunk writers leave Target at the tag chunk's content, zero-filled for
// Needed + Padding bytes (rounded up to even), where the save writes the tag.
// The DSF and DSDIFF writers write the tag themselves, without padding.
#pragma once

#include <cstdint>

#include "core/Stream.h"

namespace tags {

class TID3v2Tag;

int AddWAVTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding);
int ReplaceWAVTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old,
                       std::uint32_t Padding);
int AddAIFFTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding);
int ReplaceAIFFTagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old,
                        std::uint32_t Padding);
int AddRF64TagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Padding);
int ReplaceRF64TagChunk(TStream& Source, TStream& Target, std::uint32_t Needed, std::uint32_t Old,
                        std::uint32_t Padding);
int WriteDSFTag(TID3v2Tag& Tag, TStream& Source, TStream& Target, std::uint32_t Needed);
int WriteDSDIFFTag(TID3v2Tag& Tag, TStream& Source, TStream& Target, std::uint32_t Needed);

}  // namespace tags
