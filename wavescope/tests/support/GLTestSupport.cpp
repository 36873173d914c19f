/*
 * Puts a real window on screen and draws hand-made vertices on it, so that a test can compare
 * pixels with known colours. ShowSurface has to run first: it stores the width and height that
 * size the renderer and turn pixel columns into coordinates. A test then makes a renderer, fills a
 * buffer through its device and hands both to DrawAll.
 */
#include "GLTestSupport.h"

#include <QDir>
#include <QTest>

namespace wavescope {

TRgb PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {qRed(p), qGreen(p), qBlue(p)};
}

// The lowest byte is red: 0x008000 gives {0, 128/255, 0, alpha}.
TFourSingleArray ColorOf(unsigned bgr, float alpha) {
  return {static_cast<float>(bgr & 0xFF) / 255, static_cast<float>((bgr >> 8) & 0xFF) / 255,
          static_cast<float>((bgr >> 16) & 0xFF) / 255, alpha};
}

// The added half aims at the pixel's centre instead of its edge: column 0 of 4 gives 0.5 * 2 / 4 -
// 1 = -0.75.
float ColumnX(int x, int width) { return (static_cast<float>(x) + 0.5f) * 2 / static_cast<float>(width) - 1; }

// Rows count downwards while y points up, hence the subtraction: row 0 of 4 gives 0.75.
float RowY(int y, int height) { return 1 - (static_cast<float>(y) + 0.5f) * 2 / static_cast<float>(height); }

std::string ScreenshotPath(const std::string& name) {
  const QString folder = QStringLiteral(STELLBROOK_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  return (folder + "/" + QString::fromStdString(name) + ".png").toStdString();
}

void GLSurfaceTest::ShowSurface(int w, int h) {
  width = w;
  height = h;
  surface.setPosition(0, 0);
  surface.resize(w, h);
  surface.show();
  // A failed ASSERT leaves only this function; the calling test runs on unless it checks for the
  // failure.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
  ASSERT_TRUE(surface.IsExposedForDrawing());
}

std::unique_ptr<TDXRenderer> GLSurfaceTest::MakeRenderer(std::uint32_t samples) {
  auto renderer = std::make_unique<TDXRenderer>(&surface, width, height, samples);
  const TWSMatrix identity = IdentityMatrix();
  renderer->Shader()->SetMatrices(renderer->DeviceContext().get(), identity, identity, identity);
  return renderer;
}

std::shared_ptr<TDXVertexBuffer> GLSurfaceTest::MakeBuffer(TDXRenderer& renderer, std::vector<TDXVertex> vertices) {
  std::shared_ptr<TDXVertexBuffer> buffer;
  EXPECT_EQ(renderer.Device()->CreateBuffer(std::move(vertices), buffer), S_OK);
  return buffer;
}

void GLSurfaceTest::DrawAll(TDXRenderer& renderer, const std::shared_ptr<TDXVertexBuffer>& buffer,
                            TDXPrimitiveTopology topology, const TDXBlendDesc& blend,
                            std::optional<std::uint32_t> vertexCount) {
  TDXDeviceContext* context = renderer.DeviceContext().get();
  std::shared_ptr<TDXBlendState> state;
  if (!(blend == kDXDefaultBlendDesc)) {
    ASSERT_EQ(renderer.Device()->CreateBlendState(blend, state), S_OK);
  }
  // Bound on every call, null for the default blending, so that the state of an earlier draw does
  // not carry over.
  context->OMSetBlendState(state, {1, 1, 1, 1}, kDXDefaultSampleMask);
  context->IASetVertexBuffers(0, buffer, kDXVertexStride, 0);
  context->IASetPrimitiveTopology(topology);
  context->Draw(vertexCount.value_or(buffer ? buffer->VertexCount() : 0), 0);
}

std::vector<TDXVertex> GLSurfaceTest::Column(int x, const TFourSingleArray& color) const {
  const float cx = ColumnX(x, width);
  return {{{cx, 1, 0.5f}, color}, {{cx, -1, 0.5f}, color}};
}

std::vector<TDXVertex> GLSurfaceTest::Band(int x0, int x1, const TFourSingleArray& color) const {
  const float left = static_cast<float>(x0) * 2 / static_cast<float>(width) - 1;
  // x1 + 1 gives the right edge of the last column: columns 1 to 2 of 4 span -0.5 to 0.5.
  const float right = static_cast<float>(x1 + 1) * 2 / static_cast<float>(width) - 1;
  return {{{left, 1, 0.5f}, color},  {{left, -1, 0.5f}, color}, {{right, -1, 0.5f}, color},
          {{right, -1, 0.5f}, color}, {{right, 1, 0.5f}, color}, {{left, 1, 0.5f}, color}};
}

}  // namespace wavescope
