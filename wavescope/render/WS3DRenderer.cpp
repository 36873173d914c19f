/*
 * Sets up the device, swap chain, viewport, default matrices and colour shader for one window,
 * then clears and presents frames through them. Creation runs in two layers: an inner one that
 * makes the objects and may stop anywhere, and an outer one that frees whatever was made on a
 * failure code or an exception. A single ready flag, set after the last step, guards clearing and
 * presenting.
 */
#include "WS3DRenderer.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace wavescope {

namespace {

constexpr float kNearPlane = 1;
constexpr float kFarPlane = 100;
constexpr float kFieldOfView = std::numbers::pi_v<float> / 4;

}  // namespace

TWSMatrix DefaultProjectionMatrix(int width, int height) {
  const float half = kFieldOfView * 0.5f;
  const float cotangent = static_cast<float>(std::cos(half)) / static_cast<float>(std::sin(half));
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // Maps depth 1 to 0 and depth 100 to 1. The factor is 100/99, so z = 100 gives 10000/99 - 100/99
  // = 100, which the divide by w = 100 turns into 1.
  const float range = kFarPlane / (kFarPlane - kNearPlane);
  TWSMatrix p{};
  p[0][0] = cotangent / aspect;
  p[1][1] = cotangent;
  p[2][2] = range;
  p[2][3] = 1;
  p[3][2] = -range * kNearPlane;
  return p;
}

TDXRenderer::TDXRenderer(TDXWindow* aHWND, int aWidth, int aHeight, std::uint32_t AALevel) {
  FReady = false;
  FEnableVSync = false;
  if (Failed(CreateDeviceResources(aHWND, aWidth, aHeight, AALevel)))
    throw std::runtime_error("Failed to initialize Direct3D 11!");
}

// ReleaseDeviceResources does nothing on a renderer that is not ready, so ReleaseObjects follows;
// on pointers already empty it has no effect.
TDXRenderer::~TDXRenderer() {
  ReleaseDeviceResources();
  ReleaseObjects();
}

HRESULT TDXRenderer::Clear(const TFourSingleArray& aColor) {
  if (!FReady) return E_FAIL;
  return FDeviceContext->ClearRenderTargetView(aColor);
}

HRESULT TDXRenderer::Present() {
  if (!FReady) return E_FAIL;
  return FSwapchain->Present(FEnableVSync ? 1 : 0, 0);
}

HRESULT TDXRenderer::CreateDeviceResources(TDXWindow* aHWND, int aWidth, int aHeight, std::uint32_t AALevel) {
  // A ready renderer is released first, which also clears FReady, so a failing second creation
  // leaves it not ready.
  if (FReady) {
    const HRESULT hr = ReleaseDeviceResources();
    if (Failed(hr)) return hr;
  }
  // A creation that fails half-way frees what it made at once.
  HRESULT hr;
  try {
    hr = MakeDeviceResources(aHWND, aWidth, aHeight, AALevel);
  } catch (...) {
    ReleaseObjects();
    throw;
  }
  if (Failed(hr)) ReleaseObjects();
  return hr;
}

HRESULT TDXRenderer::MakeDeviceResources(TDXWindow* aHWND, int aWidth, int aHeight, std::uint32_t AALevel) {
  // Checked before the sizes are cast to unsigned and before the projection divides by the height
  // and the aspect.
  if (!aHWND || aWidth < 1 || aHeight < 1) return E_INVALIDARG;
  TDXDeviceObjects objects;
  const TDXSwapChainDesc desc{static_cast<std::uint32_t>(aWidth), static_cast<std::uint32_t>(aHeight), AALevel};
  // The new objects arrive in a local, so a failure here leaves the members as they were.
  const HRESULT hr = aHWND->CreateDeviceAndSwapChain(desc, objects);
  if (Failed(hr)) return hr;
  FSwapchain = std::move(objects.SwapChain);
  FDevice = std::move(objects.Device);
  FCurrentFeatureLevel = objects.FeatureLevel;
  FDeviceContext = std::move(objects.DeviceContext);

  FViewport = {0, 0, static_cast<float>(aWidth), static_cast<float>(aHeight), 0, 1};
  FSampleCount = AALevel;
  FDeviceContext->RSSetViewports(FViewport);

  FProjMatrix = DefaultProjectionMatrix(aWidth, aHeight);
  FViewMatrix = MatrixLookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0});
  FModelMatrix = IdentityMatrix();

  // Create throws on failure; CreateDeviceResources catches that, frees the objects taken over
  // above and passes the exception on.
  FShader = TDXAbstractShader::Create<TDXColorShader>(FDevice);
  FShader->SetMatrices(FDeviceContext.get(), FModelMatrix, FViewMatrix, FProjMatrix);
  FShader->Activate(FDeviceContext.get());
  // Between frames the context belongs to no thread.
  FDeviceContext->Flush();

  FReady = true;
  return S_OK;
}

HRESULT TDXRenderer::ReleaseDeviceResources() {
  if (!FReady) return E_FAIL;
  ReleaseObjects();
  FReady = false;
  return S_OK;
}

// Drops the renderer's own references; a device or context that a caller still shares lives on
// until that caller lets go.
void TDXRenderer::ReleaseObjects() {
  FShader.reset();
  FDeviceContext.reset();
  FDevice.reset();
  FSwapchain.reset();
}

}  // namespace wavescope
