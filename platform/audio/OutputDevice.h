// The output side of the audio layer as a whole: what BASS_Init sets up and
// BASS_Free takes down. PortAudio is started once, quietly; a machine without
// a sound device still gets working playable streams on the silent clock.
#pragma once

#include <memory>

#include "OutputSink.h"

namespace audio {

// Device -1 is the default output device, 0 means no sound (the silent clock
// for every stream). False when already initialised or for another device.
bool InitOutput(int device);
void FreeOutput();
bool OutputInitialised();

// An output for a stream about to play: the device when there is one and it
// takes the stream's format, otherwise the silent clock. Never nullptr.
std::unique_ptr<TOutputSink> OpenOutputSink(TSampleSource& source, int channels, int sampleRate);

}  // namespace audio
