// Hand-built MPEG audio frames for tests: frames of a given header and
// length, and the Xing/Info/LAME and VBRI headers that encoders put into a
// first frame. The lengths are worked out by hand where a test names them,
// never computed here. Frame bodies hold no 0xFF and no 0, so that no frame
// start hides inside them, and differ from frame to frame, so that a frame
// copied out of place shows. The tags around the frames are in TagBytes.h.
//
//   const Bytes file = testsupport::Concat({tagbytes::ID3v2TagOfSize(4096), mpegframes::StandardFrames(100)});
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TestSupport.h"

namespace mpegframes {

using testsupport::Append;
using testsupport::Bytes;
using testsupport::Concat;
using testsupport::Put;
using testsupport::PutBE32;

// Frame length = trunc(kbit/s x 144000 / Hz) + padding for MPEG-1 Layers II
// and III, x 72000 for MPEG-2 and MPEG-2.5 Layer III.
inline constexpr std::uint32_t kMpeg1L3_128k_44100 = 0xFFFB9000;             // stereo: 128*144000/44100 = 417.96 -> 417
inline constexpr std::uint32_t kMpeg1L3_128k_44100_Pad = 0xFFFB9200;         // 417 + 1 = 418
inline constexpr std::uint32_t kMpeg1L3_128k_44100_JointStereo = 0xFFFB9040;  // 417
inline constexpr std::size_t kMpeg1L3_128k_44100_Length = 417;

// Body bytes 1..0xFD: never 0xFF, never 0, different for every seed.
inline std::uint8_t BodyByte(std::uint32_t seed, std::size_t i) {
  return static_cast<std::uint8_t>(1 + (seed * 31 + i * 7) % 0xFD);
}

// One frame of the given length: the four header bytes, then the body.
inline Bytes Frame(std::uint32_t header, std::size_t length, std::uint32_t seed = 1) {
  Bytes out(length);
  for (std::size_t i = 0; i < length; ++i) out[i] = BodyByte(seed, i);
  for (std::size_t i = 0; i < 4 && i < length; ++i) out[i] = static_cast<std::uint8_t>(header >> (24 - 8 * i));
  return out;
}

// n frames of one kind, each with its own body (seed = its index + 1).
inline Bytes Frames(std::uint32_t header, std::size_t length, int n) {
  Bytes out;
  out.reserve(length * static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) Append(out, Frame(header, length, static_cast<std::uint32_t>(k + 1)));
  return out;
}

// n frames of 128 kbit/s at 44100 Hz, stereo (417 bytes each).
inline Bytes StandardFrames(int n) { return Frames(kMpeg1L3_128k_44100, kMpeg1L3_128k_44100_Length, n); }

inline Bytes Slice(const Bytes& b, std::size_t from, std::size_t count) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// A Xing or Info header (and the LAME extension behind the encoder's name).
struct Xing {
  std::string tag = "Xing";
  std::uint32_t flags = 0x0F;
  std::uint32_t frames = 0, bytes = 0, quality = 0;
  std::string encoder = "LAME3.100";  // 9 characters
  Bytes lame = Bytes(27, 0);          // the LAME extension, as stored
};

// Writes a Xing/Info header into frame at offset (header + side information).
inline void PutXing(Bytes& frame, std::size_t offset, const Xing& x) {
  Bytes h(x.tag.begin(), x.tag.end());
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
  Bytes encoder(x.encoder.begin(), x.encoder.end());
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
  Bytes h{'V', 'B', 'R', 'I'};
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

}  // namespace mpegframes
