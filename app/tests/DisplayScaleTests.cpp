// The scaling rule, the fit to the monitor and the choice of the display
// scale, worked by hand; then the DPI the platform reports under Xvfb, whose
// screen xvfb-run makes 1280 x 1024 at 96 logical DPI.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>

#include "DPIFunctions.h"
#include "ScaleFunctions.h"

namespace {

// The cases fill this aggregate by position, so the order of the fields matters: {619, 144, 929}
// is a design size, a DPI and the expected pixels.
struct TRuleCase {
  int Design;
  int PixelsPerInch;
  int Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TRuleCase; without it a failing case is printed as raw bytes.
void PrintTo(const TRuleCase& c, std::ostream* os) { *os << c.Design << " at " << c.PixelsPerInch; }

class ScalingRule : public testing::TestWithParam<TRuleCase> {};

TEST_P(ScalingRule, RoundsToTheNearestWithHalvesAwayFromZero) {
  EXPECT_EQ(ScaleValue(GetParam().Design, GetParam().PixelsPerInch), GetParam().Expected);
}

// x * ppi / 96: 1 * 1.5 = 1.5 -> 2; 3 * 1.5 = 4.5 -> 5; 5 * 1.25 = 6.25 -> 6;
// 7 * 1.25 = 8.75 -> 9; 619 * 1.5 = 928.5 -> 929; 1 * 0.5 = 0.5 -> 1; the
// negatives mirror them.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScalingRule,
    testing::Values(TRuleCase{100, 96, 100}, TRuleCase{100, 144, 150}, TRuleCase{1, 144, 2}, TRuleCase{3, 144, 5},
                    TRuleCase{-1, 144, -2}, TRuleCase{-3, 144, -5}, TRuleCase{5, 120, 6}, TRuleCase{7, 120, 9},
                    TRuleCase{-5, 120, -6}, TRuleCase{-7, 120, -9}, TRuleCase{66, 144, 99},
                    TRuleCase{360, 144, 540}, TRuleCase{619, 144, 929}, TRuleCase{119, 144, 179},
                    TRuleCase{0, 144, 0}, TRuleCase{16, 72, 12}, TRuleCase{1, 48, 1}, TRuleCase{-1, 48, -1}));

// Both kinds of failure return -1 rather than trap or wrap around. The last two checks set the
// limits: only the final quotient has to fit an int, and a negative denominator is valid.
TEST(MulDiv, FailsWithMinusOneOnAZeroDenominatorOrAResultTooLarge) {
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(kMax, 2, 1), -1);
  EXPECT_EQ(MulDiv(kMax, 96, 96), kMax);  // the product needs 64 bits, the result does not
  EXPECT_EQ(MulDiv(3, 1, -2), -2);        // -1.5 away from zero
}

// Sharing the name ScalingRule with the parameterised tests does not clash, because those are
// registered under the instantiation's prefix, as Sizes/ScalingRule.
TEST(ScalingRule, ScalesEachOfARectanglesFourValues) {
  EXPECT_EQ(ScaleRect(QRect(8, 40, 300, 36), 144), QRect(12, 60, 450, 54));
  EXPECT_EQ(ScaleRect(QRect(536, 88, 75, 25), 144), QRect(804, 132, 113, 38));  // 112.5, 37.5 up
}

TEST(ScalingRule, ScaledUsesTheProgramsDisplayScale) {
  // DisplayPPI is global to the process, so its value is put back at the end for the tests that
  // run later. The checks between are EXPECT, not ASSERT, so a failure still reaches that last
  // line.
  const int saved = DisplayPPI;
  DisplayPPI = 144;
  EXPECT_EQ(Scaled(66), 99);
  DisplayPPI = 96;
  // A second value shows that Scaled reads DisplayPPI at each call instead of keeping the first
  // scale it saw.
  EXPECT_EQ(Scaled(66), 66);
  DisplayPPI = saved;
}

// Pixels is the result of two roundings. 8 points at 144 give 11 and then 17, where a single step,
// 8 * 144 / 72, would give 16.
struct TFontCase {
  int Points;
  int PixelsPerInch;
  int Pixels;
};

class FontPixels : public testing::TestWithParam<TFontCase> {};

TEST_P(FontPixels, ArePointsTimesFourThirdsRoundedThenScaled) {
  EXPECT_EQ(FontPixelSize(GetParam().Points, GetParam().PixelsPerInch), GetParam().Pixels);
}

// 8 pt = 10.67 -> 11 px, then 11 * 1.5 = 16.5 -> 17, 11 * 1.25 = 13.75 -> 14,
// 11 * 2 = 22; 9 pt = 12; 10 pt = 13.33 -> 13; 12 pt = 16.
INSTANTIATE_TEST_SUITE_P(Sizes, FontPixels,
                         testing::Values(TFontCase{8, 96, 11}, TFontCase{8, 144, 17}, TFontCase{8, 120, 14},
                                         TFontCase{8, 192, 22}, TFontCase{9, 96, 12}, TFontCase{10, 96, 13},
                                         TFontCase{12, 96, 16}));

// Frame is the size at 96 DPI and Monitor the full screen; the expected values take 48 pixels off
// the monitor's height but nothing off its width.
struct TFitCase {
  // Also becomes the end of the test's name, so it must be unique within the list and hold only
  // letters, digits and underscores.
  const char* Name;
  QSize Frame;
  QSize Monitor;
  int PixelsPerInch;
  int Expected;
};

void PrintTo(const TFitCase& c, std::ostream* os) { *os << c.Name; }

class FitToMonitor : public testing::TestWithParam<TFitCase> {};

// A lowered scale is cut down to a whole number, not rounded: 143.89 gives 143, since at 144 the
// frame of 1281 would again be wider than 1920.
TEST_P(FitToMonitor, KeepsTheScaleWhenTheFrameFitsElseTakesTheLargestThatFits) {
  EXPECT_EQ(FitPixelsPerInch(GetParam().Frame, GetParam().Monitor, GetParam().PixelsPerInch), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FitToMonitor,
    testing::Values(
        // 2322 <= 2560 and 1080 <= 1600 - 48.
        TFitCase{"FitsALargeMonitor", {1548, 720}, {2560, 1600}, 144, 144},
        // 2322 > 1920: min(1920 / 1548 * 96 = 119.07, 1032 / 720 * 96 = 137.6) = 119.
        TFitCase{"TooWideIsLowered", {1548, 720}, {1920, 1080}, 144, 119},
        TFitCase{"NoScalingFits", {1548, 720}, {1920, 1080}, 96, 96},
        // 1280 * 1.5 = 1920 and 672 * 1.5 = 1008 <= 1032: equal still fits.
        TFitCase{"ExactWidthFits", {1280, 672}, {1920, 1080}, 144, 144},
        // 1921.5 rounds to 1922 > 1920: 1920 / 1281 * 96 = 143.89 -> 143.
        TFitCase{"HalfAPixelTooWide", {1281, 672}, {1920, 1080}, 144, 143},
        // 688 * 1.5 = 1032 = 1080 - 48 fits.
        TFitCase{"ExactHeightLessReserveFits", {1000, 688}, {1920, 1080}, 144, 144},
        // 1050 > 1032: min(184.32, 1032 / 700 * 96 = 141.53) = 141.
        TFitCase{"TooHighIsLowered", {1000, 700}, {1920, 1080}, 144, 141},
        // Even 96 is too wide: min(1920 / 2000 * 96 = 92.16, 110.08) = 92.
        TFitCase{"BelowNinetySix", {2000, 900}, {1920, 1080}, 96, 92}),
    [](const auto& c) { return std::string(c.param.Name); });

// Scaling is signed while the two monitor values are unsigned, which the case with the top bit set
// depends on.
struct TChoiceCase {
  const char* Name;
  std::int32_t Scaling;
  std::uint32_t MonitorX;
  std::uint32_t MonitorY;
  int Screen;
  int Expected;
};

void PrintTo(const TChoiceCase& c, std::ostream* os) { *os << c.Name; }

class DisplayScaleChoice : public testing::TestWithParam<TChoiceCase> {};

// Any setting other than 0 in these cases is returned unchanged, 96 included. With 0 the smaller
// axis is taken, and if that is 0 the screen's value stands in, so one missing axis is enough: 0
// and 144 give 120.
TEST_P(DisplayScaleChoice, TakesTheSettingElseDetectsTheSmallerMonitorValue) {
  const TChoiceCase& c = GetParam();
  EXPECT_EQ(ChooseDisplayPPI(c.Scaling, c.MonitorX, c.MonitorY, c.Screen), c.Expected);
}

// Within a case the competing sources mostly hold different numbers, so the expected value tells
// which of them was used.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayScaleChoice,
    testing::Values(TChoiceCase{"SettingNinetySixDetectsNothing", 96, 144, 144, 120, 96},
                    TChoiceCase{"SettingWins", 144, 120, 120, 96, 144},
                    TChoiceCase{"ZeroDetectsTheMonitor", 0, 144, 144, 96, 144},
                    TChoiceCase{"SmallerAxisWins", 0, 120, 96, 144, 96},
                    TChoiceCase{"SmallerAxisWinsEitherWay", 0, 96, 120, 144, 96},
                    TChoiceCase{"NoMonitorValueTakesTheScreen", 0, 0, 0, 120, 120},
                    TChoiceCase{"NoHorizontalValueTakesTheScreen", 0, 0, 144, 120, 120},
                    // 2^31 is larger than 200 unsigned (negative when signed).
                    TChoiceCase{"ComparedUnsigned", 0, 0x80000000u, 200, 96, 200}),
    [](const auto& c) { return std::string(c.param.Name); });

TEST(MonitorDPI, IsTheScreensLogicalDpiOnEachAxisAndZeroWithoutAMonitor) {
  // Starting from 7 proves that the call without a monitor writes the zeros itself rather than
  // leaving the variables untouched.
  std::uint32_t x = 7;
  std::uint32_t y = 7;
  GetMonitorDPI(nullptr, x, y);
  EXPECT_EQ(x, 0u);
  EXPECT_EQ(y, 0u);
  GetMonitorDPI(FirstMonitor(), x, y);
  EXPECT_EQ(x, 96u);
  EXPECT_EQ(y, 96u);
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
  // 0 goes through detection and ends at the screen's 96, while 120 is kept although the screen
  // reports 96.
  EXPECT_EQ(InitialDisplayPPI(0), 96);
  EXPECT_EQ(InitialDisplayPPI(120), 120);
}

// A form of 1000 x 900 at 144 would be 1500 wide on the 1280 x 1024 screen
// under the cursor: min(1280 / 1000 * 96 = 122.88, 976 / 900 * 96 = 104.11)
// = 104.
TEST(MonitorDPI, FormIsFittedToTheMonitorUnderTheCursor) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The expected 104 is worked out for this screen size alone, so on another one the test stops
  // here instead of failing later with a puzzling number.
  ASSERT_EQ(screen->geometry().size(), QSize(1280, 1024)) << "xvfb-run's default screen";
  // The monitor is chosen by the cursor's place, so the cursor has to be on this screen before the
  // fit is asked for.
  QCursor::setPos(screen->geometry().center());
  QWidget form;
  form.resize(1000, 900);
  // Height decides: 900 * 104 / 96 = 975 fits into 976, while 105 would need 984.
  EXPECT_EQ(FitPixelsPerInch(form, 144), 104);
  // At 96 the form keeps its 1000 x 900, within 1280 x 976, so the scale comes back unchanged.
  EXPECT_EQ(FitPixelsPerInch(form, 96), 96);
}

}  // namespace
