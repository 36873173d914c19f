/*
 * Reports the outcome of stat, open and read as one state, and chooses the way to write by what
 * stat finds under the name. Stream errors arrive as exceptions and are turned into that state or
 * into false. Both ways of writing go through WriteAll and count as done only after a second step,
 * Flush or Commit.
 */
#include "FileContents.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/FileRewrite.h"
#include "core/FileStream.h"

namespace {

// Looks at the write bits of owner, group and others, not at the caller's rights: mode 0444 is
// read-only even for root.
bool IsReadOnlyFile(const struct stat& st) { return (st.st_mode & 0222) == 0; }

bool WriteAll(tags::TFileStream& stream, std::span<const std::uint8_t> bytes) {
  try {
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return true;
  } catch (const tags::EStreamError&) {
    return false;
  }
}

bool CreateFileWith(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  auto created = tags::TFileStream::Open(fileName, tags::TFileMode::fmCreateExclusive);
  if (!created) return false;
  const bool written = WriteAll(*created, bytes) && created->Flush();
  created.reset();
  // The exclusive create made this file, so no earlier contents are lost here.
  if (!written) ::unlink(fileName.c_str());
  return written;
}

}  // namespace

TFileContents ReadFileContents(const std::string& fileName, std::int64_t maxSize) {
  TFileContents result;
  if (fileName.empty()) return result;
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) result.State = TFileReadState::frsUnreadable;
    return result;
  }
  // Set ahead, so that the early returns and the catch below report a file that was not read.
  result.State = TFileReadState::frsUnreadable;
  auto stream = tags::TFileStream::Open(fileName, tags::TFileMode::fmOpenRead);
  if (!stream) return result;
  try {
    const std::int64_t size = stream->Size();
    if (size > maxSize) return result;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Cuts the buffer to the count Read returns, so a short read leaves no zero bytes behind.
    bytes.resize(static_cast<std::size_t>(stream->Read(bytes.data(), size)));
    result.Bytes = std::move(bytes);
    result.State = TFileReadState::frsRead;
  } catch (const tags::EStreamError&) {
  }
  return result;
}

bool WriteFileContents(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  if (fileName.empty()) return false;
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return errno == ENOENT && CreateFileWith(fileName, bytes);
  if (!S_ISREG(st.st_mode) || IsReadOnlyFile(st)) return false;
  auto rewrite = tags::TFileRewrite::Begin(fileName);
  return rewrite && WriteAll(rewrite->Stream(), bytes) && rewrite->Commit();
}
