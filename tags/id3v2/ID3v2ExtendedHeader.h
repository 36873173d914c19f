// The extended headers of ID3v2.3 and ID3v2.4 tags, as read.
#pragma once

#include <cstdint>
#include <vector>

#include "core/MemoryStream.h"
#include "id3v2/ID3v2Types.h"

namespace tags {

class TID3v2ExtendedHeader3 {
 public:
  std::uint32_t Size = 0;       // the size field, which does not count itself
  std::uint32_t CodedSize = 0;  // the four size bytes as read
  TMemoryStream Data;           // padding size and the optional CRC
  std::uint16_t Flags = 0;
  bool CRCPresent = false;

  void DecodeExtendedHeaderSize();
  void DecodeExtendedHeaderFlags() { CRCPresent = (Flags & 0x8000) != 0; }
};

class TID3v2ExtendedHeader4 {
 public:
  std::uint32_t Size = 0;       // the whole extended header
  std::uint32_t CodedSize = 0;  // the raw syncsafe bytes
  std::uint8_t FlagBytes = 0;
  std::uint8_t Flags = 0;
  std::uint32_t ExtendedFlagsDataSize = 0;
  std::vector<std::uint8_t> ExtendedFlagsData;
  bool TagIsAnUpdate = false;
  bool CRCPresent = false;
  bool TagRestrictions = false;
  TID3v2ExtendedHeader4TagSizeRestriction TagRestrictionsData = NoMoreThan128FramesAnd1MBTotalTagSize;
  TID3v2ExtendedHeader4TextEncodingRestriction TextEncodingRestrictions = NoTextEncodingRestrictions;
  TID3v2ExtendedHeader4TextFieldsSizeRestriction TextFieldsSizeRestriction = NoTextFieldsSizeRestrictions;
  TID3v2ExtendedHeader4ImageEncodingRestriction ImageEncodingRestriction = NoImageEncodingRestrictions;
  TID3v2ExtendedHeader4ImageSizeRestriction ImageSizeRestriction = NoImageSizeRestrictions;

  void DecodeExtendedHeaderSize();
  void DecodeExtendedHeaderFlags() {
    TagIsAnUpdate = (Flags & 0x40) != 0;
    CRCPresent = (Flags & 0x20) != 0;
    TagRestrictions = (Flags & 0x10) != 0;
  }
  void CalculateExtendedFlagsDataSize() { ExtendedFlagsDataSize = (CRCPresent ? 5 : 0) + (TagRestrictions ? 1 : 0); }
  // The restriction fields keep their first values.
  void DecodeExtendedHeaderFlagData() {}
};

}  // namespace tags
