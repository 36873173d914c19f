// The C edge of libVexlor.so: the five exported functions.
//
// Each copies the caller's parameter record on entry, clears the abort flag
// (but Vexlor_Abort and Vexlor_FreeAnalizeResult), runs its walk and catches
// everything the walk lets out: nothing crosses this edge but the result.
#include "VexlorExports.h"

#include <optional>
#include <string>

#include "VexlorFunctions.h"
#include "core/FileName.h"

namespace {

// The caller's name, read no further than the longest name a file can have.
std::optional<std::u16string> CallerFileName(const char16_t* name) { return tags::TerminatedFileName(name); }

}  // namespace

extern "C" {

TVexlorCountResult* Vexlor_CountFrames(TVexlorCountResult* result, const TVexlorCountParams* params) noexcept {
  if (!result) return result;
  try {
    if (!params) {
      result->FrameCount = 0;
      result->Status = vstSourceError;
      return result;
    }
    const TVexlorCountParams copy = *params;
    vexlor::ClearAbortRequest();
    vexlor::CountFramesWalk(*result,
                            vexlor::TCountRequest{CallerFileName(copy.FileName), copy.ProgressCallback, copy.User});
  } catch (...) {
    // The record keeps what the walk stored; Status says how far it got.
  }
  return result;
}

TVexlorCopyResult* Vexlor_CopyFrames(TVexlorCopyResult* result, const TVexlorCopyParams* params) noexcept {
  if (!result) return result;
  try {
    if (!params) {
      result->FramesCopied = 0;
      result->Status = vstSourceError;
      return result;
    }
    const TVexlorCopyParams copy = *params;
    vexlor::ClearAbortRequest();
    vexlor::TCopyRequest request;
    request.StartFrame = copy.StartFrame;
    request.FrameCount = copy.FrameCount;
    request.Append = copy.Append != 0;
    request.ProgressCallback = copy.ProgressCallback;
    request.User = copy.User;
    if (copy.FrameCount != 0) {
      request.FileName = CallerFileName(copy.FileName);
      request.OutputFileName = CallerFileName(copy.OutputFileName);
    }
    vexlor::CopyFramesWalk(*result, request);
  } catch (...) {
  }
  return result;
}

TVexlorAnalizeResult* Vexlor_Analize(TVexlorAnalizeResult* result, const TVexlorCountParams* params) noexcept {
  if (!result) return result;
  try {
    if (!params) {
      result->Status = vstSourceError;
      return result;
    }
    const TVexlorCountParams copy = *params;
    vexlor::ClearAbortRequest();
    vexlor::AnalizeWalk(*result,
                        vexlor::TCountRequest{CallerFileName(copy.FileName), copy.ProgressCallback, copy.User});
  } catch (...) {
  }
  return result;
}

TVexlorBool Vexlor_Abort() noexcept {
  vexlor::RequestAbort();
  return kVexlorTrue;
}

TVexlorBool Vexlor_FreeAnalizeResult(TVexlorAnalizeResult* result) noexcept {
  if (!result) return kVexlorFalse;
  return vexlor::ReleaseAnalizeArray(*result) ? kVexlorTrue : kVexlorFalse;
}

}  // extern "C"
