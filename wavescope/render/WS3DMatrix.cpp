/*
 * Builds and combines the 4 x 4 matrices that place, view and project points. The scaling,
 * translation and rotation builders start from a diagonal matrix and overwrite single elements,
 * while the look-at builder fills its rows from three axes worked out with the double-precision
 * vector helpers. The code keeps no state between calls; each result is a new value.
 */
#include "WS3DMatrix.h"

#include <cmath>

namespace wavescope {

namespace {

using Vector3d = std::array<double, 3>;

Vector3d ToDouble(const TFloatArray3& v) { return {v[0], v[1], v[2]}; }

Vector3d Subtract(const Vector3d& a, const Vector3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vector3d Cross(const Vector3d& a, const Vector3d& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Vector3d& a, const Vector3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The vector must not have length zero, or the division yields NaN components that LookAtLH would
// carry into its matrix. (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
Vector3d Normalize(const Vector3d& v) {
  const double length = std::sqrt(Dot(v, v));
  return {v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace

TDXMatrix TDXMatrix::Identity() { return Scaling(1, 1, 1); }

TDXMatrix TDXMatrix::Scaling(double a, double b, double c) {
  TDXMatrix r{};
  r.m[0][0] = static_cast<float>(a);
  r.m[1][1] = static_cast<float>(b);
  r.m[2][2] = static_cast<float>(c);
  r.m[3][3] = 1;
  return r;
}

TDXMatrix TDXMatrix::Translation(double p, double q, double r) {
  TDXMatrix t = Identity();
  t.m[3][0] = static_cast<float>(p);
  t.m[3][1] = static_cast<float>(q);
  t.m[3][2] = static_cast<float>(r);
  return t;
}

TDXMatrix TDXMatrix::RotationX(double angle) {
  const double a = static_cast<float>(angle);
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  TDXMatrix r = Identity();
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

TDXMatrix TDXMatrix::LookAtLH(const TFloatArray3& eye, const TFloatArray3& target, const TFloatArray3& up) {
  const Vector3d e = ToDouble(eye);
  const Vector3d z = Normalize(Subtract(ToDouble(target), e));
  const Vector3d x = Normalize(Cross(ToDouble(up), z));
  // z and x are already of unit length and at right angles, so their cross product needs no
  // normalizing.
  const Vector3d y = Cross(z, x);
  TDXMatrix v{};
  for (int i = 0; i < 3; ++i) {
    v.m[i][0] = static_cast<float>(x[i]);
    v.m[i][1] = static_cast<float>(y[i]);
    v.m[i][2] = static_cast<float>(z[i]);
  }
  // Moves the eye to the origin. With the eye at (0, 0, -3) and the target at the origin, z is (0,
  // 0, 1) and the third element here is 3, so the eye's own depth becomes -3 + 3 = 0.
  v.m[3][0] = static_cast<float>(-Dot(x, e));
  v.m[3][1] = static_cast<float>(-Dot(y, e));
  v.m[3][2] = static_cast<float>(-Dot(z, e));
  v.m[3][3] = 1;
  return v;
}

TDXMatrix TDXMatrix::Transposed() const {
  TDXMatrix t{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[c][r] = m[r][c];
  return t;
}

TDXMatrix operator*(const TDXMatrix& a, const TDXMatrix& b) {
  TDXMatrix p{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      // The cast widens one operand before the multiplication, so the product is formed in double,
      // where two floats multiply without loss.
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a.m[r][k]) * b.m[k][c];
      p.m[r][c] = static_cast<float>(sum);
    }
  return p;
}

// Exact comparison without tolerance: 0 equals -0, and a matrix that holds a NaN is unequal even
// to itself.
bool operator==(const TDXMatrix& a, const TDXMatrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.m[r][c] != b.m[r][c]) return false;
  return true;
}

TDXVector4 Transform(const TDXVector4& v, const TDXMatrix& m) {
  TDXVector4 out{};
  for (int c = 0; c < 4; ++c) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += static_cast<double>(v[k]) * m.m[k][c];
    out[c] = static_cast<float>(sum);
  }
  return out;
}

}  // namespace wavescope
