// Module GR32_MemoryBackendNoInit: a bitmap memory back end that never clears
// a new surface, whatever the request says. For the temporary bitmap of a
// resample, whose every pixel is overwritten by a copy at once.
#pragma once

#include "Bitmap32.h"

class TMemoryBackendNoInit final : public TMemoryBackend {
 protected:
  void InitializeSurface(std::size_t pixelCount, bool clearBuffer) override;
};
