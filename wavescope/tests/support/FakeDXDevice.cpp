/*
 * Stands in for the graphics device in tests: creation and draw calls run without a GPU and leave
 * a record that a test reads back. The window makes a device, a context and a swap chain that
 * share one state object, through which they reach the window's result settings, the log and the
 * live counts. A call that has a result setting reads it first, so a test can make that step fail,
 * and then writes what happened to the log. The log sits behind one mutex, so one thread can
 * render while another reads or waits for presents.
 */
#include "FakeDXDevice.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "render/WS3DShader.h"

namespace wavescope {

// -- log ----------------------------------------------------------------------

std::vector<TFakeDXBufferRecord> TFakeDXLog::Buffers() const {
  // The copy is made while the lock is held, so the caller can walk through it while another
  // thread goes on logging. The other getters work the same way.
  std::lock_guard lock(FMutex);
  return FBuffers;
}

std::vector<TFakeDXDraw> TFakeDXLog::Draws() const {
  std::lock_guard lock(FMutex);
  return FDraws;
}

std::vector<TFourSingleArray> TFakeDXLog::Clears() const {
  std::lock_guard lock(FMutex);
  return FClears;
}

std::vector<TFakeDXMatrices> TFakeDXLog::MatrixUploads() const {
  std::lock_guard lock(FMutex);
  return FMatrixUploads;
}

std::vector<std::string> TFakeDXLog::Trace() const {
  std::lock_guard lock(FMutex);
  return FTrace;
}

int TFakeDXLog::Presents() const {
  std::lock_guard lock(FMutex);
  return FPresents;
}

// The buffer records stay, because buffers created earlier may still be bound and draws name them
// by index. A buffer created after a reset therefore takes the next number, not #0.
void TFakeDXLog::Reset() {
  std::lock_guard lock(FMutex);
  FDraws.clear();
  FClears.clear();
  FMatrixUploads.clear();
  FTrace.clear();
  FPresents = 0;
}

// Counts presents since the last Reset, including those made before the call: with 3 already
// logged, waiting for 3 returns at once. On timeout the result is whether the count has been
// reached by then.
bool TFakeDXLog::WaitForPresents(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(FMutex);
  return FPresented.wait_for(lock, timeout, [&] { return FPresents >= count; });
}

// The index is the record's position in the list, so the first buffer, with 4 vertices, is traced
// as "CreateBuffer(#0, 4)". The same number later appears in IASetVertexBuffers traces and as a
// draw's BufferIndex.
int TFakeDXLog::AddBuffer(const TDXVertexBuffer* buffer, const std::vector<TDXVertex>& vertices) {
  std::lock_guard lock(FMutex);
  FBuffers.push_back({buffer, vertices});
  const int index = static_cast<int>(FBuffers.size()) - 1;
  FTrace.push_back("CreateBuffer(#" + std::to_string(index) + ", " + std::to_string(vertices.size()) + ")");
  return index;
}

// Gives -1 for null and for an address that was never recorded. If records 0 and 3 hold the same
// address, the answer is 3.
int TFakeDXLog::IndexOf(const TDXVertexBuffer* buffer) const {
  std::lock_guard lock(FMutex);
  if (!buffer) return -1;
  // The latest record of that address: an address may be reused once a buffer is gone.
  for (std::size_t i = FBuffers.size(); i-- > 0;)
    if (FBuffers[i].Buffer == buffer) return static_cast<int>(i);
  return -1;
}

// The draw and its trace line go in under one lock, so no other thread's entry can fall between
// them and the two lists keep the same order.
void TFakeDXLog::AddDraw(const TFakeDXDraw& draw, std::string trace) {
  std::lock_guard lock(FMutex);
  FDraws.push_back(draw);
  FTrace.push_back(std::move(trace));
}

void TFakeDXLog::AddClear(const TFourSingleArray& color, std::string trace) {
  std::lock_guard lock(FMutex);
  FClears.push_back(color);
  FTrace.push_back(std::move(trace));
}

void TFakeDXLog::AddMatrices(const TFakeDXMatrices& matrices, std::string trace) {
  std::lock_guard lock(FMutex);
  FMatrixUploads.push_back(matrices);
  FTrace.push_back(std::move(trace));
}

void TFakeDXLog::AddPresent(std::string trace) {
  {
    std::lock_guard lock(FMutex);
    ++FPresents;
    FTrace.push_back(std::move(trace));
  }
  // Notifying after the inner block has released the mutex lets a woken waiter take it straight
  // away.
  FPresented.notify_all();
}

void TFakeDXLog::AddTrace(std::string trace) {
  std::lock_guard lock(FMutex);
  FTrace.push_back(std::move(trace));
}

// The buffer holds the matrices transposed for the shader, so they are transposed back here for
// tests to multiply with directly. A buffer smaller than the matrix block fills only its front
// part, and the rest stays zero.
TFakeDXMatrices DecodeMatrixBuffer(const TDXConstantBuffer& buffer) {
  TDXMatrixBuffer transposed{};
  std::memcpy(&transposed, buffer.Data(), std::min<std::size_t>(sizeof transposed, buffer.ByteWidth()));
  return {MatrixTranspose(transposed.ModelMatrix), MatrixTranspose(transposed.ViewMatrix),
          MatrixTranspose(transposed.ProjMatrix)};
}

// -- devices ------------------------------------------------------------------

struct TFakeDXWindow::TShared {
  std::mutex Mutex;
  int LiveDevices = 0;
  // Weak references, so tracking an object does not keep it alive. Entries of destroyed objects
  // stay in the list and are passed over when counting.
  std::vector<std::weak_ptr<TDXDeviceChild>> Objects;

  template <class T>
  void Track(const std::shared_ptr<T>& object) {
    std::lock_guard lock(Mutex);
    Objects.push_back(object);
  }
};

namespace {

// Default stream formatting, so half red at full alpha reads "0.5, 0, 0, 1" in the trace.
std::string Text(const TFourSingleArray& c) {
  std::ostringstream out;
  out << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3];
  return out.str();
}

// Compares the description's values, not the state object, so two separate states with equal
// settings get the same name.
std::string BlendName(const TDXBlendDesc& desc) {
  if (desc == kDXDefaultBlendDesc) return "default";
  if (desc == kDXSelectionBlendDesc) return "selection";
  return "other";
}

// What device, context and swap chain of one creation share.
struct TFakeState {
  // Held by reference: the window must outlive any call that reads its result settings. The
  // destructor uses only Shared, which this state co-owns, so releasing the objects after the
  // window is still valid.
  TFakeDXWindow& Window;
  std::shared_ptr<TFakeDXLog> Log;
  std::shared_ptr<TFakeDXWindow::TShared> Shared;

  TFakeState(TFakeDXWindow& window, std::shared_ptr<TFakeDXLog> log, std::shared_ptr<TFakeDXWindow::TShared> shared)
      : Window(window), Log(std::move(log)), Shared(std::move(shared)) {
    std::lock_guard lock(Shared->Mutex);
    // Counts creations, not single objects: device, context and swap chain hold the same state,
    // and the count drops only when the last holder lets go of it.
    ++Shared->LiveDevices;
  }
  ~TFakeState() {
    std::lock_guard lock(Shared->Mutex);
    --Shared->LiveDevices;
  }
  TFakeState(const TFakeState&) = delete;
  TFakeState& operator=(const TFakeState&) = delete;
};

class TFakeDevice final : public TDXDevice {
 public:
  explicit TFakeDevice(std::shared_ptr<TFakeState> state) : FState(std::move(state)) {}

  HRESULT CreateBuffer(std::vector<TDXVertex> vertices, std::shared_ptr<TDXVertexBuffer>& buffer) override {
    // A forced failure is traced as "failed", while a rejection by the base class below is traced
    // as "refused", so a test can tell the two apart.
    const HRESULT result = FState->Window.CreateBufferResult.load();
    if (Failed(result)) {
      buffer.reset();
      FState->Log->AddTrace("CreateBuffer(failed, " + std::to_string(vertices.size()) + ")");
      return result;
    }
    // The base call takes the vertices by move, so the log needs its own copy made beforehand.
    const std::vector<TDXVertex> copy = vertices;
    const HRESULT hr = TDXDevice::CreateBuffer(std::move(vertices), buffer);
    if (Failed(hr)) {
      FState->Log->AddTrace("CreateBuffer(refused, " + std::to_string(copy.size()) + ")");
      return hr;
    }
    FState->Shared->Track(buffer);
    FState->Log->AddBuffer(buffer.get(), copy);
    return hr;
  }

  HRESULT CreateConstantBuffer(std::uint32_t byteWidth, std::shared_ptr<TDXConstantBuffer>& buffer) override {
    return Made("CreateConstantBuffer", FState->Window.CreateConstantBufferResult,
                [&] { return TDXDevice::CreateConstantBuffer(byteWidth, buffer); }, buffer);
  }

  HRESULT CreateVertexShader(const void*, std::size_t length, std::shared_ptr<TDXVertexShader>& shader) override {
    return Made("CreateVertexShader", FState->Window.CreateVertexShaderResult, [&] {
      // The shader code itself is not read; only an empty one is rejected.
      if (length == 0) return E_INVALIDARG;
      shader = std::make_shared<TDXVertexShader>(Link());
      return S_OK;
    }, shader);
  }

  HRESULT CreatePixelShader(const void*, std::size_t length, std::shared_ptr<TDXPixelShader>& shader) override {
    return Made("CreatePixelShader", FState->Window.CreatePixelShaderResult, [&] {
      if (length == 0) return E_INVALIDARG;
      shader = std::make_shared<TDXPixelShader>(Link());
      return S_OK;
    }, shader);
  }

  HRESULT CreateInputLayout(const TDXInputElementDesc* elements, std::uint32_t count, const TDXVertexShader& vs,
                            const TDXPixelShader& ps, std::shared_ptr<TDXInputLayout>& layout) override {
    return Made("CreateInputLayout", FState->Window.CreateInputLayoutResult, [&] {
      std::vector<TDXInputElement> resolved;
      const HRESULT hr = ResolveInputElements(elements, count, resolved);
      if (Failed(hr)) return hr;
      // Both shaders must come from this same device, recognised by its link; one from another
      // device gives E_INVALIDARG, and no layout is made.
      if (!vs.MadeBy(Link().get()) || !ps.MadeBy(Link().get())) return E_INVALIDARG;
      layout = std::make_shared<TDXInputLayout>(Link(), std::move(resolved));
      return S_OK;
    }, layout);
  }

  // There is no result setting and no trace line here; a blend state shows up in the log once it
  // is bound.
  HRESULT CreateBlendState(const TDXBlendDesc& desc, std::shared_ptr<TDXBlendState>& state) override {
    const HRESULT hr = TDXDevice::CreateBlendState(desc, state);
    if (Succeeded(hr)) FState->Shared->Track(state);
    return hr;
  }

 private:
  // Shared path of the create calls above. The output is cleared first, so it is null after a
  // forced failure, and the setting is checked before make runs, so a forced failure creates
  // nothing. Either kind of failure adds "(failed)" to the call's name: a zero-length vertex
  // shader gives "CreateVertexShader(failed)".
  template <class Make, class T>
  HRESULT Made(const char* call, const std::atomic<HRESULT>& knob, Make make, std::shared_ptr<T>& out) {
    out.reset();
    HRESULT hr = knob.load();
    if (Succeeded(hr)) hr = make();
    if (Succeeded(hr)) FState->Shared->Track(out);
    FState->Log->AddTrace(std::string(call) + (Succeeded(hr) ? "" : "(failed)"));
    return hr;
  }

  std::shared_ptr<TFakeState> FState;
};

// The state-setting calls go to the base class first, which keeps what is bound, and are then
// traced. Clear, draw and flush are only recorded and produce no pixels.
class TFakeContext final : public TDXDeviceContext {
 public:
  TFakeContext(std::shared_ptr<TFakeState> state, std::shared_ptr<TDXDeviceLink> link)
      : TDXDeviceContext(std::move(link)), FState(std::move(state)) {}

  void IASetInputLayout(const std::shared_ptr<TDXInputLayout>& layout) override {
    TDXDeviceContext::IASetInputLayout(layout);
    FState->Log->AddTrace("IASetInputLayout");
  }
  void VSSetShader(const std::shared_ptr<TDXVertexShader>& shader) override {
    TDXDeviceContext::VSSetShader(shader);
    FState->Log->AddTrace("VSSetShader");
  }
  void PSSetShader(const std::shared_ptr<TDXPixelShader>& shader) override {
    TDXDeviceContext::PSSetShader(shader);
    FState->Log->AddTrace("PSSetShader");
  }
  void VSSetConstantBuffers(std::uint32_t slot, const std::shared_ptr<TDXConstantBuffer>& buffer) override {
    TDXDeviceContext::VSSetConstantBuffers(slot, buffer);
    FState->Log->AddTrace("VSSetConstantBuffers(" + std::to_string(slot) + ")");
  }
  void IASetVertexBuffers(std::uint32_t slot, const std::shared_ptr<TDXVertexBuffer>& buffer, std::uint32_t stride,
                          std::uint32_t offset) override {
    TDXDeviceContext::IASetVertexBuffers(slot, buffer, stride, offset);
    // Traced as "#2" for the third recorded buffer, "other" for one the log does not know, and
    // "none" when null is bound.
    const int index = FState->Log->IndexOf(buffer.get());
    FState->Log->AddTrace("IASetVertexBuffers(" + std::to_string(slot) + ", " +
                          (index < 0 ? std::string(buffer ? "other" : "none") : "#" + std::to_string(index)) + ", " +
                          std::to_string(stride) + ", " + std::to_string(offset) + ")");
  }
  void IASetPrimitiveTopology(TDXPrimitiveTopology topology) override {
    TDXDeviceContext::IASetPrimitiveTopology(topology);
    FState->Log->AddTrace("IASetPrimitiveTopology(" + std::to_string(topology) + ")");
  }
  void OMSetBlendState(const std::shared_ptr<TDXBlendState>& state, const TFourSingleArray& factor,
                       std::uint32_t mask) override {
    TDXDeviceContext::OMSetBlendState(state, factor, mask);
    // Names the blend in force after the call rather than the argument, so unbinding with null
    // reads "default".
    FState->Log->AddTrace("OMSetBlendState(" + BlendName(CurrentBlend()) + ")");
  }
  void RSSetViewports(const TDXViewport& viewport) override {
    TDXDeviceContext::RSSetViewports(viewport);
    FState->Log->AddTrace("RSSetViewports");
  }
  HRESULT Map(const std::shared_ptr<TDXConstantBuffer>& buffer, TDXMap mapType,
              TDXMappedSubresource& mapped) override {
    HRESULT hr = FState->Window.MapResult.load();
    if (Failed(hr)) {
      mapped = {};
      FState->Log->AddTrace("Map(failed)");
      return hr;
    }
    hr = TDXDeviceContext::Map(buffer, mapType, mapped);
    FState->Log->AddTrace(Succeeded(hr) ? "Map" : "Map(failed)");
    return hr;
  }
  void Unmap(const std::shared_ptr<TDXConstantBuffer>& buffer) override {
    TDXDeviceContext::Unmap(buffer);
    // Decoding happens at Unmap because the caller has finished writing by then. Any constant
    // buffer of this device is read as a matrix block, and one from elsewhere leaves no entry.
    if (MadeHere(buffer.get())) FState->Log->AddMatrices(DecodeMatrixBuffer(*buffer), "Unmap");
  }
  HRESULT ClearRenderTargetView(const TFourSingleArray& color) override {
    const HRESULT hr = FState->Window.ClearResult.load();
    if (Failed(hr)) {
      FState->Log->AddTrace("ClearRenderTargetView(failed)");
      return hr;
    }
    FState->Log->AddClear(color, "ClearRenderTargetView(" + Text(color) + ")");
    return S_OK;
  }
  // Snapshots the bound state at the moment of the draw, so later binds or uploads do not alter
  // the record. A draw with no drawable range is still logged, with Drawn false and a count of 0:
  // "Draw(6, 0, skipped)".
  void Draw(std::uint32_t vertexCount, std::uint32_t startVertexLocation) override {
    TFakeDXDraw draw;
    draw.VertexCount = vertexCount;
    draw.StartVertex = startVertexLocation;
    const auto range = DrawableRange(vertexCount, startVertexLocation);
    draw.Drawn = range.has_value();
    draw.DrawnCount = range ? range->Count : 0;
    draw.BufferIndex = FState->Log->IndexOf(FVertexBuffer.get());
    draw.Stride = FVertexStride;
    draw.Offset = FVertexOffset;
    draw.Topology = FTopology;
    draw.Blend = CurrentBlend();
    // Slot 0 is taken as the matrix buffer; without one from this device the record keeps its
    // default matrices.
    if (MadeHere(FConstantBuffers[0].get())) draw.Matrices = DecodeMatrixBuffer(*FConstantBuffers[0]);
    FState->Log->AddDraw(draw, "Draw(" + std::to_string(vertexCount) + ", " + std::to_string(startVertexLocation) +
                                   (draw.Drawn ? ")" : ", skipped)"));
  }
  void Flush() override { FState->Log->AddTrace("Flush"); }
  HRESULT SaveRenderTarget() override {
    if (!FState->Window.KeepsRenderTarget) return E_NOTIMPL;
    FState->Log->AddTrace("SaveRenderTarget");
    FSaved = true;
    return S_OK;
  }
  HRESULT RestoreRenderTarget() override {
    if (!FState->Window.KeepsRenderTarget) return E_NOTIMPL;
    if (!FSaved) return E_FAIL;
    FState->Log->AddTrace("RestoreRenderTarget");
    return S_OK;
  }

 private:
  // Set by the first save and not cleared by a restore, so one save serves several restores.
  // Restoring before any save gives E_FAIL and no trace line.
  bool FSaved = false;
  TDXBlendDesc CurrentBlend() const { return MadeHere(FBlendState.get()) ? FBlendState->Desc() : kDXDefaultBlendDesc; }

  std::shared_ptr<TFakeState> FState;
};

class TFakeSwapChain final : public TDXSwapChain {
 public:
  explicit TFakeSwapChain(std::shared_ptr<TFakeState> state) : FState(std::move(state)) {}

  HRESULT Present(std::uint32_t syncInterval, std::uint32_t) override {
    const HRESULT hr = FState->Window.PresentResult.load();
    // A failed present is traced but not counted, so it does not bring WaitForPresents closer to
    // its target.
    if (Failed(hr)) {
      FState->Log->AddTrace("Present(failed)");
      return hr;
    }
    FState->Log->AddPresent("Present(" + std::to_string(syncInterval) + ")");
    return S_OK;
  }

 private:
  std::shared_ptr<TFakeState> FState;
};

}  // namespace

TFakeDXWindow::TFakeDXWindow() : FLog(std::make_shared<TFakeDXLog>()), FShared(std::make_shared<TShared>()) {}

TFakeDXWindow::~TFakeDXWindow() = default;

HRESULT TFakeDXWindow::CreateDeviceAndSwapChain(const TDXSwapChainDesc& desc, TDXDeviceObjects& objects) {
  objects = {};
  HRESULT hr = CreateDeviceResult.load();
  // Zero width, height or sample count is an invalid argument, while more samples than MaxSamples
  // is a plain failure: with a maximum of 4, asking for 8 gives E_FAIL. An earlier failure is
  // kept, since each check runs only while the result is still a success.
  if (Succeeded(hr) && (desc.Width == 0 || desc.Height == 0 || desc.SampleCount == 0)) hr = E_INVALIDARG;
  if (Succeeded(hr) && desc.SampleCount > MaxSamples.load()) hr = E_FAIL;
  if (Failed(hr)) {
    FLog->AddTrace("CreateDeviceAndSwapChain(failed)");
    return hr;
  }
  auto state = std::make_shared<TFakeState>(*this, FLog, FShared);
  auto device = std::make_shared<TFakeDevice>(state);
  objects.DeviceContext = std::make_shared<TFakeContext>(state, device->Link());
  objects.SwapChain = std::make_shared<TFakeSwapChain>(state);
  // Moved last, because the context above still needs the device's link.
  objects.Device = std::move(device);
  objects.FeatureLevel = kDXFeatureLevel11_0;
  FLog->AddTrace("CreateDeviceAndSwapChain(" + std::to_string(desc.Width) + ", " + std::to_string(desc.Height) +
                 ", " + std::to_string(desc.SampleCount) + ")");
  return S_OK;
}

int TFakeDXWindow::LiveDevices() const {
  std::lock_guard lock(FShared->Mutex);
  return FShared->LiveDevices;
}

// Covers the tracked resources: buffers, shaders, layouts and blend states. The device, context
// and swap chain are not in this count; LiveDevices answers for them.
int TFakeDXWindow::LiveObjects() const {
  std::lock_guard lock(FShared->Mutex);
  return static_cast<int>(std::count_if(FShared->Objects.begin(), FShared->Objects.end(),
                                        [](const std::weak_ptr<TDXDeviceChild>& o) { return !o.expired(); }));
}

}  // namespace wavescope
