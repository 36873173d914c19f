/*
 * Wraps a numbered kernel in a resampler and hands its ownership to the bitmap.
 */
#include "GR32_SetResampler.h"

#include "KernelResampler.h"
#include "Kernels.h"

bool SetBitmap32Resampler(TBitmap32& bitmap, int kernel) {
  auto k = CreateKernel(kernel);
  if (!k) return false;
  bitmap.SetResampler(std::make_unique<TKernelResampler>(std::move(k)));
  return true;
}
