// The MPEG audio probe; see MpegProbe.h.
#include "MpegProbe.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "FileReader.h"
#include "id3v2/ID3v2TagHeader.h"
#include "id3v2/ID3v2Types.h"
#include "mpeg/MPEGFrameHeader.h"

namespace audio {

namespace {

constexpr std::size_t kTagHeaderSize = tags::kID3v2HeaderSize;  // a footer is as long
// ID3v2.4: a footer of another ten bytes follows the tag.
constexpr std::uint8_t kTagFooterFlag = 0x10;
// Some writers put a second tag in front of the first; a file of nothing
// but tags holds no audio, and this bounds the walk over them.
constexpr int kMaxLeadingTags = 16;
// The longest frame libmpg123 takes, in a free-format stream (3,456 bytes),
// and a padding byte; the longest of the bit-rate tables is 1,729 bytes.
constexpr std::int64_t kLongestFrame = 3457;
// An ID3v1 tag: "TAG" and 125 bytes, at the very end of the file.
constexpr std::int64_t kID3v1Size = 128;

// The bytes of the file from offset on, at most count; fewer at its end.
std::vector<std::uint8_t> ReadAt(TFileReader& file, std::int64_t offset, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t filled = 0;
  if (file.Seek(offset, SEEK_SET) == offset) {
    while (filled < count) {
      const std::int64_t n = file.Read(bytes.data() + filled, count - filled);
      if (n <= 0) break;
      filled += static_cast<std::size_t>(n);
    }
  }
  bytes.resize(filled);
  return bytes;
}

// The size of the ID3v2 tag whose header the bytes begin with, its footer
// included; 0 if they do not begin with one.
std::int64_t TagSize(std::span<const std::uint8_t> header) {
  const std::int64_t size = tags::TagSizeAtAddress(header.data(), header.size());
  const bool footer = size > 0 && (header[5] & kTagFooterFlag) != 0;
  return size + (footer ? static_cast<std::int64_t>(kTagHeaderSize) : 0);
}

using tags::TMPEGFrameHeader;

TMPEGFrameHeader HeaderAt(std::span<const std::uint8_t> bytes, std::int64_t at) {
  return TMPEGFrameHeader::Parse(bytes.subspan(static_cast<std::size_t>(at), tags::kMPEGFrameHeaderSize));
}

// True when the header can start a frame of a stream libmpg123 decodes: the
// sync, and no reserved version, layer, bit rate or sample rate.
bool IsFrameHeader(const TMPEGFrameHeader& h) {
  constexpr std::uint32_t kSyncBits = 0x7FF;
  constexpr unsigned kReservedVersion = 1, kReservedLayer = 0, kBadBitRate = 15, kReservedSampleRate = 3;
  return (h.Value() >> 21) == kSyncBits && h.VersionBits() != kReservedVersion && h.LayerBits() != kReservedLayer &&
         h.BitRateIndex() != kBadBitRate && h.SampleRateIndex() != kReservedSampleRate;
}

bool IsFreeFormat(const TMPEGFrameHeader& h) { return h.BitRateIndex() == 0; }

// The padding of a frame: one byte, a four-byte slot in Layer I.
std::int64_t Padding(const TMPEGFrameHeader& h) {
  if (!h.PaddingBit()) return 0;
  return h.Layer() == tags::tmpegl1 ? 4 : 1;
}

// Frames of one stream: the fields a decoder cannot take changing midway.
bool SameStream(const TMPEGFrameHeader& a, const TMPEGFrameHeader& b) {
  constexpr unsigned kMono = 3;
  return a.VersionBits() == b.VersionBits() && a.LayerBits() == b.LayerBits() &&
         a.SampleRateIndex() == b.SampleRateIndex() && IsFreeFormat(a) == IsFreeFormat(b) &&
         (a.ChannelModeBits() == kMono) == (b.ChannelModeBits() == kMono);
}

// A free-format header does not tell its frame's length; as decoders do,
// take it from the distance to the next header of the same stream. 0 when
// none follows close enough. The length is given without padding.
std::int64_t FreeFormatLength(std::span<const std::uint8_t> bytes, std::int64_t at, const TMPEGFrameHeader& first) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  for (std::int64_t next = at + tags::kMPEGFrameHeaderSize;
       next <= at + kLongestFrame && next + tags::kMPEGFrameHeaderSize <= size; ++next) {
    if (bytes[static_cast<std::size_t>(next)] != 0xFF) continue;
    const TMPEGFrameHeader header = HeaderAt(bytes, next);
    if (IsFrameHeader(header) && SameStream(first, header)) return next - at - Padding(first);
  }
  return 0;
}

// True when a run of frames starts at offset `at` of the bytes, which begin
// at the end of the tags; `rest` is how many bytes the file has from there.
bool RunStartsAt(std::span<const std::uint8_t> bytes, std::int64_t at, std::int64_t rest) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  TMPEGFrameHeader first(0);
  std::int64_t freeFormatLength = 0;
  for (int frames = 0; frames < kMpegProbeRunFrames; ++frames) {
    if (frames > 0) {
      // A file of a few frames: the run ends with the audio, at the end of
      // the file or at an ID3v1 tag; with two frames or more also where a
      // frame is cut short by the end or a few bytes too few for a header
      // are left (a truncated file).
      if (at == rest) return true;
      if (at == rest - kID3v1Size && at + 3 <= size && std::memcmp(bytes.data() + at, "TAG", 3) == 0) return true;
      if (at + tags::kMPEGFrameHeaderSize > rest) return frames >= 2;
    }
    if (at + tags::kMPEGFrameHeaderSize > size) return false;
    const TMPEGFrameHeader header = HeaderAt(bytes, at);
    if (!IsFrameHeader(header)) return false;
    if (frames == 0) {
      first = header;
      if (IsFreeFormat(header) && (freeFormatLength = FreeFormatLength(bytes, at, header)) <= 0) return false;
    } else if (!SameStream(first, header)) {
      return false;
    }
    at += IsFreeFormat(header) ? freeFormatLength + Padding(header) : header.FrameLength();
  }
  return true;
}

}  // namespace

bool HasMpegFramesNearStart(TFileReader& file) {
  const std::int64_t fileSize = file.Seek(0, SEEK_END);
  std::int64_t audioStart = 0;
  bool found = false;
  if (fileSize > 0) {
    for (int tagCount = 0; tagCount < kMaxLeadingTags; ++tagCount) {
      const std::int64_t size = TagSize(ReadAt(file, audioStart, kTagHeaderSize));
      if (size == 0) break;
      audioStart += size;
    }
    const std::int64_t rest = fileSize - audioStart;
    if (rest > 0) {
      // Every start inside the window, with room for a whole run behind it.
      const std::int64_t wanted = kMpegProbeWindow + kMpegProbeRunFrames * kLongestFrame + tags::kMPEGFrameHeaderSize;
      const std::vector<std::uint8_t> bytes =
          ReadAt(file, audioStart, static_cast<std::size_t>(std::min(rest, wanted)));
      const auto starts = std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), kMpegProbeWindow);
      for (std::int64_t at = 0; at < starts && !found; ++at) {
        const auto* next = static_cast<const std::uint8_t*>(
            std::memchr(bytes.data() + at, 0xFF, static_cast<std::size_t>(starts - at)));
        if (!next) break;
        at = next - bytes.data();
        found = RunStartsAt(bytes, at, rest);
      }
    }
  }
  file.Seek(0, SEEK_SET);
  return found;
}

}  // namespace audio
