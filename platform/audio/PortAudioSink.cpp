// PortAudio output stream for one playing channel; see PortAudioSink.h.
#include "PortAudioSink.h"

#include <portaudio.h>

#include "QuietStderr.h"

namespace audio {

namespace {

// Runs on PortAudio's thread: copies frames, nothing else.
int PullFromSource(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* user) {
  auto* source = static_cast<TSampleSource*>(user);
  // After paComplete PortAudio plays out what it already holds and the stream goes inactive, yet
  // it does not count as stopped until Pa_StopStream is called.
  return source->PullFrames(static_cast<float*>(output), static_cast<std::int64_t>(frames)) ? paContinue
                                                                                              : paComplete;
}

}  // namespace

std::unique_ptr<TPortAudioSink> TPortAudioSink::Open(int device, TSampleSource& source, int channels,
                                                     int sampleRate) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  // An index that names no device, such as paNoDevice, gives a null info and ends here too.
  if (!info || info->maxOutputChannels < channels) return nullptr;
  std::unique_ptr<TPortAudioSink> sink(new TPortAudioSink());
  PaStreamParameters out{};
  out.device = device;
  out.channelCount = channels;
  out.sampleFormat = paFloat32;
  out.suggestedLatency = info->defaultHighOutputLatency;
  PaStream* stream = nullptr;
  PaError error = paNoError;
  {
    TQuietStderr quiet;
    // PortAudio keeps the bare address of source for its callback, so the source must outlive the
    // sink; TPlaybackChannel::Shutdown destroys its sink before the decoder for that reason.
    error = Pa_OpenStream(&stream, nullptr, &out, sampleRate, paFramesPerBufferUnspecified, paNoFlag,
                          &PullFromSource, &source);
  }
  // The sink has no stream yet, so its destructor returns at once on this path.
  if (error != paNoError || !stream) return nullptr;
  sink->FStream = stream;
  return sink;
}

TPortAudioSink::~TPortAudioSink() {
  if (!FStream) return;
  Stop();
  Pa_CloseStream(FStream);
}

bool TPortAudioSink::Start() {
  // A stream whose callback finished by itself must be stopped before it starts again.
  if (Pa_IsStreamStopped(FStream) == 0) Pa_StopStream(FStream);
  return Pa_StartStream(FStream) == paNoError;
}

void TPortAudioSink::Stop() {
  // Pa_StopStream returns only after pending buffers have played, which is what lets callers reset
  // the ring afterwards. The check makes a repeated Stop harmless, as when the destructor follows
  // an explicit one.
  if (Pa_IsStreamStopped(FStream) == 0) Pa_StopStream(FStream);
}

}  // namespace audio
