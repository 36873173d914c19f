// TIniFile: the program's INI file ("Stellbrook.ini"), read whole, edited in
// memory and written back whole.
//
// The format is the classic profile text: "[Section]" lines, then "Key=Value"
// lines. Section and key names match without regard to the case of A to Z,
// and blanks (spaces and tabs) around names and values are trimmed. The first
// section of a name and its first key of a name count. Lines of other
// sections, unknown keys, comments (";" or "#") and any other line are kept
// as they are, byte for byte. The text is UTF-8 (a leading byte-order mark is
// kept); lines may end in CR LF, LF or CR and are written back with LF.
//
// Integers are read in decimal or hexadecimal with "0x" or "$" in front, and
// written in decimal; booleans are written as "1" and "0" and read as true
// when their integer is not 0. A value that is missing or not a valid number
// gives the caller's default.
//
//   TIniFile ini(GetIniFileName());
//   int v = ini.ReadInteger("Settings", "Prepend length", 100);
//   ini.WriteInteger("Settings", "Prepend length", v);
//   ini.UpdateFile();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
 public:
  // Reads the file at once. An empty name (no settings folder) reads nothing
  // and writes nothing.
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return FFileName; }

  std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Change the text in memory. A value with a line break in it cannot stand
  // on one line: WriteString refuses it (false) and keeps the old line.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Writes the text back when something was written; true when the file then
  // holds it. A file that is there but could not be read is never replaced.
  bool UpdateFile();

  // The file's text as UpdateFile would write it.
  std::string Text() const;

 private:
  struct TSectionRange {
    std::size_t Header;  // index of the "[Section]" line
    std::size_t End;     // index of the next section's line, or the line count
  };
  std::optional<TSectionRange> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const TSectionRange& range, std::string_view key) const;

  std::string FFileName;
  std::vector<std::string> FLines;
  bool FByteOrderMark = false;
  bool FWritable = false;  // the file was read whole, or is not there yet
  bool FModified = false;
};

// An INI integer: optional blanks and sign, then decimal digits or "0x"/"$"
// and hexadecimal digits; null when that is not the whole text or the value
// lies outside the signed 32-bit range.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);
