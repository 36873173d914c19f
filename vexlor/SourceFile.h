// The source file as the frame engine reads it: a regular file opened read
// only, its size taken once from the open file, and one read buffer through
// which the byte-by-byte frame searches and the frame copies are served.
//
// A walk never reads past the size it took at the start, so a file that grows
// or shrinks under it cannot make it run forever; bytes that are gone read as
// absent. A read error is remembered (Failed) and the rest of the file then
// reads as absent, so every walk still ends and can report the failure.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vexlor {

// Device and inode: what makes two names the same file.
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

class TSourceFile {
 public:
  // Read buffer: large enough that the per-frame work stays far below the
  // cost of the system calls that feed it.
  static constexpr std::size_t kReadBufferSize = 256 * 1024;

  // Null when the name cannot name a file, the file is missing or unreadable,
  // or it is not a regular file (a FIFO or a device would block or never end).
  static std::unique_ptr<TSourceFile> Open(const std::u16string& fileName);
  ~TSourceFile();
  TSourceFile(const TSourceFile&) = delete;
  TSourceFile& operator=(const TSourceFile&) = delete;

  std::int64_t Size() const { return FSize; }
  TFileIdentity Identity() const { return FIdentity; }
  bool Failed() const { return FFailed; }

  // The buffered bytes from position on (at least one unless the position is
  // at or past the end, or the bytes cannot be read).
  std::span<const std::uint8_t> BytesFrom(std::int64_t position) {
    if (InBuffer(position, 1)) return Buffered(position, BufferEnd() - position);
    return BytesFromSlow(position);
  }
  // The count bytes at position, or fewer when the file ends (or shrank) first.
  // Valid until the next call.
  std::span<const std::uint8_t> BytesAt(std::int64_t position, std::size_t count) {
    const auto length = static_cast<std::int64_t>(count);
    if (InBuffer(position, length)) return Buffered(position, length);
    return BytesAtSlow(position, count);
  }
  // The byte at position, or -1 when there is none.
  int ByteAt(std::int64_t position) {
    if (InBuffer(position, 1)) return FBuffer[static_cast<std::size_t>(position - FBufferStart)];
    const auto bytes = BytesFromSlow(position);
    return bytes.empty() ? -1 : bytes[0];
  }
  // The first position at or after position that may hold a non-zero byte:
  // jumps over the holes of a sparse file, which read as zeros.
  std::int64_t SkipHole(std::int64_t position) {
    if (!FSparse || InBuffer(position, 1)) return position;
    return SkipHoleSlow(position);
  }

 private:
  TSourceFile(int handle, std::int64_t size, TFileIdentity identity, bool sparse);
  // Loads the buffer with the bytes from position on.
  void Fill(std::int64_t position, std::size_t atLeast);
  std::span<const std::uint8_t> BytesFromSlow(std::int64_t position);
  std::span<const std::uint8_t> BytesAtSlow(std::int64_t position, std::size_t count);
  std::int64_t SkipHoleSlow(std::int64_t position);

  // True when the count bytes from position on are all in the buffer (the
  // buffer never holds bytes at or beyond the size).
  std::int64_t BufferEnd() const { return FBufferStart + static_cast<std::int64_t>(FBufferLength); }
  bool InBuffer(std::int64_t position, std::int64_t count) const {
    return position >= FBufferStart && position + count <= BufferEnd();
  }
  std::span<const std::uint8_t> Buffered(std::int64_t position, std::int64_t count) const {
    return std::span<const std::uint8_t>(FBuffer.data() + (position - FBufferStart), static_cast<std::size_t>(count));
  }

  int FHandle;
  std::int64_t FSize;
  TFileIdentity FIdentity;
  bool FSparse;
  bool FFailed = false;
  std::vector<std::uint8_t> FBuffer;
  std::int64_t FBufferStart = 0;
  std::size_t FBufferLength = 0;
};

// -1 when no file of that name exists (or the name cannot name one), else
// its size in bytes; 0 when its size cannot be learned.
std::int64_t GetFileSizeByName(const std::u16string& fileName);

}  // namespace vexlor
