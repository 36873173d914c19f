// Reading the extended headers of version 2.3 and 2.4 tags.
#include "id3v2/ID3v2ExtendedHeader.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/SyncSafe.h"
#include "id3v2/Unsynchronisation.h"

namespace tags {

void TID3v2ExtendedHeader3::DecodeExtendedHeaderSize() { Size = CodedSize; }

void TID3v2ExtendedHeader4::DecodeExtendedHeaderSize() {
  std::uint8_t b[4];
  WriteBE32(b, CodedSize);
  DecodeSyncsafe(b, 4, Size);
}

void TID3v2Tag::ReadExtendedHeader(TStream& Stream, std::int64_t End) {
  try {
    TFrameID probe{};
    ReadZeroFilled(Stream, probe.data(), 4);
    Stream.Seek(-4, soCurrent);
    if (ValidFrameID(probe)) {  // the flag was set, but a frame follows
      ExtendedHeader = false;
      return;
    }
    if (MajorVersion == 3) {
      ExtendedHeader3.CodedSize = ReadBE32From(Stream);
      ExtendedHeader3.DecodeExtendedHeaderSize();
      ExtendedHeader3.Flags = ReadBE16From(Stream);
      ExtendedHeader3.DecodeExtendedHeaderFlags();
      // Only what the tag holds is read, whatever the size field claims.
      const std::int64_t left = std::max<std::int64_t>(End - Stream.Position(), 0);
      const std::int64_t dataSize = std::clamp<std::int64_t>(std::int64_t(ExtendedHeader3.Size) - 2, 0, left);
      ExtendedHeader3.Data.Clear();
      ExtendedHeader3.Data.CopyFrom(Stream, std::min(dataSize, Stream.Size() - Stream.Position()));
      ExtendedHeader3.Data.SetPosition(0);
    } else if (MajorVersion == 4) {
      TID3v2ExtendedHeader4& h = ExtendedHeader4;
      h.CodedSize = ReadBE32From(Stream);
      h.DecodeExtendedHeaderSize();
      h.FlagBytes = ReadByteZeroFilled(Stream);
      h.Flags = ReadByteZeroFilled(Stream);
      h.DecodeExtendedHeaderFlags();
      h.CalculateExtendedFlagsDataSize();
      h.ExtendedFlagsData.clear();
      // Each set flag has a length byte and that many data bytes; the update
      // flag's data (none) is not kept.
      auto readFlagData = [&](bool keep) {
        const std::uint8_t length = ReadByteZeroFilled(Stream);
        std::vector<std::uint8_t> data(length);
        ReadZeroFilled(Stream, data.data(), length);
        if (keep) h.ExtendedFlagsData.insert(h.ExtendedFlagsData.end(), data.begin(), data.end());
      };
      if (h.TagIsAnUpdate) readFlagData(false);
      if (h.CRCPresent) readFlagData(true);
      if (h.TagRestrictions) readFlagData(true);
      h.DecodeExtendedHeaderFlagData();
    }
  } catch (const std::exception&) {
  }
}

void TID3v2Tag::RemoveExtendedHeaderUnsync() { RemoveUnsyncInPlace(ExtendedHeader3.Data); }

}  // namespace tags
