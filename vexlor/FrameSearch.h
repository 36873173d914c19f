// Finding MPEG audio frames in a source file: the header read, the search for
// the next accepted frame start (sync search), the search for the next start
// with a valid header, and the first frame behind the source's ID3v2 tag.
//
// Positions are signed 64-bit file offsets; -1 means none. Every search is
// bounded by the size the source took when it was opened, so each returns
// after at most one pass over the rest of the file.
#pragma once

#include <cstdint>
#include <string>

#include "FrameHeader.h"
#include "SourceFile.h"
#include "VexlorRecords.h"

namespace vexlor {

// Files whose name ends in ".wav" (any case) are searched from this offset,
// the end of the canonical 68-byte RIFF/WAVE header in front of MPEG data.
inline constexpr std::int64_t kWavDataOffset = 68;

// The header at the position, or 0 when fewer than four bytes are there.
inline std::uint32_t ReadFrameHeader(TSourceFile& source, std::int64_t position) {
  if (position < 0 || position > source.Size() - kFrameHeaderSize) return 0;
  const auto header = TFrameHeader::Parse(source.BytesAt(position, kFrameHeaderSize));
  return header ? header->Value() : 0;
}

// The searches themselves; FindFrameSync and FindValidFrame try the common
// case first.
std::int64_t FindFrameSyncScan(TSourceFile& source, std::int64_t from);
std::int64_t FindValidFrameScan(TSourceFile& source, std::int64_t from);

// The next accepted frame start at or after from; the last byte's position
// (size - 1) when there is none; -1 when from is beyond the end.
inline std::int64_t FindFrameSync(TSourceFile& source, std::int64_t from) {
  // The walks search from the last byte of one frame or the first byte of
  // the next: those cases are answered from the buffer at once.
  if (from >= 0) {
    const auto bytes = source.BytesAt(from, 3);
    if (bytes.size() == 3) {
      if (bytes[0] == kFrameSyncByte && IsAcceptedSecondByte(bytes[1])) return from;
      if (bytes[0] != kFrameSyncByte && bytes[1] == kFrameSyncByte && IsAcceptedSecondByte(bytes[2])) return from + 1;
    }
  }
  return FindFrameSyncScan(source, from);
}

// Like FindFrameSync, but passes over starts whose header is not a valid
// frame; the last byte's position when no valid frame follows.
inline std::int64_t FindValidFrame(TSourceFile& source, std::int64_t from) {
  if (from >= 0 && from <= source.Size()) {
    const std::int64_t candidate = FindFrameSync(source, from);
    if (candidate >= 0 && GetFrameLength(ReadFrameHeader(source, candidate)) != kInvalidFrameLength) return candidate;
  }
  return FindValidFrameScan(source, from);
}

// FindValidFrame and the length of the frame found, kInvalidFrameLength when
// no valid frame follows. The copy walks from the byte before the frame it
// expects, so the answer is nearly always from or from + 1: both are judged
// from one look at five buffered bytes and a table look-up each, and
// anything else goes to the full search.
inline std::int64_t FindValidFrameAndLength(TSourceFile& source, std::int64_t from, std::int32_t& length) {
  if (from >= 0) {
    const auto bytes = source.BytesAt(from, kFrameHeaderSize + 1);
    if (bytes.size() == kFrameHeaderSize + 1) {
      // GetFrameLength is not kInvalidFrameLength exactly for an accepted
      // start with a valid header, the test FindValidFrame applies.
      length = GetFrameLength(tags::ReadBE32(bytes.data()));
      if (length != kInvalidFrameLength) return from;
      length = GetFrameLength(tags::ReadBE32(bytes.data() + 1));
      if (length != kInvalidFrameLength) return from + 1;
    }
  }
  const std::int64_t candidate = FindValidFrame(source, from);
  length = GetFrameLength(ReadFrameHeader(source, candidate));
  return candidate;
}

// The offset of the first accepted frame start behind the ID3v2 tag of the
// open source named fileName: vstSuccess, or vstNoFrames with offset -1.
TVexlorStatus FindFirstFrame(TSourceFile& source, const std::u16string& fileName, std::int64_t& offset);

// Fills the record from the header at the position (unchanged when none is there).
void DecodeFrameHeader(TVexlorFrameInfo& info, TSourceFile& source, std::int64_t position);

// True when the name's last component ends in ".wav", in any case.
bool HasWavExtension(const std::u16string& fileName);

}  // namespace vexlor
