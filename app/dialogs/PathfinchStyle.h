// The visual styles the outside dialog library can be asked to use, and their
// display names (the text the library receives as the style's name).
#pragma once

#include <cstdint>

#include <QString>

enum TPNStyle : std::uint8_t {
  pnsWindows,
  pnsAmakrits,
  pnsAmethystKamri,
  pnsAquaGraphite,
  pnsAquaLightSlate,
  pnsAuric,
  pnsCarbon,
  pnsCharcoalDarkSlate,
  pnsCobaltXEMedia,
  pnsCyanDusk,
  pnsCyanNight,
  pnsEmeraldLightSlate,
  pnsGlossy,
  pnsGlow,
  pnsGoldenGraphite,
  pnsIcebergClassico,
  pnsLavenderClassico,
  pnsLight,
  pnsLuna,
  pnsObsidian,
  pnsOnyxBlue,
  pnsRubyGraphite,
  pnsSapphireKamri,
  pnsSilver,
  pnsSky,
  pnsSlateClassico,
  pnsSmokeyQuartzKamri,
  pnsTabletDark,
  pnsTabletLight,
  pnsTurquoiseGray,
  pnsWindows10,
  pnsWindows10Blue,
  pnsWindows10Dark,
  pnsWindows10Green,
  pnsWindows10Purple,
  pnsWindows10SlateGray,
};

// The display name of a style; empty for a value outside the enumeration.
QString PNStyleToString(TPNStyle Style);
