// The binding of the outside dialog library libPathfinch.so: the program
// calls BindPathfinchLibrary where its modules are initialised, before any
// window exists, and UnbindPathfinchLibrary after its message loop. The five
// exports are bound all or none; a missing library or export leaves the
// binding empty, and every dialog then takes the component's fallback.
//
// GUI thread only, like the component that uses it.
#pragma once

#include <string>

#include "PathfinchRecords.h"

inline constexpr const char* kPathfinchLibraryFileName = "libPathfinch.so";

struct TPathfinchFunctions {
  TPathfinchDialogFunction OpenDialog = nullptr;
  TPathfinchDialogFunction SaveDialog = nullptr;
  TPathfinchDialogFunction FolderDialog = nullptr;
  TPathfinchSettingsWindowFunction SettingsWindow = nullptr;
  TPathfinchFreeDialogResultsFunction FreeDialogResults = nullptr;
};

// Looks the library up beside the executable, then by the system's search.
// Does nothing when it is bound already.
void BindPathfinchLibrary();

// Binds the library at exactly this path; false (and nothing bound) when it
// does not load or lacks one of the five exports.
bool BindPathfinchLibraryFile(const std::string& path);

// Frees the library and clears the binding.
void UnbindPathfinchLibrary();

// The bound exports, or null when the library is not bound.
const TPathfinchFunctions* PathfinchFunctions();
