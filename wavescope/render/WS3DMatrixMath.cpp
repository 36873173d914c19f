/*
 * Free functions that make, transpose and multiply TWSMatrix values and apply them to row vectors.
 * A caller builds single steps, joins them with MatrixMultiply in the order they should act, and
 * sends points through the result with Vector4Transform. Operands are left unchanged and no state
 * is kept.
 */
#include "WS3DMatrixMath.h"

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

Vector3d Normalize(const Vector3d& v) {
  const double length = std::sqrt(Dot(v, v));
  return {v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace

TWSMatrix MatrixScaling(double a, double b, double c) {
  TWSMatrix r{};
  r[0][0] = static_cast<float>(a);
  r[1][1] = static_cast<float>(b);
  r[2][2] = static_cast<float>(c);
  r[3][3] = 1;
  return r;
}

TWSMatrix MatrixTranslation(double p, double q, double r) {
  TWSMatrix t = IdentityMatrix();
  t[3][0] = static_cast<float>(p);
  t[3][1] = static_cast<float>(q);
  t[3][2] = static_cast<float>(r);
  return t;
}

// Turns y towards z for a positive angle: at pi/2 the point (0, 1, 0) picks up the second row, (0,
// cos, sin), and lands on about (0, 0, 1).
TWSMatrix MatrixRotationX(double angle) {
  const double a = static_cast<float>(angle);
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  TWSMatrix r = IdentityMatrix();
  r[1][1] = c;
  r[1][2] = s;
  r[2][1] = -s;
  r[2][2] = c;
  return r;
}

TWSMatrix MatrixLookAtLH(const TFloatArray3& eye, const TFloatArray3& target, const TFloatArray3& up) {
  const Vector3d e = ToDouble(eye);
  const Vector3d z = Normalize(Subtract(ToDouble(target), e));
  // up must not be parallel to the viewing direction: the cross product would be zero and could
  // not be normalized. It need not be at right angles to z, since y is worked out afresh below.
  const Vector3d x = Normalize(Cross(ToDouble(up), z));
  const Vector3d y = Cross(z, x);
  TWSMatrix v{};
  for (int i = 0; i < 3; ++i) {
    v[i][0] = static_cast<float>(x[i]);
    v[i][1] = static_cast<float>(y[i]);
    v[i][2] = static_cast<float>(z[i]);
  }
  v[3][0] = static_cast<float>(-Dot(x, e));
  v[3][1] = static_cast<float>(-Dot(y, e));
  v[3][2] = static_cast<float>(-Dot(z, e));
  v[3][3] = 1;
  return v;
}

TWSMatrix MatrixTranspose(const TWSMatrix& m) {
  TWSMatrix t{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[c][r] = m[r][c];
  return t;
}

// With row vectors the left factor acts first. Scaling by 2 times translation by 3 takes x = 1 to
// 5; the other order takes it to 8.
TWSMatrix MatrixMultiply(const TWSMatrix& a, const TWSMatrix& b) {
  TWSMatrix p{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a[r][k]) * b[k][c];
      p[r][c] = static_cast<float>(sum);
    }
  return p;
}

// The fourth component decides whether the translation row counts: with 1 it is added in full,
// with 0 it drops out, as suits a direction.
TDXVector4 Vector4Transform(const TDXVector4& v, const TWSMatrix& m) {
  TDXVector4 out{};
  for (int c = 0; c < 4; ++c) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += static_cast<double>(v[k]) * m[k][c];
    out[c] = static_cast<float>(sum);
  }
  return out;
}

}  // namespace wavescope
