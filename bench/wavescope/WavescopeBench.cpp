// The waveform core on llvmpipe (run under xvfb-run): bench/audio's one-hour
// file, every sample kept, as a wstStereo item on an 800 x 400 surface at
// Antialiasing 4 with the default SleepBetweenFrames (10 ms), drawn by the
// render thread.
//
//   FPS/<budget>/<static|windowed>/<zoom>   the component's FPS and the frames
//                                           counted over the run of a still view
//                                           (after its first frame; aim >= 60)
//   Frame/<budget>/<mode>/<zoom>            one frame drawn without the pause
//   Zooming/<budget>/<mode>                 FPS while the GUI thread zooms in
//                                           steps of 10 ms, as the wheel does
//   WindowedRebuild/<samples>               one windowed rebuild of the view at
//                                           zoom 64, the hour against a file of
//                                           one budget (aim: at most 1.5 times)
//   Memory/<budget>                         resident bytes of samples and
//                                           geometry over the samples' float
//                                           bytes (aim at most 1.1), beside
//                                           what a shown host costs without
//                                           them (libraries, context, surfaces)
//
// Budgets: 500,000 (the default) and 12,000,000 (the largest the settings
// window offers). The input is made once by bench/audio/make_hour_file.sh
// and kept in $STELLBROOK_BENCH_CACHE, else $XDG_CACHE_HOME/stellbrook-bench,
// else ~/.cache/stellbrook-bench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "HourFile.h"
#include "WavescopeAudio.h"
#include "WavescopeTestHost.h"

namespace {

using namespace wavescope;
constexpr int kWidth = 800;
constexpr int kHeight = 400;
constexpr std::int64_t kDefaultBudget = 500000;
constexpr std::int64_t kLargestBudget = 12000000;
constexpr double kRunSeconds = 3.5;  // past one whole FPS window after the first frames

// Resident set size in bytes, from /proc/self/statm.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  double size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// One shown host with the hour loaded for a budget and a mode; kept between
// the benchmarks of the same budget and mode (loading takes a while).
struct TScene {
  std::unique_ptr<TWavescopeTestHost> Host;
  std::int64_t Budget = 0;
  TWavescopeSamplesVertexBufferUsageType Mode{};
  double SampleBytes = 0;
  double ResidentGrowth = 0;  // samples and geometry
  std::atomic<int> Frames{0};
};

// Freed before the application goes (widgets need it).
TScene gScene;
std::unique_ptr<TWavescopeTestHost> gSmall;

// What a shown, drawing host costs before any samples: OpenGL's libraries
// (llvmpipe's LLVM alone is tens of megabytes resident), the context, the
// multisampled surfaces. Paid once per process and not by the samples, so
// the first scene's growth would count it as theirs; this host of a few
// samples pays it first, and the growth is reported beside the scene's.
double gFixedHostBytes = -1;

void MeasureFixedHostCost() {
  if (gFixedHostBytes >= 0) return;
  const double before = ResidentBytes();
  {
    TWavescopeTestHost host;
    {
      std::lock_guard lock(host.CriticalSection);
      TWavescopeItem& item = *host.Items().Add();
      for (int channel = 0; channel < 2; ++channel) {
        TWavescopeGraphItem& graph = *item.GraphItems.Add();
        graph.SetSamplesLength(16);
      }
      item.SetLength(64);
    }
    host.Antialiasing = 4;
    host.setWindowFlag(Qt::FramelessWindowHint);
    host.move(0, 0);
    host.resize(kWidth, kHeight);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host) || !QTest::qWaitFor([&] { return host.Surface()->IsExposedForDrawing(); }))
      std::fprintf(stderr, "the surface was not shown\n");
    host.Initialize(0);
    host.Render();
    gFixedHostBytes = ResidentBytes() - before;
  }
}

TScene& Scene(std::int64_t budget, TWavescopeSamplesVertexBufferUsageType mode) {
  TScene& scene = gScene;
  if (scene.Host && scene.Budget == budget && scene.Mode == mode) return scene;
  scene.Host.reset();
  const double before = ResidentBytes();
  scene.Host = std::make_unique<TWavescopeTestHost>();
  TWavescopeTestHost& host = *scene.Host;
  scene.Budget = budget;
  scene.Mode = mode;
  host.SetMaximumVertexCount(budget);
  host.SetSamplesVertexBufferUsageType(mode);
  host.Antialiasing = 4;
  const TDecodedAudio audio = LoadMpegItem(host, benchsupport::HourFile());
  scene.SampleBytes = static_cast<double>(audio.Frames) * audio.Channels * 4;
  host.setWindowFlag(Qt::FramelessWindowHint);
  host.move(0, 0);
  host.resize(kWidth, kHeight);
  host.show();
  if (!QTest::qWaitForWindowExposed(&host) || !QTest::qWaitFor([&] { return host.Surface()->IsExposedForDrawing(); }))
    std::fprintf(stderr, "the surface was not shown\n");
  host.Initialize(0);
  host.AfterD3DRender = [&](TWavescope3DBase*, TWavescopeItem*) { ++scene.Frames; };
  // One frame draws (and uploads) the geometry before memory is measured.
  host.Render();
  scene.ResidentGrowth = ResidentBytes() - before;
  return scene;
}

void SetView(TWavescopeTestHost& host, double zoom, double fraction) {
  std::lock_guard lock(host.CriticalSection);
  TWavescopeItem& item = *host.Items().GetItem(0);
  item.SetZoom(zoom);
  item.SetPosition(item.Length() * fraction);
}

// Renders on the render thread for the run's length while step (if any)
// runs on this thread every 10 ms; reports the component's FPS and the
// frames counted.
template <class TStep>
void RunFrames(benchmark::State& state, TScene& scene, TStep step) {
  TWavescopeTestHost& host = *scene.Host;
  for (auto _ : state) {
    scene.Frames = 0;
    host.StartRendering();
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    for (int i = 0; elapsed < kRunSeconds; ++i) {
      step(i);
      QCoreApplication::processEvents();
      QThread::msleep(10);
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    host.StopRendering();
    state.counters["FPS"] = host.FPS();
    state.counters["frames/s"] = scene.Frames / elapsed;
  }
}

void BM_FPS(benchmark::State& state) {
  const auto mode = static_cast<TWavescopeSamplesVertexBufferUsageType>(state.range(1));
  TScene& scene = Scene(state.range(0), mode);
  SetView(*scene.Host, static_cast<double>(state.range(2)), 0.4);
  // The view's first frame builds its windowed buffer and reduction (at the
  // largest budget over a second): drawn before the run, so that the run's
  // FPS windows see the still view's frames only.
  scene.Host->Render();
  RunFrames(state, scene, [](int) {});
}

// One frame drawn on this thread, without the pause: what a frame costs.
void BM_Frame(benchmark::State& state) {
  const auto mode = static_cast<TWavescopeSamplesVertexBufferUsageType>(state.range(1));
  TScene& scene = Scene(state.range(0), mode);
  SetView(*scene.Host, static_cast<double>(state.range(2)), 0.4);
  scene.Host->Render();  // the windowed buffer for this view
  for (auto _ : state) scene.Host->Render();
}

void BM_Zooming(benchmark::State& state) {
  const auto mode = static_cast<TWavescopeSamplesVertexBufferUsageType>(state.range(1));
  TScene& scene = Scene(state.range(0), mode);
  // In and out between zoom 1 and 64 about the middle, one step every 10 ms.
  RunFrames(state, scene, [&](int i) {
    const int phase = i % 60;
    const double zoom = std::pow(64.0, (phase < 30 ? phase : 60 - phase) / 30.0);
    SetView(*scene.Host, zoom, 0.5 - 0.5 / zoom);
  });
}

void BM_Memory(benchmark::State& state) {
  MeasureFixedHostCost();
  TScene& scene = Scene(state.range(0), TWavescopeSamplesVertexBufferUsageType::wssvbutStatic);
  for (auto _ : state) benchmark::DoNotOptimize(scene.ResidentGrowth);
  state.counters["resident/floats"] = scene.ResidentGrowth / scene.SampleBytes;
  state.counters["resident MB"] = scene.ResidentGrowth / 1e6;
  state.counters["floats MB"] = scene.SampleBytes / 1e6;
  state.counters["host without samples MB"] = gFixedHostBytes / 1e6;
}

// One windowed rebuild at zoom 64 (the view's samples, the budget's
// vertices) of graph item 0, on the hour or on a file of one budget.
void BM_WindowedRebuild(benchmark::State& state) {
  const bool hour = state.range(0) != 0;
  std::unique_ptr<TWavescopeTestHost>& small = gSmall;
  TWavescopeTestHost* host = nullptr;
  if (hour) {
    host = Scene(kDefaultBudget, TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic).Host.get();
  } else {
    if (!small) {
      small = std::make_unique<TWavescopeTestHost>();
      small->SetSamplesVertexBufferUsageType(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);
      std::lock_guard lock(small->CriticalSection);
      TWavescopeItem& item = *small->Items().Add();
      TWavescopeGraphItem& graph = *item.GraphItems.Add();
      graph.SetSamplesLength(kDefaultBudget);
      auto* values = static_cast<TWSGISample*>(graph.Samples());
      for (std::int64_t i = 0; i < kDefaultBudget; ++i) values[i].Value = static_cast<float>((i * 7919 % 2001) - 1000) / 1000;
      graph.SetSamplesLength(kDefaultBudget);
      item.SetLength(kDefaultBudget * 4.0);
      small->Antialiasing = 1;
      small->setWindowFlag(Qt::FramelessWindowHint);
      small->resize(64, 32);
      small->show();
      if (!QTest::qWaitForWindowExposed(small.get())) std::fprintf(stderr, "the small surface was not shown\n");
      small->Initialize(0);
    }
    host = small.get();
  }
  std::lock_guard lock(host->CriticalSection);
  TWavescopeItem& item = *host->Items().GetItem(0);
  const double samples = item.GraphItems.GetItem(0)->SampleCount();
  const std::int64_t window = static_cast<std::int64_t>(samples / 64 + 0.5);
  std::int64_t first = 0;
  for (auto _ : state) {
    host->InitSamplesGeometryLinesWindow(0, 0, first, window);
    first = (first + window / 3) % static_cast<std::int64_t>(samples - window);
  }
  state.counters["samples"] = samples;
}

constexpr auto kStatic = static_cast<long>(TWavescopeSamplesVertexBufferUsageType::wssvbutStatic);
constexpr auto kWindowed = static_cast<long>(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic);

// The benchmarks of one vertex budget's scene.
void RegisterScene(std::int64_t budget) {
  benchmark::RegisterBenchmark("BM_Memory", BM_Memory)->Arg(budget)->ArgNames({"budget"})->Iterations(1);
  benchmark::RegisterBenchmark("BM_FPS", BM_FPS)
      ->ArgsProduct({{budget}, {kStatic, kWindowed}, {1, 64}})
      ->ArgNames({"budget", "windowed", "zoom"})
      ->Unit(benchmark::kSecond)
      ->UseRealTime()
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_Frame", BM_Frame)
      ->ArgsProduct({{budget}, {kStatic, kWindowed}, {1, 64}})
      ->ArgNames({"budget", "windowed", "zoom"})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_Zooming", BM_Zooming)
      ->ArgsProduct({{budget}, {kStatic, kWindowed}})
      ->ArgNames({"budget", "windowed"})
      ->Unit(benchmark::kSecond)
      ->UseRealTime()
      ->Iterations(1);
}

// Memory first: its scene is the first loaded in the process.
void RegisterBenchmarks() {
  RegisterScene(kDefaultBudget);
  benchmark::RegisterBenchmark("BM_WindowedRebuild", BM_WindowedRebuild)
      ->Arg(0)
      ->Arg(1)
      ->ArgNames({"hour"})
      ->Unit(benchmark::kMillisecond);
  RegisterScene(kLargestBudget);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RegisterBenchmarks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gScene.Host.reset();
  gSmall.reset();
  return 0;
}
