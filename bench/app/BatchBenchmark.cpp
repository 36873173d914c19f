// The batch (" Process the list ") over a one-hour 128 kbit/s MP3 with 240
// loud stretches of 12 s between silences of 3 s: the scan and the 240
// cuts through libVexlor.so, behind a host that shows nothing, against a
// bare decode of the same file into floats by the audio layer (the scan's
// stream without its pre-scan and level analysis), in the same run; the
// scan alone shows what of the batch the cuts take. For the record,
// mp3splt's silence split of the same file into files.
//
// The batch and mp3splt run as child processes of their own (this program
// again, with --batch-child), so that their peak memory is their maximum
// resident size as wait4 reports it. The jobs are interleaved in random
// order and repeated; the ratio of the batch to the decode is printed for
// the fastest and the median runs. Aims: at most 1.2 times the decode,
// under 50 MB.
//
// The outputs go to a folder in RAM (/dev/shm where there is one), emptied
// outside the timing, mp3splt's log with it (a log left behind would spare
// it the scan). The input is made once and kept (bench/support/HourFile.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "BareDecode.h"
#include "Bass.h"
#include "Batch.h"
#include "DetectSilence.h"
#include "HourFile.h"
#include "RunTimes.h"
#include "TestSupport.h"
#include "VexlorDefs.h"
#include "core/TextCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 5;
constexpr int kStretches = 240;
constexpr int kLoudSeconds = 12;
constexpr int kQuietSeconds = 3;
constexpr char kChildFlag[] = "--batch-child";

// The scan's block: 409,600 bytes of floats.
constexpr std::uint32_t kBlockBytes = 409600;

const std::string& InputFile() {
  static const std::string path = benchsupport::CachedHourFile(
      "hour-128k-240-stretches.mp3", std::to_string(kLoudSeconds) + " " + std::to_string(kQuietSeconds));
  return path;
}

// A folder in RAM where the system has one, for the outputs.
const std::string& OutputFolder() {
  static const testsupport::TempDir folder(testsupport::TempDir::eInMemory);
  static const std::string path = folder.path().string() + "/";
  return path;
}

void EmptyOutputFolder() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(OutputFolder(), ec)) fs::remove_all(entry.path(), ec);
}

// The window for the batch: the list holds the input, the outputs go to the
// folder, the scan values are the program's defaults, and nothing is shown.
class TSilentHost : public TCutHost {
 public:
  TSilentHost(std::u16string input, std::u16string folder) : FInput(std::move(input)), FFolder(std::move(folder)) {}
  bool OutputFolderSameAsSource() override { return false; }
  std::u16string OutputFolderText() override { return FFolder; }
  TScanValues ScanValues() override { return {}; }
  void SetProgressBarCurrent(std::int32_t) override {}
  void SetProgressBarBatchMaximum(std::int32_t) override {}
  void SetProgressBarBatchPosition(std::int32_t) override {}
  void StepProgressBarBatch() override {}
  void ShowMessageBox(TMessageBoxKind, const std::u16string&, TMessageBoxButton) override {}
  std::int32_t BatchItemCount() override { return 1; }
  std::u16string BatchItemCaption(std::int32_t) override { return FInput; }
  void ShowBatchItem(std::int32_t) override {}
  void ProcessMessages() override {}

 private:
  std::u16string FInput;
  std::u16string FFolder;
};

// The child: the program's start (the binding), the batch, the program's end.
int RunBatchChild(const std::string& input, const std::string& folder) {
  if (!LoadVexlorLibrary(STELLBROOK_PROGRAM_FOLDER)) return 2;
  TSilentHost host(tags::Utf8ToString(std::string_view(input)), tags::Utf8ToString(std::string_view(folder)));
  ProcessTheBatchList(host);
  FreeVexlorLibrary();
  const auto outputs = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  return outputs == kStretches ? 0 : 3;
}

struct TChildRun {
  bool Succeeded = false;
  double PeakMegabytes = 0;  // maximum resident size
  double CpuSeconds = 0;     // user and system time
};

// Runs the command in the output folder (mp3splt writes its log into the
// folder it runs in), its output going nowhere.
TChildRun RunChild(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (chdir(OutputFolder().c_str()) != 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0 ||
        dup2(null, STDERR_FILENO) < 0)
      _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  TChildRun run;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.Succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.PeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  run.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

// The child jobs, timed from fork to wait; the folder emptied outside the
// timing. The child's processor time stands beside it (this process's own
// is next to nothing while it waits), since a busy machine stretches the
// real time of every job.
void TimeChild(benchmark::State& state, const std::vector<std::string>& arguments) {
  double peak = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EmptyOutputFolder();
    state.ResumeTiming();
    const TChildRun run = RunChild(arguments);
    if (!run.Succeeded) {
      state.SkipWithError((arguments[0] + " failed").c_str());
      break;
    }
    peak = std::max(peak, run.PeakMegabytes);
    cpu += run.CpuSeconds;
  }
  state.counters["peak_MB"] = peak;
  state.counters["child_cpu_s"] = cpu;
}

void BM_BareDecodeToFloats(benchmark::State& state) {
  benchsupport::BareDecode(state, tags::Utf8ToString(std::string_view(InputFile())),
                           BASS_UNICODE | BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT, kBlockBytes);
}

// The batch's first part alone, for where its time goes.
void BM_ScanOfTheHour(benchmark::State& state) {
  const std::u16string name = tags::Utf8ToString(std::string_view(InputFile()));
  for (auto _ : state) {
    TAudioSegments segments;
    ScanAudioForLoudParts(segments, name, 0.5, 0.1, 0.1, -0.1);
    if (segments.size() != kStretches) state.SkipWithError("the scan found another number of stretches");
  }
}

void BM_BatchOfTheHour(benchmark::State& state) {
  TimeChild(state, {"/proc/self/exe", kChildFlag, InputFile(), OutputFolder()});
}

// Silence below 10 % of full scale (-20 dB) for at least 0.5 s, split into files.
void BM_Mp3spltSilenceSplit(benchmark::State& state) {
  if (!testsupport::HaveTool("mp3splt")) {
    state.SkipWithError("mp3splt is not installed");
    for (auto _ : state) {
    }
    return;
  }
  TimeChild(state, {"mp3splt", "-q", "-s", "-p", "th=-20,min=0.5", "-d", OutputFolder(), InputFile()});
}

BENCHMARK(BM_BareDecodeToFloats)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_ScanOfTheHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_BatchOfTheHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_Mp3spltSilenceSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions);

void PrintRatios(const benchsupport::TRunTimesReporter& times) {
  const std::string batch = "BM_BatchOfTheHour", decode = "BM_BareDecodeToFloats";
  const std::string scan = "BM_ScanOfTheHour", mp3splt = "BM_Mp3spltSilenceSplit";
  if (!times.Has(batch) || !times.Has(decode)) return;
  std::printf("batch / bare decode: %.3f (fastest runs), %.3f (median runs); aim: at most 1.2\n",
              times.Minimum(batch) / times.Minimum(decode), times.Median(batch) / times.Median(decode));
  if (times.Has(scan))
    std::printf("of the batch, the scan: %.0f ms, the 240 cuts: %.0f ms (fastest runs)\n", times.Minimum(scan),
                times.Minimum(batch) - times.Minimum(scan));
  if (times.Has(mp3splt))
    std::printf("mp3splt -s / bare decode: %.3f (fastest runs), %.3f (median runs)\n",
                times.Minimum(mp3splt) / times.Minimum(decode), times.Median(mp3splt) / times.Median(decode));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == kChildFlag) return RunBatchChild(argv[2], argv[3]);
  if (!benchsupport::InitializeInterleaved(argc, argv)) return 1;
  InputFile();  // made, and read into the page cache, before anything is timed
  testsupport::ReadFileBytes(InputFile());
  benchsupport::TRunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
