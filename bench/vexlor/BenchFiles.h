// What the frame engine's benchmarks share: a folder for their copies, and
// the plain read of a file that the engine's walks are measured against.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace benchsupport {

// A folder in RAM (/dev/shm) where the system has such a folder, so that the
// disk's writeback of earlier iterations does not blur what the copying
// itself costs. Removed with its contents.
struct TCopyFolder {
  std::string Path;
  TCopyFolder() {
    std::string pattern = (std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                : std::filesystem::temp_directory_path()) /
                          "stellbrook-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    Path = pattern;
  }
  ~TCopyFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  TCopyFolder(const TCopyFolder&) = delete;
  TCopyFolder& operator=(const TCopyFolder&) = delete;
};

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
