// The small types shared by every part of the ID3v2 module: frame and
// language identifiers, the enumerations, and the result codes of loads and
// saves (which the container writers give too).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tags {

// Four ASCII bytes ("TIT2"); a version 2.2 ID has three and a zero fourth byte
// until it is converted.
using TFrameID = std::array<std::uint8_t, 4>;
// An ISO 639-2 language code, kept as raw bytes.
using TLanguageID = std::array<std::uint8_t, 3>;

// An ordered list of lines (a text joined by CR LF).
using TStrings = std::vector<std::u16string>;

enum TSourceFileType { sftUnknown, sftMPEG, sftWAVE, sftRF64, sftAIFF, sftDSF, sftDFF };
enum TID3v2TextEncoding { teUnicode, teUTF8, teANSI };
enum TID3v2SaveVersion { sfid3v2NoChange, sfid3v23, sfid3v24 };

enum TID3v2ExtendedHeader4TagSizeRestriction {
  NoMoreThan128FramesAnd1MBTotalTagSize,
  NoMoreThan64FramesAnd128KBTotalTagSize,
  NoMoreThan32FramesAnd40KBTotalTagSize,
  NoMoreThan32FramesAnd4KBTotalTagSize,
};
enum TID3v2ExtendedHeader4TextEncodingRestriction {
  NoTextEncodingRestrictions,
  OnlyEncodedWithISO88591OrUTF8,
};
enum TID3v2ExtendedHeader4TextFieldsSizeRestriction {
  NoTextFieldsSizeRestrictions,
  NoStringIsLongerThan1024Characters,
  NoStringIsLongerThan128Characters,
  NoStringIsLongerThan30Characters,
};
enum TID3v2ExtendedHeader4ImageEncodingRestriction {
  NoImageEncodingRestrictions,
  ImagesAreEncodedOnlyWithPNGOrJPEG,
};
enum TID3v2ExtendedHeader4ImageSizeRestriction {
  NoImageSizeRestrictions,
  AllImagesAre256x256PixelsOrSmaller,
  AllImagesAre64x64PixelsOrSmaller,
  AllImagesAreExactly64x64PixelsUnlessRequiredOtherwise,
};

// Faults that CheckValidFrame reports, gathered as a bit set.
enum TID3v2FrameError {
  id3v2feInvalidFrameID,
  id3v2feInvalidTextEncoding,
  id3v2feInvalidFlags,
  id3v2feNoContent,
  id3v2feContentToLarge,
  id3v2feSizeSpecifiedToLarge,
};
struct TID3v2FrameErrors {
  std::uint32_t bits = 0;
  void Include(TID3v2FrameError e) { bits |= 1u << e; }
  bool Empty() const { return bits == 0; }
  friend bool operator==(TID3v2FrameErrors, TID3v2FrameErrors) = default;
};

// Result codes of the ID3v2 load and save operations.
inline constexpr int id3v2rSuccess = 0;
inline constexpr int id3v2rNoTagFound = 1;
inline constexpr int id3v2rNoFrames = 2;
inline constexpr int id3v2rEmptyFrames = 3;
inline constexpr int id3v2rFileError = 4;
inline constexpr int id3v2rContainerError = 5;
inline constexpr int id3v2rWriteError = 6;
inline constexpr int id3v2rInvalidContainer = 7;
inline constexpr int id3v2rUnsupportedVersion = 8;
inline constexpr int id3v2rInvalidRF64 = 9;
inline constexpr int id3v2rContainerTooLarge = 10;
inline constexpr int id3v2rFileInUse = 11;
inline constexpr int id3v2rReadOnly = 12;
inline constexpr int id3v2rUnexpectedError = 0xFFFF;

// The three bytes that open a tag header.
inline constexpr std::array<std::uint8_t, 3> ID3Signature{'I', 'D', '3'};

// The ID3v2 tag header and every frame header are ten bytes long.
inline constexpr std::uint32_t kID3v2HeaderSize = 10;
// Syncsafe sizes hold 28 bits: a tag or version 2.4 frame of 256 MiB or more
// cannot be described and must not be written.
inline constexpr std::uint32_t kMaxSyncsafeValue = 0x0FFFFFFF;

}  // namespace tags
