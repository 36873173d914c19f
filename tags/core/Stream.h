// The seekable byte stream that the tag library reads and writes through.
//
// TStream is the abstract base (read, write, 64-bit seek, size); TFileStream,
// TMemoryStream and TBufferedStream implement it. Short reads are normal and
// return fewer bytes; ReadBuffer/WriteBuffer demand the whole count and throw
// EReadError/EWriteError otherwise. These exceptions never leave the library:
// every public load and save catches them and returns its result code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tags {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

struct EStreamError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct EReadError : EStreamError {
  using EStreamError::EStreamError;
};
struct EWriteError : EStreamError {
  using EStreamError::EStreamError;
};

class TStream {
 public:
  virtual ~TStream() = default;

  virtual std::int64_t GetSize() = 0;
  virtual void SetSize(std::int64_t newSize) = 0;
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  // Makes room for the stream to grow to newSize bytes before anything is
  // written, so that a full disk or a file-size limit fails a save while the
  // old bytes are still whole. False only when the room is not there; a
  // stream that cannot tell answers true. After true the stream may already
  // be newSize bytes long (the new bytes zero).
  virtual bool Reserve(std::int64_t newSize);
  // Brings every byte written so far to the medium (out of a wrapper's
  // buffer, onto a file's disk); false when that failed. A stream that holds
  // nothing back answers true.
  virtual bool Flush();

  std::int64_t Size() { return GetSize(); }
  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, soBeginning); }

  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);

  // Copies count bytes from source's position into this stream, in blocks of
  // 1 MiB. A count of 0 copies the whole source from its start. Throws on a
  // short read or write. Returns the number of bytes copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);

  static constexpr std::int64_t kCopyBlockSize = 1 << 20;
};

}  // namespace tags
