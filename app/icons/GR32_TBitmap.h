// Module GR32_TBitmap: copies between device bitmaps and 32-bit bitmaps.
#pragma once

#include "Bitmap32.h"
#include "DeviceBitmap.h"

// target takes the bitmap's size and its pixels as 32-bit rows, alpha
// included; nothing happens when the bitmap cannot be queried (null).
void CopyBitmapTo32(const TDeviceBitmap& bitmap, TBitmap32& target);

// The device bitmap of a 32-bit bitmap, pixel for pixel; null when it is empty.
TDeviceBitmap Bitmap32ToDeviceBitmap(const TBitmap32& bitmap);
