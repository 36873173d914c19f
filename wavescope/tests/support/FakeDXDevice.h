// A recording fake of the waveform display's drawing device, for tests that
// run geometry builders, the frame draw or the render thread without OpenGL
// (and under ThreadSanitizer).
//
//   TFakeDXWindow window;                          // stands for the surface
//   TDXRenderer renderer(&window, 800, 400, 4);    // the real renderer on it
//   ... build and draw through renderer.Device(), DeviceContext(), Shader() ...
//   window.Log().Draws()[0].Matrices->World        // what was drawn, and how
//   window.CreateBufferResult = E_OUTOFMEMORY;     // fail on demand
//
// The log keeps every vertex buffer made with its vertices, and every draw
// with the state it was drawn in (buffer, stride, offset, topology, blend,
// the three matrices of the bound constant buffer); a draw the OpenGL device
// would skip (no live buffer of this device, no known topology, no shaders)
// is recorded with Drawn false. Trace() lists every call in order as text.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "render/WS3DDevice.h"
#include "render/WS3DMatrixMath.h"

namespace wavescope {

struct TFakeDXMatrices {
  TWSMatrix World;
  TWSMatrix View;
  TWSMatrix Projection;
};

struct TFakeDXBufferRecord {
  const TDXVertexBuffer* Buffer = nullptr;  // identity only: the buffer may be gone
  std::vector<TDXVertex> Vertices;
};

struct TFakeDXDraw {
  std::uint32_t VertexCount = 0;
  std::uint32_t StartVertex = 0;
  bool Drawn = false;
  std::uint32_t DrawnCount = 0;  // the vertices drawn: the range cut to the buffer's end
  int BufferIndex = -1;  // into Buffers(); -1 when none of this log is bound
  std::uint32_t Stride = 0;
  std::uint32_t Offset = 0;
  TDXPrimitiveTopology Topology = dxptUndefined;
  TDXBlendDesc Blend;  // kDXDefaultBlendDesc for the default state
  std::optional<TFakeDXMatrices> Matrices;
};

class TFakeDXLog {
 public:
  std::vector<TFakeDXBufferRecord> Buffers() const;
  std::vector<TFakeDXDraw> Draws() const;
  std::vector<TFourSingleArray> Clears() const;
  std::vector<TFakeDXMatrices> MatrixUploads() const;
  std::vector<std::string> Trace() const;
  int Presents() const;
  // Forgets the calls recorded so far; the buffer records stay, so that
  // later draws still name the buffers made before.
  void Reset();
  // Until at least count presents were recorded since the last Reset.
  bool WaitForPresents(int count, std::chrono::milliseconds timeout) const;

  // For the fake's own objects.
  int AddBuffer(const TDXVertexBuffer* buffer, const std::vector<TDXVertex>& vertices);
  int IndexOf(const TDXVertexBuffer* buffer) const;
  void AddDraw(const TFakeDXDraw& draw, std::string trace);
  void AddClear(const TFourSingleArray& color, std::string trace);
  void AddMatrices(const TFakeDXMatrices& matrices, std::string trace);
  void AddPresent(std::string trace);
  void AddTrace(std::string trace);

 private:
  mutable std::mutex FMutex;
  mutable std::condition_variable FPresented;
  std::vector<TFakeDXBufferRecord> FBuffers;
  std::vector<TFakeDXDraw> FDraws;
  std::vector<TFourSingleArray> FClears;
  std::vector<TFakeDXMatrices> FMatrixUploads;
  std::vector<std::string> FTrace;
  int FPresents = 0;
};

class TFakeDXWindow : public TDXWindow {
 public:
  TFakeDXWindow();
  ~TFakeDXWindow();
  TFakeDXWindow(const TFakeDXWindow&) = delete;
  TFakeDXWindow& operator=(const TFakeDXWindow&) = delete;

  HRESULT CreateDeviceAndSwapChain(const TDXSwapChainDesc& desc, TDXDeviceObjects& objects) override;

  TFakeDXLog& Log() { return *FLog; }
  const TFakeDXLog& Log() const { return *FLog; }

  // Devices made on this window and not yet released (device, context and
  // swap chain together count once).
  int LiveDevices() const;
  // Objects made by those devices (buffers, shaders, layouts, constant
  // buffers, blend states) that still exist.
  int LiveObjects() const;

  // What the calls return; S_OK does the work. Set from any thread, any time.
  std::atomic<HRESULT> CreateDeviceResult{S_OK};
  std::atomic<HRESULT> CreateBufferResult{S_OK};
  std::atomic<HRESULT> CreateConstantBufferResult{S_OK};
  std::atomic<HRESULT> CreateVertexShaderResult{S_OK};
  std::atomic<HRESULT> CreatePixelShaderResult{S_OK};
  std::atomic<HRESULT> CreateInputLayoutResult{S_OK};
  std::atomic<HRESULT> MapResult{S_OK};
  std::atomic<HRESULT> ClearResult{S_OK};
  std::atomic<HRESULT> PresentResult{S_OK};
  // Like OpenGL's GL_MAX_SAMPLES (4 on llvmpipe).
  std::atomic<std::uint32_t> MaxSamples{4};
  // The context keeps a copy of the render target (SaveRenderTarget,
  // RestoreRenderTarget traced); off: both give E_NOTIMPL, as a device that
  // keeps none.
  std::atomic<bool> KeepsRenderTarget{false};

  struct TShared;

 private:
  std::shared_ptr<TFakeDXLog> FLog;
  std::shared_ptr<TShared> FShared;
};

// The matrices a colour shader's constant buffer holds (each stored transposed).
TFakeDXMatrices DecodeMatrixBuffer(const TDXConstantBuffer& buffer);

}  // namespace wavescope
