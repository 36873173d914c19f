// The hovered marker's colour module: the worked examples, and round trips
// of colours through hue, saturation and lightness.
#include <gtest/gtest.h>

#include "HSLUtils.h"

namespace wavescope {
namespace {

TEST(HSLUtils, PureRedIsHueZeroFullySaturatedAtHalfLightness) {
  double a = -1, h = -1, s = -1, l = -1;
  ColorToAHSL(0x0000FF, a, h, s, l);  // toolkit colour: red in the low byte
  EXPECT_DOUBLE_EQ(a, 0);
  EXPECT_DOUBLE_EQ(h, 0);
  EXPECT_DOUBLE_EQ(s, 1);
  EXPECT_DOUBLE_EQ(l, 0.5);
  EXPECT_EQ(HSLToARGB(1, 0, 1, 0.5), 0xFFFF0000u);
}

TEST(HSLUtils, PackARGBPlacesAlphaRedGreenBlueFromTheTop) {
  EXPECT_EQ(PackARGB(0x12, 0x34, 0x56, 0x78), 0x12345678u);
}

struct TColorCase {
  std::uint32_t Toolkit;  // $AABBGGRR
  double Hue, Saturation, Lightness, Alpha;
  std::uint32_t ARGB;  // the same colour back, $AARRGGBB
};

class HSLRoundTrip : public ::testing::TestWithParam<TColorCase> {};

TEST_P(HSLRoundTrip, GivesTheColourBackAsARGB) {
  const TColorCase& c = GetParam();
  double a, h, s, l;
  ColorToAHSL(c.Toolkit, a, h, s, l);
  EXPECT_NEAR(h, c.Hue, 1e-12);
  EXPECT_NEAR(s, c.Saturation, 1e-12);
  EXPECT_NEAR(l, c.Lightness, 1e-12);
  EXPECT_NEAR(a, c.Alpha, 1e-12);
  EXPECT_EQ(HSLToARGB(a, h, s, l), c.ARGB);
}

// Worked by hand: green $00FF00 has hue (b - r) / d + 2 = 2, / 6 = 1/3; blue
// $FF0000 (r - g) / d + 4 = 4, / 6 = 2/3; magenta (red and blue) has red as
// the maximum, (g - b) / d = -1, / 6 + 1 = 5/6. $336699 (r $99, g $66, b $33):
// max 0.6, min 0.2, L 0.4, S 0.4 / 0.8 = 0.5, H (0.4 - 0.2) / 0.4 / 6 = 1/12.
INSTANTIATE_TEST_SUITE_P(
    Colors, HSLRoundTrip,
    ::testing::Values(TColorCase{0x0000FF00, 1.0 / 3, 1, 0.5, 0, 0x0000FF00},
                      TColorCase{0x00FF0000, 2.0 / 3, 1, 0.5, 0, 0x000000FF},
                      TColorCase{0x00FF00FF, 5.0 / 6, 1, 0.5, 0, 0x00FF00FF},
                      TColorCase{0x00336699, 1.0 / 12, 0.5, 0.4, 0, 0x00996633},
                      // Grey: no hue, no saturation; the top byte is the alpha.
                      TColorCase{0xFF808080, 0, 0, 128.0 / 255, 1, 0xFF808080},
                      TColorCase{0x00FFFFFF, 0, 0, 1, 0, 0x00FFFFFF}));

TEST(HSLUtils, LightnessOneIsWhiteForAnyHue) {
  for (double hue : {0.0, 0.2, 1.0 / 3, 0.7, 0.99}) EXPECT_EQ(HSLToARGB(0, hue, 1, 1), 0x00FFFFFFu) << hue;
}

TEST(HSLUtils, HueToChannelWrapsTheHueIntoOneTurn) {
  // q = 1, p = 0: x = -0.25 is 0.75 (3x >= 2: p); x = 1.1 is 0.1 (6x < 1:
  // 0.6 x 255 = 153); x = 0.5 - 1/6 x 0.5: 2x < 1 gives q.
  EXPECT_EQ(HueToChannel(-0.25, 1, 0), 0);
  EXPECT_EQ(HueToChannel(1.1, 1, 0), 153);
  EXPECT_EQ(HueToChannel(0.25, 1, 0), 255);
  // 3x < 2 at x = 0.6: (2/3 - 0.6) x 6 = 0.4, x 255 = 102.
  EXPECT_EQ(HueToChannel(0.6, 1, 0), 102);
}

}  // namespace
}  // namespace wavescope
