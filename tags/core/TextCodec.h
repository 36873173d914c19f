// Conversions between the library's UTF-16 strings and the byte encodings of
// tags: ISO-8859-1, UTF-8 and UTF-16 in either byte order.
//
// The "system single-byte code page" of the tag formats is ISO-8859-1 here,
// fixed and independent of the locale; a character it cannot hold becomes '?'.
// Decoders never fail: invalid UTF-8 and lone surrogates become U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tags {

using TBytes = std::vector<std::uint8_t>;

// Each byte becomes the character with the same code.
std::u16string Latin1ToString(std::span<const std::uint8_t> bytes);
// The system single-byte code page (ISO-8859-1); unmappable characters become '?'.
std::u16string AnsiToString(std::span<const std::uint8_t> bytes);
std::string StringToAnsi(std::u16string_view text);
// Each character's low eight bits, whatever the character.
std::string StringToLowBytes(std::u16string_view text);

std::u16string Utf8ToString(std::span<const std::uint8_t> bytes);
std::u16string Utf8ToString(std::string_view bytes);
std::string StringToUtf8(std::u16string_view text);
// Null when the text holds a lone surrogate.
std::optional<std::string> Utf16ToUtf8Strict(std::u16string_view text);

// A trailing odd byte is dropped.
std::u16string Utf16LEToString(std::span<const std::uint8_t> bytes);
std::u16string Utf16BEToString(std::span<const std::uint8_t> bytes);
std::string StringToUtf16LE(std::u16string_view text);

// Removes leading and trailing characters whose code is 32 or less.
std::u16string TrimControl(std::u16string_view text);

// Decimal integer text (an optional sign, then digits, nothing else) as a
// signed 32-bit value; null when it is not such a number or out of range.
std::optional<std::int32_t> ParseInt32(std::u16string_view text);

// ASCII text as a UTF-16 string (for identifiers and fixed texts).
std::u16string AsciiToString(std::string_view text);

}  // namespace tags
