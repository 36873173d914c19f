/*
 * Turns design sizes into device pixels and chooses the scale for that. Sizes, rectangles and
 * fonts go through MulDiv, and so does the fit test, so they round alike. InitialDisplayPPI gives
 * the starting scale, and FitPixelsPerInch lowers a scale at which a window would outgrow its
 * monitor. Scaled reads DisplayPPI at each call, so a size computed before that variable changes
 * keeps the old scale.
 */
#include "ScaleFunctions.h"

#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "DPIFunctions.h"

int DisplayPPI = kDesignPixelsPerInch;

namespace {

// The height the task bar and the title bar take from a monitor's height.
constexpr int kMonitorHeightReserve = 48;

// Clamps before the cast, because converting a double outside the range of int is undefined.
// Dropping the fraction rounds a fitted scale down, never up past the limit.
int TruncatedToInt(double value) {
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(std::trunc(value), kMin, kMax));
}

// The screen under the point, else the one whose area lies nearest to it.
const QScreen* MonitorNearest(const QPoint& point) {
  if (const QScreen* under = QGuiApplication::screenAt(point)) return under;
  const QScreen* nearest = QGuiApplication::primaryScreen();
  qint64 best = std::numeric_limits<qint64>::max();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    // The distance on one axis, 0 when the point lies within the screen's span. QRect's right is
    // the last pixel inside: for a screen from 0 to 1919, x = 2000 gives max(-2000, 0, 81) = 81.
    const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    // Squared distances order the screens without a root; on a tie the screen listed first stays.
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = screen;
    }
  }
  return nearest;
}

}  // namespace

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t{number} * numerator;
  std::int64_t quotient = product / denominator;
  const std::int64_t remainder = product % denominator;
  // Doubling the remainder tests for a half in integers: 11 * 144 / 96 is 16 remainder 48, and 2 *
  // 48 >= 96 makes it 17. The sign comes from the operands because the truncated quotient may be
  // 0: -48 / 96 has quotient 0 and must become -1.
  if (2 * std::llabs(remainder) >= std::llabs(std::int64_t{denominator})) {
    quotient += (product < 0) != (denominator < 0) ? -1 : 1;
  }
  if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(quotient);
}

int ScaleValue(int designSize, int pixelsPerInch) { return MulDiv(designSize, pixelsPerInch, kDesignPixelsPerInch); }

int Scaled(int designSize) { return ScaleValue(designSize, DisplayPPI); }

QRect ScaleRect(const QRect& design, int pixelsPerInch) {
  // Position and size are rounded separately, so a right edge can differ from the scaled design
  // edge: left 1 and width 1 at 144 give 2 + 2 = 4, while an edge at 2 scales to 3.
  return QRect(ScaleValue(design.left(), pixelsPerInch), ScaleValue(design.top(), pixelsPerInch),
               ScaleValue(design.width(), pixelsPerInch), ScaleValue(design.height(), pixelsPerInch));
}

// Rounds twice on purpose of the rule: 8 points become 11 pixels, then 16.5 becomes 17 at 144,
// where a single rounding would give 16.
int FontPixelSize(int points, int pixelsPerInch) { return ScaleValue(MulDiv(points, 4, 3), pixelsPerInch); }

QFont ScaledFont(int points, int pixelsPerInch, bool bold) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Qt accepts only pixel sizes above 0, and a very small scale can round to 0.
  font.setPixelSize(std::max(1, FontPixelSize(points, pixelsPerInch)));
  font.setBold(bold);
  return font;
}

int FitPixelsPerInch(QSize frameAtDesignScale, QSize monitor, int pixelsPerInch) {
  const int width = frameAtDesignScale.width();
  const int height = frameAtDesignScale.height();
  const int usableHeight = monitor.height() - kMonitorHeightReserve;
  if (ScaleValue(width, pixelsPerInch) <= monitor.width() && ScaleValue(height, pixelsPerInch) <= usableHeight) {
    return pixelsPerInch;
  }
  // The tighter direction decides. A 1000 x 800 frame at 144 on 1920 x 1080 needs 1200 of 1032
  // usable rows; width allows 184.32, height 123.84, so the result is 123.
  const double byWidth = static_cast<double>(monitor.width()) / width * kDesignPixelsPerInch;
  const double byHeight = static_cast<double>(usableHeight) / height * kDesignPixelsPerInch;
  return TruncatedToInt(std::min(byWidth, byHeight));
}

const QScreen* MonitorNearestToCursor() { return MonitorNearest(QCursor::pos()); }

int FitPixelsPerInch(const QWidget& form, int pixelsPerInch) {
  const QScreen* monitor = MonitorNearestToCursor();
  if (!monitor) return pixelsPerInch;
  return FitPixelsPerInch(form.frameGeometry().size(), monitor->geometry().size(), pixelsPerInch);
}

int ChooseDisplayPPI(std::int32_t scaling, std::uint32_t monitorDpiX, std::uint32_t monitorDpiY,
                     int screenPixelsPerInch) {
  if (scaling != 0) return scaling;
  if (monitorDpiX == 0) return screenPixelsPerInch;
  const std::uint32_t smaller = std::min(monitorDpiX, monitorDpiY);
  return static_cast<int>(std::min<std::uint32_t>(smaller, std::numeric_limits<int>::max()));
}

int InitialDisplayPPI(std::int32_t scaling) {
  std::uint32_t dpiX = 0;
  std::uint32_t dpiY = 0;
  // Both values start at 0, so if the query leaves them untouched, ChooseDisplayPPI falls back to
  // the screen's value.
  if (scaling == 0) GetMonitorDPI(FirstMonitor(), dpiX, dpiY);
  return ChooseDisplayPPI(scaling, dpiX, dpiY, ScreenPixelsPerInch());
}
