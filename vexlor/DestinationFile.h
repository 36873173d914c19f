// The destination of a frame copy: a regular file created, replaced or
// appended to, written sequentially through one buffer of whole frames.
//
// The destination only ever holds whole frames: when a write fails or comes
// up short (a full disk, a file size limit), the file is cut back to the end
// of the last frame that reached it whole, and FramesWritten says how many
// of the frames given to WriteFrame that is. A destination that is the source
// itself (same device and inode, whatever the names) is refused before
// anything is opened for writing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "SourceFile.h"

namespace vexlor {

class TDestinationFile {
 public:
  static constexpr std::size_t kWriteBufferSize = 256 * 1024;

  // Null when the name cannot name a file, the file cannot be created or
  // opened for writing, it is not a regular file, or it is the source.
  // Append: an existing file keeps its bytes and the frames follow them;
  // otherwise an existing file is emptied. A missing file is created.
  static std::unique_ptr<TDestinationFile> Open(const std::u16string& fileName, bool append,
                                                const TFileIdentity& source);
  ~TDestinationFile();
  TDestinationFile(const TDestinationFile&) = delete;
  TDestinationFile& operator=(const TDestinationFile&) = delete;

  // Queues one whole frame; false when the destination has failed.
  bool WriteFrame(std::span<const std::uint8_t> frame);
  // Writes the queued frames and closes the file; false when anything failed.
  bool Close();

  // The whole frames that reached the file.
  std::int64_t FramesWritten() const { return FFramesWritten; }

 private:
  TDestinationFile(int handle, std::int64_t end);
  bool Flush();

  int FHandle;
  std::int64_t FEnd;  // file offset where the queued frames go
  bool FFailed = false;
  std::int64_t FFramesWritten = 0;
  std::vector<std::uint8_t> FBuffer;
  std::size_t FLength = 0;
  std::vector<std::size_t> FFrameEnds;  // end of each queued frame inside the buffer
};

}  // namespace vexlor
