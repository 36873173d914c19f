// The renderer and the colour shader on the recording fake device: what
// creation makes and in which order, how failures are reported and what they
// leave behind, the matrices in the constant buffer, Clear and Present.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "FakeDXDevice.h"
#include "RendererTestSupport.h"
#include "render/WS3DRenderer.h"
#include "render/WS3DResources.h"

namespace wavescope {
namespace {

// The trace is compared as a whole, so an extra call fails the test just as a missing or misplaced
// one does. Map, Unmap and VSSetConstantBuffers are the trace of one SetMatrices call: creation
// already uploads the matrices once.
TEST(DXRenderer, CreationMakesTheDeviceTheShadersAndTheMatricesInOrder) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 800, 400, 4);
  EXPECT_TRUE(renderer.Ready());
  EXPECT_FALSE(renderer.EnableVSync());
  EXPECT_EQ(renderer.CurrentFeatureLevel(), kDXFeatureLevel11_0);
  const std::vector<std::string> expected{
      "CreateDeviceAndSwapChain(800, 400, 4)",
      "RSSetViewports",
      "CreateVertexShader",
      "CreatePixelShader",
      "CreateInputLayout",
      "CreateConstantBuffer",
      "Map",
      "Unmap",
      "VSSetConstantBuffers(0)",
      "IASetInputLayout",
      "VSSetShader",
      "PSSetShader",
      "Flush",  // the context is given up: it belongs to no thread between frames
  };
  EXPECT_EQ(window.Log().Trace(), expected);
  const TDXViewport& v = renderer.Viewport();
  EXPECT_EQ(std::vector<float>({v.TopLeftX, v.TopLeftY, v.Width, v.Height, v.MinDepth, v.MaxDepth}),
            std::vector<float>({0, 0, 800, 400, 0, 1}));
  EXPECT_EQ(renderer.ModelMatrix(), IdentityMatrix());
  EXPECT_EQ(renderer.ViewMatrix(), MatrixTranslation(0, 0, 3));
  EXPECT_EQ(renderer.ProjMatrix(), DefaultProjectionMatrix(800, 400));
}

TEST(DXRenderer, ConstantBufferHoldsTheThreeMatricesTransposed) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 800, 400, 1);
  // A world matrix other than the identity, with three different numbers, makes it visible where
  // the model matrix lands and in which order its elements lie.
  const TWSMatrix world = MatrixTranslation(7, 8, 9);
  ASSERT_EQ(renderer.Shader()->SetMatrices(renderer.DeviceContext().get(), world, renderer.ViewMatrix(),
                                           renderer.ProjMatrix()),
            S_OK);
  float stored[48];
  const TDXConstantBuffer& buffer = *renderer.Shader()->MatrixBuffer();
  // Three matrices of 16 floats are 48 floats of 4 bytes, 192 bytes. The size is asserted first
  // because the memcpy below reads that many.
  ASSERT_EQ(buffer.ByteWidth(), 192u);
  std::memcpy(stored, buffer.Data(), sizeof stored);
  // Column after column: element [r][c] of a matrix sits at float c * 4 + r.
  // Projection at 0: [2][3] = 1 at float 14, [3][2] = -100/99 at float 11.
  EXPECT_EQ(stored[14], 1.0f);
  // -100/99 has no exact float, hence the comparison with tolerance; the other values here are
  // whole numbers and are compared exactly.
  EXPECT_FLOAT_EQ(stored[11], -1.0101010f);
  // View at 16: its translation (0, 0, 3) in row 3 is [3][2] at float 16 + 11.
  EXPECT_EQ(stored[16 + 11], 3.0f);
  // Model at 32: (7, 8, 9) in row 3 at floats 32 + 3, 32 + 7, 32 + 11.
  EXPECT_EQ(stored[32 + 3], 7.0f);
  EXPECT_EQ(stored[32 + 7], 8.0f);
  EXPECT_EQ(stored[32 + 11], 9.0f);
  // Float 12 of the model matrix is where the 7 would sit if the matrix were stored untransposed.
  EXPECT_EQ(stored[32 + 12], 0.0f);
}

TEST(DXRenderer, FailingMapReturnsItsCodeAndBindsNothing) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 100, 100, 1);
  // Drops the entries made by creation, so that the trace below holds nothing but the failed call.
  window.Log().Reset();
  window.MapResult = E_OUTOFMEMORY;
  const TWSMatrix i = IdentityMatrix();
  EXPECT_EQ(renderer.Shader()->SetMatrices(renderer.DeviceContext().get(), i, i, i), E_OUTOFMEMORY);
  // No VSSetConstantBuffers follows: after a failed Map the shader returns at once and binds no
  // buffer.
  EXPECT_EQ(window.Log().Trace(), std::vector<std::string>{"Map(failed)"});
}

struct CreationFailure {
  const char* name;
  // A pointer to member lets each row of the table pick the creation step that fails; the test
  // applies it to its own window with the .* operator.
  std::atomic<HRESULT> TFakeDXWindow::*knob;
  const char* text;
};

class DXRendererCreationFailure : public ::testing::TestWithParam<CreationFailure> {};

// A later step fails with more already made: in the ConstantBuffer row the device, both shaders
// and the input layout exist by then. Both live counts must still come back to 0.
TEST_P(DXRendererCreationFailure, RaisesItsTextAndLeavesNothingBehind) {
  TFakeDXWindow window;
  window.*GetParam().knob = E_FAIL;
  EXPECT_EQ(RendererCreationError(window, 640, 480, 4), GetParam().text);
  EXPECT_EQ(window.LiveDevices(), 0);
  EXPECT_EQ(window.LiveObjects(), 0);
}

// The four shader steps share one text, so the exception does not tell which of them failed. Only
// the row's name in the test output does.
INSTANTIATE_TEST_SUITE_P(
    Steps, DXRendererCreationFailure,
    ::testing::Values(
        CreationFailure{"Device", &TFakeDXWindow::CreateDeviceResult, "Failed to initialize Direct3D 11!"},
        CreationFailure{"VertexShader", &TFakeDXWindow::CreateVertexShaderResult, "Failed to initialize shader(s)."},
        CreationFailure{"PixelShader", &TFakeDXWindow::CreatePixelShaderResult, "Failed to initialize shader(s)."},
        CreationFailure{"InputLayout", &TFakeDXWindow::CreateInputLayoutResult, "Failed to initialize shader(s)."},
        CreationFailure{"ConstantBuffer", &TFakeDXWindow::CreateConstantBufferResult,
                        "Failed to initialize shader(s)."}),
    [](const auto& p) { return std::string(p.param.name); });

struct SizeCase {
  int width, height;
  std::uint32_t samples;
  bool made;
};

class DXRendererSize : public ::testing::TestWithParam<SizeCase> {};

// The fake allows 4 samples, as llvmpipe does.
TEST_P(DXRendererSize, IsMadeOnlyForASizeAndASampleCountTheDeviceCanDo) {
  TFakeDXWindow window;
  const SizeCase c = GetParam();
  EXPECT_EQ(RendererCreationError(window, c.width, c.height, c.samples), c.made ? "" : "Failed to initialize Direct3D 11!");
  // This holds for the sizes that work as well: the renderer made inside RendererCreationError is
  // gone when the helper returns.
  EXPECT_EQ(window.LiveDevices(), 0);
}

// Each bad row breaks one condition only: a sample count of 0 or above 4 comes with a good size,
// and a width or height below 1 comes with one sample.
INSTANTIATE_TEST_SUITE_P(Cases, DXRendererSize,
                         ::testing::Values(SizeCase{1, 1, 1, true}, SizeCase{800, 400, 4, true},
                                           SizeCase{800, 400, 0, false}, SizeCase{800, 400, 5, false},
                                           SizeCase{800, 400, 8, false}, SizeCase{0, 400, 1, false},
                                           SizeCase{800, -1, 1, false}));

TEST(DXRenderer, ReleasedRendererRefusesClearAndPresent) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 320, 200, 1);
  // Clear and Present succeed once first, so their E_FAIL further down can only be due to the
  // release.
  ASSERT_EQ(renderer.Clear({0, 0, 0, 1}), S_OK);
  ASSERT_EQ(renderer.Present(), S_OK);
  EXPECT_EQ(renderer.ReleaseDeviceResources(), S_OK);
  EXPECT_FALSE(renderer.Ready());
  EXPECT_EQ(renderer.Device(), nullptr);
  EXPECT_EQ(window.LiveDevices(), 0);
  EXPECT_EQ(window.LiveObjects(), 0);
  EXPECT_EQ(renderer.Clear({0, 0, 0, 1}), E_FAIL);
  EXPECT_EQ(renderer.Present(), E_FAIL);
  // A second release is answered with E_FAIL and has nothing left to free.
  EXPECT_EQ(renderer.ReleaseDeviceResources(), E_FAIL);
  EXPECT_EQ(window.Log().Presents(), 1);
}

TEST(DXRenderer, CreatingAgainReleasesTheFirstDevice) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 320, 200, 1);
  // The renderer already owns a device from its constructor. One live device afterwards, not two,
  // shows that the first was let go, and the viewport takes the new width.
  ASSERT_EQ(renderer.CreateDeviceResources(&window, 640, 400, 4), S_OK);
  EXPECT_EQ(window.LiveDevices(), 1);
  EXPECT_EQ(renderer.Viewport().Width, 640.0f);
}

TEST(DXRenderer, ClearHandsOnTheColourAndTheDevicesAnswer) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 320, 200, 1);
  EXPECT_EQ(renderer.Clear({0.25f, 0.5f, 0.75f, 1}), S_OK);
  window.ClearResult = E_FAIL;
  EXPECT_EQ(renderer.Clear({1, 1, 1, 1}), E_FAIL);
  // Only the first colour is in the list: the fake does not record a Clear that it answers with a
  // failure.
  EXPECT_EQ(window.Log().Clears(), (std::vector<TFourSingleArray>{{0.25f, 0.5f, 0.75f, 1}}));
}

TEST(DXRenderer, PresentDoesNotWaitForTheVerticalBlankAndPassesAFailure) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 320, 200, 1);
  EXPECT_EQ(renderer.Present(), S_OK);
  window.PresentResult = E_FAIL;  // as for a window that is not exposed
  EXPECT_EQ(renderer.Present(), E_FAIL);
  const auto trace = window.Log().Trace();
  // The 0 is the sync interval, which in Direct3D means presenting without waiting for the
  // vertical blank. The failed call leaves no such entry, so the count is 1 after two calls.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Present(0)"), 1);
  EXPECT_EQ(window.Log().Presents(), 1);
}

// A shader that describes no input layout: the abstract shader's slot 0.
class TLayoutlessShader : public TDXAbstractShader {
  friend class TDXAbstractShader;
};

TEST(DXShader, WithoutAnInputLayoutFailsToInitialize) {
  TFakeDXWindow window;
  TDXDeviceObjects objects;
  // The device is made directly, without a TDXRenderer, because the renderer would create its own
  // colour shader on it and add to the live objects.
  ASSERT_EQ(window.CreateDeviceAndSwapChain({64, 64, 1}, objects), S_OK);
  try {
    TDXAbstractShader::Create<TLayoutlessShader>(objects.Device);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to initialize shader(s).");
  }
  // objects still holds the device at this point, so LiveObjects counts what was made through a
  // device and not the device itself.
  EXPECT_EQ(window.LiveObjects(), 0);
}

TEST(DXShader, ColourShaderDescribesPositionAndColourBehindIt) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 64, 64, 1);
  window.Log().Reset();
  // Position at 0 (3 floats), colour directly behind it at 12 (4 floats): a
  // buffer of one vertex holds exactly one vertex of that layout.
  std::shared_ptr<TDXVertexBuffer> one;
  ASSERT_EQ(renderer.Device()->CreateBuffer({TDXVertex{}}, one), S_OK);
  auto* context = renderer.DeviceContext().get();
  // The stride of 28 is 12 bytes of position and 16 of colour. From offset 0 the one vertex ends
  // exactly at the buffer's end; from offset 4 it would need 4 + 28 = 32 bytes.
  context->IASetVertexBuffers(0, one, 28, 0);
  context->IASetPrimitiveTopology(dxptLineList);
  context->Draw(1, 0);
  context->IASetVertexBuffers(0, one, 28, 4);  // the colour would end 4 bytes past the buffer
  context->Draw(1, 0);
  const auto draws = window.Log().Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_TRUE(draws[0].Drawn);
  // The fake still records a draw that reaches past the buffer, but marks it as not drawn. A test
  // has to look at Drawn and not only at the number of draws.
  EXPECT_FALSE(draws[1].Drawn);
}

TEST(DXResources, ShaderSourcesAreGlsl330AndAMissingOneRaisesNotFound) {
  for (const char* name : {"VERTEXSHADERWS3D", "PIXELSHADERWS3D"})
    EXPECT_TRUE(LoadProgramResource("SHADERS", name).startsWith("#version 330 core")) << name;
  EXPECT_THROW(LoadProgramResource("SHADERS", "NOSUCHSHADER"), EResourceNotFound);
  {
    // The override lasts as long as this object. The check after the block shows that the built-in
    // source is back, so later tests are not affected.
    TResourceOverride broken("SHADERS", "PIXELSHADERWS3D", "broken");
    EXPECT_EQ(LoadProgramResource("SHADERS", "PIXELSHADERWS3D"), "broken");
  }
  EXPECT_NE(LoadProgramResource("SHADERS", "PIXELSHADERWS3D"), "broken");
}

TEST(DXFakeDevice, RecordsEachDrawWithTheStateItWasDrawnIn) {
  TFakeDXWindow window;
  TDXRenderer renderer(&window, 200, 100, 4);
  window.Log().Reset();
  TDXDeviceContext* context = renderer.DeviceContext().get();
  std::shared_ptr<TDXVertexBuffer> band;
  // Ten vertices match the layout of a selection band: six for the fill, then two for each of the
  // two edges.
  ASSERT_EQ(renderer.Device()->CreateBuffer(std::vector<TDXVertex>(10), band), S_OK);
  std::shared_ptr<TDXBlendState> selection;
  ASSERT_EQ(renderer.Device()->CreateBlendState(kDXSelectionBlendDesc, selection), S_OK);
  const TWSMatrix world = MatrixMultiply(MatrixScaling(2, 3, 1), MatrixTranslation(-0.74, 1, 1));
  const TWSMatrix view = MatrixTranslation(0, 0, 723);

  ASSERT_EQ(renderer.Clear({0, 0, 0, 1}), S_OK);
  ASSERT_EQ(renderer.Shader()->SetMatrices(context, world, view, renderer.ProjMatrix()), S_OK);
  context->IASetVertexBuffers(0, band, kDXVertexStride, 0);
  context->OMSetBlendState(selection, {1, 1, 1, 1}, kDXDefaultSampleMask);
  context->IASetPrimitiveTopology(dxptTriangleList);
  context->Draw(6, 0);
  // A null blend state brings back the default one, which the record of the second draw confirms.
  context->OMSetBlendState(nullptr, {1, 1, 1, 1}, kDXDefaultSampleMask);
  context->IASetPrimitiveTopology(dxptLineList);
  // The count comes first and the start second: two vertices from vertex 6 are the band's first
  // edge line.
  context->Draw(2, 6);
  ASSERT_EQ(renderer.Present(), S_OK);

  const auto draws = window.Log().Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].BufferIndex, 0);
  EXPECT_EQ(draws[0].Topology, dxptTriangleList);
  EXPECT_EQ(draws[0].Blend, kDXSelectionBlendDesc);
  // The matrices are optional in the record, so their presence is asserted before they are read.
  // The fake hands them back untransposed, which lets them be compared with the ones passed in.
  ASSERT_TRUE(draws[0].Matrices.has_value());
  EXPECT_EQ(draws[0].Matrices->World, world);
  EXPECT_EQ(draws[0].Matrices->View, view);
  EXPECT_EQ(draws[0].Matrices->Projection, renderer.ProjMatrix());
  EXPECT_EQ(draws[1].StartVertex, 6u);
  EXPECT_EQ(draws[1].DrawnCount, 2u);
  EXPECT_EQ(draws[1].Blend, kDXDefaultBlendDesc);
  EXPECT_EQ(draws[1].Stride, 28u);
  // CreateBlendState leaves no entry of its own; the state shows up only when it is set. Map,
  // Unmap and VSSetConstantBuffers stand for the SetMatrices call.
  const std::vector<std::string> expected{
      "CreateBuffer(#0, 10)", "ClearRenderTargetView(0, 0, 0, 1)", "Map", "Unmap", "VSSetConstantBuffers(0)",
      "IASetVertexBuffers(0, #0, 28, 0)", "OMSetBlendState(selection)", "IASetPrimitiveTopology(4)", "Draw(6, 0)",
      "OMSetBlendState(default)", "IASetPrimitiveTopology(2)", "Draw(2, 6)", "Present(0)"};
  EXPECT_EQ(window.Log().Trace(), expected);
  // The frame has already been presented, so a timeout of zero is enough and the test does not
  // wait.
  EXPECT_TRUE(window.Log().WaitForPresents(1, std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace wavescope
