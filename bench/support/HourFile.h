// The one-hour inputs of the benchmarks: 44.1 kHz stereo MP3 at 128 kbit/s
// made by make_hour_file.sh (sox and lame, about a minute) the first time
// each is asked for, then kept in $STELLBROOK_BENCH_CACHE, else
// $XDG_CACHE_HOME/stellbrook-bench, else ~/.cache/stellbrook-bench.
// HourFile() is the script's default cycle of 9 s loud and 3 s quiet;
// CachedHourFile names another file and the loud and quiet lengths.
//
// A benchmark that uses it defines STELLBROOK_BENCH_SCRIPT_DIR as the folder
// of make_hour_file.sh.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace benchsupport {

inline std::filesystem::path CacheFolder() {
  namespace fs = std::filesystem;
  if (const char* dir = std::getenv("STELLBROOK_BENCH_CACHE")) return dir;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME")) return fs::path(xdg) / "stellbrook-bench";
  if (const char* home = std::getenv("HOME")) return fs::path(home) / ".cache" / "stellbrook-bench";
  return fs::temp_directory_path() / "stellbrook-bench";
}

// The file `name` of the cache folder; made when missing, with the cycle's
// lengths in seconds when given ("12 3").
inline std::string CachedHourFile(const std::string& name, const std::string& loudAndQuiet = {}) {
  const std::filesystem::path file = CacheFolder() / name;
  if (!std::filesystem::exists(file)) {
    std::fprintf(stderr, "Making %s (once) ...\n", file.c_str());
    const std::string command = testsupport::ShellQuote(STELLBROOK_BENCH_SCRIPT_DIR "/make_hour_file.sh") + " " +
                                testsupport::ShellQuote(file.string()) + " " + loudAndQuiet;
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not make the benchmark's input\n");
  }
  return file.string();
}

inline const std::string& HourFile() {
  static const std::string path = CachedHourFile("hour-128k.mp3");
  return path;
}

}  // namespace benchsupport
