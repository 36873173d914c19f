// The 4 x 4 matrices of the drawing: products summed in double, the
// elementary matrices, the look-at view and the default projection.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/WS3DMatrixMath.h"
#include "render/WS3DRenderer.h"

namespace wavescope {
namespace {

TEST(DXMatrix, ProductSumsEachElementInDoubleBeforeRounding) {
  // Row (1e8, 1, -1e8, 0) times the column (1, 1, 1, 0): summed in float,
  // 1e8 + 1 rounds back to 1e8 and the element comes out 0; in double it is 1.
  TWSMatrix a{};
  a[0][0] = 1e8f;
  a[0][1] = 1;
  a[0][2] = -1e8f;
  TWSMatrix b{};
  b[0][0] = b[1][0] = b[2][0] = 1;
  EXPECT_EQ(MatrixMultiply(a, b)[0][0], 1.0f);
}

TEST(DXMatrix, ProductOfScaleAndTranslationPlacesThePointByHand) {
  // (2, 3, 0, 1) x S(10, 100, 1) x T(5, -7, 1) = (20 + 5, 300 - 7, 0 + 1, 1).
  const TWSMatrix w = MatrixMultiply(MatrixScaling(10, 100, 1), MatrixTranslation(5, -7, 1));
  const TDXVector4 p = Vector4Transform({2, 3, 0, 1}, w);
  EXPECT_EQ(p, (TDXVector4{25, 293, 1, 1}));
}

TEST(DXMatrix, TranslationSitsInTheFourthRow) {
  const TWSMatrix t = MatrixTranslation(1.5, -2, 3);
  EXPECT_EQ(t[3][0], 1.5f);
  EXPECT_EQ(t[3][1], -2.0f);
  EXPECT_EQ(t[3][2], 3.0f);
  EXPECT_EQ(t[3][3], 1.0f);
  EXPECT_EQ(t[0][3], 0.0f);
}

TEST(DXMatrix, ScalarsAreRoundedToFloatWhenStored) {
  EXPECT_EQ(MatrixScaling(0.1, 1, 1)[0][0], 0.1f);
  EXPECT_EQ(MatrixTranslation(1.0 / 3, 0, 0)[3][0], static_cast<float>(1.0 / 3));
}

TEST(DXMatrix, RotationAboutXTurnsYTowardsZ) {
  // Rows (1,0,0,0), (0,c,s,0), (0,-s,c,0): the row vector (0,1,0,1) becomes (0, c, s, 1).
  const double angle = std::numbers::pi / 6;
  const TWSMatrix r = MatrixRotationX(angle);
  const TDXVector4 p = Vector4Transform({0, 1, 0, 1}, r);
  const double a = static_cast<float>(angle);  // the angle as a float, then its cosine and sine
  EXPECT_EQ(p[1], static_cast<float>(std::cos(a)));
  EXPECT_EQ(p[2], static_cast<float>(std::sin(a)));
  EXPECT_EQ(r[2][1], -r[1][2]);
}

TEST(DXMatrix, TransposeSwapsRowsAndColumns) {
  TWSMatrix m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = static_cast<float>(r * 4 + c);
  const TWSMatrix t = MatrixTranspose(m);
  EXPECT_EQ(t[0][3], 12.0f);
  EXPECT_EQ(t[3][0], 3.0f);
  EXPECT_EQ(MatrixTranspose(t), m);
}

TEST(DXMatrix, LookAtAlongZIsATranslationByMinusTheEye) {
  // Eye (ex, -290, -723) looking at (ex, -290, 0): z = (0, 0, 1), x = (1, 0, 0),
  // y = (0, 1, 0); the fourth row is (-ex, 290, 723).
  const float ex = 299.63f;
  const TWSMatrix v = MatrixLookAtLH({ex, -290, -723}, {ex, -290, 0}, {0, 1, 0});
  TWSMatrix expected = MatrixTranslation(-ex, 290, 723);
  EXPECT_EQ(v, expected);
}

TEST(DXMatrix, LookAtFromTheSideTurnsTheAxes) {
  // Eye (-5, 0, 0) looking at the origin: z = (1, 0, 0), x = up x z = (0, 0, -1),
  // y = z x x = (0, 1, 0). Rows (x.x, y.x, z.x) ... and (-x.e, -y.e, -z.e) = (0, 0, 5).
  const TWSMatrix v = MatrixLookAtLH({-5, 0, 0}, {0, 0, 0}, {0, 1, 0});
  const TWSMatrix expected{{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 5, 1}}};
  EXPECT_EQ(v, expected);
}

TEST(DXMatrix, DefaultProjectionHoldsTheHandWorkedElements) {
  // cot(pi/8) = 1 + sqrt 2 = 2.4142135; aspect 800/400 = 2; 100/99 = 1.0101010.
  const TWSMatrix p = DefaultProjectionMatrix(800, 400);
  EXPECT_FLOAT_EQ(p[1][1], 2.4142135f);
  EXPECT_FLOAT_EQ(p[0][0], 1.2071068f);
  EXPECT_FLOAT_EQ(p[2][2], 1.0101010f);
  EXPECT_EQ(p[2][3], 1.0f);
  EXPECT_FLOAT_EQ(p[3][2], -1.0101010f);
  EXPECT_EQ(p[3][3], 0.0f);
}

TEST(DXMatrix, DefaultMatricesPutTheOriginAtTheCentreAtDepthTwoThirds) {
  // (0,0,0,1) x I x V = (0, 0, 3, 1); x P = (0, 0, 3 x 100/99 - 100/99, 3):
  // the centre of the viewport, depth (200/99) / 3 = 0.6734.
  const TWSMatrix wvp = MatrixMultiply(IdentityMatrix(), MatrixLookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0}),
                                       DefaultProjectionMatrix(800, 400));
  const TDXVector4 clip = Vector4Transform({0, 0, 0, 1}, wvp);
  EXPECT_EQ(clip[0], 0.0f);
  EXPECT_EQ(clip[1], 0.0f);
  EXPECT_EQ(clip[3], 3.0f);
  EXPECT_NEAR(clip[2] / clip[3], 0.673, 0.0005);
  // One unit to the right: 1.2071068 / 3 = 0.4023689 of the half width.
  const TDXVector4 right = Vector4Transform({1, 0, 0, 1}, wvp);
  EXPECT_FLOAT_EQ(right[0] / right[3], 0.4023689f);
}

}  // namespace
}  // namespace wavescope
