#include "IconLoaderGR32FIHQ.h"

#include "FreeImageLoader.h"
#include "GR32_Resampler.h"
#include "GR32_TBitmap.h"
#include "IconResources.h"
#include "Kernels.h"

namespace {

// The icon at the list's size; null when the group has no picture of that size.
QImage LoadIconPicture(const QString& name, const TImageList& list, int size) {
  const QByteArray encoded = LoadIconResource(name, size);
  if (encoded.isEmpty()) return {};
  TBitmap32 bitmap;
  LoadBitmap32FromMemory(encoded.constData(), static_cast<std::size_t>(encoded.size()), bitmap);
  // Not decoded: the resample of the empty bitmap is a blank of the list's size.
  ResampleBitmapTo32(Bitmap32ToDeviceBitmap(bitmap), list.Width(), list.Height(), bitmap, false, false, false,
                     kLanczosKernelNumber, 0);
  return Bitmap32ToDeviceBitmap(bitmap);
}

}  // namespace

void AddIconToImageList(const QString& name, TImageList& list, int size) {
  QImage picture;
  try {
    picture = LoadIconPicture(name, list, size);
  } catch (...) {
    picture = QImage();
  }
  // A skipped icon would move every later one a position forward, onto the
  // wrong buttons: a blank (the null image) keeps its place.
  try {
    list.Add(picture);
  } catch (...) {
  }
}
