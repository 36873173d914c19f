/*
 * Builds the settings paths from two environment variables and the executable's name.
 * GetIniFileName relies on GetSettingsFolder, which extends the result of GetLocalAppDataFolder,
 * and an empty string passes up that chain to mean that no path exists.
 */
#include "SettingsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ModuleLoading.h"

namespace {

constexpr char kSettingsSubfolder[] = "Quorvel/Stellbrook/";

// A relative value counts as unset, because the folder would otherwise change with the current
// directory.
std::string AbsoluteEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return value;
}

std::string WithTrailingDelimiter(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string GetLocalAppDataFolder() {
  std::string home = AbsoluteEnvironmentPath("XDG_CONFIG_HOME");
  if (home.empty()) {
    home = AbsoluteEnvironmentPath("HOME");
    if (home.empty()) return {};
    home = WithTrailingDelimiter(home) + ".config";
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

std::string GetSettingsFolder() {
  const std::string home = GetLocalAppDataFolder();
  if (home.empty()) return {};
  std::string folder = WithTrailingDelimiter(home) + kSettingsSubfolder;
  std::error_code ignored;
  // The error_code overload keeps a failure from throwing; the path is returned either way.
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::string GetIniFileName() {
  const std::string folder = GetSettingsFolder();
  const std::string executable = GetExecutableFileName();
  if (folder.empty() || executable.empty()) return {};
  return folder + ChangeFileExt(executable, ".ini");
}

std::string GetExecutableFileName() { return platform::ExecutableFileName(); }

std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
  const auto slash = fileName.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = fileName.rfind('.');
  // This also rejects a dot that belongs to a folder: in "/a.b/c" the dot is at 2 and the name
  // starts at 5, so the extension is appended.
  if (dot == std::string::npos || dot <= nameStart) return fileName + extension;
  return fileName.substr(0, dot) + extension;
}
