// TWSMatrix: a 4 x 4 matrix of 32-bit floats, row-major, for row vectors: a
// point (x, y, z, 1) is multiplied from the left, so a translation sits in
// row 3. The item's WorldMatrix and the renderer's matrices share it.
#pragma once

#include <array>

namespace wavescope {

using TWSMatrix = std::array<std::array<float, 4>, 4>;

constexpr TWSMatrix IdentityMatrix() {
  TWSMatrix m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
  return m;
}

}  // namespace wavescope
