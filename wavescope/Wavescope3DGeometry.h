// TWavescope3DGeometry: the waveform component's geometry builders. They turn
// the model (model/) into vertex buffers of TDXVertex on the renderer's
// device: the samples of every graph item (static line strips, windowed
// line strips of the visible part, filled graphs, sonograms) and the
// overlays (selection bands, markers, cursor, the two grids).
//
// The component is a chain: TWavescope3DBase (the model's side) -> this ->
// TWavescope3DCore (render thread, frame draw, matrices) -> TWavescope3D (the
// widget). Builders make plain vertex arrays on the calling thread and hand
// them to Renderer->Device()->CreateBuffer; the thread that draws uploads them.
//
// Threads: call every builder with CriticalSection held (the render thread
// holds it for a frame, the GUI thread around initialisation and input);
// each takes it again itself around its buffer replacement, and
// CreateVertexesFromSamples holds it throughout. The properties are atomics:
// the render thread reads them unlocked.
//
// Errors: a builder throws std::runtime_error with its fixed text ("Error:
// CreateBuffer() InitCoordGeometry." ...) only while SuppressErrors is off;
// the two selection builders swallow their own. A buffer of a released device
// counts as absent: the builders never keep one as if it were drawable.
//
// Samples the host writes in place: the builders keep each graph item's
// vertical range (the largest and smallest absolute value) once measured, and
// only SetSamplesLength and CreateVertexesFromSamples measure it again. A host
// that rewrites samples without either calls SetSamplesLength(SampleCount())
// on that graph item afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/WavescopeModel.h"
#include "render/WS3DVertex.h"

namespace wavescope {

class TDXRenderer;
class TDXVertexBuffer;
class TWSGeometrySummary;

// Before a graph item's vertices are built: the host may fill or refresh its
// samples now (runs under CriticalSection, on the GUI thread).
using TWavescope3DOnNeedSamplesEvent =
    std::function<void(TWavescope3DBase* Sender, TWavescopeItem* Item, TWavescopeGraphItem* GraphItem)>;
// The four texts of the controls bar, each arriving empty; GraphItem is null
// for the item's selection. Runs on the thread that builds the selection
// (the render thread too, under the lock): format text only.
using TWavescope3DOnSelectionTextNeededEvent =
    std::function<void(TWavescope3DBase* Sender, TWavescopeItem* Item, TWavescopeGraphItem* GraphItem,
                       std::string& SelectionStart, std::string& SelectionEnd, std::string& SelectionLength,
                       std::string& TotalPlaytime)>;

// What InitSelectionGeometry hands to the GUI thread (UTF-8).
struct TWavescopeSelectionTexts {
  std::string SelectionStart;
  std::string SelectionEnd;
  std::string SelectionLength;
  std::string TotalPlaytime;

  friend bool operator==(const TWavescopeSelectionTexts&, const TWavescopeSelectionTexts&) = default;
};

class TWavescope3DGeometry : public TWavescope3DBase {
 public:
  TWavescope3DGeometry();
  // The renderer goes before the items (its buffers count as absent then).
  ~TWavescope3DGeometry() override;

  // Created and freed under CriticalSection by the component's InitD3D and
  // D3DFree; null while there is no device.
  std::unique_ptr<TDXRenderer> Renderer;

  // -- properties the builders read --------------------------------------

  // Vertex budget per graph item, default 500000. Values below 1 are refused
  // (std::invalid_argument), the old value stays.
  std::int64_t MaximumVertexCount() const { return FMaximumVertexCount.load(); }
  void SetMaximumVertexCount(std::int64_t value);
  TWavescopeSamplesVertexBufferUsageType SamplesVertexBufferUsageType() const {
    return FSamplesVertexBufferUsageType.load();
  }
  void SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType value) {
    FSamplesVertexBufferUsageType.store(value);
  }
  TWavescopeSamplesManagement SamplesManagement() const { return FSamplesManagement.load(); }
  void SetSamplesManagement(TWavescopeSamplesManagement value) { FSamplesManagement.store(value); }
  bool SuppressErrors() const { return FSuppressErrors.load(); }
  void SetSuppressErrors(bool value) { FSuppressErrors.store(value); }
  // The controls bar is shown: the selection builder fetches its texts.
  bool ShowControls() const { return FShowControls.load(); }
  void SetShowControls(bool value) { FShowControls.store(value); }
  bool SolidCursor() const { return FSolidCursor.load(); }
  void SetSolidCursor(bool value) { FSolidCursor.store(value); }
  // $AARRGGBB, default $FFFFFFFF.
  std::uint32_t CursorColor() const { return FCursorColor.load(); }
  void SetCursorColor(std::uint32_t value) { FCursorColor.store(value); }

  // Assign before rendering starts.
  TWavescope3DOnNeedSamplesEvent OnNeedSamples;
  TWavescope3DOnSelectionTextNeededEvent OnSelectionTextNeeded;

  // -- windowed-mode tests (of the active item; Index is not used) --------

  // The component's type is wssvbutDynamic and graph item GraphIndex is a
  // line strip whose own type is wssvbutDynamic. False for no such graph item.
  bool GraphIsInDynamicMode(int Index, int GraphIndex) const;
  // The component's type is wssvbutDynamicAlways and graph item GraphIndex
  // is a line strip. False for no such graph item.
  bool GraphIsInDynamicAlwaysMode(int Index, int GraphIndex) const;

  // -- sample geometry ----------------------------------------------------

  // The geometry of graph item GraphIndex of item Index, by its
  // D3DVertexType: line strips static (or left to the render loop's
  // windowed builder), triangle lists filled or as a sonogram. Under the lock
  // throughout; OnNeedSamples first.
  void CreateVertexesFromSamples(int Index, int GraphIndex);
  // Static line strip of all samples, at most MaximumVertexCount vertices,
  // vertex i at x = i / 2. False when nothing was built.
  bool InitSamplesGeometryLines(int Index, int GraphIndex);
  // Line strip of the samples FirstSample .. FirstSample + SampleWindow - 1,
  // vertex i at x = i; the window is clamped to the samples that exist. False
  // when nothing was built.
  bool InitSamplesGeometryLinesWindow(int Index, int GraphIndex, std::int64_t FirstSample, std::int64_t SampleWindow);
  // Filled graph, column k spanning x = k .. k + 1; the vertex count (0: none).
  int InitSamplesGeometryTriangles(int Index, int GraphIndex);
  // Sonogram cells, cell (c, r) spanning x = c .. c + 1, y = r .. r + 1; the
  // vertex count (0: none).
  int InitSamplesGeometrySonogramTriangles(int Index, int GraphIndex);

  // -- overlay geometry ---------------------------------------------------

  // The selection band of the active item (OnSelection first when FireEvent);
  // fetches the controls bar's texts when ShowControls is on. Never throws.
  void InitSelectionGeometry(bool FireEvent);
  // The same for one graph item's own selection (wsismSingle). Never throws.
  void InitSelectionGeometryForItem(bool FireEvent, TWavescopeGraphItem* GraphItem);
  // Every marker of item Index, the one at HoveredMarker (-1: none) drawn
  // white; the vertex count (2 per marker).
  std::uint32_t InitMarkersGeometry(int Index, int HoveredMarker);
  // The playback cursor at x = X: 2 vertices solid, 6 as a fading band; 0
  // when nothing was built.
  int InitCursorGeometry(int Index, double X);
  // Centre line, zero line and the horizontal grid; the vertex count, also
  // stored in VertexCountCoords.
  int InitCoordGeometry(int Index);
  // The vertical grid; the vertex count, also stored in VertexCountGridVertical.
  int InitGridVertical(int Index);

  // How far the item's selection band reaches up and down in graph units:
  // MaximumAmplitude x 8.4e8, past the whole surface at the graph matrices'
  // height. A silent item (MaximumAmplitude 0, or none that is finite)
  // counts as amplitude 1, as those matrices count it: its band covers the
  // surface too, not a line of height 0.
  static double ItemSelectionHalfHeight(const TWavescopeItem& Item);

  // X snapped down to a multiple of item Index's SelectionSnapValue (when
  // above 0); X unchanged for a bad index or a quotient that is not finite
  // or beyond 64 bits.
  double SelectionPositionSnap(std::int32_t Index, double X) const;
  // The same with SelectionSnapDisplayValue.
  double SelectionPositionSnapDisplay(std::int32_t Index, double X) const;

 protected:
  // The selection texts for the GUI thread. The core posts them to its
  // window; nothing here.
  virtual void SelectionTextsReady(TWavescopeSelectionTexts Texts);
  // The sample window a windowed build takes for the item's view of the
  // graph item: its first sample (within the samples) and its length.
  static void ViewSampleWindow(const TWavescopeItem& Item, const TWavescopeGraphItem& GraphItem,
                               std::int64_t& First, std::int64_t& Window);
  // Null for an index outside the lists.
  TWavescopeItem* ItemAt(int Index) const;
  TWavescopeGraphItem* GraphItemAt(int Index, int GraphIndex) const;

 private:
  bool HasDevice() const;
  // The graph item is drawn from a windowed buffer (the dynamic-mode tests,
  // for the graph item itself).
  bool GraphItemIsWindowed(const TWavescopeGraphItem& GraphItem) const;
  // The buffer replacement of every builder: under the lock, Target is
  // released and replaced by a buffer of Vertices on the renderer's device
  // (carrying Summary). A failed creation leaves Target empty and throws
  // "Error: CreateBuffer() <BuilderName>." unless SuppressErrors is on.
  void ReplaceBuffer(std::shared_ptr<TDXVertexBuffer>& Target, std::vector<TDXVertex> Vertices,
                     const char* BuilderName, std::shared_ptr<const TWSGeometrySummary> Summary = nullptr);
  // Throws Text unless SuppressErrors is on.
  void Fail(const std::string& Text) const;
  // The range of the graph item's samples (Data model of the builders)
  // stored into its MinimumAmplitudeValue and SampleAmplitude; returns the
  // minimum that the heights subtract.
  double ApplySampleRange(TWavescopeItem& Item, TWavescopeGraphItem& GraphItem);
  // The graph item a sample builder builds for: null without a device or
  // samples, when nothing is built (a buffer of a released device is dropped
  // then, a live one stays with its count).
  TWavescopeGraphItem* SampleBuildTarget(int Index, int GraphIndex);
  // The line strip of both line builders into Vertices (room for Room made
  // first): vertex i shows sample First + Trunc(i x Step) at x = i x
  // XPerVertex, while Trunc(i x Step) is below Limit. False, after Fail,
  // when the room cannot be had.
  bool DecimateIntoStrip(TWavescopeItem& Item, TWavescopeGraphItem& GraphItem, std::int64_t First,
                         std::int64_t Limit, double Step, std::int64_t Room, float XPerVertex,
                         std::vector<TDXVertex>& Vertices);
  // The selection band of ten vertices between x1 and x2, height +-H.
  void BuildSelectionBand(const TWavescopeItem& Item, double X1, double X2, double H,
                          std::shared_ptr<TDXVertexBuffer>& Target, const char* BuilderName);
  // x of the selection positions Start and End in the windowed units of the
  // graph item's buffer.
  void WindowedSelectionX(const TWavescopeItem& Item, const TWavescopeGraphItem& GraphItem, double Start,
                          double End, double& X1, double& X2) const;

  std::atomic<std::int64_t> FMaximumVertexCount{500000};
  std::atomic<TWavescopeSamplesVertexBufferUsageType> FSamplesVertexBufferUsageType{
      TWavescopeSamplesVertexBufferUsageType::wssvbutStatic};
  std::atomic<TWavescopeSamplesManagement> FSamplesManagement{TWavescopeSamplesManagement::wssmKeep};
  std::atomic<bool> FSuppressErrors{false};
  std::atomic<bool> FShowControls{false};
  std::atomic<bool> FSolidCursor{true};
  std::atomic<std::uint32_t> FCursorColor{0xFFFFFFFF};
};

}  // namespace wavescope
