// Device bitmaps made from the device-independent bitmaps FreeImage hands
// out for depths other than 32: hand-built DIBs of every depth, bottom-up
// and top-down rows, row padding, palettes and 16-bit masks.
#include <QImage>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceBitmap.h"

namespace {

// A DIB in one block, as FreeImage keeps it: header, palette or masks.
struct Dib {
  // Header first, then the palette or the masks directly behind it.
  std::vector<std::uint8_t> Info;
  std::vector<std::uint8_t> Bits;

  // Palette and masks share the same place behind the header, so a test passes one or the other;
  // masks given as well would overwrite the palette.
  Dib(int width, int height, int bpp, std::vector<RGBQUAD> palette = {}, std::uint32_t compression = BI_RGB,
      std::vector<std::uint32_t> masks = {}) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<std::uint16_t>(bpp);
    h.biCompression = compression;
    // Stays 0 without a palette, which in a DIB header stands for the full colour table of the
    // depth.
    h.biClrUsed = static_cast<std::uint32_t>(palette.size());
    // The 4 extra bytes bring even a bare header to 44 bytes, the size of a BITMAPINFO with its
    // one colour entry, so the cast in info() does not reach past the block.
    Info.resize(sizeof h + 4 * std::max(palette.size(), masks.size()) + 4);
    std::memcpy(Info.data(), &h, sizeof h);
    if (!palette.empty()) std::memcpy(Info.data() + sizeof h, palette.data(), 4 * palette.size());
    if (!masks.empty()) std::memcpy(Info.data() + sizeof h, masks.data(), 4 * masks.size());
  }
  const BITMAPINFO& info() const { return *reinterpret_cast<const BITMAPINFO*>(Info.data()); }
  QImage Make() const { return CreateDeviceBitmapFromDib(info(), Bits.data()); }
};

// Flattens the image row by row from the top, so expected values read in display order whatever
// the row order of the DIB.
std::vector<QRgb> Pixels(const QImage& image) {
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
  return out;
}

TEST(DeviceBitmapFromDib, ReadsOneBitPixelsThroughThePaletteBottomUp) {
  // RGBQUAD lists blue, green, red: {0x30, 0x20, 0x10} is expected back as 0xFF102030.
  Dib dib(3, 2, 1, {{0, 0, 0, 0}, {0x30, 0x20, 0x10, 0}});
  // Rows of 4 bytes, the last row first: bottom row 1 0 1, top row 0 1 1.
  dib.Bits = {0b1010'0000, 0, 0, 0, 0b0110'0000, 0, 0, 0};
  const QImage image = dib.Make();
  ASSERT_EQ(image.size(), QSize(3, 2));
  const QRgb k = 0xFF000000, c = 0xFF102030;
  EXPECT_EQ(Pixels(image), (std::vector<QRgb>{k, c, c, c, k, c}));
}

TEST(DeviceBitmapFromDib, GivesBlackForAnIndexBeyondTheUsedPalette) {
  // Two entries set biClrUsed to 2, although 4 bits can address 16. The high half of a byte is the
  // left pixel, so 0xF0 begins with index 15, beyond the table.
  Dib dib(3, 1, 4, {{1, 2, 3, 0}, {4, 5, 6, 0}});
  dib.Bits = {0x01, 0xF0, 0, 0};  // indexes 0, 1, 15
  EXPECT_EQ(Pixels(dib.Make()), (std::vector<QRgb>{0xFF030201, 0xFF060504, 0xFF000000}));
}

TEST(DeviceBitmapFromDib, ReadsEightBitRowsTopDownWhenTheHeightIsNegative) {
  std::vector<RGBQUAD> palette(256);
  palette[7] = {0x70, 0x80, 0x90, 0};
  palette[200] = {0xC8, 0, 0, 0};
  Dib dib(2, -2, 8, palette);
  // Each row is two indexes and two bytes of padding. With height -2 the first row in memory is
  // the top one, so 7, 200 must come out first.
  dib.Bits = {7, 200, 0, 0, 200, 7, 0, 0};
  EXPECT_EQ(Pixels(dib.Make()), (std::vector<QRgb>{0xFF908070, 0xFF0000C8, 0xFF0000C8, 0xFF908070}));
}

TEST(DeviceBitmapFromDib, ReadsSixteenBitPixelsAsFiveFiveFive) {
  Dib dib(3, 1, 16);
  // 0x7FFF white, 0x001F full blue, 0x0010 blue 16 of 31: 16 * 255 / 31 = 131.6, 132.
  dib.Bits = {0xFF, 0x7F, 0x1F, 0x00, 0x10, 0x00, 0, 0};
  EXPECT_EQ(Pixels(dib.Make()), (std::vector<QRgb>{0xFFFFFFFF, 0xFF0000FF, 0xFF000084}));
}

TEST(DeviceBitmapFromDib, ReadsSixteenBitPixelsThroughTheirMasks) {
  Dib dib(3, 1, 16, {}, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F});
  // 5-6-5: 0xF800 full red, 0x07E0 full green, 0x0020 green 1 of 63: 4.05, 4.
  dib.Bits = {0x00, 0xF8, 0xE0, 0x07, 0x20, 0x00, 0, 0};
  EXPECT_EQ(Pixels(dib.Make()), (std::vector<QRgb>{0xFFFF0000, 0xFF00FF00, 0xFF000400}));
}

TEST(DeviceBitmapFromDib, ReadsTwentyFourBitPixelsAsBlueGreenRedOverPaddedRows) {
  Dib dib(3, 2, 24);
  // 9 bytes a row, padded to 12; bottom row first.
  dib.Bits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(Pixels(dib.Make()),
            (std::vector<QRgb>{0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110, 0xFF030201, 0xFF060504, 0xFF090807}));
}

struct Refused {
  const char* What;
  int Width, Height, Bpp;
  std::uint32_t Compression;
};

class DeviceBitmapFromDibRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(DeviceBitmapFromDibRefuses, WhatItCannotShow) {
  const Refused& c = GetParam();
  Dib dib(c.Width, c.Height, c.Bpp, {}, c.Compression);
  // The largest case, 2 × 2 at 64 bits, needs 32 bytes, so the bits are long enough and the
  // refusal has to come from the header.
  dib.Bits.assign(64, 0xAB);
  EXPECT_TRUE(dib.Make().isNull()) << c.What;
}

INSTANTIATE_TEST_SUITE_P(Headers, DeviceBitmapFromDibRefuses,
                         ::testing::Values(Refused{"32 bits (taken apart from here)", 2, 2, 32, BI_RGB},
                                           Refused{"48 bits", 2, 2, 48, BI_RGB},
                                           Refused{"64 bits", 2, 2, 64, BI_RGB},
                                           Refused{"2 bits", 2, 2, 2, BI_RGB},
                                           Refused{"run-length coded", 2, 2, 8, 1},
                                           Refused{"24 bits with masks", 2, 2, 24, BI_BITFIELDS},
                                           Refused{"no width", 0, 2, 24, BI_RGB},
                                           Refused{"no height", 2, 0, 24, BI_RGB}));

TEST(DeviceBitmapFromDib, RefusesMissingBits) {
  // The header is of the accepted 24-bit kind, which leaves the null pointer as the only ground
  // for refusal.
  const Dib dib(2, 2, 24);
  EXPECT_TRUE(CreateDeviceBitmapFromDib(dib.info(), nullptr).isNull());
}

}  // namespace
