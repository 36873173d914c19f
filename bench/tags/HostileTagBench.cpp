// Memory and time of loading hostile tags, each run in a child process whose
// maximum resident size wait4 reports (so that one run's memory does not
// hide the next one's):
//
//   DeCompressAllFramesOfAHostileTag  a 783 KB version 2.3 tag of twelve
//       compressed frames, each inflating to 64 MiB (the frame's limit, and
//       what its decompressed size claims), loaded and inflated; a second
//       child only loads it. Counters: peak_MiB, load_MiB, inflated (frames
//       that ended decompressed), result (what DeCompressAllFrames said).
//       Aim: the peak stays near the tag's budget for inflated bodies
//       (64 MiB), however many frames the tag has.
//   LoadATagOfChapters  a 4 MiB version 2.4 tag of 107 546 CHAP frames, each
//       with one sub-frame. Aim: memory in proportion to the frames, not to
//       room held ahead for sub-frames (peak_MiB).
//   LoadATagOfTinyFrames  a 32 MiB version 2.4 tag of 3 million frames of one
//       byte. Aim: time in proportion to the frames (the time reported is
//       the child's run).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "TagBytes.h"
#include "core/MemoryStream.h"
#include "id3v2/ID3v2Tag.h"

namespace {

constexpr std::uint32_t kInflatedSize = 64u << 20;
constexpr int kFrames = 12;

using TBytes = std::vector<std::uint8_t>;

// kInflatedSize zero bytes deflated (zlib format, level 9), without ever
// holding them in memory.
TBytes DeflatedZeros() {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
  std::array<std::uint8_t, 1 << 16> zeros{};
  std::array<std::uint8_t, 1 << 16> block{};
  TBytes out;
  std::uint32_t left = kInflatedSize;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const uInt n = left < zeros.size() ? left : static_cast<uInt>(zeros.size());
    z.next_in = zeros.data();
    z.avail_in = n;
    left -= n;
    do {
      z.next_out = block.data();
      z.avail_out = static_cast<uInt>(block.size());
      rc = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      out.insert(out.end(), block.data(), block.data() + (block.size() - z.avail_out));
    } while (z.avail_out == 0 && rc != Z_STREAM_END);
  }
  deflateEnd(&z);
  return out;
}

void PutBE32(TBytes& out, std::uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Twelve "PRIV" frames of version 2.3 with the compression flag, the
// decompressed size, and the deflated zeros.
TBytes HostileTag() {
  const TBytes body = DeflatedZeros();
  TBytes frames;
  for (int i = 0; i < kFrames; ++i) {
    frames.insert(frames.end(), {'P', 'R', 'I', 'V'});
    PutBE32(frames, static_cast<std::uint32_t>(body.size() + 4));
    frames.insert(frames.end(), {0x00, 0x80});
    PutBE32(frames, kInflatedSize);
    frames.insert(frames.end(), body.begin(), body.end());
  }
  return tagbytes::ID3v2TagWithBody(3, 0, frames);
}

// Frame after frame of the same bytes, up to `size` bytes of tag.
TBytes Repeated(std::initializer_list<std::uint8_t> frame, std::size_t size) {
  TBytes frames;
  while (frames.size() + frame.size() <= size) frames.insert(frames.end(), frame);
  return tagbytes::ID3v2TagWithBody(4, 0, frames);
}

struct TChildRun {
  double PeakMiB = 0;
  std::int64_t Report = 0;
};

// Runs work in a child process; the number it returns comes back through a
// pipe, the child's peak memory through wait4.
template <typename Work>
TChildRun RunChild(Work&& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::close(pipeEnds[0]);
    const std::int64_t report = work();
    const ssize_t written = ::write(pipeEnds[1], &report, sizeof report);
    ::_exit(written == sizeof report ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::int64_t report = -1;
  const ssize_t got = ::read(pipeEnds[0], &report, sizeof report);
  ::close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (got != sizeof report || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || report < 0)
    throw std::runtime_error("the child failed");
  return {static_cast<double>(usage.ru_maxrss) / 1024.0, report};
}

// Loads the tag; -1 when that fails, else what `then` makes of it.
template <typename Then>
std::int64_t Loaded(const TBytes& image, Then&& then) {
  tags::TID3v2Tag tag;
  tags::TMemoryStream stream(image);
  return tag.LoadFromStream(stream, true) == tags::id3v2rSuccess ? then(tag) : -1;
}

std::int64_t FrameCount(tags::TID3v2Tag& tag) { return tag.FrameCount(); }

void BM_DeCompressAllFramesOfAHostileTag(benchmark::State& state) {
  const TBytes image = HostileTag();
  TChildRun inflated, loaded;
  for (auto _ : state) {
    inflated = RunChild([&] {
      return Loaded(image, [&](tags::TID3v2Tag& tag) {
        const bool result = tag.DeCompressAllFrames();
        std::int64_t count = 0;
        for (const auto& f : tag.Frames) count += !f->Compressed;
        return count * 2 + result;
      });
    });
    loaded = RunChild([&] { return Loaded(image, FrameCount); });
  }
  state.counters["tag_KB"] = static_cast<double>(image.size()) / 1000.0;
  state.counters["peak_MiB"] = inflated.PeakMiB;
  state.counters["load_MiB"] = loaded.PeakMiB;
  state.counters["inflated"] = static_cast<double>(inflated.Report / 2);
  state.counters["result"] = static_cast<double>(inflated.Report % 2);
}

// CHAP: element ID "a", four zero times, one TIT2 sub-frame of one byte.
void BM_LoadATagOfChapters(benchmark::State& state) {
  const TBytes image = Repeated({'C', 'H', 'A', 'P', 0, 0, 0, 29, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 'T', 'I', 'T', '2', 0, 0, 0, 1, 0, 0, 'x'},
                                4u << 20);
  TChildRun run;
  for (auto _ : state) run = RunChild([&] { return Loaded(image, FrameCount); });
  state.counters["frames"] = static_cast<double>(run.Report);
  state.counters["peak_MiB"] = run.PeakMiB;
}

void BM_LoadATagOfTinyFrames(benchmark::State& state) {
  const TBytes image = Repeated({'T', 'I', 'T', '2', 0, 0, 0, 1, 0, 0, 'x'}, 32u << 20);
  TChildRun run;
  for (auto _ : state) run = RunChild([&] { return Loaded(image, FrameCount); });
  state.counters["frames"] = static_cast<double>(run.Report);
  state.counters["peak_MiB"] = run.PeakMiB;
}

BENCHMARK(BM_DeCompressAllFramesOfAHostileTag)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadATagOfChapters)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadATagOfTinyFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
