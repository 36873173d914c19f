// VexlorFunctions: the frame engine's three walks (count, copy, analysis)
// and the process-wide abort flag, behind the five C exports.
//
// Each walk fills the caller's result record as it goes, so that whatever it
// stored before an unexpected failure is still there when the export catches
// it. Progress goes to the caller's callback, on the caller's thread, every
// 256 counting steps and every 64 copy steps or analysis entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "VexlorRecords.h"

namespace vexlor {

// Progress and message-pump intervals of the walks.
inline constexpr std::int64_t kCountReportInterval = 256;
inline constexpr std::int64_t kCopyReportInterval = 64;
inline constexpr std::int64_t kAnalizeReportInterval = 64;

// File names are absent when the caller gave none or one that cannot name a
// file; an absent source is a missing source.
struct TCountRequest {
  std::optional<std::u16string> FileName;
  TVexlorProgressCallback ProgressCallback = nullptr;
  std::uint64_t User = 0;
};

struct TCopyRequest {
  std::optional<std::u16string> FileName;
  std::optional<std::u16string> OutputFileName;
  std::int64_t StartFrame = 0;
  std::int64_t FrameCount = 0;
  bool Append = false;
  TVexlorProgressCallback ProgressCallback = nullptr;
  std::uint64_t User = 0;
};

class TSourceFile;
class TDestinationFile;

// What the frame loop of a copy leaves besides the frames written.
struct TCopyRun {
  std::int64_t Skipped = 0;   // FramesSkipped
  bool BeyondSource = false;  // the source ended before the start frame
  bool WriteFailed = false;
};

// The frame loop of the copy walk: from the first frame at position, steps
// over the frames numbered below start and copies those up to end (a
// frame number, >= start) into the destination, with the copy's progress
// reports; ends early at the end of the source, a failed write or an abort.
TCopyRun CopyFrameRun(TSourceFile& source, TDestinationFile& destination, std::int64_t position, std::int64_t start,
                      std::int64_t end, TVexlorProgressCallback callback, std::uint64_t user);

void CountFramesWalk(TVexlorCountResult& result, const TCountRequest& request);
void CopyFramesWalk(TVexlorCopyResult& result, const TCopyRequest& request);
void AnalizeWalk(TVexlorAnalizeResult& result, const TCountRequest& request);
// Releases the analysis array; false when there was none.
bool ReleaseAnalizeArray(TVexlorAnalizeResult& result);

// The abort flag: set from anywhere (another thread, the progress callback),
// cleared when an operation starts, tested once per walk step.
void RequestAbort();
void ClearAbortRequest();
bool AbortRequested();

}  // namespace vexlor
