// Support for the waveform display's tests on real OpenGL (under xvfb-run):
// a shown drawing surface, a renderer drawing in normalised device
// coordinates, pixel reads and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "render/GLDevice.h"
#include "render/WS3DRenderer.h"
#include "render/WS3DSurface.h"

namespace wavescope {

struct TRgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TRgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

TRgb PixelAt(const QImage& image, int x, int y);

// A toolkit colour $00BBGGRR as floats, opaque.
TFourSingleArray ColorOf(unsigned bgr, float alpha = 1);

// The centre of pixel column x (from the left) or row y (from the top) in
// normalised device coordinates, for a surface of the given size.
float ColumnX(int x, int width);
float RowY(int y, int height);

// Where screenshots go: build/test-screenshots/<name>.png.
std::string ScreenshotPath(const std::string& name);

// A surface shown on the screen and exposed.
class GLSurfaceTest : public ::testing::Test {
 protected:
  void ShowSurface(int width, int height);
  // A renderer on the surface whose matrices are the identity, so that
  // vertices are given in normalised device coordinates.
  std::unique_ptr<TDXRenderer> MakeRenderer(std::uint32_t samples);
  std::shared_ptr<TDXVertexBuffer> MakeBuffer(TDXRenderer& renderer, std::vector<TDXVertex> vertices);
  // Binds the buffer and draws it with the topology and blend state: all of
  // it, or vertexCount vertices from its first.
  void DrawAll(TDXRenderer& renderer, const std::shared_ptr<TDXVertexBuffer>& buffer, TDXPrimitiveTopology topology,
               const TDXBlendDesc& blend = kDXDefaultBlendDesc, std::optional<std::uint32_t> vertexCount = {});

  // A vertical line through the whole height at pixel column x.
  std::vector<TDXVertex> Column(int x, const TFourSingleArray& color) const;
  // Two triangles over columns x0 to x1 (inclusive) of the whole height.
  std::vector<TDXVertex> Band(int x0, int x1, const TFourSingleArray& color) const;

  TWS3DSurface surface;
  int width = 0, height = 0;
};

}  // namespace wavescope
