// The canvas stand-in: colour values and the polygon the arrow glyphs are
// drawn with.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "Canvas.h"

namespace {

using namespace wavescope;

TEST(Canvas, ColoursAreBlueGreenRedAndSystemColoursComeFromThePalette) {
  QPalette palette;
  palette.setColor(QPalette::Dark, QColor(1, 2, 3));
  EXPECT_EQ(ColorToQColor(0x00336699, palette), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(ColorToQColor(clLime, palette), QColor(0, 255, 0));
  EXPECT_EQ(ColorToQColor(clYellow, palette), QColor(255, 255, 0));
  EXPECT_EQ(ColorToQColor(clBtnShadow, palette), QColor(1, 2, 3));
}

// The left arrow of an 18 x 24 button: (6, 12), (11, 8), (11, 15). Every
// corner takes the pen; the fill stays between the outline's pixels on each
// row, and reaches the inside, such as (9, 12).
TEST(Canvas, PolygonDrawsEveryCornerAndKeepsTheFillInsideTheOutline) {
  QImage image(18, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QPoint glyph[] = {{6, 12}, {11, 8}, {11, 15}};
  QPainter painter(&image);
  Polygon(painter, glyph, 3, QBrush(Qt::red), Qt::black);
  painter.end();

  for (const QPoint& corner : glyph) {
    EXPECT_EQ(image.pixelColor(corner), QColor(Qt::black)) << corner.x() << "," << corner.y();
  }
  EXPECT_EQ(image.pixelColor(9, 12), QColor(Qt::red));
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      row += c == QColor(Qt::white) ? '.' : c == QColor(Qt::black) ? '#' : 'r';
    }
    const auto firstFill = row.find('r'), lastFill = row.rfind('r');
    if (firstFill == std::string::npos) continue;
    EXPECT_NE(row.rfind('#', firstFill), std::string::npos) << "row " << y << ": " << row;
    EXPECT_NE(row.find('#', lastFill), std::string::npos) << "row " << y << ": " << row;
  }
  // Rows 8 to 15 hold the glyph, no others.
  for (int y : {7, 16}) {
    for (int x = 0; x < image.width(); ++x) EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
  }
}

}  // namespace
