// Small hand-built container files for the container tests: RIFF/RF64,
// FORM (AIFF/AIFC), DSF and DSDIFF, put together chunk by chunk from the
// documented layouts, and a minimal ID3v2 tag to place inside them.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "TagBytes.h"
#include "TestSupport.h"
#include "containers/ExtendedX87.h"
#include "core/MemoryStream.h"

namespace containertest {

using Bytes = std::vector<std::uint8_t>;

// Appends fields in either byte order.
class ByteWriter {
 public:
  ByteWriter& Text(std::string_view s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  ByteWriter& Raw(const Bytes& bytes) {
    b_.insert(b_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ByteWriter& Zeros(std::size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  ByteWriter& U8(std::uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  ByteWriter& LE(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  ByteWriter& BE(std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  ByteWriter& LE16(std::uint16_t v) { return LE(v, 2); }
  ByteWriter& LE32(std::uint32_t v) { return LE(v, 4); }
  ByteWriter& LE64(std::uint64_t v) { return LE(v, 8); }
  ByteWriter& BE16(std::uint16_t v) { return BE(v, 2); }
  ByteWriter& BE32(std::uint32_t v) { return BE(v, 4); }
  ByteWriter& BE64(std::uint64_t v) { return BE(v, 8); }
  const Bytes& bytes() const { return b_; }
  operator Bytes() const { return b_; }

 private:
  Bytes b_;
};

using testsupport::Concat;

// A chunk with the size field that the content gives (or the one given),
// and the pad byte behind odd content.
inline Bytes ChunkLE32(std::string_view id, const Bytes& content, std::int64_t sizeField = -1) {
  ByteWriter w;
  w.Text(id).LE32(static_cast<std::uint32_t>(sizeField >= 0 ? sizeField : std::int64_t(content.size()))).Raw(content);
  if (content.size() % 2) w.U8(0);
  return w;
}
inline Bytes ChunkBE32(std::string_view id, const Bytes& content, std::int64_t sizeField = -1) {
  ByteWriter w;
  w.Text(id).BE32(static_cast<std::uint32_t>(sizeField >= 0 ? sizeField : std::int64_t(content.size()))).Raw(content);
  if (content.size() % 2) w.U8(0);
  return w;
}
inline Bytes ChunkBE64(std::string_view id, const Bytes& content) {
  ByteWriter w;
  w.Text(id).BE64(content.size()).Raw(content);
  if (content.size() % 2) w.U8(0);
  return w;
}

// A version 2.3 tag of exactly totalSize bytes: header, one TIT2 frame,
// zero padding.
inline Bytes ID3v2Tag(std::uint32_t totalSize = 64) {
  return tagbytes::ID3v2TagOfSize(totalSize, ByteWriter().Text("TIT2").BE32(6).BE16(0).U8(0).Text("Title"));
}

// PCM "fmt " content of 16 bytes.
inline Bytes FmtPCM(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  return ByteWriter().LE16(1).LE16(channels).LE32(rate).LE32(rate * blockAlign).LE16(blockAlign).LE16(bits);
}

inline Bytes RiffFile(const Bytes& chunks, std::string_view form = "WAVE") {
  return ByteWriter().Text("RIFF").LE32(static_cast<std::uint32_t>(4 + chunks.size())).Text(form).Raw(chunks);
}

// RF64 with a ds64 chunk of the given content size (28 and more is valid).
inline Bytes RF64File(std::uint64_t riffSize, std::uint64_t dataSize, std::uint64_t sampleCount, const Bytes& chunks,
                      std::uint32_t ds64Size = 28) {
  ByteWriter ds64;
  ds64.LE64(riffSize).LE64(dataSize).LE64(sampleCount).LE32(0);
  Bytes content = ds64;
  content.resize(ds64Size >= 28 ? ds64Size : 28, 0);
  ByteWriter w;
  w.Text("RF64").LE32(0xFFFFFFFF).Text("WAVE").Text("ds64").LE32(ds64Size);
  w.Raw(content);
  w.Raw(chunks);
  return w;
}

// The 80-bit rate as AIFF stores it (big-endian).
inline Bytes RateBE80(double rate) {
  const tags::TExtended80 e = tags::DoubleToExtended80(rate);
  return Bytes(e.rbegin(), e.rend());
}
inline Bytes Comm(std::uint16_t channels, std::uint32_t frames, std::uint16_t bits, const Bytes& rate80) {
  return ByteWriter().BE16(channels).BE32(frames).BE16(bits).Raw(rate80);
}
inline Bytes FormFile(const Bytes& chunks, std::string_view form = "AIFF") {
  return ByteWriter().Text("FORM").BE32(static_cast<std::uint32_t>(4 + chunks.size())).Text(form).Raw(chunks);
}

struct DsfParams {
  std::uint32_t channelType = 2;
  std::uint32_t channels = 2;
  std::uint32_t rate = 2822400;
  std::uint32_t bits = 1;
  std::uint64_t sampleCount = 28224000;
  std::uint32_t blockSize = 4096;
  std::uint64_t dataBytes = 64;  // the data chunk written (not the real size)
  Bytes tag;                     // put at the end, the metadata pointer to it
};
inline Bytes DsfFile(const DsfParams& p) {
  const std::uint64_t dataChunk = 12 + p.dataBytes;
  const std::uint64_t total = 28 + 52 + dataChunk + p.tag.size();
  const std::uint64_t pointer = p.tag.empty() ? 0 : 28 + 52 + dataChunk;
  ByteWriter w;
  w.Text("DSD ").LE64(28).LE64(total).LE64(pointer);
  w.Text("fmt ").LE64(52).LE32(1).LE32(0).LE32(p.channelType).LE32(p.channels).LE32(p.rate).LE32(p.bits);
  w.LE64(p.sampleCount).LE32(p.blockSize).LE32(0);
  w.Text("data").LE64(dataChunk).Zeros(p.dataBytes);
  w.Raw(p.tag);
  return w;
}

// PROP content of form "SND " with FS, CHNL and CMPR.
inline Bytes SoundProperties(std::uint32_t rate, std::uint16_t channels, std::string_view compression = "DSD ",
                             std::string_view compressionName = "not compressed") {
  ByteWriter chnl;
  chnl.BE16(channels);
  for (std::uint16_t i = 0; i < channels; ++i) chnl.Text(i % 2 ? "SRGT" : "SLFT");
  ByteWriter cmpr;
  cmpr.Text(compression).U8(static_cast<std::uint8_t>(compressionName.size())).Text(compressionName);
  return Concat({ByteWriter().Text("SND "), ChunkBE64("FS  ", ByteWriter().BE32(rate)), ChunkBE64("CHNL", chnl),
                 ChunkBE64("CMPR", cmpr)});
}
inline Bytes FormDSD(const Bytes& chunks) {
  return ByteWriter().Text("FRM8").BE64(4 + chunks.size()).Text("DSD ").Raw(chunks);
}
inline Bytes Fver(std::uint8_t major = 1, std::uint8_t minor = 5) {
  return ChunkBE64("FVER", ByteWriter().U8(major).U8(minor).U8(0).U8(0));
}

inline tags::TMemoryStream Stream(const Bytes& bytes) { return tags::TMemoryStream(bytes); }

}  // namespace containertest
