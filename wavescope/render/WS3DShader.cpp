/*
 * Loads the shader pair, makes it on a device with its input layout, and feeds the matrices to the
 * vertex stage. LoadShaders drives the sequence and calls the subclass hooks for the layout and
 * for extra resources; ReleaseShaders undoes it. Activate and SetMatrices then work on a context
 * and need a successful load first.
 */
#include "WS3DShader.h"

#include <cstring>

#include "WS3DResources.h"

namespace wavescope {

namespace {

const QString kShaderResourceType = QStringLiteral("SHADERS");
const QString kVertexShaderResource = QStringLiteral("VERTEXSHADERWS3D");
const QString kPixelShaderResource = QStringLiteral("PIXELSHADERWS3D");

void WriteTransposed(std::byte* target, const TWSMatrix& matrix) {
  const TWSMatrix transposed = MatrixTranspose(matrix);
  std::memcpy(target, &transposed, sizeof transposed);
}

}  // namespace

// The release runs before the delete because it calls the virtual FreeShaderResources, which must
// reach the subclass while the object is still whole.
void TDXShaderDeleter::operator()(TDXAbstractShader* shader) const {
  if (!shader) return;
  shader->ReleaseShaders();
  delete shader;
}

HRESULT TDXAbstractShader::Activate(TDXDeviceContext* pDC) {
  pDC->IASetInputLayout(FInputLayout);
  pDC->VSSetShader(FVS);
  pDC->PSSetShader(FPS);
  return S_OK;
}

// A subclass must override this: the failure code makes LoadShaders stop before it creates a
// layout.
HRESULT TDXAbstractShader::DefineInputLayout() { return E_NOTIMPL; }

HRESULT TDXAbstractShader::CreateShaderResources() { return S_OK; }

HRESULT TDXAbstractShader::FreeShaderResources() { return S_OK; }

HRESULT TDXAbstractShader::LoadShaders(const std::shared_ptr<TDXDevice>& pDevice) {
  if (!pDevice) return E_INVALIDARG;
  // Both sources are read before anything is made, so a missing resource throws with no shader
  // created.
  const QByteArray vertexCode = LoadProgramResource(kShaderResourceType, kVertexShaderResource);
  const QByteArray pixelCode = LoadProgramResource(kShaderResourceType, kPixelShaderResource);

  HRESULT hr = pDevice->CreateVertexShader(vertexCode.constData(), static_cast<std::size_t>(vertexCode.size()), FVS);
  if (Failed(hr)) return hr;
  hr = pDevice->CreatePixelShader(pixelCode.constData(), static_cast<std::size_t>(pixelCode.size()), FPS);
  if (Failed(hr)) return hr;

  hr = DefineInputLayout();
  if (Failed(hr)) return hr;
  // The count comes from the subclass, so it is checked against the array's 101 elements before
  // the device reads that many.
  if (FLayoutCount < 0 || static_cast<std::size_t>(FLayoutCount) > FLayoutArray.size()) return E_INVALIDARG;
  hr = pDevice->CreateInputLayout(FLayoutArray.data(), static_cast<std::uint32_t>(FLayoutCount), *FVS, *FPS,
                                  FInputLayout);
  if (Failed(hr)) return hr;

  // Set before the hook runs, because TDXColorShader makes its constant buffer through FDevice.
  FDevice = pDevice;
  return CreateShaderResources();
}

HRESULT TDXAbstractShader::ReleaseShaders() {
  FInputLayout.reset();
  FVS.reset();
  FPS.reset();
  const HRESULT hr = FreeShaderResources();
  // The device is let go last, so the hook above can still use it.
  FDevice.reset();
  return hr;
}

HRESULT TDXColorShader::DefineInputLayout() {
  FLayoutCount = 2;
  FLayoutArray[0] = {"POSITION", 0, dxfR32G32B32Float, 0, 0, dxicPerVertexData, 0};
  // The colour is appended straight after the position's three floats: 3 x 4 = byte 12, where
  // TDXVertex keeps it.
  FLayoutArray[1] = {"COLOR", 0, dxfR32G32B32A32Float, 0, kDXAppendAlignedElement, dxicPerVertexData, 0};
  return S_OK;
}

HRESULT TDXColorShader::CreateShaderResources() {
  return FDevice->CreateConstantBuffer(sizeof(TDXMatrixBuffer), FConstantBuffer);
}

HRESULT TDXColorShader::FreeShaderResources() {
  FConstantBuffer.reset();
  return S_OK;
}

HRESULT TDXColorShader::SetMatrices(TDXDeviceContext* pDC, const TWSMatrix& aModel, const TWSMatrix& aView,
                                    const TWSMatrix& aProjection) {
  TDXMappedSubresource mapped;
  // Discarding gives up the buffer's old contents, so all three matrices are written each time,
  // even if just one has changed.
  const HRESULT hr = pDC->Map(FConstantBuffer, dxmWriteDiscard, mapped);
  if (Failed(hr)) return hr;
  auto* bytes = static_cast<std::byte*>(mapped.pData);
  WriteTransposed(bytes + offsetof(TDXMatrixBuffer, ProjMatrix), aProjection);
  WriteTransposed(bytes + offsetof(TDXMatrixBuffer, ViewMatrix), aView);
  WriteTransposed(bytes + offsetof(TDXMatrixBuffer, ModelMatrix), aModel);
  pDC->Unmap(FConstantBuffer);
  pDC->VSSetConstantBuffers(0, FConstantBuffer);
  return hr;
}

}  // namespace wavescope
