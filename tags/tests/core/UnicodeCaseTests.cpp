// The locale-free upper case of the description lookups, checked against
// Python's Unicode database for every character of the Basic Multilingual
// Plane, and the two comparisons built on it.
#include <gtest/gtest.h>

#include <sstream>

#include "RequiredTools.h"
#include "TestSupport.h"
#include "core/UnicodeCase.h"

using namespace tags;

namespace {

// The Unicode version, then one hexadecimal upper-case code per character
// 0..FFFF (surrogates kept):
// str.upper() where that is one character, else the one-character title
// case, else the character itself.
const char* kSimpleUpperPy = R"PY(
import sys, unicodedata
out = [unicodedata.unidata_version]
for cp in range(0x10000):
    c = chr(cp)
    u = c
    if not 0xD800 <= cp <= 0xDFFF:
        full = c.upper()
        title = c.title()
        if len(full) == 1: u = full
        elif len(title) == 1: u = title
    out.append("%x" % (ord(u) if ord(u) < 0x10000 else cp))
sys.stdout.write(" ".join(out))
)PY";

}  // namespace

TEST(UnicodeUpperChar, MatchesPythonsUnicodeDatabaseForTheWholePlane) {
  // The table holds the mappings of that version; later versions add letters.
  REQUIRE_TOOLS("Unicode 14.0.0 in python3");
  std::string out;
  ASSERT_EQ(testsupport::RunPython(kSimpleUpperPy, {}, &out), 0);
  std::istringstream in(out);
  std::string version;
  in >> version;
  ASSERT_EQ(version, "14.0.0");
  std::size_t mismatches = 0;
  for (std::uint32_t cp = 0; cp < 0x10000; ++cp) {
    std::string hex;
    ASSERT_TRUE(in >> hex) << "python's output ends at " << cp;
    const auto expected = static_cast<char16_t>(std::stoul(hex, nullptr, 16));
    const char16_t got = UnicodeUpperChar(static_cast<char16_t>(cp));
    if (got != expected && ++mismatches <= 10)
      ADD_FAILURE() << std::hex << "U+" << cp << ": " << unsigned(got) << " instead of " << unsigned(expected);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(UnicodeUpperChar, MapsOneCharacterToOne) {
  EXPECT_EQ(UnicodeUpperCase(u"mööd ÿ ı я ǆ ᾳ ß ﬀ a1_"), u"MÖÖD Ÿ I Я Ǆ ᾼ ß ﬀ A1_");
  EXPECT_EQ(UnicodeUpperCase(u"\U00010428"), u"\U00010428") << "characters outside the plane keep their case";
}

TEST(SameText, UnicodeFoldsEveryLetterAsciiOnlyTheAsciiOnes) {
  EXPECT_TRUE(SameTextUnicode(u"Mööd", u"MÖÖD"));
  EXPECT_FALSE(SameTextUnicode(u"Mööd", u"MÖÖD "));
  EXPECT_FALSE(SameTextUnicode(u"ß", u"SS"));
  EXPECT_TRUE(SameTextAscii(u"MÖÖd", u"mÖÖD"));
  EXPECT_FALSE(SameTextAscii(u"mööd", u"MÖÖD"));
  EXPECT_TRUE(SameTextAscii(u"", u""));
}
