// The waveform widget's demo scene, grown from the core's demo scene
// (WavescopeDemoScene.h): its stereo sine of 50 ms at 44.1 kHz, or an MPEG
// file decoded by the audio layer, with its two marker pairs, selection and
// cursor; here also the display type, the bar, the controls bar with a custom
// label, the logo, and time texts for the captions and the bar. Positions are
// bytes of the decoded float stream, as the program's host keeps them.
//
//   TDemoOptions options = ParseDemoOptions(app.arguments());
//   TWavescope3D w;
//   SetUpDemo(w, options);       // properties, events, the item
//   w.resize(options.Width, options.Height); w.show();
//   w.Initialize(0); w.StartRendering();
//
// The demo program (Wavescope3DDemo) and the widget's screenshot tests use it.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "Wavescope3D.h"

namespace wavescope::demo {

inline constexpr double kSineSeconds = 0.05;
// Where the core's scene puts things, as fractions of the item's length.
inline constexpr double kMarkerPairs[2][2] = {{0.10, 0.30}, {0.60, 0.85}};
inline constexpr double kSelection[2] = {0.40, 0.55};
inline constexpr double kCursor = 0.70;
inline constexpr std::uint32_t kStartMarkerColor = 0x00FF00;  // $00BBGGRR
inline constexpr std::uint32_t kBackColor = 0x00281C14;  // a dark blue grey

struct TDemoOptions {
  TWavescopeScrollBarType ScrollBar = TWavescopeScrollBarType::wssbtWindows;
  TWavescopeType Display = TWavescopeType::wstStereo;
  std::uint32_t Antialiasing = 4;
  QString File;        // an MPEG file to show instead of the sine
  QString Screenshot;  // write the screen under the widget here, then quit
  bool Logo = false;   // close the item again: the logo shows
  int Width = 1100;
  int Height = 440;
};

// --bar=windows|flat|none, --display=mono|stereo|multi, --antialiasing=N,
// --file=MPEG, --screenshot=FILE, --logo, --size=WxH. Unknown arguments are
// ignored.
TDemoOptions ParseDemoOptions(const QStringList& arguments);

// The logo the widget shows while it has no device: the name on the
// background colour, drawn at the given size.
QPixmap DemoLogo(int width, int height);

// Sets the widget's properties and events and adds the item (under the
// lock). False when the file could not be decoded (the item stays, empty).
bool SetUpDemo(TWavescope3D& widget, const TDemoOptions& options);

}  // namespace wavescope::demo
