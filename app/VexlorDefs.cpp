#include "VexlorDefs.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

void* VexlorLibraryHandle = nullptr;
TVexlorCountFramesFunc VexlorCountFramesProc = nullptr;
TVexlorCopyFramesFunc VexlorCopyFramesProc = nullptr;
TVexlorAnalizeFunc VexlorAnalizeProc = nullptr;
TVexlorAbortFunc VexlorAbortProc = nullptr;
TVexlorFreeAnalizeResultFunc VexlorFreeAnalizeResultProc = nullptr;

namespace {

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

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path().string() + "/";
}

bool LoadVexlorLibrary(const std::string& folder) {
  if (VexlorLibraryHandle) return true;
  void* handle = nullptr;
  if (!folder.empty()) {
    const std::string path = folder.back() == '/' ? folder : folder + "/";
    handle = dlopen((path + kVexlorLibraryFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!handle) handle = dlopen(kVexlorLibraryFileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    dlerror();  // nobody asks for the reason; leave no stale message behind
    return false;
  }
  const bool all = Bind(handle, kVexlorCountFramesName, VexlorCountFramesProc) &&
                   Bind(handle, kVexlorCopyFramesName, VexlorCopyFramesProc) &&
                   Bind(handle, kVexlorAnalizeName, VexlorAnalizeProc) &&
                   Bind(handle, kVexlorAbortName, VexlorAbortProc) &&
                   Bind(handle, kVexlorFreeAnalizeResultName, VexlorFreeAnalizeResultProc);
  dlerror();
  if (!all) {
    dlclose(handle);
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
