// Buffered reading for the decoder; see FileReader.h.
#include "FileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/FileStream.h"

namespace audio {

namespace {
constexpr std::size_t kBufferBytes = 64 * 1024;

// A signal can interrupt read before any byte has arrived; only that case is retried, other errors
// return -1.
std::int64_t ReadRetrying(int file, void* out, std::size_t count) {
  for (;;) {
    const ssize_t n = ::read(file, out, count);
    if (n >= 0 || errno != EINTR) return n;
  }
}
}  // namespace

std::unique_ptr<TFileReader> TFileReader::Open(const std::string& path) {
  const int file = tags::OpenRegularFile(path, O_RDONLY);
  if (file < 0) return nullptr;
  return std::unique_ptr<TFileReader>(new TFileReader(file));
}

TFileReader::TFileReader(int file) : FFile(file), FBuffer(kBufferBytes) {}

TFileReader::~TFileReader() { ::close(FFile); }

std::int64_t TFileReader::Read(void* out, std::size_t count) {
  if (count == 0) return 0;
  if (FPosition == FFilled) {
    // The file already stands behind the used-up buffer. Moving the start there first keeps the
    // offset right even when the read below fails or finds the end.
    FBufferStart += static_cast<std::int64_t>(FFilled);
    FFilled = 0;
    FPosition = 0;
    if (count >= FBuffer.size()) {  // large reads bypass the buffer
      const std::int64_t n = ReadRetrying(FFile, out, count);
      // The buffer stays empty here, so its start alone has to follow the file.
      if (n > 0) FBufferStart += n;
      return n;
    }
    const std::int64_t n = ReadRetrying(FFile, FBuffer.data(), FBuffer.size());
    if (n <= 0) return n;
    FFilled = static_cast<std::size_t>(n);
  }
  // Hands out only what is buffered: with 100 bytes left, a request for 400 returns 100 and the
  // next call refills.
  const std::size_t n = std::min(count, FFilled - FPosition);
  std::memcpy(out, FBuffer.data() + FPosition, n);
  FPosition += n;
  return static_cast<std::int64_t>(n);
}

std::int64_t TFileReader::Seek(std::int64_t offset, int whence) {
  std::int64_t target = 0;
  if (whence == SEEK_SET) {
    target = offset;
  } else if (whence == SEEK_CUR) {
    // Counts from the caller's position, since the file itself is ahead by the unread part of the
    // buffer.
    target = FBufferStart + static_cast<std::int64_t>(FPosition) + offset;
  } else if (whence == SEEK_END) {
    const off_t end = ::lseek(FFile, static_cast<off_t>(offset), SEEK_END);
    if (end < 0) return -1;
    FBufferStart = end;
    FFilled = FPosition = 0;
    return end;
  } else {
    return -1;
  }
  if (target < 0) return -1;
  // A target inside the buffer needs no system call: with 65536 bytes buffered from offset 65536,
  // target 70000 sets FPosition to 4464. The end of the buffer counts too, as the next Read then
  // refills from there.
  if (target >= FBufferStart && target <= FBufferStart + static_cast<std::int64_t>(FFilled)) {
    FPosition = static_cast<std::size_t>(target - FBufferStart);
    return target;
  }
  const off_t moved = ::lseek(FFile, static_cast<off_t>(target), SEEK_SET);
  if (moved < 0) return -1;
  FBufferStart = moved;
  // Dropped only after lseek succeeded, so a failed seek leaves the old position usable.
  FFilled = FPosition = 0;
  return moved;
}

}  // namespace audio
