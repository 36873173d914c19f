// The APEv2 footer and the step of the audio measurement that finds it at the
// end of the stream.
#include "mpeg/APEv2Footer.h"

#include <array>
#include <limits>
#include <string_view>

#include "core/ByteOrder.h"
#include "core/StreamPositionGuard.h"
#include "id3v1/ID3v1Tag.h"

namespace tags {
namespace {

constexpr std::string_view kAPEv2Preamble = "APETAGEX";
static_assert(kAPEv2Preamble.size() == TAPEv2Footer::kPreambleSize);

}  // namespace

std::optional<TAPEv2Footer> TAPEv2Footer::Parse(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSize || !StartsWith(bytes, kAPEv2Preamble)) return std::nullopt;
  TAPEv2Footer f;
  f.Version = ReadLE32(&bytes[8]);
  f.TagSize = ReadLE32(&bytes[12]);
  f.ItemCount = ReadLE32(&bytes[16]);
  f.Flags = ReadLE32(&bytes[20]);
  return f;
}

bool IsAPEv2Footer(TStream& Stream) {
  try {
    std::array<std::uint8_t, TAPEv2Footer::kPreambleSize> bytes{};
    Stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return StartsWith(bytes, kAPEv2Preamble);
  } catch (const std::exception&) {
    return false;
  }
}

std::int32_t GetAPEv2TagSize(TStream& Stream) {
  try {
    TStreamPositionGuard keep(Stream);
    const std::int64_t audioStart = Stream.Position();
    const std::int64_t size = Stream.Size();
    std::int64_t footerAt = size - static_cast<std::int64_t>(TAPEv2Footer::kSize);
    // An ID3v1 tag may end the file behind the APEv2 tag.
    if (size >= kID3v1TagSize) {
      std::array<std::uint8_t, kID3v1Signature.size()> signature{};
      Stream.SetPosition(size - kID3v1TagSize);
      if (Stream.Read(signature.data(), static_cast<std::int64_t>(signature.size())) ==
              static_cast<std::int64_t>(signature.size()) &&
          StartsWith(signature, kID3v1Signature))
        footerAt -= kID3v1TagSize;
    }
    // A footer must stand behind the audio start, and the tag it describes
    // must fit between the two: a hostile size field must not make the audio
    // shorter than nothing (or, above 2^31, negative).
    if (footerAt < audioStart) return 0;
    std::array<std::uint8_t, TAPEv2Footer::kSize> bytes{};
    Stream.SetPosition(footerAt);
    Stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    const auto footer = TAPEv2Footer::Parse(bytes);
    const std::int64_t room = footerAt + static_cast<std::int64_t>(TAPEv2Footer::kSize) - audioStart;
    if (footer && footer->TagSize >= TAPEv2Footer::kSize && footer->TagSize <= room &&
        footer->TagSize <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
      return static_cast<std::int32_t>(footer->TagSize);
  } catch (const std::exception&) {
  }
  return 0;
}

}  // namespace tags
