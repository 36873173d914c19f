// The OpenGL test programs' hold on the display, on an X server of the test's
// own (no other client comes or goes): while it stands, the server does not
// reset when the last other client leaves, so what that client left (an
// atom) is still there; without it, the server resets and the atom is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "DisplayHold.h"
#include "XvfbServer.h"

namespace wavescope {
namespace {

constexpr char kAtomName[] = "STELLBROOK_HELD_DISPLAY";

// Whether the server knows the atom (only_if_exists: asking makes none).
bool AtomExists(xcb_connection_t* connection) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, sizeof kAtomName - 1, kAtomName), nullptr);
  const bool exists = reply && reply->atom != XCB_ATOM_NONE;
  std::free(reply);
  return exists;
}

// A client that makes the atom and leaves.
void MakeTheAtomAndLeave() {
  xcb_connection_t* client = ConnectToDisplay();
  ASSERT_NE(client, nullptr);
  std::free(xcb_intern_atom_reply(client, xcb_intern_atom(client, 0, sizeof kAtomName - 1, kAtomName), nullptr));
  ASSERT_TRUE(AtomExists(client));
  xcb_disconnect(client);
}

class DisplayHold : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display) FSuiteDisplay = display;
    setenv("DISPLAY", FServer.Display().c_str(), 1);
  }
  void TearDown() override {
    if (FSuiteDisplay) {
      setenv("DISPLAY", FSuiteDisplay->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

 private:
  const windowtest::TXvfbServer FServer{"320x240x24"};
  std::optional<std::string> FSuiteDisplay;
};

TEST_F(DisplayHold, WhileItStandsTheLastOtherClientLeavingResetsNothing) {
  const TDisplayHold hold;
  MakeTheAtomAndLeave();
  xcb_connection_t* later = ConnectToDisplay();
  ASSERT_NE(later, nullptr);
  EXPECT_TRUE(AtomExists(later));
  xcb_disconnect(later);
}

TEST_F(DisplayHold, WithoutItTheLastClientLeavingResetsTheServer) {
  MakeTheAtomAndLeave();
  xcb_connection_t* later = ConnectToDisplay();
  ASSERT_NE(later, nullptr);
  EXPECT_FALSE(AtomExists(later));
  xcb_disconnect(later);
}

}  // namespace
}  // namespace wavescope
