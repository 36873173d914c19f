/*
 * Keeps one process-wide dlopen handle and its table of resolved exports. Both are set together
 * once every export is found and cleared together on unbinding, so a non-null handle alone tells
 * PathfinchFunctions that the table is complete.
 */
#include "PathfinchLibrary.h"

#include <dlfcn.h>

#include "ModuleLoading.h"

namespace {

void* gLibraryHandle = nullptr;
TPathfinchFunctions gFunctions;

template <typename Function>
bool Bind(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// Takes over the handle: it either becomes the binding or is closed here.
bool BindHandle(void* handle) {
  if (!handle) return false;
  // Filled locally first, so that a library lacking an export leaves gFunctions untouched.
  TPathfinchFunctions f;
  const bool all = Bind(handle, "Pathfinch_OpenDialog", f.OpenDialog) &&
                   Bind(handle, "Pathfinch_SaveDialog", f.SaveDialog) &&
                   Bind(handle, "Pathfinch_FolderDialog", f.FolderDialog) &&
                   Bind(handle, "Pathfinch_SettingsWindow", f.SettingsWindow) &&
                   Bind(handle, "Pathfinch_FreeDialogResults", f.FreeDialogResults);
  dlerror();
  if (!all) {
    dlclose(handle);
    return false;
  }
  gLibraryHandle = handle;
  gFunctions = f;
  return true;
}

}  // namespace

void BindPathfinchLibrary() {
  if (gLibraryHandle) return;
  BindHandle(platform::LoadModuleBesideExecutable(kPathfinchLibraryFileName));
}

bool BindPathfinchLibraryFile(const std::string& path) {
  // Unbinding first means that a failed load leaves nothing bound, not the earlier library.
  UnbindPathfinchLibrary();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  dlerror();
  return BindHandle(handle);
}

void UnbindPathfinchLibrary() {
  if (gLibraryHandle) dlclose(gLibraryHandle);
  gLibraryHandle = nullptr;
  gFunctions = {};
}

const TPathfinchFunctions* PathfinchFunctions() { return gLibraryHandle ? &gFunctions : nullptr; }
