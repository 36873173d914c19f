// The ID3v1 genre list: the 192 names of the extended list that ID3v1 tags
// number by one byte, and the conversions between names and numbers.
//
// Number 255 means "no genre"; 192..254 have no name and travel as decimal text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tags {

inline constexpr int kID3v1GenreCount = 192;
// The genre byte's value for "no genre".
inline constexpr std::uint8_t kID3v1NoGenre = 255;
// What an unknown name saves as.
inline constexpr std::uint8_t kID3v1GenreOther = 12;

extern const std::array<std::u16string_view, kID3v1GenreCount> ID3v1Genres;

// 0..191: the list's name; 255: empty; 192..254: the number in decimal.
std::u16string GenreNameOf(std::uint8_t Number);
// As GenreNameOf, but every number above 191 gives "Other".
std::u16string GenreNameOrOther(std::uint8_t Number);
// A non-negative decimal number gives its low eight bits; otherwise the name is
// looked up exactly (case-sensitive), the old misspelling "Psychadelic" taken
// as "Psychedelic"; anything else, the empty text included, gives 12 ("Other").
std::uint8_t GenreIndexOf(std::u16string_view Text);

}  // namespace tags
