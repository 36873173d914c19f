// The geometry the render loop asks for on every frame while the view
// follows playback or zooms: a windowed line strip rebuilt from one channel
// of a one-hour file (158,760,000 samples at 44.1 kHz) against the same
// rebuild on a file of one vertex budget (500,000 samples), in the same run.
// The aim is at most 1.5 times; the ratios are printed at the end. Then the
// view reduction of a frame (800 columns) of a 500,000 and a 12,000,000
// vertex strip.
//
// The device is a null one: buffers keep their vertex array, nothing is
// uploaded, so what is measured is the builder's own work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "Wavescope3DGeometry.h"
#include "geometry/ViewReduction.h"
#include "render/WS3DRenderer.h"

namespace {

using namespace wavescope;

class TNullContext final : public TDXDeviceContext {
 public:
  explicit TNullContext(std::shared_ptr<TDXDeviceLink> link) : TDXDeviceContext(std::move(link)) {}
  HRESULT ClearRenderTargetView(const TFourSingleArray&) override { return S_OK; }
  void Draw(std::uint32_t, std::uint32_t) override {}
  void Flush() override {}
};

class TNullDevice final : public TDXDevice {
 public:
  HRESULT CreateVertexShader(const void*, std::size_t, std::shared_ptr<TDXVertexShader>& shader) override {
    shader = std::make_shared<TDXVertexShader>(Link());
    return S_OK;
  }
  HRESULT CreatePixelShader(const void*, std::size_t, std::shared_ptr<TDXPixelShader>& shader) override {
    shader = std::make_shared<TDXPixelShader>(Link());
    return S_OK;
  }
  HRESULT CreateInputLayout(const TDXInputElementDesc* elements, std::uint32_t count, const TDXVertexShader&,
                            const TDXPixelShader&, std::shared_ptr<TDXInputLayout>& layout) override {
    std::vector<TDXInputElement> resolved;
    const HRESULT hr = ResolveInputElements(elements, count, resolved);
    if (Succeeded(hr)) layout = std::make_shared<TDXInputLayout>(Link(), std::move(resolved));
    return hr;
  }
};

class TNullSwapChain final : public TDXSwapChain {
 public:
  HRESULT Present(std::uint32_t, std::uint32_t) override { return S_OK; }
};

class TNullWindow final : public TDXWindow {
 public:
  HRESULT CreateDeviceAndSwapChain(const TDXSwapChainDesc&, TDXDeviceObjects& objects) override {
    auto device = std::make_shared<TNullDevice>();
    objects.DeviceContext = std::make_shared<TNullContext>(device->Link());
    objects.SwapChain = std::make_shared<TNullSwapChain>();
    objects.Device = std::move(device);
    objects.FeatureLevel = kDXFeatureLevel11_0;
    return S_OK;
  }
};

class TBenchComponent : public TWavescope3DGeometry {
 public:
  void RepaintPanelSample() override {}
  void ZoomToGraphItemSelection(TWavescopeGraphItem&) override {}
};

constexpr std::int64_t kBudget = 500000;
constexpr std::int64_t kHourSamples = 44100LL * 3600;

// A component with one item of one channel of `samples` samples of noise.
struct TChannel {
  TNullWindow Window;
  TBenchComponent Component;
  TWavescopeGraphItem* Graph = nullptr;

  explicit TChannel(std::int64_t samples) {
    Component.Renderer = std::make_unique<TDXRenderer>(&Window, 800, 400, 4);
    Component.SetMaximumVertexCount(kBudget);
    Component.SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
    Graph = Component.Items().Add()->GraphItems.Add();
    Graph->SetSamplesLength(samples);
    auto* values = static_cast<float*>(Graph->Samples());
    std::uint32_t seed = 12345;
    for (std::int64_t j = 0; j < samples; ++j) {
      seed = seed * 1664525u + 1013904223u;
      values[j] = static_cast<float>(static_cast<std::int32_t>(seed)) / 2147483648.0f;
    }
  }
};

TChannel& Hour() {
  static TChannel channel(kHourSamples);
  return channel;
}
TChannel& OneBudget() {
  static TChannel channel(kBudget);
  return channel;
}

// A rebuild of the window at `zoom`, moving the view by a tenth of it each
// time, as scrolling does.
void WindowedRebuild(benchmark::State& state, TChannel& channel, double zoom) {
  const std::int64_t samples = channel.Graph->SampleCount();
  const std::int64_t window = static_cast<std::int64_t>(samples / zoom + 0.5);
  std::int64_t first = 0;
  channel.Component.InitSamplesGeometryLinesWindow(0, 0, 0, window);  // the range is measured once here
  for (auto _ : state) {
    first = (first + window / 10) % (samples - window + 1);
    benchmark::DoNotOptimize(channel.Component.InitSamplesGeometryLinesWindow(0, 0, first, window));
  }
  state.counters["vertices"] = channel.Graph->VertexCountSamples;
}

void BM_WindowedRebuildHourZoom1(benchmark::State& state) { WindowedRebuild(state, Hour(), 1); }
void BM_WindowedRebuildOneBudgetZoom1(benchmark::State& state) { WindowedRebuild(state, OneBudget(), 1); }
void BM_WindowedRebuildHourZoom64(benchmark::State& state) { WindowedRebuild(state, Hour(), 64); }
void BM_WindowedRebuildOneBudgetZoom64(benchmark::State& state) {
  WindowedRebuild(state, OneBudget(), 64);
}

// The first build of the hour, which measures the range of all its samples.
void BM_FirstWindowedBuildOfTheHour(benchmark::State& state) {
  TChannel& channel = Hour();
  for (auto _ : state) {
    channel.Graph->MeasuredSampleRange.reset();
    benchmark::DoNotOptimize(channel.Component.InitSamplesGeometryLinesWindow(0, 0, 0, kHourSamples));
  }
}

// One frame's reduction of a whole-view strip of `vertices` (800 columns).
void BM_ReduceToView(benchmark::State& state) {
  const auto vertices = static_cast<std::uint32_t>(state.range(0));
  std::vector<TDXVertex> strip(vertices);
  std::uint32_t seed = 777;
  for (std::uint32_t i = 0; i < vertices; ++i) {
    seed = seed * 1664525u + 1013904223u;
    strip[i] = {{i * 0.5f, static_cast<float>(static_cast<std::int32_t>(seed)) / 2147483648.0f, 0}, {0, 1, 0, 1}};
  }
  const auto summary = TWSGeometrySummary::LineStrip(strip, 0.5);
  const TWSView view{0, vertices * 0.5 / 800, 800, 1, 2.0 / 400};
  std::size_t kept = 0;
  for (auto _ : state) {
    const TWSDrawPlan plan = ReduceToView(*summary, view, wsrmReduce);
    kept = plan.Indices.size();
    benchmark::DoNotOptimize(summary->StripVertices(plan.Indices));
  }
  state.counters["kept"] = static_cast<double>(kept);
}

}  // namespace

BENCHMARK(BM_WindowedRebuildOneBudgetZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedRebuildHourZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedRebuildOneBudgetZoom64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedRebuildHourZoom64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstWindowedBuildOfTheHour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReduceToView)->Arg(500000)->Arg(12000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Collects each run's real time per iteration, then prints the ratios.
  class TReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& run : runs) Times[run.benchmark_name()] = run.GetAdjustedRealTime();
      ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* hour, const char* budget) {
    if (reporter.Times.count(hour) && reporter.Times.count(budget) && reporter.Times[budget] > 0)
      std::printf("%s / %s: %.2f (aim at most 1.5)\n", hour, budget, reporter.Times[hour] / reporter.Times[budget]);
  };
  ratio("BM_WindowedRebuildHourZoom1", "BM_WindowedRebuildOneBudgetZoom1");
  ratio("BM_WindowedRebuildHourZoom64", "BM_WindowedRebuildOneBudgetZoom64");
  benchmark::Shutdown();
  return 0;
}
