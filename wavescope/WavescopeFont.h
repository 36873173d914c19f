// The display's fonts (TWavescopeFont: a family name, a size in points and a
// colour 0x00BBGGRR) as Qt fonts.
//
// Families that the system lacks ("Tahoma" among them) fall back to the
// system's sans font, and "Segoe UI Symbol" (the play and pause glyphs) to
// Symbola. The pixel size is Round(points x 96 / 72): a host that scales its
// display scales the point sizes it sets, so nothing here scales again.
//
//   label->setFont(ToQFont(axis.Font));
//   SetLabelColor(label, axis.Font.Color);
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

#include "model/WavescopeItemSettings.h"

class QWidget;

namespace wavescope {

// The pixel size of a font of `points` points (at least 1).
int FontPixelSize(int points);

// The family Qt draws for `name`.
QString FontFamily(const QString& name);

QFont ToQFont(const TWavescopeFont& font);

// 0x00BBGGRR as an opaque QColor.
QColor ToQColor(std::uint32_t color);

// The widget's text colour (QPalette::WindowText and Text).
void SetTextColor(QWidget* widget, std::uint32_t color);

}  // namespace wavescope
