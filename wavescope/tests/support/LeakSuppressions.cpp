// Mesa, LLVM and the X libraries keep allocations until the process ends;
// the leak checker of the sanitizer build leaves those libraries alone.
// (Linked into each OpenGL test program: the sanitizer looks for it there.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libGLX_mesa\n"
         "leak:libglapi\n"
         "leak:libLLVM\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libfontconfig\n";
}
