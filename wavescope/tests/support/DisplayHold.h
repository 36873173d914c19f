// A connection of the test program's own to the X server, held from before
// the application's connection until the program ends.
//
// The suite's X server (xvfb-run's Xvfb) resets itself whenever its last
// client leaves, and closes the connections that arrive meanwhile before
// answering them. With the suite's tests coming and going in parallel, a test
// program now and then connects at such a moment: Qt finds no display and
// aborts it before its first test ("could not connect to display"), or its
// first write to the closed connection kills it (SIGPIPE). A connection that
// stands keeps the server from resetting, so the application's own connection
// made after it cannot be dropped; one the server dropped while resetting is
// made again.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace wavescope {

// A connection to the display that answers a round trip (a reset already
// under way when the setup was answered closes it too), made again while the
// server drops it; nullptr when there is none. A reset takes well under a
// second (the keymap is compiled again).
inline xcb_connection_t* ConnectToDisplay() {
  constexpr int kAttempts = 100;
  constexpr auto kPause = std::chrono::milliseconds(20);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) {
      xcb_get_input_focus_reply_t* reply =
          xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
      const bool answered = reply != nullptr;
      std::free(reply);
      if (answered && !xcb_connection_has_error(connection)) return connection;
    }
    xcb_disconnect(connection);
    std::this_thread::sleep_for(kPause);
  }
  return nullptr;
}

class TDisplayHold {
 public:
  // Without a display at all the application says so itself.
  TDisplayHold() : FConnection(std::getenv("DISPLAY") ? ConnectToDisplay() : nullptr) {}
  ~TDisplayHold() {
    if (FConnection) xcb_disconnect(FConnection);
  }
  TDisplayHold(const TDisplayHold&) = delete;
  TDisplayHold& operator=(const TDisplayHold&) = delete;

 private:
  xcb_connection_t* const FConnection;
};

}  // namespace wavescope
