// The resampling kernels, numbered 1 to 14 as SetBitmap32Resampler takes
// them, each in its textbook form and all in one table: the filter value at a
// distance x (in source pixels at scale 1) and the half-width of its support,
// beyond which it is 0. The windowed sincs use a window of 3 lobes, as
// Lanczos does (a = 3).
#pragma once

#include <memory>

inline constexpr int kFirstKernel = 1;
inline constexpr int kLastKernel = 14;
inline constexpr int kLanczosKernelNumber = 8;

struct TKernelDefinition {
  const char* Name;
  double Width;                // half-width of the support
  double (*Filter)(double x);  // symmetric, Filter(0) = 1 for the interpolating kernels
};

// The definition of kernel 1..14.
const TKernelDefinition& KernelDefinition(int number);

class TCustomKernel {
 public:
  virtual ~TCustomKernel() = default;
  virtual double Filter(double x) const = 0;
  virtual double GetWidth() const = 0;
};

template <int Number>
class TTableKernel final : public TCustomKernel {
  static_assert(Number >= kFirstKernel && Number <= kLastKernel);

 public:
  double Filter(double x) const override { return KernelDefinition(Number).Filter(x); }
  double GetWidth() const override { return KernelDefinition(Number).Width; }
};

using TBoxKernel = TTableKernel<1>;
using TLinearKernel = TTableKernel<2>;
using TCosineKernel = TTableKernel<3>;
using TSplineKernel = TTableKernel<4>;
using TCubicKernel = TTableKernel<5>;
using TMitchellKernel = TTableKernel<6>;
using TAlbrechtKernel = TTableKernel<7>;
using TLanczosKernel = TTableKernel<8>;
using TGaussianKernel = TTableKernel<9>;
using TBlackmanKernel = TTableKernel<10>;
using THannKernel = TTableKernel<11>;
using THammingKernel = TTableKernel<12>;
using TSinshKernel = TTableKernel<13>;
using THermiteKernel = TTableKernel<14>;

// The kernel of that number; nullptr outside 1..14.
std::unique_ptr<TCustomKernel> CreateKernel(int number);
