// The shell folders the program asks for: the local application-data folder
// (the XDG config home) and My Music (the XDG music folder, as the desktop's
// user-dirs.dirs names it, else ~/Music).
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "SpecialFolders.h"

namespace {

// Points HOME and XDG_CONFIG_HOME into a temporary folder before a test body runs, so the expected
// paths don't depend on the account running the tests. A test then changes the variable or
// rewrites user-dirs.dirs and asks GetSpecialFolderPath again within the same test, so an answer
// kept from the first call would fail the second check.
class SpecialFolders : public testing::Test {
 protected:
  SpecialFolders() {
    environment.Set("HOME", home.path().string());
    environment.Set("XDG_CONFIG_HOME", home / "cfg");
    std::filesystem::create_directories(home / "cfg");
  }
  void WriteUserDirs(const std::string& text) const {
    testsupport::WriteFileBytes(home / "cfg/user-dirs.dirs", testsupport::Bytes(text.begin(), text.end()));
  }
  QString Home(const char* rest) const { return QString::fromStdString(home.path().string()) + rest; }

  // Declared before environment, so the folder is created first and is still there when
  // environment is destroyed.
  testsupport::TempDir home;
  settingstest::ScopedEnvironment environment;
};

TEST_F(SpecialFolders, LocalAppDataIsTheConfigHomeWithoutATrailingDelimiter) {
  environment.Set("XDG_CONFIG_HOME", home / "cfg/");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), Home("/cfg"));
  environment.Set("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), Home("/.config"));
}

TEST_F(SpecialFolders, MyMusicIsTheDesktopsMusicFolderWithoutATrailingDelimiter) {
  // $HOME must be expanded and the last slash dropped: "$HOME/Tunes/" gives the home path plus
  // "/Tunes".
  WriteUserDirs("XDG_MUSIC_DIR=\"$HOME/Tunes/\"\n");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYMUSIC), Home("/Tunes"));
  WriteUserDirs("# none named\n");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYMUSIC), Home("/Music"));
}

TEST_F(SpecialFolders, OtherNumbersGiveNothing) { EXPECT_EQ(GetSpecialFolderPath(0x0005), QString()); }

TEST(PathDelimiter, IsAddedOnceAtTheEnd) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("/home/u/Music"), "/home/u/Music/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/home/u/Music/"), "/home/u/Music/");
  // An empty path becomes the root folder, so a caller must test for empty before adding the
  // delimiter.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}

}  // namespace
