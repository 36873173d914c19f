// Module-level functions of the main window's module that need no window:
// the pieces of an output file's name. The window and the cut share them.
//
// File names are UTF-16 paths whose folders are separated by "/". A file's
// extension is its text from the last "." on, when that "." comes after the
// last "/"; a name may be nothing but its extension (".mp3").
#pragma once

#include <cstdint>
#include <string>

// The file name without its folder and without its last extension:
// "/music/a.b.mp3" gives "a.b", ".mp3" gives "", "name" stays "name".
std::u16string ExtractFileBaseName(const std::u16string& FileName);

// The file name's last extension with its dot (".mp3"); empty when it has none.
std::u16string ExtractFileExt(const std::u16string& FileName);

// The folder part of the file name, up to and including its last "/"; empty
// when it has none.
std::u16string ExtractFilePath(const std::u16string& FileName);

// The decimal text of Value with "0" put in front until it is at least Width
// characters long: (7, 3) gives "007", (1234, 3) gives "1234".
std::u16string ZeroPadNumber(std::int64_t Value, std::uint16_t Width);
