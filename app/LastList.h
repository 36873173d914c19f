// "Last.list": the file list of the previous run, one full path a line, in the
// settings folder.
//
// Written as UTF-16 little-endian with the byte-order mark FF FE, every line
// ended by CR LF; an empty list is the mark alone. Read with any byte-order
// mark of UTF-16 (either order) or UTF-8; without one, as UTF-8 when the bytes
// are valid UTF-8 (the system's encoding) and else as ISO-8859-1 (the fixed
// single-byte code page). Lines may end in CR LF, LF or CR. Empty lines are
// kept: the caller counts every line and lets the empty ones drop out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

using TLastList = std::vector<std::u16string>;

TLastList DecodeLastList(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeLastList(const TLastList& lines);

// GetSettingsFolder() + "Last.list"; empty when there is no settings folder.
std::string GetLastListFileName();

// The lines of the file; none when it is missing or cannot be read, or when
// the name is empty.
TLastList ReadLastListFile(const std::string& fileName);
// Replaces the file; false when it could not be written (an empty name
// writes nothing).
bool WriteLastListFile(const std::string& fileName, const TLastList& lines);
