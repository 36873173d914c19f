// A stream over a POSIX file descriptor.
//
// Open() never throws: it returns null and leaves errno set. It opens regular
// files only (see OpenRegularFile). Names are UTF-8 paths; NativeFileName()
// (FileName.h) turns the library's UTF-16 names into them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/FileName.h"
#include "core/Stream.h"

namespace tags {

enum class TFileMode {
  fmOpenRead,         // existing file, read only
  fmOpenReadWrite,    // existing file, read and write
  fmCreate,           // create or truncate, read and write
  fmCreateExclusive,  // create a file that must not exist yet, read and write
};

class TFileStream : public TStream {
 public:
  static std::unique_ptr<TFileStream> Open(const std::string& fileName, TFileMode mode,
                                           unsigned permissions = 0666);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t GetSize() override;
  void SetSize(std::int64_t newSize) override;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  // Allocates the disk blocks up to newSize; a file system that cannot
  // allocate ahead answers true and the file is written without.
  bool Reserve(std::int64_t newSize) override;

  // Forces the written data to the disk; false when the system reports an error.
  bool Flush() override;
  int Handle() const { return FHandle; }
  const std::string& FileName() const { return FFileName; }

 private:
  TFileStream(int handle, std::string fileName) : FHandle(handle), FFileName(std::move(fileName)) {}

  int FHandle;
  std::string FFileName;
};

// Opens a regular file with the open(2) flags given; -1 (errno set, EINVAL for
// a FIFO, device or folder) otherwise. The open itself does not wait: a FIFO
// would block it until a writer came.
int OpenRegularFile(const std::string& fileName, int flags, unsigned permissions = 0666);

}  // namespace tags
