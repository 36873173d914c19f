// Fills the main window's two image lists with the program's icons, once, at
// the window's creation, after the lists have been sized by the display
// scale (16 × 16 and 24 × 24 at 96 pixels per inch): each icon is resampled
// from its source size (48, or 256 for the playback icons) to the list's size.
//
// Positions, as tool buttons and list rows refer to them:
//   ImageListFiles:   0 "01CHECK", 1 "02X"
//   ImageListToolBar: 0 "03ADD", 1 "04REMOVE", 2 "02X", 3 "05SCAN",
//                     4 "00MAINICON", 5 "06OPENFOLDER", 6 "07PLAY",
//                     7 "08STOP", 8 "09PAUSE", 9 "10STOP", 10 "11EJECT"
// Every list gets its full count; an icon that cannot be loaded is a blank
// in its place (all blank without FreeImage).
#pragma once

#include <array>

#include "ImageList.h"

enum TFileListIcon { fliCheck = 0, fliCross = 1 };

enum TToolBarIcon {
  tbiAdd = 0,
  tbiRemove = 1,
  tbiClear = 2,
  tbiScan = 3,
  tbiCut = 4,
  tbiOpenFolder = 5,
  tbiPlay = 6,
  tbiStop = 7,
  tbiPause = 8,
  tbiAbort = 9,
  tbiEject = 10,
};

enum TIconListKind { ilkFiles, ilkToolBar };

struct TIconLoadStep {
  TIconListKind List;
  const char* Name;
  int SourceSize;
};

// The order LoadIcons appends in.
inline constexpr std::array<TIconLoadStep, 13> kIconLoadOrder = {{
    {ilkFiles, "01CHECK", 48},
    {ilkFiles, "02X", 48},
    {ilkToolBar, "03ADD", 48},
    {ilkToolBar, "04REMOVE", 48},
    {ilkToolBar, "02X", 48},
    {ilkToolBar, "05SCAN", 48},
    {ilkToolBar, "00MAINICON", 48},
    {ilkToolBar, "06OPENFOLDER", 48},
    {ilkToolBar, "07PLAY", 256},
    {ilkToolBar, "08STOP", 256},
    {ilkToolBar, "09PAUSE", 256},
    {ilkToolBar, "10STOP", 256},
    {ilkToolBar, "11EJECT", 256},
}};

// Appends the icons above to the two lists, in that order. An error that
// escapes an icon's own handling ends the sequence silently.
void LoadIcons(TImageList& imageListFiles, TImageList& imageListToolBar);
