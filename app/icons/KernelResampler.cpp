#include "KernelResampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

struct Tap {
  int Index;  // source pixel, relative to the source rectangle
  double Weight;
};

// For every destination pixel along one axis: the source pixels it is made of
// and their weights, which sum to 1.
std::vector<std::vector<Tap>> Contributions(int srcLength, int dstLength, const TCustomKernel& kernel) {
  const double scale = static_cast<double>(dstLength) / srcLength;
  const double filterScale = std::min(scale, 1.0);  // widen the kernel when shrinking
  const double support = kernel.GetWidth() / filterScale;
  std::vector<std::vector<Tap>> result(static_cast<std::size_t>(dstLength));
  for (int i = 0; i < dstLength; ++i) {
    const double centre = (i + 0.5) / scale;  // in source pixels
    const int first = static_cast<int>(std::floor(centre - support));
    const int last = static_cast<int>(std::ceil(centre + support));
    auto& taps = result[static_cast<std::size_t>(i)];
    double sum = 0.0;
    for (int j = first; j <= last; ++j) {
      const double w = kernel.Filter((j + 0.5 - centre) * filterScale);
      if (w == 0.0) continue;
      taps.push_back({std::clamp(j, 0, srcLength - 1), w});
      sum += w;
    }
    if (sum == 0.0) {
      taps.assign(1, {std::clamp(static_cast<int>(centre), 0, srcLength - 1), 1.0});
      continue;
    }
    for (Tap& t : taps) t.Weight /= sum;
  }
  return result;
}

using Premultiplied = std::array<double, 4>;  // alpha, red, green, blue, colour times alpha / 255

Premultiplied Premultiply(TColor32 c) {
  const double a = AlphaComponent(c);
  return {a, RedComponent(c) * a / 255.0, GreenComponent(c) * a / 255.0, BlueComponent(c) * a / 255.0};
}

std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Divided by the alpha as it came out (not the clamped one), so that a colour
// keeps its value where the alpha rings; then both are clamped into 0..255.
TColor32 Unpremultiply(const Premultiplied& p) {
  const double a = p[0];
  const std::uint8_t alpha = ToByte(a);
  if (alpha == 0) return 0;
  auto colour = [a](double c) { return ToByte(c * 255.0 / a); };
  return Color32(colour(p[1]), colour(p[2]), colour(p[3]), alpha);
}

}  // namespace

void TKernelResampler::Resample(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src,
                                const QRect& srcRect) const {
  const QRect from = srcRect.intersected(src.BoundsRect());
  if (from.isEmpty() || dstRect.isEmpty() || !dstRect.intersects(dst.BoundsRect())) return;
  const int srcW = from.width(), srcH = from.height();
  const int dstW = dstRect.width(), dstH = dstRect.height();
  const auto columns = Contributions(srcW, dstW, *FKernel);
  const auto rows = Contributions(srcH, dstH, *FKernel);

  // Rows first: every source row scaled to the destination width.
  std::vector<Premultiplied> scaledRows(static_cast<std::size_t>(srcH) * dstW);
  std::vector<Premultiplied> sourceRow(static_cast<std::size_t>(srcW));
  for (int y = 0; y < srcH; ++y) {
    const TColor32* line = src.ScanLine(from.y() + y) + from.x();
    for (int x = 0; x < srcW; ++x) sourceRow[static_cast<std::size_t>(x)] = Premultiply(line[x]);
    for (int x = 0; x < dstW; ++x) {
      Premultiplied sum{};
      for (const Tap& t : columns[static_cast<std::size_t>(x)])
        for (int k = 0; k < 4; ++k) sum[k] += t.Weight * sourceRow[static_cast<std::size_t>(t.Index)][k];
      scaledRows[static_cast<std::size_t>(y) * dstW + x] = sum;
    }
  }

  // Then columns, straight into the part of the rectangle inside dst.
  const QRect inside = dstRect.intersected(dst.BoundsRect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto& taps = rows[static_cast<std::size_t>(y - dstRect.y())];
    TColor32* line = dst.ScanLine(y);
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const int column = x - dstRect.x();
      Premultiplied sum{};
      for (const Tap& t : taps)
        for (int k = 0; k < 4; ++k)
          sum[k] += t.Weight * scaledRows[static_cast<std::size_t>(t.Index) * dstW + column][k];
      line[x] = Unpremultiply(sum);
    }
  }
}
