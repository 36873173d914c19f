// What the sanitizers are told of the outside libraries under the OpenGL
// tests (linked into each OpenGL test program: the sanitizers look there).
#include <dlfcn.h>

// Mesa, LLVM and the X libraries keep allocations until the process ends,
// and so does the D-Bus connection Qt's widgets open on the X platform.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri\n"
         "leak:libgallium\n"
         "leak:libGLX_mesa\n"
         "leak:libglapi\n"
         "leak:libLLVM\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libfontconfig\n"
         "leak:libdbus-1\n";
}

// Mesa's and Qt's own threads (llvmpipe's rasterizer, Qt's X event reader)
// wait on each other through calls ThreadSanitizer does not see, so it takes
// their teardown (and that of the X connection) for races. Only calls made from inside those libraries are
// left out; every access of our own code is still checked. LLVM's JIT lock,
// taken inside a draw, is held by nothing else of ours: the lock cycle it is
// seen in has a second edge that cannot happen. LLVM's own locks are left out
// like Mesa's: taken in LLVM and released in Mesa (or the other way), they
// pile up as held locks in a thread that draws for many devices, until the
// deadlock detector's table of 64 overflows (a fresh device per resize).
// The JIT code LLVM makes for a draw registers its unwind tables with the
// C++ runtime's unwinder, whose lock is then seen taken from inside a draw
// and never released: the unwinder's own calls are left out too. Qt's GUI
// library news and deletes the state of a thread of its own that it starts
// when a widget window is shown, whose GLib event loop and D-Bus connection
// (the platform theme's) share file descriptors with the GUI thread's loop.
// The dynamic loader frees a finished thread's block of a dlopen'ed
// library's thread-local storage (Mesa's) that the next thread then gets: that
// race is told by the loader's function (leaving the loader's calls out
// altogether would hide its lock from the GL libraries' lock order).
// libxcb takes its extension lock and its I/O lock in either order on the
// thread that opens the display (the program's window starts its connection
// that way): an order only its own calls know, told by the library's name.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:swrast_dri.so\n"
         "called_from_lib:libLLVM\n"
         "called_from_lib:libgcc_s.so.1\n"
         "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6DBus.so.6\n"
         "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:libdbus-1.so.3\n"
         "called_from_lib:libQt6XcbQpa.so.6\n"
         "race:_dl_deallocate_tls\n"
         "mutex:libxcb.so.1\n"
         "deadlock:libxcb.so.1\n"
         "deadlock:libLLVM\n";
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
namespace {
// Mesa unloads its driver when the X display closes at the application's
// end: the leak check that follows could not name the driver in the
// allocations it kept, and ThreadSanitizer stops on the unloading of a
// library it was told about. Loaded once more and never unloaded, it stays.
constexpr const char* kMesaDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
[[maybe_unused]] void* const gKeptDriver = dlopen(kMesaDriver, RTLD_NOW | RTLD_NODELETE);
}  // namespace
#endif
