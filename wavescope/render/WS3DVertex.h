// TDXVertex: the one vertex format of every vertex buffer of the waveform
// display. Its layout is a binary contract with the colour shader's input
// layout (position at byte 0, colour at byte 12, stride 28).
#pragma once

#include <cstddef>
#include <type_traits>

#include "WS3DTypes.h"

namespace wavescope {

struct TDXVertex {
  TFloatArray3 position;   // x, y, z
  TFourSingleArray color;  // red, green, blue, alpha, 0.0 to 1.0
};

inline constexpr unsigned kDXVertexStride = 28;
// A buffer's byte width is 32-bit: no buffer holds more vertices (153 million).
inline constexpr std::size_t kDXMaxBufferVertices = 0xFFFFFFFFu / kDXVertexStride;

static_assert(std::is_standard_layout_v<TDXVertex> && std::is_trivially_copyable_v<TDXVertex>);
static_assert(sizeof(TDXVertex) == kDXVertexStride);
static_assert(offsetof(TDXVertex, position) == 0);
static_assert(offsetof(TDXVertex, color) == 12);

}  // namespace wavescope
