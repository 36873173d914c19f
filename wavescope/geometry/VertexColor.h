// The vertex colour rule of the waveform display. A toolkit colour
// ($00BBGGRR: red in the low byte, the top byte ignored) becomes (R, G, B, A)
// / 255 with a fixed alpha byte for each kind of geometry; sonogram cells,
// the centre line and the cursor are $AARRGGBB and bring their own alpha.
#pragma once

#include <cstdint>

#include "render/WS3DTypes.h"

namespace wavescope {

// The alpha bytes of the kinds of geometry.
inline constexpr std::uint8_t kAlphaLine = 255;  // line graphs, markers, grids, the frame background
inline constexpr std::uint8_t kAlphaFilled = 254;  // a filled graph's Color and BottomColor
inline constexpr std::uint8_t kAlphaFilledPerSample = 255;
inline constexpr std::uint8_t kAlphaSelectionFill = 135;
inline constexpr std::uint8_t kAlphaSelectionLine = 237;

constexpr float ChannelFloat(std::uint32_t value, int shift) {
  return static_cast<float>(((value >> shift) & 0xFFu) / 255.0);
}

// $00BBGGRR with the alpha of its kind.
constexpr TFourSingleArray ToolkitColor(std::uint32_t color, std::uint8_t alpha) {
  return {ChannelFloat(color, 0), ChannelFloat(color, 8), ChannelFloat(color, 16), ChannelFloat(alpha, 0)};
}

// $AARRGGBB.
constexpr TFourSingleArray ARGBColor(std::uint32_t color) {
  return {ChannelFloat(color, 16), ChannelFloat(color, 8), ChannelFloat(color, 0), ChannelFloat(color, 24)};
}

}  // namespace wavescope
