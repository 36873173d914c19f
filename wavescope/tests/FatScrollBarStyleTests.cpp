// The bar's styles: what fires a change, and the default styles' system
// colours as they reach the screen from the palette at paint time.
#include "ScrollBarHost.h"

#include <QPalette>

#include <vector>

namespace {

using namespace wavescope;
using widgettest::Hex;
using widgettest::PixelAt;
using widgettest::TBarHost;

// ---- The default styles ----

QPalette TestPalette() {
  QPalette colours;
  colours.setColor(QPalette::WindowText, QColor(0x10, 0x20, 0x30));
  colours.setColor(QPalette::Base, QColor(0x40, 0x50, 0x60));
  colours.setColor(QPalette::Dark, QColor(0x70, 0x80, 0x90));
  colours.setColor(QPalette::Button, QColor(0xA0, 0xB0, 0xC0));
  return colours;
}

TEST(FatScrollBarDefaultStyle, TakesSystemColoursFromThePaletteAtPaintTime) {
  // The 150 x 18 bar: glyph inside at (9, 9), thumb 18 ... 42, track inside at (80, 9).
  TBarHost<TFatScrollBar> host;
  TFatScrollBar& bar = *host.Bar;
  bar.setPalette(TestPalette());
  EXPECT_EQ(PixelAt(&bar, {2, 2}), "#a0b0c0");   // button: clBtnFace
  EXPECT_EQ(PixelAt(&bar, {0, 0}), "#708090");   // its frame: clBtnShadow
  EXPECT_EQ(PixelAt(&bar, {9, 9}), "#102030");   // glyph: clWindowText
  EXPECT_EQ(PixelAt(&bar, {30, 9}), "#a0b0c0");  // thumb: clBtnFace
  EXPECT_EQ(PixelAt(&bar, {80, 9}), "#405060");  // track: clWindow
  EXPECT_EQ(PixelAt(&bar, {80, 0}), "#708090");  // its frame: clBtnShadow

  QPalette changed = TestPalette();
  changed.setColor(QPalette::Button, QColor(0xC0, 0xFF, 0xEE));
  bar.setPalette(changed);
  EXPECT_EQ(PixelAt(&bar, {2, 2}), "#c0ffee");
  EXPECT_EQ(PixelAt(&bar, {30, 9}), "#c0ffee");

  host.Move({30, 9});
  EXPECT_EQ(PixelAt(&bar, {30, 9}), "#708090");  // hot thumb: clBtnShadow

  bar.SetScrollInterval(9999);
  host.Press({2, 2});
  EXPECT_EQ(PixelAt(&bar, {2, 2}), "#102030");  // down button: clWindowText
  EXPECT_EQ(PixelAt(&bar, {0, 0}), "#405060");  // its frame: clWindow
  EXPECT_EQ(PixelAt(&bar, {9, 9}), "#405060");  // glyph: clWindow
  host.Release({2, 2});
}

// ---- Style properties ----

TEST(StateStyleProperty, FiresOnChangeOnlyForNewColoursAndStylesButForEveryPattern) {
  TStateStyleProperty style;
  int changes = 0;
  style.OnChange = [&](TStateStyleProperty* sender) {
    EXPECT_EQ(sender, &style);
    ++changes;
  };
  style.SetColorCold(0);  // black, as created
  EXPECT_EQ(changes, 0);
  style.SetColorCold(clLime);
  style.SetColorCold(clLime);
  EXPECT_EQ(changes, 1);
  style.SetStyleHot(bsSolid);  // as created
  EXPECT_EQ(changes, 1);
  style.SetStyleHot(bsCross);
  EXPECT_EQ(changes, 2);
  style.SetPatternDown(QImage());
  style.SetPatternDown(QImage());
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(style.ColorCold(), clLime);
  EXPECT_EQ(style.StyleHot(), bsCross);
}

TEST(StateStyleProperty, PatternIsACopy) {
  TStateStyleProperty style;
  QImage pattern(4, 4, QImage::Format_RGB32);
  pattern.fill(Qt::red);
  style.SetPatternHot(pattern);
  pattern.fill(Qt::blue);
  EXPECT_EQ(Hex(style.PatternHot().pixelColor(0, 0)), Hex(Qt::red));
}

TEST(StyleProperty, PassesBorderAndFillChangesOnAsItself) {
  QObject owner;
  TStyleProperty style(&owner);
  EXPECT_EQ(style.Owner(), &owner);
  std::vector<TStyleProperty*> senders;
  style.OnChange = [&](TStyleProperty* sender) { senders.push_back(sender); };
  style.Border().SetColorHot(clYellow);
  style.Fill().SetStyleDown(bsClear);
  EXPECT_EQ(senders, (std::vector<TStyleProperty*>{&style, &style}));
}

}  // namespace
