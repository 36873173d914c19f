// Our stand-in for the platform's device bitmaps, which the icon chain passes
// between its steps and hands to the image lists: a QImage in
// Format_ARGB32, as a device bitmap on a 32-bit screen keeps its pixels
// (alpha included). A null image stands for a bitmap without a handle, one
// that cannot be queried.
#pragma once

#include <QImage>

#include <cstdint>

#include "Dib.h"

using TDeviceBitmap = QImage;

// The device bitmap made from a device-independent bitmap (header, palette or
// masks, and bits), colours by RGB value, opaque. Depths 1, 4 and 8 (through
// the palette; an index beyond it gives black), 16 (5-5-5, or the masks of
// BI_BITFIELDS) and 24; anything else, a width of 0 or less or a height of 0
// gives a null image.
TDeviceBitmap CreateDeviceBitmapFromDib(const BITMAPINFO& info, const std::uint8_t* bits);
