// The program's own executable and the shared libraries it binds by name at
// run time (the frame engine, the image library, the outside dialog
// library): each is looked for in a folder first (by default the folder of
// the running executable, from /proc/self/exe), then by the system's search.
// Nothing is printed when a library is missing; callers fall back silently.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable, with a trailing "/"; empty when the
// system does not tell it.
std::string ExecutableFolder();

// The running executable's file name without its folder; empty when the
// system does not tell it.
std::string ExecutableFileName();

// dlopen of folder + fileName, else of fileName by the system's search; the
// handle for dlsym and dlclose, or nullptr when neither place has it. An
// empty folder goes to the system's search at once.
void* LoadModule(const std::string& folder, const char* fileName);

// LoadModule from the executable's own folder.
inline void* LoadModuleBesideExecutable(const char* fileName) { return LoadModule(ExecutableFolder(), fileName); }

}  // namespace platform
