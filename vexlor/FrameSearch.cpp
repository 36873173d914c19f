// Frame searches over the buffered source. Each is a single forward scan
// with the same results as reading one byte at a time: memchr finds the next
// 0xFF inside the buffer, and the holes of a sparse file (zeros, which never
// start a frame) are jumped over.
#include "FrameSearch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "FrameHeader.h"
#include "SourceTag.h"

namespace vexlor {

std::int64_t FindFrameSyncScan(TSourceFile& source, std::int64_t from) {
  const std::int64_t size = source.Size();
  if (from > size) return -1;
  std::int64_t position = std::max<std::int64_t>(from, 0);
  // A 0xFF that is the file's last byte starts nothing: its pair is missing.
  const std::int64_t endOfStarts = size - 1;
  while (position < endOfStarts) {
    position = source.SkipHole(position);
    if (position >= endOfStarts) break;
    const auto bytes = source.BytesFrom(position);
    if (bytes.empty()) break;
    const auto length = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), endOfStarts - position));
    const auto* hit = static_cast<const std::uint8_t*>(std::memchr(bytes.data(), kFrameSyncByte, length));
    if (!hit) {
      position += static_cast<std::int64_t>(length);
      continue;
    }
    const std::int64_t candidate = position + (hit - bytes.data());
    const int next = source.ByteAt(candidate + 1);
    if (next < 0) break;
    if (IsAcceptedSecondByte(static_cast<std::uint8_t>(next))) return candidate;
    // The second byte may itself be the 0xFF of a start (FF FF FB).
    position = candidate + 1;
  }
  return size - 1;
}

std::int64_t FindValidFrameScan(TSourceFile& source, std::int64_t from) {
  const std::int64_t size = source.Size();
  if (from > size) return -1;
  std::int64_t position = std::max<std::int64_t>(from, 0);
  for (;;) {
    const std::int64_t candidate = FindFrameSync(source, position);
    // No start is left: the last byte's position, whose header reads as 0.
    if (candidate < 0 || candidate >= size - 1) return size - 1;
    if (GetFrameLength(ReadFrameHeader(source, candidate)) != kInvalidFrameLength) return candidate;
    position = candidate + 1;
  }
}

bool HasWavExtension(const std::u16string& fileName) {
  const std::size_t slash = fileName.rfind(u'/');
  const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  const std::size_t dot = fileName.rfind(u'.');
  if (dot == std::u16string::npos || dot < nameStart) return false;
  const std::u16string_view extension = std::u16string_view(fileName).substr(dot);
  constexpr std::u16string_view kWav = u".WAV";
  if (extension.size() != kWav.size()) return false;
  for (std::size_t i = 0; i < kWav.size(); ++i) {
    char16_t c = extension[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != kWav[i]) return false;
  }
  return true;
}

TVexlorStatus FindFirstFrame(TSourceFile& source, const std::u16string& fileName, std::int64_t& offset) {
  offset = -1;
  const std::int64_t start = HasWavExtension(fileName) ? kWavDataOffset : SourceTagSize(fileName);
  // The first start is taken as it is; its header is judged by the walks.
  const std::int64_t candidate = FindFrameSync(source, start);
  if (source.Failed()) return vstSourceError;
  if (candidate < 0 || candidate >= source.Size() - 1) return vstNoFrames;
  offset = candidate;
  return vstSuccess;
}

void DecodeFrameHeader(TVexlorFrameInfo& info, TSourceFile& source, std::int64_t position) {
  DecodeFrameHeader(info, ReadFrameHeader(source, position), position);
}

}  // namespace vexlor
