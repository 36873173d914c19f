// Resampling into the image lists' sizes: the Lanczos kernel on flat
// pictures, hard edges and shapes on transparent black, checked against Qt's
// own smooth scaling; the copy, fit and centre paths of ResampleBitmapTo32;
// FitSizeKeepAspect.
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "Bitmap32.h"
#include "GR32_Resampler.h"
#include "GR32_TBitmap.h"
#include "Kernels.h"

namespace {

QImage Flat(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

QImage Noise(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, random.generate());
  return image;
}

QImage Lanczos(const QImage& source, int width, int height) {
  TBitmap32 target;
  ResampleBitmapTo32(source, width, height, target, false, false, false, kLanczosKernelNumber, 0);
  return Bitmap32ToDeviceBitmap(target);
}

struct Scaling {
  int From, To;
  QRgb Colour;
};

class LanczosOnAFlatPicture : public ::testing::TestWithParam<Scaling> {};

TEST_P(LanczosOnAFlatPicture, KeepsItFlat) {
  const Scaling& c = GetParam();
  const QImage out = Lanczos(Flat(c.From, c.From, c.Colour), c.To, c.To);
  ASSERT_EQ(out.size(), QSize(c.To, c.To));
  for (int y = 0; y < c.To; ++y)
    for (int x = 0; x < c.To; ++x) ASSERT_EQ(out.pixel(x, y), c.Colour) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, LanczosOnAFlatPicture,
                         ::testing::Values(Scaling{256, 24, 0xFF123456}, Scaling{256, 36, 0x80C86432},
                                           Scaling{48, 36, 0xFFFFFFFF}, Scaling{48, 16, 0x01FFFFFF},
                                           Scaling{16, 24, 0xC0102030}, Scaling{48, 24, 0x00000000}));

TEST(LanczosOnAFlatPicture, KeepsItFlatBetweenUnevenSizes) {
  const QImage out = Lanczos(Flat(7, 5, 0xC0102030), 3, 11);
  ASSERT_EQ(out.size(), QSize(3, 11));
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 3; ++x) ASSERT_EQ(out.pixel(x, y), 0xC0102030u);
}

// Colour times alpha, the quantity that blends.
int Premultiplied(QRgb p, int channel) {
  const int v[] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
  return channel == 0 ? v[0] : v[channel] * v[0] / 255;
}

struct Edge {
  int From, To;
  QRgb Left, Right;  // the picture's halves
};

class LanczosAtAHardEdge : public ::testing::TestWithParam<Edge> {};

// The negative lobes overshoot on both sides of an edge; clamped, every
// pixel stays on its own side of the middle (a wrapped undershoot would turn
// a dark pixel bright) and the far pixels keep the sides' values.
TEST_P(LanczosAtAHardEdge, StaysInRangeOnEachSide) {
  const Edge& c = GetParam();
  QImage source = Flat(c.From, c.From, c.Left);
  for (int y = 0; y < c.From; ++y)
    for (int x = c.From / 2; x < c.From; ++x) source.setPixel(x, y, c.Right);
  const QImage out = Lanczos(source, c.To, c.To);
  const double edge = c.To / 2.0;  // in destination pixels
  for (int y = 0; y < c.To; ++y) {
    for (int x = 0; x < c.To; ++x) {
      if (x + 1 > edge && x < edge) continue;  // the pixel the edge runs through
      const QRgb side = x < edge ? c.Left : c.Right;
      const QRgb other = x < edge ? c.Right : c.Left;
      for (int ch = 0; ch < 4; ++ch)
        EXPECT_LT(std::abs(Premultiplied(out.pixel(x, y), ch) - Premultiplied(side, ch)),
                  std::abs(Premultiplied(out.pixel(x, y), ch) - Premultiplied(other, ch)) + 1)
            << x << "," << y << " channel " << ch;
    }
    EXPECT_EQ(out.pixel(0, y), c.Left);
    EXPECT_EQ(out.pixel(c.To - 1, y), c.Right);
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, LanczosAtAHardEdge,
                         ::testing::Values(Edge{48, 36, 0xFF000000, 0xFFFFFFFF}, Edge{16, 24, 0xFF000000, 0xFFFFFFFF},
                                           Edge{256, 24, 0xFFFFFFFF, 0xFF000000}, Edge{48, 16, 0xFFFF0000, 0xFF0000FF},
                                           Edge{16, 24, 0x00000000, 0xFFFFFFFF}, Edge{48, 36, 0xFFFFFFFF, 0x00000000}));

struct Shape {
  int From, To;
  QRgb Colour;
};

class LanczosAtATransparentEdge : public ::testing::TestWithParam<Shape> {};

// A shape on transparent black: the partly transparent pixels round it keep
// the shape's colour; only their alpha falls.
TEST_P(LanczosAtATransparentEdge, LeavesNoDarkFringe) {
  const Shape& c = GetParam();
  QImage source = Flat(c.From, c.From, 0x00000000);
  for (int y = c.From / 4; y < c.From * 3 / 4; ++y)
    for (int x = c.From / 3; x < c.From * 3 / 4; ++x) source.setPixel(x, y, c.Colour);
  const QImage out = Lanczos(source, c.To, c.To);
  int partly = 0;
  for (int y = 0; y < c.To; ++y) {
    for (int x = 0; x < c.To; ++x) {
      const QRgb p = out.pixel(x, y);
      if (qAlpha(p) == 0) {
        EXPECT_EQ(p, 0u);
        continue;
      }
      if (qAlpha(p) < 255) ++partly;
      EXPECT_EQ(p & 0xFFFFFF, c.Colour & 0xFFFFFF) << x << "," << y << " alpha " << qAlpha(p);
    }
  }
  EXPECT_GT(partly, 0);  // the edge did get blended
}

INSTANTIATE_TEST_SUITE_P(Shapes, LanczosAtATransparentEdge,
                         ::testing::Values(Shape{48, 36, 0xFFFFFFFF}, Shape{256, 24, 0xFFE0342C},
                                           Shape{16, 24, 0xFF1E90FF}, Shape{48, 16, 0xFFFFFFFF}));

// Qt's smooth scaling averages areas; on a linear gradient that and a
// symmetric kernel agree, away from the borders (where the kernel repeats the
// edge pixels). A half-pixel shift would cost 5 levels here.
TEST(LanczosShrinking, AgreesWithQtsSmoothScalingOnAGradient) {
  QImage source(256, 256, QImage::Format_ARGB32);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) source.setPixel(x, y, qRgb(x, y, (x + 255 - y) / 2));
  for (int size : {24, 36, 16}) {
    const QImage ours = Lanczos(source, size, size);
    const QImage qt = source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32);
    const int border = 4;  // the shrunk kernel reaches 3 destination pixels
    for (int y = border; y < size - border; ++y) {
      for (int x = border; x < size - border; ++x) {
        const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
        EXPECT_LE(std::abs(qRed(a) - qRed(b)), 2) << size << ": " << x << "," << y;
        EXPECT_LE(std::abs(qGreen(a) - qGreen(b)), 2) << size << ": " << x << "," << y;
        EXPECT_LE(std::abs(qBlue(a) - qBlue(b)), 2) << size << ": " << x << "," << y;
      }
    }
  }
}

TEST(ResampleBitmapTo32, CopiesASourceOfTheTargetSizeAsItIs) {
  const QImage source = Noise(24, 24);
  EXPECT_EQ(Lanczos(source, 24, 24), source);
}

TEST(ResampleBitmapTo32, CopiesASmallerSourceWhenOnlyShrinking) {
  const QImage source = Noise(16, 16);
  TBitmap32 target;
  ResampleBitmapTo32(source, 24, 24, target, false, true, false, kLanczosKernelNumber, 0);
  EXPECT_EQ(Bitmap32ToDeviceBitmap(target), source);
}

TEST(ResampleBitmapTo32, KeepsTheProportionsInTheDrawnSize) {
  TBitmap32 target;
  ResampleBitmapTo32(Flat(256, 128, 0xFFFF0000), 24, 24, target, true, false, false, kLanczosKernelNumber, 0);
  EXPECT_EQ(target.Width(), 24);
  EXPECT_EQ(target.Height(), 12);
  EXPECT_EQ(Bitmap32ToDeviceBitmap(target), Flat(24, 12, 0xFFFF0000));
}

TEST(ResampleBitmapTo32, CentresTheDrawingOnTheFillColour) {
  TBitmap32 target;
  ResampleBitmapTo32(Flat(256, 128, 0xFFFF0000), 24, 24, target, true, false, true, kLanczosKernelNumber,
                     0xFF00FF00);
  ASSERT_EQ(target.Width(), 24);
  ASSERT_EQ(target.Height(), 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      ASSERT_EQ(target.Pixel(x, y), y >= 6 && y < 18 ? 0xFFFF0000u : 0xFF00FF00u) << x << "," << y;
}

TEST(ResampleBitmapTo32, CentresASmallerSourceUnscaledWhenOnlyShrinking) {
  const QImage source = Noise(16, 16);
  TBitmap32 target;
  ResampleBitmapTo32(source, 24, 24, target, true, true, true, kLanczosKernelNumber, 0x11223344);
  const QImage out = Bitmap32ToDeviceBitmap(target);
  ASSERT_EQ(out.size(), QSize(24, 24));
  // Drawn through the kernel at scale 1: the same pixels, but for the colour
  // of fully transparent ones, which comes out black.
  EXPECT_EQ(out.copy(4, 4, 16, 16).convertToFormat(QImage::Format_ARGB32_Premultiplied),
            source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_EQ(out.pixel(0, 0), 0x11223344u);
  EXPECT_EQ(out.pixel(23, 23), 0x11223344u);
}

TEST(ResampleBitmapTo32, GivesTheFillColourAtTheTargetSizeForASourceThatCannotBeQueried) {
  for (TColor32 fill : {TColor32{0}, TColor32{0xFF336699}}) {
    TBitmap32 target;
    ResampleBitmapTo32(QImage(), 36, 36, target, false, false, false, kLanczosKernelNumber, fill);
    EXPECT_EQ(Bitmap32ToDeviceBitmap(target), Flat(36, 36, fill));
  }
}

TEST(Bitmap32Draw, WritesOnlyThePartOfTheRectangleInsideTheBitmap) {
  TBitmap32 source;
  CopyBitmapTo32(Flat(8, 8, 0xFFFF0000), source);
  TBitmap32 target;
  target.SetSize(16, 16);
  target.Clear(0xFF0000FF);
  target.Draw(QRect(12, -4, 8, 8), source.BoundsRect(), source);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(target.Pixel(x, y), x >= 12 && y < 4 ? 0xFFFF0000u : 0xFF0000FFu);
}

struct Fit {
  int SourceWidth, SourceHeight;
  bool OnlyShrink;
  int Width, Height;
  int ExpectedWidth, ExpectedHeight;
};

class FitSizeKeepAspectCases : public ::testing::TestWithParam<Fit> {};

TEST_P(FitSizeKeepAspectCases, FitsTheBox) {
  const Fit& c = GetParam();
  int w = c.Width, h = c.Height;
  EXPECT_TRUE(FitSizeKeepAspect(c.SourceWidth, c.SourceHeight, c.OnlyShrink, w, h));
  EXPECT_EQ(w, c.ExpectedWidth);
  EXPECT_EQ(h, c.ExpectedHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FitSizeKeepAspectCases,
    ::testing::Values(Fit{256, 128, false, 24, 24, 24, 12},  //
                      Fit{16, 16, true, 24, 24, 16, 16},     // not enlarged
                      Fit{16, 16, false, 24, 24, 24, 24},    //
                      Fit{16, 24, true, 24, 24, 16, 24},     // not smaller in both directions: fitted
                      Fit{30, 10, true, 24, 24, 24, 8},      // f = 0.8
                      Fit{5, 2, false, 3, 1, 2, 1},          // f = 0.5: 2.5 rounds to even 2
                      Fit{7, 2, false, 7, 1, 4, 1},          // 3.5 rounds to even 4
                      Fit{0, 0, false, 24, 24, 24, 24}));    // no proportions: the box stays

}  // namespace
