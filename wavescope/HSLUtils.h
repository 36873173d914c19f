// HSLUtils: the small colour module that highlights the hovered marker: a
// toolkit colour taken apart into alpha, hue, saturation and lightness, and
// put back together as $AARRGGBB. Hue, saturation, lightness and alpha run
// from 0 to 1; channels are bytes. Round is half to even.
//
//   double a, h, s, l;
//   ColorToAHSL(0x00FF00, a, h, s, l);      // green: h = 1/3, s = 1, l = 0.5
//   std::uint32_t white = HSLToARGB(a, h, s, 1.0);  // $00FFFFFF
#pragma once

#include <cstdint>

namespace wavescope {

// A x 2^24 + R x 2^16 + G x 2^8 + B: $AARRGGBB.
std::uint32_t PackARGB(std::uint8_t A, std::uint8_t R, std::uint8_t G, std::uint8_t B);
// One channel of the hue x (shifted into 0..1) between p and q, as a byte.
std::uint8_t HueToChannel(double x, double q, double p);
// $AARRGGBB of the colour; the alpha byte is Trunc(A x 255).
std::uint32_t HSLToARGB(double A, double H, double S, double L);
// A toolkit colour ($AABBGGRR: red in the low byte, an alpha byte on top)
// as alpha, hue, saturation and lightness.
void ColorToAHSL(std::uint32_t Color, double& A, double& H, double& S, double& L);

}  // namespace wavescope
