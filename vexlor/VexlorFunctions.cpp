// The count, copy and analysis walks over a source's frames.
//
// Frame numbers count from 0 at the first frame behind the source's ID3v2
// tag. Each walk takes the source's size from the open file, so every search
// and every step is bounded by it.
#include "VexlorFunctions.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "DestinationFile.h"
#include "FrameHeader.h"
#include "FrameSearch.h"
#include "MessagePump.h"
#include "SourceFile.h"
#include "core/SaturatingCast.h"

namespace vexlor {
namespace {

std::atomic<bool> gAbortRequested{false};

constexpr double kFullProgress = 100.0;

void Report(TVexlorProgressCallback callback, double percentage, TVexlorProgressStage stage, std::uint64_t user) {
  if (callback) callback(percentage, stage, user);
}

// part / whole as a percentage, held within 0..100: the count and the
// analysis report the position behind the frame of the reporting step, and
// a last frame cut short by the end of the file puts it beyond the size.
double Percentage(std::int64_t part, std::int64_t whole) {
  return std::clamp(static_cast<double>(part) / static_cast<double>(whole) * 100.0, 0.0, kFullProgress);
}

bool SourceExists(const std::optional<std::u16string>& fileName) {
  return fileName && GetFileSizeByName(*fileName) >= 0;
}

}  // namespace

void RequestAbort() { gAbortRequested.store(true); }
void ClearAbortRequest() { gAbortRequested.store(false); }
bool AbortRequested() { return gAbortRequested.load(); }

void CountFramesWalk(TVexlorCountResult& result, const TCountRequest& request) {
  result.FrameCount = 0;
  result.Status = vstUnexpectedError;
  if (!SourceExists(request.FileName)) {
    result.Status = vstSourceError;
    return;
  }
  DispatchPendingMessages();
  auto source = TSourceFile::Open(*request.FileName);
  if (!source) {
    result.Status = vstSourceError;
    return;
  }
  std::int64_t position = -1;
  const TVexlorStatus first = FindFirstFrame(*source, *request.FileName, position);
  if (first != vstSuccess) {
    result.Status = first;
    return;
  }
  const std::int64_t size = source->Size();
  std::int64_t steps = 0, valid = 0, invalid = 0;
  bool aborted = false;
  while (position < size) {
    // The search starts one byte before the expected frame start.
    const std::int64_t candidate = FindFrameSync(*source, position - 1);
    const std::int32_t length = GetFrameLength(ReadFrameHeader(*source, candidate));
    position = candidate + length;
    if (length != kInvalidFrameLength) {
      ++valid;
    } else if (position < size) {
      ++invalid;
    }
    ++steps;
    if (steps % kCountReportInterval == 0) {
      Report(request.ProgressCallback, Percentage(position, size), vpsCounting, request.User);
      DispatchPendingMessages();
    }
    if (AbortRequested()) {
      aborted = true;
      break;
    }
  }
  Report(request.ProgressCallback, kFullProgress, vpsCounting, request.User);
  DispatchPendingMessages();
  result.FrameCount = valid;
  const bool readFailed = source->Failed();
  source.reset();
  result.InvalidFrames = invalid;
  result.Status = readFailed ? vstSourceError : aborted ? vstAborted : vstSuccess;
}

TCopyRun CopyFrameRun(TSourceFile& source, TDestinationFile& destination, std::int64_t position, std::int64_t start,
                      std::int64_t end, TVexlorProgressCallback callback, std::uint64_t user) {
  TCopyRun run;
  std::int64_t step = 0;
  std::int32_t length = kInvalidFrameLength;
  // The frames in front of the start frame are only stepped over: a look at
  // the next header per step, nothing that only a copy needs. end >= start,
  // so this phase never passes the end of the range.
  while (step < start) {
    const std::int64_t candidate = FindValidFrameAndLength(source, position > 0 ? position - 1 : 0, length);
    if (length == kInvalidFrameLength) {
      // The source has fewer frames than the start frame's number.
      run.Skipped = 1;
      run.BeyondSource = true;
      return run;
    }
    position = candidate + length;
    if (step % kCopyReportInterval == 0) {
      Report(callback, Percentage(step, end), vpsScanning, user);
      DispatchPendingMessages();
    }
    ++step;
    if (AbortRequested()) return run;
  }
  while (step + run.Skipped < end) {
    const std::int64_t candidate = FindValidFrameAndLength(source, position > 0 ? position - 1 : 0, length);
    if (length == kInvalidFrameLength) {
      // No valid frame is left in the source.
      run.Skipped += 2;
      break;
    }
    const auto frame = source.BytesAt(candidate, static_cast<std::size_t>(length));
    if (frame.size() < static_cast<std::size_t>(length)) {
      // Cut short by the end of the file: never written in part.
      ++run.Skipped;
      break;
    }
    if (!destination.WriteFrame(frame)) {
      run.WriteFailed = true;
      break;
    }
    position = candidate + length;
    if (step % kCopyReportInterval == 0) {
      Report(callback, Percentage(step, end), vpsCopying, user);
      DispatchPendingMessages();
    }
    ++step;
    if (AbortRequested()) break;
  }
  return run;
}

void CopyFramesWalk(TVexlorCopyResult& result, const TCopyRequest& request) {
  if (request.FrameCount == 0) {
    result.FramesCopied = 0;
    result.FramesSkipped = 0;
    result.Status = vstSuccess;
    return;
  }
  result.FramesCopied = 0;
  result.Status = vstUnexpectedError;
  if (!SourceExists(request.FileName)) {
    result.Status = vstSourceError;
    return;
  }
  const std::int64_t start = std::max<std::int64_t>(request.StartFrame, 0);
  std::int64_t count = request.FrameCount;
  if (count < 0) {
    TVexlorCountResult counted{};
    CountFramesWalk(counted, TCountRequest{request.FileName, request.ProgressCallback, request.User});
    if (counted.Status != vstSuccess) {
      result.Status = counted.Status == vstAborted ? vstAborted : vstNoFrames;
      return;
    }
    count = counted.FrameCount;
    if (start > count) {
      result.Status = vstNoFrames;
      return;
    }
  }
  // Held at the largest value instead of wrapping round to a negative end.
  const std::int64_t end = tags::SaturatingAdd(start, count);

  auto source = TSourceFile::Open(*request.FileName);
  if (!source) {
    result.Status = vstSourceError;
    return;
  }
  auto destination = request.OutputFileName
                         ? TDestinationFile::Open(*request.OutputFileName, request.Append, source->Identity())
                         : nullptr;
  if (!destination) {
    result.Status = vstDestinationError;
    return;
  }
  DispatchPendingMessages();
  std::int64_t position = -1;
  const TVexlorStatus first = FindFirstFrame(*source, *request.FileName, position);
  if (first != vstSuccess) {
    // A destination created above stays behind, empty.
    destination->Close();
    result.Status = first;
    return;
  }

  const TCopyRun run =
      CopyFrameRun(*source, *destination, position, start, end, request.ProgressCallback, request.User);
  bool writeFailed = run.WriteFailed;
  if (!destination->Close()) writeFailed = true;
  const bool readFailed = source->Failed();
  source.reset();
  Report(request.ProgressCallback, kFullProgress, vpsCopying, request.User);
  result.FramesCopied = static_cast<std::uint64_t>(destination->FramesWritten());
  result.FramesSkipped = run.Skipped;
  if (writeFailed) {
    result.Status = vstDestinationError;
  } else if (readFailed) {
    result.Status = vstSourceError;
  } else if (AbortRequested()) {
    result.Status = vstAborted;
  } else if (run.BeyondSource) {
    result.Status = vstNoFrames;
  } else {
    result.Status = vstSuccess;
  }
  DispatchPendingMessages();
}

void AnalizeWalk(TVexlorAnalizeResult& result, const TCountRequest& request) {
  result.Status = vstUnexpectedError;
  if (!SourceExists(request.FileName)) {
    result.Status = vstSourceError;
    return;
  }
  // The count only sizes the array; a failed count gives an empty one.
  TVexlorCountResult counted{};
  CountFramesWalk(counted, request);
  const std::int64_t entriesWanted = std::max<std::int64_t>(counted.FrameCount, 0);

  auto source = TSourceFile::Open(*request.FileName);
  if (!source) {
    result.Status = vstSourceError;
    return;
  }
  const std::int64_t size = source->Size();
  DispatchPendingMessages();
  std::int64_t position = -1;
  const TVexlorStatus first = FindFirstFrame(*source, *request.FileName, position);
  if (first != vstSuccess) {
    result.Status = first;
    return;
  }
  TVexlorFrameInfo* frames = nullptr;
  if (entriesWanted > 0) {
    // calloc checks the product for overflow and gives zero-filled entries.
    frames = static_cast<TVexlorFrameInfo*>(
        std::calloc(static_cast<std::size_t>(entriesWanted), sizeof(TVexlorFrameInfo)));
    if (!frames) {
      result.Status = vstOutOfMemory;
      return;
    }
  }
  result.Frames = frames;
  std::int64_t entries = 0;
  while (position < size && entries < entriesWanted) {
    const std::int64_t candidate = FindValidFrame(*source, position);
    const std::int32_t length = GetFrameLength(ReadFrameHeader(*source, candidate));
    if (length == kInvalidFrameLength) break;
    DecodeFrameHeader(frames[entries], *source, candidate);
    ++entries;
    position = candidate + length;
    if (entries % kAnalizeReportInterval == 0) {
      Report(request.ProgressCallback, Percentage(position, size), vpsScanning, request.User);
      DispatchPendingMessages();
    }
    if (AbortRequested()) break;
  }
  result.FrameCount = entries;
  const bool readFailed = source->Failed();
  source.reset();
  result.Status = readFailed ? vstSourceError : AbortRequested() ? vstAborted : vstSuccess;
}

bool ReleaseAnalizeArray(TVexlorAnalizeResult& result) {
  if (!result.Frames) return false;
  std::free(result.Frames);
  result.Frames = nullptr;
  return true;
}

}  // namespace vexlor
