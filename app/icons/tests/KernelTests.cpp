// The resampling kernels by number and their textbook values, and the choice
// of a bitmap's kernel by number.
#include <typeindex>

#include <gtest/gtest.h>

#include "Bitmap32.h"
#include "GR32_SetResampler.h"
#include "KernelResampler.h"
#include "Kernels.h"

namespace {

struct KernelValue {
  int Number;
  const char* Name;
  double Width;
  double X;
  double Expected;  // worked by hand from the kernel's formula
};

// sinc(x) = sin(pi x) / (pi x): sinc(0.5) = 2/pi = 0.636620, sinc(1/6) = 0.954930,
// sinc(1.5) = -0.212207.
const KernelValue kKernelValues[] = {
    {1, "Box", 0.5, 0.0, 1.0},
    {1, "Box", 0.5, -0.5, 1.0},  // half-open: one of two neighbours at a tie
    {1, "Box", 0.5, 0.5, 0.0},
    {2, "Linear", 1.0, 0.25, 0.75},
    {2, "Linear", 1.0, -1.0, 0.0},
    {3, "Cosine", 1.0, 0.25, 0.8535534},  // (cos(pi / 4) + 1) / 2
    {4, "Spline", 2.0, 0.0, 2.0 / 3},
    {4, "Spline", 2.0, 1.0, 1.0 / 6},
    {4, "Spline", 2.0, 1.5, 0.125 / 6},    // (2 - 1.5)^3 / 6
    {5, "Cubic", 2.0, 0.5, 0.5625},        // 1.5 x^3 - 2.5 x^2 + 1
    {5, "Cubic", 2.0, 1.5, -0.0625},       // -0.5 x^3 + 2.5 x^2 - 4 x + 2
    {5, "Cubic", 2.0, 1.0, 0.0},
    {6, "Mitchell", 2.0, 0.0, 8.0 / 9},    // (6 - 2B) / 6, B = 1/3
    {6, "Mitchell", 2.0, 1.0, 1.0 / 18},
    {7, "Albrecht", 3.0, 0.0, 1.0},        // the window's terms sum to 1
    {7, "Albrecht", 3.0, 0.5, 0.5692841},  // sinc(0.5) (a0 + a1 cos(pi/6) + a2 cos(pi/3))
    {7, "Albrecht", 3.0, 2.0, 0.0},
    {8, "Lanczos", 3.0, 0.0, 1.0},
    {8, "Lanczos", 3.0, 0.5, 0.6079271},   // sinc(0.5) sinc(1/6)
    {8, "Lanczos", 3.0, 1.5, -0.1350949},  // sinc(1.5) sinc(0.5)
    {8, "Lanczos", 3.0, 1.0, 0.0},
    {8, "Lanczos", 3.0, 3.0, 0.0},
    {9, "Gaussian", 2.0, 0.5, 0.6065307},  // exp(-2 x^2)
    {10, "Blackman", 3.0, 0.0, 1.0},
    {10, "Blackman", 3.0, 1.5, -0.0721502},  // sinc(1.5) (0.42 - 0.08)
    {11, "Hann", 3.0, 1.5, -0.1061033},      // sinc(1.5) 0.5
    {12, "Hamming", 3.0, 1.5, -0.1145916},   // sinc(1.5) 0.54
    {13, "Sinsh", 2.0, 0.0, 1.0},
    {13, "Sinsh", 2.0, 0.5, 0.4345372},  // 1 / sinh(pi / 2)
    {14, "Hermite", 1.0, 0.5, 0.5},      // 2 x^3 - 3 x^2 + 1
    {14, "Hermite", 1.0, 1.0, 0.0},
};

class KernelTable : public ::testing::TestWithParam<KernelValue> {};

TEST_P(KernelTable, GivesTheTextbookValue) {
  const KernelValue& c = GetParam();
  const TKernelDefinition& k = KernelDefinition(c.Number);
  EXPECT_STREQ(k.Name, c.Name);
  EXPECT_EQ(k.Width, c.Width);
  EXPECT_NEAR(k.Filter(c.X), c.Expected, 1e-6);
  if (c.Number != 1) {  // symmetric; the box's ties are above
    EXPECT_NEAR(k.Filter(-c.X), c.Expected, 1e-6);
  }
  EXPECT_EQ(k.Filter(c.Width + 0.01), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelTable, ::testing::ValuesIn(kKernelValues));

struct KernelClass {
  int Number;
  std::type_index Type;
};

const KernelClass kKernelClasses[] = {
    {1, typeid(TBoxKernel)},       {2, typeid(TLinearKernel)},   {3, typeid(TCosineKernel)},
    {4, typeid(TSplineKernel)},    {5, typeid(TCubicKernel)},    {6, typeid(TMitchellKernel)},
    {7, typeid(TAlbrechtKernel)},  {8, typeid(TLanczosKernel)},  {9, typeid(TGaussianKernel)},
    {10, typeid(TBlackmanKernel)}, {11, typeid(THannKernel)},    {12, typeid(THammingKernel)},
    {13, typeid(TSinshKernel)},    {14, typeid(THermiteKernel)},
};

class KernelByNumber : public ::testing::TestWithParam<KernelClass> {};

TEST_P(KernelByNumber, BecomesTheBitmapsResampler) {
  TBitmap32 bitmap;
  ASSERT_TRUE(SetBitmap32Resampler(bitmap, GetParam().Number));
  const auto* resampler = dynamic_cast<const TKernelResampler*>(&bitmap.Resampler());
  ASSERT_NE(resampler, nullptr);
  EXPECT_EQ(std::type_index(typeid(resampler->Kernel())), GetParam().Type);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelByNumber, ::testing::ValuesIn(kKernelClasses));

TEST(KernelByNumber, OutsideOneToFourteenIsRefusedAndTheResamplerStays) {
  TBitmap32 bitmap;
  ASSERT_TRUE(SetBitmap32Resampler(bitmap, kLanczosKernelNumber));
  const TCustomResampler* before = &bitmap.Resampler();
  for (int number : {0, 15, -1}) {
    EXPECT_FALSE(SetBitmap32Resampler(bitmap, number)) << number;
    EXPECT_EQ(&bitmap.Resampler(), before) << number;
  }
}

}  // namespace
