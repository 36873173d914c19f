// Kernel resampling of a 32-bit bitmap, the scaling behind TBitmap32::Draw
// for the icons: separable (rows, then columns), the kernel widened by the
// reduction factor when shrinking, edge pixels repeated beyond the border.
// It works on premultiplied alpha, so that transparent pixels lend no colour
// to their neighbours (no dark fringe round a shape on transparent black),
// and clamps what the negative lobes overshoot back into 0..255.
#pragma once

#include <memory>

#include "Bitmap32.h"
#include "Kernels.h"

class TKernelResampler final : public TCustomResampler {
 public:
  explicit TKernelResampler(std::unique_ptr<TCustomKernel> kernel) : FKernel(std::move(kernel)) {}

  const TCustomKernel& Kernel() const { return *FKernel; }

  void Resample(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect) const override;

 private:
  std::unique_ptr<TCustomKernel> FKernel;
};
