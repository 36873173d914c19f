// Compression of a frame body with zlib, on request only: loading and saving
// keep bodies as stored. Inflating keeps to the limits of FrameInflation.h.
#include <zlib.h>

#include <algorithm>

#include "id3v2/FrameInflation.h"
#include "id3v2/ID3v2Frame.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/frames/ChapterFrames.h"

namespace tags {
namespace {

// Shortest possible zlib stream: two header bytes, an empty block, a checksum.
constexpr std::int64_t kMinCompressedSize = 5;

}  // namespace

std::uint64_t InflatedBytes(const TID3v2Tag& tag, const TID3v2Frame* except) {
  std::uint64_t held = 0;
  auto count = [&](const TID3v2Frame& f) {
    if (&f != except) held += f.InflatedSize();
  };
  for (const auto& f : tag.Frames) {
    count(*f);
    if (const auto* chapter = dynamic_cast<const TID3v2FrameWithSubFrames*>(f.get()))
      for (const auto& sub : chapter->SubFrames.Frames) count(*sub);
  }
  return held;
}

std::uint64_t InflationRoom(std::uint64_t held) {
  return held >= kMaxInflatedTagSize ? 0 : std::min(kMaxInflatedFrameSize, kMaxInflatedTagSize - held);
}

void CountAsInflated(TID3v2Frame& frame) { frame.FInflatedSize = static_cast<std::uint64_t>(frame.Stream.Size()); }

bool TID3v2Frame::Compress() {
  try {
    const std::int64_t length = Stream.Size();
    if (length == 0) return false;
    uLongf outLength = compressBound(static_cast<uLong>(length));
    std::vector<std::uint8_t> out(outLength);
    // Level 9, zlib format, window bits 15, memory level 8, default strategy.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    z.next_in = Stream.Memory();
    z.avail_in = static_cast<uInt>(length);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    outLength = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END || outLength == 0) return false;
    out.resize(outLength);
    DataLengthIndicatorValue = static_cast<std::uint32_t>(length);
    Stream.Data() = std::move(out);
    Stream.SetPosition(0);
    Compressed = DataLengthIndicator = true;
    FInflatedSize = 0;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TID3v2Frame::DeCompress() {
  const TID3v2Tag* tag = Parent ? Parent->Root : nullptr;
  return InflateFrameBody(*this, tag ? InflationRoom(InflatedBytes(*tag, this)) : kMaxInflatedFrameSize);
}

bool InflateFrameBody(TID3v2Frame& frame, std::uint64_t room) {
  try {
    TMemoryStream& body = frame.Stream;
    if (body.Size() < kMinCompressedSize) return false;
    // The stated decompressed size bounds the output where the frame has one.
    const std::uint64_t limit = frame.DataLengthIndicator && frame.DataLengthIndicatorValue > 0
                                    ? std::min<std::uint64_t>(frame.DataLengthIndicatorValue, room)
                                    : room;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    std::vector<std::uint8_t> out;
    std::uint8_t block[65536];
    z.next_in = body.Memory();
    z.avail_in = static_cast<uInt>(body.Size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
      z.next_out = block;
      z.avail_out = sizeof block;
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) break;
      const std::size_t produced = sizeof block - z.avail_out;
      if (out.size() + produced > limit) {
        rc = Z_DATA_ERROR;
        break;
      }
      out.insert(out.end(), block, block + produced);
      if (rc == Z_OK && produced == 0 && z.avail_in == 0) {
        rc = Z_DATA_ERROR;  // the data ended before the zlib stream did
        break;
      }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    // What the tag holds is what the budget counts, not what growing left spare.
    out.shrink_to_fit();
    body.Data() = std::move(out);
    body.SetPosition(0);
    frame.Compressed = frame.DataLengthIndicator = false;
    frame.FInflatedSize = static_cast<std::uint64_t>(body.Size());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TID3v2Tag::DeCompressAllFrames() {
  // What the tag's inflated bodies hold, counted once and kept up to date.
  std::uint64_t held = InflatedBytes(*this);
  for (auto& f : Frames) {
    if (!f->Compressed) continue;
    held -= f->InflatedSize();
    if (!InflateFrameBody(*f, InflationRoom(held))) return false;
    held += f->InflatedSize();
  }
  return true;
}

}  // namespace tags
