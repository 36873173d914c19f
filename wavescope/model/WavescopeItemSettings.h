// The plain settings objects of a display item: its axes (TWavescopeItemAxis
// with TWavescopeItemAxisY and TWavescopeItemAxisX), its legend and its
// caption, each with its font. The captions read them (fonts, margins, number
// formats), the frame draw reads the grids and the centre line. Fonts are
// plain values here; the Qt side turns them into QFonts.
#pragma once

#include <cstdint>
#include <string>

#include "FloatFormat.h"
#include "WavescopeTypes.h"

namespace wavescope {

constexpr std::uint32_t kColorWhite = 0xFFFFFF;  // $00BBGGRR

struct TWavescopeFont {
  std::string Name = "Tahoma";
  std::int32_t Size = 8;  // points
  std::uint32_t Color = kColorWhite;  // $00BBGGRR
};

// What both axes have: the captions' font, margin and number format, and
// the grid.
struct TWavescopeItemAxisCommon {
  TWavescopeFont Font;
  std::int32_t MarginWidthChars = 6;
  TFloatFormat FloatFormat = TFloatFormat::ffGeneral;
  std::int32_t Precision = 3;
  std::int32_t Digits = 4;
  bool Visible = true;
  std::int32_t GridCount = 10;
  std::uint32_t GridColor = 0x282828;
  bool GridVisible = true;
};

struct TWavescopeItemAxisY : TWavescopeItemAxisCommon {
  TWavescopeItemAxisRangeType RangeType = TWavescopeItemAxisRangeType::wsiartAutomaticMaximum;
  double CustomRangeMaximum = 1.0;
  double CustomRangeMinimum = 0;
  TWavescopeItemAxisYPosition Position = TWavescopeItemAxisYPosition::wsiapyBoth;
};

struct TWavescopeItemAxisX : TWavescopeItemAxisCommon {
  TWavescopeItemAxisXPosition Position = TWavescopeItemAxisXPosition::wsiapxBoth;
};

struct TWavescopeItemAxis {
  TWavescopeItemAxisY AxisY;
  TWavescopeItemAxisX AxisX;
  bool CenterLine = true;
  double CenterLinePositionY = 0;  // graph units
  std::uint32_t CenterLineColor = 0x707070;  // $AARRGGBB
  TWavescopeItemCenterLinePosition CenterLinePosition = TWavescopeItemCenterLinePosition::wsiclpBehind;
};

// Not read by the display: the host's to use.
struct TWavescopeItemLegend {
  TWavescopeFont Font{"Tahoma", 12, kColorWhite};
  TWavescopeItemLegendPosition Position = TWavescopeItemLegendPosition::wsilpTopLeft;
  bool Visible = true;
};

struct TWavescopeItemCaption {
  TWavescopeFont Font{"Tahoma", 14, kColorWhite};
  std::string Text;
  bool Visible = true;
};

}  // namespace wavescope
