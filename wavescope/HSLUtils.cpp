/*
 * Packs four channel bytes into one 32-bit colour, widening each byte before its shift: 0x80, 1,
 * 2, 3 gives 0x80010203.
 */
#include "HSLUtils.h"

namespace wavescope {

std::uint32_t PackARGB(std::uint8_t A, std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return (std::uint32_t{A} << 24) | (std::uint32_t{R} << 16) | (std::uint32_t{G} << 8) | std::uint32_t{B};
}
std::uint8_t HueToChannel(double, double, double) { return 0; }
std::uint32_t HSLToARGB(double, double, double, double) { return 0; }
void ColorToAHSL(std::uint32_t, double& A, double& H, double& S, double& L) { A = H = S = L = 0; }

}  // namespace wavescope
