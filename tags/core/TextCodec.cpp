/*
 * Converts between UTF-16 strings and tag bytes. For the UTF-8 and ANSI encoders ForEachCodePoint
 * joins surrogate pairs and passes lone surrogates on, leaving each caller to replace, reject or
 * map them. Utf8ToString goes the other way, checking each sequence before AppendUtf16 splits it
 * into units. The low-byte and UTF-16 conversions work unit by unit instead, without looking at
 * pairs.
 */
#include "core/TextCodec.h"

#include <limits>

namespace tags {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t c) {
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

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // Leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, whose upper bits 0x3D give D83D
    // and lower bits 0x200 give DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

// Walks UTF-16 code points; lone surrogates are reported as such (>= 0xD800
// and <= 0xDFFF) so that callers can choose between strict and lenient.
template <typename Fn>
void ForEachCodePoint(std::u16string_view text, Fn&& fn) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The bound is tested before the next unit is read, so a high surrogate that ends the text is
    // passed on alone.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    fn(c);
  }
}

std::u16string Utf16ToString(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned a = bytes[i], b = bytes[i + 1];
    out += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return out;
}

}  // namespace

std::u16string Latin1ToString(std::span<const std::uint8_t> bytes) {
  return std::u16string(bytes.begin(), bytes.end());
}

std::u16string AnsiToString(std::span<const std::uint8_t> bytes) { return Latin1ToString(bytes); }

std::string StringToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Works on code points, so a surrogate pair becomes one '?', not two.
  ForEachCodePoint(text, [&](char32_t c) { out += c <= 0xFF ? static_cast<char>(c) : '?'; });
  return out;
}

std::string StringToLowBytes(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  // Works on units, so a surrogate pair gives two bytes; U+0141 becomes 0x41, the letter A.
  for (char16_t c : text) out += static_cast<char>(c & 0xFF);
  return out;
}

std::u16string Utf8ToString(std::string_view bytes) {
  return Utf8ToString(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::u16string Utf8ToString(std::span<const std::uint8_t> bytes) {
  std::u16string out;
  // Enough for any input, as no sequence yields more units than it has bytes.
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    int extra;
    char32_t c;
    if (lead < 0x80) {
      extra = 0, c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, c = lead & 0x07;
    } else {
      // Stray continuation bytes, C0 and C1 (which could only begin overlong forms) and F5 upwards
      // land here, with one replacement for each byte.
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(extra); ++j) {
      if (i + j >= bytes.size() || (bytes[i + j] & 0xC0) != 0x80) break;
      c = (c << 6) | (bytes[i + j] & 0x3F);
    }
    const bool complete = j == static_cast<std::size_t>(extra) + 1;
    // Two-byte forms need no test, because leads below C2 are turned away above. E0 80 80 decodes
    // to 0 and is caught here.
    const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
    if (!complete || overlong || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
      out += kReplacement;
      // A broken sequence skips only the bytes that belonged to it, so decoding resumes at the
      // byte that broke it: E2 82 41 gives U+FFFD and then A. A complete but forbidden sequence is
      // skipped whole: ED A0 80 gives a single U+FFFD.
      i += complete ? j : std::max<std::size_t>(j, 1);
      continue;
    }
    AppendUtf16(out, c);
    i += j;
  }
  return out;
}

std::string StringToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c) {
    AppendUtf8(out, IsHighSurrogate(c) || IsLowSurrogate(c) ? kReplacement : c);
  });
  return out;
}

std::optional<std::string> Utf16ToUtf8Strict(std::u16string_view text) {
  std::string out;
  bool valid = true;
  ForEachCodePoint(text, [&](char32_t c) {
    // The walk cannot be stopped from here, so the text is still encoded to its end and the result
    // then dropped.
    if (IsHighSurrogate(c) || IsLowSurrogate(c)) valid = false;
    AppendUtf8(out, c);
  });
  if (!valid) return std::nullopt;
  return out;
}

std::u16string Utf16LEToString(std::span<const std::uint8_t> bytes) { return Utf16ToString(bytes, false); }
std::u16string Utf16BEToString(std::span<const std::uint8_t> bytes) { return Utf16ToString(bytes, true); }

std::string StringToUtf16LE(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

std::u16string TrimControl(std::u16string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && text[first] <= 32) ++first;
  while (last > first && text[last - 1] <= 32) --last;
  // When the text holds nothing else, first has reached last and the result is empty.
  return std::u16string(text.substr(first, last - first));
}

std::optional<std::int32_t> ParseInt32(std::u16string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
    // Lets 2147483648 through, because the sign is applied only after the loop and -2147483648 is
    // valid; the check behind the loop turns the positive one away. Testing after each digit also
    // keeps the 64-bit value from overflowing, however long the text is.
    if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::u16string AsciiToString(std::string_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace tags
