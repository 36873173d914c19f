/*
 * Locates the executable's folder through /proc and opens a shared library from there, or else
 * through the loader's search.
 */
#include "LibraryLookup.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

std::string ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return {};
  std::string folder = exe.parent_path().string();
  // An executable directly under the root has the parent "/", which already ends in a slash.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void* OpenLibraryBesideExecutable(const std::string& fileName) {
  void* handle = nullptr;
  if (const std::string folder = ExecutableFolder(); !folder.empty())
    handle = dlopen((folder + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  // A name without a slash makes dlopen use its search path.
  if (!handle) handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  dlerror();  // leave no failure text behind for an unrelated later dlerror()
  return handle;
}
