// The tags that stand around MPEG audio, built byte by byte for tests: the
// ID3v2 header (and tags of a given body or of an exact size) in front, the
// APEv2 footer, Lyrics3 v2 and ID3v1 behind. The builders follow the
// documented layouts and share no code with the tag library, so that they
// can check what it reads and writes.
//
//   tagbytes::ID3v2TagWithBody(3, 0x80, body)   header for `body`, then body
//   tagbytes::ID3v2TagOfSize(4096)              4096 bytes: header, zeros
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace tagbytes {

using testsupport::Bytes;

// Seven bits a byte, high group first: the size fields of ID3v2 headers (and
// of version 2.4 frames).
inline Bytes Syncsafe(std::uint32_t v) {
  return {std::uint8_t(v >> 21 & 0x7F), std::uint8_t(v >> 14 & 0x7F), std::uint8_t(v >> 7 & 0x7F), std::uint8_t(v & 0x7F)};
}

// The 10-byte tag header: "ID3", the version, revision 0, the flags and the
// syncsafe size of what follows it.
inline Bytes ID3v2Header(int version, std::uint8_t flags, std::uint32_t size) {
  Bytes out{'I', 'D', '3', static_cast<std::uint8_t>(version), 0, flags};
  testsupport::Append(out, Syncsafe(size));
  return out;
}

// The 10-byte footer of a version 2.4 tag whose flags have bit 4 set: the
// header's fields behind "3DI".
inline Bytes ID3v2Footer(std::uint8_t flags, std::uint32_t size) {
  Bytes out = ID3v2Header(4, flags, size);
  out[0] = '3', out[1] = 'D', out[2] = 'I';
  return out;
}

// A tag of the body as it stands (frames, padding, an extended header ...).
inline Bytes ID3v2TagWithBody(int version, std::uint8_t flags, const Bytes& body) {
  return testsupport::Concat({ID3v2Header(version, flags, static_cast<std::uint32_t>(body.size())), body});
}

// A version 2.3 tag of exactly totalSize bytes (its header included), zeros
// (padding) but for `inside` placed at offset `at` of the tag.
inline Bytes ID3v2TagOfSize(std::size_t totalSize, const Bytes& inside = {}, std::size_t at = 10) {
  Bytes out = ID3v2Header(3, 0, static_cast<std::uint32_t>(totalSize - 10));
  out.resize(totalSize, 0);
  std::copy(inside.begin(), inside.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  return out;
}

// An APEv2 footer stating tagSize (items + footer); the items themselves are
// filler of tagSize - 32 bytes in front of it when withItems.
inline Bytes APEv2Tag(std::uint32_t tagSize, bool withItems = true) {
  Bytes out;
  if (withItems && tagSize >= 32) out.resize(tagSize - 32, 'i');
  Bytes footer{'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'};
  footer.resize(32, 0);
  testsupport::PutLE32(footer, 8, 2000);  // version
  testsupport::PutLE32(footer, 12, tagSize);
  testsupport::PutLE32(footer, 16, 1);  // item count
  testsupport::Append(out, footer);
  return out;
}

// The fields of an ID3v1 tag as raw bytes; a field longer than its slot fills
// it with no terminating zero. A track number makes the 1.1 form (28-byte comment).
struct ID3v1Fields {
  std::string title, artist, album, year, comment;
  int track = -1;  // -1: version 1.0, the comment may use all 30 bytes
  std::uint8_t genre = 255;
};

inline Bytes ID3v1Block(const ID3v1Fields& f) {
  Bytes b(128, 0);
  std::copy_n("TAG", 3, b.begin());
  auto put = [&](const std::string& s, std::size_t offset, std::size_t length) {
    std::copy_n(s.begin(), std::min(length, s.size()), b.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put(f.title, 3, 30);
  put(f.artist, 33, 30);
  put(f.album, 63, 30);
  put(f.year, 93, 4);
  put(f.comment, 97, f.track >= 0 ? 28 : 30);
  if (f.track >= 0) {
    b[125] = 0;
    b[126] = static_cast<std::uint8_t>(f.track);
  }
  b[127] = f.genre;
  return b;
}

// value in decimal, zero-padded to width digits.
inline std::string Digits(std::size_t value, int width) {
  std::string s = std::to_string(value);
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// A Lyrics3 v2 tag from (identifier, content) pairs, in the order given: its
// size field counts "LYRICSBEGIN" and the fields, and "LYRICS200" ends it.
inline Bytes Lyrics3Tag(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body = "LYRICSBEGIN";
  for (const auto& [id, content] : fields) body += id + Digits(content.size(), 5) + content;
  const std::string all = body + Digits(body.size(), 6) + "LYRICS200";
  return Bytes(all.begin(), all.end());
}

}  // namespace tagbytes
