// PortAudio's lifetime and the choice between the device and the silent clock.
#include "OutputDevice.h"

#include <portaudio.h>

#include <mutex>

#include "PortAudioSink.h"
#include "QuietStderr.h"
#include "SilentClockSink.h"

namespace audio {

namespace {

constexpr int kDefaultDevice = -1;
constexpr int kNoSoundDevice = 0;

// Lock guards the other fields. Device differs from paNoDevice only while PortAudioRunning is
// true.
struct TOutputState {
  std::mutex Lock;
  bool Initialised = false;
  bool PortAudioRunning = false;
  PaDeviceIndex Device = paNoDevice;
};

// Built on first use, which C++ makes safe even when several threads arrive at once.
TOutputState& State() {
  static TOutputState state;
  return state;
}

}  // namespace

bool InitOutput(int device) {
  TOutputState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  if (state.Initialised || (device != kDefaultDevice && device != kNoSoundDevice)) return false;
  // Set before PortAudio is tried, so a failed start still counts as initialised and a second call
  // returns false until FreeOutput.
  state.Initialised = true;
  state.Device = paNoDevice;
  if (device == kNoSoundDevice) return true;
  SilenceAlsaMessages();
  PaError error = paNoError;
  {
    // The inner block ends the lifetime of quiet right after the call; error is declared outside
    // to outlive it.
    TQuietStderr quiet;
    error = Pa_Initialize();
  }
  if (error != paNoError) return true;  // no sound system: every stream plays on the silent clock
  state.PortAudioRunning = true;
  // This can be paNoDevice, which OpenOutputSink treats like a missing sound system.
  state.Device = Pa_GetDefaultOutputDevice();
  return true;
}

void FreeOutput() {
  TOutputState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  // Pa_Terminate must only match a successful Pa_Initialize, so it is skipped after a silent or
  // failed start.
  if (state.PortAudioRunning) {
    TQuietStderr quiet;
    Pa_Terminate();
  }
  state.PortAudioRunning = false;
  state.Device = paNoDevice;
  state.Initialised = false;
}

bool OutputInitialised() {
  TOutputState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  return state.Initialised;
}

std::unique_ptr<TOutputSink> OpenOutputSink(TSampleSource& source, int channels, int sampleRate) {
  TOutputState& state = State();
  // Held while the sink opens, so FreeOutput cannot terminate PortAudio in the middle of it.
  std::lock_guard<std::mutex> guard(state.Lock);
  if (state.PortAudioRunning && state.Device != paNoDevice) {
    if (auto sink = TPortAudioSink::Open(state.Device, source, channels, sampleRate)) return sink;
  }
  return std::make_unique<TSilentClockSink>(source, sampleRate);
}

}  // namespace audio
