// Whole-file reads and writes for the program's own small files: the INI file
// and "Last.list".
//
// ReadFileContents tells a missing file from one that is there but cannot be
// read (a folder, a FIFO, no permission, larger than the caller's limit), so
// that a caller never replaces a file it could not read. WriteFileContents
// replaces an existing file through TFileRewrite, so the old contents stay
// whole until the new ones stand under the name; a missing file is created
// exclusively and removed again when it cannot be written whole. A read-only
// file (no write bit) is left alone. Neither function throws.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class TFileReadState { frsMissing, frsRead, frsUnreadable };

struct TFileContents {
  TFileReadState State = TFileReadState::frsMissing;
  std::vector<std::uint8_t> Bytes;  // only for frsRead
};

// An empty name counts as a missing file.
TFileContents ReadFileContents(const std::string& fileName, std::int64_t maxSize);

// False (the file as it was) on any failure; an empty name writes nothing.
bool WriteFileContents(const std::string& fileName, std::span<const std::uint8_t> bytes);
