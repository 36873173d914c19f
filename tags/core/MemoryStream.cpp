/*
 * Keeps a stream's bytes in one vector, with a separate position that Read, Write and Seek share.
 * Seek may leave that position behind the end: Read then returns 0, and Write grows the vector to
 * reach it. Shrinking, clearing and loading bring the position back inside the contents.
 */
#include "core/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace tags {

void TMemoryStream::SetSize(std::int64_t newSize) {
  FData.resize(static_cast<std::size_t>(std::max<std::int64_t>(newSize, 0)));
  FPosition = std::min(FPosition, GetSize());
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t n = std::clamp<std::int64_t>(GetSize() - FPosition, 0, std::max<std::int64_t>(count, 0));
  if (n > 0) std::memcpy(buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = FPosition + count;
  // Resizing fills a gap with zeros: with 4 bytes held and the position at 10, writing 2 bytes
  // gives a size of 12, with bytes 4 to 9 zero.
  if (end > GetSize()) FData.resize(static_cast<std::size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<std::size_t>(count));
  FPosition = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t target = offset;
  if (origin == soCurrent) target = FPosition + offset;
  if (origin == soEnd) target = GetSize() + offset;
  FPosition = std::max<std::int64_t>(target, 0);
  return FPosition;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const std::int64_t size = source.Size();
  FData.resize(static_cast<std::size_t>(size));
  FPosition = 0;
  source.ReadBuffer(FData.data(), size);
}

void TMemoryStream::SaveToStream(TStream& target) const {
  target.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

}  // namespace tags
