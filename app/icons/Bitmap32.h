// Our small stand-in for the 32-bit bitmaps of the Graphics32 pack that the
// icon chain draws with: a width × height surface of TColor32 pixels held by
// a memory back end, a resampler it owns, and Draw, which scales a source
// bitmap into a rectangle through the source's resampler and replaces the
// pixels there (no blending).
//
// TColor32 is 0xAARRGGBB with straight (not premultiplied) alpha, the layout
// of FreeImage's 32-bit pixels and of QImage::Format_ARGB32 on this machine.
// Rows are top-down. GUI thread only.
#pragma once

#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>

using TColor32 = std::uint32_t;

inline constexpr TColor32 Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF) {
  return TColor32{a} << 24 | TColor32{r} << 16 | TColor32{g} << 8 | b;
}
inline constexpr std::uint8_t AlphaComponent(TColor32 c) { return static_cast<std::uint8_t>(c >> 24); }
inline constexpr std::uint8_t RedComponent(TColor32 c) { return static_cast<std::uint8_t>(c >> 16); }
inline constexpr std::uint8_t GreenComponent(TColor32 c) { return static_cast<std::uint8_t>(c >> 8); }
inline constexpr std::uint8_t BlueComponent(TColor32 c) { return static_cast<std::uint8_t>(c); }

// The memory of a bitmap's surface. The plain back end clears a new surface
// to 0 when asked; derived back ends may skip that.
class TMemoryBackend {
 public:
  virtual ~TMemoryBackend() = default;

  void ChangeSize(std::size_t pixelCount, bool clearBuffer) { InitializeSurface(pixelCount, clearBuffer); }
  TColor32* Bits() { return FBits.get(); }
  const TColor32* Bits() const { return FBits.get(); }

 protected:
  virtual void InitializeSurface(std::size_t pixelCount, bool clearBuffer);

  std::unique_ptr<TColor32[]> FBits;
};

class TBitmap32;

class TCustomResampler {
 public:
  virtual ~TCustomResampler() = default;
  // Scales srcRect of src onto dstRect of dst; only the part of dstRect that
  // lies inside dst is written.
  virtual void Resample(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect) const = 0;
};

class TBitmap32 {
 public:
  TBitmap32();  // on a TMemoryBackend, with a box-kernel resampler
  explicit TBitmap32(std::unique_ptr<TMemoryBackend> backend);
  ~TBitmap32();
  TBitmap32(const TBitmap32&) = delete;
  TBitmap32& operator=(const TBitmap32&) = delete;

  // A new surface, cleared to 0 by the plain back end. A size of 0 or less in
  // either direction gives the empty bitmap (0 × 0).
  void SetSize(int width, int height);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0; }
  QRect BoundsRect() const { return QRect(0, 0, FWidth, FHeight); }

  TColor32* ScanLine(int y) { return FBackend->Bits() + static_cast<std::size_t>(y) * FWidth; }
  const TColor32* ScanLine(int y) const { return FBackend->Bits() + static_cast<std::size_t>(y) * FWidth; }
  TColor32 Pixel(int x, int y) const { return ScanLine(y)[x]; }
  void SetPixel(int x, int y, TColor32 c) { ScanLine(y)[x] = c; }
  void Clear(TColor32 color);

  const TCustomResampler& Resampler() const { return *FResampler; }
  void SetResampler(std::unique_ptr<TCustomResampler> resampler);

  // Draws srcRect of source into dstRect of this bitmap, scaled by the
  // source's resampler.
  void Draw(const QRect& dstRect, const QRect& srcRect, const TBitmap32& source);

 private:
  std::unique_ptr<TMemoryBackend> FBackend;
  std::unique_ptr<TCustomResampler> FResampler;
  int FWidth = 0;
  int FHeight = 0;
};
