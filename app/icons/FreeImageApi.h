// The parts of the FreeImage library's C interface that the icon module
// binds by name: its handle types, the few constants it passes, and the types
// of the 24 functions. Written from the library's documented interface; the
// library's own header is not used (it need not be installed).
//
// On Linux the library uses the C calling convention, BOOL is a 32-bit int,
// DWORD a 32-bit unsigned int, and the "U" functions take wchar_t names.
#pragma once

#include <cstdint>

#include "Dib.h"

struct FIBITMAP;  // a loaded image, owned by the library until FreeImage_Unload
struct FIMEMORY;  // a memory stream
struct FITAG;     // a metadata tag

using FI_BOOL = std::int32_t;
using FI_BYTE = std::uint8_t;
using FI_DWORD = std::uint32_t;
using FREE_IMAGE_FORMAT = int;   // FIF_UNKNOWN = -1, FIF_BMP = 0, ...
using FREE_IMAGE_FILTER = int;   // FreeImage_Rescale's filter
using FREE_IMAGE_MDMODEL = int;  // FreeImage_GetMetadata's model

inline constexpr FREE_IMAGE_FORMAT FIF_UNKNOWN = -1;
inline constexpr FREE_IMAGE_FORMAT FIF_JPEG = 2;
inline constexpr int JPEG_ACCURATE = 2;  // load flag: best quality over speed

extern "C" {
using TFreeImage_GetFileTypeU = FREE_IMAGE_FORMAT(const wchar_t* fileName, int size);
using TFreeImage_GetFIFFromFilenameU = FREE_IMAGE_FORMAT(const wchar_t* fileName);
using TFreeImage_LoadU = FIBITMAP*(FREE_IMAGE_FORMAT fif, const wchar_t* fileName, int flags);
using TFreeImage_GetInfoHeader = BITMAPINFOHEADER*(FIBITMAP* dib);
using TFreeImage_GetInfo = BITMAPINFO*(FIBITMAP* dib);
using TFreeImage_GetBPP = unsigned(FIBITMAP* dib);
using TFreeImage_GetBits = FI_BYTE*(FIBITMAP* dib);
using TFreeImage_Unload = void(FIBITMAP* dib);
using TFreeImage_Initialise = void(FI_BOOL loadLocalPluginsOnly);
using TFreeImage_DeInitialise = void();
using TFreeImage_SaveU = FI_BOOL(FREE_IMAGE_FORMAT fif, FIBITMAP* dib, const wchar_t* fileName, int flags);
using TFreeImage_Allocate = FIBITMAP*(int width, int height, int bpp, unsigned redMask, unsigned greenMask,
                                      unsigned blueMask);
using TFreeImage_GetColorsUsed = unsigned(FIBITMAP* dib);
using TFreeImage_GetHeight = unsigned(FIBITMAP* dib);
using TFreeImage_GetWidth = unsigned(FIBITMAP* dib);
using TFreeImage_Rescale = FIBITMAP*(FIBITMAP* dib, int width, int height, FREE_IMAGE_FILTER filter);
using TFreeImage_OpenMemory = FIMEMORY*(FI_BYTE* data, FI_DWORD sizeInBytes);
using TFreeImage_CloseMemory = void(FIMEMORY* stream);
using TFreeImage_LoadFromMemory = FIBITMAP*(FREE_IMAGE_FORMAT fif, FIMEMORY* stream, int flags);
using TFreeImage_GetFileTypeFromMemory = FREE_IMAGE_FORMAT(FIMEMORY* stream, int size);
using TFreeImage_SaveToMemory = FI_BOOL(FREE_IMAGE_FORMAT fif, FIBITMAP* dib, FIMEMORY* stream, int flags);
using TFreeImage_AcquireMemory = FI_BOOL(FIMEMORY* stream, FI_BYTE** data, FI_DWORD* sizeInBytes);
using TFreeImage_GetMetadata = FI_BOOL(FREE_IMAGE_MDMODEL model, FIBITMAP* dib, const char* key, FITAG** tag);
using TFreeImage_GetTagValue = const void*(FITAG* tag);
}
