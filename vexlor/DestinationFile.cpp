// The frame copy's buffered destination with its cut-back to whole frames.
#include "DestinationFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/FileStream.h"

namespace vexlor {
namespace {

constexpr mode_t kNewFilePermissions = 0666;  // less the process's umask

// True when the name is a file that must not be written: anything but a
// regular file, or the source itself.
bool IsRefused(const struct stat& st, const TFileIdentity& source) {
  return !S_ISREG(st.st_mode) || TFileIdentity{st.st_dev, st.st_ino} == source;
}

}  // namespace

TDestinationFile::TDestinationFile(int handle, std::int64_t end)
    : FHandle(handle), FEnd(end), FBuffer(kWriteBufferSize) {
  FFrameEnds.reserve(kWriteBufferSize / 256);
}

TDestinationFile::~TDestinationFile() {
  if (FHandle >= 0) ::close(FHandle);
}

std::unique_ptr<TDestinationFile> TDestinationFile::Open(const std::u16string& fileName, bool append,
                                                         const TFileIdentity& source) {
  const auto native = tags::NativeFileName(fileName);
  if (!native || native->empty()) return nullptr;
  // Judged by name first, so that the source is never opened for writing...
  struct stat st {};
  if (::stat(native->c_str(), &st) == 0 && IsRefused(st, source)) return nullptr;
  // ...and again once open, in case the name was switched in between; the
  // file is opened without truncation so that nothing is lost until then.
  const int handle = tags::OpenRegularFile(*native, O_WRONLY | O_CREAT, kNewFilePermissions);
  if (handle < 0) return nullptr;
  if (::fstat(handle, &st) != 0 || IsRefused(st, source)) {
    ::close(handle);
    return nullptr;
  }
  std::int64_t end = 0;
  if (append) {
    end = ::lseek(handle, 0, SEEK_END);
  } else if (::ftruncate(handle, 0) != 0) {
    end = -1;
  }
  if (end < 0) {
    ::close(handle);
    return nullptr;
  }
  return std::unique_ptr<TDestinationFile>(new TDestinationFile(handle, end));
}

bool TDestinationFile::WriteFrame(std::span<const std::uint8_t> frame) {
  if (FFailed) return false;
  if (FLength + frame.size() > FBuffer.size()) {
    if (!Flush()) return false;
    if (frame.size() > FBuffer.size()) FBuffer.resize(frame.size());
  }
  std::memcpy(FBuffer.data() + FLength, frame.data(), frame.size());
  FLength += frame.size();
  FFrameEnds.push_back(FLength);
  return true;
}

bool TDestinationFile::Flush() {
  if (FFailed) return false;
  std::size_t done = 0;
  while (done < FLength) {
    const ssize_t n = ::pwrite(FHandle, FBuffer.data() + done, FLength - done,
                               static_cast<off_t>(FEnd + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done < FLength) {
    // Keep the frames that arrived whole and drop the piece of the next one.
    const auto whole = static_cast<std::size_t>(
        std::upper_bound(FFrameEnds.begin(), FFrameEnds.end(), done) - FFrameEnds.begin());
    const std::size_t kept = whole == 0 ? 0 : FFrameEnds[whole - 1];
    if (kept < done) (void)::ftruncate(FHandle, static_cast<off_t>(FEnd + static_cast<std::int64_t>(kept)));
    FFramesWritten += static_cast<std::int64_t>(whole);
    FEnd += static_cast<std::int64_t>(kept);
    FFailed = true;
  } else {
    FFramesWritten += static_cast<std::int64_t>(FFrameEnds.size());
    FEnd += static_cast<std::int64_t>(FLength);
  }
  FLength = 0;
  FFrameEnds.clear();
  return !FFailed;
}

bool TDestinationFile::Close() {
  bool ok = Flush();
  if (FHandle >= 0 && ::close(FHandle) != 0) ok = false;
  FHandle = -1;
  if (!ok) FFailed = true;
  return ok;
}

}  // namespace vexlor
