// Hand-built ID3v1 and Lyrics3 v2 bytes and a small MP3 fixture for the
// Tagwick tests. The builders follow the documented layouts byte by byte and
// share no code with the library, so that they can check what it reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "EncodedAudio.h"
#include "TestSupport.h"

namespace tagwicktest {

using testsupport::Bytes;

inline Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

using testsupport::Concat;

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

inline std::string Digits(std::size_t value, int width) {
  std::string s = std::to_string(value);
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// A Lyrics3 v2 tag from (identifier, content) pairs, in the order given.
inline Bytes Lyrics3Tag(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body = "LYRICSBEGIN";
  for (const auto& [id, content] : fields) body += id + Digits(content.size(), 5) + content;
  return Ascii(body + Digits(body.size(), 6) + "LYRICS200");
}

inline std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// An MP3 without tags (half a second of a sine, made by sox and lame), made
// once per test program; tests copy it before they write to it.
inline const Bytes& PlainMp3() {
  static const Bytes mp3 = testsupport::EncodedBytes({.Channels = 1, .Effects = "synth 0.5 sine 440"},
                                                     testsupport::TEncoder::eLame, "-b 64");
  return mp3;
}

// A copy of PlainMp3() in the folder, with `tail` behind it, for a test to write to.
inline std::string CopyMp3(const testsupport::TempDir& dir, const std::string& base = "song.mp3",
                           const Bytes& tail = {}) {
  const std::string name = dir / base;
  testsupport::WriteFileBytes(name, Concat({PlainMp3(), tail}));
  return name;
}

// sox and lame come with the test dependencies: their absence is a failure.
#define TAGWICK_REQUIRE_MP3() ASSERT_FALSE(tagwicktest::PlainMp3().empty()) << "sox or lame failed"

}  // namespace tagwicktest
