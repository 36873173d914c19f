/*
 * Reads logical screen densities through Qt as whole numbers, with 0 for a missing screen or
 * unusable value.
 */
#include "DPIFunctions.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "ScaleFunctions.h"

namespace {

// Rounds to nearest, 95.6 to 96; zero and negative values give 0.
std::uint32_t RoundedDpi(qreal dpi) { return dpi > 0 ? static_cast<std::uint32_t>(std::lround(dpi)) : 0; }

}  // namespace

void GetMonitorDPI(const QScreen* monitor, std::uint32_t& dpiX, std::uint32_t& dpiY) {
  dpiX = 0;
  dpiY = 0;
  if (!monitor) return;
  dpiX = RoundedDpi(monitor->logicalDotsPerInchX());
  dpiY = RoundedDpi(monitor->logicalDotsPerInchY());
}

const QScreen* FirstMonitor() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  // May still be null when there is no screen; GetMonitorDPI accepts that.
  return screens.isEmpty() ? QGuiApplication::primaryScreen() : screens.first();
}

int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const std::uint32_t dpi = screen ? RoundedDpi(screen->logicalDotsPerInchY()) : 0;
  // The design density replaces a 0.
  return dpi > 0 ? static_cast<int>(dpi) : kDesignPixelsPerInch;
}
