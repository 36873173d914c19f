// The lines of a text whose lines end in CR LF, LF or CR, for the INI file
// and "Last.list". A break at the very end opens no further line, so a text
// that ends with its last line's break has as many lines as breaks; empty
// lines in between are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

template <class Char>
std::vector<std::basic_string<Char>> SplitTextLines(std::basic_string_view<Char> text) {
  std::vector<std::basic_string<Char>> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != Char('\r') && text[i] != Char('\n')) continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n')) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}
