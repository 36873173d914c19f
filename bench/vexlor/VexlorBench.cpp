// The frame engine on a one-hour 128 kbit/s MPEG-1 Layer III file, through
// the loaded libVexlor.so, against plain file I/O measured in the same run:
//
//   count / read   counting every frame against reading the file once in
//                  64 KiB blocks
//   copy / copy    copying every frame against copying the file in 64 KiB
//                  blocks
//
// Both ratios aim at 1.5 or less; they are printed after the table. The file
// is made once per run: one minute of lame output (no Info frame), its frames
// repeated sixty times. All timings run with the file in the page cache; the
// copies write to a RAM-backed folder (/dev/shm where there is one), removed
// before each iteration, so that the disk's writeback of earlier iterations
// does not blur what the copying itself costs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "BenchFiles.h"
#include "EncodedAudio.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr int kMinutes = 60;

struct TBenchFiles {
  testsupport::TempDir Dir;
  testsupport::TempDir CopyFolder{testsupport::TempDir::eInMemory};
  std::string Source = Dir / "hour.mp3";
  std::string Destination = CopyFolder / "copy.mp3";
  std::int64_t Frames = 0;

  TBenchFiles() {
    const testsupport::Bytes bytes = testsupport::EncodedBytes(
        {.Bits = 0, .Effects = "synth 60 sine 200-4000 pinknoise gain -6"}, testsupport::TEncoder::eLame, "-t --cbr -b 128");
    testsupport::Bytes hour;
    hour.reserve(bytes.size() * kMinutes);
    for (int i = 0; i < kMinutes; ++i) hour.insert(hour.end(), bytes.begin(), bytes.end());
    testsupport::WriteFileBytes(Source, hour);
    Frames = vexlortest::CountFrames(Source).FrameCount;
  }
};

TBenchFiles& Files() {
  static TBenchFiles files;
  return files;
}

// Each copy starts without a destination, outside the timing.
void RemoveDestination(benchmark::State& state) {
  state.PauseTiming();
  ::unlink(Files().Destination.c_str());
  state.ResumeTiming();
}

void ReadFileOnce(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(benchsupport::ReadFileInBlocks(Files().Source));
}

void CountAllFrames(benchmark::State& state) {
  for (auto _ : state) {
    const auto r = vexlortest::CountFrames(Files().Source);
    if (r.FrameCount != Files().Frames) state.SkipWithError("wrong count");
  }
  state.counters["frames"] = static_cast<double>(Files().Frames);
}

void CopyFileInBlocks(benchmark::State& state) {
  std::vector<char> block(kBlockSize);
  for (auto _ : state) {
    RemoveDestination(state);
    const int in = ::open(Files().Source.c_str(), O_RDONLY);
    const int out = ::open(Files().Destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (ssize_t n; (n = ::read(in, block.data(), block.size())) > 0;) {
      if (::write(out, block.data(), static_cast<std::size_t>(n)) != n) state.SkipWithError("write failed");
    }
    ::close(in);
    ::close(out);
  }
}

void CopyAllFrames(benchmark::State& state) {
  for (auto _ : state) {
    RemoveDestination(state);
    const auto r = vexlortest::CopyFrames(Files().Source, Files().Destination,
                                          {.StartFrame = 0, .FrameCount = Files().Frames});
    if (static_cast<std::int64_t>(r.FramesCopied) != Files().Frames) state.SkipWithError("wrong copy");
  }
}

// With FrameCount -1 the copy counts the frames first.
void CopyAllFramesToTheEnd(benchmark::State& state) {
  for (auto _ : state) {
    RemoveDestination(state);
    const auto r = vexlortest::CopyFrames(Files().Source, Files().Destination, {.StartFrame = 0, .FrameCount = -1});
    if (static_cast<std::int64_t>(r.FramesCopied) != Files().Frames) state.SkipWithError("wrong copy");
  }
}

BENCHMARK(ReadFileOnce)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CountAllFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyFileInBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyAllFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyAllFramesToTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console table, and the ratios of the runs' real times afterwards.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void PrintRatios() const {
    Print("count / read", "CountAllFrames/real_time", "ReadFileOnce/real_time");
    Print("copy / block copy", "CopyAllFrames/real_time", "CopyFileInBlocks/real_time");
    Print("copy to the end / block copy", "CopyAllFramesToTheEnd/real_time", "CopyFileInBlocks/real_time");
  }

 private:
  void Print(const char* label, const std::string& engine, const std::string& reference) const {
    const auto e = FTimes.find(engine), r = FTimes.find(reference);
    if (e == FTimes.end() || r == FTimes.end() || r->second <= 0) return;
    std::printf("%-30s %.2f (aim: at most 1.5)\n", label, e->second / r->second);
  }
  std::map<std::string, double> FTimes;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Files();  // made before anything is timed
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
