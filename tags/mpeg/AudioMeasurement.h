// Measurement of the MPEG audio stream behind an ID3v2 tag: the scan for the
// first frame, its header, the Xing/Info/VBRI and LAME data in it, the size
// of an APEv2 tag and of the ID3v1 and Lyrics3 tags at the end of the file,
// and the tag's bit rate.
//
// A load runs the steps in this order on one stream, each starting where the
// previous one left it:
//
//   if (SeekFirstMPEGFrame(tag, stream)) {   // stream now at the first frame
//     tag.APEv2TagSize = GetAPEv2TagSize(stream);
//     endTagSize = GetEndTagSize(stream);     // kept for the play time
//     tag.MPEGInfo = ReadMPEGHeader(stream);
//     ReadVBRHeader(tag, stream);
//     MeasureBitRate(tag, stream);
//   }
//
// Every step but SeekFirstMPEGFrame leaves the stream where it found it.
// Bytes beyond the end of the stream read as zeros, so short or truncated
// data never makes a step fail; the play time, sample count and frame
// duration that follow from the results are members of TID3v2Tag.
#pragma once

#include <cstdint>

#include "core/Stream.h"
#include "id3v2/ID3v2Tag.h"
#include "mpeg/MPEGHeader.h"

namespace tags {

// 384, 576 or 1152; 0 for an unknown version or layer.
int SamplesPerFrame(TMPEGVersion Version, TMPEGLayer Layer);

// The length of the frame whose header starts at the stream's position, when
// it is one of the accepted frame starts with a usable bit rate and sample
// rate; 0 otherwise. The position is kept.
std::int32_t MPEGFrameSizeAt(TStream& Stream);

// Looks from the stream's position for two accepted frame headers in a row
// (the second where the first one's length says), within the tag's
// MPEGSearchLength. True leaves the stream at the first of them and makes a
// still unknown SourceFileType sftMPEG.
bool SeekFirstMPEGFrame(TID3v2Tag& Tag, TStream& Stream);

// Reads 8 bytes: true when they are "APETAGEX"; false on a read error.
bool IsAPEv2Footer(TStream& Stream);

// The tag-size field of an APEv2 footer at the end of the stream (or in front
// of an ID3v1 tag there), 0 when there is none or the size does not fit
// between the stream's position (the audio start) and the footer's end.
std::int32_t GetAPEv2TagSize(TStream& Stream);

// The frame header at the stream's position, decoded.
TMPEGHeader ReadMPEGHeader(TStream& Stream);

// Fills the VBR part of Tag.MPEGInfo from a Xing, Info (with LAME extension)
// or VBRI header in the frame at the stream's position.
void ReadVBRHeader(TID3v2Tag& Tag, TStream& Stream);

// Sets Tag.BitRate: the average over the audio for VBR files, else the
// header's.
// Bytes that an ID3v1 tag and a Lyrics3 v2 tag in front of it take at the
// stream's end; 0 when there is none. The position is kept.
std::int64_t GetEndTagSize(TStream& Stream);
void MeasureBitRate(TID3v2Tag& Tag, TStream& Stream);

}  // namespace tags
