/*
 * Runs the display's Direct3D-style device interface on an OpenGL 3.3 core context. The device,
 * the device context and the swap chain share one TGLState, which owns the GL context and goes
 * with the last of them. An OpenGL context is current on one thread at a time, so calls that need
 * it first go through Take, and Flush or Present hand it back for another thread to take. Vertices
 * and constants reach OpenGL during Draw, not when their buffers are made. Names of released
 * objects wait in the device link until Take or GiveUp deletes them with the context current.
 */
#include "GLDevice.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QThread>
#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "WS3DSurface.h"

namespace wavescope {

namespace {

// Counts TGLState objects, not TGLDevice objects: a device is still counted while its context or
// swap chain keeps the state alive.
std::atomic<int> gLiveDevices{0};

// Errors left by earlier calls would be taken for the next call's own.
void ClearErrors(QOpenGLFunctions_3_3_Core* gl) {
  // Bounded, because glGetError can go on reporting an error when no usable context is current,
  // and the loop would then never end.
  for (int i = 0; i < 16 && gl->glGetError() != GL_NO_ERROR; ++i) {
  }
}

GLenum BlendFactor(TDXBlend blend) {
  switch (blend) {
    case dxbZero: return GL_ZERO;
    case dxbOne: return GL_ONE;
    case dxbDestColor: return GL_DST_COLOR;
  }
  return GL_ONE;
}

GLenum BlendEquation(TDXBlendOp op) {
  switch (op) {
    case dxboAdd: return GL_FUNC_ADD;
  }
  return GL_FUNC_ADD;
}

GLenum DrawMode(TDXPrimitiveTopology topology) {
  switch (topology) {
    case dxptLineList: return GL_LINES;
    case dxptLineStrip: return GL_LINE_STRIP;
    case dxptTriangleList: return GL_TRIANGLES;
    case dxptUndefined: break;
  }
  return GL_POINTS;
}

// What the device, its context and its swap chain share: the GL context, the
// surface, the multisample framebuffer, and who holds the context now.
class TGLState {
 public:
  TGLState(TWS3DSurface& surface, const TDXSwapChainDesc& desc) : FSurface(surface), FDesc(desc) { ++gLiveDevices; }

  ~TGLState() {
    if (FContext) {
      // Framebuffers can be deleted only with the context current; when another thread holds it
      // they are left to go with the context. After a Create that failed before FGL was set, all
      // four names are 0, so FGL is not used.
      if (Take()) {
        for (GLuint* framebuffer : {&FMultisampleFramebuffer, &FSavedFramebuffer})
          if (*framebuffer) FGL->glDeleteFramebuffers(1, framebuffer);
        for (GLuint* color : {&FMultisampleColor, &FSavedColor})
          if (*color) FGL->glDeleteRenderbuffers(1, color);
      }
      // The context frees every other object of it as it goes.
      if (FHolder == QThread::currentThread()) FContext->doneCurrent();
      FContext.reset();
    }
    --gLiveDevices;
  }

  TGLState(const TGLState&) = delete;
  TGLState& operator=(const TGLState&) = delete;

  // Sets up the context and, for more than one sample, the framebuffer drawn into. Success leaves
  // the context current on the calling thread, which holds it until GiveUp. A failure at any step
  // leaves what was made to the destructor.
  HRESULT Create() {
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(TWS3DSurface::DrawingFormat());
    context->setScreen(FSurface.screen());
    if (!context->create()) return E_FAIL;
    // Read back from the created context, since create() may settle for another version than the
    // one asked for. Pairs compare the major number first: 4.1 passes, 3.2 is refused.
    const QSurfaceFormat format = context->format();
    if (std::make_pair(format.majorVersion(), format.minorVersion()) < std::make_pair(3, 3)) return E_FAIL;
    FContext = std::move(context);
    if (!FSurface.handle()) FSurface.create();
    if (!Take()) return E_FAIL;
    FGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(FContext.get());
    if (!FGL) return E_FAIL;

    GLint maxSamples = 0;
    FGL->glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (FDesc.SampleCount > static_cast<std::uint32_t>(maxSamples)) return E_FAIL;
    // One sample needs no framebuffer of its own: drawing then goes straight to the window's
    // default framebuffer.
    if (FDesc.SampleCount > 1) return CreateMultisampleFramebuffer();
    return S_OK;
  }

  // Called once Create has succeeded; until then FLink is null and DeleteQueued does nothing,
  // which lets Take run before FGL is set.
  void SetLink(std::shared_ptr<TDXDeviceLink> link) { FLink = std::move(link); }

  QOpenGLFunctions_3_3_Core* GL() const { return FGL; }
  QOpenGLContext* Context() const { return FContext.get(); }
  const TDXSwapChainDesc& Desc() const { return FDesc; }
  GLuint MultisampleFramebuffer() const { return FMultisampleFramebuffer; }

  // Makes the context current on this thread unless it is already; false
  // when another thread holds it or it cannot be made current.
  bool Take() {
    QThread* current = QThread::currentThread();
    // Both tests are needed: this thread may be the holder and yet have made some other context
    // current since the last call.
    if (FHolder == current && QOpenGLContext::currentContext() == FContext.get()) return true;
    if (FContext->thread() != current) {
      // Qt lets a thread pull an object to itself only when the object belongs to no thread.
      // GiveUp leaves the context in that state; one that still belongs to another thread is
      // refused.
      if (FContext->thread() != nullptr) return false;
      FContext->moveToThread(current);
    }
    if (!FContext->makeCurrent(&FSurface)) {
      FContext->moveToThread(nullptr);
      return false;
    }
    FHolder = current;
    FTargetBound = false;
    DeleteQueued();
    return true;
  }

  // Ends this thread's hold; does nothing on a thread that is not the holder. Deleting and
  // flushing need the context current, so they come before doneCurrent. The context is then moved
  // to no thread, which only its own thread may do, so that the next Take can pull it from
  // anywhere.
  void GiveUp() {
    if (FHolder != QThread::currentThread()) return;
    DeleteQueued();
    FGL->glFlush();
    FContext->doneCurrent();
    FContext->moveToThread(nullptr);
    FHolder = nullptr;
  }

  // After a call that bound other framebuffers.
  void ForgetTarget() { FTargetBound = false; }

  // The framebuffer every draw and clear goes to.
  void BindTarget() {
    // The binding is remembered to spare a call per draw. Code that binds another framebuffer must
    // clear FTargetBound, or the next draw lands in the wrong one.
    if (FTargetBound) return;
    FGL->glBindFramebuffer(GL_FRAMEBUFFER, FMultisampleFramebuffer ? FMultisampleFramebuffer
                                                                   : FContext->defaultFramebufferObject());
    FTargetBound = true;
  }

  // Resolves the multisample framebuffer into the window's back buffer.
  void Resolve() {
    if (!FMultisampleFramebuffer) return;
    const GLint w = static_cast<GLint>(FDesc.Width), h = static_cast<GLint>(FDesc.Height);
    FGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, FMultisampleFramebuffer);
    FGL->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FContext->defaultFramebufferObject());
    FGL->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    FTargetBound = false;
  }

  // The kept copy of the target: a renderbuffer of the target's format and
  // samples (a multisample blit copies sample for sample only between equal
  // formats and counts), made on the first save.
  bool SaveTarget() {
    // Made on the first save; one that failed is not tried again.
    if (!FSavedFramebuffer)
      FSavedUsable = CreateColorFramebuffer(FMultisampleFramebuffer ? static_cast<GLsizei>(FDesc.SampleCount) : 0,
                                            FSavedFramebuffer, FSavedColor);
    // A failed attempt still leaves a framebuffer name behind, so the test above is not met next
    // time and FSavedUsable carries the failure.
    if (!FSavedUsable) return false;
    CopyTarget(TargetFramebuffer(), FSavedFramebuffer);
    FSaved = true;
    return true;
  }
  // Puts the last saved copy back; false before the first successful save. The copy is kept, so
  // one save serves repeated restores.
  bool RestoreTarget() {
    if (!FSaved) return false;
    CopyTarget(FSavedFramebuffer, TargetFramebuffer());
    return true;
  }

  bool Present() {
    Resolve();
    if (!FSurface.IsExposedForDrawing()) return false;
    FContext->swapBuffers(&FSurface);
    FTargetBound = false;
    return true;
  }

 private:
  HRESULT CreateMultisampleFramebuffer() {
    return CreateColorFramebuffer(static_cast<GLsizei>(FDesc.SampleCount), FMultisampleFramebuffer, FMultisampleColor)
               ? S_OK
               : E_FAIL;
  }

  // A framebuffer of one RGBA8 renderbuffer of the surface's size with this
  // many samples (0: none). What a failure made is left for the destructor.
  bool CreateColorFramebuffer(GLsizei samples, GLuint& framebuffer, GLuint& color) {
    // Cleared first so that the glGetError at the end speaks for these calls alone.
    ClearErrors(FGL);
    FGL->glGenRenderbuffers(1, &color);
    FGL->glBindRenderbuffer(GL_RENDERBUFFER, color);
    FGL->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, static_cast<GLsizei>(FDesc.Width),
                                          static_cast<GLsizei>(FDesc.Height));
    FGL->glGenFramebuffers(1, &framebuffer);
    FGL->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    FGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    const bool complete = FGL->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    FGL->glBindFramebuffer(GL_FRAMEBUFFER, FContext->defaultFramebufferObject());
    FTargetBound = false;
    return complete && FGL->glGetError() == GL_NO_ERROR;
  }

  GLuint TargetFramebuffer() const {
    return FMultisampleFramebuffer ? FMultisampleFramebuffer : FContext->defaultFramebufferObject();
  }

  void CopyTarget(GLuint from, GLuint to) {
    const GLint w = static_cast<GLint>(FDesc.Width), h = static_cast<GLint>(FDesc.Height);
    FGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    FGL->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    FGL->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    FTargetBound = false;
  }

  // Must run with the context current, hence the calls from Take and GiveUp. Deleting a shader
  // that is still attached to a program only marks it; OpenGL frees it once the program lets go.
  void DeleteQueued() {
    if (!FLink) return;
    for (const TDXDeviceName& n : FLink->TakeQueued()) {
      switch (n.Kind) {
        case TDXNameKind::dxnkBuffer: FGL->glDeleteBuffers(1, &n.Name); break;
        case TDXNameKind::dxnkShader: FGL->glDeleteShader(n.Name); break;
        case TDXNameKind::dxnkProgram: FGL->glDeleteProgram(n.Name); break;
        case TDXNameKind::dxnkVertexArray: FGL->glDeleteVertexArrays(1, &n.Name); break;
      }
    }
  }

  TWS3DSurface& FSurface;
  const TDXSwapChainDesc FDesc;
  std::unique_ptr<QOpenGLContext> FContext;
  QOpenGLFunctions_3_3_Core* FGL = nullptr;
  std::shared_ptr<TDXDeviceLink> FLink;
  // Guarded by the component's lock, as every use of the context is.
  QThread* FHolder = nullptr;
  bool FTargetBound = false;
  GLuint FMultisampleFramebuffer = 0;
  GLuint FMultisampleColor = 0;
  GLuint FSavedFramebuffer = 0;
  GLuint FSavedColor = 0;
  bool FSavedUsable = false;
  bool FSaved = false;
};

class TGLDevice final : public TDXDevice {
 public:
  explicit TGLDevice(std::shared_ptr<TGLState> state) : FState(std::move(state)) {}

  HRESULT CreateVertexShader(const void* bytecode, std::size_t length,
                             std::shared_ptr<TDXVertexShader>& shader) override {
    return Compile(GL_VERTEX_SHADER, bytecode, length, shader);
  }

  HRESULT CreatePixelShader(const void* bytecode, std::size_t length,
                            std::shared_ptr<TDXPixelShader>& shader) override {
    return Compile(GL_FRAGMENT_SHADER, bytecode, length, shader);
  }

  HRESULT CreateInputLayout(const TDXInputElementDesc* elements, std::uint32_t count,
                            const TDXVertexShader& vertexShader, const TDXPixelShader& pixelShader,
                            std::shared_ptr<TDXInputLayout>& layout) override;

  const std::shared_ptr<TGLState>& State() const { return FState; }

 private:
  // The bytecode of a stage is its GLSL source.
  template <class TShader>
  HRESULT Compile(GLenum stage, const void* source, std::size_t length, std::shared_ptr<TShader>& shader) {
    // The result is cleared first and set only at the end, so it is null after every failure.
    shader.reset();
    // The length becomes a GLint below, hence the upper limit. The source needs no terminating
    // zero, since its length is passed along.
    if (!source || length == 0 || length > static_cast<std::size_t>(INT32_MAX)) return E_INVALIDARG;
    if (!FState->Take()) return E_FAIL;
    QOpenGLFunctions_3_3_Core* gl = FState->GL();
    auto made = std::make_shared<TShader>(Link());
    const GLuint name = gl->glCreateShader(stage);
    if (name == 0) return E_FAIL;
    // The name goes to the object before compiling, so the failure return below does not lose it.
    made->SetDeviceName(TDXNameKind::dxnkShader, name);
    const GLchar* text = static_cast<const GLchar*>(source);
    const GLint textLength = static_cast<GLint>(length);
    gl->glShaderSource(name, 1, &text, &textLength);
    gl->glCompileShader(name);
    GLint compiled = GL_FALSE;
    gl->glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) return E_FAIL;
    shader = std::move(made);
    return S_OK;
  }

  std::shared_ptr<TGLState> FState;
};

// Links a program from both shaders along with the layout, since OpenGL fixes attribute locations
// at link time. The program and the vertex array belong to the layout, and Draw takes both from
// there.
HRESULT TGLDevice::CreateInputLayout(const TDXInputElementDesc* elements, std::uint32_t count,
                                     const TDXVertexShader& vertexShader, const TDXPixelShader& pixelShader,
                                     std::shared_ptr<TDXInputLayout>& layout) {
  layout.reset();
  std::vector<TDXInputElement> resolved;
  HRESULT hr = ResolveInputElements(elements, count, resolved);
  if (Failed(hr)) return hr;
  const GLuint vs = vertexShader.DeviceName(TDXNameKind::dxnkShader);
  const GLuint ps = pixelShader.DeviceName(TDXNameKind::dxnkShader);
  // Shader names mean something only to the context that made them; a name of 0 marks a shader
  // with no GL object.
  if (!vertexShader.MadeBy(Link().get()) || !pixelShader.MadeBy(Link().get()) || vs == 0 || ps == 0)
    return E_INVALIDARG;
  if (!FState->Take()) return E_FAIL;
  QOpenGLFunctions_3_3_Core* gl = FState->GL();

  auto made = std::make_shared<TDXInputLayout>(Link(), resolved);
  const GLuint program = gl->glCreateProgram();
  if (program == 0) return E_FAIL;
  made->SetDeviceName(TDXNameKind::dxnkProgram, program);
  gl->glAttachShader(program, vs);
  gl->glAttachShader(program, ps);
  // Locations take effect only when set before linking. Element i gets location i, the number Draw
  // uses again for its attribute pointers.
  for (std::size_t i = 0; i < resolved.size(); ++i)
    gl->glBindAttribLocation(program, static_cast<GLuint>(i), resolved[i].AttributeName.c_str());
  gl->glLinkProgram(program);
  GLint linked = GL_FALSE;
  gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) return E_FAIL;

  // Every input of the vertex stage must be described by the layout.
  GLint attributes = 0;
  gl->glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributes);
  for (GLint a = 0; a < attributes; ++a) {
    GLchar name[128];
    GLsizei nameLength = 0;
    GLint size = 0;
    GLenum type = 0;
    gl->glGetActiveAttrib(program, static_cast<GLuint>(a), sizeof name, &nameLength, &size, &type, name);
    const std::string attribute(name, static_cast<std::size_t>(nameLength));
    // Built-in inputs such as gl_VertexID can be listed as active, but no layout describes them.
    if (attribute.starts_with("gl_")) continue;
    bool described = false;
    for (const TDXInputElement& e : resolved) described = described || e.AttributeName == attribute;
    if (!described) return E_INVALIDARG;
  }
  // Constant buffer slot k feeds the program's uniform block k.
  GLint blocks = 0;
  gl->glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
  for (GLint b = 0; b < blocks; ++b) gl->glUniformBlockBinding(program, static_cast<GLuint>(b), static_cast<GLuint>(b));

  GLuint vertexArray = 0;
  gl->glGenVertexArrays(1, &vertexArray);
  if (vertexArray == 0) return E_FAIL;
  made->SetDeviceName(TDXNameKind::dxnkVertexArray, vertexArray);
  layout = std::move(made);
  return S_OK;
}

class TGLDeviceContext final : public TDXDeviceContext {
 public:
  TGLDeviceContext(std::shared_ptr<TGLState> state, std::shared_ptr<TDXDeviceLink> link)
      : TDXDeviceContext(std::move(link)), FState(std::move(state)) {}

  HRESULT ClearRenderTargetView(const TFourSingleArray& color) override {
    if (!FState->Take()) return E_FAIL;
    QOpenGLFunctions_3_3_Core* gl = FState->GL();
    FState->BindTarget();
    // A clear fills every channel, whatever the blend state writes.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearColor(color[0], color[1], color[2], color[3]);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    return S_OK;
  }

  void Draw(std::uint32_t vertexCount, std::uint32_t startVertexLocation) override {
    const std::optional<TDXDrawRange> range = DrawableRange(vertexCount, startVertexLocation);
    // A draw that cannot be made is dropped silently. A range is taken to mean that a vertex
    // buffer and an input layout are bound, since both are dereferenced below.
    if (!range || !MadeHere(FConstantBuffers[0].get()) || !FState->Take()) return;
    QOpenGLFunctions_3_3_Core* gl = FState->GL();
    FState->BindTarget();
    if (!Upload(*FVertexBuffer) || !UploadConstants(*FConstantBuffers[0])) return;

    gl->glUseProgram(FInputLayout->DeviceName(TDXNameKind::dxnkProgram));
    // The vertex array must be bound before the attribute calls, which record into it; each
    // pointer also captures the buffer bound to GL_ARRAY_BUFFER at that moment.
    gl->glBindVertexArray(FInputLayout->DeviceName(TDXNameKind::dxnkVertexArray));
    gl->glBindBuffer(GL_ARRAY_BUFFER, FVertexBuffer->DeviceName(TDXNameKind::dxnkBuffer));
    const auto& elements = FInputLayout->Elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const auto location = static_cast<GLuint>(i);
      // With a buffer bound, the pointer argument is a byte offset into it: a vertex offset of 48
      // and an element at byte 12 give 60.
      const std::uintptr_t offset = FVertexOffset + elements[i].ByteOffset;
      gl->glEnableVertexAttribArray(location);
      gl->glVertexAttribPointer(location, static_cast<GLint>(elements[i].Components), GL_FLOAT, GL_FALSE,
                                static_cast<GLsizei>(FVertexStride), reinterpret_cast<const void*>(offset));
    }
    gl->glBindBufferBase(GL_UNIFORM_BUFFER, 0, FConstantBuffers[0]->DeviceName(TDXNameKind::dxnkBuffer));
    ApplyBlend(gl);
    ApplyViewport(gl);
    gl->glDrawArrays(DrawMode(FTopology), static_cast<GLint>(range->First), static_cast<GLsizei>(range->Count));
  }

  // Besides flushing, this releases the context: the thread that drew has to call it, or Present,
  // before another thread's Take can succeed.
  void Flush() override { FState->GiveUp(); }
  HRESULT SaveRenderTarget() override {
    if (!FState->Take()) return E_FAIL;
    return FState->SaveTarget() ? S_OK : E_FAIL;
  }
  HRESULT RestoreRenderTarget() override {
    if (!FState->Take()) return E_FAIL;
    return FState->RestoreTarget() ? S_OK : E_FAIL;
  }

  const std::shared_ptr<TGLState>& State() const { return FState; }

 private:
  // The first draw of a buffer hands its vertices to the device and frees them.
  bool Upload(TDXVertexBuffer& buffer) {
    if (buffer.DeviceName(TDXNameKind::dxnkBuffer) != 0) return true;
    QOpenGLFunctions_3_3_Core* gl = FState->GL();
    ClearErrors(gl);
    GLuint name = 0;
    gl->glGenBuffers(1, &name);
    gl->glBindBuffer(GL_ARRAY_BUFFER, name);
    const std::vector<TDXVertex>& vertices = buffer.PendingVertices();
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TDXVertex)),
                     vertices.data(), GL_STATIC_DRAW);
    // Running out of memory shows up here. The pending vertices are kept, so the next draw tries
    // again. OpenGL ignores the deletion of name 0.
    if (name == 0 || gl->glGetError() != GL_NO_ERROR) {
      gl->glDeleteBuffers(1, &name);
      return false;
    }
    buffer.SetDeviceName(TDXNameKind::dxnkBuffer, name);
    buffer.TakePendingVertices();
    return true;
  }

  bool UploadConstants(TDXConstantBuffer& buffer) {
    QOpenGLFunctions_3_3_Core* gl = FState->GL();
    GLuint name = buffer.DeviceName(TDXNameKind::dxnkBuffer);
    if (name == 0) {
      gl->glGenBuffers(1, &name);
      if (name == 0) return false;
      buffer.SetDeviceName(TDXNameKind::dxnkBuffer, name);
      // A fresh buffer object has no storage, so it must be filled even if the constants were not
      // marked as changed.
      buffer.SetDirty(true);
    }
    if (!buffer.Dirty()) return true;
    gl->glBindBuffer(GL_UNIFORM_BUFFER, name);
    gl->glBufferData(GL_UNIFORM_BUFFER, buffer.ByteWidth(), buffer.Data(), GL_DYNAMIC_DRAW);
    buffer.SetDirty(false);
    return true;
  }

  void ApplyBlend(QOpenGLFunctions_3_3_Core* gl) {
    const TDXBlendDesc& desc = MadeHere(FBlendState.get()) ? FBlendState->Desc() : kDXDefaultBlendDesc;
    if (desc.BlendEnable) {
      gl->glEnable(GL_BLEND);
      gl->glBlendFuncSeparate(BlendFactor(desc.SrcBlend), BlendFactor(desc.DestBlend), BlendFactor(desc.SrcBlendAlpha),
                              BlendFactor(desc.DestBlendAlpha));
      gl->glBlendEquationSeparate(BlendEquation(desc.BlendOp), BlendEquation(desc.BlendOpAlpha));
      gl->glBlendColor(FBlendFactor[0], FBlendFactor[1], FBlendFactor[2], FBlendFactor[3]);
    } else {
      gl->glDisable(GL_BLEND);
    }
    const std::uint8_t mask = desc.RenderTargetWriteMask;
    // Bit 0 is red, 1 green, 2 blue and 3 alpha: a mask of 7 writes the colour and leaves the
    // target's alpha alone.
    gl->glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
  }

  // The viewport's top-left origin becomes OpenGL's bottom-left one.
  void ApplyViewport(QOpenGLFunctions_3_3_Core* gl) {
    const auto height = static_cast<double>(FState->Desc().Height);
    const auto x = static_cast<GLint>(std::lround(FViewport.TopLeftX));
    // For a surface 600 high, a viewport 200 high whose top is at 100 starts 600 - 100 - 200 = 300
    // from the bottom.
    const auto y = static_cast<GLint>(std::lround(height - FViewport.TopLeftY - FViewport.Height));
    gl->glViewport(x, y, static_cast<GLsizei>(std::lround(FViewport.Width)),
                   static_cast<GLsizei>(std::lround(FViewport.Height)));
    gl->glDepthRange(FViewport.MinDepth, FViewport.MaxDepth);
  }

  std::shared_ptr<TGLState> FState;
};

class TGLSwapChain final : public TDXSwapChain {
 public:
  explicit TGLSwapChain(std::shared_ptr<TGLState> state) : FState(std::move(state)) {}

  // Ignores both arguments. Once taken, the context is given up whether or not the frame was
  // shown, so another thread can take it after each frame.
  HRESULT Present(std::uint32_t, std::uint32_t) override {
    if (!FState->Take()) return E_FAIL;
    const bool shown = FState->Present();
    FState->GiveUp();
    return shown ? S_OK : E_FAIL;
  }

 private:
  std::shared_ptr<TGLState> FState;
};

}  // namespace

// Fills objects only on success; a failure leaves them empty. On success the calling thread still
// holds the context, so a separate render thread can draw only after a Flush or Present here.
HRESULT CreateGLDeviceAndSwapChain(TWS3DSurface& surface, const TDXSwapChainDesc& desc, TDXDeviceObjects& objects) {
  objects = {};
  if (desc.Width == 0 || desc.Height == 0 || desc.SampleCount == 0) return E_INVALIDARG;
  auto state = std::make_shared<TGLState>(surface, desc);
  const HRESULT hr = state->Create();
  if (Failed(hr)) return hr;
  auto device = std::make_shared<TGLDevice>(state);
  state->SetLink(device->Link());
  objects.DeviceContext = std::make_shared<TGLDeviceContext>(state, device->Link());
  objects.SwapChain = std::make_shared<TGLSwapChain>(state);
  objects.Device = std::move(device);
  objects.FeatureLevel = kDXFeatureLevel11_0;
  return S_OK;
}

int LiveGLDeviceCount() { return gLiveDevices.load(); }

QOpenGLContext* GLContextOf(const TDXDevice& device) {
  const auto* gl = dynamic_cast<const TGLDevice*>(&device);
  return gl ? gl->State()->Context() : nullptr;
}

// Copies the frame drawn so far into an image; the image is null when the context is of another
// kind or cannot be taken. A frame drawn straight to the window has to be read before Present, as
// the back buffer is undefined after a swap. The context stays taken on this thread.
QImage ReadRenderTarget(TDXDeviceContext& context) {
  auto* gl = dynamic_cast<TGLDeviceContext*>(&context);
  if (!gl || !gl->State()->Take()) return {};
  TGLState& state = *gl->State();
  QOpenGLFunctions_3_3_Core* f = state.GL();
  const auto w = static_cast<GLint>(state.Desc().Width), h = static_cast<GLint>(state.Desc().Height);
  GLuint resolved = 0, resolvedColor = 0;
  if (state.MultisampleFramebuffer()) {
    // glReadPixels cannot read a multisample framebuffer, so the samples are resolved into a
    // temporary single-sample one first.
    f->glGenRenderbuffers(1, &resolvedColor);
    f->glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    f->glGenFramebuffers(1, &resolved);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    f->glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColor);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, state.MultisampleFramebuffer());
    f->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
  } else {
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, state.Context()->defaultFramebufferObject());
    f->glReadBuffer(GL_BACK);
  }
  QImage image(w, h, QImage::Format_RGBX8888);
  // Format_RGBX8888 has 4 bytes a pixel, so a row takes w * 4 bytes in both OpenGL and QImage,
  // with no padding.
  f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
  f->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
  if (resolved) {
    f->glDeleteFramebuffers(1, &resolved);
    f->glDeleteRenderbuffers(1, &resolvedColor);
  }
  state.ForgetTarget();
  // OpenGL returns the bottom row first, while QImage starts at the top.
  return image.mirrored();
}

}  // namespace wavescope
