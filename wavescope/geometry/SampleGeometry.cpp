// The sample builders of TWavescope3DGeometry: a graph item's samples as a
// static line strip (decimated to the vertex budget), as a line strip of the
// visible window only, as a filled graph of one bar per column, or as
// sonogram cells.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "Wavescope3DGeometry.h"
#include "geometry/VertexColor.h"
#include "geometry/ViewReduction.h"
#include "model/FormatByteSize.h"
#include "model/SaturatingConversion.h"
#include "render/WS3DVertexBuffer.h"

namespace wavescope {

namespace {

// No device takes more vertices than a buffer holds; a larger array is not
// even tried (it would be gigabytes).
constexpr auto kMaxBufferVertices = static_cast<std::int64_t>(kDXMaxBufferVertices);

constexpr std::int64_t kVerticesPerQuad = 6;
constexpr float kStaticXPerVertex = 0.5f;

const char* const kLinesMemoryText = "Error: Not enough memory to create vertex buffer for samples.";
const char* const kLinesLoopText = "Error: Exception while creating vertex buffer for samples.";
const char* const kLinesBuilder = "InitSamplesGeometryLines";
const char* const kTrianglesBuilder = "InitSamplesGeometryTriangles";
const char* const kSonogramBuilder = "InitSamplesGeometrySonogramTriangles";

// The elements of a graph item's sample block, by its layout.
class TSampleReader {
 public:
  explicit TSampleReader(const TWavescopeGraphItem& graphItem)
      : FBase(static_cast<const std::byte*>(graphItem.Samples())), FStride(Stride(graphItem.GraphDataType)) {}

  float Value(std::int64_t j) const { return Load<float>(j, 0); }
  std::uint32_t FirstColor(std::int64_t j) const { return Load<std::uint32_t>(j, 4); }
  std::uint32_t SecondColor(std::int64_t j) const { return Load<std::uint32_t>(j, 8); }
  std::uint32_t Cell(std::int64_t j) const { return Load<std::uint32_t>(j, 0); }

 private:
  static std::size_t Stride(TGraphDataType type) {
    switch (type) {
      case TGraphDataType::wsgdtSample1Color: return sizeof(TWSGISample1Color);
      case TGraphDataType::wsgdtSample2Colors: return sizeof(TWSGISample2Colors);
      case TGraphDataType::wsgdtSample:
      case TGraphDataType::wsgdtSampleSonogram: break;
    }
    return sizeof(TWSGISample);
  }
  template <class T>
  T Load(std::int64_t j, std::size_t offset) const {
    T value;
    std::memcpy(&value, FBase + static_cast<std::size_t>(j) * FStride + offset, sizeof value);
    return value;
  }

  const std::byte* FBase;
  std::size_t FStride;
};

bool HasSampleColors(const TWavescopeGraphItem& graphItem) {
  return graphItem.GraphDataType == TGraphDataType::wsgdtSample1Color ||
         graphItem.GraphDataType == TGraphDataType::wsgdtSample2Colors;
}

// The largest and smallest absolute value of all samples. Values that are not
// finite are left out: one of them would make the range infinite and the
// graph vanish.
TWSGISampleRange MeasureSamples(const TWavescopeGraphItem& graphItem) {
  const TSampleReader reader(graphItem);
  double maximum = 0;
  double minimum = kAmplitudeSearchStart;
  for (std::int64_t j = 0; j < graphItem.SampleCount(); ++j) {
    const double value = std::fabs(static_cast<double>(reader.Value(j)));
    if (!std::isfinite(value)) continue;
    if (value > maximum) maximum = value;
    if (value < minimum) minimum = value;
  }
  if (minimum > maximum) minimum = maximum;  // no finite value at all
  return {maximum, minimum};
}

// Room for count vertices, or false when it cannot be had.
bool ReserveVertices(std::vector<TDXVertex>& vertices, std::int64_t count) {
  if (count < 0 || count > kMaxBufferVertices) return false;
  try {
    vertices.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Nothing is built for this graph item: a buffer of a released device goes
// (it counts as absent), a live one stays with its vertex count.
void KeepOldBuffer(TWavescopeGraphItem& graphItem) {
  if (!IsLive(graphItem.VertexBufferSamples)) graphItem.VertexBufferSamples.reset();
}

void PushQuad(std::vector<TDXVertex>& vertices, const TDXVertex (&quad)[kVerticesPerQuad]) {
  vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
}

}  // namespace

double TWavescope3DGeometry::ApplySampleRange(TWavescopeItem& Item, TWavescopeGraphItem& GraphItem) {
  const TWavescopeItemAxisY& axis = Item.Axis.AxisY;
  double maximum = axis.CustomRangeMaximum;
  double minimum = axis.CustomRangeMinimum;
  if (axis.RangeType != TWavescopeItemAxisRangeType::wsiartCustom) {
    if (!GraphItem.MeasuredSampleRange) GraphItem.MeasuredSampleRange = MeasureSamples(GraphItem);
    maximum = GraphItem.MeasuredSampleRange->Maximum;
    minimum = GraphItem.MeasuredSampleRange->Minimum;
  }
  switch (axis.RangeType) {
    case TWavescopeItemAxisRangeType::wsiartCustom:
    case TWavescopeItemAxisRangeType::wsiartAutomaticMaximumMinimum:
      GraphItem.SampleAmplitude = maximum - minimum;
      break;
    case TWavescopeItemAxisRangeType::wsiartAutomaticMaximum:
    case TWavescopeItemAxisRangeType::wsiartAutomaticMinimum:
      minimum = 0;
      GraphItem.SampleAmplitude = maximum;
      break;
  }
  GraphItem.MinimumAmplitudeValue = minimum;
  return minimum;
}

void TWavescope3DGeometry::CreateVertexesFromSamples(int Index, int GraphIndex) {
  // Initialize runs this unlocked while an earlier render thread may draw.
  std::lock_guard lock(CriticalSection);
  TWavescopeItem* item = ItemAt(Index);
  TWavescopeGraphItem* graphItem = GraphItemAt(Index, GraphIndex);
  if (!graphItem) return;
  FireEvent(OnNeedSamples, this, item, graphItem);
  // The handler may have changed the lists.
  graphItem = GraphItemAt(Index, GraphIndex);
  if (!graphItem) return;
  graphItem->MeasuredSampleRange.reset();

  switch (graphItem->D3DVertexType) {
    case kTopologyLineStrip:
      if (SamplesVertexBufferUsageType() != TWavescopeSamplesVertexBufferUsageType::wssvbutStatic &&
          graphItem->SampleCount() > MaximumVertexCount()) {
        // The render loop builds the windowed buffer on its next frame; a
        // buffer of a released device would look as if it were there.
        graphItem->SamplesVertexBufferUsageType = SamplesVertexBufferUsageType();
        KeepOldBuffer(*graphItem);
        graphItem->SetUpdateVertexBuffer();
        return;
      }
      InitSamplesGeometryLines(Index, GraphIndex);
      return;
    case kTopologyTriangleList:
      if (graphItem->GraphDataType == TGraphDataType::wsgdtSampleSonogram)
        InitSamplesGeometrySonogramTriangles(Index, GraphIndex);
      else
        InitSamplesGeometryTriangles(Index, GraphIndex);
      return;
    default: return;
  }
}

TWavescopeGraphItem* TWavescope3DGeometry::SampleBuildTarget(int Index, int GraphIndex) {
  TWavescopeGraphItem* graphItem = GraphItemAt(Index, GraphIndex);
  if (!graphItem || (HasDevice() && graphItem->SampleCount() > 0)) return graphItem;
  KeepOldBuffer(*graphItem);
  return nullptr;
}

bool TWavescope3DGeometry::DecimateIntoStrip(TWavescopeItem& Item, TWavescopeGraphItem& GraphItem,
                                             std::int64_t First, std::int64_t Limit, double Step, std::int64_t Room,
                                             float XPerVertex, std::vector<TDXVertex>& Vertices) {
  if (!ReserveVertices(Vertices, Room)) {
    Fail(kLinesMemoryText);
    return false;
  }
  const double minimum = ApplySampleRange(Item, GraphItem);
  const TFourSingleArray color = ToolkitColor(GraphItem.Color, kAlphaLine);
  try {
    const TSampleReader reader(GraphItem);
    const bool sampleColors = HasSampleColors(GraphItem);
    std::int64_t i = 0;
    do {
      const std::int64_t j = First + SaturatingTrunc<std::int64_t>(static_cast<double>(i) * Step);
      const float y = static_cast<float>(reader.Value(j) - minimum);
      Vertices.push_back({{static_cast<float>(static_cast<double>(i) * XPerVertex), y, 0.0f},
                          sampleColors ? ToolkitColor(reader.FirstColor(j), kAlphaLine) : color});
      ++i;
    } while (i < Room && SaturatingTrunc<std::int64_t>(static_cast<double>(i) * Step) < Limit);
  } catch (...) {
    // With SuppressErrors the vertices written so far make up the strip.
    Fail(kLinesLoopText);
  }
  return true;
}

bool TWavescope3DGeometry::InitSamplesGeometryLines(int Index, int GraphIndex) {
  std::lock_guard lock(CriticalSection);
  TWavescopeGraphItem* graphItem = SampleBuildTarget(Index, GraphIndex);
  if (!graphItem) return false;
  TWavescopeItem* item = graphItem->Item();
  const std::int64_t count = graphItem->SampleCount();
  const double step = std::max(1.0, static_cast<double>(count) / static_cast<double>(MaximumVertexCount()));
  const std::int64_t room = SaturatingRound<std::int64_t>(static_cast<double>(count) / step);
  std::vector<TDXVertex> vertices;
  if (!DecimateIntoStrip(*item, *graphItem, 0, count, step, room, kStaticXPerVertex, vertices)) return false;

  const std::uint32_t written = static_cast<std::uint32_t>(vertices.size());
  auto summary = TWSGeometrySummary::LineStrip(vertices, kStaticXPerVertex);
  ReplaceBuffer(graphItem->VertexBufferSamples, std::move(vertices), kLinesBuilder, std::move(summary));
  graphItem->VertexCountSamples = written;
  if (SamplesManagement() == TWavescopeSamplesManagement::wssmFlush) graphItem->SetSamplesLength(0);
  return true;
}

void TWavescope3DGeometry::ViewSampleWindow(const TWavescopeItem& Item, const TWavescopeGraphItem& GraphItem,
                                            std::int64_t& First, std::int64_t& Window) {
  const double samples = GraphItem.SampleCount();
  First = std::clamp<std::int64_t>(SaturatingTrunc<std::int64_t>(samples * (Item.Position() / Item.Length())), 0,
                                   GraphItem.SampleCount());
  Window = SaturatingRound<std::int64_t>(samples / Item.Zoom() + 0.5);
}

bool TWavescope3DGeometry::InitSamplesGeometryLinesWindow(int Index, int GraphIndex, std::int64_t FirstSample,
                                                          std::int64_t SampleWindow) {
  std::lock_guard lock(CriticalSection);
  TWavescopeGraphItem* graphItem = SampleBuildTarget(Index, GraphIndex);
  if (!graphItem) return false;
  TWavescopeItem* item = graphItem->Item();
  const std::int64_t count = graphItem->SampleCount();
  // A view left behind by a shorter length (or from a position that is not
  // finite) starts outside the samples: it shows none of them, and no
  // element outside the block is read.
  const std::int64_t first = std::clamp<std::int64_t>(FirstSample, 0, count);
  const std::int64_t window = std::min(SampleWindow, count - first);
  if (window <= 0) {
    graphItem->VertexBufferSamples.reset();
    graphItem->VertexCountSamples = 0;
    return false;
  }

  // The step of the whole window, also where it is cut at the end of the
  // data, so that the samples keep their places on screen.
  const double step = static_cast<double>(SampleWindow) / static_cast<double>(MaximumVertexCount());
  const std::int64_t room = SaturatingRound<std::int64_t>(static_cast<double>(SampleWindow) / step);
  std::vector<TDXVertex> vertices;
  if (!DecimateIntoStrip(*item, *graphItem, first, window, step, room, 1.0f, vertices)) return false;

  const std::uint32_t written = static_cast<std::uint32_t>(vertices.size());
  auto summary = TWSGeometrySummary::LineStrip(vertices, 1.0, first, step);
  ReplaceBuffer(graphItem->VertexBufferSamples, std::move(vertices), kLinesBuilder, std::move(summary));
  graphItem->VertexCountSamples = written;
  return true;
}

int TWavescope3DGeometry::InitSamplesGeometryTriangles(int Index, int GraphIndex) {
  std::lock_guard lock(CriticalSection);
  TWavescopeGraphItem* graphItem = SampleBuildTarget(Index, GraphIndex);
  if (!graphItem) return 0;
  TWavescopeItem* item = graphItem->Item();
  const std::int64_t count = graphItem->SampleCount();
  const TFourSingleArray top = ToolkitColor(graphItem->Color, kAlphaFilled);
  const TFourSingleArray bottom = ToolkitColor(graphItem->BottomColor, kAlphaFilled);
  const double step = std::max(1.0, static_cast<double>(count) / static_cast<double>(MaximumVertexCount()));
  const std::int64_t columns = SaturatingRound<std::int64_t>(static_cast<double>(count) / step);
  std::vector<TDXVertex> vertices;
  if (!ReserveVertices(vertices, columns * kVerticesPerQuad)) {
    Fail("Error: Not enough memory to create vertex buffer " +
         FormatByteSize(SaturatingRound<std::int64_t>(static_cast<double>(columns) * kVerticesPerQuad * kDXVertexStride)) +
         " for samples.");
    return 0;
  }
  const double minimum = ApplySampleRange(*item, *graphItem);

  const TSampleReader reader(*graphItem);
  const bool perSample = graphItem->ColorFrom == TWavescopeGraphItemColorFrom::wsgicfPerSample;
  std::int64_t k = 0;
  do {
    try {
      const std::int64_t j = SaturatingTrunc<std::int64_t>(static_cast<double>(k) * step);
      const float v = static_cast<float>(reader.Value(j) - minimum);
      TFourSingleArray columnTop = top, columnBottom = bottom;
      if (graphItem->GraphDataType == TGraphDataType::wsgdtSample1Color) {
        if (perSample) columnBottom = ToolkitColor(reader.FirstColor(j), kAlphaFilledPerSample);
        columnTop = columnBottom;  // one colour per column
      } else if (graphItem->GraphDataType == TGraphDataType::wsgdtSample2Colors && perSample) {
        columnBottom = ToolkitColor(reader.FirstColor(j), kAlphaFilledPerSample);
        columnTop = ToolkitColor(reader.SecondColor(j), kAlphaFilledPerSample);
      }
      const float x0 = static_cast<float>(k), x1 = static_cast<float>(k + 1);
      PushQuad(vertices, {{{x0, v, 0}, columnTop},
                          {{x0, 0, 0}, columnBottom},
                          {{x1, 0, 0}, columnBottom},
                          {{x0, v, 0}, columnTop},
                          {{x1, v, 0}, columnTop},
                          {{x1, 0, 0}, columnBottom}});
    } catch (...) {
      // A column that cannot be built is left out.
    }
    ++k;
  } while (k < columns && static_cast<double>(k) * step <= static_cast<double>(count - 1));

  const std::uint32_t written = static_cast<std::uint32_t>(vertices.size());
  ReplaceBuffer(graphItem->VertexBufferSamples, std::move(vertices), kTrianglesBuilder,
                TWSGeometrySummary::Columns(written, kVerticesPerQuad));
  graphItem->VertexCountSamples = written;
  return static_cast<int>(written);
}

int TWavescope3DGeometry::InitSamplesGeometrySonogramTriangles(int Index, int GraphIndex) {
  std::lock_guard lock(CriticalSection);
  TWavescopeGraphItem* graphItem = SampleBuildTarget(Index, GraphIndex);
  if (!graphItem) return 0;
  TWavescopeItem* item = graphItem->Item();
  const std::int64_t count = graphItem->SampleCount();
  const std::int64_t rows = graphItem->SonogramRowCount;
  if (rows == 0) {
    KeepOldBuffer(*graphItem);
    return 0;
  }
  // SampleCount counts cells; a cell takes 6 vertices for a line's 2.
  const double step = std::max(1.0, 2.0 * static_cast<double>(count) / static_cast<double>(MaximumVertexCount()));
  const std::int64_t dataColumns = count / rows;
  if (dataColumns == 0) {  // fewer cells than one column (the row count changed after sizing)
    KeepOldBuffer(*graphItem);
    return 0;
  }
  // Column 0 is always written, also when the budget rounds the room to none.
  const std::int64_t columns =
      std::max<std::int64_t>(SaturatingRound<std::int64_t>(static_cast<double>(dataColumns) / step), 1);
  const double quads = static_cast<double>(rows) * static_cast<double>(columns);
  std::vector<TDXVertex> vertices;
  if (!ReserveVertices(vertices, SaturatingRound<std::int64_t>(quads * kVerticesPerQuad))) {
    Fail("Error: Not enough continuous memory to create vertex buffer " +
         FormatByteSize(SaturatingRound<std::int64_t>(quads * kVerticesPerQuad * kDXVertexStride)) + " for samples.");
    return 0;
  }

  // The rows are the range; the automatic minimum-and-maximum mode, which
  // has no scan here, takes it as the automatic maximum does.
  const TWavescopeItemAxisY& axis = item->Axis.AxisY;
  if (axis.RangeType == TWavescopeItemAxisRangeType::wsiartCustom) {
    graphItem->MinimumAmplitudeValue = axis.CustomRangeMinimum;
    graphItem->SampleAmplitude = axis.CustomRangeMaximum - axis.CustomRangeMinimum;
  } else {
    graphItem->MinimumAmplitudeValue = 0;
    graphItem->SampleAmplitude = static_cast<double>(rows);
  }

  const TSampleReader reader(*graphItem);
  std::int64_t c = 0;
  do {
    try {
      const std::int64_t base = SaturatingTrunc<std::int64_t>(static_cast<double>(c) * step) * rows;
      const float x0 = static_cast<float>(c), x1 = static_cast<float>(c + 1);
      for (std::int64_t r = 0; r < rows; ++r) {
        const TFourSingleArray color = ARGBColor(reader.Cell(base + r));
        const float y0 = static_cast<float>(r), y1 = static_cast<float>(r + 1);
        PushQuad(vertices, {{{x0, y0, 0}, color},
                            {{x0, y1, 0}, color},
                            {{x1, y0, 0}, color},
                            {{x0, y1, 0}, color},
                            {{x1, y1, 0}, color},
                            {{x1, y0, 0}, color}});
      }
    } catch (...) {
      // A column that cannot be built is left out.
    }
    ++c;
  } while (c < columns && static_cast<double>(c) * step <= static_cast<double>(dataColumns - 1));

  const std::uint32_t written = static_cast<std::uint32_t>(vertices.size());
  ReplaceBuffer(graphItem->VertexBufferSamples, std::move(vertices), kSonogramBuilder,
                TWSGeometrySummary::Columns(written, static_cast<std::uint32_t>(rows * kVerticesPerQuad)));
  graphItem->VertexCountSamples = written;
  return static_cast<int>(written);
}

}  // namespace wavescope
