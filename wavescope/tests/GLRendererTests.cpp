// The renderer on real OpenGL (Mesa llvmpipe under Xvfb): colours, lines,
// matrices, the selection blend, multisampling, and the failures of device
// and shader creation, read back pixel by pixel.
#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include "GLTestSupport.h"
#include "RendererTestSupport.h"
#include "render/WS3DResources.h"

namespace wavescope {
namespace {

// The three channels differ, so red and blue swapped on the way to the screen would fail the
// comparison with (16, 32, 64).
constexpr unsigned kBackColor = 0x00402010;  // $00BBGGRR: red 16, green 32, blue 64

// A surface of 160 x 100 pixels.
class GLRendererOneSample : public GLSurfaceTest {
 protected:
  // Only the window is made here. Each test makes its own renderer, so it can choose the sample
  // count or expect the creation to fail.
  void SetUp() override { ShowSurface(160, 100); }
};

// The parameter is the sample count given to MakeRenderer. Tests on this class run for each listed
// count, those on the base class fix their own.
class GLRenderer : public GLRendererOneSample, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(GLRenderer, ClearToTheBackColourReadsItsBytes) {
  auto renderer = MakeRenderer(GetParam());
  // Declared after the renderer, so it is destroyed first, while the device context it points to
  // still exists. Its end also gives up the OpenGL context that Clear made current.
  TDXFlushGuard frame(renderer->DeviceContext().get());
  ASSERT_EQ(renderer->Clear(ColorOf(kBackColor)), S_OK);
  const QImage image = ReadRenderTarget(*renderer->DeviceContext());
  for (auto [x, y] : {std::pair{0, 0}, {159, 99}, {80, 50}}) EXPECT_EQ(PixelAt(image, x, y), (TRgb{16, 32, 64}));
  EXPECT_EQ(renderer->Present(), S_OK);
}

TEST_P(GLRenderer, LineStripFromMinusOneToOneSpansTheSurfaceEdgeToEdge) {
  auto renderer = MakeRenderer(GetParam());
  TDXFlushGuard frame(renderer->DeviceContext().get());
  const float y = RowY(40, height);
  const TFourSingleArray white = ColorOf(0xFFFFFF);
  // Two segments share the vertex at x = 0.25, so the count below also covers the joint between
  // them.
  auto strip = MakeBuffer(*renderer, {{{-1, y, 0.5f}, white}, {{0.25f, y, 0.5f}, white}, {{1, y, 0.5f}, white}});
  ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
  DrawAll(*renderer, strip, dxptLineStrip);
  const QImage image = ReadRenderTarget(*renderer->DeviceContext());
  int lit = 0;
  // Only pure white counts: a gap, or a pixel blended with the black background, leaves the sum
  // below 160.
  for (int x = 0; x < width; ++x) lit += PixelAt(image, x, 40) == TRgb{255, 255, 255};
  EXPECT_EQ(lit, width);
  // The rows above and below, checked at opposite ends, show the line is level and one pixel high.
  EXPECT_EQ(PixelAt(image, 0, 39), (TRgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(image, 159, 41), (TRgb{0, 0, 0}));
}

TEST_P(GLRenderer, WorldMatrixTranslatedInRowThreeMovesTheLineByItsPixels) {
  // A translation of 2 x 15 / 160 in normalised units is 15 pixels: the line
  // drawn for column 20 lights column 35.
  auto renderer = MakeRenderer(GetParam());
  TDXFlushGuard frame(renderer->DeviceContext().get());
  auto line = MakeBuffer(*renderer, Column(20, ColorOf(0x00FF00)));
  const TWSMatrix identity = IdentityMatrix();
  // Column 20 has its centre at 2 x 20.5 / 160 - 1 = -0.74375; adding 0.1875 gives -0.55625, the
  // centre of column 35. View and projection are the identity, so no depth division scales the
  // shift. A transposed matrix would put the translation into w instead of x.
  ASSERT_EQ(renderer->Shader()->SetMatrices(renderer->DeviceContext().get(), MatrixTranslation(30.0 / 160, 0, 0),
                                            identity, identity),
            S_OK);
  ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
  DrawAll(*renderer, line, dxptLineList);
  const QImage image = ReadRenderTarget(*renderer->DeviceContext());
  EXPECT_EQ(PixelAt(image, 35, 50), (TRgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(image, 20, 50), (TRgb{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Samples, GLRenderer, ::testing::Values(1u, 4u));

TEST_F(GLRendererOneSample, OnePixelLineLightsItsExactColumnInItsExactColour) {
  auto renderer = MakeRenderer(1);
  TDXFlushGuard frame(renderer->DeviceContext().get());
  auto line = MakeBuffer(*renderer, Column(37, ColorOf(0x4DC812)));  // red 18, green 200, blue 77
  ASSERT_EQ(renderer->Clear(ColorOf(kBackColor)), S_OK);
  DrawAll(*renderer, line, dxptLineList);
  const QImage image = ReadRenderTarget(*renderer->DeviceContext());
  // Every row is checked, so the line must reach both the top and the bottom edge. ASSERT stops at
  // the first bad row instead of reporting up to 300 failures.
  for (int y = 0; y < height; ++y) {
    ASSERT_EQ(PixelAt(image, 37, y), (TRgb{18, 200, 77})) << "row " << y;
    ASSERT_EQ(PixelAt(image, 36, y), (TRgb{16, 32, 64})) << "row " << y;
    ASSERT_EQ(PixelAt(image, 38, y), (TRgb{16, 32, 64})) << "row " << y;
  }
}

TEST_F(GLRendererOneSample, SelectionBlendBrightensTheBackgroundByTheSelectionColour) {
  // dest x (1 + src): 64 x (1 + 128/255) = 96.1 on a $404040 background under
  // a $808080 selection; a marker drawn after it keeps its own colour.
  auto renderer = MakeRenderer(1);
  TDXFlushGuard frame(renderer->DeviceContext().get());
  // The alpha of 135 / 255 must not weigh in: with it the result would be 64 + 64 x 128/255 x
  // 135/255 = 81, not 96.
  auto band = MakeBuffer(*renderer, Band(40, 119, ColorOf(0x808080, 135.0f / 255)));
  auto marker = MakeBuffer(*renderer, Column(80, ColorOf(0x00FF00)));
  ASSERT_EQ(renderer->Clear(ColorOf(0x404040)), S_OK);
  DrawAll(*renderer, band, dxptTriangleList, kDXSelectionBlendDesc);
  // Drawn without the selection blend. Were that state left over from the band, green on 96 would
  // give (96, 192, 96) instead of (0, 255, 0).
  DrawAll(*renderer, marker, dxptLineList);
  const QImage image = ReadRenderTarget(*renderer->DeviceContext());
  EXPECT_EQ(PixelAt(image, 60, 50), (TRgb{96, 96, 96}));
  EXPECT_EQ(PixelAt(image, 39, 50), (TRgb{64, 64, 64}));
  EXPECT_EQ(PixelAt(image, 120, 50), (TRgb{64, 64, 64}));
  EXPECT_EQ(PixelAt(image, 80, 50), (TRgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(image, 81, 50), (TRgb{96, 96, 96}));
}

TEST_F(GLRendererOneSample, DrawPastTheEndOfABufferDrawsWhatItHolds) {
  auto renderer = MakeRenderer(1);
  TDXFlushGuard frame(renderer->DeviceContext().get());
  auto line = MakeBuffer(*renderer, Column(10, ColorOf(0xFFFFFF)));
  ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
  // The last argument asks for a million vertices from a buffer of two; the draw has to be cut to
  // the two that exist.
  DrawAll(*renderer, line, dxptLineList, kDXDefaultBlendDesc, 1000000);
  const QImage image = ReadRenderTarget(*renderer->DeviceContext());
  EXPECT_EQ(PixelAt(image, 10, 50), (TRgb{255, 255, 255}));
  EXPECT_EQ(PixelAt(image, 80, 50), (TRgb{0, 0, 0}));
}

TEST_F(GLRendererOneSample, BufferUploadedOnItsFirstDrawFreesItsVertices) {
  auto renderer = MakeRenderer(1);
  TDXFlushGuard frame(renderer->DeviceContext().get());
  auto line = MakeBuffer(*renderer, Column(10, ColorOf(0xFFFFFF)));
  // Making the buffer only keeps the vertices in memory; the upload waits for the first draw.
  EXPECT_EQ(line->PendingVertices().size(), 2u);
  ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
  DrawAll(*renderer, line, dxptLineList);
  EXPECT_TRUE(line->PendingVertices().empty());
  EXPECT_NE(line->DeviceName(TDXNameKind::dxnkBuffer), 0u);
  // The count outlives the freed vertices, so later draws still know how much the buffer holds.
  EXPECT_EQ(line->VertexCount(), 2u);
}

TEST_F(GLRendererOneSample, BufferOfAReleasedDeviceIsNeverDrawn) {
  auto first = MakeRenderer(1);
  auto old = MakeBuffer(*first, Column(10, ColorOf(0xFFFFFF)));
  // The buffer object outlives its device here. OpenGL names belong to a context, so the next
  // device may hand out the same number for a different buffer.
  first.reset();
  auto renderer = MakeRenderer(1);
  TDXFlushGuard frame(renderer->DeviceContext().get());
  ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
  EXPECT_FALSE(IsLive(old));
  // Drawing the stale buffer must be a harmless no-op: column 10 stays black.
  DrawAll(*renderer, old, dxptLineList);
  EXPECT_EQ(PixelAt(ReadRenderTarget(*renderer->DeviceContext()), 10, 50), (TRgb{0, 0, 0}));
}

TEST_F(GLRendererOneSample, ClearAndPresentAfterTheReleaseFail) {
  auto renderer = MakeRenderer(1);
  ASSERT_EQ(renderer->ReleaseDeviceResources(), S_OK);
  EXPECT_EQ(renderer->Clear(ColorOf(0)), E_FAIL);
  EXPECT_EQ(renderer->Present(), E_FAIL);
}

TEST_F(GLRendererOneSample, PresentSkipsTheSwapWhileTheWindowIsNotExposed) {
  auto renderer = MakeRenderer(1);
  QOpenGLContext* context = GLContextOf(*renderer->Device());
  surface.hide();
  // Runs the event loop so that the hiding is processed before the exposure is read.
  QTest::qWait(50);
  EXPECT_FALSE(surface.IsExposedForDrawing());
  EXPECT_EQ(renderer->Clear(ColorOf(0)), S_OK);
  // There is no flush guard in this test, so Present itself has to give up the context, even when
  // it skips the swap.
  EXPECT_EQ(renderer->Present(), E_FAIL);
  EXPECT_EQ(context->thread(), nullptr);  // given up all the same
  surface.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
  EXPECT_EQ(renderer->Clear(ColorOf(0)), S_OK);
  EXPECT_EQ(renderer->Present(), S_OK);
}

TEST_F(GLRendererOneSample, BetweenFramesTheContextBelongsToNoThread) {
  auto renderer = MakeRenderer(1);
  QOpenGLContext* context = GLContextOf(*renderer->Device());
  ASSERT_NE(context, nullptr);
  // Qt lets a context be made current only in the thread it belongs to; one that belongs to none
  // can be taken over by whichever thread draws next.
  EXPECT_EQ(context->thread(), nullptr);
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
  {
    TDXFlushGuard frame(renderer->DeviceContext().get());
    ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
    EXPECT_EQ(QOpenGLContext::currentContext(), context);
    // A frame that ends without presenting gives the context up as well.
  }
  EXPECT_EQ(context->thread(), nullptr);
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

using GLDeviceCreation = GLRendererOneSample;

TEST_F(GLDeviceCreation, SampleCountsUpToTheMaximumMakeADevice) {
  auto renderer = MakeRenderer(1);
  GLint maxSamples = 0;
  {
    TDXFlushGuard frame(renderer->DeviceContext().get());
    ASSERT_EQ(renderer->Clear(ColorOf(0)), S_OK);
    // The query needs a current context, which Clear provides; the block's end gives it up before
    // further renderers are made.
    QOpenGLContext::currentContext()->functions()->glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  }
  ASSERT_GE(maxSamples, 4);
  // Taken while the first renderer is alive, so it is included; an equal count at the end shows
  // that neither the successful nor the refused attempts left a device behind.
  const int before = LiveGLDeviceCount();
  for (std::uint32_t samples : {1u, 2u, static_cast<std::uint32_t>(maxSamples)})
    EXPECT_EQ(RendererCreationError(surface, width, height, samples), "") << samples;
  for (std::uint32_t samples : {0u, 8u, static_cast<std::uint32_t>(maxSamples) + 1})
    EXPECT_EQ(RendererCreationError(surface, width, height, samples), "Failed to initialize Direct3D 11!") << samples;
  EXPECT_EQ(LiveGLDeviceCount(), before);
}

struct BrokenShader {
  // Becomes the suffix of the test's name, so it must be unique and hold only characters
  // googletest accepts.
  const char* name;
  // The shader resource to replace; the other stage keeps its regular source.
  const char* resource;
  const char* source;
};

class GLBrokenShader : public GLRendererOneSample, public ::testing::WithParamInterface<BrokenShader> {};

TEST_P(GLBrokenShader, FailsToInitializeTheShadersAndFreesEverything) {
  const int before = LiveGLDeviceCount();
  {
    // The override lasts only for this block, so the renderer made further down gets the regular
    // shaders again.
    TResourceOverride broken("SHADERS", GetParam().resource, GetParam().source);
    EXPECT_EQ(RendererCreationError(surface, width, height, 4), "Failed to initialize shader(s).");
  }
  EXPECT_EQ(LiveGLDeviceCount(), before);
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
  // The surface takes a working renderer afterwards.
  auto renderer = MakeRenderer(4);
  TDXFlushGuard frame(renderer->DeviceContext().get());
  ASSERT_EQ(renderer->Clear(ColorOf(kBackColor)), S_OK);
  EXPECT_EQ(PixelAt(ReadRenderTarget(*renderer->DeviceContext()), 5, 5), (TRgb{16, 32, 64}));
}

// The cases fail at successive steps: compiling either stage, linking, and matching the inputs to
// the vertex layout. The last one uses NORMAL in gl_Position because a linker may drop an unused
// input, and then nothing would mismatch.
INSTANTIATE_TEST_SUITE_P(
    Sources, GLBrokenShader,
    ::testing::Values(
        BrokenShader{"VertexStageDoesNotCompile", "VERTEXSHADERWS3D", "#version 330 core\nvoid main() { broken }\n"},
        BrokenShader{"PixelStageDoesNotCompile", "PIXELSHADERWS3D", "#version 330 core\nvoid main() { broken }\n"},
        // Compiles, but a program needs a main in every stage.
        BrokenShader{"StagesDoNotLink", "PIXELSHADERWS3D",
                     "#version 330 core\nout vec4 c;\nvoid notMain() { c = vec4(1); }\n"},
        BrokenShader{"InputNotInTheLayout", "VERTEXSHADERWS3D",
                     "#version 330 core\nin vec3 NORMAL;\nout vec4 vertexColor;\n"
                     "void main() { gl_Position = vec4(NORMAL, 1); vertexColor = vec4(1); }\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wavescope
