// Module FreeImageLoader: the run-time binding of the FreeImage library and
// the decoding of an image held in memory into a 32-bit bitmap.
//
// LoadFreeImageLibrary runs once at start-up, before any window exists
// (UnloadFreeImageLibrary at the end): it loads "libfreeimage.so.3" (beside
// the executable first, then by the system's search) and binds 24 functions
// by name, all or none; without the library, or with one of them missing,
// every decode gives false and the icons stay blank. Nothing is printed.
// GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Bitmap32.h"
#include "FreeImageApi.h"

inline constexpr const char* kFreeImageLibraryName = "libfreeimage.so.3";

struct TFreeImageLibrary {
  void* Handle = nullptr;
  bool Loaded = false;  // the library is loaded and all 24 functions were found
  TFreeImage_GetFileTypeU* FreeImage_GetFileTypeU = nullptr;
  TFreeImage_GetFIFFromFilenameU* FreeImage_GetFIFFromFilenameU = nullptr;
  TFreeImage_LoadU* FreeImage_LoadU = nullptr;
  TFreeImage_GetInfoHeader* FreeImage_GetInfoHeader = nullptr;
  TFreeImage_GetInfo* FreeImage_GetInfo = nullptr;
  TFreeImage_GetBPP* FreeImage_GetBPP = nullptr;
  TFreeImage_GetBits* FreeImage_GetBits = nullptr;
  TFreeImage_Unload* FreeImage_Unload = nullptr;
  TFreeImage_Initialise* FreeImage_Initialise = nullptr;
  TFreeImage_DeInitialise* FreeImage_DeInitialise = nullptr;
  TFreeImage_SaveU* FreeImage_SaveU = nullptr;
  TFreeImage_Allocate* FreeImage_Allocate = nullptr;
  TFreeImage_GetColorsUsed* FreeImage_GetColorsUsed = nullptr;
  TFreeImage_GetHeight* FreeImage_GetHeight = nullptr;
  TFreeImage_GetWidth* FreeImage_GetWidth = nullptr;
  TFreeImage_Rescale* FreeImage_Rescale = nullptr;
  TFreeImage_OpenMemory* FreeImage_OpenMemory = nullptr;
  TFreeImage_CloseMemory* FreeImage_CloseMemory = nullptr;
  TFreeImage_LoadFromMemory* FreeImage_LoadFromMemory = nullptr;
  TFreeImage_GetFileTypeFromMemory* FreeImage_GetFileTypeFromMemory = nullptr;
  TFreeImage_SaveToMemory* FreeImage_SaveToMemory = nullptr;
  TFreeImage_AcquireMemory* FreeImage_AcquireMemory = nullptr;
  TFreeImage_GetMetadata* FreeImage_GetMetadata = nullptr;
  TFreeImage_GetTagValue* FreeImage_GetTagValue = nullptr;
};

// The binding as it stands (all null and not Loaded when absent).
const TFreeImageLibrary& FreeImageLibrary();

// Module initialisation; true when the library is bound (also when it already was).
bool LoadFreeImageLibrary();

// Module finalisation: frees the library when it was loaded and clears the binding.
void UnloadFreeImageLibrary();

// Decodes size bytes at data (any format FreeImage detects) into target:
// 32-bit images as stored, with their alpha (rows turned top-down); other
// depths through a device bitmap, opaque. True when target then has pixels.
// False at once without FreeImage, and for data it cannot decode; target is
// then left as it was. window stands for the window whose device context
// serves the conversion (0: the screen); every conversion here is to 32-bit
// pixels, so it is not needed.
bool LoadBitmap32FromMemory(const void* data, std::size_t size, TBitmap32& target, std::uintptr_t window = 0);
