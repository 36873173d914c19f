// What the frame engine's benchmarks share: the plain read of a file that
// the engine's walks are measured against. Their copies go to a
// testsupport::TempDir in memory, so that the disk's writeback of earlier
// iterations does not blur what the copying itself costs.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace benchsupport {

// Reads the whole file in blocks of 64 KiB; the bytes read.
inline std::int64_t ReadFileInBlocks(const std::string& path) {
  constexpr std::size_t kBlockSize = 64 * 1024;
  static std::vector<char> block(kBlockSize);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  std::int64_t total = 0;
  for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += n;
  ::close(fd);
  return total;
}

}  // namespace benchsupport
