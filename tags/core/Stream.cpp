/*
 * Builds the all-or-nothing transfers on a derived stream's virtual Read and Write. CopyFrom moves
 * its blocks through ReadBuffer and WriteBuffer, so a short transfer ends it with their exception.
 */
#include "core/Stream.h"

#include <algorithm>
#include <vector>

namespace tags {

bool TStream::Reserve(std::int64_t) { return true; }

bool TStream::Flush() { return true; }

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError("stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const std::int64_t total = count;
  // One block serves the whole copy and is no larger than the count: 2.5 MiB goes as 1, 1 and 0.5
  // MiB.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(count, kCopyBlockSize)));
  while (count > 0) {
    const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(block.size()));
    source.ReadBuffer(block.data(), n);
    WriteBuffer(block.data(), n);
    count -= n;
  }
  return total;
}

}  // namespace tags
