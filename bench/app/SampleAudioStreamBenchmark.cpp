// The waveform host's sampling (SampleAudioStream) of a one-hour 128 kbit/s
// stereo MP3 into an item of two graphs, as a load fills them, against a
// bare decode of the same file into floats in the same run: the sampler's
// own decoding stream (pre-scanned, 32-bit float) read block by block in the
// sampler's block size (4 MiB of floats a channel) and thrown away. The two
// are interleaved in random order and repeated; the ratio is printed for
// the fastest and the median runs. Aim: at most 1.1 times the decode.
//
// Beside the time, the graphs' memory: each graph's room while the decode
// runs (read at sampling's first pump of events, about 250 ms in) and its
// size once trimmed, in floats per channel, against 1.2 x
// MaximumVertexCount, the budget of the settings' default point count
// (500,000 for the view: 250,000 a channel).
//
// The model stands alone (no window, no display); the loaded channel is a
// playable stream of the file, as a load opens it, on the audio layer's
// default device (its silent clock where there is none). The input is made
// once and kept (bench/support/HourFile.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "AudioSampling.h"
#include "Bass.h"
#include "HourFile.h"
#include "RunTimes.h"
#include "SettingsValues.h"
#include "TestSupport.h"
#include "core/TextCodec.h"
#include "model/WavescopeModel.h"

namespace {

constexpr int kRepetitions = 5;
constexpr std::uint32_t kPlayableFlags = BASS_UNICODE | BASS_STREAM_PRESCAN | BASS_SAMPLE_FLOAT;
constexpr std::uint32_t kDecodeFlags = kPlayableFlags | BASS_STREAM_DECODE;

const std::u16string& InputName() {
  static const std::u16string name = tags::Utf8ToString(std::string_view(benchsupport::HourFile()));
  return name;
}

// The model without a view: nothing to repaint or zoom.
class TModelOnly : public wavescope::TWavescope3DBase {
 public:
  void RepaintPanelSample() override {}
  void ZoomToGraphItemSelection(wavescope::TWavescopeGraphItem&) override {}
};

// What the graphs held, in floats per channel: the largest room seen at a
// pump and the trimmed size.
struct TGraphSizes {
  std::int64_t Room = 0;
  std::int64_t Trimmed = 0;
};

std::int64_t LargestGraph(TModelOnly& model) {
  std::lock_guard lock(model.CriticalSection);
  std::int64_t largest = 0;
  const wavescope::TWavescopeItem& item = *model.Items().GetItem(0);
  for (int i = 0; i < item.GraphItems.Count(); ++i)
    largest = std::max<std::int64_t>(largest, item.GraphItems.GetItem(i)->SampleCount());
  return largest;
}

struct TLoaded {
  HSTREAM Channel = 0;
  std::uint32_t Channels = 0;
  std::uint32_t MaximumVertexCount = 0;
};

const TLoaded& Loaded() {
  static const TLoaded loaded = [] {
    TLoaded l;
    l.Channel = BASS_StreamCreateFile(false, InputName().c_str(), 0, 0, kPlayableFlags);
    BASS_CHANNELINFO info{};
    if (l.Channel != 0 && BASS_ChannelGetInfo(l.Channel, &info)) l.Channels = info.chans;
    l.MaximumVertexCount = SamplingMaximumVertexCount(
        VertexCountToTrackBarPosition(kDefaultMaximumVertexCount), l.Channels);
    return l;
  }();
  return loaded;
}

TGraphSizes gSizes;

void BM_SampleAudioStream(benchmark::State& state) {
  const TLoaded& loaded = Loaded();
  if (loaded.Channels == 0) {
    state.SkipWithError("cannot open the input");
    return;
  }
  TModelOnly model;
  {
    std::lock_guard lock(model.CriticalSection);
    wavescope::TWavescopeItem* item = model.Items().Add();
    for (std::uint32_t i = 0; i < loaded.Channels; ++i) item->GraphItems.Add()->Group = static_cast<std::int32_t>(i);
  }
  TSamplingResult result;
  for (auto _ : state) {
    bool pumped = false;
    const TSamplingEvents events{[](std::int32_t) {},
                                 [&] {
                                   if (pumped) return;
                                   pumped = true;
                                   gSizes.Room = std::max(gSizes.Room, LargestGraph(model));
                                 },
                                 nullptr};
    result = SampleAudioStream(model, loaded.Channel, InputName(), loaded.MaximumVertexCount, events);
  }
  gSizes.Trimmed = LargestGraph(model);
  if (result.Stored == 0) state.SkipWithError("nothing stored");
  state.counters["step"] = static_cast<double>(result.Step);
  state.counters["stored"] = static_cast<double>(result.Stored);
}

void BM_BareDecodeToFloats(benchmark::State& state) {
  for (auto _ : state) {
    const HSTREAM stream = BASS_StreamCreateFile(false, InputName().c_str(), 0, 0, kDecodeFlags);
    BASS_CHANNELINFO info{};
    if (stream == 0 || !BASS_ChannelGetInfo(stream, &info) || info.chans == 0) {
      state.SkipWithError("cannot open the input");
      break;
    }
    std::vector<float> buffer(static_cast<std::size_t>(info.chans) << 20);
    std::uint64_t total = 0;
    while (BASS_ChannelIsActive(stream) != BASS_ACTIVE_STOPPED) {
      const std::uint32_t n = BASS_ChannelGetData(stream, buffer.data(), (info.chans << 22) | BASS_DATA_FLOAT);
      if (n == kBassError32) break;
      total += n;
      benchmark::DoNotOptimize(buffer.data());
    }
    BASS_StreamFree(stream);
    if (total == 0) state.SkipWithError("nothing decoded");
  }
}

BENCHMARK(BM_SampleAudioStream)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_BareDecodeToFloats)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRepetitions);

void PrintResults(const benchsupport::TRunTimesReporter& times) {
  const std::string sample = "BM_SampleAudioStream", decode = "BM_BareDecodeToFloats";
  if (times.Has(sample) && times.Has(decode))
    std::printf("SampleAudioStream / bare decode: %.3f (fastest runs), %.3f (median runs); aim: at most 1.1\n",
                times.Minimum(sample) / times.Minimum(decode), times.Median(sample) / times.Median(decode));
  const double budget = 1.2 * Loaded().MaximumVertexCount;
  std::printf("graph floats per channel: %lld while decoding (%.4f of 1.2 x MaximumVertexCount = %.0f), %lld "
              "trimmed; %.2f MB a channel while decoding\n",
              static_cast<long long>(gSizes.Room), budget > 0 ? static_cast<double>(gSizes.Room) / budget : 0.0,
              budget, static_cast<long long>(gSizes.Trimmed), static_cast<double>(gSizes.Room) * 4 / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  if (!benchsupport::InitializeInterleaved(argc, argv)) return 1;
  InputName();  // made, and read into the page cache, before anything is timed
  testsupport::ReadFileBytes(benchsupport::HourFile());
  BASS_Init(-1, 44100, 0, nullptr, nullptr);
  Loaded();
  benchsupport::TRunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintResults(reporter);
  benchmark::Shutdown();
  if (Loaded().Channel != 0) BASS_StreamFree(Loaded().Channel);
  BASS_Free();
  return 0;
}
