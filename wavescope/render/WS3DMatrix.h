// TDXMatrix: the 4 x 4 matrices of the waveform display's drawing, 32-bit
// floats, row-major, for row vectors: a point (x, y, z, 1) becomes
// (x, y, z, 1) x World x View x Projection.
//
// Precision follows the display's rule: scalars are worked in double and
// rounded to float when stored; every element of a product (and of a
// transformed vector) is summed in double from float operands and then
// rounded to float, so results are the same on every compiler and machine.
#pragma once

#include <array>

#include "WS3DTypes.h"

namespace wavescope {

using TDXVector4 = std::array<float, 4>;

struct TDXMatrix {
  float m[4][4];  // m[row][column]

  float* operator[](int row) { return m[row]; }
  const float* operator[](int row) const { return m[row]; }

  static TDXMatrix Identity();
  // diag(a, b, c, 1).
  static TDXMatrix Scaling(double a, double b, double c);
  // The identity with the fourth row (p, q, r, 1).
  static TDXMatrix Translation(double p, double q, double r);
  // Rows (1, 0, 0, 0), (0, cos, sin, 0), (0, -sin, cos, 0), (0, 0, 0, 1); the
  // angle (radians) is rounded to float before its cosine and sine are taken.
  static TDXMatrix RotationX(double angle);
  // Left-handed look-at: z = normalize(target - eye), x = normalize(up x z),
  // y = z x x; rows (x.x, y.x, z.x, 0), (x.y, y.y, z.y, 0), (x.z, y.z, z.z, 0),
  // (-x.eye, -y.eye, -z.eye, 1).
  static TDXMatrix LookAtLH(const TFloatArray3& eye, const TFloatArray3& target, const TFloatArray3& up);

  TDXMatrix Transposed() const;

  friend TDXMatrix operator*(const TDXMatrix& a, const TDXMatrix& b);
  friend bool operator==(const TDXMatrix& a, const TDXMatrix& b);
};

static_assert(sizeof(TDXMatrix) == 64);

// The row vector v multiplied from the left: v x m.
TDXVector4 Transform(const TDXVector4& v, const TDXMatrix& m);

}  // namespace wavescope
