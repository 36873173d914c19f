// What the flat bar looks like on screen: its lime, yellow and black in each
// state, style changes, and screenshots of it and of the plain bar in their
// three states under build/test-screenshots/.
//
// Points on the 150 x 14 flat bar (the component's height), worked by hand:
// arrow button 0 ... 17, its frame at x 0 and y 0, inside it (2, 2) beside
// the glyph; glyph (6, 7), (11, 4), (11, 9) (Percent(18, 35) = 6,
// Percent(14, 50) = 7, Percent(14, 35) = 4, Percent(18, 65) = 11,
// Percent(14, 65) = 9), inside it (9, 7); thumb at Position 0 from 18 to 42,
// its frame at x 18, inside it (30, 7); the track inside at (80, 7).
#include "ScrollBarHost.h"

#include <QPalette>

#include <string>

#include "SampleFlatScrollBar.h"

namespace {

using namespace wavescope;
using widgettest::Hex;
using widgettest::PixelAt;
using widgettest::TBarHost;

const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);

enum TMouseAction { maNone, maHover, maPress };

struct TFlatColorCase {
  const char* Name;
  TMouseAction Action;
  QPoint At;
  QPoint Probe;
  QColor Expected;
};

class SampleFlatScrollBarColor : public ::testing::TestWithParam<TFlatColorCase> {};

TEST_P(SampleFlatScrollBarColor, PaintsTheStateColours) {
  const TFlatColorCase& c = GetParam();
  TBarHost<TSampleFlatScrollBar> host(sbHorizontal, QSize(150, 14));
  host.Bar->SetScrollInterval(9999);
  if (c.Action == maHover) host.Move(c.At);
  if (c.Action == maPress) host.Press(c.At);
  EXPECT_EQ(PixelAt(host.Bar, c.Probe), Hex(c.Expected));
  if (c.Action == maPress) host.Release(c.At);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleFlatScrollBarColor,
    ::testing::Values(TFlatColorCase{"ColdButtonIsBlack", maNone, {}, {2, 2}, kBlack},
                      TFlatColorCase{"ColdGlyphIsLime", maNone, {}, {9, 7}, kLime},
                      TFlatColorCase{"ColdGlyphEdgeIsLime", maNone, {}, {11, 4}, kLime},
                      TFlatColorCase{"ColdThumbIsLime", maNone, {}, {30, 7}, kLime},
                      TFlatColorCase{"ColdThumbFrameIsBlack", maNone, {}, {18, 7}, kBlack},
                      TFlatColorCase{"ColdTrackIsBlack", maNone, {}, {80, 7}, kBlack},
                      TFlatColorCase{"HotButtonIsYellow", maHover, {2, 2}, {2, 2}, kYellow},
                      TFlatColorCase{"HotButtonFrameIsBlack", maHover, {2, 2}, {0, 0}, kBlack},
                      TFlatColorCase{"HotGlyphIsBlack", maHover, {2, 2}, {9, 7}, kBlack},
                      TFlatColorCase{"HotGlyphEdgeIsBlack", maHover, {2, 2}, {11, 4}, kBlack},
                      TFlatColorCase{"HotThumbIsYellow", maHover, {30, 7}, {30, 7}, kYellow},
                      TFlatColorCase{"HotThumbFrameIsBlack", maHover, {30, 7}, {18, 7}, kBlack},
                      TFlatColorCase{"HotTrackStaysBlack", maHover, {80, 7}, {80, 7}, kBlack},
                      TFlatColorCase{"DownButtonIsYellow", maPress, {2, 2}, {2, 2}, kYellow},
                      TFlatColorCase{"DownGlyphIsBlack", maPress, {2, 2}, {9, 7}, kBlack},
                      TFlatColorCase{"DownGlyphEdgeIsYellow", maPress, {2, 2}, {11, 4}, kYellow},
                      TFlatColorCase{"DownThumbIsYellow", maPress, {30, 7}, {30, 7}, kYellow},
                      TFlatColorCase{"DownOtherArrowStaysCold", maPress, {2, 2}, {140, 7}, kLime}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(SampleFlatScrollBar, StartsWithTagZero) {
  TSampleFlatScrollBar bar;
  EXPECT_EQ(bar.Tag(), 0);
  bar.SetTag(1);
  EXPECT_EQ(bar.Tag(), 1);
}

TEST(SampleFlatScrollBar, StyleChangesReachTheScreen) {
  TBarHost<TSampleFlatScrollBar> host(sbHorizontal, QSize(150, 14));
  host.Bar->StyleTrack().Fill().SetColorCold(0x0000FF);  // $00BBGGRR: red
  EXPECT_EQ(PixelAt(host.Bar, {80, 7}), "#ff0000");

  // A pattern takes the place of colour and brush style, tiled from the
  // bar's origin: even columns red, odd ones blue.
  QImage pattern(2, 1, QImage::Format_RGB32);
  pattern.setPixelColor(0, 0, QColor(255, 0, 0));
  pattern.setPixelColor(1, 0, QColor(0, 0, 255));
  host.Bar->StyleTrack().Fill().SetPatternCold(pattern);
  EXPECT_EQ(PixelAt(host.Bar, {80, 7}), "#ff0000");
  EXPECT_EQ(PixelAt(host.Bar, {81, 7}), "#0000ff");

  // A clear border leaves the fill's pixels at the frame.
  host.Bar->StyleTrack().Border().SetStyleCold(bsClear);
  EXPECT_EQ(PixelAt(host.Bar, {81, 0}), "#0000ff");
}

// The component zooms out: Max 4000 -> 2000 with the bar at 3000, then the
// position follows (1500). At Max 2000 the thumb is Trunc(114 x 0.5) = 57,
// F = 57, and 3000 puts it at 18 + Round(85.5) = 104 ... 160, over the far
// arrow; at 1500 it lies at 61 ... 117 and the arrow is a black button again.
TEST(SampleFlatScrollBar, ThumbMovedBackFromOverTheArrowLeavesNothingThere) {
  TBarHost<TSampleFlatScrollBar> host(sbHorizontal, QSize(150, 14));
  TSampleFlatScrollBar& bar = *host.Bar;
  bar.SetMax(4000);
  bar.SetPageSize(1000);
  bar.SetPosition(3000);
  bar.SetMax(2000);
  EXPECT_EQ(PixelAt(&bar, {134, 2}), "#00ff00");
  bar.SetPosition(1500);
  EXPECT_EQ(bar.AreaRect(saScroller), QRect(61, 0, 57, 14));
  EXPECT_EQ(PixelAt(&bar, {134, 2}), "#000000");
  EXPECT_EQ(PixelAt(&bar, {143, 7}), "#00ff00");  // the glyph
}

// ---- Screenshots ----

struct TShotCase {
  const char* Name;  // also the file name
  bool Flat;
  TScrollBarKind Kind;
  TMouseAction Action;
  int Along;  // where the mouse acts, and the pixel checked, along the bar
  QPalette::ColorRole DefaultRole;  // the default style's colour there
  QColor FlatColour;
};

class ScrollBarScreenshot : public ::testing::TestWithParam<TShotCase> {};

// 240 x 24 (or 24 x 240), Max 100, PageSize 20, Position 30: thumb
// Trunc(204 x 0.2) = 40, F = 164, start 18 + Round(49.2) = 67; the thumb is
// checked at 87 (cold and hot), the far arrow's button (222 ... 239) at 226
// beside its glyph (held).
TEST_P(ScrollBarScreenshot, ShowsTheState) {
  const TShotCase& c = GetParam();
  const QSize size = c.Kind == sbHorizontal ? QSize(240, 24) : QSize(24, 240);
  const auto at = [&](int along, int across) {
    return c.Kind == sbHorizontal ? QPoint(along, across) : QPoint(across, along);
  };
  TBarHost<TFatScrollBar> host(c.Kind, size, [&](QWidget* parent) -> TFatScrollBar* {
    if (c.Flat) return new TSampleFlatScrollBar(parent);
    return new TFatScrollBar(parent);
  });
  TFatScrollBar* bar = host.Bar;
  bar->SetScrollInterval(9999);
  bar->SetPageSize(20);
  bar->SetPosition(30);
  const QPoint point = at(c.Along, 2);
  if (c.Action == maHover) host.Move(point);
  if (c.Action == maPress) host.Press(point);

  const QImage shot = bar->grab().toImage();
  widgettest::SaveScreenshot(shot, QString::fromUtf8(c.Name));
  const QColor expected = c.Flat ? c.FlatColour : bar->palette().color(c.DefaultRole);
  EXPECT_EQ(Hex(shot.pixelColor(point)), Hex(expected));
  if (c.Action == maPress) host.Release(point);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollBarScreenshot,
    ::testing::Values(
        TShotCase{"flat_bar_horizontal_cold", true, sbHorizontal, maNone, 87, QPalette::Button, kLime},
        TShotCase{"flat_bar_horizontal_hot", true, sbHorizontal, maHover, 87, QPalette::Button, kYellow},
        TShotCase{"flat_bar_horizontal_down", true, sbHorizontal, maPress, 226, QPalette::Button, kYellow},
        TShotCase{"flat_bar_vertical_cold", true, sbVertical, maNone, 87, QPalette::Button, kLime},
        TShotCase{"flat_bar_vertical_hot", true, sbVertical, maHover, 87, QPalette::Button, kYellow},
        TShotCase{"flat_bar_vertical_down", true, sbVertical, maPress, 226, QPalette::Button, kYellow},
        TShotCase{"default_bar_horizontal_cold", false, sbHorizontal, maNone, 87, QPalette::Button, {}},
        TShotCase{"default_bar_horizontal_hot", false, sbHorizontal, maHover, 87, QPalette::Dark, {}},
        TShotCase{"default_bar_horizontal_down", false, sbHorizontal, maPress, 226, QPalette::WindowText, {}},
        TShotCase{"default_bar_vertical_cold", false, sbVertical, maNone, 87, QPalette::Button, {}},
        TShotCase{"default_bar_vertical_hot", false, sbVertical, maHover, 87, QPalette::Dark, {}},
        TShotCase{"default_bar_vertical_down", false, sbVertical, maPress, 226, QPalette::WindowText, {}}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
