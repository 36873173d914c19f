// Where the axis captions go: rows of the vertical captions per display
// type, columns of the horizontal ones, the range they label, the measuring
// texts. Rows worked by hand from the formulas in CaptionLayout.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "CaptionLayout.h"
#include "ModelTestSupport.h"

namespace {

using namespace wavescope;

// One expected caption. Value is signed: captions below a band's centre hold a negative one, and
// the test derives the text's number, Shown, from Value and Upper.
struct TRow {
  double Y;
  bool Upper;
  double Value;
};

struct TVerticalCase {
  // Becomes the test's name through the generator at the end of the table, so it must be unique
  // and hold only characters that gtest accepts in a name.
  const char* Name;
  TWavescopeType Type;
  double H;
  // Captions on each side of a centre line: Mono with 4 has eight rows, Positive with 4 has four.
  // Zero or less gives none.
  int N;
  // The band count of wstMulti, which has no captions at 0. The other types pass 0, and Stereo
  // still gets its two bands.
  int M;
  double Base;
  std::vector<TRow> Rows;  // every caption, in creation order (t = 1)
};

class VerticalCaptionTable : public testing::TestWithParam<TVerticalCase> {};

TEST_P(VerticalCaptionTable, PlacesEachCaptionOnItsRow) {
  const TVerticalCase& c = GetParam();
  // With t = 1.0 the k-th of N captions is worth k / N, so Mono with N = 4 steps by 0.25.
  const std::vector<TVerticalCaption> got = VerticalCaptions(c.Type, c.H, c.N, c.M, 1.0, c.Base);
  // Must stop the test on a mismatch, as the loop indexes c.Rows by the size of got.
  ASSERT_EQ(got.size(), c.Rows.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].Y, c.Rows[i].Y, 1e-9) << i;
    EXPECT_EQ(got[i].Upper, c.Rows[i].Upper) << i;
    EXPECT_NEAR(got[i].Value, c.Rows[i].Value, 1e-12) << i;
    // A lower caption shows its value with the sign turned: Value -0.25 is shown as 0.25. An upper
    // one shows Value as it is.
    EXPECT_NEAR(got[i].Shown, c.Rows[i].Upper ? c.Rows[i].Value : -c.Rows[i].Value, 1e-12) << i;
  }
}

// Multi, M = 6, H = 600: d = ((600 + 100 x 0.62) / 6 / 2) x 0.78 - 5 = 38.03,
// centres (100 b - 38.03) x 0.965, captions 600 / 12 x 0.9 = 45 from them.
std::vector<TRow> SixBands() {
  std::vector<TRow> rows;
  for (int b = 1; b <= 6; ++b) {
    // Band 1: (100 - 38.03) x 0.965 = 59.80105, so its captions lie at 14.80105 and 104.80105.
    // Each further band lies 96.5 lower.
    const double centre = (100.0 * b - 38.03) * 0.965;
    rows.push_back({centre - 45, true, 1});
    rows.push_back({centre + 45, false, -1});
  }
  return rows;
}

// Rows are compared by index, so their order counts: band by band, the upper captions from the
// centre outward, then the lower ones. Stereo therefore lists 57, 10.5, 150, 196.5 before the
// second band starts at 250.5.
INSTANTIATE_TEST_SUITE_P(
    Table, VerticalCaptionTable,
    testing::Values(
        // 200 -/+ 200 x 0.945 / 4 x k = 47.25 k
        TVerticalCase{"Mono",
                      TWavescopeType::wstMono,
                      400,
                      4,
                      0,
                      0,
                      {{152.75, true, 0.25},
                       {105.5, true, 0.5},
                       {58.25, true, 0.75},
                       {11, true, 1},
                       {247.25, false, -0.25},
                       {294.5, false, -0.5},
                       {341.75, false, -0.75},
                       {389, false, -1}}},
        // u = 100: centres 103.5 and 297, captions 100 x 0.93 / 2 x k = 46.5 k away
        TVerticalCase{"Stereo",
                      TWavescopeType::wstStereo,
                      400,
                      2,
                      0,
                      0,
                      {{57, true, 0.5},
                       {10.5, true, 1},
                       {150, false, -0.5},
                       {196.5, false, -1},
                       {250.5, true, 0.5},
                       {204, true, 1},
                       {343.5, false, -0.5},
                       {390, false, -1}}},
        // d = (648 / 2) x 0.78 - 20 = 232.72; centre 167.28 x 1.195 = 199.8996;
        // captions 400 / 2 / 2 x k x 0.9 = 90 k away
        TVerticalCase{"MultiOneBand",
                      TWavescopeType::wstMulti,
                      400,
                      2,
                      1,
                      0,
                      {{109.8996, true, 0.5}, {19.8996, true, 1}, {289.8996, false, -0.5}, {379.8996, false, -1}}},
        TVerticalCase{"MultiSixBands", TWavescopeType::wstMulti, 600, 1, 6, 0, SixBands()},
        // 400 - 11 - 94.5 k; values t / 4 x k + base
        TVerticalCase{"Positive",
                      TWavescopeType::wstPositive,
                      400,
                      4,
                      0,
                      0.5,
                      {{294.5, true, 0.75}, {200, true, 1.0}, {105.5, true, 1.25}, {11, true, 1.5}}},
        TVerticalCase{"SonogramLikePositive",
                      TWavescopeType::wstSonogramMono,
                      400,
                      2,
                      0,
                      0,
                      {{200, true, 0.5}, {11, true, 1}}},
        TVerticalCase{"AsParentHasNone", TWavescopeType::wstAsParent, 400, 4, 0, 0, {}},
        TVerticalCase{"NoGridHasNone", TWavescopeType::wstMono, 400, 0, 0, 0, {}},
        TVerticalCase{"NegativeGridHasNone", TWavescopeType::wstStereo, 400, -3, 0, 0, {}},
        TVerticalCase{"MultiWithoutBandsHasNone", TWavescopeType::wstMulti, 400, 4, 0, 0, {}}),
    [](const testing::TestParamInfo<TVerticalCase>& param) { return param.param.Name; });

TEST(HorizontalCaptions, TenGridsGiveNineColumnsBetweenTheEnds) {
  // W / 10 x v, the value Position + Length / Zoom / 10 x v
  const std::vector<THorizontalCaption> got = HorizontalCaptions(500, 4000, 2, 10, 800);
  ASSERT_EQ(got.size(), 9u);
  for (int v = 1; v <= 9; ++v) {
    // v = 0 and v = 10, the view's edges, get no caption: columns run from 80 to 720 and values
    // from 700 to 2300.
    EXPECT_EQ(got[v - 1].X, 80 * v);
    EXPECT_DOUBLE_EQ(got[v - 1].Value, 500 + 200.0 * v);
  }
}

TEST(HorizontalCaptions, ColumnsAreTruncated) {
  // 799 / 10 = 79.9: 79, 159.8 -> 159, ..., 719.1 -> 719
  const std::vector<THorizontalCaption> got = HorizontalCaptions(0, 1, 1, 10, 799);
  ASSERT_EQ(got.size(), 9u);
  // The first two columns tell truncation from rounding, which would give 80 and 160.
  EXPECT_EQ(got[0].X, 79);
  EXPECT_EQ(got[1].X, 159);
  EXPECT_EQ(got[8].X, 719);
}

// Captions stand at v = 1 to N - 1, so a single grid has none between the ends.
TEST(HorizontalCaptions, OneOrNoGridGivesNone) {
  EXPECT_TRUE(HorizontalCaptions(0, 1000, 1, 1, 800).empty());
  EXPECT_TRUE(HorizontalCaptions(0, 1000, 1, 0, 800).empty());
  EXPECT_TRUE(HorizontalCaptions(0, 1000, 1, -4, 800).empty());
}

TEST(CaptionMarginText, TakesTheFirstCharactersOfTheLongText) {
  EXPECT_EQ(kCaptionMeasureText, QString::fromUtf8("Q\xC3\x9B\xC3\x8DYy"));
  EXPECT_EQ(kCaptionMeasureTextLong.size(), 25);
  // The count is in characters, not UTF-8 bytes: the five of the short text and the 0 that follows
  // them in the long one.
  EXPECT_EQ(CaptionMarginText(6), QString::fromUtf8("Q\xC3\x9B\xC3\x8DYy0"));
  EXPECT_EQ(CaptionMarginText(30), kCaptionMeasureTextLong);
  EXPECT_EQ(CaptionMarginText(0), QString());
  // QString::left returns the whole string for a negative count, so this case needs the count held
  // at zero.
  EXPECT_EQ(CaptionMarginText(-2), QString());
}

class CaptionRange : public testing::Test {
 protected:
  void SetUp() override {
    Item = Component.Items().Add();
    // loud is still written to after quiet is added, so Add must leave earlier graph items where
    // they are.
    TWavescopeGraphItem* loud = Item->GraphItems.Add();
    TWavescopeGraphItem* quiet = Item->GraphItems.Add();
    loud->SampleAmplitude = 0.8;
    loud->MinimumAmplitudeValue = -0.3;
    quiet->SampleAmplitude = 0.5;
    quiet->MinimumAmplitudeValue = -0.1;
    Item->Axis.AxisY.CustomRangeMaximum = 1.0;
    Item->Axis.AxisY.CustomRangeMinimum = 0.2;
  }
  modeltest::TTestWavescope Component;
  // Points at the item that Component's list returned, and is not deleted here.
  TWavescopeItem* Item = nullptr;
};

TEST_F(CaptionRange, FollowsTheRangeTypeOverTheItemsAmplitude) {
  using R = TWavescopeItemAxisRangeType;
  struct TCase {
    // Type and the item's own SampleAmplitude are the inputs; Range and Base are the expected
    // results.
    R Type;
    double SampleAmplitude;
    double Range;
    double Base;
  };
  // The range is divided by the item's SampleAmplitude: 0.8 / 2 = 0.4 and 0.8 / 0.4 = 2.0. The
  // base is not: it stays at CustomRangeMinimum, 0.2, except for wsiartAutomaticMaximumMinimum,
  // which takes -0.3, the lower of the graph items' minimums.
  for (const TCase c : {TCase{R::wsiartAutomaticMaximum, 1, 0.8, 0.2},
                        TCase{R::wsiartAutomaticMaximumMinimum, 1, 0.8, -0.3},
                        TCase{R::wsiartAutomaticMinimum, 1, 0.5, 0.2}, TCase{R::wsiartCustom, 1, 0.8, 0.2},
                        TCase{R::wsiartAutomaticMaximum, 2, 0.4, 0.2}, TCase{R::wsiartCustom, 0.4, 2.0, 0.2}}) {
    // The cases share one item, so each sets both inputs anew; otherwise it would run with the
    // previous case's.
    Item->Axis.AxisY.RangeType = c.Type;
    Item->SampleAmplitude = c.SampleAmplitude;
    EXPECT_NEAR(VerticalCaptionRange(*Item), c.Range, 1e-12) << static_cast<int>(c.Type);
    EXPECT_DOUBLE_EQ(VerticalCaptionBase(*Item), c.Base) << static_cast<int>(c.Type);
  }
}

}  // namespace
