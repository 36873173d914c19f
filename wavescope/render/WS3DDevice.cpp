/*
 * Does the device work that needs no graphics API: checks arguments, makes buffers and blend
 * states in CPU memory, and records what is bound. A device shares one link with its objects,
 * through which they learn that it has gone. The context's setters store what they are given
 * almost unchecked; DrawableRange judges the whole set of bindings when a draw asks, so they may
 * be made in any order. Constant data goes through Map, a write by the caller, then Unmap.
 */
#include "WS3DDevice.h"

#include <algorithm>
#include <new>
#include <utility>

namespace wavescope {

namespace {

std::uint32_t FormatComponents(TDXFormat format) {
  switch (format) {
    case dxfR32G32B32Float: return 3;
    case dxfR32G32B32A32Float: return 4;
    case dxfUnknown: break;
  }
  // 0 doubles as the mark of an unusable format, which ResolveInputElements turns into
  // E_INVALIDARG.
  return 0;
}

}  // namespace

TDXInputLayout::TDXInputLayout(std::shared_ptr<TDXDeviceLink> link, std::vector<TDXInputElement> elements)
    : TDXDeviceChild(std::move(link)), FElements(std::move(elements)) {}

TDXConstantBuffer::TDXConstantBuffer(std::shared_ptr<TDXDeviceLink> link, std::uint32_t byteWidth)
    : TDXDeviceChild(std::move(link)), FData(byteWidth) {}

TDXBlendState::TDXBlendState(std::shared_ptr<TDXDeviceLink> link, const TDXBlendDesc& desc)
    : TDXDeviceChild(std::move(link)), FDesc(desc) {}

TDXDevice::TDXDevice() : FLink(std::make_shared<TDXDeviceLink>()) {}

// Runs before the members go, so the cached blend states are destroyed after the link is released
// and queue nothing.
TDXDevice::~TDXDevice() { FLink->MarkReleased(); }

HRESULT TDXDevice::CreateBuffer(std::vector<TDXVertex> vertices, std::shared_ptr<TDXVertexBuffer>& buffer) {
  buffer.reset();
  // Tested before anything is allocated; buffer is already empty, so a failed call never leaves
  // the caller the old one.
  if (vertices.empty() || vertices.size() > kDXMaxBufferVertices) return E_INVALIDARG;
  try {
    buffer = std::make_shared<TDXVertexBuffer>(FLink, std::move(vertices));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT TDXDevice::CreateConstantBuffer(std::uint32_t byteWidth, std::shared_ptr<TDXConstantBuffer>& buffer) {
  buffer.reset();
  // 64 bytes pass; 70 fail, since 70 % 16 is 6.
  if (byteWidth == 0 || byteWidth % 16 != 0) return E_INVALIDARG;
  try {
    buffer = std::make_shared<TDXConstantBuffer>(FLink, byteWidth);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT TDXDevice::CreateBlendState(const TDXBlendDesc& desc, std::shared_ptr<TDXBlendState>& state) {
  // Held over both search and insertion, so two threads asking for the same description cannot
  // each add a state. The list owns its states, which keeps a state alive after callers drop it.
  std::lock_guard lock(FBlendStatesMutex);
  auto known = std::find_if(FBlendStates.begin(), FBlendStates.end(),
                            [&](const std::shared_ptr<TDXBlendState>& s) { return s->Desc() == desc; });
  if (known != FBlendStates.end()) {
    state = *known;
    return S_OK;
  }
  state = std::make_shared<TDXBlendState>(FLink, desc);
  FBlendStates.push_back(state);
  return S_OK;
}

// On failure resolved may hold the elements before the bad one, so use it only after S_OK.
HRESULT TDXDevice::ResolveInputElements(const TDXInputElementDesc* elements, std::uint32_t count,
                                        std::vector<TDXInputElement>& resolved) {
  resolved.clear();
  if (!elements || count == 0) return E_INVALIDARG;
  std::uint32_t next = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const TDXInputElementDesc& e = elements[i];
    const std::uint32_t components = FormatComponents(e.Format);
    if (!e.SemanticName || !*e.SemanticName || components == 0 || e.InputSlot != 0 ||
        e.InputSlotClass != dxicPerVertexData)
      return E_INVALIDARG;
    // next is the end of the preceding element, whether that one was appended or placed
    // explicitly. Three floats then four, both appended, get offsets 0 and 12 and leave next at
    // 28.
    const std::uint32_t offset = e.AlignedByteOffset == kDXAppendAlignedElement ? next : e.AlignedByteOffset;
    if (offset % 4 != 0) return E_INVALIDARG;
    std::string name = e.SemanticName;
    if (e.SemanticIndex != 0) name += std::to_string(e.SemanticIndex);
    resolved.push_back({std::move(name), components, offset});
    next = offset + components * 4;
  }
  return S_OK;
}

TDXDeviceContext::TDXDeviceContext(std::shared_ptr<TDXDeviceLink> deviceLink) : FDeviceLink(std::move(deviceLink)) {}

TDXDeviceContext::~TDXDeviceContext() = default;

void TDXDeviceContext::IASetInputLayout(const std::shared_ptr<TDXInputLayout>& layout) { FInputLayout = layout; }

void TDXDeviceContext::VSSetShader(const std::shared_ptr<TDXVertexShader>& shader) { FVertexShader = shader; }

void TDXDeviceContext::PSSetShader(const std::shared_ptr<TDXPixelShader>& shader) { FPixelShader = shader; }

void TDXDeviceContext::VSSetConstantBuffers(std::uint32_t slot, const std::shared_ptr<TDXConstantBuffer>& buffer) {
  if (slot < kDXConstantBufferSlots) FConstantBuffers[slot] = buffer;
}

void TDXDeviceContext::IASetVertexBuffers(std::uint32_t slot, const std::shared_ptr<TDXVertexBuffer>& buffer,
                                          std::uint32_t stride, std::uint32_t offset) {
  // Another slot leaves the current binding, stride and offset as they were.
  if (slot != 0) return;
  FVertexBuffer = buffer;
  FVertexStride = stride;
  FVertexOffset = offset;
}

void TDXDeviceContext::IASetPrimitiveTopology(TDXPrimitiveTopology topology) { FTopology = topology; }

void TDXDeviceContext::OMSetBlendState(const std::shared_ptr<TDXBlendState>& state,
                                       const TFourSingleArray& blendFactor, std::uint32_t sampleMask) {
  FBlendState = state;
  FBlendFactor = blendFactor;
  FSampleMask = sampleMask;
}

void TDXDeviceContext::RSSetViewports(const TDXViewport& viewport) { FViewport = viewport; }

HRESULT TDXDeviceContext::Map(const std::shared_ptr<TDXConstantBuffer>& buffer, TDXMap mapType,
                              TDXMappedSubresource& mapped) {
  mapped = {};
  if (!MadeHere(buffer.get()) || mapType != dxmWriteDiscard) return E_INVALIDARG;
  // The caller writes straight into the buffer's own CPU memory. The old bytes are still there,
  // not cleared, so write everything the shader reads.
  mapped.pData = buffer->Data();
  mapped.RowPitch = buffer->ByteWidth();
  mapped.DepthPitch = buffer->ByteWidth();
  return S_OK;
}

void TDXDeviceContext::Unmap(const std::shared_ptr<TDXConstantBuffer>& buffer) {
  // Marks the contents as changed; without this call the dirty flag stays as it was and the write
  // goes unannounced.
  if (MadeHere(buffer.get())) buffer->SetDirty(true);
}

HRESULT TDXDeviceContext::SaveRenderTarget() { return E_NOTIMPL; }

HRESULT TDXDeviceContext::RestoreRenderTarget() { return E_NOTIMPL; }

// Bound objects may have outlived their device or come from another one, so each is checked here
// at draw time and not when bound.
std::optional<TDXDeviceContext::TDXDrawRange> TDXDeviceContext::DrawableRange(
    std::uint32_t vertexCount, std::uint32_t startVertexLocation) const {
  if (vertexCount == 0 || FVertexStride == 0 || !MadeHere(FVertexBuffer.get())) return std::nullopt;
  if (FTopology != dxptLineList && FTopology != dxptLineStrip && FTopology != dxptTriangleList) return std::nullopt;
  if (!MadeHere(FInputLayout.get()) || !MadeHere(FVertexShader.get()) || !MadeHere(FPixelShader.get()))
    return std::nullopt;
  // Every element of the last vertex drawn must lie inside the buffer.
  std::uint64_t extent = 0;
  // The furthest byte any element reaches from a vertex's start. It may be less than the stride,
  // so the last vertex needs no full stride behind it.
  for (const TDXInputElement& e : FInputLayout->Elements())
    extent = std::max<std::uint64_t>(extent, e.ByteOffset + e.Components * 4ull);
  const std::uint64_t bytes = FVertexBuffer->ByteWidth();
  // Also keeps the unsigned subtraction below from wrapping.
  if (FVertexOffset + extent > bytes) return std::nullopt;
  // Counts the start positions that fit. With 2800 bytes, offset 0, stride 28 and extent 28 this
  // is 2772 / 28 + 1 = 100; a draw of 20 from vertex 90 is then cut to 10.
  const std::uint64_t available = (bytes - FVertexOffset - extent) / FVertexStride + 1;
  if (startVertexLocation >= available) return std::nullopt;
  return TDXDrawRange{startVertexLocation,
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(vertexCount, available - startVertexLocation))};
}

}  // namespace wavescope
