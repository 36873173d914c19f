/*
 * Opens the engine library at run time and resolves its functions into global pointers. The load
 * works on a local handle and publishes it only once every name is found, so a non-null
 * VexlorLibraryHandle means a complete binding.
 */
#include "VexlorDefs.h"

#include <dlfcn.h>


void* VexlorLibraryHandle = nullptr;
TVexlorCountFramesFunc VexlorCountFramesProc = nullptr;
TVexlorCopyFramesFunc VexlorCopyFramesProc = nullptr;
TVexlorAnalizeFunc VexlorAnalizeProc = nullptr;
TVexlorAbortFunc VexlorAbortProc = nullptr;
TVexlorFreeAnalizeResultFunc VexlorFreeAnalizeResultProc = nullptr;

namespace {

// The cast takes its type from the pointer variable; nothing compares it with the library's real
// signature.
template <typename F>
bool Bind(void* handle, const char* name, F& address) {
  address = reinterpret_cast<F>(dlsym(handle, name));
  return address != nullptr;
}

void ClearBinding() {
  VexlorLibraryHandle = nullptr;
  VexlorCountFramesProc = nullptr;
  VexlorCopyFramesProc = nullptr;
  VexlorAnalizeProc = nullptr;
  VexlorAbortProc = nullptr;
  VexlorFreeAnalizeResultProc = nullptr;
}

}  // namespace

bool LoadVexlorLibrary(const std::string& folder) {
  // Loads are not counted: a repeated call ignores its folder, and one FreeVexlorLibrary ends the
  // binding.
  if (VexlorLibraryHandle) return true;
  void* handle = platform::LoadModule(folder, kVexlorLibraryFileName);
  if (!handle) return false;
  const bool all = Bind(handle, kVexlorCountFramesName, VexlorCountFramesProc) &&
                   Bind(handle, kVexlorCopyFramesName, VexlorCopyFramesProc) &&
                   Bind(handle, kVexlorAnalizeName, VexlorAnalizeProc) &&
                   Bind(handle, kVexlorAbortName, VexlorAbortProc) &&
                   Bind(handle, kVexlorFreeAnalizeResultName, VexlorFreeAnalizeResultProc);
  dlerror();
  if (!all) {
    dlclose(handle);
    // The && chain stops at the first missing name, so earlier pointers may already be set and
    // would lead into the closed library.
    ClearBinding();
    return false;
  }
  VexlorLibraryHandle = handle;
  return true;
}

void FreeVexlorLibrary() {
  if (VexlorLibraryHandle) dlclose(VexlorLibraryHandle);
  ClearBinding();
}
