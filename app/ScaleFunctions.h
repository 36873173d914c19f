// The program-wide display scale and the rule that sizes every window
// element by it.
//
// DisplayPPI is the pixels per inch all scaling uses; 96 means no scaling.
// The start-up sequence sets it (InitialDisplayPPI of the INI's "Scaling"),
// the main window's creation may lower it once (FitPixelsPerInch), then it is
// only read. A design size x (pixels at 96 pixels per inch) becomes
// x * DisplayPPI / 96 rounded to the nearest integer, halves away from zero.
// Fonts are given in pixels: p points are round(p * 4 / 3) pixels at 96, then
// scaled by the same rule.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <cstdint>

class QScreen;
class QWidget;

extern int DisplayPPI;

constexpr int kDesignPixelsPerInch = 96;

// number * numerator / denominator in 64 bits, rounded to the nearest integer
// with halves away from zero; -1 when the denominator is 0 or the result does
// not fit (as the platform's MulDiv).
int MulDiv(int number, int numerator, int denominator);

// The rule at a given scale, and at DisplayPPI.
int ScaleValue(int designSize, int pixelsPerInch);
int Scaled(int designSize);
// Left, top, width and height, each by the rule.
QRect ScaleRect(const QRect& design, int pixelsPerInch);

// The pixel size of a font of the given points at the given scale (8 pt: 11
// pixels at 96, 17 at 144).
int FontPixelSize(int points, int pixelsPerInch);
// The system's sans font at that size.
QFont ScaledFont(int points, int pixelsPerInch, bool bold = false);

// The monitor under the mouse cursor, else the one nearest to it; null
// without a screen.
const QScreen* MonitorNearestToCursor();

// The largest scale not above pixelsPerInch at which a frame of the given
// size at design scale fits a monitor of the given size less 48 pixels of
// height.
int FitPixelsPerInch(QSize frameAtDesignScale, QSize monitor, int pixelsPerInch);
// The same for a form at design scale (its frame), on the monitor under the
// mouse cursor. Before a window is first shown Qt knows no frame for it: its
// frame geometry is then its client area.
int FitPixelsPerInch(const QWidget& form, int pixelsPerInch);

// The display scale from the INI's "Scaling": the value itself unless it is
// 0; 0 detects it: when the monitor gives no horizontal value, the screen's
// pixels per inch, else the smaller of the monitor's two values.
int ChooseDisplayPPI(std::int32_t scaling, std::uint32_t monitorDpiX, std::uint32_t monitorDpiY,
                     int screenPixelsPerInch);
// The same on the first monitor the system lists.
int InitialDisplayPPI(std::int32_t scaling);
