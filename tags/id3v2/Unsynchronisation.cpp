/*
 * Passes bytes through one of two filters that remember only whether the last input byte was 0xFF.
 * The in-place forms run the same filters into a temporary stream and take over its bytes at the
 * end.
 */
#include "id3v2/Unsynchronisation.h"

#include <algorithm>
#include <vector>

namespace tags {
namespace {
constexpr std::int64_t kRemoveChunk = 61440;
constexpr std::int64_t kApplyChunk = 30720;
}  // namespace

bool RemoveUnsync(TStream& source, TStream& destination, std::int64_t count) {
  std::vector<std::uint8_t> in(static_cast<std::size_t>(std::min(std::max<std::int64_t>(count, 0), kRemoveChunk)));
  std::vector<std::uint8_t> out(in.size());
  bool afterFF = false;
  while (count > 0) {
    const std::int64_t n = std::min(count, kRemoveChunk);
    source.ReadBuffer(in.data(), n);
    std::size_t o = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::uint8_t b = in[static_cast<std::size_t>(i)];
      // The flag follows the input: in FF 00 00 the first zero is dropped and clears it, so the
      // second is kept.
      if (!(afterFF && b == 0x00)) out[o++] = b;
      afterFF = b == 0xFF;
    }
    destination.WriteBuffer(out.data(), static_cast<std::int64_t>(o));
    count -= n;
  }
  return true;
}

bool ApplyUnsync(TStream& source, TStream& destination, std::int64_t count) {
  std::vector<std::uint8_t> in(static_cast<std::size_t>(std::min(std::max<std::int64_t>(count, 0), kApplyChunk)));
  // An input byte yields at most two output bytes.
  std::vector<std::uint8_t> out(in.size() * 2);
  bool afterFF = false;
  while (count > 0) {
    const std::int64_t n = std::min(count, kApplyChunk);
    source.ReadBuffer(in.data(), n);
    std::size_t o = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::uint8_t b = in[static_cast<std::size_t>(i)];
      // A zero after 0xFF is stuffed too, or removal would take a real one: FF FF 00 becomes FF 00
      // FF 00 00.
      if (afterFF && (b == 0x00 || b >= 0x20)) out[o++] = 0x00;
      out[o++] = b;
      afterFF = b == 0xFF;
    }
    destination.WriteBuffer(out.data(), static_cast<std::int64_t>(o));
    count -= n;
  }
  return true;
}

namespace {
template <typename Fn>
bool InPlace(TMemoryStream& stream, Fn&& transform) {
  TMemoryStream result;
  stream.SetPosition(0);
  transform(stream, result, stream.Size());
  // Replaced only after the whole transform, so an exception leaves the stream's bytes as they
  // were.
  stream.Data() = std::move(result.Data());
  stream.SetPosition(0);
  return true;
}
}  // namespace

bool RemoveUnsyncInPlace(TMemoryStream& stream) { return InPlace(stream, RemoveUnsync); }
bool ApplyUnsyncInPlace(TMemoryStream& stream) { return InPlace(stream, ApplyUnsync); }

}  // namespace tags
