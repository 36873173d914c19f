// Opening a shared library that the program binds by name: first the file of
// that name in the executable's own folder (read from /proc/self/exe), then
// the system's search (LD_LIBRARY_PATH, the cache, the default folders).
// Prints nothing: a missing library is an ordinary outcome for the callers.
#pragma once

#include <string>

// The folder of the running executable with a trailing "/"; empty when
// /proc/self/exe cannot be read.
std::string ExecutableFolder();

// A dlopen handle (RTLD_NOW | RTLD_LOCAL), or null when neither place has a
// loadable library of that name.
void* OpenLibraryBesideExecutable(const std::string& fileName);
