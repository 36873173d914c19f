// Module VexlorDefs: the program's run-time binding of the frame engine
// library libVexlor.so and its five functions.
//
// The program's main calls LoadVexlorLibrary first, before any window exists,
// and FreeVexlorLibrary last. The library is looked for in the folder given
// (by default the executable's own, from /proc/self/exe), then by the
// system's search; the binding holds all five functions or none, and nothing
// is printed when the library or one of its functions is missing. The
// program calls only VexlorCopyFramesProc; the cut and the batch refuse to
// run while it is null. GUI thread only.
#pragma once

#include <string>

#include "ModuleLoading.h"
#include "VexlorExports.h"

inline constexpr const char* kVexlorLibraryFileName = "libVexlor.so";

// The dlopen handle, null while the library is not bound.
extern void* VexlorLibraryHandle;
extern TVexlorCountFramesFunc VexlorCountFramesProc;
extern TVexlorCopyFramesFunc VexlorCopyFramesProc;
extern TVexlorAnalizeFunc VexlorAnalizeProc;
extern TVexlorAbortFunc VexlorAbortProc;
extern TVexlorFreeAnalizeResultFunc VexlorFreeAnalizeResultProc;

// Binds the library from folder + "libVexlor.so", else from the system's
// search. True when all five functions are bound (also when they already
// were); otherwise a library that was loaded is released again and the
// handle and the five addresses stay null.
bool LoadVexlorLibrary(const std::string& folder = platform::ExecutableFolder());

// Releases the library when it is bound and clears the handle and addresses.
void FreeVexlorLibrary();
