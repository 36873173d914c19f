// The operations of the drawing on TWSMatrix (model/WS3DMatrix.h: 4 x 4,
// 32-bit floats, row-major, for row vectors: a point (x, y, z, 1) becomes
// (x, y, z, 1) x World x View x Projection).
//
// Precision follows the display's rule: scalars are worked in double and
// rounded to float when stored; every element of a product (and of a
// transformed vector) is summed in double from float operands and then
// rounded to float, so results are the same on every compiler and machine.
#pragma once

#include <array>

#include "WS3DTypes.h"
#include "model/WS3DMatrix.h"

namespace wavescope {

using TDXVector4 = std::array<float, 4>;

// diag(a, b, c, 1).
TWSMatrix MatrixScaling(double a, double b, double c);
// The identity with the fourth row (p, q, r, 1).
TWSMatrix MatrixTranslation(double p, double q, double r);
// Rows (1, 0, 0, 0), (0, cos, sin, 0), (0, -sin, cos, 0), (0, 0, 0, 1); the
// angle (radians) is rounded to float before its cosine and sine are taken.
TWSMatrix MatrixRotationX(double angle);
// Left-handed look-at: z = normalize(target - eye), x = normalize(up x z),
// y = z x x; rows (x.x, y.x, z.x, 0), (x.y, y.y, z.y, 0), (x.z, y.z, z.z, 0),
// (-x.eye, -y.eye, -z.eye, 1).
TWSMatrix MatrixLookAtLH(const TFloatArray3& eye, const TFloatArray3& target, const TFloatArray3& up);

TWSMatrix MatrixTranspose(const TWSMatrix& m);

// a x b.
TWSMatrix MatrixMultiply(const TWSMatrix& a, const TWSMatrix& b);
// a x b x c ..., rounded after each product from the left.
template <class... TMore>
TWSMatrix MatrixMultiply(const TWSMatrix& a, const TWSMatrix& b, const TWSMatrix& c, const TMore&... more) {
  return MatrixMultiply(MatrixMultiply(a, b), c, more...);
}

// The row vector v multiplied from the left: v x m.
TDXVector4 Vector4Transform(const TDXVector4& v, const TWSMatrix& m);

static_assert(sizeof(TWSMatrix) == 64);

}  // namespace wavescope
