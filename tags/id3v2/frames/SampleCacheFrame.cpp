// The library's own sample-cache frame "SESC": a small header (the marker
// 55 55 55 55, a version byte, the header length and the channel count, both
// little-endian) in front of the cache bytes, the whole body compressed.
//
// GetSampleCache decompresses (and resynchronises) the frame in place, so the
// frame stays plain after the first read.
#include <algorithm>

#include "core/ByteOrder.h"
#include "id3v2/FrameBody.h"
#include "id3v2/ID3v2Tag.h"
#include "id3v2/frames/ID3v2SampleCache.h"

namespace tags {
namespace {

constexpr std::uint32_t kSampleCacheMarker = 0x55555555;
constexpr std::uint8_t kSampleCacheVersion = 2;
// The header bytes behind the length field that version 2 knows: the channel count.
constexpr std::uint32_t kSampleCacheHeaderLength = 4;
// What a cache without header is taken for.
constexpr std::uint8_t kDefaultVersion = 1;
constexpr int kDefaultChannels = 2;
// Marker, version, header length, channel count.
constexpr std::size_t kWrittenHeaderSize = 13;

}  // namespace

bool TID3v2Frames::SetSampleCache(int FrameIndex, const std::vector<std::uint8_t>& SESC, int Channels) {
  std::uint8_t header[kWrittenHeaderSize];
  WriteLE32(header, kSampleCacheMarker);
  header[4] = kSampleCacheVersion;
  WriteLE32(header + 5, kSampleCacheHeaderLength);
  WriteLE32(header + 9, static_cast<std::uint32_t>(Channels));
  const bool written = RewriteBody(FrameIndex, [&](TStream& body) {
    WriteBytes(body, std::span<const std::uint8_t>(header));
    WriteBytes(body, std::span<const std::uint8_t>(SESC));
  });
  if (!written) return false;
  // Should compression fail, the body stays plain and reads back the same.
  FrameAt(FrameIndex)->Compress();
  return true;
}

TID3v2SampleCache TID3v2Frames::GetSampleCache(int FrameIndex, bool ForceDecompression, std::uint8_t& Version,
                                               int& Channels) {
  TID3v2Frame* frame = BeginGet(FrameIndex);
  if (!frame) return {};
  Version = kDefaultVersion;
  Channels = kDefaultChannels;
  if (frame->Unsynchronised) frame->RemoveUnsynchronisation();
  if (ForceDecompression || frame->Compressed) {
    // The bytes of a compressed body that does not inflate are no cache.
    if (!frame->DeCompress() && frame->Compressed) {
      frame->Stream.SetPosition(0);
      return {};
    }
  }
  TMemoryStream& body = frame->Stream;
  const auto bytes = body.Bytes();
  std::size_t at = 0;
  // Reads as a stream does: missing bytes are zeros, and the read tells
  // whether all four were there.
  auto readLE32 = [&](std::uint32_t& value) {
    std::uint8_t b[4] = {};
    const std::size_t n = std::min<std::size_t>(4, bytes.size() - at);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, b);
    at += n;
    value = ReadLE32(b);
    return n == 4;
  };
  std::uint32_t marker = 0;
  if (readLE32(marker) && marker == kSampleCacheMarker) {
    if (at < bytes.size()) Version = bytes[at++];
    std::uint32_t length = 0;
    readLE32(length);
    if (Version == kSampleCacheVersion && length >= kSampleCacheHeaderLength) {
      std::uint32_t channels = 0;
      if (readLE32(channels)) Channels = static_cast<int>(channels);
      // Header bytes of a later layout are skipped; a length beyond the body
      // leaves no cache.
      at += std::min<std::size_t>(length - kSampleCacheHeaderLength, bytes.size() - at);
    }
  } else {
    at = 0;
  }
  body.SetPosition(0);
  return TID3v2SampleCache(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
}

}  // namespace tags
