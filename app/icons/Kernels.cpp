/*
 * Holds the filter functions and the table that pairs each with its name and support half-width.
 * CreateKernel turns a run-time number into the matching TTableKernel type, whose methods read
 * their table entry back through KernelDefinition.
 */
#include "Kernels.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

constexpr double kWindowLobes = 3.0;  // support of the windowed sincs

// At 0 the quotient would be 0 / 0, so its limit 1 is returned.
double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x); }

// Cubic with B and C (Mitchell and Netravali's family).
double BcCubic(double x, double b, double c) {
  // The two pieces meet at x = 1 with the value b / 6; for Mitchell that is 1/18, and the centre
  // gives (6 - 2/3) / 6 = 8/9.
  x = std::abs(x);
  if (x < 1.0) return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6.0;
  if (x < 2.0)
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6.0;
  return 0.0;
}

// A sinc inside a cosine-sum window a0 + a1 cos(pi x / R) + a2 cos(2 pi x / R).
double WindowedSinc(double x, double a0, double a1, double a2) {
  if (std::abs(x) >= kWindowLobes) return 0.0;
  // Maps the support -3..3 onto -pi..pi, so the window is at its peak in the centre and Hann's
  // falls to 0.5 - 0.5 = 0 at the edge.
  const double t = pi * x / kWindowLobes;
  return Sinc(x) * (a0 + a1 * std::cos(t) + a2 * std::cos(2 * t));
}

double Box(double x) { return x >= -0.5 && x < 0.5 ? 1.0 : 0.0; }
double Linear(double x) { return std::abs(x) < 1.0 ? 1.0 - std::abs(x) : 0.0; }
double Cosine(double x) { return std::abs(x) < 1.0 ? (std::cos(pi * x) + 1.0) / 2.0 : 0.0; }
double Spline(double x) { return BcCubic(x, 1.0, 0.0); }           // cubic B-spline
double Cubic(double x) { return BcCubic(x, 0.0, 0.5); }            // Keys, a = -0.5 (Catmull-Rom)
double Mitchell(double x) { return BcCubic(x, 1.0 / 3, 1.0 / 3); }  // B = C = 1/3
// Albrecht's minimum-sidelobe cosine-sum window of three terms.
double Albrecht(double x) { return WindowedSinc(x, 0.4243800934609435, 0.4973406350967378, 0.07827927144231873); }
double Lanczos(double x) { return std::abs(x) < kWindowLobes ? Sinc(x) * Sinc(x / kWindowLobes) : 0.0; }
double Gaussian(double x) { return std::abs(x) < 2.0 ? std::exp(-2.0 * x * x) : 0.0; }  // sigma = 1/2
double Blackman(double x) { return WindowedSinc(x, 0.42, 0.5, 0.08); }
double Hann(double x) { return WindowedSinc(x, 0.5, 0.5, 0.0); }
double Hamming(double x) { return WindowedSinc(x, 0.54, 0.46, 0.0); }
// sin(pi x) / sinh(pi x): a sinc damped hyperbolically instead of by a window.
double Sinsh(double x) { return x == 0.0 ? 1.0 : std::abs(x) < 2.0 ? std::sin(pi * x) / std::sinh(pi * x) : 0.0; }
// Falls smoothly from 1 to 0; at 0.5 it is (1 - 3) * 0.25 + 1 = 0.5.
double Hermite(double x) {
  x = std::abs(x);
  return x < 1.0 ? (2 * x - 3) * x * x + 1 : 0.0;
}

// The position fixes the kernel number, index + 1, so reordering would change what
// kLanczosKernelNumber selects. Each width must match its filter's cut-off, as the resampler looks
// no further than that.
const std::array<TKernelDefinition, kLastKernel> kKernels = {{
    {"Box", 0.5, Box},
    {"Linear", 1.0, Linear},
    {"Cosine", 1.0, Cosine},
    {"Spline", 2.0, Spline},
    {"Cubic", 2.0, Cubic},
    {"Mitchell", 2.0, Mitchell},
    {"Albrecht", kWindowLobes, Albrecht},
    {"Lanczos", kWindowLobes, Lanczos},
    {"Gaussian", 2.0, Gaussian},
    {"Blackman", kWindowLobes, Blackman},
    {"Hann", kWindowLobes, Hann},
    {"Hamming", kWindowLobes, Hamming},
    {"Sinsh", 2.0, Sinsh},
    {"Hermite", 1.0, Hermite},
}};

// A template argument must be a constant, so the fold compares number with each N + 1 and creates
// the one that matches: 8 matches at N = 7. With no match the pointer stays null.
template <int... N>
std::unique_ptr<TCustomKernel> Create(int number, std::integer_sequence<int, N...>) {
  std::unique_ptr<TCustomKernel> kernel;
  ((number == N + 1 ? (kernel = std::make_unique<TTableKernel<N + 1>>(), 0) : 0), ...);
  return kernel;
}

}  // namespace

// A number outside the table makes at() throw std::out_of_range; 0 does too, since -1 becomes a
// huge index.
const TKernelDefinition& KernelDefinition(int number) { return kKernels.at(static_cast<std::size_t>(number - 1)); }

std::unique_ptr<TCustomKernel> CreateKernel(int number) {
  return Create(number, std::make_integer_sequence<int, kLastKernel>{});
}
