#include "id3v2/ID3v2TagExtent.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/ByteOrder.h"
#include "core/StreamHelpers.h"
#include "core/StreamPositionGuard.h"
#include "id3v2/FrameID.h"
#include "id3v2/ID3v2FrameSize.h"
#include "id3v2/ID3v2TagHeader.h"
#include "id3v2/ID3v2Types.h"
#include "id3v2/SyncSafe.h"

namespace tags {
namespace {

constexpr std::uint8_t kUnsynchronisationFlag = 0x80;
// Version 2.2: the whole tag is compressed (no reader knows how); versions
// 2.3 and 2.4: an extended header stands in front of the frames.
constexpr std::uint8_t kCompressedOrExtendedFlag = 0x40;
// The least an extended header holds: its size, its flags and (in version
// 2.3) the padding size, or (in 2.4) its size, the flag byte count and flags.
constexpr std::uint32_t kMinExtendedHeaderSize = 6;
// Frame flag bits that each version leaves undefined (status byte, format byte).
constexpr std::uint8_t kUndefinedStatus3 = 0x1F, kUndefinedFormat3 = 0x1F;
constexpr std::uint8_t kUndefinedStatus4 = 0x8F, kUndefinedFormat4 = 0xB0;
// Every MPEG frame starts with this byte.
constexpr std::uint8_t kMPEGSyncByte = 0xFF;
constexpr std::size_t kReadBlock = 64 * 1024;

// A tag's bytes from a position up to an end, read ahead in blocks. With the
// unsynchronisation of a whole version 2.2 or 2.3 tag undone, as the frames'
// sizes count them; Position() is always the offset in the stream.
class TTagReader {
 public:
  TTagReader(TStream& stream, std::int64_t position, std::int64_t end, bool unsynchronised)
      : FStream(stream), FEnd(end), FUnsynchronised(unsynchronised), FStart(position) {}

  std::int64_t Position() const { return FStart + static_cast<std::int64_t>(FNext); }

  // The next byte as it is stored; false at the end.
  bool NextStored(std::uint8_t& b) {
    if (FNext == FBuffer.size() && !Fill()) return false;
    b = FBuffer[FNext++];
    return true;
  }

  // The next byte as the frames see it: a zero behind 0xFF dropped.
  bool Next(std::uint8_t& b) {
    if (!NextStored(b)) return false;
    if (FUnsynchronised && FAfterFF && b == 0 && !NextStored(b)) return false;
    FAfterFF = b == 0xFF;
    return true;
  }

  bool Read(std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      if (!Next(bytes[i])) return false;
    return true;
  }

  // Passes count bytes as the frames see them; false when the end comes first.
  bool Skip(std::int64_t count) {
    if (!FUnsynchronised) {
      if (count > FEnd - Position()) return false;
      // Small frames pass inside the block already read.
      const std::int64_t target = Position() + count;
      if (target <= FStart + static_cast<std::int64_t>(FBuffer.size())) {
        FNext = static_cast<std::size_t>(target - FStart);
      } else {
        Restart(target);
      }
      return true;
    }
    std::uint8_t b;
    for (; count > 0; --count)
      if (!Next(b)) return false;
    return true;
  }

  void Restart(std::int64_t position) {
    FStart = position;
    FBuffer.clear();
    FNext = 0;
    FAfterFF = false;
  }

 private:
  bool Fill() {
    const std::int64_t position = Position();
    const std::int64_t count = std::min<std::int64_t>(kReadBlock, FEnd - position);
    if (count <= 0) return false;
    FBuffer.resize(static_cast<std::size_t>(count));
    FStream.SetPosition(position);
    FBuffer.resize(static_cast<std::size_t>(std::max<std::int64_t>(FStream.Read(FBuffer.data(), count), 0)));
    FStart = position;
    FNext = 0;
    return !FBuffer.empty();
  }

  TStream& FStream;
  std::int64_t FEnd;
  bool FUnsynchronised;
  std::int64_t FStart;  // the stream offset of FBuffer[0]
  std::vector<std::uint8_t> FBuffer;
  std::size_t FNext = 0;
  bool FAfterFF = false;
};

// Passes the extended header; false when it cannot be passed. A flag set
// with a frame behind it means no extended header, as the loader reads it.
bool SkipExtendedHeader(TTagReader& reader, int version) {
  const std::int64_t start = reader.Position();
  TFrameID size{};
  if (!reader.Read(size.data(), size.size())) return false;
  if (ValidFrameID(size)) {
    reader.Restart(start);
    return true;
  }
  // Version 2.3 counts what follows the size, 2.4 the whole header, syncsafe.
  std::uint32_t length = ReadBE32(size.data());
  if (version == 4) DecodeSyncsafe(size.data(), 4, length);
  if (length < kMinExtendedHeaderSize) return false;
  return reader.Skip(version == 4 ? length - 4 : length);
}

// The frames one by one; where the last whole one ends.
std::int64_t WalkFrames(TStream& stream, TTagReader& reader, int version, std::int64_t end) {
  const std::size_t headerSize = version == 2 ? 6 : 10;
  for (;;) {
    const std::int64_t frameStart = reader.Position();
    std::array<std::uint8_t, 10> h{};
    if (!reader.Read(h.data(), headerSize)) return frameStart;
    std::uint32_t size = 0;
    if (version == 2) {
      // Without flags to check, a version 2.2 header is taken for a frame's
      // only with a known ID: "RIF", "FOR", "FRM" or "ID3" and the size
      // behind them would pass megabytes of what follows as a frame.
      if (!KnownFrameIDv22(h.data())) return frameStart;
      size = ReadBE24(h.data() + 3);
    } else {
      if (!ValidFrameID(TFrameID{h[0], h[1], h[2], h[3]})) return frameStart;
      const bool undefinedFlags = version == 3 ? (h[8] & kUndefinedStatus3) || (h[9] & kUndefinedFormat3)
                                               : (h[8] & kUndefinedStatus4) || (h[9] & kUndefinedFormat4);
      if (undefinedFlags) return frameStart;
      size = ReadBE32(h.data() + 4);
      if (version == 4) size = Version4FrameSize(stream, size, reader.Position(), end);
    }
    // No frame is empty.
    if (size == 0 || !reader.Skip(size)) return frameStart;
  }
}

bool FooterAt(TStream& stream, std::int64_t at, std::int64_t end) {
  return end - at >= kID3v2FooterSize && IsID3v2FooterAt(stream, at);
}

// The end of the zero bytes from `at` on, where the end or an MPEG frame
// follows them; otherwise `at` (they may begin what follows the tag).
std::int64_t PaddingEnd(TStream& stream, std::int64_t at, std::int64_t end) {
  TTagReader reader(stream, at, end, false);
  std::uint8_t b = 0;
  while (reader.NextStored(b)) {
    if (b != 0) return b == kMPEGSyncByte ? reader.Position() - 1 : at;
  }
  return reader.Position();
}

}  // namespace

std::int64_t WalkedTagSize(TStream& stream, std::int64_t available) {
  if (available < kID3v2HeaderSize) return std::max<std::int64_t>(available, 0);  // a header cut short
  TStreamPositionGuard keep(stream);
  const std::int64_t start = stream.Position();
  const std::int64_t end = start + available;
  std::array<std::uint8_t, kID3v2HeaderSize> header{};
  ReadZeroFilled(stream, header.data(), header.size());
  const int version = header[3];
  const std::uint8_t flags = header[5];
  std::int64_t at = start + kID3v2HeaderSize;
  const bool readable = version >= 2 && version <= 4 && !(version == 2 && (flags & kCompressedOrExtendedFlag));
  if (readable) {
    TTagReader reader(stream, at, end, version < 4 && (flags & kUnsynchronisationFlag));
    if (version == 2 || !(flags & kCompressedOrExtendedFlag) || SkipExtendedHeader(reader, version))
      at = WalkFrames(stream, reader, version, end);
    if (version == 4 && (flags & kID3v2FooterPresentFlag) && FooterAt(stream, at, end)) return at + kID3v2FooterSize - start;
  }
  return PaddingEnd(stream, at, end) - start;
}

}  // namespace tags
