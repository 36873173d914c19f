// What happens to an exception that escapes one of the program's handlers:
// an error box with its text and an OK button, after which the program goes
// on. The window's handlers run through RunHandler; the application object's
// notify catches whatever else escapes an event.
#pragma once

#include <exception>

// Shows the box for the exception; never throws.
void ShowExceptionBox(std::exception_ptr error) noexcept;

template <class THandler>
void RunHandler(THandler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ShowExceptionBox(std::current_exception());
  }
}
