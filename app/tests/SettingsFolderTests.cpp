// Where the settings live: the XDG config home as the local application-data
// folder, the folder made on demand, and nothing at all without a home.
#include <gtest/gtest.h>

#include <filesystem>

#include "SettingsFolder.h"
#include "SettingsTestSupport.h"

namespace {

using settingstest::ScopedEnvironment;

// One row of the table: the two variables to set, and the folder that must come back. In both
// optionals nullopt unsets the variable while "" sets it to an empty value, so the two states are
// tested apart.
struct TConfigHomeCase {
  const char* Name;
  std::optional<std::string> XdgConfigHome;
  std::optional<std::string> Home;
  std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; a failure then shows the row's name.
void PrintTo(const TConfigHomeCase& c, std::ostream* os) { *os << c.Name; }

class ConfigHome : public testing::TestWithParam<TConfigHomeCase> {};

TEST_P(ConfigHome, IsAnAbsoluteXdgConfigHomeElseDotConfigInAnAbsoluteHome) {
  ScopedEnvironment environment;
  environment.Set("XDG_CONFIG_HOME", GetParam().XdgConfigHome);
  environment.Set("HOME", GetParam().Home);
  EXPECT_EQ(GetLocalAppDataFolder(), GetParam().Expected);
}

// "/x/cfg//" loses both slashes, but "/" stays, since stripping it would leave the empty string
// that means no folder. "/home/u/" gives "/home/u/.config" with a single slash at the join.
INSTANTIATE_TEST_SUITE_P(
    Environments, ConfigHome,
    testing::Values(TConfigHomeCase{"XdgConfigHome", "/x/cfg", "/home/u", "/x/cfg"},
                    TConfigHomeCase{"TrailingSlashesDropped", "/x/cfg//", "/home/u", "/x/cfg"},
                    TConfigHomeCase{"RootStays", "/", "/home/u", "/"},
                    TConfigHomeCase{"RelativeXdgIgnored", "rel/cfg", "/home/u", "/home/u/.config"},
                    TConfigHomeCase{"EmptyXdgIgnored", "", "/home/u", "/home/u/.config"},
                    TConfigHomeCase{"OnlyHome", std::nullopt, "/home/u/", "/home/u/.config"},
                    TConfigHomeCase{"NeitherSet", std::nullopt, std::nullopt, ""},
                    TConfigHomeCase{"RelativeHome", std::nullopt, "home/u", ""},
                    TConfigHomeCase{"EmptyHome", "", "", ""}),
    [](const auto& c) { return std::string(c.param.Name); });

TEST(SettingsFolder, IsMadeWithItsParentsUnderTheConfigHomeOnEveryCall) {
  // Declared before the environment, so it is destroyed after it: the variable is restored before
  // the folder it points to goes.
  testsupport::TempDir temp;
  ScopedEnvironment environment;
  const std::string home = temp / "deep/config";
  environment.Set("XDG_CONFIG_HOME", home);
  EXPECT_EQ(GetSettingsFolder(), home + "/Quorvel/Stellbrook/");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/Quorvel/Stellbrook"));
  // Takes the whole tree away, so the second call passes only if it makes the folders again and
  // not just on first use.
  std::filesystem::remove_all(temp / "deep");
  EXPECT_EQ(GetSettingsFolder(), home + "/Quorvel/Stellbrook/");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/Quorvel/Stellbrook"));
}

TEST(SettingsFolder, IniFileIsNamedAfterTheExecutable) {
  // Qualified because the fixture above is also called ConfigHome.
  settingstest::ConfigHome home;
  // This is the name of the test program itself, so renaming the executable breaks both
  // expectations.
  EXPECT_EQ(GetExecutableFileName(), "settings_files_tests");
  EXPECT_EQ(GetIniFileName(), home.Folder() + "settings_files_tests.ini");
}

// A settings folder under the root ("/Quorvel/Stellbrook/") would be shared
// by every user or not writable at all: without a home there is none.
TEST(SettingsFolder, WithoutAConfigHomeThereIsNoFolderAndNoIniFile) {
  ScopedEnvironment environment;
  // Both variables must go: with HOME left set, the folder would fall back to its .config.
  environment.Set("XDG_CONFIG_HOME", std::nullopt);
  environment.Set("HOME", std::nullopt);
  EXPECT_EQ(GetSettingsFolder(), "");
  EXPECT_EQ(GetIniFileName(), "");
  // Looks at the machine's real root, so a /Quorvel left there by anything else fails the test
  // too.
  EXPECT_FALSE(std::filesystem::exists("/Quorvel"));
}

// Name is the input here, not a label for the case as in TConfigHomeCase.
struct TExtensionCase {
  const char* Name;
  const char* Extension;
  const char* Expected;
};

class ChangeExtension : public testing::TestWithParam<TExtensionCase> {};

TEST_P(ChangeExtension, ReplacesTheLastExtensionOfTheNameOnly) {
  EXPECT_EQ(ChangeFileExt(GetParam().Name, GetParam().Extension), GetParam().Expected);
}

// Only the last dot counts, so "a.b.c" loses just ".c". A leading dot (".hidden") or one in a
// folder ("dir.x/name") starts no extension, and the bare dot of "name." is replaced, not doubled.
INSTANTIATE_TEST_SUITE_P(Names, ChangeExtension,
                         testing::Values(TExtensionCase{"Stellbrook", ".ini", "Stellbrook.ini"},
                                         TExtensionCase{"Stellbrook.exe", ".ini", "Stellbrook.ini"},
                                         TExtensionCase{"a.b.c", ".ini", "a.b.ini"},
                                         TExtensionCase{".hidden", ".ini", ".hidden.ini"},
                                         TExtensionCase{"dir.x/name", ".ini", "dir.x/name.ini"},
                                         TExtensionCase{"name.", ".ini", "name.ini"}));

}  // namespace
