// What the fallback remembers per dialog: the settings file under the config
// home, its group per GUID, and the two values.
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include <cstdlib>
#include <optional>
#include <string>

#include "PathfinchLastSettings.h"
#include "TestSupport.h"

namespace {

const QString kGUID = QStringLiteral("{C1A0B228-6935-4C7C-999A-8FC0B620C089}");

// Sets an environment variable for the test's length (unset for nullopt).
class ScopedEnv {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned. The name is kept as a bare pointer and must outlive the object; the callers pass
  // literals.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // A variable that was unset before is unset again, not left as an empty string.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

class LastSettingsTest : public ::testing::Test {
 protected:
  // Must be declared before xdg, whose initialiser uses its path. Destruction runs in reverse, so
  // the variable is restored before the folder goes.
  testsupport::TempDir config;
  ScopedEnv xdg{"XDG_CONFIG_HOME", config.path().string()};
  QString FileName() const { return Q(config / "Quorvel/Pathfinch.conf"); }
};

TEST_F(LastSettingsTest, FileLivesUnderTheConfigHome) { EXPECT_EQ(PathfinchSettingsFileName(), FileName()); }

TEST_F(LastSettingsTest, NothingRememberedGivesNoFolderAndIndexZero) {
  const TPathfinchLastSettings last = LoadLastSettings(kGUID);
  EXPECT_TRUE(last.Folder.isEmpty());
  EXPECT_EQ(last.FilterIndex, 0);
  EXPECT_FALSE(QFileInfo::exists(FileName()));  // loading creates nothing
}

TEST_F(LastSettingsTest, SavedFolderAndIndexAreInTheGUIDsGroupAndReadBack) {
  // The config folder itself serves as the remembered folder because it exists; a folder that does
  // not exist would not be written.
  const QString folder = Q(config.path().string()) + "/";
  ASSERT_TRUE(SaveLastSettings(kGUID, {folder, 2}));
  QSettings file(FileName(), QSettings::IniFormat);
  EXPECT_EQ(file.value("App settings/" + kGUID + "/Folder").toString(), folder);
  EXPECT_EQ(file.value("App settings/" + kGUID + "/Filter index").toInt(), 2);

  const TPathfinchLastSettings last = LoadLastSettings(kGUID);
  EXPECT_EQ(last.Folder, folder);
  EXPECT_EQ(last.FilterIndex, 2);
  // Another dialog has a memory of its own.
  EXPECT_TRUE(LoadLastSettings("{00000000-0000-0000-0000-000000000001}").Folder.isEmpty());
}

TEST_F(LastSettingsTest, VanishedFolderIsNotWrittenButTheIndexIs) {
  const QString folder = Q(config.path().string()) + "/";
  ASSERT_TRUE(SaveLastSettings(kGUID, {folder, 1}));
  // Only the index changes: "gone/" does not exist, so the folder from the first save stays while
  // 1 becomes -1.
  ASSERT_TRUE(SaveLastSettings(kGUID, {folder + "gone/", -1}));
  const TPathfinchLastSettings last = LoadLastSettings(kGUID);
  EXPECT_EQ(last.Folder, folder);
  EXPECT_EQ(last.FilterIndex, -1);
}

TEST_F(LastSettingsTest, IndexThatIsNotANumberCountsAsMissing) {
  {
    // The inner scope matters: QSettings writes its changes to disk at the latest when destroyed,
    // and the load below reads the file.
    QSettings file(FileName(), QSettings::IniFormat);
    file.setValue("App settings/" + kGUID + "/Filter index", "two");
  }
  EXPECT_EQ(LoadLastSettings(kGUID).FilterIndex, 0);
}

TEST(LastSettingsHomeTest, RelativeXdgConfigHomeFallsBackToDotConfigInHome) {
  testsupport::TempDir home;
  ScopedEnv h("HOME", home.path().string());
  // The XDG base directory rules call for absolute paths, so a relative value is ignored and
  // ".config" under HOME is used.
  ScopedEnv x("XDG_CONFIG_HOME", std::string("relative/config"));
  EXPECT_EQ(PathfinchSettingsFileName(), Q(home / ".config/Quorvel/Pathfinch.conf"));
}

TEST(LastSettingsHomeTest, WithoutAConfigHomeNothingIsWritten) {
  testsupport::TempDir cwd;
  const auto oldCwd = std::filesystem::current_path();
  // With an empty working folder, a file written to a relative path by mistake would show up in
  // the final check.
  std::filesystem::current_path(cwd.path());
  {
    ScopedEnv h("HOME", std::nullopt);
    ScopedEnv x("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_TRUE(PathfinchSettingsFileName().isEmpty());
    // The folder passed exists, so the refusal comes from the missing config home alone.
    EXPECT_FALSE(SaveLastSettings(kGUID, {Q(cwd.path().string()), 1}));
    EXPECT_EQ(LoadLastSettings(kGUID).FilterIndex, 0);
  }
  // Leaves the temporary folder before its destructor removes it.
  std::filesystem::current_path(oldCwd);
  EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

}  // namespace
