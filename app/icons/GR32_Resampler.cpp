/*
 * Scales a device bitmap into a 32-bit target. ResampleBitmapTo32 copies directly where no scaling
 * is needed; otherwise it draws from a scratch bitmap that carries the chosen kernel.
 * FitSizeKeepAspect supplies the drawn size when proportions are kept.
 */
#include "GR32_Resampler.h"

#include <algorithm>
#include <cmath>

#include "GR32_MemoryBackendNoInit.h"
#include "GR32_SetResampler.h"
#include "GR32_TBitmap.h"

bool FitSizeKeepAspect(int sourceWidth, int sourceHeight, bool onlyShrink, int& width, int& height) {
  // No proportions to keep (and no division by 0).
  if (sourceWidth <= 0 || sourceHeight <= 0) return true;
  if (onlyShrink && sourceWidth < width && sourceHeight < height) {
    width = sourceWidth;
    height = sourceHeight;
    return true;
  }
  // The smaller ratio makes both sides fit: 200 × 100 into 50 × 50 gives min(0.25, 0.5) = 0.25, so
  // 50 × 25.
  const double f = std::min(static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
  // nearbyint rounds ties to even in the default rounding mode.
  width = static_cast<int>(std::nearbyint(f * sourceWidth));
  height = static_cast<int>(std::nearbyint(f * sourceHeight));
  return true;
}

bool ResampleBitmapTo32(const TDeviceBitmap& source, int width, int height, TBitmap32& target, bool keepAspect,
                        bool onlyShrink, bool centre, int kernel, TColor32 fillColour) {
  const bool smaller = source.width() < width && source.height() < height;
  if ((onlyShrink && !centre && smaller) || (!source.isNull() && source.size() == QSize(width, height))) {
    CopyBitmapTo32(source, target);
    return true;
  }
  // Filled by the copy at once: no need to clear it first.
  TBitmap32 scratch(std::make_unique<TMemoryBackendNoInit>());
  CopyBitmapTo32(source, scratch);
  SetBitmap32Resampler(scratch, kernel);
  int w = width, h = height;
  if (keepAspect) FitSizeKeepAspect(source.width(), source.height(), onlyShrink, w, h);
  QPoint origin(0, 0);
  if (centre) {
    target.SetSize(width, height);
    // Integer division puts an odd spare pixel at the right or bottom: height 50 with h 25 starts
    // at row 12, leaving 13 rows below.
    origin = QPoint((width - w) / 2, (height - h) / 2);
  } else {
    target.SetSize(w, h);
  }
  target.Clear(fillColour);
  target.Draw(QRect(origin, QSize(w, h)), scratch.BoundsRect(), scratch);
  return true;
}
