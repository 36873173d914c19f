// stderr redirection and the ALSA error handler; see QuietStderr.h.
#include "QuietStderr.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace audio {

namespace {

std::mutex& RedirectLock() {
  static std::mutex lock;
  return lock;
}

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

TQuietStderr::TQuietStderr() {
  // Held until the destructor, on the early return as well. A second instance in between would
  // save /dev/null as the stderr to restore.
  RedirectLock().lock();
  std::fflush(stderr);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  // Without a saved copy there is no way back, so stderr then stays as it is.
  FSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (FSaved >= 0) ::dup2(null, STDERR_FILENO);
  ::close(null);
}

TQuietStderr::~TQuietStderr() {
  if (FSaved >= 0) {
    // Buffered text must leave while the descriptor still points at /dev/null.
    std::fflush(stderr);
    ::dup2(FSaved, STDERR_FILENO);
    ::close(FSaved);
  }
  RedirectLock().unlock();
}

void SilenceAlsaMessages() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&DropAlsaMessage); });
}

}  // namespace audio
