#include "LibraryBesideExecutable.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

void* LoadLibraryBesideExecutable(const char* fileName) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  void* handle = nullptr;
  if (!ec) handle = dlopen((exe.parent_path() / fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  dlerror();  // nobody asks for the reason; leave no stale message behind
  return handle;
}
