// Small helpers shared by the project's tests: temporary folders, whole-file
// reads and writes, byte strings joined for hand-built fixtures, and running
// the outside tools (lame, sox, ffprobe, mutagen ...) that make fixtures and
// serve as independent readers.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with its
// contents. eInMemory puts it in RAM (/dev/shm) where the system has such a
// folder, for work that makes and removes thousands of files, or whose
// timing a disk's writeback would blur.
class TempDir {
 public:
  enum TPlace { eTemporaryFolder, eInMemory };
  explicit TempDir(TPlace place = eTemporaryFolder) {
    const std::filesystem::path base = place == eInMemory && std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "stellbrook-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Undo chmod experiments first so that the removal can go through.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) Append(out, p);
  return out;
}

// Overwrites bytes of `out` from offset `at` on: a 32-bit value, or bytes.
inline void PutBE32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
inline void PutLE32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Put(Bytes& out, std::size_t at, const Bytes& what) {
  for (std::size_t i = 0; i < what.size(); ++i) out[at + i] = what[i];
}

inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command; returns its exit status and, when asked, its standard output.
inline int RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a command is on PATH. Tests name the tools they need with
// REQUIRE_TOOLS (RequiredTools.h), which decides between a skip and a failure.
inline bool HaveTool(const std::string& name) {
  return RunCommand("command -v " + ShellQuote(name) + " >/dev/null 2>&1") == 0;
}

// Debian's python3, which has python3-mutagen (a python3 earlier on PATH may not).
inline std::string Python3() {
#ifdef STELLBROOK_PYTHON3
  if (std::string(STELLBROOK_PYTHON3).size() > 0) return STELLBROOK_PYTHON3;
#endif
  return "/usr/bin/python3";
}

// TagLib's writer from tests/tools (an independent ID3v2 implementation);
// empty when TagLib was not installed at build time.
inline std::string TagLibWriter() {
#ifdef STELLBROOK_TAGLIB_WRITER
  return STELLBROOK_TAGLIB_WRITER;
#else
  return {};
#endif
}

// Runs a Python script given as text, with arguments; returns its exit status.
inline int RunPython(const std::string& script, const std::vector<std::string>& args,
                     std::string* output = nullptr) {
  std::string command = Python3() + " -c " + ShellQuote(script);
  for (const auto& a : args) command += " " + ShellQuote(a);
  return RunCommand(command, output);
}

}  // namespace testsupport
