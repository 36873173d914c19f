// The reference the audio benchmarks measure their jobs against: a stream of
// the file opened with the given flags, read to its end in blocks of the
// given size and freed, and nothing else done with the samples.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Bass.h"

namespace benchsupport {

inline void BareDecode(benchmark::State& state, const std::u16string& file, std::uint32_t flags,
                       std::uint32_t blockBytes) {
  std::vector<float> buffer(blockBytes / sizeof(float));
  for (auto _ : state) {
    const HSTREAM stream = BASS_StreamCreateFile(false, file.c_str(), 0, 0, flags);
    if (stream == 0) {
      state.SkipWithError("cannot open the input");
      break;
    }
    std::uint64_t total = 0;
    while (BASS_ChannelIsActive(stream) != BASS_ACTIVE_STOPPED) {
      const std::uint32_t n = BASS_ChannelGetData(stream, buffer.data(), blockBytes);
      if (n == kBassError32 || n == 0) break;
      total += n;
      benchmark::DoNotOptimize(buffer.data());
    }
    BASS_StreamFree(stream);
    if (total == 0) state.SkipWithError("nothing decoded");
    benchmark::DoNotOptimize(total);
  }
}

}  // namespace benchsupport
