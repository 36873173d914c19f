// Compression of a frame body with zlib, on request only: loading and saving
// keep bodies as stored.
#include <zlib.h>

#include <algorithm>

#include "id3v2/ID3v2Frame.h"

namespace tags {
namespace {

// An inflated frame body never grows past this, whatever the frame says: a
// few kilobytes of crafted deflate data could otherwise claim gigabytes.
constexpr std::uint64_t kMaxInflatedFrameSize = 64ull << 20;
// Shortest possible zlib stream: two header bytes, an empty block, a checksum.
constexpr std::int64_t kMinCompressedSize = 5;

}  // namespace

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
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TID3v2Frame::DeCompress() {
  try {
    if (Stream.Size() < kMinCompressedSize) return false;
    // The stated decompressed size bounds the output where the frame has one.
    const std::uint64_t limit = DataLengthIndicator && DataLengthIndicatorValue > 0
                                    ? std::min<std::uint64_t>(DataLengthIndicatorValue, kMaxInflatedFrameSize)
                                    : kMaxInflatedFrameSize;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    std::vector<std::uint8_t> out;
    std::uint8_t block[65536];
    z.next_in = Stream.Memory();
    z.avail_in = static_cast<uInt>(Stream.Size());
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
    Stream.Data() = std::move(out);
    Stream.SetPosition(0);
    Compressed = DataLengthIndicator = false;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tags
