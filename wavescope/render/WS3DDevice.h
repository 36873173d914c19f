// The drawing layer of the waveform display: a small device interface shaped
// like the one the display was designed on (a device that makes objects, an
// immediate context that binds, sets states and draws, a swap chain that
// presents, a window they are made on), with two implementations: OpenGL 3.3
// core on a TWS3DSurface (GLDevice.h), and the recording fake of the tests.
//
// Only what the display uses is here: static vertex buffers of TDXVertex,
// one constant buffer of matrices for the vertex stage, a vertex and a pixel
// shader with their input layout, blend states, a viewport, line-list,
// line-strip and triangle-list draws of a vertex range, clear and present.
//
// Threads: the objects are used only under the waveform component's lock.
// Under it, any thread may draw; the context is taken by the first call that
// needs it and given up by Present, or by Flush on a way out that does not
// present (TDXFlushGuard), so that between frames it belongs to no thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WS3DDeviceChild.h"
#include "WS3DTypes.h"
#include "WS3DVertex.h"
#include "WS3DVertexBuffer.h"

namespace wavescope {

// The numbers are the model's: a graph item's D3DVertexType is one of them.
enum TDXPrimitiveTopology : std::uint32_t {
  dxptUndefined = 0,
  dxptLineList = 2,
  dxptLineStrip = 3,
  dxptTriangleList = 4,
};

enum TDXBlend : std::uint32_t { dxbZero, dxbOne, dxbDestColor };
enum TDXBlendOp : std::uint32_t { dxboAdd };

inline constexpr std::uint8_t kDXColorWriteEnableAll = 0x0F;

struct TDXBlendDesc {
  bool BlendEnable = false;
  TDXBlend SrcBlend = dxbOne;
  TDXBlend DestBlend = dxbZero;
  TDXBlendOp BlendOp = dxboAdd;
  TDXBlend SrcBlendAlpha = dxbOne;
  TDXBlend DestBlendAlpha = dxbZero;
  TDXBlendOp BlendOpAlpha = dxboAdd;
  std::uint8_t RenderTargetWriteMask = kDXColorWriteEnableAll;

  friend bool operator==(const TDXBlendDesc&, const TDXBlendDesc&) = default;
};

// Blending off, every channel written: what OMSetBlendState(nullptr, ...) sets.
inline constexpr TDXBlendDesc kDXDefaultBlendDesc{};
// The selection area's blend: the background brightened in proportion to the
// selection colour, dest x (1 + src); alpha takes the source's.
inline constexpr TDXBlendDesc kDXSelectionBlendDesc{true,   dxbDestColor, dxbOne, dxboAdd,
                                                    dxbOne, dxbZero,      dxboAdd, kDXColorWriteEnableAll};

struct TDXViewport {
  float TopLeftX = 0, TopLeftY = 0, Width = 0, Height = 0, MinDepth = 0, MaxDepth = 1;
};

enum TDXFormat : std::uint32_t { dxfUnknown, dxfR32G32B32Float, dxfR32G32B32A32Float };
enum TDXInputClassification : std::uint32_t { dxicPerVertexData };

// An element placed directly behind the one before it.
inline constexpr std::uint32_t kDXAppendAlignedElement = 0xFFFFFFFF;

struct TDXInputElementDesc {
  const char* SemanticName = nullptr;
  std::uint32_t SemanticIndex = 0;
  TDXFormat Format = dxfUnknown;
  std::uint32_t InputSlot = 0;
  std::uint32_t AlignedByteOffset = 0;
  TDXInputClassification InputSlotClass = dxicPerVertexData;
  std::uint32_t InstanceDataStepRate = 0;
};

// An input element with its offset worked out; its attribute name in the
// shader is the semantic, followed by the index when that is not 0.
struct TDXInputElement {
  std::string AttributeName;
  std::uint32_t Components = 0;  // floats
  std::uint32_t ByteOffset = 0;
};

class TDXVertexShader : public TDXDeviceChild {
 public:
  explicit TDXVertexShader(std::shared_ptr<TDXDeviceLink> link) : TDXDeviceChild(std::move(link)) {}
};

class TDXPixelShader : public TDXDeviceChild {
 public:
  explicit TDXPixelShader(std::shared_ptr<TDXDeviceLink> link) : TDXDeviceChild(std::move(link)) {}
};

class TDXInputLayout : public TDXDeviceChild {
 public:
  TDXInputLayout(std::shared_ptr<TDXDeviceLink> link, std::vector<TDXInputElement> elements);
  const std::vector<TDXInputElement>& Elements() const { return FElements; }

 private:
  std::vector<TDXInputElement> FElements;
};

// A dynamic buffer the CPU writes (Map with discard, Unmap) for the vertex stage.
class TDXConstantBuffer : public TDXDeviceChild {
 public:
  TDXConstantBuffer(std::shared_ptr<TDXDeviceLink> link, std::uint32_t byteWidth);
  std::uint32_t ByteWidth() const { return static_cast<std::uint32_t>(FData.size()); }
  std::byte* Data() { return FData.data(); }
  const std::byte* Data() const { return FData.data(); }
  // Written since the device last took the contents.
  bool Dirty() const { return FDirty; }
  void SetDirty(bool dirty) { FDirty = dirty; }

 private:
  std::vector<std::byte> FData;
  bool FDirty = false;
};

class TDXBlendState : public TDXDeviceChild {
 public:
  TDXBlendState(std::shared_ptr<TDXDeviceLink> link, const TDXBlendDesc& desc);
  const TDXBlendDesc& Desc() const { return FDesc; }

 private:
  TDXBlendDesc FDesc;
};

class TDXDevice {
 public:
  TDXDevice(const TDXDevice&) = delete;
  TDXDevice& operator=(const TDXDevice&) = delete;
  // Releases the device: its objects count as absent from now on.
  virtual ~TDXDevice();

  // A static vertex buffer made from the array (byte width = vertices x 28,
  // bound as vertex buffer, no CPU access). buffer is replaced: the new
  // buffer, or empty on failure (E_INVALIDARG for no vertices or more than a
  // 32-bit byte width holds, E_OUTOFMEMORY).
  virtual HRESULT CreateBuffer(std::vector<TDXVertex> vertices, std::shared_ptr<TDXVertexBuffer>& buffer);
  // A dynamic constant buffer of byteWidth bytes (a multiple of 16), CPU write access.
  virtual HRESULT CreateConstantBuffer(std::uint32_t byteWidth, std::shared_ptr<TDXConstantBuffer>& buffer);
  virtual HRESULT CreateVertexShader(const void* bytecode, std::size_t length,
                                     std::shared_ptr<TDXVertexShader>& shader) = 0;
  virtual HRESULT CreatePixelShader(const void* bytecode, std::size_t length,
                                    std::shared_ptr<TDXPixelShader>& shader) = 0;
  // OpenGL links the two stages into one program with the layout's attribute
  // places, so the layout is made from both shaders.
  virtual HRESULT CreateInputLayout(const TDXInputElementDesc* elements, std::uint32_t count,
                                    const TDXVertexShader& vertexShader, const TDXPixelShader& pixelShader,
                                    std::shared_ptr<TDXInputLayout>& layout) = 0;
  // The same state object for the same description, as long as the device lives.
  virtual HRESULT CreateBlendState(const TDXBlendDesc& desc, std::shared_ptr<TDXBlendState>& state);

  const std::shared_ptr<TDXDeviceLink>& Link() const { return FLink; }

 protected:
  TDXDevice();

  // Checks the elements and works out their offsets.
  static HRESULT ResolveInputElements(const TDXInputElementDesc* elements, std::uint32_t count,
                                      std::vector<TDXInputElement>& resolved);

 private:
  std::shared_ptr<TDXDeviceLink> FLink;
  std::mutex FBlendStatesMutex;
  std::vector<std::shared_ptr<TDXBlendState>> FBlendStates;
};

enum TDXMap : std::uint32_t { dxmWriteDiscard = 4 };

struct TDXMappedSubresource {
  void* pData = nullptr;
  std::uint32_t RowPitch = 0;
  std::uint32_t DepthPitch = 0;
};

inline constexpr std::uint32_t kDXConstantBufferSlots = 1;
inline constexpr std::uint32_t kDXDefaultSampleMask = 0xFFFFFFFF;

class TDXDeviceContext {
 public:
  TDXDeviceContext(const TDXDeviceContext&) = delete;
  TDXDeviceContext& operator=(const TDXDeviceContext&) = delete;
  virtual ~TDXDeviceContext();

  // The context keeps what is bound alive until something else is bound.
  virtual void IASetInputLayout(const std::shared_ptr<TDXInputLayout>& layout);
  virtual void VSSetShader(const std::shared_ptr<TDXVertexShader>& shader);
  virtual void PSSetShader(const std::shared_ptr<TDXPixelShader>& shader);
  virtual void VSSetConstantBuffers(std::uint32_t slot, const std::shared_ptr<TDXConstantBuffer>& buffer);
  // Slot 0 is the only slot.
  virtual void IASetVertexBuffers(std::uint32_t slot, const std::shared_ptr<TDXVertexBuffer>& buffer,
                                  std::uint32_t stride, std::uint32_t offset);
  virtual void IASetPrimitiveTopology(TDXPrimitiveTopology topology);
  // nullptr: the default blend state (kDXDefaultBlendDesc).
  virtual void OMSetBlendState(const std::shared_ptr<TDXBlendState>& state, const TFourSingleArray& blendFactor,
                               std::uint32_t sampleMask);
  virtual void RSSetViewports(const TDXViewport& viewport);

  virtual HRESULT Map(const std::shared_ptr<TDXConstantBuffer>& buffer, TDXMap mapType,
                      TDXMappedSubresource& mapped);
  virtual void Unmap(const std::shared_ptr<TDXConstantBuffer>& buffer);

  // Fills the render target with the colour. Fails when the context cannot be taken.
  virtual HRESULT ClearRenderTargetView(const TFourSingleArray& color) = 0;
  // Draws vertexCount vertices from startVertexLocation of the bound buffer
  // with the bound topology. Skipped without a live buffer of this device, a
  // known topology or the shaders; a range past the buffer's end is cut to it.
  virtual void Draw(std::uint32_t vertexCount, std::uint32_t startVertexLocation) = 0;
  // Submits what was drawn and gives the context up, so that another thread
  // may draw next. Nothing when this thread does not hold it.
  virtual void Flush() = 0;

  // A copy of the render target kept beside it, every sample of every pixel:
  // SaveRenderTarget keeps what the target holds now, RestoreRenderTarget
  // puts the kept copy back (E_FAIL when none was kept). E_NOTIMPL where a
  // device keeps none (then draw anew); a context that cannot be taken
  // fails.
  virtual HRESULT SaveRenderTarget();
  virtual HRESULT RestoreRenderTarget();

 protected:
  explicit TDXDeviceContext(std::shared_ptr<TDXDeviceLink> deviceLink);

  struct TDXDrawRange {
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
  };
  // What a Draw with these arguments may draw of the bound buffer, or nothing.
  std::optional<TDXDrawRange> DrawableRange(std::uint32_t vertexCount, std::uint32_t startVertexLocation) const;
  bool MadeHere(const TDXDeviceChild* object) const { return object && object->IsLive() && object->MadeBy(FDeviceLink.get()); }

  std::shared_ptr<TDXDeviceLink> FDeviceLink;
  std::shared_ptr<TDXInputLayout> FInputLayout;
  std::shared_ptr<TDXVertexShader> FVertexShader;
  std::shared_ptr<TDXPixelShader> FPixelShader;
  std::shared_ptr<TDXConstantBuffer> FConstantBuffers[kDXConstantBufferSlots];
  std::shared_ptr<TDXVertexBuffer> FVertexBuffer;
  std::uint32_t FVertexStride = 0;
  std::uint32_t FVertexOffset = 0;
  TDXPrimitiveTopology FTopology = dxptUndefined;
  std::shared_ptr<TDXBlendState> FBlendState;
  TFourSingleArray FBlendFactor{1, 1, 1, 1};
  std::uint32_t FSampleMask = kDXDefaultSampleMask;
  TDXViewport FViewport;
};

// Gives the context up when a frame (or a Clear outside one) ends by any way,
// presented or not. Hold one under the component's lock around every use of
// the context.
class TDXFlushGuard {
 public:
  explicit TDXFlushGuard(TDXDeviceContext* context) : FContext(context) {}
  ~TDXFlushGuard() {
    if (FContext) FContext->Flush();
  }
  TDXFlushGuard(const TDXFlushGuard&) = delete;
  TDXFlushGuard& operator=(const TDXFlushGuard&) = delete;

 private:
  TDXDeviceContext* FContext;
};

class TDXSwapChain {
 public:
  TDXSwapChain(const TDXSwapChain&) = delete;
  TDXSwapChain& operator=(const TDXSwapChain&) = delete;
  virtual ~TDXSwapChain() = default;
  // Shows what was drawn since the last Present and gives the context up.
  // E_FAIL, without showing anything, while the window is not exposed.
  virtual HRESULT Present(std::uint32_t syncInterval, std::uint32_t flags) = 0;

 protected:
  TDXSwapChain() = default;
};

inline constexpr std::uint32_t kDXFeatureLevel11_0 = 0xB000;

// One RGBA8 back buffer with discard, windowed; SampleCount 1 for none.
struct TDXSwapChainDesc {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint32_t SampleCount = 1;
};

struct TDXDeviceObjects {
  std::shared_ptr<TDXDevice> Device;
  std::shared_ptr<TDXDeviceContext> DeviceContext;
  std::shared_ptr<TDXSwapChain> SwapChain;
  std::uint32_t FeatureLevel = 0;
};

// A window a device and its swap chain can be made on. The window must
// outlive them.
class TDXWindow {
 public:
  // The device of feature level 11_0, its immediate context and a swap chain
  // on this window; objects is left empty on failure.
  virtual HRESULT CreateDeviceAndSwapChain(const TDXSwapChainDesc& desc, TDXDeviceObjects& objects) = 0;

 protected:
  TDXWindow() = default;
  virtual ~TDXWindow() = default;
};

}  // namespace wavescope
