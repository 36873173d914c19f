/*
 * Follows the /proc/self/exe link to tell the running program's folder and file name, and binds
 * shared libraries with dlopen, trying a given folder first. Failure shows only as an empty string
 * or a null handle, so callers must test the result.
 */
#include "ModuleLoading.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::filesystem::path Executable() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable;
}

}  // namespace

std::string ExecutableFolder() {
  const std::filesystem::path executable = Executable();
  if (executable.empty()) return {};
  return executable.parent_path().string() + "/";
}

std::string ExecutableFileName() { return Executable().filename().string(); }

void* LoadModule(const std::string& folder, const char* fileName) {
  void* handle = nullptr;
  if (!folder.empty()) {
    const std::string path = folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // Also reached when the folder has the file but it fails to load, for instance over an undefined
  // symbol that RTLD_NOW reports at once.
  if (!handle) handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  dlerror();  // nobody asks for the reason; leave no stale message behind
  return handle;
}

}  // namespace platform
