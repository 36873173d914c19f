// The silence scan of a one-hour 128 kbit/s MP3 against a bare decode of the
// same file: the audio layer's stream opened as the scan opens it (decoding,
// pre-scanned length, floats, the file fed to libmpg123 through the same
// 64 KiB reader) and read in the scan's blocks of 409,600 bytes, with nothing
// judged. The aim is a scan at most 1.1 times the bare decode. For the
// record, the same file through ffmpeg's silencedetect and mp3splt's silence
// mode, when they are installed.
//
// The machine is shared, so one run says little: each of the two jobs runs
// kRepetitions times (--benchmark_repetitions overrides it), interleaved in a
// random order, and the end prints the minimum and the median of each with
// their ratios.
//
// The input is the benchmarks' hour file (bench/support/HourFile.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "BareDecode.h"
#include "Bass.h"
#include "DetectSilence.h"
#include "HourFile.h"
#include "TestSupport.h"
#include "core/TextCodec.h"

namespace {

// The program's default scan parameters: 500 ms, 10 %, 100 ms, -100 ms.
constexpr double kMinSilence = 0.5;
constexpr double kThreshold = 0.1;
constexpr double kPrepend = 0.1;
constexpr double kAppend = -0.1;

using testsupport::HaveTool;
using testsupport::ShellQuote;

// The scan's stream and block: decoding, pre-scanned, floats; 409,600 bytes.
constexpr std::uint32_t kScanStreamFlags = BASS_UNICODE | BASS_STREAM_DECODE | BASS_STREAM_PRESCAN | BASS_SAMPLE_FLOAT;
constexpr std::uint32_t kBlockBytes = 409600;

// Runs of each of the two jobs when the command line names no count.
constexpr int kRepetitions = 15;

using benchsupport::HourFile;

// The reference: the stream the scan reads, opened, read to its end in the
// scan's blocks and freed, and nothing else: no level analysis, no segments.
void BM_BareDecodeToFloats(benchmark::State& state) {
  benchsupport::BareDecode(state, tags::Utf8ToString(std::string_view(HourFile())), kScanStreamFlags, kBlockBytes);
}

void BM_ScanAudioForLoudParts(benchmark::State& state) {
  const std::u16string file = tags::Utf8ToString(std::string_view(HourFile()));
  std::size_t segments = 0;
  for (auto _ : state) {
    TAudioSegments found;
    ScanAudioForLoudParts(found, file, kMinSilence, kThreshold, kPrepend, kAppend);
    segments = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["segments"] = static_cast<double>(segments);
  if (segments == 0) state.SkipWithError("the scan found nothing");
}

void RunTool(benchmark::State& state, const std::string& tool, const std::string& command) {
  if (!HaveTool(tool)) {
    state.SkipWithError((tool + " is not installed").c_str());
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError((tool + " failed").c_str());
  }
}

// Silence below 10 % of full scale (-20 dB) for at least 0.5 s.
void BM_FfmpegSilencedetect(benchmark::State& state) {
  RunTool(state, "ffmpeg",
          "ffmpeg -nostdin -hide_banner -loglevel error -i " + ShellQuote(HourFile()) +
              " -af silencedetect=noise=0.1:duration=0.5 -f null - >/dev/null 2>&1");
}

// mp3splt's silence split in pretend mode (-P): it writes no files.
void BM_Mp3spltSilence(benchmark::State& state) {
  RunTool(state, "mp3splt", "mp3splt -q -P -s -p th=-20,min=0.5 " + ShellQuote(HourFile()) + " >/dev/null 2>&1");
}

double Minimum(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// One iteration a run: a run takes seconds, and the repetitions give the spread.
BENCHMARK(BM_BareDecodeToFloats)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->ComputeStatistics("min", Minimum);
BENCHMARK(BM_ScanAudioForLoudParts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->ComputeStatistics("min", Minimum);
BENCHMARK(BM_FfmpegSilencedetect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);
BENCHMARK(BM_Mp3spltSilence)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

// The console report, plus the minimum and median of each job kept for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  struct TTimes {
    double Real = 0, Cpu = 0;
  };

  TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate)
        Times[run.run_name.function_name][run.aggregate_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    ConsoleReporter::ReportRuns(runs);
  }

  // job -> statistic ("min", "median") -> its times.
  std::map<std::string, std::map<std::string, TTimes>> Times;
};

// The command line with the defaults of this benchmark in front of it, so
// that the caller's own flags win.
std::vector<char*> WithDefaults(int argc, char** argv) {
  static std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRepetitions);
  static std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], repetitions.data(), interleaving.data()};
  args.insert(args.end(), argv + 1, argv + argc);
  args.push_back(nullptr);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = WithDefaults(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  HourFile();  // made before any timing starts
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& decode = reporter.Times["BM_BareDecodeToFloats"];
  auto& scan = reporter.Times["BM_ScanAudioForLoudParts"];
  for (const char* statistic : {"min", "median"}) {
    const TRatioReporter::TTimes d = decode[statistic], s = scan[statistic];
    if (d.Real > 0 && s.Real > 0)
      std::printf("%-6s  bare decode %8.0f ms (cpu %8.0f)  scan %8.0f ms (cpu %8.0f)  scan / bare decode %.3f (cpu %.3f)\n",
                  statistic, d.Real, d.Cpu, s.Real, s.Cpu, s.Real / d.Real, s.Cpu / d.Cpu);
  }
  std::printf("aim: scan / bare decode at most 1.10\n");
  benchmark::Shutdown();
  return 0;
}
