// Keeps the sound system's chatter off the terminal. PortAudio probes ALSA
// and JACK when it starts and when it opens a device, and both print their
// failures straight to stderr (dozens of lines on a machine without a sound
// card). ALSA's messages go to a handler that drops them; around the probing
// calls stderr itself points at /dev/null.
#pragma once

namespace audio {

// Redirects file descriptor 2 to /dev/null for its lifetime. Instances are
// serialised; other threads' stderr output is lost only during the call.
class TQuietStderr {
 public:
  TQuietStderr();
  ~TQuietStderr();
  TQuietStderr(const TQuietStderr&) = delete;
  TQuietStderr& operator=(const TQuietStderr&) = delete;

 private:
  int FSaved = -1;
};

// Installs a no-op ALSA error handler (once per process).
void SilenceAlsaMessages();

}  // namespace audio
