// Checks and conversions of frame and language identifiers.
#pragma once

#include <string>
#include <string_view>

#include "id3v2/ID3v2Types.h"

namespace tags {

// Four bytes, each 'A'..'Z' or '0'..'9'.
bool ValidFrameID(const TFrameID& id);
bool ValidFrameIDv22(const std::uint8_t* id);
// One of the version 2.2 IDs that the loader converts to four characters.
bool KnownFrameIDv22(const std::uint8_t* id);
// The low byte of each of the first four characters; missing ones give 0.
TFrameID StringToFrameID(std::u16string_view text);
inline bool SameFrameID(const TFrameID& a, const TFrameID& b) { return a == b; }
// Each byte equals the character at that place, a missing character counting
// as 0 (so "PIC" matches the version 2.2 ID P, I, C, 0).
bool FrameIDIs(const TFrameID& id, std::u16string_view text);
std::u16string FrameIDToString(const TFrameID& id);
// The low bytes of the first three characters; missing ones give a space.
TLanguageID StringToLanguageID(std::u16string_view text);
// The non-zero bytes, in order.
std::u16string LanguageIDToString(const TLanguageID& id);
inline TFrameID ClearFrameID() { return {0, 0, 0, 0}; }
inline TLanguageID ClearLanguageID() { return {' ', ' ', ' '}; }

}  // namespace tags
