// The outside tools a test runs (lame, sox, ffprobe, mutagen, TagLib's
// writer ...), named at the test's start:
//
//   REQUIRE_TOOLS("sox", "lame", "mutagen");
//
// When one is missing the test ends there: on a developer's machine it is
// skipped, but with STELLBROOK_REQUIRE_TOOLS=1 in the environment (scripts/test
// and .ci/run set it) it fails, so that a machine that lost a tool cannot pass
// the suite without the checks that need it. Usable in a test body and in a
// fixture's SetUp.
//
// A name is a command looked up on PATH, except for the few in kProbes below,
// which are found another way.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "TestSupport.h"

namespace testsupport {

// Whether a missing tool fails the test (STELLBROOK_REQUIRE_TOOLS set, and not
// to 0) instead of skipping it.
inline bool ToolsRequired() {
  const char* value = std::getenv("STELLBROOK_REQUIRE_TOOLS");
  return value && *value && std::string_view(value) != "0";
}

struct TToolProbe {
  std::string_view Name;
  bool (*Present)();
};

inline constexpr TToolProbe kProbes[] = {
    // mutagen, in the Python that the tests run (see Python3()).
    {"mutagen", [] { return RunPython("import mutagen", {}) == 0; }},
    // TagLib's writer from tests/tools, built when TagLib's headers were there.
    {"taglib_writer", [] { return !TagLibWriter().empty() && ::access(TagLibWriter().c_str(), X_OK) == 0; }},
    // Python's Unicode database at the version of our case table (Debian 12's).
    {"Unicode 14.0.0 in python3",
     [] { return RunPython("import sys, unicodedata; sys.exit(unicodedata.unidata_version != '14.0.0')", {}) == 0; }},
    // The sources localedef builds the German locale from (Debian's locales).
    {"de_DE locale source", [] { return std::filesystem::exists("/usr/share/i18n/locales/de_DE"); }},
};

inline bool ToolPresent(std::string_view name) {
  for (const TToolProbe& probe : kProbes)
    if (probe.Name == name) return probe.Present();
  return HaveTool(std::string(name));
}

// The missing ones of the tools, joined by ", "; empty when all are there.
inline std::string MissingTools(std::initializer_list<std::string_view> tools) {
  std::string missing;
  for (std::string_view tool : tools) {
    if (ToolPresent(tool)) continue;
    if (!missing.empty()) missing += ", ";
    missing += tool;
  }
  return missing;
}

}  // namespace testsupport

// The switch keeps an `else` after the macro from pairing with its own ifs.
#define REQUIRE_TOOLS(...)                                                                          \
  switch (0)                                                                                        \
  case 0:                                                                                           \
  default:                                                                                          \
    if (const std::string stellbrookMissingTools = ::testsupport::MissingTools({__VA_ARGS__});     \
        stellbrookMissingTools.empty()) {                                                           \
    } else if (::testsupport::ToolsRequired())                                                      \
      GTEST_FAIL() << "missing: " << stellbrookMissingTools << " (STELLBROOK_REQUIRE_TOOLS is set)"; \
    else                                                                                            \
      GTEST_SKIP() << "missing: " << stellbrookMissingTools
