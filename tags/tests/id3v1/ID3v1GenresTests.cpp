// The ID3v1 genre list and the conversions between genre names and numbers.
#include <gtest/gtest.h>

#include <sstream>

#include "RequiredTools.h"
#include "TestSupport.h"
#include "id3v1/ID3v1Genres.h"

using namespace tags;

namespace {

struct NameCase {
  int number;
  std::u16string name;
};

class GenreNameOfCase : public testing::TestWithParam<NameCase> {};

TEST_P(GenreNameOfCase, GivesTheListNameEmptyOrTheNumber) {
  EXPECT_EQ(GenreNameOf(static_cast<std::uint8_t>(GetParam().number)), GetParam().name);
}

// The list ends at 191. Numbers from 192 to 254 come back as their decimal text, and 255 gives an
// empty name.
INSTANTIATE_TEST_SUITE_P(Numbers, GenreNameOfCase,
                         testing::Values(NameCase{0, u"Blues"}, NameCase{12, u"Other"}, NameCase{17, u"Rock"},
                                         NameCase{40, u"AlternRock"}, NameCase{67, u"Psychedelic"},
                                         NameCase{123, u"A capella"}, NameCase{132, u"BritPop"},
                                         NameCase{144, u"Trash Metal"}, NameCase{191, u"Psybient"},
                                         NameCase{192, u"192"}, NameCase{200, u"200"}, NameCase{254, u"254"},
                                         NameCase{255, u""}));

TEST(GenreNameOrOther, GivesOtherForEveryNumberAboveTheList) {
  EXPECT_EQ(GenreNameOrOther(191), u"Psybient");
  // GenreNameOf would give "192" here and an empty text for 255; this variant gives a real genre
  // name for both.
  EXPECT_EQ(GenreNameOrOther(192), u"Other");
  EXPECT_EQ(GenreNameOrOther(254), u"Other");
  EXPECT_EQ(GenreNameOrOther(255), u"Other");
  EXPECT_EQ(GenreNameOrOther(0), u"Blues");
}

struct IndexCase {
  std::u16string text;
  int number;
};

class GenreIndexOfCase : public testing::TestWithParam<IndexCase> {};

TEST_P(GenreIndexOfCase, GivesTheNumberOfANameOrOfDecimalText) {
  EXPECT_EQ(GenreIndexOf(GetParam().text), GetParam().number);
}

// A text that is neither a known name nor made of digits alone gives 12, the number of "Other". A
// sign or a space is enough for that. Digits are taken modulo 256, so even a number too long for
// any integer type gives a result, and 200 is accepted although it has no name.
INSTANTIATE_TEST_SUITE_P(
    Texts, GenreIndexOfCase,
    testing::Values(IndexCase{u"Rock", 17}, IndexCase{u"Psybient", 191}, IndexCase{u"Psychedelic", 67},
                    IndexCase{u"Psychadelic", 67},  // the old misspelling
                    IndexCase{u"", 12}, IndexCase{u"rock", 12},  // names match case-sensitively
                    IndexCase{u"Rock ", 12}, IndexCase{u"No Such Genre", 12}, IndexCase{u"200", 200},
                    IndexCase{u"007", 7}, IndexCase{u"255", 255},
                    IndexCase{u"300", 44},                  // 300 - 256
                    IndexCase{u"99999999999999999999", 255},  // 10^20 - 1 = 255 (mod 256): 10^20 is a multiple of 256
                    IndexCase{u"-5", 12}, IndexCase{u"+5", 12}, IndexCase{u"1 7", 12}));

TEST(GenreTable, EveryNameLeadsBackToItsNumber) {
  // This holds only while no two numbers share a name, since a lookup by name can give just one of
  // them.
  for (int n = 0; n < kID3v1GenreCount; ++n) {
    EXPECT_EQ(GenreIndexOf(GenreNameOf(static_cast<std::uint8_t>(n))), n) << "genre " << n;
  }
}

// Number 133 carries the name of the extended list as id3lib (the id3v2 tool) prints it.
TEST(GenreTable, Number133IsTheExtendedListsName) {
  REQUIRE_TOOLS("id3v2");
  std::string listing;
  ASSERT_EQ(testsupport::RunCommand("id3v2 -L", &listing), 0);
  std::istringstream lines(listing);
  std::string line, expected;
  while (std::getline(lines, line)) {
    // Searching backwards from position 0 can match only at the start of the line. The five
    // characters cut off are "133: ".
    if (line.rfind("133: ", 0) == 0) expected = line.substr(5);
  }
  // If the line is not found, the test stops here instead of comparing with an empty name.
  ASSERT_FALSE(expected.empty());
  // Each char is widened to one UTF-16 unit, which is right for a plain ASCII name.
  EXPECT_EQ(GenreNameOf(133), std::u16string(expected.begin(), expected.end()));
}

}  // namespace
