// Module GR32_SetResampler: gives a bitmap a kernel resampler by kernel
// number (1 Box ... 8 Lanczos ... 14 Hermite; see Kernels.h).
#pragma once

#include "Bitmap32.h"

// False for a number outside 1..14, and the bitmap keeps its resampler;
// otherwise the bitmap owns a new TKernelResampler with that kernel.
bool SetBitmap32Resampler(TBitmap32& bitmap, int kernel);
