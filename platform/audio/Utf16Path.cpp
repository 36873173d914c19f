// UTF-16 to UTF-8 for file names; see Utf16Path.h.
#include "Utf16Path.h"

namespace audio {

std::optional<std::string> Utf16NameToUtf8(const char16_t* name) {
  if (!name || name[0] == 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; name[i] != 0; ++i) {
    if (i >= kMaxFileNameUnits) return std::nullopt;
    char32_t c = name[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      const char32_t low = name[i + 1];
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace audio
