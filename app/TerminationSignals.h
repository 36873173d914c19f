// TTerminationSignals: SIGTERM and SIGINT end the program the way its "Exit"
// does, on the GUI thread. The signal handler only writes a byte into a pipe
// (nothing else is safe inside a handler); a socket notifier on the pipe's
// other end then calls OnTerminate from the event loop, also from a loop that
// a modal window or a long command runs.
//
// One object at a time; its destructor restores the signals' previous
// handlers and closes the pipe.
#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

class TTerminationSignals : public QObject {
 public:
  explicit TTerminationSignals(std::function<void()> onTerminate, QObject* parent = nullptr);
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  // False when the pipe or the handlers could not be set up: the signals
  // then keep their previous handling.
  bool Installed() const { return FInstalled; }

 private:
  void PipeReadable();

  std::function<void()> FOnTerminate;
  QSocketNotifier* FNotifier = nullptr;
  bool FInstalled = false;
};
