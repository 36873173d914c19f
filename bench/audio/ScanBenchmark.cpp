// The silence scan of a one-hour 128 kbit/s MP3 against a bare libmpg123
// decode of the same file into floats, in the same run; the aim is a scan
// at most 1.1 times the bare decode (the ratio is printed at the end). For the
// record, the same file through ffmpeg's silencedetect and mp3splt's silence
// mode, when they are installed.
//
// The input is made once by make_hour_file.sh (sox and lame, about a minute)
// and kept in $STELLBROOK_BENCH_CACHE, else $XDG_CACHE_HOME/stellbrook-bench,
// else ~/.cache/stellbrook-bench.
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DetectSilence.h"

namespace {

namespace fs = std::filesystem;

// The program's default scan parameters: 500 ms, 10 %, 100 ms, -100 ms.
constexpr double kMinSilence = 0.5;
constexpr double kThreshold = 0.1;
constexpr double kPrepend = 0.1;
constexpr double kAppend = -0.1;

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

fs::path CacheFolder() {
  if (const char* dir = std::getenv("STELLBROOK_BENCH_CACHE")) return dir;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME")) return fs::path(xdg) / "stellbrook-bench";
  if (const char* home = std::getenv("HOME")) return fs::path(home) / ".cache" / "stellbrook-bench";
  return fs::temp_directory_path() / "stellbrook-bench";
}

const std::string& HourFile() {
  static const std::string path = [] {
    const fs::path file = CacheFolder() / "hour-128k.mp3";
    if (!fs::exists(file)) {
      std::fprintf(stderr, "Making %s (once) ...\n", file.c_str());
      const std::string command = Quote(STELLBROOK_BENCH_SCRIPT_DIR "/make_hour_file.sh") + " " + Quote(file.string());
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not make the benchmark's input\n");
    }
    return file.string();
  }();
  return path;
}

std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The reference: libmpg123 decoding the whole file into 32-bit floats, set up
// as the audio layer sets it up, and nothing else.
void BM_BareDecodeToFloats(benchmark::State& state) {
  const std::string& file = HourFile();
  std::vector<unsigned char> buffer(409600);
  for (auto _ : state) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param2(h, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    mpg123_param2(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(h, file.c_str()) != MPG123_OK) {
      state.SkipWithError("cannot open the input");
      mpg123_delete(h);
      break;
    }
    std::size_t total = 0;
    std::size_t done = 0;
    for (;;) {
      const int result = mpg123_read(h, buffer.data(), buffer.size(), &done);
      total += done;
      if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
    if (total == 0) state.SkipWithError("nothing decoded");
    benchmark::DoNotOptimize(total);
    mpg123_close(h);
    mpg123_delete(h);
  }
}

void BM_ScanAudioForLoudParts(benchmark::State& state) {
  const std::u16string file = Utf16(HourFile());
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
          "ffmpeg -nostdin -hide_banner -loglevel error -i " + Quote(HourFile()) +
              " -af silencedetect=noise=0.1:duration=0.5 -f null - >/dev/null 2>&1");
}

// mp3splt's silence split in pretend mode (-P): it writes no files.
void BM_Mp3spltSilence(benchmark::State& state) {
  RunTool(state, "mp3splt", "mp3splt -q -P -s -p th=-20,min=0.5 " + Quote(HourFile()) + " >/dev/null 2>&1");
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
