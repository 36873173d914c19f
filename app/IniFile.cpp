/*
 * Keeps the file as a list of raw lines and parses them anew on each lookup, so no second copy of
 * the keys has to be kept in step. A read goes from FindSection to FindKey to SplitKeyLine, and
 * the typed readers add a default or a conversion to ReadValue. A write finds its place the same
 * way, changes or adds lines and sets FModified. The disk is written only by UpdateFile, and only
 * when the constructor has set FWritable.
 */
#include "IniFile.h"

#include <limits>

#include "FileContents.h"
#include "TextLines.h"

namespace {

// Larger than any INI file this program writes by far; a bigger one is not
// parsed (its keys give the defaults) and never rewritten.
constexpr std::int64_t kMaxIniFileSize = 4 << 20;

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds without a locale, so the bytes of UTF-8 letters outside ASCII must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The name of a "[Section]" line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // In "[ Main ] x" the bracket closes at index 7, so substr(1, 6) gives " Main " and the trim
  // "Main"; text behind the bracket is ignored.
  return TrimBlanks(line.substr(1, close - 1));
}

// Both views point into the line that was split and must not be used after that line changes.
struct TKeyLine {
  std::string_view Key;
  std::string_view Value;
};

std::optional<TKeyLine> SplitKeyLine(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() == ';' || line.front() == '#') return std::nullopt;
  // The first "=" divides the line: "a=b=c" has the key "a" and the value "b=c". A ";" behind a
  // value is part of it.
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = TrimBlanks(line.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return TKeyLine{key, TrimBlanks(line.substr(equals + 1))};
}

std::string KeyLine(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  return line;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  }
  // A sign or prefix without digits, such as "-" or "0x", is no number.
  if (text.empty()) return std::nullopt;
  // The magnitude may reach 2^31 for the most negative value.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    // Testing after each digit keeps the magnitude far inside 64 bits, however long the text is.
    if (magnitude > kLimit) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // "-0x80000000" reaches the limit and passes as -2147483648; the same digits without the sign
  // are refused here.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {
  if (FFileName.empty()) return;
  const TFileContents contents = ReadFileContents(FFileName, kMaxIniFileSize);
  // FWritable stays false: reads give defaults, edits stay in memory and UpdateFile returns false.
  if (contents.State == TFileReadState::frsUnreadable) return;
  FWritable = true;
  std::string_view text(reinterpret_cast<const char*>(contents.Bytes.data()), contents.Bytes.size());
  if (text.starts_with(kUtf8ByteOrderMark)) {
    FByteOrderMark = true;
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  FLines = SplitTextLines(text);
}

// With the lines "[A]", "x=1", "[B]", section "a" gives {0, 2} and "b" gives {2, 3}, which holds
// no keys. Inserting a line makes earlier ranges stale.
std::optional<TIniFile::TSectionRange> TIniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    const auto name = SectionName(FLines[i]);
    if (!name || !SameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < FLines.size() && !SectionName(FLines[end])) ++end;
    return TSectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> TIniFile::FindKey(const TSectionRange& range, std::string_view key) const {
  for (std::size_t i = range.Header + 1; i < range.End; ++i) {
    const auto line = SplitKeyLine(FLines[i]);
    if (line && SameName(line->Key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> TIniFile::ReadValue(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto index = FindKey(*range, key);
  if (!index) return std::nullopt;
  // FindKey returns only lines that SplitKeyLine accepts, so the result can be dereferenced.
  return std::string(SplitKeyLine(FLines[*index])->Value);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  // A key that is there with nothing behind "=" gives an empty string, not the default.
  return ReadValue(section, key).value_or(std::string(defaultValue));
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const {
  const auto value = ReadValue(section, key);
  if (!value) return defaultValue;
  return ParseIniInteger(*value).value_or(defaultValue);
}

// Words are not understood: "true" is no integer and gives the default, while "2" reads as true.
bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) return false;
  // Set even when the new value equals the old one, but not for a refused value.
  FModified = true;
  const auto range = FindSection(section);
  if (!range) {
    FLines.push_back("[" + std::string(section) + "]");
    FLines.push_back(KeyLine(key, value));
    return true;
  }
  if (const auto index = FindKey(*range, key)) {
    // The whole line is replaced, so the key takes the caller's spelling: "KEY = 1" becomes
    // "Key=2".
    FLines[*index] = KeyLine(key, value);
    return true;
  }
  // Behind the section's last line that is not blank, so that the blank
  // lines before the next section stay where they are.
  std::size_t insertAt = range->End;
  while (insertAt > range->Header + 1 && TrimBlanks(FLines[insertAt - 1]).empty()) --insertAt;
  // With the header at 0, a key at 1, a blank line at 2 and the next section at 3, the new line
  // goes in at 2.
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(insertAt), KeyLine(key, value));
  return true;
}

// Digits and a sign hold no line break, so WriteString cannot refuse them.
void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TIniFile::Text() const {
  std::string text = FByteOrderMark ? std::string(kUtf8ByteOrderMark) : std::string();
  for (const std::string& line : FLines) {
    text += line;
    text += '\n';
  }
  return text;
}

bool TIniFile::UpdateFile() {
  if (!FWritable) return false;
  // Without a change the file is not touched, and a missing one is not created.
  if (!FModified) return true;
  const std::string text = Text();
  if (!WriteFileContents(FFileName, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())))
    return false;
  // Cleared only after a successful write, so the next call tries a failed one again.
  FModified = false;
  return true;
}
