// Writing a tag as ID3v2.3 or ID3v2.4 bytes: header, frames in list order,
// zero padding. A tag loaded as version 2.2 is written as 2.3; no extended
// header or footer is ever written.
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/SyncSafe.h"
#include "id3v2/Unsynchronisation.h"

namespace tags {
namespace {

bool IsWritten(const TID3v2Frame& f) { return ValidFrameID(f.ID) && f.Stream.Size() > 0; }

void WriteSize(TStream& stream, std::uint32_t value, bool syncsafe) {
  std::uint8_t b[4];
  if (syncsafe) {
    EncodeSyncsafe(value, b, 4);
  } else {
    WriteBE32(b, value);
  }
  stream.WriteBuffer(b, 4);
}

}  // namespace

std::uint32_t TID3v2Frames::FullFrameSize(std::uint32_t FrameIndex) const {
  const TID3v2Frame* f = FrameAt(static_cast<int>(FrameIndex));
  if (!f) return 0;
  const std::uint64_t body = static_cast<std::uint64_t>(f->Stream.Size());
  std::uint64_t extra = 0;
  switch (Root ? Root->MajorVersion : 3) {
    case 2: break;
    case 4: extra = (f->GroupingIdentity ? 1 : 0) + (f->Encrypted ? 1 : 0) + (f->DataLengthIndicator ? 4 : 0); break;
    default: extra = (f->Compressed ? 4 : 0) + (f->Encrypted ? 1 : 0) + (f->GroupingIdentity ? 1 : 0); break;
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(body + extra, std::numeric_limits<std::uint32_t>::max()));
}

int TID3v2Frames::WriteAllFrames(TStream& Stream) {
  // A version 2.2 tag in memory is written in the version 2.3 layout, as it
  // will be saved.
  const bool v4 = Root && Root->MajorVersion == 4;
  // Version 2.3 has no frame-level unsynchronisation: without the header's
  // flag, a body held unsynchronised is written as the plain bytes it stands for.
  const bool headerUnsynchronised = Root && this == Root && (Root->Flags & 0x80);
  try {
    for (std::size_t i = 0; i < Frames.size(); ++i) {
      TID3v2Frame& f = *Frames[i];
      if (!IsWritten(f)) continue;
      TMemoryStream plain;
      const TMemoryStream* body = &f.Stream;
      std::uint32_t size = FullFrameSize(static_cast<std::uint32_t>(i));
      if (!v4 && f.Unsynchronised && !headerUnsynchronised) {
        TMemoryStream stored(f.Stream.Data());
        RemoveUnsync(stored, plain, stored.Size());
        size -= static_cast<std::uint32_t>(f.Stream.Size() - plain.Size());
        body = &plain;
      }
      // Syncsafe sizes hold 28 bits: a larger frame cannot be described.
      if (v4 && size > kMaxSyncsafeValue) return id3v2rWriteError;
      Stream.WriteBuffer(f.ID.data(), 4);
      WriteSize(Stream, size, v4);
      v4 ? f.EncodeFlags4() : f.EncodeFlags3();
      const std::uint8_t flags[2] = {static_cast<std::uint8_t>(f.Flags >> 8), static_cast<std::uint8_t>(f.Flags)};
      Stream.WriteBuffer(flags, 2);
      if (v4) {
        if (f.GroupingIdentity) Stream.WriteBuffer(&f.GroupIdentifier, 1);
        if (f.Encrypted) Stream.WriteBuffer(&f.EncryptionMethod, 1);
        if (f.DataLengthIndicator) WriteSize(Stream, f.DataLengthIndicatorValue, true);
      } else {
        if (f.Compressed) WriteSize(Stream, f.DataLengthIndicatorValue, false);
        if (f.Encrypted) Stream.WriteBuffer(&f.EncryptionMethod, 1);
        if (f.GroupingIdentity) Stream.WriteBuffer(&f.GroupIdentifier, 1);
      }
      body->SaveToStream(Stream);
    }
    return id3v2rSuccess;
  } catch (const std::exception&) {
    return id3v2rWriteError;
  }
}

std::int64_t TID3v2Tag::CalculateTotalFramesSize() const {
  std::int64_t total = 0;
  for (const auto& f : Frames)
    if (ValidFrameID(f->ID)) total += f->Stream.Size();
  return total;
}

std::uint32_t TID3v2Tag::CalculateTagSize(std::uint32_t _PaddingSize) const {
  std::uint64_t total = kID3v2HeaderSize + std::uint64_t(_PaddingSize);
  for (std::size_t i = 0; i < Frames.size(); ++i)
    if (IsWritten(*Frames[i])) total += FullFrameSize(static_cast<std::uint32_t>(i)) + kID3v2HeaderSize;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

void TID3v2Tag::EncodeTagSize() {
  std::uint8_t b[4];
  EncodeSyncsafe(CalculateTagSize(PaddingSize) - kID3v2HeaderSize, b, 4);
  CodedSize = ReadBE32(b);
}

// The header's unsynchronisation flag speaks for every frame, so it is set
// only when every frame written is held unsynchronised (a setter may have
// put a plain body into a tag that was loaded unsynchronised).
void TID3v2Tag::EncodeTagFlags() {
  bool allUnsynchronised = Unsynchronised;
  for (const auto& f : Frames)
    if (IsWritten(*f) && !f->Unsynchronised) allUnsynchronised = false;
  Flags = static_cast<std::uint8_t>((allUnsynchronised ? 0x80 : 0) | (Experimental ? 0x20 : 0));
}

void TID3v2Tag::WriteTagHeader(TStream& Stream) {
  std::uint8_t header[kID3v2HeaderSize] = {'I', 'D', '3', MajorVersion, MinorVersion, Flags};
  WriteBE32(header + 6, CodedSize);
  Stream.WriteBuffer(header, kID3v2HeaderSize);
}

int TID3v2Tag::SaveTagToStream(TStream& Stream, std::uint32_t PaddingSizeToWrite) {
  try {
    if (MajorVersion == 2) MajorVersion = 3;
    if (MajorVersion != 3 && MajorVersion != 4) return id3v2rUnsupportedVersion;
    // The header's syncsafe size holds 28 bits: a larger tag cannot be
    // described, so nothing is written (CalculateTagSize saturates at 4 GiB).
    const std::uint64_t tagSize = CalculateTagSize(0) + std::uint64_t(PaddingSizeToWrite);
    if (tagSize - kID3v2HeaderSize > kMaxSyncsafeValue) return id3v2rWriteError;
    PaddingSize = PaddingSizeToWrite;
    EncodeTagSize();
    EncodeTagFlags();
    try {
      WriteTagHeader(Stream);
    } catch (const std::exception&) {
      return id3v2rWriteError;
    }
    int result = WriteAllFrames(Stream);
    if (result == id3v2rSuccess && PaddingSizeToWrite > 0) result = WriteZeroBytes(Stream, PaddingSize);
    return result;
  } catch (const std::exception&) {
    return id3v2rUnexpectedError;
  }
}

bool TID3v2Tag::ApplyUnsynchronisationOnAllFrames() {
  try {
    for (auto& f : Frames)
      if (MajorVersion != 4 || !f->Unsynchronised) f->ApplyUnsynchronisation();
    Unsynchronised = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::uint32_t TID3v2Tag::CalculateTagCRC32() {
  const bool wasUnsynchronised = Unsynchronised;
  if (wasUnsynchronised) RemoveUnsynchronisationOnAllFrames();
  std::uint32_t crc = 0;
  TMemoryStream frames;
  if (WriteAllFrames(frames) == id3v2rSuccess && frames.Size() > 0)
    crc = static_cast<std::uint32_t>(crc32(0L, frames.Memory(), static_cast<uInt>(frames.Size())));
  if (wasUnsynchronised) ApplyUnsynchronisationOnAllFrames();
  return crc;
}

}  // namespace tags
