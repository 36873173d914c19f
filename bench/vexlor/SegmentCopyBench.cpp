// The cut's use of the frame engine on the benchmarks' hour file (one hour
// of 128 kbit/s MPEG-1 Layer III, bench/support/HourFile.h): 240 segments
// of 9 s spread evenly over the file, each copied by Vexlor_CopyFrames
// through the loaded libVexlor.so, against one plain read of the file in
// 64 KiB blocks, in the same run.
//
// Every copy walks the frame headers from the first frame to its start
// frame before it copies anything, so the 240 copies step over about 16.6
// million frames in all; the "skipped" counter is that number, and the time
// of the whole batch is also printed divided by it.
//
// The jobs run interleaved in random order, several times; the ratio of the
// batch to the plain read is printed for the fastest and the median runs.
// The file is read from the page cache (it is read once before anything is
// timed); the copies go to a RAM-backed folder and are removed outside the
// timing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "HourFile.h"
#include "RunTimes.h"
#include "TestSupport.h"
#include "VexlorLibrary.h"

namespace {

constexpr int kSegments = 240;
// 9 s of 1152-sample frames at 44.1 kHz: Round(9 / 0.0261224...).
constexpr std::int64_t kSegmentFrames = 345;
constexpr int kRepetitions = 7;

struct TSegment {
  std::int64_t StartFrame;
  std::string Destination;
};

struct TBatch {
  testsupport::TempDir Folder{testsupport::TempDir::eInMemory};
  std::int64_t Frames = 0;
  std::int64_t SkippedFrames = 0;  // sum of the start frames
  std::vector<TSegment> Segments;

  TBatch() {
    Frames = vexlortest::CountFrames(benchsupport::HourFile()).FrameCount;
    for (int k = 0; k < kSegments; ++k) {
      const std::int64_t start = Frames * k / kSegments;
      Segments.push_back({start, Folder / ("Show - " + std::to_string(k + 1) + ".mp3")});
      SkippedFrames += start;
    }
  }
  void RemoveCopies() const {
    for (const TSegment& s : Segments) ::unlink(s.Destination.c_str());
  }
};

TBatch& Batch() {
  static TBatch batch;
  return batch;
}

void BM_ReadHourFileOnce(benchmark::State& state) {
  for (auto _ : state) {
    if (benchsupport::ReadFileInBlocks(benchsupport::HourFile()) <= 0) state.SkipWithError("cannot read the input");
  }
}

void BM_Copy240SegmentsOfTheHour(benchmark::State& state) {
  const TBatch& batch = Batch();
  for (auto _ : state) {
    state.PauseTiming();
    batch.RemoveCopies();
    state.ResumeTiming();
    for (const TSegment& s : batch.Segments) {
      const auto r = vexlortest::CopyFrames(benchsupport::HourFile(), s.Destination,
                                            {.StartFrame = s.StartFrame, .FrameCount = kSegmentFrames});
      if (r.Status != vstSuccess || static_cast<std::int64_t>(r.FramesCopied) != kSegmentFrames) {
        state.SkipWithError("a copy failed");
        break;
      }
    }
  }
  state.counters["skipped"] = static_cast<double>(batch.SkippedFrames);
  batch.RemoveCopies();
}

BENCHMARK(BM_ReadHourFileOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BM_Copy240SegmentsOfTheHour)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);

void PrintRatios(const benchsupport::TRunTimesReporter& times) {
  const std::string batch = "BM_Copy240SegmentsOfTheHour", read = "BM_ReadHourFileOnce";
  if (!times.Has(batch) || !times.Has(read)) return;
  std::printf("240 copies / one read of the file: %.1f (fastest runs), %.1f (median runs)\n",
              times.Minimum(batch) / times.Minimum(read), times.Median(batch) / times.Median(read));
  // Real times are in the benchmarks' unit, milliseconds.
  std::printf("median batch per frame stepped over: %.1f ns\n",
              times.Median(batch) * 1e6 / static_cast<double>(Batch().SkippedFrames));
}

}  // namespace

int main(int argc, char** argv) {
  if (!benchsupport::InitializeInterleaved(argc, argv)) return 1;
  // Made, counted and read into the page cache before anything is timed.
  Batch();
  benchsupport::ReadFileInBlocks(benchsupport::HourFile());
  benchsupport::TRunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
