/*
 * Manages a bitmap's pixel surface and passes scaled drawing on to a resampler. The back end
 * allocates the memory while the bitmap keeps the size, and both change together in SetSize. A
 * null resampler is ignored, so one is always there for Draw, which uses the source's and not the
 * target's.
 */
#include "Bitmap32.h"

#include <algorithm>
#include <utility>

#include "KernelResampler.h"
#include "Kernels.h"

void TMemoryBackend::InitializeSurface(std::size_t pixelCount, bool clearBuffer) {
  FBits.reset();
  FBits = clearBuffer ? std::make_unique<TColor32[]>(pixelCount)
                      : std::make_unique_for_overwrite<TColor32[]>(pixelCount);
}

TBitmap32::TBitmap32() : TBitmap32(std::make_unique<TMemoryBackend>()) {}

TBitmap32::TBitmap32(std::unique_ptr<TMemoryBackend> backend)
    : FBackend(std::move(backend)), FResampler(std::make_unique<TKernelResampler>(std::make_unique<TBoxKernel>())) {}

TBitmap32::~TBitmap32() = default;

void TBitmap32::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  FWidth = FHeight = 0;  // stays empty when the allocation throws
  // Both factors are widened before multiplying: 50000 × 50000 is 2,500,000,000, which a 32-bit
  // int cannot hold.
  FBackend->ChangeSize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), true);
  FWidth = width;
  FHeight = height;
}

void TBitmap32::Clear(TColor32 color) {
  std::fill_n(FBackend->Bits(), static_cast<std::size_t>(FWidth) * FHeight, color);
}

void TBitmap32::SetResampler(std::unique_ptr<TCustomResampler> resampler) {
  if (resampler) FResampler = std::move(resampler);
}

void TBitmap32::Draw(const QRect& dstRect, const QRect& srcRect, const TBitmap32& source) {
  source.Resampler().Resample(*this, dstRect, source, srcRect);
}
