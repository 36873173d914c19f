// The attributes of a file on disk that a save asks about and keeps: whether
// its permission bits make it read-only, and its times.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <string>

namespace tags {

// Read-only is the permission bits' verdict: no write bit for anyone. Root,
// who could write anyway, gets the same answer.
bool IsReadOnlyMode(mode_t mode);

// Sets the modification time of the file at path, and its access time when
// one is given (without, the access time stays as it is now). By name, so
// that it reaches the file that a rewrite put in the old one's place. False
// when the system refuses.
bool SetFileTimes(const std::string& path, const timespec& modified, const timespec* accessed = nullptr);

}  // namespace tags
