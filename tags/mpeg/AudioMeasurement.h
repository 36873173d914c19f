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
// The APEv2 step is in APEv2Footer.h, the header's in MPEGFrameHeader.h and
// the VBR step in VBRHeader.h. Every step but SeekFirstMPEGFrame leaves the stream where it found it.
// Bytes beyond the end of the stream read as zeros, so short or truncated
// data never makes a step fail; the play time, sample count and frame
// duration that follow from the results are members of TID3v2Tag.
#pragma once

#include <cstdint>

#include "core/Stream.h"
#include "id3v2/ID3v2Tag.h"
#include "mpeg/APEv2Footer.h"
#include "mpeg/MPEGFrameHeader.h"
#include "mpeg/MPEGHeader.h"
#include "mpeg/VBRHeader.h"

namespace tags {

// Looks from the stream's position for two accepted frame headers in a row
// (the second where the first one's length says), within the tag's
// MPEGSearchLength. True leaves the stream at the first of them and makes a
// still unknown SourceFileType sftMPEG.
bool SeekFirstMPEGFrame(TID3v2Tag& Tag, TStream& Stream);

// Bytes that an ID3v1 tag and a Lyrics3 v2 tag in front of it take at the
// stream's end; 0 when there is none. The position is kept.
std::int64_t GetEndTagSize(TStream& Stream);

// Sets Tag.BitRate: the average over the audio for VBR files, else the
// header's.
void MeasureBitRate(TID3v2Tag& Tag, TStream& Stream);

}  // namespace tags
