#include "core/StreamHelpers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/ByteOrder.h"
#include "core/TextCodec.h"
#include "id3v2/ID3v2Settings.h"
#include "id3v2/ID3v2Types.h"
#include "id3v2/SyncSafe.h"

namespace tags {

std::int64_t ReadZeroFilled(TStream& stream, void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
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

bool ReadUnicodeBOM(TStream& stream, bool defaultBigEndian) {
  std::uint8_t bom[2];
  const std::int64_t start = stream.Position();
  ReadZeroFilled(stream, bom, 2);
  if (bom[0] == 0xFF && bom[1] == 0xFE) return false;
  if (bom[0] == 0xFE && bom[1] == 0xFF) return true;
  stream.SetPosition(start);
  return defaultBigEndian;
}

std::uint8_t ReadTextEncoding(TStream& stream) {
  const std::int64_t start = stream.Position();
  const std::uint8_t e = ReadByteZeroFilled(stream);
  if (e <= 3) return e;
  stream.SetPosition(start);
  return 0;
}

std::u16string ReadTerminatedString(TStream& stream, std::uint8_t encoding, bool* bigEndian, bool* terminated) {
  if (terminated) *terminated = false;
  bool be = bigEndian ? *bigEndian : false;
  if (encoding == 1) {
    be = ReadUnicodeBOM(stream, be);
    if (bigEndian) *bigEndian = be;
  }
  const int unit = encoding == 1 || encoding == 2 ? 2 : 1;
  const std::int64_t start = stream.Position();
  const std::int64_t size = stream.Size();
  bool lastWasZero = false;
  while (stream.Position() < size) {
    std::uint8_t u[2];
    ReadZeroFilled(stream, u, unit);
    lastWasZero = u[0] == 0 && (unit == 1 || u[1] == 0);
    if (lastWasZero) break;
  }
  const std::int64_t end = stream.Position();
  std::int64_t length = end - start;
  if (lastWasZero) {
    length -= unit;
    if (terminated) *terminated = true;
  }
  if (length <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  stream.SetPosition(start);
  ReadZeroFilled(stream, bytes.data(), length);
  stream.Seek(unit, soCurrent);
  switch (encoding) {
    case 0: return ID3v2Settings.ReadISO88591AsANSI ? AnsiToString(bytes) : Latin1ToString(bytes);
    case 1: return be ? Utf16BEToString(bytes) : Utf16LEToString(bytes);
    case 2: return Utf16BEToString(bytes);
    case 3: return Utf8ToString(std::span<const std::uint8_t>(bytes));
    default: return AnsiToString(bytes);
  }
}

std::u16string ReadJoinedValues(TStream& stream, std::uint8_t encoding, bool& bigEndian) {
  std::u16string text;
  for (;;) {
    bool terminated = false;
    const std::u16string value = ReadTerminatedString(stream, encoding, &bigEndian, &terminated);
    if (!text.empty()) text += u"\r\n";
    text += value;
    if (!terminated || stream.Position() >= stream.Size()) return text;
  }
}

bool IsID3Signature(TStream& stream) {
  try {
    std::uint8_t sig[3];
    ReadZeroFilled(stream, sig, 3);
    return std::equal(sig, sig + 3, ID3Signature.begin());
  } catch (const EStreamError&) {
    return false;
  }
}

bool SearchID3Signature(TStream& stream, std::int64_t maxLength) {
  const std::int64_t start = stream.Position();
  const std::int64_t n = std::clamp<std::int64_t>(stream.Size() - start, 0, std::max<std::int64_t>(maxLength, 0));
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(n) + 2, 0);  // zeros behind the data
  ReadZeroFilled(stream, buffer.data(), n);
  for (std::int64_t i = 0; i < n; ++i) {
    if (std::equal(ID3Signature.begin(), ID3Signature.end(), buffer.begin() + i)) {
      stream.SetPosition(start + i);
      return true;
    }
  }
  stream.SetPosition(start);
  return false;
}

std::uint32_t TagSizeAtAddress(const std::uint8_t* header, std::size_t length) {
  if (!header || length < kID3v2HeaderSize || !std::equal(ID3Signature.begin(), ID3Signature.end(), header)) return 0;
  std::uint32_t size;
  DecodeSyncsafe(header + 6, 4, size);
  return size + kID3v2HeaderSize;
}

std::uint32_t TagSizeAtStream(TStream& stream) {
  const std::int64_t start = stream.Position();
  std::uint8_t header[kID3v2HeaderSize];
  ReadZeroFilled(stream, header, kID3v2HeaderSize);
  stream.SetPosition(start);
  return TagSizeAtAddress(header, kID3v2HeaderSize);
}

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
    if (count > 0) WriteZeros(stream, static_cast<std::uint64_t>(count));
    return id3v2rSuccess;
  } catch (const std::exception&) {
    return id3v2rWriteError;
  }
}

}  // namespace tags
