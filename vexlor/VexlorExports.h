// The five C functions that libVexlor.so exports, and the pointer types under
// which callers bind them by name (dlsym) after loading the library.
//
// Each operation returns its first argument. Null records or names never
// crash: they give a status in the result record, or nothing when there is
// no result record to write to. Nothing else of the library is visible.
#pragma once

#include "VexlorRecords.h"

#if defined(VEXLOR_BUILDING_LIBRARY)
#define VEXLOR_EXPORT __attribute__((visibility("default")))
#else
#define VEXLOR_EXPORT
#endif

extern "C" {

// Counts the valid frames of params->FileName.
VEXLOR_EXPORT TVexlorCountResult* Vexlor_CountFrames(TVexlorCountResult* result,
                                                     const TVexlorCountParams* params) noexcept;
// Copies frames StartFrame.. (FrameCount of them) into a new or appended file.
VEXLOR_EXPORT TVexlorCopyResult* Vexlor_CopyFrames(TVexlorCopyResult* result,
                                                   const TVexlorCopyParams* params) noexcept;
// Decodes every frame header into an array that Vexlor_FreeAnalizeResult releases.
VEXLOR_EXPORT TVexlorAnalizeResult* Vexlor_Analize(TVexlorAnalizeResult* result,
                                                   const TVexlorCountParams* params) noexcept;
// Asks the running operation to stop after its current step; always true.
VEXLOR_EXPORT TVexlorBool Vexlor_Abort() noexcept;
// Releases the analysis array: true when one was released, false when Frames was null.
VEXLOR_EXPORT TVexlorBool Vexlor_FreeAnalizeResult(TVexlorAnalizeResult* result) noexcept;

using TVexlorCountFramesFunc = TVexlorCountResult* (*)(TVexlorCountResult*, const TVexlorCountParams*);
using TVexlorCopyFramesFunc = TVexlorCopyResult* (*)(TVexlorCopyResult*, const TVexlorCopyParams*);
using TVexlorAnalizeFunc = TVexlorAnalizeResult* (*)(TVexlorAnalizeResult*, const TVexlorCountParams*);
using TVexlorAbortFunc = TVexlorBool (*)();
using TVexlorFreeAnalizeResultFunc = TVexlorBool (*)(TVexlorAnalizeResult*);

}  // extern "C"

// The export names, for dlsym.
inline constexpr const char* kVexlorCountFramesName = "Vexlor_CountFrames";
inline constexpr const char* kVexlorCopyFramesName = "Vexlor_CopyFrames";
inline constexpr const char* kVexlorAnalizeName = "Vexlor_Analize";
inline constexpr const char* kVexlorAbortName = "Vexlor_Abort";
inline constexpr const char* kVexlorFreeAnalizeResultName = "Vexlor_FreeAnalizeResult";
