// The shader objects of the waveform display. TDXAbstractShader loads the
// vertex and pixel shader sources from the program's resources ("SHADERS":
// "VERTEXSHADERWS3D", "PIXELSHADERWS3D"), makes them on a device with the
// input layout its subclass describes, and activates them on a context.
// TDXColorShader draws coloured, untextured TDXVertex primitives and owns the
// constant buffer MatrixBuffer of three matrices.
//
// Make one with TDXAbstractShader::Create<TShader>(device): it throws
// "Failed to initialize shader(s)." when a step fails (and lets the resource's
// own EResourceNotFound pass), having freed what it made. The handle it gives
// releases the shaders (ReleaseShaders) before it deletes the object.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "WS3DDevice.h"
#include "WS3DMatrixMath.h"

namespace wavescope {

class TDXAbstractShader;

struct TDXShaderDeleter {
  void operator()(TDXAbstractShader* shader) const;
};

template <class TShader>
using TDXShaderPtr = std::unique_ptr<TShader, TDXShaderDeleter>;

inline constexpr std::size_t kDXMaxLayoutElements = 101;

class TDXAbstractShader {
 public:
  template <class TShader>
  static TDXShaderPtr<TShader> Create(const std::shared_ptr<TDXDevice>& pDevice) {
    TDXShaderPtr<TShader> shader(new TShader());
    if (Failed(shader->LoadShaders(pDevice))) throw std::runtime_error("Failed to initialize shader(s).");
    return shader;
  }

  TDXAbstractShader(const TDXAbstractShader&) = delete;
  TDXAbstractShader& operator=(const TDXAbstractShader&) = delete;
  virtual ~TDXAbstractShader() = default;

  // Sets the input layout, the vertex shader and the pixel shader on the context.
  HRESULT Activate(TDXDeviceContext* pDC);

 protected:
  TDXAbstractShader() = default;

  // Slot 0: fills FLayoutArray and FLayoutCount.
  virtual HRESULT DefineInputLayout();
  // Slot 1: what the subclass makes on FDevice besides the shaders.
  virtual HRESULT CreateShaderResources();
  // Slot 2: frees that again.
  virtual HRESULT FreeShaderResources();

  std::shared_ptr<TDXDevice> FDevice;
  std::shared_ptr<TDXInputLayout> FInputLayout;
  std::shared_ptr<TDXVertexShader> FVS;
  std::shared_ptr<TDXPixelShader> FPS;
  std::array<TDXInputElementDesc, kDXMaxLayoutElements> FLayoutArray{};
  std::int32_t FLayoutCount = 0;

 private:
  friend struct TDXShaderDeleter;

  HRESULT LoadShaders(const std::shared_ptr<TDXDevice>& pDevice);
  HRESULT ReleaseShaders();
};

// The layout of MatrixBuffer: each matrix stored transposed (column after
// column), as the shader reads it.
struct TDXMatrixBuffer {
  TWSMatrix ProjMatrix;
  TWSMatrix ViewMatrix;
  TWSMatrix ModelMatrix;
};
static_assert(sizeof(TDXMatrixBuffer) == 192);
static_assert(offsetof(TDXMatrixBuffer, ProjMatrix) == 0);
static_assert(offsetof(TDXMatrixBuffer, ViewMatrix) == 64);
static_assert(offsetof(TDXMatrixBuffer, ModelMatrix) == 128);

class TDXColorShader : public TDXAbstractShader {
 public:
  // Writes the three matrices into MatrixBuffer and binds it to the vertex
  // stage's slot 0; a failing Map is returned and binds nothing.
  HRESULT SetMatrices(TDXDeviceContext* pDC, const TWSMatrix& aModel, const TWSMatrix& aView,
                      const TWSMatrix& aProjection);

  const std::shared_ptr<TDXConstantBuffer>& MatrixBuffer() const { return FConstantBuffer; }

 protected:
  TDXColorShader() = default;

  HRESULT DefineInputLayout() override;
  HRESULT CreateShaderResources() override;
  HRESULT FreeShaderResources() override;

 private:
  friend class TDXAbstractShader;

  std::shared_ptr<TDXConstantBuffer> FConstantBuffer;
};

}  // namespace wavescope
