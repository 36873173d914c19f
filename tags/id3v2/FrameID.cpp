/*
 * Checks identifier bytes and converts identifiers to and from UTF-16 text one byte per character,
 * with no code page involved.
 */
#include "id3v2/FrameID.h"

namespace tags {
namespace {
bool IsIDChar(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
}  // namespace

bool ValidFrameID(const TFrameID& id) {
  for (std::uint8_t c : id)
    if (!IsIDChar(c)) return false;
  return true;
}

bool ValidFrameIDv22(const std::uint8_t* id) { return IsIDChar(id[0]) && IsIDChar(id[1]) && IsIDChar(id[2]); }

TFrameID StringToFrameID(std::u16string_view text) {
  TFrameID id{};
  // "PIC" gives P, I, C, 0, which ValidFrameID rejects because 0 lies outside both ranges.
  for (std::size_t i = 0; i < id.size() && i < text.size(); ++i) id[i] = static_cast<std::uint8_t>(text[i]);
  return id;
}

bool FrameIDIs(const TFrameID& id, std::u16string_view text) {
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Compared at full width, so a character above 0xFF matches no byte; text after the fourth
    // character is ignored.
    const char16_t c = i < text.size() ? text[i] : 0;
    if (id[i] != c) return false;
  }
  return true;
}

std::u16string FrameIDToString(const TFrameID& id) {
  std::u16string s;
  for (std::uint8_t c : id)
    if (c != 0) s += static_cast<char16_t>(c);
  return s;
}

TLanguageID StringToLanguageID(std::u16string_view text) {
  // Starting from spaces, "en" becomes e, n, space, and LanguageIDToString keeps that space.
  TLanguageID id = ClearLanguageID();
  for (std::size_t i = 0; i < id.size() && i < text.size(); ++i) id[i] = static_cast<std::uint8_t>(text[i]);
  return id;
}

std::u16string LanguageIDToString(const TLanguageID& id) {
  std::u16string s;
  for (std::uint8_t c : id)
    if (c != 0) s += static_cast<char16_t>(c);
  return s;
}

}  // namespace tags
