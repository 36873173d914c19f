/*
 * Tests a mode's write bits and sets file times by path.
 */
#include "core/FileAttributes.h"

#include <fcntl.h>

namespace tags {

bool IsReadOnlyMode(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

bool SetFileTimes(const std::string& path, const timespec& modified, const timespec* accessed) {
  // utimensat expects the access time first, then the modification time.
  const timespec times[2] = {accessed ? *accessed : timespec{0, UTIME_OMIT}, modified};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace tags
