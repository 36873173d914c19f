// What the tests that hold this project's tags against mutagen, the
// independent ID3v2 reader and writer, share: a fixture that requires mutagen
// and gives each test a folder and lame's tone to put a tag in front of, and
// the reading of what the tests' mutagen scripts print.
//
// Such a script prints one line per item, a first word (a frame ID,
// "version" ...) and fields behind it separated by blanks; texts and bytes
// go as lower-case hex, "-" for an empty one, so that no field holds a blank:
//
//   const auto lines = testsupport::RunMutagenScript(kDumpPy, {path});
//   ASSERT_TRUE(lines);
//   for (const testsupport::TMutagenLine& line : *lines)
//     if (line.Kind == "TIT2") title = line.Text(0);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "EncodedAudio.h"
#include "RequiredTools.h"
#include "TestSupport.h"

namespace testsupport {

// Lower-case hex, two digits a byte.
inline std::string ToHex(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// The bytes that hex text stands for; "-", the scripts' mark for an empty value, stands for none.
inline Bytes FromHex(const std::string& hex) {
  Bytes out;
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// UTF-8 (as Python writes it: well formed) decoded into UTF-16, by the tests'
// own hand rather than the tag library's text codec that they check.
inline std::u16string Utf16FromUtf8(std::span<const std::uint8_t> utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint8_t lead = utf8[i];
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
    i += static_cast<std::size_t>(more) + 1;
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// The text whose UTF-8 bytes the hex stands for.
inline std::u16string TextFromHex(const std::string& hex) { return Utf16FromUtf8(FromHex(hex)); }

// One line of a script's output: its first word and the fields behind it.
struct TMutagenLine {
  std::string Kind;
  std::vector<std::string> Fields;

  int Int(std::size_t i) const { return std::stoi(Fields.at(i)); }
  Bytes Data(std::size_t i) const { return FromHex(Fields.at(i)); }
  // A text field: the hex of its UTF-8 bytes.
  std::u16string Text(std::size_t i) const { return TextFromHex(Fields.at(i)); }
};

// Runs a Python script given as text with the arguments; the lines it
// printed, or none (and a failure of the test, with what it said) when it fails.
inline std::optional<std::vector<TMutagenLine>> RunMutagenScript(const std::string& script,
                                                                  const std::vector<std::string>& args) {
  std::string out;
  if (RunPython(script, args, &out) != 0) {
    ADD_FAILURE() << "the mutagen script failed: " << out;
    return std::nullopt;
  }
  std::vector<TMutagenLine> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) {
    std::istringstream words(line);
    TMutagenLine parsed;
    words >> parsed.Kind;
    for (std::string word; words >> word;) parsed.Fields.push_back(word);
    lines.push_back(std::move(parsed));
  }
  return lines;
}

// A test that reads or writes through mutagen, in a folder of its own. With
// a tone (the constructor's flag), sox and lame are required too and Tone()
// holds lame's MPEG frames of it.
class TMutagenTest : public testing::Test {
 protected:
  explicit TMutagenTest(bool withTone = false) : FWithTone(withTone) {}

  void SetUp() override {
    REQUIRE_TOOLS("mutagen");
    if (!FWithTone) return;
    REQUIRE_TOOLS("sox", "lame");
    ASSERT_FALSE(Tone().empty()) << "sox or lame failed";
  }

  // MPEG-1 Layer III at 128 kbit/s, with lame's Info frame, of a mono 440 Hz
  // tone lasting 0.3 s; made once per test program, empty when that failed.
  static const Bytes& Tone() {
    static const Bytes tone = [] {
      try {
        return EncodedBytes({.Channels = 1, .Effects = "synth 0.3 sine 440"}, TEncoder::eLame, "-b 128");
      } catch (const std::runtime_error&) {
        return Bytes();
      }
    }();
    return tone;
  }

  TempDir dir_;

 private:
  bool FWithTone;
};

}  // namespace testsupport
