// The waveform widget's demo scene: a generated two-channel signal of four
// seconds at 44100 Hz (positions in sample frames), two marker pairs, a
// selection, the cursor at a fixed playback position, the controls bar with
// a custom label, and time texts for the captions and the bar.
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

inline constexpr int kSampleRate = 44100;
inline constexpr int kSeconds = 4;
inline constexpr int kFrames = kSampleRate * kSeconds;
// Where things are, in seconds.
inline constexpr double kMarkerPairs[2][2] = {{0.5, 1.2}, {2.0, 2.8}};
inline constexpr double kSelection[2] = {1.4, 1.9};
inline constexpr double kCursor = 3.2;
inline constexpr std::uint32_t kStartMarkerColor = 0x00FF00;  // $00BBGGRR
inline constexpr std::uint32_t kEndMarkerColor = 0x008000;
inline constexpr std::uint32_t kBackColor = 0x00281C14;  // a dark blue grey

struct TDemoOptions {
  TWavescopeScrollBarType ScrollBar = TWavescopeScrollBarType::wssbtWindows;
  TWavescopeType Display = TWavescopeType::wstStereo;
  std::uint32_t Antialiasing = 4;
  QString Screenshot;  // write the screen under the widget here, then quit
  bool Logo = false;   // close the item again: the logo shows
  int Width = 1100;
  int Height = 440;
};

// --bar=windows|flat|none, --display=mono|stereo|multi, --antialiasing=N,
// --screenshot=FILE, --logo, --size=WxH. Unknown arguments are ignored.
TDemoOptions ParseDemoOptions(const QStringList& arguments);

// The logo the widget shows while it has no device: the name on the
// background colour, drawn at the given size.
QPixmap DemoLogo(int width, int height);

// A time text: "1.25 s".
QString SecondsText(double frames);

// Sets the widget's properties and events and adds the item (under the lock).
void SetUpDemo(TWavescope3D& widget, const TDemoOptions& options);

}  // namespace wavescope::demo
