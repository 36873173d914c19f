// Builds MPEG audio byte streams for the measurement tests: frames of a given
// header and length, Xing/Info/LAME and VBRI headers inside a first frame,
// APEv2 footers, Lyrics3 v2 and ID3v1 tags for the end of a file. The frame
// lengths are given by the tests (worked out by hand there), not computed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "core/Stream.h"
#include "mpeg/AudioMeasurement.h"

namespace mpegbuilder {

using Bytes = std::vector<std::uint8_t>;

inline Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }
using testsupport::Append;
inline void PutBE32(Bytes& out, std::size_t at, std::uint32_t v) {
  out[at] = std::uint8_t(v >> 24), out[at + 1] = std::uint8_t(v >> 16), out[at + 2] = std::uint8_t(v >> 8),
  out[at + 3] = std::uint8_t(v);
}
inline void PutLE32(Bytes& out, std::size_t at, std::uint32_t v) {
  out[at] = std::uint8_t(v), out[at + 1] = std::uint8_t(v >> 8), out[at + 2] = std::uint8_t(v >> 16),
  out[at + 3] = std::uint8_t(v >> 24);
}
inline void Put(Bytes& out, std::size_t at, const Bytes& what) {
  for (std::size_t i = 0; i < what.size(); ++i) out[at + i] = what[i];
}

// One frame: the four header bytes, then zeros up to length.
inline Bytes Frame(std::uint32_t header, std::size_t length) {
  Bytes f(length, 0);
  PutBE32(f, 0, header);
  return f;
}

// count frames of one header and length in a row.
inline Bytes Frames(std::uint32_t header, std::size_t length, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) Append(out, Frame(header, length));
  return out;
}

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo, no CRC, no padding:
// 144000 x 128 / 44100 = 417.96 → 417 bytes, 1152 samples.
inline constexpr std::uint32_t kMpeg1Header = 0xFFFB9040;
inline constexpr std::size_t kMpeg1Length = 417;

struct Xing {
  std::string tag = "Xing";
  std::uint32_t flags = 0x0F;
  std::uint32_t frames = 0, bytes = 0, quality = 0;
  std::string encoder = "LAME3.100";  // 9 characters
  Bytes lame = Bytes(27, 0);          // the LAME extension, as stored
};

// Writes a Xing/Info header into frame at offset (header + side information).
inline void PutXing(Bytes& frame, std::size_t offset, const Xing& x) {
  Bytes h = B(x.tag);
  h.resize(8);
  PutBE32(h, 4, x.flags);
  auto field = [&](std::uint32_t v) {
    const std::size_t at = h.size();
    h.resize(at + 4);
    PutBE32(h, at, v);
  };
  if (x.flags & 1) field(x.frames);
  if (x.flags & 2) field(x.bytes);
  if (x.flags & 4) h.resize(h.size() + 100, 0x55);  // table of contents
  if (x.flags & 8) field(x.quality);
  Bytes encoder = B(x.encoder);
  encoder.resize(9, 0);
  Append(h, encoder);
  Append(h, x.lame);
  Put(frame, offset, h);
}

// LAME extension bytes whose delay/padding field holds b1 b2 b3.
inline Bytes LameWithDelayBytes(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  Bytes e(27, 0);
  e[12] = b1, e[13] = b2, e[14] = b3;
  return e;
}

// A VBRI header (version 1, no table of contents) at offset 36 of frame.
inline void PutVBRI(Bytes& frame, std::uint16_t quality, std::uint32_t bytes, std::uint32_t frames) {
  Bytes h = B("VBRI");
  h.resize(26, 0);
  h[5] = 1;  // version 1
  // An empty table of contents, as readers expect it: scale 1, 2-byte
  // entries, 1 frame per entry.
  h[21] = 1, h[23] = 2, h[25] = 1;
  h[8] = std::uint8_t(quality >> 8), h[9] = std::uint8_t(quality);
  PutBE32(h, 10, bytes);
  PutBE32(h, 14, frames);
  Put(frame, 36, h);
}

// An APEv2 footer stating tagSize (items + footer); the items themselves
// are filler of tagSize - 32 bytes in front of it when withItems.
inline Bytes APEv2Tag(std::uint32_t tagSize, bool withItems = true) {
  Bytes out;
  if (withItems && tagSize >= 32) out.resize(tagSize - 32, 'i');
  Bytes footer = B("APETAGEX");
  footer.resize(32, 0);
  PutLE32(footer, 8, 2000);
  PutLE32(footer, 12, tagSize);
  PutLE32(footer, 16, 1);
  Append(out, footer);
  return out;
}

// A 128-byte ID3v1 tag with a title.
inline Bytes ID3v1Tag(std::string_view title = "Title") {
  Bytes t(128, 0);
  Put(t, 0, B("TAG"));
  Put(t, 3, B(title));
  t[127] = 12;  // genre
  return t;
}

// A Lyrics3 v2 tag with one "LYR" field; its size field counts
// "LYRICSBEGIN" and the fields, and the whole block is that + 15.
inline Bytes Lyrics3Tag(std::string_view lyrics) {
  std::string fields = "LYRICSBEGIN";
  char length[6];
  std::snprintf(length, sizeof length, "%05zu", lyrics.size());
  fields += std::string("LYR") + length + std::string(lyrics);
  char size[7];
  std::snprintf(size, sizeof size, "%06zu", fields.size());
  return B(fields + size + "LYRICS200");
}

}  // namespace mpegbuilder
