/*
 * Begin creates a temporary file beside the resolved target, the caller fills it through the
 * stream, and Commit renames it into place. Until FCommitted is set, the destructor deletes the
 * temporary file.
 */
#include "core/FileRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tags {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already happened
  ::close(fd);
}

}  // namespace

std::unique_ptr<TFileRewrite> TFileRewrite::Begin(const std::string& target) {
  char resolved[PATH_MAX];
  if (!::realpath(target.c_str(), resolved)) return nullptr;
  // The same folder means the same file system, which rename needs. The 4 passed to mkstemps is
  // the length of ".tmp".
  std::string temporary = std::string(resolved) + ".XXXXXX.tmp";
  const int fd = ::mkstemps(temporary.data(), 4);
  if (fd < 0) return nullptr;
  ::close(fd);
  auto stream = TFileStream::Open(temporary, TFileMode::fmOpenReadWrite);
  if (!stream) {
    const int saved = errno;
    ::unlink(temporary.c_str());
    // unlink may change errno, and the caller should see why the open failed.
    errno = saved;
    return nullptr;
  }
  return std::unique_ptr<TFileRewrite>(new TFileRewrite(resolved, std::move(temporary), std::move(stream)));
}

TFileRewrite::~TFileRewrite() {
  FStream.reset();
  if (!FCommitted) ::unlink(FTemporary.c_str());
}

bool TFileRewrite::Commit() {
  struct stat st {};
  if (::stat(FTarget.c_str(), &st) != 0) return false;
  const int fd = FStream->Handle();
  if (::fchmod(fd, st.st_mode & 07777) != 0) return false;
  if (::geteuid() == 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0) return false;
  // The data goes to disk before the rename, so a crash cannot leave the target's name on contents
  // that were never written.
  if (!FStream->Flush()) return false;
  FStream.reset();
  if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) return false;
  FCommitted = true;
  SyncFolder(FolderOf(FTarget));
  return true;
}

}  // namespace tags
