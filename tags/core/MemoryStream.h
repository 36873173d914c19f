// A stream over a growable block of memory: frame bodies, scratch buffers,
// and tag images loaded from memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/Stream.h"

namespace tags {

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : FData(std::move(bytes)) {}

  std::int64_t GetSize() override { return static_cast<std::int64_t>(FData.size()); }
  void SetSize(std::int64_t newSize) override;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  using TStream::Size;
  std::int64_t Size() const { return static_cast<std::int64_t>(FData.size()); }

  void Clear();
  // Replaces the contents by the whole of source (read from its start).
  void LoadFromStream(TStream& source);
  // Writes the whole contents at target's position.
  void SaveToStream(TStream& target) const;

  std::uint8_t* Memory() { return FData.data(); }
  const std::uint8_t* Memory() const { return FData.data(); }
  std::span<const std::uint8_t> Bytes() const { return FData; }
  std::vector<std::uint8_t>& Data() { return FData; }
  const std::vector<std::uint8_t>& Data() const { return FData; }

 private:
  std::vector<std::uint8_t> FData;
  std::int64_t FPosition = 0;
};

}  // namespace tags
