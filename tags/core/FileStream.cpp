/*
 * Implements the stream calls on a POSIX descriptor that Open obtains and the destructor closes.
 * The file offset is kept by the kernel, so reads, writes and seeks share it. Failed reads, seeks
 * and size calls throw, while a failed write shows as a short count and Reserve and Flush answer
 * with a bool.
 */
#include "core/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>


namespace tags {

std::unique_ptr<TFileStream> TFileStream::Open(const std::string& fileName, TFileMode mode,
                                               unsigned permissions) {
  int flags = 0;
  switch (mode) {
    case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
    case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
    case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case TFileMode::fmCreateExclusive: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  const int fd = OpenRegularFile(fileName, flags, permissions);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TFileStream>(new TFileStream(fd, fileName));
}

int OpenRegularFile(const std::string& fileName, int flags, unsigned permissions) {
  int fd;
  do {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the type check below
    // then turns it away. A signal during the open only repeats it.
    fd = ::open(fileName.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, permissions);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which could change errno. Folders, devices and pipes are all reported this
    // way.
    errno = EINVAL;
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  // The flag was needed for the open alone and is cleared again for the descriptor's later use.
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

TFileStream::~TFileStream() { ::close(FHandle); }

std::int64_t TFileStream::GetSize() {
  struct stat st {};
  if (::fstat(FHandle, &st) != 0) throw EReadError("cannot read the file's size");
  return st.st_size;
}

void TFileStream::SetSize(std::int64_t newSize) {
  if (::ftruncate(FHandle, newSize) != 0) throw EWriteError("cannot set the file's size");
  // ftruncate leaves the offset alone, and a write from beyond the new end would leave a gap of
  // zeros.
  if (Position() > newSize) Seek(newSize, soBeginning);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  auto* out = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(FHandle, out + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("file read error");
    // End of file: the count so far is returned, without an error.
    if (n == 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  const auto* in = static_cast<const char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(FHandle, in + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // WriteBuffer and the callers report the short write
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(FHandle, offset, whence);
  if (result < 0) throw EReadError("file seek error");
  return result;
}

bool TFileStream::Reserve(std::int64_t newSize) {
  const std::int64_t oldSize = GetSize();
  if (newSize <= oldSize) return true;
  // Only the added range is allocated: from 1000 to 5000 that is 4000 bytes at offset 1000.
  // Success also lengthens the file. The error comes as the return value, not in errno.
  const int error = ::posix_fallocate(FHandle, oldSize, newSize - oldSize);
  if (error == 0) return true;
  // Whatever was allocated before the failure goes again.
  if (::ftruncate(FHandle, oldSize) != 0) {
    // Nothing more can be done here; the caller reports the failure.
  }
  // Only a full disk, the file size limit or a quota counts as a refusal. Other errors, such as a
  // file system that cannot preallocate, give true although nothing is reserved.
  return error != ENOSPC && error != EFBIG && error != EDQUOT;
}

bool TFileStream::Flush() { return ::fsync(FHandle) == 0; }

}  // namespace tags
