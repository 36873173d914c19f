// The display's fonts as Qt draws them: families that stand in for the
// Windows ones, and pixel sizes from points at 96 pixels per inch.
#include <QFontDatabase>
#include <QLabel>

#include "WavescopeFont.h"
#include "WidgetTestSupport.h"

namespace {

using namespace wavescope;

TEST(FontPixelSize, RoundsPointsAtNinetySixPixelsPerInch) {
  // points x 96 / 72: 8 -> 10.67, 10 -> 13.33, 6 -> 8, 5 -> 6.67, 3 -> 4
  struct TCase {
    int Points;
    int Pixels;
  };
  for (const TCase c : {TCase{8, 11}, TCase{10, 13}, TCase{6, 8}, TCase{5, 7}, TCase{3, 4}, TCase{1, 1}})
    EXPECT_EQ(FontPixelSize(c.Points), c.Pixels) << c.Points;
  EXPECT_EQ(FontPixelSize(0), 1);
  EXPECT_EQ(FontPixelSize(-4), 1);
}

TEST(FontFamily, WindowsFontsTakeTheirStandIns) {
  const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  EXPECT_EQ(FontFamily(QStringLiteral("Tahoma")), sans);
  EXPECT_EQ(FontFamily(QStringLiteral("No Such Family")), sans);
  EXPECT_EQ(FontFamily(QStringLiteral("Segoe UI Symbol")), QStringLiteral("Symbola"));
  ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Serif")));
  EXPECT_EQ(FontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
}

TEST(ToQFont, TheSymbolFontHoldsTheControlsBarsGlyphs) {
  const QFont font = ToQFont(TWavescopeFont{"Segoe UI Symbol", 8, 0});
  EXPECT_EQ(font.pixelSize(), 11);
  const QFontMetrics metrics(font);
  for (const char16_t glyph : {u'\u2714', u'\u21E4', u'\u21E5', u'\u25B6', u'\u23F8'})
    EXPECT_TRUE(metrics.inFontUcs4(glyph)) << static_cast<int>(glyph);
}

TEST(SetTextColor, ColoursTheTextFromTheDisplaysColourLayout) {
  QLabel label;
  SetTextColor(&label, 0x00FF8000);  // $00BBGGRR: red 0, green 0x80, blue 0xFF
  EXPECT_EQ(widgettest::Hex(label.palette().color(QPalette::WindowText)), "#0080ff");
}

}  // namespace
