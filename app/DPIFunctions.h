// The display's pixels per inch as the platform reports them.
//
// With Qt's own high-DPI scaling off (QT_ENABLE_HIGHDPI_SCALING=0 before the
// application object exists, as the program sets it), a screen's logical DPI
// is what the desktop asks for (Xft.dpi, or QT_FONT_DPI when set), and one
// device pixel is one pixel of the program's scaling rule.
#pragma once

#include <cstdint>

class QScreen;

// Sets both outputs to 0, then to the monitor's logical DPI, horizontal and
// vertical, rounded; a null monitor leaves them 0. Asks the screen anew on
// each call.
void GetMonitorDPI(const QScreen* monitor, std::uint32_t& dpiX, std::uint32_t& dpiY);

// The first monitor the system lists, else the primary one; null without a
// screen.
const QScreen* FirstMonitor();

// The screen's pixels per inch (the primary screen's vertical logical DPI,
// rounded): what a form that follows the platform's own scaling is sized by.
// 96 without a screen.
int ScreenPixelsPerInch();
