/*
 * Replaces the pixel buffer with an uninitialised one, freeing the old first.
 */
#include "GR32_MemoryBackendNoInit.h"

void TMemoryBackendNoInit::InitializeSurface(std::size_t pixelCount, bool /*clearBuffer*/) {
  FBits.reset();
  FBits = std::make_unique_for_overwrite<TColor32[]>(pixelCount);
}
