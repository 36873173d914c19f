// The frame engine's buffered, read-only view of a regular source file.
#include "SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/FileStream.h"

namespace vexlor {
namespace {

// A refill keeps this many bytes in front of the requested position, so that
// the walks' searches, which start one byte before an expected frame, stay
// inside the buffer.
constexpr std::int64_t kLookBehind = 64;

// stat's block count is in units of 512 bytes, whatever the file system.
constexpr std::int64_t kStatBlockSize = 512;

}  // namespace

TSourceFile::TSourceFile(int handle, std::int64_t size, TFileIdentity identity, bool sparse)
    : FHandle(handle), FSize(size), FIdentity(identity), FSparse(sparse), FBuffer(kReadBufferSize) {}

TSourceFile::~TSourceFile() { ::close(FHandle); }

std::unique_ptr<TSourceFile> TSourceFile::Open(const std::u16string& fileName) {
  const auto native = tags::NativeFileName(fileName);
  if (!native || native->empty()) return nullptr;
  const int handle = tags::OpenRegularFile(*native, O_RDONLY);
  if (handle < 0) return nullptr;
  struct stat st {};
  if (::fstat(handle, &st) != 0) {
    ::close(handle);
    return nullptr;
  }
  ::posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
  const bool sparse = static_cast<std::int64_t>(st.st_blocks) * kStatBlockSize < st.st_size;
  return std::unique_ptr<TSourceFile>(
      new TSourceFile(handle, st.st_size, TFileIdentity{st.st_dev, st.st_ino}, sparse));
}

void TSourceFile::Fill(std::int64_t position, std::size_t atLeast) {
  FBufferLength = 0;
  if (FFailed) return;
  const std::int64_t start = std::max<std::int64_t>(0, position - kLookBehind);
  if (FBuffer.size() < atLeast + static_cast<std::size_t>(position - start)) {
    FBuffer.resize(atLeast + static_cast<std::size_t>(position - start));
  }
  FBufferStart = start;
  const auto wanted =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(FBuffer.size()), FSize - start));
  while (FBufferLength < wanted) {
    const ssize_t n = ::pread(FHandle, FBuffer.data() + FBufferLength, wanted - FBufferLength,
                              static_cast<off_t>(start + static_cast<std::int64_t>(FBufferLength)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      FFailed = true;
      FBufferLength = 0;
      return;
    }
    if (n == 0) break;  // the file shrank: the rest is absent
    FBufferLength += static_cast<std::size_t>(n);
  }
}

std::span<const std::uint8_t> TSourceFile::BytesFromSlow(std::int64_t position) {
  if (position < 0 || position >= FSize) return {};
  Fill(position, 1);
  if (!InBuffer(position, 1)) return {};
  return Buffered(position, BufferEnd() - position);
}

std::span<const std::uint8_t> TSourceFile::BytesAtSlow(std::int64_t position, std::size_t count) {
  if (position < 0 || position >= FSize) return {};
  count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), FSize - position));
  if (!InBuffer(position, static_cast<std::int64_t>(count))) Fill(position, count);
  const std::int64_t available = BufferEnd() - position;
  if (position < FBufferStart || available <= 0) return {};
  return Buffered(position, std::min(static_cast<std::int64_t>(count), available));
}

std::int64_t TSourceFile::SkipHoleSlow(std::int64_t position) {
  if (position < 0 || position >= FSize) return position;
  const off_t data = ::lseek(FHandle, static_cast<off_t>(position), SEEK_DATA);
  if (data >= 0) return std::clamp<std::int64_t>(data, position, FSize);
  // No data after the position: the rest of the file is one hole.
  if (errno == ENXIO) return FSize;
  return position;
}

std::int64_t GetFileSizeByName(const std::u16string& fileName) {
  const auto native = tags::NativeFileName(fileName);
  if (!native || native->empty()) return -1;
  struct stat st {};
  if (::stat(native->c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? -1 : 0;
  return st.st_size;
}

}  // namespace vexlor
