#include "HSLUtils.h"

#include <algorithm>

#include "model/SaturatingConversion.h"

namespace wavescope {

namespace {

constexpr double kChannelMax = 255.0;

std::uint8_t ChannelByte(double value) { return SaturatingRound<std::uint8_t>(value * kChannelMax); }

}  // namespace

std::uint32_t PackARGB(std::uint8_t A, std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return (std::uint32_t{A} << 24) | (std::uint32_t{R} << 16) | (std::uint32_t{G} << 8) | std::uint32_t{B};
}

std::uint8_t HueToChannel(double x, double q, double p) {
  if (x < 0) x += 1;
  if (x > 1) x -= 1;
  double value = p;
  if (6 * x < 1)
    value = p + (q - p) * 6 * x;
  else if (2 * x < 1)
    value = q;
  else if (3 * x < 2)
    value = p + (q - p) * (2.0 / 3.0 - x) * 6;
  return ChannelByte(value);
}

std::uint32_t HSLToARGB(double A, double H, double S, double L) {
  const std::uint8_t alpha = SaturatingTrunc<std::uint8_t>(A * kChannelMax);
  if (S == 0) {
    const std::uint8_t grey = ChannelByte(L);
    return PackARGB(alpha, grey, grey, grey);
  }
  const double q = L <= 0.5 ? L * (1 + S) : L + S - L * S;
  const double p = 2 * L - q;
  return PackARGB(alpha, HueToChannel(H + 1.0 / 3.0, q, p), HueToChannel(H, q, p), HueToChannel(H - 1.0 / 3.0, q, p));
}

void ColorToAHSL(std::uint32_t Color, double& A, double& H, double& S, double& L) {
  A = ((Color >> 24) & 0xFF) / kChannelMax;
  const double red = (Color & 0xFF) / kChannelMax;
  const double green = ((Color >> 8) & 0xFF) / kChannelMax;
  const double blue = ((Color >> 16) & 0xFF) / kChannelMax;
  const double max = std::max({red, green, blue});
  const double min = std::min({red, green, blue});
  L = (max + min) / 2;
  if (max == min) {
    H = 0;
    S = 0;
    return;
  }
  const double d = max - min;
  S = L < 0.5 ? d / (max + min) : d / (2 - max - min);
  if (red == max)
    H = (green - blue) / d;
  else if (green == max)
    H = (blue - red) / d + 2;
  else
    H = (red - green) / d + 4;
  H /= 6;
  if (H < 0) H += 1;
}

}  // namespace wavescope
