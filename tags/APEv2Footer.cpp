// The APEv2 footer and the step of the audio measurement that finds it at the
// end of the stream.
#include "APEv2Footer.h"

#include <array>
#include <cstring>
#include <limits>

#include "AudioMeasurement.h"
#include "ByteOrder.h"
#include "ID3v1Tag.h"
#include "StreamPositionGuard.h"

namespace tags {
namespace {

constexpr char kAPEv2Preamble[] = "APETAGEX";
static_assert(sizeof kAPEv2Preamble - 1 == TAPEv2Footer::kPreambleSize);

// An ID3v1 tag (starting "TAG") may end the file behind the APEv2 tag.
constexpr char kID3v1Signature[] = "TAG";
constexpr std::int64_t kID3v1SignatureSize = 3;

}  // namespace

std::optional<TAPEv2Footer> TAPEv2Footer::Parse(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSize || std::memcmp(bytes.data(), kAPEv2Preamble, kPreambleSize) != 0) return std::nullopt;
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
    return std::memcmp(bytes.data(), kAPEv2Preamble, bytes.size()) == 0;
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
    if (size >= kID3v1TagSize) {
      std::array<std::uint8_t, kID3v1SignatureSize> signature{};
      Stream.SetPosition(size - kID3v1TagSize);
      if (Stream.Read(signature.data(), kID3v1SignatureSize) == kID3v1SignatureSize &&
          std::memcmp(signature.data(), kID3v1Signature, kID3v1SignatureSize) == 0)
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
