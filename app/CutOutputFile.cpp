/*
 * Keeps a temporary file on disk from its exclusive creation until it is renamed or removed.
 * Create closes the descriptor at once, and writers open the file by name; FCommitted then decides
 * whether the destructor deletes it.
 */
#include "CutOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "core/TextCodec.h"

namespace {

constexpr char kNamePrefix[] = "Stellbrook-";
constexpr char kNameSuffix[] = ".tmp";
constexpr int kRandomCharacters = 6;
// Names already taken are tried again under another; a folder that refuses
// this many in a row is not going to take one.
constexpr int kAttempts = 100;
constexpr mode_t kNewFilePermissions = 0666;  // less the process's umask

std::string RandomPart() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  // sizeof counts the closing zero: 63 - 2 = 61 is the last character's index.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string part;
  for (int i = 0; i < kRandomCharacters; ++i) part += kAlphabet[pick(generator)];
  return part;
}

}  // namespace

std::unique_ptr<TCutOutputFile> TCutOutputFile::Create(const std::string& folder) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = folder + kNamePrefix + RandomPart() + kNameSuffix;
    // O_EXCL fails on a name already taken instead of opening that file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFilePermissions);
    if (fd >= 0) {
      ::close(fd);
      return std::unique_ptr<TCutOutputFile>(new TCutOutputFile(std::move(path)));
    }
    // Other errors do not come from a taken name, so no new name is tried.
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// FFileName is built from FPath, which must stay declared first; path has been moved from by then.
TCutOutputFile::TCutOutputFile(std::string path)
    : FPath(std::move(path)), FFileName(tags::Utf8ToString(std::string_view(FPath))) {}

TCutOutputFile::~TCutOutputFile() {
  if (!FCommitted) ::unlink(FPath.c_str());
}

bool TCutOutputFile::Commit(const std::string& target) {
  if (FCommitted) return false;
  FCommitted = ::rename(FPath.c_str(), target.c_str()) == 0;
  return FCommitted;
}
