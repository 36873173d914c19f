/*
 * Reads small values and writes runs of zeros over a TStream. The readers share ReadZeroFilled, so
 * data cut short decodes as if zeros followed it; the writers go through WriteBuffer, which turns
 * a short write into an exception.
 */
#include "core/StreamHelpers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/ByteOrder.h"
#include "id3v2/ID3v2Types.h"

namespace tags {

std::int64_t ReadZeroFilled(TStream& stream, void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // Cleared before the read, since a short Read fills only the front of the buffer: with two bytes
  // left, a four-byte integer is decoded from those two and two zeros. The result still counts
  // only the bytes read.
  std::memset(buffer, 0, static_cast<std::size_t>(count));
  return stream.Read(buffer, count);
}

std::uint8_t ReadByteZeroFilled(TStream& stream) {
  std::uint8_t b;
  ReadZeroFilled(stream, &b, 1);
  return b;
}

namespace {

// N bytes zero-filled, decoded by one of ByteOrder.h's readers.
template <std::size_t N, typename TDecode>
auto ReadFixed(TStream& stream, TDecode decode) {
  std::uint8_t bytes[N];
  ReadZeroFilled(stream, bytes, N);
  return decode(bytes);
}

}  // namespace

std::uint16_t ReadBE16From(TStream& stream) { return ReadFixed<2>(stream, ReadBE16); }
std::uint32_t ReadBE32From(TStream& stream) { return ReadFixed<4>(stream, ReadBE32); }
std::uint32_t ReadLE32From(TStream& stream) { return ReadFixed<4>(stream, ReadLE32); }
std::uint64_t ReadBE64From(TStream& stream) { return ReadFixed<8>(stream, ReadBE64); }
std::uint64_t ReadLE64From(TStream& stream) { return ReadFixed<8>(stream, ReadLE64); }

void WriteZeros(TStream& stream, std::uint64_t count) {
  static constexpr std::array<std::uint8_t, kZeroBlockSize> kZeros{};
  while (count > 0) {
    const std::uint64_t n = std::min<std::uint64_t>(count, kZeros.size());
    stream.WriteBuffer(kZeros.data(), static_cast<std::int64_t>(n));
    count -= n;
  }
}

int WriteZeroBytes(TStream& stream, std::int64_t count) {
  try {
    // The test must come before the cast: -1 as an unsigned count would ask for nearly 2^64 zeros.
    if (count > 0) WriteZeros(stream, static_cast<std::uint64_t>(count));
    return id3v2rSuccess;
  } catch (const std::exception&) {
    return id3v2rWriteError;
  }
}

}  // namespace tags
