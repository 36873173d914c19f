/*
 * Copies pixels between device bitmaps and 32-bit bitmaps, row by row through each side's scan
 * lines.
 */
#include "GR32_TBitmap.h"

#include <cstring>

void CopyBitmapTo32(const TDeviceBitmap& bitmap, TBitmap32& target) {
  if (bitmap.isNull()) return;
  // Format_ARGB32 guarantees the four bytes per pixel that the row copy counts on.
  const QImage pixels = bitmap.convertToFormat(QImage::Format_ARGB32);
  target.SetSize(pixels.width(), pixels.height());
  for (int y = 0; y < target.Height(); ++y)
    std::memcpy(target.ScanLine(y), pixels.constScanLine(y), static_cast<std::size_t>(target.Width()) * 4);
}

TDeviceBitmap Bitmap32ToDeviceBitmap(const TBitmap32& bitmap) {
  if (bitmap.Empty()) return {};
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
  // QImage is null when its buffer could not be allocated.
  if (image.isNull()) return {};
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.Width()) * 4);
  return image;
}
