// The demo's scene, shared by the demo program and the screenshot tests: a
// stereo sine or a decoded MPEG file, two marker pairs (segment starts green,
// ends dark green, as the program shows segments), a selection, and the
// playback cursor.
#pragma once

#include <cstdint>

#include "WavescopeAudio.h"

namespace wavescope {

// A stereo item of seconds at 44.1 kHz: 440 Hz on the left, 660 Hz at half
// the level on the right; its Length in bytes of the float stream.
TDecodedAudio AddSineItem44k(TWavescope3DCore& core, double seconds);

// Markers at 10/30 % and 60/85 % of the active item, a selection from 40 to
// 55 %, the cursor at cursorFraction (shown), the given zoom with the view
// starting at viewFraction. Under the core's lock.
void DressDemoItem(TWavescope3DCore& core, double cursorFraction, double zoom, double viewFraction);

}  // namespace wavescope
