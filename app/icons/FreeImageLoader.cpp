/*
 * Binds FreeImage's functions at run time into one shared table, gFreeImage, and decodes encoded
 * images through it. LoadFreeImageLibrary has to succeed before LoadBitmap32FromMemory does any
 * work; UnloadFreeImageLibrary empties the table, so later decodes return false again. A decode
 * opens a memory stream, detects the format and loads the image. The pixels then reach the target
 * by a direct row copy at 32 bits, or through a device bitmap at other depths.
 */
#include "FreeImageLoader.h"

#include <dlfcn.h>

#include <cstring>
#include <limits>

#include "DeviceBitmap.h"
#include "GR32_TBitmap.h"
#include "ModuleLoading.h"

namespace {

TFreeImageLibrary gFreeImage;

template <typename F>
bool Bind(void* handle, const char* name, F*& address) {
  address = reinterpret_cast<F*>(dlsym(handle, name));
  return address != nullptr;
}

bool BindAll(void* handle, TFreeImageLibrary& lib) {
#define STELLBROOK_BIND(name) Bind(handle, #name, lib.name)
  // The initialiser calls Bind for every name, even after one has failed. The macro makes the
  // symbol string and the member from the same token, so the two cannot drift apart.
  const bool all[] = {
      STELLBROOK_BIND(FreeImage_GetFileTypeU),      STELLBROOK_BIND(FreeImage_GetFIFFromFilenameU),
      STELLBROOK_BIND(FreeImage_LoadU),             STELLBROOK_BIND(FreeImage_GetInfoHeader),
      STELLBROOK_BIND(FreeImage_GetInfo),           STELLBROOK_BIND(FreeImage_GetBPP),
      STELLBROOK_BIND(FreeImage_GetBits),           STELLBROOK_BIND(FreeImage_Unload),
      STELLBROOK_BIND(FreeImage_Initialise),        STELLBROOK_BIND(FreeImage_DeInitialise),
      STELLBROOK_BIND(FreeImage_SaveU),             STELLBROOK_BIND(FreeImage_Allocate),
      STELLBROOK_BIND(FreeImage_GetColorsUsed),     STELLBROOK_BIND(FreeImage_GetHeight),
      STELLBROOK_BIND(FreeImage_GetWidth),          STELLBROOK_BIND(FreeImage_Rescale),
      STELLBROOK_BIND(FreeImage_OpenMemory),        STELLBROOK_BIND(FreeImage_CloseMemory),
      STELLBROOK_BIND(FreeImage_LoadFromMemory),    STELLBROOK_BIND(FreeImage_GetFileTypeFromMemory),
      STELLBROOK_BIND(FreeImage_SaveToMemory),      STELLBROOK_BIND(FreeImage_AcquireMemory),
      STELLBROOK_BIND(FreeImage_GetMetadata),       STELLBROOK_BIND(FreeImage_GetTagValue),
  };
#undef STELLBROOK_BIND
  // Adding or dropping a name without changing this count stops the build.
  static_assert(std::size(all) == 24);
  // Discards the error message that a failed dlsym leaves pending.
  dlerror();
  for (bool found : all)
    if (!found) return false;
  return true;
}

// The memory stream and the image, given back on every path.
class TDecodeSession {
 public:
  TDecodeSession(const void* data, std::size_t size) {
    // FreeImage only reads a stream it did not allocate itself.
    Stream = gFreeImage.FreeImage_OpenMemory(static_cast<FI_BYTE*>(const_cast<void*>(data)),
                                             static_cast<FI_DWORD>(size));
  }
  // Calls through gFreeImage, so the library must stay loaded for as long as a session lives.
  ~TDecodeSession() {
    if (Image) gFreeImage.FreeImage_Unload(Image);
    if (Stream) gFreeImage.FreeImage_CloseMemory(Stream);
  }
  // A copy would make two destructors release the same handles.
  TDecodeSession(const TDecodeSession&) = delete;
  TDecodeSession& operator=(const TDecodeSession&) = delete;

  FIMEMORY* Stream = nullptr;
  FIBITMAP* Image = nullptr;
};

bool CopyBottomUp32(FIBITMAP* image, TBitmap32& target) {
  const int width = static_cast<int>(gFreeImage.FreeImage_GetWidth(image));
  const int height = static_cast<int>(gFreeImage.FreeImage_GetHeight(image));
  const FI_BYTE* bits = gFreeImage.FreeImage_GetBits(image);
  if (!bits || width <= 0 || height <= 0) return false;
  target.SetSize(width, height);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;  // 32-bit rows need no padding
  for (int y = 0; y < height; ++y)
    std::memcpy(target.ScanLine(height - 1 - y), bits + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  return true;
}

}  // namespace

const TFreeImageLibrary& FreeImageLibrary() { return gFreeImage; }

bool LoadFreeImageLibrary() {
  // A repeated call keeps the first binding, so one dlclose is enough to balance it.
  if (gFreeImage.Loaded) return true;
  void* handle = platform::LoadModuleBesideExecutable(kFreeImageLibraryName);
  if (!handle) return false;
  // Bound into a local table first: gFreeImage never holds a partly filled binding, and a failure
  // leaves it as it was.
  TFreeImageLibrary lib;
  if (!BindAll(handle, lib)) {
    dlclose(handle);
    return false;
  }
  lib.Handle = handle;
  lib.Loaded = true;
  gFreeImage = lib;
  return true;
}

void UnloadFreeImageLibrary() {
  if (gFreeImage.Handle) dlclose(gFreeImage.Handle);
  // The function pointers lead into the closed library, so they are cleared together with the
  // handle and the Loaded flag.
  gFreeImage = TFreeImageLibrary{};
}

bool LoadBitmap32FromMemory(const void* data, std::size_t size, TBitmap32& target, std::uintptr_t /*window*/) {
  if (!gFreeImage.Loaded) return false;
  // The stream takes its length as FI_DWORD; a larger size would be cut short by the cast.
  if (!data || size == 0 || size > std::numeric_limits<FI_DWORD>::max()) return false;
  try {
    TDecodeSession session(data, size);
    if (!session.Stream) return false;
    const FREE_IMAGE_FORMAT format = gFreeImage.FreeImage_GetFileTypeFromMemory(session.Stream, 0);
    // Stored in the session at once, so every return below unloads it. An unrecognised format
    // needs no test of its own, as FreeImage then loads nothing and the null check catches it.
    session.Image =
        gFreeImage.FreeImage_LoadFromMemory(format, session.Stream, format == FIF_JPEG ? JPEG_ACCURATE : 0);
    if (!session.Image) return false;
    const BITMAPINFOHEADER* header = gFreeImage.FreeImage_GetInfoHeader(session.Image);
    const BITMAPINFO* info = gFreeImage.FreeImage_GetInfo(session.Image);
    const unsigned bpp = gFreeImage.FreeImage_GetBPP(session.Image);
    if (!header || !info) return false;
    // Success means this decode gave target its pixels: a target that had
    // pixels before must not make a failed conversion look like one.
    bool decoded = false;
    if (bpp == 32) {
      decoded = CopyBottomUp32(session.Image, target);
    } else {
      const TDeviceBitmap bitmap = CreateDeviceBitmapFromDib(*info, gFreeImage.FreeImage_GetBits(session.Image));
      if (!bitmap.isNull() && bitmap.width() > 0 && bitmap.height() > 0) {
        CopyBitmapTo32(bitmap, target);
        decoded = true;
      }
    }
    if (!decoded) return false;
  } catch (...) {
    // Unwinding has already destroyed the session, so the image and the stream are released by
    // now.
    return false;  // out of memory for the pixels
  }
  return target.Width() > 0 && target.Height() > 0;
}
