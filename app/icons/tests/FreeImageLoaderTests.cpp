// Decoding through the installed FreeImage against Qt's own decoding of the
// same bytes, pixel by pixel: PNGs of 32, 24, 8 and 1 bits, palette and grey,
// JPEGs, the program's own pictures; what is refused; and the binding's
// absence.
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "Bitmap32.h"
#include "FreeImageLoader.h"
#include "GR32_TBitmap.h"

namespace {

// Comparing with a QByteArray compares the text, not the pointers. JPEG gets quality 90; -1 leaves
// the PNG writer at its default.
QByteArray Encode(const QImage& image, const char* format = "PNG") {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, format == QByteArray("JPG") ? 90 : -1));
  return bytes;
}

// Qt's decoding of the bytes as straight 0xAARRGGBB; opaque: alpha set to 255,
// as a picture without 32 bits reaches the bitmap through a device bitmap.
QImage QtDecoded(const QByteArray& bytes, bool opaque) {
  QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
  // The colour under a transparent pixel is kept and only its alpha is raised: an entry of (10,
  // 20, 30, 0) is expected as 0xFF0A141E.
  if (opaque)
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, image.pixel(x, y) | 0xFF000000u);
  return image;
}

QImage Decoded(const QByteArray& bytes) {
  TBitmap32 bitmap;
  // A failed decoding is recorded here but does not stop the caller, which then compares whatever
  // the untouched bitmap yields.
  EXPECT_TRUE(LoadBitmap32FromMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()), bitmap));
  return Bitmap32ToDeviceBitmap(bitmap);
}

// 13 × 7: odd, so that 24-bit and 1-bit rows need padding.
constexpr int kWidth = 13, kHeight = 7;

// Red reaches 12 * 19 = 228 and green 6 * 37 = 222, so neither wraps; blue and alpha do.
// Neighbouring pixels differ, which makes a shifted row, swapped channels or a lost alpha visible.
QImage Colourful() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      image.setPixel(x, y, qRgba(x * 19, y * 37, (x * y * 11) % 256, (x * 31 + y * 7) % 256));
  return image;
}

// A transparentIndex of -1 matches no entry and leaves the palette opaque. At most 256 colours
// fit, both for the 8-bit index and for 255 - i.
QImage Palette(int colours, int transparentIndex) {
  QImage image(kWidth, kHeight, QImage::Format_Indexed8);
  image.setColorCount(colours);
  for (int i = 0; i < colours; ++i)
    image.setColor(i, i == transparentIndex ? qRgba(10, 20, 30, 0) : qRgb(i * 7 % 256, 255 - i, i * 3 % 256));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, static_cast<uint>((x * 5 + y * 17) % colours));
  return image;
}

struct Format {
  const char* What;
  // A plain function pointer: the table holds only the recipe, and the image is built when the
  // test runs.
  QImage (*Make)();
  const char* Encoding;
  bool Opaque;  // decoded through a device bitmap
};

const Format kFormats[] = {
    {"32-bit RGBA PNG", [] { return Colourful(); }, "PNG", false},
    {"24-bit RGB PNG", [] { return Colourful().convertToFormat(QImage::Format_RGB888); }, "PNG", true},
    {"8-bit palette PNG", [] { return Palette(200, -1); }, "PNG", true},
    {"8-bit palette PNG with a transparent entry", [] { return Palette(64, 3); }, "PNG", true},
    {"1-bit palette PNG",
     [] {
       QImage image = Palette(2, -1).convertToFormat(QImage::Format_Mono);
       // Replaces the two nearly equal greens of Palette(2, -1) with a clear red and blue; the
       // pixel bits stay as they are.
       image.setColorTable({qRgb(200, 10, 10), qRgb(10, 10, 200)});
       return image;
     },
     "PNG", true},
    {"8-bit grey PNG", [] { return Colourful().convertToFormat(QImage::Format_Grayscale8); }, "PNG", true},
    {"colour JPEG", [] { return Colourful().convertToFormat(QImage::Format_RGB32); }, "JPG", true},
    {"grey JPEG", [] { return Colourful().convertToFormat(QImage::Format_Grayscale8); }, "JPG", true},
};

class DecodingAFormat : public ::testing::TestWithParam<Format> {};

TEST_P(DecodingAFormat, GivesWhatQtDecodes) {
  const Format& c = GetParam();
  const QByteArray bytes = Encode(c.Make(), c.Encoding);
  const QImage ours = Decoded(bytes);
  // The reference is decoded from the same encoded bytes, not taken from the original image, so
  // the loss in a JPEG affects both sides alike.
  const QImage qt = QtDecoded(bytes, c.Opaque);
  ASSERT_EQ(ours.size(), QSize(kWidth, kHeight)) << c.What;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(ours.pixel(x, y), qt.pixel(x, y)) << c.What << " at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodingAFormat, ::testing::ValuesIn(kFormats));

TEST(DecodingAFormat, GivesThePicturesOfTheProgramAsQtDecodesThem) {
  int pictures = 0;
  for (QDirIterator it(":/icons", QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    // The iterator also returns the folders of the icon groups.
    if (!it.fileInfo().isFile()) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    // The 8-bit images come without their mask, as any depth but 32 does.
    EXPECT_EQ(Decoded(bytes), QtDecoded(bytes, path.endsWith("-8bpp.png"))) << path.toStdString();
    ++pictures;
  }
  // An empty resource folder would otherwise let the loop pass without comparing anything.
  EXPECT_GT(pictures, 0);
}

TEST(DecodingAFormat, TurnsBottomUpRowsTopDown) {
  QImage image(2, 3, QImage::Format_ARGB32);
  image.fill(0xFF0000FF);
  // FreeImage stores the bottom row first. Copied without turning, this pixel would appear at (1,
  // 2) instead of (1, 0).
  image.setPixel(1, 0, 0x80FF0000);  // top right
  const QImage ours = Decoded(Encode(image));
  EXPECT_EQ(ours.pixel(1, 0), 0x80FF0000u);
  EXPECT_EQ(ours.pixel(1, 2), 0xFF0000FFu);
}

struct Undecodable {
  const char* What;
  QByteArray (*Bytes)();
};

// The inputs fail in different ways: no format is recognised, the data breaks off, or the picture
// is well formed but has a depth that is not taken. Lengths are given explicitly where raw bytes
// are spelled out.
const Undecodable kUndecodable[] = {
    {"bytes of no format", [] { return QByteArray("not a picture at all, not even close", 36); }},
    {"a PNG cut in half",
     [] {
       const QByteArray png = Encode(Colourful());
       return png.left(png.size() / 2);
     }},
    {"a PNG of 16 bits a channel", [] { return Encode(Colourful().convertToFormat(QImage::Format_RGBA64)); }},
    {"a PNG signature alone", [] { return QByteArray("\x89PNG\r\n\x1a\n", 8); }},
};

class DecodingRefuses : public ::testing::TestWithParam<Undecodable> {};

// A target that already has pixels keeps them, and the failure is not
// reported as success on their account.
TEST_P(DecodingRefuses, AndLeavesTheTargetAsItWas) {
  const QByteArray bytes = GetParam().Bytes();
  TBitmap32 target;
  // A size other than the 13 × 7 of the test pictures, so that a target resized before the failure
  // would show.
  target.SetSize(5, 4);
  target.Clear(0xFF123456);
  EXPECT_FALSE(LoadBitmap32FromMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()), target))
      << GetParam().What;
  ASSERT_EQ(target.Width(), 5);
  ASSERT_EQ(target.Height(), 4);
  // The last pixel of the last row still has the fill colour.
  EXPECT_EQ(target.Pixel(4, 3), 0xFF123456u);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DecodingRefuses, ::testing::ValuesIn(kUndecodable));

TEST(DecodingRefuses, NoBytes) {
  TBitmap32 target;
  EXPECT_FALSE(LoadBitmap32FromMemory(nullptr, 0, target));
  // A valid pointer with length 0 checks the length apart from the null pointer above.
  const char byte = 0;
  EXPECT_FALSE(LoadBitmap32FromMemory(&byte, 0, target));
  EXPECT_TRUE(target.Empty());
}

TEST(FreeImageBinding, BindsTheInstalledLibrary) {
  ASSERT_TRUE(LoadFreeImageLibrary());
  EXPECT_TRUE(FreeImageLibrary().Loaded);
  EXPECT_NE(FreeImageLibrary().Handle, nullptr);
}

TEST(FreeImageBinding, WithoutTheLibraryNothingDecodes) {
  // Encoded by Qt, so the bytes are good and only the missing binding can make the decoding fail.
  const QByteArray png = Encode(Colourful());
  UnloadFreeImageLibrary();
  EXPECT_FALSE(FreeImageLibrary().Loaded);
  EXPECT_EQ(FreeImageLibrary().FreeImage_LoadFromMemory, nullptr);
  TBitmap32 target;
  EXPECT_FALSE(LoadBitmap32FromMemory(png.constData(), static_cast<std::size_t>(png.size()), target));
  EXPECT_TRUE(target.Empty());
  // The binding is shared by the whole process; it is loaded again for the tests that follow, and
  // the same bytes then have to decode.
  ASSERT_TRUE(LoadFreeImageLibrary());
  EXPECT_TRUE(LoadBitmap32FromMemory(png.constData(), static_cast<std::size_t>(png.size()), target));
}

}  // namespace
