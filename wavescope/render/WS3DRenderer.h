// TDXRenderer: the one renderer of a waveform component. It owns the drawing
// device, its immediate context and the swap chain on the drawing surface's
// window, the viewport, three default matrices and the colour shader.
//
//   TDXRenderer renderer(&surface, width, height, antialiasing);  // throws
//   renderer.Device()->CreateBuffer(vertices, buffer);            // any thread
//   // under the component's lock, on the thread that draws:
//   TDXFlushGuard frame(renderer.DeviceContext().get());
//   renderer.Clear(color);
//   renderer.Shader()->SetMatrices(renderer.DeviceContext().get(), world, view, projection);
//   ... IASetVertexBuffers, IASetPrimitiveTopology, OMSetBlendState, Draw ...
//   renderer.Present();
//
// A renderer is made for one size of its window: a resize makes a new one.
// Construction throws "Failed to initialize Direct3D 11!" when the device
// cannot be made (a multisample count of 0 or above what the device can do,
// OpenGL below 3.3) and passes the shader's "Failed to initialize shader(s).";
// either way it has freed what it made. The renderer takes no lock itself.
#pragma once

#include <cstdint>
#include <memory>

#include "WS3DDevice.h"
#include "WS3DMatrixMath.h"
#include "WS3DShader.h"
#include "WS3DVertex.h"

namespace wavescope {

class TDXRenderer {
 public:
  // aHWND: the window of the drawing surface; aWidth, aHeight: its client size
  // in pixels; AALevel: the multisample count (1 for none).
  TDXRenderer(TDXWindow* aHWND, int aWidth, int aHeight, std::uint32_t AALevel);
  ~TDXRenderer();
  TDXRenderer(const TDXRenderer&) = delete;
  TDXRenderer& operator=(const TDXRenderer&) = delete;

  // E_FAIL when not ready; else fills the render target with aColor (red,
  // green, blue, alpha).
  HRESULT Clear(const TFourSingleArray& aColor);
  // E_FAIL when not ready or when the window is not exposed (nothing is shown
  // then); else shows the frame without waiting for the vertical blank.
  HRESULT Present();

  const std::shared_ptr<TDXDevice>& Device() const { return FDevice; }
  const std::shared_ptr<TDXDeviceContext>& DeviceContext() const { return FDeviceContext; }
  TDXColorShader* Shader() const { return FShader.get(); }

  bool Ready() const { return FReady; }
  bool EnableVSync() const { return FEnableVSync; }
  std::uint32_t CurrentFeatureLevel() const { return FCurrentFeatureLevel; }
  const TDXViewport& Viewport() const { return FViewport; }
  // The multisample count the renderer was made with (1: none).
  std::uint32_t SampleCount() const { return FSampleCount; }
  const TWSMatrix& ProjMatrix() const { return FProjMatrix; }
  const TWSMatrix& ViewMatrix() const { return FViewMatrix; }
  const TWSMatrix& ModelMatrix() const { return FModelMatrix; }

  // Run by the constructor and destructor; open for tests that release a
  // renderer and keep the object.
  HRESULT CreateDeviceResources(TDXWindow* aHWND, int aWidth, int aHeight, std::uint32_t AALevel);
  HRESULT ReleaseDeviceResources();

 private:
  HRESULT MakeDeviceResources(TDXWindow* aHWND, int aWidth, int aHeight, std::uint32_t AALevel);
  void ReleaseObjects();

  std::shared_ptr<TDXDevice> FDevice;
  std::shared_ptr<TDXDeviceContext> FDeviceContext;
  std::uint32_t FCurrentFeatureLevel = 0;
  std::shared_ptr<TDXSwapChain> FSwapchain;
  TDXViewport FViewport;
  std::uint32_t FSampleCount = 1;
  TWSMatrix FProjMatrix{};
  TWSMatrix FViewMatrix{};
  TWSMatrix FModelMatrix{};
  bool FReady = false;
  bool FEnableVSync = false;
  TDXShaderPtr<TDXColorShader> FShader;
};

// The default projection: left-handed perspective, vertical field of view
// pi/4, near plane 1, far plane 100, aspect width / height, worked in floats.
TWSMatrix DefaultProjectionMatrix(int width, int height);

}  // namespace wavescope
