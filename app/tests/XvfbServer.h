// An X server of the test program's own: Xvfb with one screen of a given
// size, on a display number it picks itself (-displayfd), so that tests
// that need a larger screen than the suite's, or a screen to themselves, do
// not share one. The server goes when the object goes.
//
//   const TXvfbServer server("1920x1080x24");
//   setenv("DISPLAY", server.Display().c_str(), 1);
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace windowtest {

class TXvfbServer {
 public:
  explicit TXvfbServer(const std::string& screen) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
    FPid = ::fork();
    if (FPid < 0) throw std::runtime_error("fork failed");
    if (FPid == 0) {
      ::close(ready[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // Xvfb writes the display number once it accepts clients; a server that
    // fails closes the pipe without a word.
    std::string number;
    char c;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (number.empty()) {
      Stop();
      throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    FDisplay = ":" + number;
  }
  ~TXvfbServer() { Stop(); }
  TXvfbServer(const TXvfbServer&) = delete;
  TXvfbServer& operator=(const TXvfbServer&) = delete;

  const std::string& Display() const { return FDisplay; }

 private:
  void Stop() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGTERM);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = -1;
  }

  pid_t FPid = -1;
  std::string FDisplay;
};

}  // namespace windowtest
