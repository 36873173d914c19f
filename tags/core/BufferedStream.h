// TBufferedStream: serves the tag library's many small reads and writes (IDs,
// sizes, flag bytes) from one 1024-byte buffer over another stream, so that a
// file stream below sees few system calls. It buffers reading or writing,
// never both at once; transfers above 1024 bytes go straight through.
//
// Buffered written bytes reach the inner stream on a full buffer, a seek
// outside the buffer, SetSize, a large write, a read, Reserve, or Flush(),
// which also flushes the inner stream. The destructor does not write: a
// write error must reach the code that can report it, so callers Flush()
// before they let the wrapper go.
#pragma once

#include <array>
#include <cstdint>

#include "core/Stream.h"

namespace tags {

class TBufferedStream : public TStream {
 public:
  static constexpr int kBufferSize = 1024;

  // The inner stream is not owned; buffering starts at its current position.
  explicit TBufferedStream(TStream& stream);
  ~TBufferedStream() override = default;

  std::int64_t GetSize() override;
  void SetSize(std::int64_t newSize) override;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  // Asks the inner stream, once the buffered written bytes have reached it.
  bool Reserve(std::int64_t newSize) override;
  // Passes buffered written bytes on and flushes the inner stream; false
  // when either fails. The logical position is kept.
  bool Flush() override;

 private:
  // Passes buffered written bytes on to the inner stream (throws EWriteError
  // when it takes fewer); the logical position is kept.
  void PassOn();
  // Writes the buffered bytes at FStreamPos; throws as WriteBuffer does.
  void WriteOut();
  void FlushBuffer();

  std::array<std::uint8_t, kBufferSize> FBuf{};
  int FBufPos = 0;
  int FBufSize = 0;
  TStream& FStream;
  std::int64_t FStreamPos;
  std::int64_t FStreamSize;
  bool FWriting = false;
};

}  // namespace tags
