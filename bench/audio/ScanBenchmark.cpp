// The silence scan of a one-hour 128 kbit/s MP3 against a bare decode of the
// same file into floats by the audio layer's own decoder (same reader, same
// libmpg123 set-up), in the same run; the aim is a scan at most 1.1 times the
// bare decode (the ratio is printed at the end). For the record, the same
// file through ffmpeg's silencedetect and mp3splt's silence mode, when they
// are installed.
//
// The input is the benchmarks' hour file (bench/support/HourFile.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DetectSilence.h"
#include "HourFile.h"
#include "Mpg123Decoder.h"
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

// The scan's block: 409,600 bytes of floats.
constexpr std::int64_t kBlockFloats = 102400;

using benchsupport::HourFile;

// The reference: the audio layer's decoder (its buffered reader, ID3v2 skip
// and libmpg123 set-up) reading the whole file into 32-bit floats in the
// scan's blocks, and nothing else: no length pre-scan, no level analysis.
void BM_BareDecodeToFloats(benchmark::State& state) {
  const std::string& file = HourFile();
  std::vector<float> buffer(kBlockFloats);
  for (auto _ : state) {
    const std::unique_ptr<audio::TMpg123Decoder> decoder = audio::TMpg123Decoder::Open(file, false);
    if (!decoder) {
      state.SkipWithError("cannot open the input");
      break;
    }
    const std::int64_t blockFrames = kBlockFloats / decoder->Channels();
    std::int64_t total = 0;
    while (!decoder->AtEnd()) {
      const std::int64_t n = decoder->Read(buffer.data(), blockFrames);
      if (n == 0) break;
      total += n;
      benchmark::DoNotOptimize(buffer.data());
    }
    if (total == 0) state.SkipWithError("nothing decoded");
    benchmark::DoNotOptimize(total);
  }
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

BENCHMARK(BM_BareDecodeToFloats)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ScanAudioForLoudParts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegSilencedetect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Mp3spltSilence)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The console report, plus the times kept for the ratio.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred) Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Times;
};

double TimeOf(const std::map<std::string, double>& times, const std::string& prefix) {
  for (const auto& [name, time] : times)
    if (name.rfind(prefix, 0) == 0) return time;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  HourFile();  // made before any timing starts
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double decode = TimeOf(reporter.Times, "BM_BareDecodeToFloats");
  const double scan = TimeOf(reporter.Times, "BM_ScanAudioForLoudParts");
  if (decode > 0 && scan > 0)
    std::printf("Scan / bare decode: %.3f (aim: at most 1.10)\n", scan / decode);
  benchmark::Shutdown();
  return 0;
}
