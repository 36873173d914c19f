// MillisecondsToTimeText over its examples and edges; each expected text is
// worked by hand in the comment beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "TimeText.h"

namespace {

struct TTimeCase {
  std::int64_t Milliseconds;
  const char16_t* Text;
};

void PrintTo(const TTimeCase& c, std::ostream* os) { *os << c.Milliseconds << " ms"; }

class TimeText : public testing::TestWithParam<TTimeCase> {};

TEST_P(TimeText, ShowsHoursMinutesSecondsAndTruncatedHundredths) {
  EXPECT_EQ(MillisecondsToTimeText(GetParam().Milliseconds), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Times, TimeText,
    testing::Values(TTimeCase{0, u"00:00:00.00"},
                    TTimeCase{9, u"00:00:00.00"},           // 009 -> "00"
                    TTimeCase{10, u"00:00:00.01"},          // 010 -> "01"
                    TTimeCase{999, u"00:00:00.99"},         // hundredths are cut, not rounded
                    TTimeCase{61005, u"00:01:01.00"},       // 1 min 1 s 5 ms
                    TTimeCase{3723456, u"01:02:03.45"},     // 1 h 2 min 3 s 456 ms
                    TTimeCase{359999999, u"99:59:59.99"},   // 99 h 59 min 59 s 999 ms
                    TTimeCase{360000000, u"100:00:00.00"},  // hours grow past two digits
                    TTimeCase{4294967295, u"00:00:00.00"},  // 2^32 - 1 counts as 0
                    // 2^32 - 2 and 2^32: 4,294,967 s = 1193 h 2 min 47 s, and 294 or 296 ms.
                    TTimeCase{4294967294, u"1193:02:47.29"}, TTimeCase{4294967296, u"1193:02:47.29"},
                    // 9,223,372,036,854,775 s = 2,562,047,788,015 h 12 min 55 s, and 807 ms.
                    TTimeCase{std::numeric_limits<std::int64_t>::max(), u"2562047788015:12:55.80"},
                    // A failed conversion of -1.0 s: s = -1, the rest 0.
                    TTimeCase{-1000, u"00:00:-1.00"},
                    // -61,500 ms: -61 s gives m = -1, s = -1, a rest of -500 whose first two
                    // characters are "-5".
                    TTimeCase{-61500, u"00:-1:-1.-5"}));

}  // namespace
