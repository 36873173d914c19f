// How the fallback hands the component's settings to the standard dialogs:
// option bits in the standard dialogs' numbering, and the filter text as Qt
// name filters.
#include <gtest/gtest.h>

#include "PathfinchDefs.h"

namespace {

// option is the component's own value; standardBit is a bit position, not a mask, so 6 stands for
// 1 << 6.
struct OptionCase {
  TOpenOption option;
  int standardBit;  // -1: no counterpart
};

class StandardOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(StandardOptionTest, OptionLandsOnItsStandardBit) {
  const std::uint32_t bits = StandardOpenOptionsFrom(TOpenOptions{GetParam().option}).ToBits();
  // The -1 case is sorted out before the shift, because shifting by a negative count is undefined.
  // Such an option must leave the whole set empty.
  EXPECT_EQ(bits, GetParam().standardBit < 0 ? 0u : 1u << GetParam().standardBit);
}

// Bits 0 to 14 keep their place; four later options move; the rest have none.
INSTANTIATE_TEST_SUITE_P(
    Options, StandardOptionTest,
    ::testing::Values(OptionCase{ofReadOnly, 0}, OptionCase{ofOverwritePrompt, 1}, OptionCase{ofHideReadOnly, 2},
                      OptionCase{ofAllowMultiSelect, 6}, OptionCase{ofFileMustExist, 9},
                      OptionCase{ofNoNetworkButton, 14}, OptionCase{ofNoDereferenceLinks, 17},
                      OptionCase{ofEnableIncludeNotify, 18}, OptionCase{ofDontAddToRecent, 20},
                      OptionCase{ofForceShowHidden, 21}, OptionCase{ofNotModal, -1}, OptionCase{ofNoClose, -1},
                      OptionCase{ofStayOnTop, -1}, OptionCase{ofReturnPIDLs, -1},
                      OptionCase{ofBrowseArchives, -1}));

// All 32 bits go in, so an option that slips through unmapped shows up here. Bits 0 to 14 make
// 0x7FFF, and with bits 17, 18, 20 and 21 the result is 0x367FFF.
TEST(StandardOptionTest, EveryOptionTogetherGivesExactlyTheMappedBits) {
  const std::uint32_t bits = StandardOpenOptionsFrom(TOpenOptions::FromBits(0xFFFFFFFFu)).ToBits();
  EXPECT_EQ(bits, 0x7FFFu | 1u << 17 | 1u << 18 | 1u << 20 | 1u << 21);
}

struct FilterCase {
  const char* filter;
  QStringList expected;
};

class NameFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NameFilterTest, FilterTextBecomesQtNameFilters) {
  EXPECT_EQ(NameFiltersFromFilterText(QString::fromUtf8(GetParam().filter)), GetParam().expected);
}

// Descriptions and patterns alternate between the bars. Patterns are split at semicolons, trimmed
// and joined by spaces, so "Audio| *.mp3 ; *.wav " becomes "Audio (*.mp3 *.wav)". Commas in a
// description stay as they are. A description without any usable pattern gets "*", and an empty
// text gives no filter.
INSTANTIATE_TEST_SUITE_P(
    Filters, NameFilterTest,
    ::testing::Values(
        FilterCase{"MPEG Audio Files (*.mp3,*.mp2,*.mp1,*.mpa)|*.mp3;*.mp2;*.mp1;*.mpa",
                   {"MPEG Audio Files (*.mp3,*.mp2,*.mp1,*.mpa) (*.mp3 *.mp2 *.mp1 *.mpa)"}},
        FilterCase{"MPEG|*.mp3|All files|*.*", {"MPEG (*.mp3)", "All files (*.*)"}},
        FilterCase{"Audio| *.mp3 ; *.wav ", {"Audio (*.mp3 *.wav)"}},
        FilterCase{"Only a description", {"Only a description (*)"}},
        FilterCase{"Empty patterns|;", {"Empty patterns (*)"}}, FilterCase{"", {}}));

}  // namespace
