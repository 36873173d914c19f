// Small types shared by the waveform display's drawing layer: result codes in
// the style of the graphics interface the display was designed on (negative
// means failure), and the fixed-size float arrays of positions and colours.
#pragma once

#include <array>
#include <cstdint>

namespace wavescope {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// x, y, z.
using TFloatArray3 = std::array<float, 3>;
// Red, green, blue, alpha, each 0.0 to 1.0.
using TFourSingleArray = std::array<float, 4>;

static_assert(sizeof(TFloatArray3) == 12);
static_assert(sizeof(TFourSingleArray) == 16);

}  // namespace wavescope
