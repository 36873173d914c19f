// The settings record of the main window, the settings window's vertex count
// and the display scale, read from and written to the INI file.
#include <gtest/gtest.h>

#include <filesystem>

#include "SettingsFolder.h"
#include "SettingsTestSupport.h"
#include "SettingsValues.h"

namespace {

constexpr char kIni[] = "Stellbrook.ini";

// The defaults the main window puts in before reading: its music folder and
// the check box's state.
TMainWindowSettings WindowDefaults() {
  TMainWindowSettings settings;
  settings.OutputFolder = u"/home/u/Music/";
  settings.OutputFolderSameAsSource = false;
  return settings;
}

// A hand-edited file: hex, a zero, a missing key, a foreign section. After a
// save every key of the window stands in "Settings", in the file's order
// first, then the new ones, and the rest is as it was.
TEST(MainWindowSettings, ReadTheFilesValuesKeepDefaultsForMissingKeysAndWriteAllSixBack) {
  settingstest::ConfigHome home;
  home.WriteFile(kIni,
                 "[Display]\n"
                 "Scaling=96\n"
                 "[Settings]\n"
                 "Min. silence length=0x1F4\n"
                 "Prepend length=0\n"
                 "Max. silence volume=ten\n"
                 "[Foreign]\n"
                 "Kept=yes\n");
  const std::string ini = home.Folder() + kIni;

  TMainWindowSettings settings = WindowDefaults();
  ReadMainWindowSettings(ini, settings);
  EXPECT_EQ(settings.MinSilenceLength, 500);
  EXPECT_EQ(settings.MaxSilenceVolume, 10);  // "ten" is no number
  EXPECT_EQ(settings.PrependLength, 0);
  EXPECT_EQ(settings.AppendLength, -100);
  EXPECT_EQ(settings.OutputFolder, u"/home/u/Music/");
  EXPECT_FALSE(settings.OutputFolderSameAsSource);

  ASSERT_TRUE(WriteMainWindowSettings(ini, settings));
  EXPECT_EQ(home.ReadFile(kIni),
            "[Display]\n"
            "Scaling=96\n"
            "[Settings]\n"
            "Min. silence length=500\n"
            "Prepend length=0\n"
            "Max. silence volume=10\n"
            "Append length=-100\n"
            "Output folder=/home/u/Music/\n"
            "Output folder same as source=0\n"
            "[Foreign]\n"
            "Kept=yes\n");
}

TEST(MainWindowSettings, RoundTripThroughANewFile) {
  settingstest::ConfigHome home;
  const std::string ini = GetIniFileName();
  TMainWindowSettings written;
  written.MinSilenceLength = 1234;
  written.MaxSilenceVolume = -5;
  written.PrependLength = 1;
  written.AppendLength = 10000;
  written.OutputFolder = u"/home/u/Müsik/€/";
  written.OutputFolderSameAsSource = true;
  ASSERT_TRUE(WriteMainWindowSettings(ini, written));

  TMainWindowSettings read = WindowDefaults();
  ReadMainWindowSettings(ini, read);
  EXPECT_EQ(read.MinSilenceLength, 1234);
  EXPECT_EQ(read.MaxSilenceVolume, -5);
  EXPECT_EQ(read.PrependLength, 1);
  EXPECT_EQ(read.AppendLength, 10000);
  EXPECT_EQ(read.OutputFolder, u"/home/u/Müsik/€/");
  EXPECT_TRUE(read.OutputFolderSameAsSource);
}

// The check box's default is its state when the settings are read.
TEST(MainWindowSettings, MissingSameAsSourceKeepsTheCheckBoxState) {
  settingstest::ConfigHome home;
  home.WriteFile(kIni, "[Settings]\nOutput folder same as source=2\n");
  TMainWindowSettings settings = WindowDefaults();
  ReadMainWindowSettings(home.Folder() + kIni, settings);
  EXPECT_TRUE(settings.OutputFolderSameAsSource);

  home.WriteFile(kIni, "[Settings]\n");
  settings.OutputFolderSameAsSource = true;
  ReadMainWindowSettings(home.Folder() + kIni, settings);
  EXPECT_TRUE(settings.OutputFolderSameAsSource);
}

// A folder name may hold a line break on Linux; written raw it would end the
// line and could plant keys. Such a name is not stored (false), the other
// values are.
TEST(MainWindowSettings, OutputFolderWithALineBreakIsNotWrittenButTheOtherValuesAre) {
  settingstest::ConfigHome home;
  home.WriteFile(kIni, "[Settings]\nOutput folder=/old/\n");
  TMainWindowSettings settings = WindowDefaults();
  settings.OutputFolder = u"/x\n[Display]\nScaling=1/";
  settings.PrependLength = 42;
  EXPECT_FALSE(WriteMainWindowSettings(home.Folder() + kIni, settings));
  TMainWindowSettings read = WindowDefaults();
  ReadMainWindowSettings(home.Folder() + kIni, read);
  EXPECT_EQ(read.OutputFolder, u"/old/");
  EXPECT_EQ(read.PrependLength, 42);
  EXPECT_EQ(ReadDisplayScaling(home.Folder() + kIni), 0);
}

TEST(MainWindowSettings, WithoutAConfigHomeNothingIsReadOrWritten) {
  settingstest::ScopedEnvironment environment;
  environment.Set("XDG_CONFIG_HOME", std::nullopt);
  environment.Set("HOME", std::nullopt);
  TMainWindowSettings settings = WindowDefaults();
  ReadMainWindowSettings(GetIniFileName(), settings);
  EXPECT_EQ(settings.MinSilenceLength, 500);
  EXPECT_FALSE(WriteMainWindowSettings(GetIniFileName(), settings));
  EXPECT_FALSE(WriteMaximumVertexCount(GetIniFileName(), 750000));
  EXPECT_FALSE(std::filesystem::exists("/Quorvel"));
}

struct TScalingCase {
  const char* Name;
  const char* File;
  std::int32_t Scaling;
};

void PrintTo(const TScalingCase& c, std::ostream* os) { *os << c.Name; }

class DisplayScaling : public testing::TestWithParam<TScalingCase> {};

TEST_P(DisplayScaling, IsReadFromTheDisplaySectionWithZeroForDetect) {
  settingstest::ConfigHome home;
  home.WriteFile(kIni, GetParam().File);
  EXPECT_EQ(ReadDisplayScaling(home.Folder() + kIni), GetParam().Scaling);
}

INSTANTIATE_TEST_SUITE_P(Files, DisplayScaling,
                         testing::Values(TScalingCase{"Missing", "[Settings]\nScaling=144\n", 0},
                                         TScalingCase{"Decimal", "[Display]\nScaling=144\n", 144},
                                         TScalingCase{"Hex", "[display]\nscaling=$90\n", 144},
                                         TScalingCase{"Zero", "[Display]\nScaling=0\n", 0},
                                         TScalingCase{"Invalid", "[Display]\nScaling=big\n", 0},
                                         // Would mirror every size: detect instead.
                                         TScalingCase{"Negative", "[Display]\nScaling=-96\n", 0}),
                         [](const auto& c) { return std::string(c.param.Name); });

struct TVertexCase {
  const char* File;
  std::int32_t Value;
  std::int32_t Position;  // before the track bar clamps it into 1..48
};

class VertexCount : public testing::TestWithParam<TVertexCase> {};

TEST_P(VertexCount, IsReadWithItsDefaultAndBecomesThePositionByIntegerDivision) {
  settingstest::ConfigHome home;
  home.WriteFile(kIni, GetParam().File);
  const std::int32_t value = ReadMaximumVertexCount(home.Folder() + kIni);
  EXPECT_EQ(value, GetParam().Value);
  EXPECT_EQ(VertexCountToTrackBarPosition(value), GetParam().Position);
}

// 100,000 div 250,000 = 0; 20,000,000 div 250,000 = 80; 499,999 div 250,000
// = 1; -300,000 div 250,000 = -1 (toward zero); 0x7A120 = 500,000.
INSTANTIATE_TEST_SUITE_P(
    Files, VertexCount,
    testing::Values(TVertexCase{"", 500000, 2}, TVertexCase{"[Settings]\nMaximum vertex count=100000\n", 100000, 0},
                    TVertexCase{"[Settings]\nMaximum vertex count=20000000\n", 20000000, 80},
                    TVertexCase{"[Settings]\nMaximum vertex count=499999\n", 499999, 1},
                    TVertexCase{"[Settings]\nMaximum vertex count=-300000\n", -300000, -1},
                    TVertexCase{"[Settings]\nMaximum vertex count=0x7A120\n", 500000, 2},
                    TVertexCase{"[Settings]\nMaximum vertex count=many\n", 500000, 2}));

TEST(VertexCount, PositionsStandForStepsOf250000) {
  EXPECT_EQ(TrackBarPositionToVertexCount(1), 250000);
  EXPECT_EQ(TrackBarPositionToVertexCount(2), 500000);
  EXPECT_EQ(TrackBarPositionToVertexCount(48), 12000000);
}

TEST(VertexCount, IsWrittenIntoTheSettingsSectionBesideTheOtherKeys) {
  settingstest::ConfigHome home;
  home.WriteFile(kIni, "[Settings]\nPrepend length=0\n[Display]\nScaling=96\n");
  ASSERT_TRUE(WriteMaximumVertexCount(home.Folder() + kIni, 250000));
  EXPECT_EQ(home.ReadFile(kIni), "[Settings]\nPrepend length=0\nMaximum vertex count=250000\n[Display]\nScaling=96\n");
}

}  // namespace
