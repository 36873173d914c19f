// Memory of inflating a whole hostile tag: a 783 KB version 2.3 tag of twelve
// compressed frames, each of which inflates to 64 MiB (the frame's limit, and
// what its decompressed size claims). The tag is loaded and DeCompressAllFrames
// runs, in a child process whose maximum resident size wait4 reports; a second
// child only loads the tag, so that the difference is what inflating holds.
//
// Counters: peak_MiB (load and inflate), load_MiB (load only), inflated (the
// frames that ended decompressed), result (what DeCompressAllFrames said).
// The aim: the peak stays near the tag's budget for inflated bodies (64 MiB)
// however many frames the tag has.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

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
  TBytes tag = {'I', 'D', '3', 3, 0, 0};
  const auto size = static_cast<std::uint32_t>(frames.size());
  for (int shift : {21, 14, 7, 0}) tag.push_back(static_cast<std::uint8_t>(size >> shift & 0x7F));
  tag.insert(tag.end(), frames.begin(), frames.end());
  return tag;
}

struct TChildRun {
  double PeakMiB = 0;
  int Inflated = 0;
  bool Result = false;
};

// Loads the tag (and inflates it when asked) in a child process; what it
// reports comes back through a pipe, its peak memory through wait4.
TChildRun RunChild(const TBytes& image, bool inflate) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::close(pipeEnds[0]);
    tags::TID3v2Tag tag;
    tags::TMemoryStream stream(image);
    std::int32_t report[2] = {-1, 0};
    if (tag.LoadFromStream(stream, true) == tags::id3v2rSuccess) {
      report[0] = inflate ? tag.DeCompressAllFrames() : 0;
      for (const auto& f : tag.Frames) report[1] += !f->Compressed;
    }
    const ssize_t written = ::write(pipeEnds[1], report, sizeof report);
    ::_exit(written == sizeof report ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::int32_t report[2] = {-1, 0};
  const ssize_t got = ::read(pipeEnds[0], report, sizeof report);
  ::close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (got != sizeof report || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || report[0] < 0)
    throw std::runtime_error("the child failed");
  return {static_cast<double>(usage.ru_maxrss) / 1024.0, report[1], report[0] != 0};
}

void BM_DeCompressAllFramesOfAHostileTag(benchmark::State& state) {
  const TBytes image = HostileTag();
  TChildRun inflated, loaded;
  for (auto _ : state) {
    inflated = RunChild(image, true);
    loaded = RunChild(image, false);
  }
  state.counters["tag_KB"] = static_cast<double>(image.size()) / 1000.0;
  state.counters["peak_MiB"] = inflated.PeakMiB;
  state.counters["load_MiB"] = loaded.PeakMiB;
  state.counters["inflated"] = inflated.Inflated;
  state.counters["result"] = inflated.Result;
}

BENCHMARK(BM_DeCompressAllFramesOfAHostileTag)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
