/*
 * Converts a device-independent bitmap into an opaque 32-bit image. The header is checked first,
 * and a null image is returned for what cannot be handled; then row pitch, palette size and colour
 * masks are worked out, and each pixel is decoded by its depth. The caller must supply palette and
 * pixel data as large as the header says.
 */
#include "DeviceBitmap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

// One channel of a 16-bit pixel under its mask, widened to 8 bits.
std::uint8_t MaskedChannel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  // Adding max / 2 rounds to nearest. Under mask 0x03E0 max is 31, so a channel of 16 gives (4080
  // + 15) / 31 = 132.
  return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

}  // namespace

TDeviceBitmap CreateDeviceBitmapFromDib(const BITMAPINFO& info, const std::uint8_t* bits) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  const int bpp = h.biBitCount;
  const bool indexed = bpp == 1 || bpp == 4 || bpp == 8;
  // INT32_MIN is refused because std::abs cannot represent its positive value.
  if (!bits || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return {};
  if (!(indexed || bpp == 16 || bpp == 24)) return {};
  if (!(h.biCompression == BI_RGB || (bpp == 16 && h.biCompression == BI_BITFIELDS))) return {};

  const int width = h.biWidth;
  const int height = std::abs(h.biHeight);
  // Rounds a row up to whole 4-byte units: 3 pixels of 24 bits take 72 bits, so 12 bytes.
  const std::size_t pitch = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
  const std::uint32_t paletteMax = indexed ? 1u << bpp : 0;
  const std::uint32_t paletteSize = h.biClrUsed == 0 ? paletteMax : std::min(h.biClrUsed, paletteMax);
  // The palette (or the masks) follows the header.
  const auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(&info) + sizeof h);
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (h.biCompression == BI_BITFIELDS) std::memcpy(masks, palette, sizeof masks);

  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = bits + static_cast<std::size_t>(h.biHeight > 0 ? height - 1 - y : y) * pitch;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (indexed) {
        const int bitOffset = x * bpp;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const std::uint32_t index = (row[bitOffset / 8] >> (8 - bpp - bitOffset % 8)) & (paletteMax - 1);
        const RGBQUAD c = index < paletteSize ? palette[index] : RGBQUAD{0, 0, 0, 0};
        out[x] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
      } else if (bpp == 16) {
        const std::uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
        out[x] = qRgb(MaskedChannel(v, masks[0]), MaskedChannel(v, masks[1]), MaskedChannel(v, masks[2]));
      } else {
        out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      }
    }
  }
  return image;
}
