// Builds ID3v2 tag images byte by byte, for tests that need layouts no tool
// writes (version 2.2, unsynchronised tags, crafted sizes): frames, and tags
// of frames behind the header of TagBytes.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TagBytes.h"
#include "TestSupport.h"

namespace tagbuilder {

using Bytes = std::vector<std::uint8_t>;

inline Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

using testsupport::Append;

using tagbytes::Syncsafe;

inline Bytes BE32(std::uint32_t v) { return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}; }

// One frame: the ID, the size field computed from the body (or given), the
// flag bytes (versions 3 and 4), and the body.
struct Frame {
  std::string id;
  Bytes body;
  std::uint16_t flags = 0;
  long long sizeField = -1;  // -1: the body's length
  // Version 4: the size as a plain 32-bit number, as iTunes wrote it.
  bool plainSize = false;
};

inline Bytes FrameBytes(int version, const Frame& f) {
  Bytes out = B(f.id);
  const std::uint32_t size = f.sizeField < 0 ? static_cast<std::uint32_t>(f.body.size()) : static_cast<std::uint32_t>(f.sizeField);
  if (version == 2) {
    Append(out, {std::uint8_t(size >> 16), std::uint8_t(size >> 8), std::uint8_t(size)});
  } else {
    Append(out, version == 4 && !f.plainSize ? Syncsafe(size) : BE32(size));
    Append(out, {std::uint8_t(f.flags >> 8), std::uint8_t(f.flags)});
  }
  Append(out, f.body);
  return out;
}

// A whole tag: header (with the size of what follows), frames, padding.
inline Bytes Tag(int version, const std::vector<Frame>& frames, std::size_t padding = 0, std::uint8_t flags = 0) {
  Bytes body;
  for (const auto& f : frames) Append(body, FrameBytes(version, f));
  body.resize(body.size() + padding, 0);
  return tagbytes::ID3v2TagWithBody(version, flags, body);
}

// The largest size a tag header can state: 256 MiB behind its 10 bytes.
inline constexpr std::uint32_t kLargestTagSize = 0x0FFFFFFF + 10;

// The tag with its header's size field made to claim `claimed` bytes in all
// (the header's 10 included), whatever follows it; a tag cut inside its
// header stays that short.
inline Bytes ClaimingSize(Bytes tag, std::uint32_t claimed) {
  const Bytes size = Syncsafe(claimed - 10);
  for (std::size_t i = 0; i < size.size() && 6 + i < tag.size(); ++i) tag[6 + i] = size[i];
  return tag;
}

// The unsynchronisation scheme written out by hand, as other tools apply it
// to a whole tag body: a zero after every FF that is followed by 00 or by a
// byte of E0 or more (its top three bits set), or that ends the data.
inline Bytes Unsynchronised(const Bytes& in) {
  Bytes out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    out.push_back(in[i]);
    if (in[i] == 0xFF && (i + 1 == in.size() || in[i + 1] == 0 || in[i + 1] >= 0xE0)) out.push_back(0);
  }
  return out;
}

// A text frame body in encoding 0 (ISO-8859-1) with a terminator.
inline Bytes Latin1Text(std::string_view s) {
  Bytes out{0};
  Append(out, B(s));
  out.push_back(0);
  return out;
}

}  // namespace tagbuilder
