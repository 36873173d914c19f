// Loads a shared library by its file name the way the program binds its
// optional libraries: from the executable's own folder first (the folder of
// /proc/self/exe), then by the system's search. Prints nothing.
#pragma once

// The handle for dlsym and dlclose; nullptr when neither place has it.
void* LoadLibraryBesideExecutable(const char* fileName);
