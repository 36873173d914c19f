// The module-level settings of the ID3v2 module. Every new TID3v2Tag copies
// the defaults here when it is created; the two last ones are read directly.
#pragma once

#include <cstdint>
#include <string>

#include "id3v2/ID3v2Types.h"

namespace tags {

// Asked before a read-only file is written: Answer 0 refuses; 1 clears the
// read-only state and writes; 2 clears it, writes and sets it again; any other
// value writes without touching it. Reserved is always 0.
using TReadOnlyFileCallback = void (*)(const std::u16string& FileName, int Reserved, int& Answer);

struct TID3v2Settings {
  bool ParseAudioAttributes = true;
  bool TrimText = true;
  std::uint32_t BeginningSearchLength = 0;
  std::int32_t MPEGSearchLength = 4096;
  bool AutoRemoveUnsynchronisation = true;
  TID3v2TextEncoding APICTextEncodingToWrite = teUnicode;
  bool PreserveFileDateTime = false;
  TID3v2SaveVersion WriteVersion = sfid3v2NoChange;
  // Decode encoding-0 text with the system single-byte code page instead of
  // taking each byte as the character of that code.
  bool ReadISO88591AsANSI = false;
  TReadOnlyFileCallback ReadOnlyFileCallback = nullptr;
};

inline TID3v2Settings ID3v2Settings;

}  // namespace tags
