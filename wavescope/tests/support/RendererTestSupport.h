// Small helpers for tests of the renderer on any device.
#pragma once

#include <exception>
#include <string>

#include "render/WS3DRenderer.h"

namespace wavescope {

// The text a renderer made on the window with these arguments raises, or ""
// when it is made.
inline std::string RendererCreationError(TDXWindow& window, int width, int height, std::uint32_t samples) {
  try {
    TDXRenderer renderer(&window, width, height, samples);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace wavescope
