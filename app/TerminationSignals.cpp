/*
 * Forwards termination signals to a callback in the event loop through a pipe. The pipe and the
 * previous handlers are file-level state because a signal handler receives no object pointer.
 */
#include "TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include <QSocketNotifier>

namespace {

constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};

int gPipe[2] = {-1, -1};
struct sigaction gPrevious[kSignals.size()];

extern "C" void OnTerminationSignal(int) {
  // write() may change errno, which the interrupted code may be about to read.
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up; the byte is not needed then.
  [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onTerminate, QObject* parent)
    : QObject(parent), FOnTerminate(std::move(onTerminate)) {
  // FInstalled stays false here, so this object's destructor leaves the holder's pipe and handlers
  // alone.
  if (gPipe[0] >= 0) return;  // another object holds the signals
  // Non-blocking ends keep the handler from hanging on a full pipe and let the read loop in
  // PipeReadable finish on an empty one.
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
  FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::PipeReadable);
  FInstalled = true;
}

TTerminationSignals::~TTerminationSignals() {
  if (!FInstalled) return;
  // Handlers go back first, so no signal writes to a closed pipe.
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  delete FNotifier;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void TTerminationSignals::PipeReadable() {
  char bytes[64];
  // Leftover bytes would activate the notifier again; signals that arrived together thus give one
  // callback.
  while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
  }
  if (FOnTerminate) FOnTerminate();
}
