// libVexlor.so as its callers see it: loaded with dlopen and its five
// functions bound by name (all five or none), as the program binds them;
// plus small call wrappers and a recorder for the progress callback.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "VexlorExports.h"
#include "core/TextCodec.h"

namespace vexlortest {

struct TVexlorApi {
  TVexlorCountFramesFunc CountFrames = nullptr;
  TVexlorCopyFramesFunc CopyFrames = nullptr;
  TVexlorAnalizeFunc Analize = nullptr;
  TVexlorAbortFunc Abort = nullptr;
  TVexlorFreeAnalizeResultFunc FreeAnalizeResult = nullptr;
};

// Loaded once per test process and kept, as the program keeps it until it ends.
inline const TVexlorApi& Vexlor() {
  static const TVexlorApi api = [] {
    void* handle = dlopen(VEXLOR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    auto bind = [handle](const char* name) {
      void* symbol = dlsym(handle, name);
      if (!symbol) throw std::runtime_error(std::string("missing export ") + name);
      return symbol;
    };
    TVexlorApi a;
    a.CountFrames = reinterpret_cast<TVexlorCountFramesFunc>(bind(kVexlorCountFramesName));
    a.CopyFrames = reinterpret_cast<TVexlorCopyFramesFunc>(bind(kVexlorCopyFramesName));
    a.Analize = reinterpret_cast<TVexlorAnalizeFunc>(bind(kVexlorAnalizeName));
    a.Abort = reinterpret_cast<TVexlorAbortFunc>(bind(kVexlorAbortName));
    a.FreeAnalizeResult = reinterpret_cast<TVexlorFreeAnalizeResultFunc>(bind(kVexlorFreeAnalizeResultName));
    return a;
  }();
  return api;
}

inline std::u16string U16(const std::string& utf8) { return tags::Utf8ToString(std::string_view(utf8)); }

// One progress report.
struct TProgressCall {
  double Percentage;
  std::int32_t Stage;
  bool operator==(const TProgressCall&) const = default;
};

inline void PrintTo(const TProgressCall& call, std::ostream* os) {
  *os << "{" << std::setprecision(17) << call.Percentage << " %, stage " << call.Stage << "}";
}

// Collects the reports of one call; the User value is the recorder's address,
// so a report that comes back with another value is caught.
struct TProgressLog {
  static constexpr std::uint64_t kMagic = 0x5EC0'77A1'F00D'CAFE;
  std::uint64_t Magic = kMagic;
  std::vector<TProgressCall> Calls;
  std::function<void(const TProgressCall&)> OnCall;  // runs inside the callback

  std::uint64_t User() { return reinterpret_cast<std::uint64_t>(this); }
  static void Callback(double percentage, std::int32_t stage, std::uint64_t user) {
    auto* log = reinterpret_cast<TProgressLog*>(user);
    if (!log || log->Magic != kMagic) throw std::logic_error("progress callback got a foreign User value");
    log->Calls.push_back({percentage, stage});
    if (log->OnCall) log->OnCall(log->Calls.back());
  }
};

inline TVexlorCountResult CountFrames(const std::string& path, TProgressLog* log = nullptr) {
  const std::u16string name = U16(path);
  TVexlorCountParams params{name.c_str(), log ? &TProgressLog::Callback : nullptr, log ? log->User() : 0};
  TVexlorCountResult result{};
  Vexlor().CountFrames(&result, &params);
  return result;
}

struct TCopyCall {
  std::int64_t StartFrame = 0;
  std::int64_t FrameCount = -1;
  bool Append = false;
  TProgressLog* Log = nullptr;
};

inline TVexlorCopyResult CopyFrames(const std::string& source, const std::string& destination, TCopyCall call) {
  const std::u16string sourceName = U16(source), destinationName = U16(destination);
  TVexlorCopyParams params{};
  params.FileName = sourceName.c_str();
  params.OutputFileName = destinationName.c_str();
  params.StartFrame = call.StartFrame;
  params.FrameCount = call.FrameCount;
  params.Append = call.Append ? kVexlorTrue : kVexlorFalse;
  params.ProgressCallback = call.Log ? &TProgressLog::Callback : nullptr;
  params.User = call.Log ? call.Log->User() : 0;
  TVexlorCopyResult result{};
  Vexlor().CopyFrames(&result, &params);
  return result;
}

// The analysis result with the array copied out and released.
struct TAnalysis {
  TVexlorAnalizeResult Result{};
  bool HadArray = false;  // Frames was not null before the release
  std::vector<TVexlorFrameInfo> Frames;
};

inline TAnalysis Analize(const std::string& path, TProgressLog* log = nullptr) {
  const std::u16string name = U16(path);
  TVexlorCountParams params{name.c_str(), log ? &TProgressLog::Callback : nullptr, log ? log->User() : 0};
  TAnalysis analysis;
  Vexlor().Analize(&analysis.Result, &params);
  if (analysis.Result.Frames) {
    analysis.HadArray = true;
    analysis.Frames.assign(analysis.Result.Frames, analysis.Result.Frames + analysis.Result.FrameCount);
    Vexlor().FreeAnalizeResult(&analysis.Result);
  }
  return analysis;
}

}  // namespace vexlortest
