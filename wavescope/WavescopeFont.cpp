/*
 * Turns a font record and a packed colour into Qt values, keeping no state between calls; ToQFont
 * joins the family and size steps, and SetTextColor goes through ToQColor.
 */
#include "WavescopeFont.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace wavescope {

namespace {

constexpr double kPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

// Windows fonts the display names, and the families that stand in for them.
const QString kTahoma = QStringLiteral("Tahoma");
const QString kSegoeUISymbol = QStringLiteral("Segoe UI Symbol");
const QString kSymbolFamily = QStringLiteral("Symbola");

}  // namespace

int FontPixelSize(int points) {
  // 10 points give 13.33, so 13 pixels; zero or negative sizes become 1, as QFont accepts only
  // positive pixel sizes.
  return std::max(1, static_cast<int>(std::lround(points * kPixelsPerInch / kPointsPerInch)));
}

QString FontFamily(const QString& name) {
  if (name.compare(kSegoeUISymbol, Qt::CaseInsensitive) == 0) return kSymbolFamily;
  // Tahoma skips the lookup, so it becomes the system font even where it is installed.
  if (name.compare(kTahoma, Qt::CaseInsensitive) != 0 && QFontDatabase::families().contains(name, Qt::CaseInsensitive))
    return name;
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont ToQFont(const TWavescopeFont& font) {
  QFont result(FontFamily(QString::fromStdString(font.Name)));
  result.setPixelSize(FontPixelSize(font.Size));
  return result;
}

QColor ToQColor(std::uint32_t color) {
  // Red is the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

void SetTextColor(QWidget* widget, std::uint32_t color) {
  // Editing a copy keeps the palette's other roles.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  palette.setColor(QPalette::Text, ToQColor(color));
  widget->setPalette(palette);
}

}  // namespace wavescope
