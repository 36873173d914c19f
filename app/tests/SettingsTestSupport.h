// Shared by the settings tests: a config home of the test's own, and the
// settings files inside it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace settingstest {

// Sets (or, with nullopt, unsets) environment variables and restores them.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Put(it->first, it->second);
  }

  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Put(name, value);
  }

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A temporary folder as the XDG config home; the settings live in
// <temp>/config/Quorvel/Stellbrook/.
class ConfigHome {
 public:
  ConfigHome() { environment_.Set("XDG_CONFIG_HOME", Root()); }

  std::string Root() const { return temp_ / "config"; }
  std::string Folder() const { return Root() + "/Quorvel/Stellbrook/"; }
  const testsupport::TempDir& Temp() const { return temp_; }

  void WriteFile(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(Folder());
    testsupport::WriteFileBytes(Folder() + name, testsupport::Bytes(text.begin(), text.end()));
  }
  std::string ReadFile(const std::string& name) const {
    const testsupport::Bytes bytes = testsupport::ReadFileBytes(Folder() + name);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  testsupport::TempDir temp_;
  ScopedEnvironment environment_;
};

}  // namespace settingstest
