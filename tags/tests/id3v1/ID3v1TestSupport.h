// Hand-built ID3v1 and Lyrics3 v2 bytes (the builders of TagBytes.h) and a
// small MP3 fixture for the Tagwick tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EncodedAudio.h"
#include "TagBytes.h"
#include "TestSupport.h"

namespace tagwicktest {

using tagbytes::Digits;
using tagbytes::ID3v1Block;
using tagbytes::ID3v1Fields;
using tagbytes::Lyrics3Tag;
using testsupport::Ascii;
using testsupport::Bytes;
using testsupport::Concat;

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
