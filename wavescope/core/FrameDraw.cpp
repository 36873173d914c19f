// RenderFrame: one frame of an item, layer after layer, back to front:
// horizontal grid, vertical grid, centre line behind, samples, centre line in
// front, selection, markers, cursor. Each layer is guarded on its own, so a
// failing builder costs that layer only; while the start-up rotation runs
// only the grids, the centre line and the samples are drawn.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "Wavescope3DCore.h"
#include "geometry/ViewReduction.h"
#include "model/SaturatingConversion.h"
#include "render/WS3DMatrixMath.h"
#include "render/WS3DRenderer.h"

namespace wavescope {

namespace {

constexpr TFourSingleArray kBlendFactor{1, 1, 1, 1};

// The item's selection band reaches MaximumAmplitude x 8.4e8 graph units up
// and down (the overlay builders' height): "the whole height" for any band.
// Scaled to the screen that is ~1e11 units, beyond what llvmpipe's
// rasteriser holds: half the band went missing. Drawn, its reach is cut to
// this many world units, still far past every band (the display's world is
// about 600 units high), so the picture is the band the builders meant.
constexpr double kSelectionReach = 1.0e5;

// Runs one layer, discarding what it raises.
template <class TLayer>
void Layer(TLayer layer) {
  try {
    layer();
  } catch (...) {
    // A failing layer is skipped for this frame.
  }
}

// Puts the default blend state back however a layer ends.
class TDefaultBlendGuard {
 public:
  explicit TDefaultBlendGuard(TDXDeviceContext& context) : FContext(context) {}
  ~TDefaultBlendGuard() { FContext.OMSetBlendState(nullptr, kBlendFactor, kDXDefaultSampleMask); }
  TDefaultBlendGuard(const TDefaultBlendGuard&) = delete;
  TDefaultBlendGuard& operator=(const TDefaultBlendGuard&) = delete;

 private:
  TDXDeviceContext& FContext;
};

}  // namespace

TFourSingleArray BackColorOf(std::uint32_t color);

namespace {

// New buffers up to this many vertices (grids, centre line: rebuilt every
// frame) are recorded with their vertices; larger ones by identity.
constexpr std::size_t kMostComparedVertices = 4096;

bool SameVertices(const std::vector<TDXVertex>& a, const std::vector<TDXVertex>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const TDXVertex& x, const TDXVertex& y) {
           return x.position == y.position && x.color == y.color;
         });
}

}  // namespace

bool TWavescope3DCore::TRecordedDraw::Draws(const TRecordedDraw& other) const {
  const bool sameVertices = Buffer == other.Buffer || (!Vertices.empty() && SameVertices(Vertices, other.Vertices));
  return sameVertices && Topology == other.Topology && Count == other.Count && Start == other.Start &&
         World == other.World && View == other.View && Projection == other.Projection;
}

void TWavescope3DCore::DrawBuffer(const std::shared_ptr<TDXVertexBuffer>& buffer, TDXPrimitiveTopology topology,
                                  std::int64_t count, std::uint32_t start) {
  if (count <= 0 || !IsLive(buffer)) return;
  if (FRecording) {
    TRecordedDraw draw{buffer, {}, topology, count, start, FUploadedWorld, FUploadedView, FUploadedProjection};
    if (buffer->PendingVertices().size() <= kMostComparedVertices) draw.Vertices = buffer->PendingVertices();
    FRecording->push_back(std::move(draw));
    return;
  }
  TDXDeviceContext& context = *Renderer->DeviceContext();
  context.IASetVertexBuffers(0, buffer, kDXVertexStride, 0);
  context.IASetPrimitiveTopology(topology);
  context.Draw(static_cast<std::uint32_t>(std::min<std::int64_t>(count, UINT32_MAX)), start);
}

void TWavescope3DCore::DrawGridBands(int index, const TWavescopeItem& item,
                                     const std::shared_ptr<TDXVertexBuffer>& buffer, std::int64_t count) {
  const auto draw = [&](bool second, int band) {
    if (SetGridMatrices(index, second, band)) DrawBuffer(buffer, dxptLineList, count, 0);
  };
  switch (item.DisplayType) {
    case TWavescopeType::wstPositive:
    case TWavescopeType::wstMono:
    case TWavescopeType::wstSonogramMono:
      draw(false, 0);
      break;
    case TWavescopeType::wstStereo:
      draw(false, 0);
      draw(true, 0);
      break;
    case TWavescopeType::wstMulti:
      for (int band = 1; band <= item.MultiCount; ++band) draw(false, band);
      break;
    default:
      break;
  }
}

void TWavescope3DCore::DrawCenterLine(int index, const TWavescopeItem& item) {
  const auto draw = [&](int graph) {
    if (SetGraphMatrices(index, graph)) DrawBuffer(item.VertexBufferGridHorizontal, dxptLineList, 2, 0);
  };
  switch (item.DisplayType) {
    case TWavescopeType::wstPositive:
    case TWavescopeType::wstMono:
    case TWavescopeType::wstSonogramMono:
      draw(0);
      break;
    case TWavescopeType::wstStereo:
      draw(0);
      draw(1);
      break;
    case TWavescopeType::wstMulti:
      // The band number stands for the graph index here.
      for (int band = 1; band <= item.MultiCount; ++band) draw(band - 1);
      break;
    default:
      break;
  }
}

bool TWavescope3DCore::SetOverlayGraphMatrices(int index, int graph, bool overlay) {
  if (GraphIsInDynamicMode(index, graph) || GraphIsInDynamicAlwaysMode(index, graph))
    return overlay ? SetOverlayMatricesDynamic(index, graph) : SetGraphMatricesDynamic(index, graph);
  return SetGraphMatrices(index, graph);
}

void TWavescope3DCore::DrawSamples(int index, TWavescopeItem& item) {
  for (int i = 0; i < item.GraphItems.Count(); ++i) {
    const TWavescopeGraphItem& graph = *item.GraphItems.GetItem(i);
    if (graph.VertexCountSamples == 0 || !graph.Visible) continue;
    if (!SetOverlayGraphMatrices(index, i, false)) continue;
    DrawSampleBuffer(item, graph);
  }
}

void TWavescope3DCore::DrawSampleBuffer(const TWavescopeItem& item, const TWavescopeGraphItem& graph) {
  const std::shared_ptr<TDXVertexBuffer>& buffer = graph.VertexBufferSamples;
  const auto topology = static_cast<TDXPrimitiveTopology>(graph.D3DVertexType);
  const std::uint32_t count = graph.VertexCountSamples;
  if (!IsLive(buffer)) return;
  const TWSGeometrySummary* summary = buffer->Summary().get();
  // While the graph turns, the x of a vertex on screen depends on its height:
  // the view of the matrices holds for y = 0 only, so everything is drawn.
  const bool rotating = item.StartupAnim && Animations().Contains(TWavescopeAnimation::wsaStartupRotation);
  const TSampleDrawing drawing = SampleDrawing();
  if (drawing == TSampleDrawing::sdWhole || !summary || summary->VertexCount() != count || rotating) {
    DrawBuffer(buffer, topology, count, 0);
    return;
  }
  // The pixel grid is the renderer's. With multisampling a pixel holds
  // sample points at several x offsets that a line's width-1 quad may cover
  // or miss: reduced per whole column, a dense strip left half-covered
  // pixels, dark streaks in solid bands. Reduced on columns half as wide, it
  // covers them as the whole strip does.
  const TDXViewport& pixels = Renderer->Viewport();
  const int columnsPerPixel = Renderer->SampleCount() > 1 ? 2 : 1;
  const TWSView view = ViewFromMatrices(item.WorldMatrix, FUploadedView, FUploadedProjection,
                                        SaturatingTrunc<int>(pixels.Width) * columnsPerPixel,
                                        SaturatingTrunc<int>(pixels.Height));
  const TReducedStrip* strip =
      ReducedStripFor(buffer, *summary, view, drawing == TSampleDrawing::sdCut ? wsrmCutOnly : wsrmReduce);
  if (!strip) {
    DrawBuffer(buffer, topology, count, 0);
  } else if (strip->Reduced) {
    DrawBuffer(strip->Reduced, dxptLineStrip, strip->ReducedCount, 0);
  } else {
    DrawBuffer(buffer, topology, strip->Plan.Count, strip->Plan.First);
  }
}

namespace {

bool SameView(const TWSView& a, const TWSView& b) {
  return a.FirstX == b.FirstX && a.XPerColumn == b.XPerColumn && a.Width == b.Width && a.TopY == b.TopY &&
         a.YPerRow == b.YPerRow;
}

// Reductions kept at most: a few graph items of one or two items.
constexpr std::size_t kMostReducedStrips = 16;

}  // namespace

const TWavescope3DCore::TReducedStrip* TWavescope3DCore::ReducedStripFor(const std::shared_ptr<TDXVertexBuffer>& buffer,
                                                                        const TWSGeometrySummary& summary,
                                                                        const TWSView& view, TWSReductionMode mode) {
  // Strips of buffers that are gone, or of a device that is, go first.
  std::erase_if(FReducedStrips, [](const TReducedStrip& s) {
    return s.Source.expired() || (s.Reduced && !IsLive(s.Reduced));
  });
  auto kept = std::find_if(FReducedStrips.begin(), FReducedStrips.end(),
                           [&](const TReducedStrip& s) { return s.Source.lock() == buffer; });
  if (kept != FReducedStrips.end() && kept->Mode == mode && SameView(kept->View, view)) return &*kept;

  TReducedStrip made{buffer, view, mode, ReduceToView(summary, view, mode), 0, nullptr};
  if (!made.Plan.Indices.empty()) {
    made.ReducedCount = static_cast<std::uint32_t>(made.Plan.Indices.size());
    if (Failed(Renderer->Device()->CreateBuffer(summary.StripVertices(made.Plan.Indices), made.Reduced))) return nullptr;
    made.Plan.Indices = {};
  }
  if (kept == FReducedStrips.end()) {
    if (FReducedStrips.size() >= kMostReducedStrips) FReducedStrips.erase(FReducedStrips.begin());
    FReducedStrips.push_back(std::move(made));
    return &FReducedStrips.back();
  }
  *kept = std::move(made);
  return &*kept;
}

void TWavescope3DCore::DrawSelection(int index, TWavescopeItem& item) {
  TDXDeviceContext& context = *Renderer->DeviceContext();
  TDefaultBlendGuard defaultBlend(context);
  std::shared_ptr<TDXBlendState> selectionBlend;
  if (Failed(Renderer->Device()->CreateBlendState(kDXSelectionBlendDesc, selectionBlend))) return;
  const auto draw = [&](const std::shared_ptr<TDXVertexBuffer>& buffer) {
    if (!IsLive(buffer)) return;
    context.OMSetBlendState(selectionBlend, kBlendFactor, kDXDefaultSampleMask);
    DrawBuffer(buffer, dxptTriangleList, 6, 0);
    context.OMSetBlendState(nullptr, kBlendFactor, kDXDefaultSampleMask);
    DrawBuffer(buffer, dxptLineList, 2, 6);
    DrawBuffer(buffer, dxptLineList, 2, 8);
  };
  if (item.SelectionMode == TWavescopeItemSelectionMode::wsismGlobal) {
    if (!SetOverlayGraphMatrices(index, 0, false)) return;
    // The world matrix as specified stays in the item; the upload scales the
    // band's heights down to the reach.
    const double reach = std::abs(ItemSelectionHalfHeight(item) * item.WorldMatrix[1][1]);
    if (reach > kSelectionReach) {
      const TWSMatrix specified = item.WorldMatrix;
      UploadMatrices(item, MatrixMultiply(MatrixScaling(1, kSelectionReach / reach, 1), specified));
      item.WorldMatrix = specified;
    }
    draw(item.VertexBufferSelection);
    return;
  }
  for (int i = 0; i < item.GraphItems.Count(); ++i) {
    const TWavescopeGraphItem& graph = *item.GraphItems.GetItem(i);
    if (graph.AllowSelection && SetOverlayGraphMatrices(index, i, false)) draw(graph.VertexBufferSelection);
  }
}

bool TWavescope3DCore::DrawBackLayers(int index, TWavescopeItem& item, const TFourSingleArray& background) {
  TDXDeviceContext& context = *Renderer->DeviceContext();
  const auto clear = [&] {
    if (Succeeded(Renderer->Clear(background))) return true;
    if (!SuppressErrors()) throw std::runtime_error("Error while clearing D3D device!");
    return false;
  };
  const TWavescopeItemAxis& axis = item.Axis;
  const auto layers = [&] {
    Layer([&] {
      InitCoordGeometry(index);
      if (axis.AxisY.GridVisible) DrawGridBands(index, item, item.VertexBufferGridHorizontal, item.VertexCountCoords);
    });
    Layer([&] {
      InitGridVertical(index);
      if (axis.AxisX.GridVisible) DrawGridBands(index, item, item.VertexBufferGridVertical, item.VertexCountGridVertical);
    });
    Layer([&] {
      if (!axis.CenterLine || axis.CenterLinePosition != TWavescopeItemCenterLinePosition::wsiclpBehind) return;
      InitCoordGeometry(index);
      DrawCenterLine(index, item);
    });
    Layer([&] {
      FireEvent(BeforeD3DSamplesRender, this, &item);
      DrawSamples(index, item);
      FireEvent(AfterD3DSamplesRender, this, &item);
    });
  };
  // A host drawing among the layers would be painted over by the picture.
  if (!KeepBackLayers() || BeforeD3DRender || BeforeD3DSamplesRender || AfterD3DSamplesRender) {
    FBackLayersKept = false;
    if (!clear()) return false;
    context.OMSetBlendState(nullptr, kBlendFactor, kDXDefaultSampleMask);
    FireEvent(BeforeD3DRender, this, &item);
    layers();
    return true;
  }
  // Recorded first: the kept picture holds the cleared background too, so a
  // frame that puts it back needs no clear of its own.
  context.OMSetBlendState(nullptr, kBlendFactor, kDXDefaultSampleMask);
  std::vector<TRecordedDraw> recorded;
  FRecording = &recorded;
  layers();
  FRecording = nullptr;
  const bool same = FBackLayersKept && background == FKeptBackground && recorded.size() == FKeptBackLayers.size() &&
                    std::equal(recorded.begin(), recorded.end(), FKeptBackLayers.begin(),
                               [](const TRecordedDraw& a, const TRecordedDraw& b) { return a.Draws(b); });
  if (same && Succeeded(context.RestoreRenderTarget())) return true;
  FBackLayersKept = false;
  if (!clear()) return false;
  for (const TRecordedDraw& draw : recorded) {
    if (Failed(Renderer->Shader()->SetMatrices(&context, draw.World, draw.View, draw.Projection))) continue;
    DrawBuffer(draw.Buffer, draw.Topology, draw.Count, draw.Start);
  }
  FBackLayersKept = Succeeded(context.SaveRenderTarget());
  FKeptBackLayers = std::move(recorded);
  FKeptBackground = background;
  return true;
}

bool TWavescope3DCore::RenderFrame(int Index) {
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ItemAt(Index);
  if (!item || !Renderer || !Renderer->Device() || !Renderer->DeviceContext()) return false;
  // The frame-rate window closes after a second.
  const std::uint32_t now = TickCount();
  dwAppTime = now;
  const std::uint32_t elapsed = now - dwLastTime;
  if (elapsed > 1000) {
    FFPS.store(SaturatingTrunc<std::uint32_t>(static_cast<double>(dwFrames) / elapsed * 1000));
    dwLastTime = now;
    dwFrames = 0;
  }
  const std::shared_ptr<TDXDevice> device = Renderer->Device();
  const std::shared_ptr<TDXDeviceContext> contextHandle = Renderer->DeviceContext();
  TDXDeviceContext& context = *contextHandle;
  TDXFlushGuard frame(&context);

  // The clear, BeforeD3DRender and the back layers.
  if (!DrawBackLayers(Index, *item, BackColorOf(item->BackColor))) return false;
  const TWavescopeItemAxis& axis = item->Axis;
  Layer([&] {
    if (axis.CenterLine && axis.CenterLinePosition == TWavescopeItemCenterLinePosition::wsiclpFront)
      DrawCenterLine(Index, *item);
  });
  // The overlays wait for the start-up rotation to end.
  const bool rotating = Animate() && item->StartupAnim;
  Layer([&] {
    if (ShowSelection() && !rotating) DrawSelection(Index, *item);
  });
  Layer([&] {
    if (!item->Markers.Visible || rotating) return;
    if (SetOverlayGraphMatrices(Index, 0, true))
      DrawBuffer(item->VertexBufferMarkers, dxptLineList, item->VertexCountMarkers, 0);
  });
  Layer([&] {
    if (!ShowCursor() || rotating) return;
    if (!SetOverlayGraphMatrices(Index, 0, true)) return;
    if (SolidCursor()) {
      DrawBuffer(item->VertexBufferCursor, dxptLineList, 2, 0);
    } else {
      DrawBuffer(item->VertexBufferCursor, dxptTriangleList, 6, 0);
      DrawBuffer(item->VertexBufferCursor, dxptLineList, 2, 3);
    }
  });

  FireEvent(AfterD3DRender, this, item);
  if (Failed(Renderer->Present())) return false;
  ++dwFrames;
  return true;
}

}  // namespace wavescope
