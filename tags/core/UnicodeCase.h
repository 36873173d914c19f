// Locale-free letter case for the tag library's description lookups: the
// Unicode simple upper-case mapping of one UTF-16 unit (one character to one)
// and the two ways frames compare descriptions.
//
// Surrogates and characters outside the Basic Multilingual Plane keep their
// case; characters whose upper case is several characters (the German sharp s)
// keep theirs too.
#pragma once

#include <string>
#include <string_view>

namespace tags {

// Only a to z become A to Z.
char16_t AsciiUpperChar(char16_t c);
char16_t UnicodeUpperChar(char16_t c);
std::u16string UnicodeUpperCase(std::u16string_view text);
// Equal once both are put in upper case character by character.
bool SameTextUnicode(std::u16string_view a, std::u16string_view b);
// Equal when only the ASCII letters A to Z and a to z are folded.
bool SameTextAscii(std::u16string_view a, std::u16string_view b);

}  // namespace tags
