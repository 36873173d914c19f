// The waveform model's plain types: its enumerations (one byte each, with the
// numbers the display and its host rely on), the set of animations, the
// element layouts of a graph item's sample block, and the primitive topology
// numbers a graph item's geometry is built for.
//
// The host writes samples straight into the block of a graph item
// (TWavescopeGraphItem::Samples()); the layout is chosen by its GraphDataType
// and is little-endian, elements packed back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace wavescope {

enum class TGraphDataType : std::uint8_t {
  wsgdtSample = 0,
  wsgdtSample1Color = 1,
  wsgdtSample2Colors = 2,
  wsgdtSampleSonogram = 3,
};

enum class TWavescopeType : std::uint8_t {
  wstAsParent = 0,  // graph items only: use the item's type
  wstPositive = 1,
  wstMono = 2,
  wstStereo = 3,
  wstMulti = 4,
  wstSonogramMono = 5,
};

enum class TWavescopeGraphItemStereoID : std::uint8_t {
  wsgisidLeft = 0,
  wsgisidRight = 1,
};

enum class TWavescopeGraphItemColorFrom : std::uint8_t {
  wsgicfGlobal = 0,
  wsgicfPerSample = 1,
};

enum class TWavescopeSamplesVertexBufferUsageType : std::uint8_t {
  wssvbutStatic = 0,
  wssvbutDynamic = 1,
  wssvbutDynamicAlways = 2,
};

enum class TWavescopeMarkerChangeType : std::uint8_t {
  wsmctAdd = 0,
  wsmctDelete = 1,
  wsmctMove = 2,
  wsmctHover = 3,
  wsmctLeave = 4,
};

enum class TWavescopeItemAxisRangeType : std::uint8_t {
  wsiartAutomaticMaximum = 0,
  wsiartAutomaticMinimum = 1,
  wsiartAutomaticMaximumMinimum = 2,
  wsiartCustom = 3,
};

enum class TWavescopeItemAxisYPosition : std::uint8_t {
  wsiapyNone = 0,
  wsiapyLeft = 1,
  wsiapyRight = 2,
  wsiapyBoth = 3,
};

enum class TWavescopeItemAxisXPosition : std::uint8_t {
  wsiapxNone = 0,
  wsiapxBottom = 1,
  wsiapxTop = 2,
  wsiapxBoth = 3,
};

enum class TWavescopeItemCenterLinePosition : std::uint8_t {
  wsiclpBehind = 0,
  wsiclpFront = 1,
};

enum class TWavescopeItemLegendPosition : std::uint8_t {
  wsilpTopLeft = 0,
  wsilpTopRight = 1,
  wsilpBottomLeft = 2,
  wsilpBottomRight = 3,
};

enum class TWavescopeItemSelectionMode : std::uint8_t {
  wsismGlobal = 0,  // one selection per item
  wsismSingle = 1,  // one selection per graph item
};

enum class TWavescopePlayStatus : std::uint8_t {
  wspsStoped = 0,
  wspsPlaying = 1,
  wspsPaused = 2,
  wspsRecording = 3,
};

enum class TWavescopeAnimation : std::uint8_t {
  wsaZoomSelection = 0,
  wsaStartupRotation = 1,
  wsaShowAll = 2,
  wsaMouseWheelZoom = 3,
};

enum class TWavescopeSamplesManagement : std::uint8_t {
  wssmFlush = 0,  // the static line builder frees the samples once drawn
  wssmKeep = 1,
};

// A set of TWavescopeAnimation, one bit per value. Trivially copyable, so the
// component keeps it in a std::atomic that the render thread reads.
class TWavescopeAnimations {
 public:
  constexpr TWavescopeAnimations() = default;
  constexpr TWavescopeAnimations(std::initializer_list<TWavescopeAnimation> values) {
    for (TWavescopeAnimation value : values) FBits |= Bit(value);
  }
  static constexpr TWavescopeAnimations All() {
    return {TWavescopeAnimation::wsaZoomSelection, TWavescopeAnimation::wsaStartupRotation,
            TWavescopeAnimation::wsaShowAll, TWavescopeAnimation::wsaMouseWheelZoom};
  }

  constexpr bool Contains(TWavescopeAnimation value) const { return (FBits & Bit(value)) != 0; }
  constexpr void Include(TWavescopeAnimation value) { FBits |= Bit(value); }
  constexpr void Exclude(TWavescopeAnimation value) { FBits &= static_cast<std::uint8_t>(~Bit(value)); }
  constexpr bool operator==(const TWavescopeAnimations&) const = default;

 private:
  static constexpr std::uint8_t Bit(TWavescopeAnimation value) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(value));
  }
  std::uint8_t FBits = 0;
};

// Elements of the sample block. Colours are $00BBGGRR, a sonogram cell's
// colour $AARRGGBB.
struct TWSGISample {
  float Value;
};
using PWSGISample = TWSGISample*;

struct TWSGISample1Color {
  float Value;
  std::uint32_t Color;
};

struct TWSGISample2Colors {
  float Value;
  std::uint32_t BottomColor;  // the first colour
  std::uint32_t TopColor;     // the second colour
};

// One sonogram cell; a column is SonogramRowCount cells, bottom row first.
using TWSGISonogramCell = std::uint32_t;

static_assert(sizeof(TWSGISample) == 4);
static_assert(sizeof(TWSGISample1Color) == 8 && offsetof(TWSGISample1Color, Color) == 4);
static_assert(sizeof(TWSGISample2Colors) == 12 && offsetof(TWSGISample2Colors, BottomColor) == 4 &&
              offsetof(TWSGISample2Colors, TopColor) == 8);
static_assert(sizeof(TWSGISonogramCell) == 4);

// Primitive topology numbers of a graph item's D3DVertexType; geometry is
// built for the line strip and the triangle list only.
constexpr std::uint32_t kTopologyLineList = 2;
constexpr std::uint32_t kTopologyLineStrip = 3;
constexpr std::uint32_t kTopologyTriangleList = 4;

// Start of the amplitude searches for a smallest value (the largest single
// float, as the builders and the item's queries share it).
constexpr double kAmplitudeSearchStart = 3.402823e38;

}  // namespace wavescope
