#include "id3v2/ID3v2FrameSize.h"

#include <algorithm>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"
#include "id3v2/FrameID.h"
#include "id3v2/SyncSafe.h"

namespace tags {
namespace {

// Whether a frame that ends at `at` ends where a frame may: at the end of
// what holds the frames, in front of the next frame's ID, or in front of
// zero padding (its first four bytes, as many as there are). The position
// is kept.
bool EndsOnFrameBoundary(TStream& stream, std::int64_t at, std::int64_t end) {
  if (at == end) return true;
  if (at > end || at > stream.Size()) return false;
  TStreamPositionGuard keep(stream);
  stream.SetPosition(at);
  TFrameID next{};
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(end - at, next.size()));
  ReadZeroFilled(stream, next.data(), static_cast<std::int64_t>(count));
  const bool padding = std::all_of(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(count),
                                   [](std::uint8_t b) { return b == 0; });
  return padding || (count == next.size() && ValidFrameID(next));
}

}  // namespace

std::uint32_t Version4FrameSize(TStream& stream, std::uint32_t sizeField, std::int64_t bodyStart, std::int64_t end) {
  std::uint8_t b[4];
  WriteBE32(b, sizeField);
  std::uint32_t syncsafe;
  DecodeSyncsafe(b, 4, syncsafe);
  if (syncsafe == sizeField || EndsOnFrameBoundary(stream, bodyStart + syncsafe, end)) return syncsafe;
  return EndsOnFrameBoundary(stream, bodyStart + sizeField, end) ? sizeField : syncsafe;
}

}  // namespace tags
