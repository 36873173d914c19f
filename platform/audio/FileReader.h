// The file under a decoder, read through a 64 KiB buffer. libmpg123 reads a
// frame header and then the frame's body: two small reads a frame, which
// without a buffer are two system calls a frame (over a quarter of a million
// for an hour of audio, both for the pre-scan and again for the decode).
//
// Read and Seek behave like read(2) and lseek(2) on the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class TFileReader {
 public:
  // Regular files only: a FIFO or a device could block the open or the read.
  static std::unique_ptr<TFileReader> Open(const std::string& path);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // Bytes read (fewer than count is normal), 0 at the end, -1 on error.
  std::int64_t Read(void* out, std::size_t count);
  // The new offset, or -1 on error.
  std::int64_t Seek(std::int64_t offset, int whence);

 private:
  explicit TFileReader(int file);

  int FFile;
  std::vector<unsigned char> FBuffer;
  std::int64_t FBufferStart = 0;  // file offset of FBuffer[0]; the file itself stands at FBufferStart + FFilled
  std::size_t FFilled = 0;
  std::size_t FPosition = 0;
};

}  // namespace audio
