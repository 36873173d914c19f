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
// The longest frame there is: MPEG-1 Layer II at 384 kbit/s and 32 kHz,
// 1,728 bytes and a padding byte.
constexpr std::int64_t kLongestFrame = 1729;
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

// The length of the frame whose header is at p, 0 when no frame of a
// stream libmpg123 decodes starts there: no sync, a reserved version,
// layer, bit rate or sample rate, or free format (whose length no header
// tells).
std::int64_t FrameLengthAt(const std::uint8_t* p, tags::TMPEGFrameHeader& header) {
  header = tags::TMPEGFrameHeader::Parse(std::span<const std::uint8_t>(p, tags::kMPEGFrameHeaderSize));
  constexpr std::uint32_t kSyncBits = 0x7FF;
  if ((header.Value() >> 21) != kSyncBits || header.BitRateIndex() == 0) return 0;
  return header.FrameLength();
}

// Frames of one stream: the fields a decoder cannot take changing midway.
bool SameStream(const tags::TMPEGFrameHeader& a, const tags::TMPEGFrameHeader& b) {
  constexpr unsigned kMono = 3;
  return a.VersionBits() == b.VersionBits() && a.LayerBits() == b.LayerBits() &&
         a.SampleRateIndex() == b.SampleRateIndex() && (a.ChannelModeBits() == kMono) == (b.ChannelModeBits() == kMono);
}

// True when a run of frames starts at offset `at` of the bytes, which begin
// at the end of the tags; `rest` is how many bytes the file has from there.
bool RunStartsAt(std::span<const std::uint8_t> bytes, std::int64_t at, std::int64_t rest) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  tags::TMPEGFrameHeader first(0), header(0);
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
    const std::int64_t length = FrameLengthAt(bytes.data() + at, header);
    if (length == 0) return false;
    if (frames == 0) {
      first = header;
    } else if (!SameStream(first, header)) {
      return false;
    }
    at += length;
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
