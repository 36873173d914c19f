// A stand-in for libfreeimage.so.3 that exports the 24 functions the binding
// looks up (or all but FreeImage_GetTagValue), none of which decodes anything.
#include <cstdint>

extern "C" {
// C linkage keeps the name unmangled for dlsym, and default visibility exports it even when the
// library is built with hidden symbols. The -1 is FreeImage's own value for an unknown format.
__attribute__((visibility("default"))) int FreeImage_GetFileTypeU(const wchar_t*, int) { return -1; }
__attribute__((visibility("default"))) int FreeImage_GetFIFFromFilenameU(const wchar_t*) { return -1; }
// A null bitmap is how FreeImage reports a failed load.
__attribute__((visibility("default"))) void* FreeImage_LoadU(int, const wchar_t*, int) { return nullptr; }
__attribute__((visibility("default"))) void* FreeImage_GetInfoHeader(void*) { return nullptr; }
__attribute__((visibility("default"))) void* FreeImage_GetInfo(void*) { return nullptr; }
__attribute__((visibility("default"))) unsigned FreeImage_GetBPP(void*) { return 0; }
__attribute__((visibility("default"))) std::uint8_t* FreeImage_GetBits(void*) { return nullptr; }
// The functions without a result do nothing, so binding and unbinding run through without any
// state to set up or release.
__attribute__((visibility("default"))) void FreeImage_Unload(void*) {}
__attribute__((visibility("default"))) void FreeImage_Initialise(int) {}
__attribute__((visibility("default"))) void FreeImage_DeInitialise() {}
// 0 is FreeImage's FALSE: nothing was saved.
__attribute__((visibility("default"))) int FreeImage_SaveU(int, void*, const wchar_t*, int) { return 0; }
__attribute__((visibility("default"))) void* FreeImage_Allocate(int, int, int, unsigned, unsigned, unsigned) {
  return nullptr;
}
__attribute__((visibility("default"))) unsigned FreeImage_GetColorsUsed(void*) { return 0; }
__attribute__((visibility("default"))) unsigned FreeImage_GetHeight(void*) { return 0; }
__attribute__((visibility("default"))) unsigned FreeImage_GetWidth(void*) { return 0; }
__attribute__((visibility("default"))) void* FreeImage_Rescale(void*, int, int, int) { return nullptr; }
__attribute__((visibility("default"))) void* FreeImage_OpenMemory(std::uint8_t*, std::uint32_t) { return nullptr; }
__attribute__((visibility("default"))) void FreeImage_CloseMemory(void*) {}
__attribute__((visibility("default"))) void* FreeImage_LoadFromMemory(int, void*, int) { return nullptr; }
__attribute__((visibility("default"))) int FreeImage_GetFileTypeFromMemory(void*, int) { return -1; }
__attribute__((visibility("default"))) int FreeImage_SaveToMemory(int, void*, void*, int) { return 0; }
__attribute__((visibility("default"))) int FreeImage_AcquireMemory(void*, std::uint8_t**, std::uint32_t*) { return 0; }
__attribute__((visibility("default"))) int FreeImage_GetMetadata(int, void*, const char*, void**) { return 0; }
#ifndef FAKE_FREEIMAGE_WITHOUT_GET_TAG_VALUE
// Leaving out this one function makes a single lookup fail, after which the binding test expects
// every pointer it checks to be null, including those of functions that are present.
__attribute__((visibility("default"))) const void* FreeImage_GetTagValue(void*) { return nullptr; }
#endif
}
