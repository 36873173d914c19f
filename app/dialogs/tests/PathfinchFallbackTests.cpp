// The component without the outside library: its fallback on Qt's own file
// dialogs, driven by real key events under Xvfb, and what it remembers in
// Pathfinch.conf.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSettings>

#include <fstream>

#include "DialogTestSupport.h"
#include "PathfinchDefs.h"

namespace {

using dialogtest::ListedNames;
using dialogtest::SaveScreenshot;
using dialogtest::TypeFileNameAndReturn;
using dialogtest::WaitUntil;
using dialogtest::WhenFileDialogShows;

// Registered while the program's globals are initialised, so GoogleTest creates the QApplication
// before the first fixture runs. GoogleTest owns the environment object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new dialogtest::QtEnvironment);

const QString kGUID = QStringLiteral("{C1A0B228-6935-4C7C-999A-8FC0B620C089}");
const QString kMpegFilter = QStringLiteral("MPEG Audio Files (*.mp3,*.mp2,*.mp1,*.mpa)|*.mp3;*.mp2;*.mp1;*.mpa");

QString Q(const std::string& s) { return QString::fromStdString(s); }

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

class FallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Were the outside library bound, Execute would not reach the Qt dialogs these tests drive. A
    // fatal failure here makes GoogleTest skip the test's body.
    ASSERT_EQ(PathfinchFunctions(), nullptr);
    oldConfig_ = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A config home per test keeps a folder or filter remembered by one test from steering the
    // next. The old value is read first so that TearDown can put it back.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Q(config.path().string())));
    dialog.SetDialogGUID(kGUID);
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", QFile::encodeName(oldConfig_)); }

  // The path comes without a trailing slash, which is why expectations on Path() and on the
  // remembered folder add one.
  QString Folder(const std::string& name = "") const {
    return Q((name.empty() ? files.path() : files.path() / name).string());
  }
  QString SettingsFile() const { return Q(config / "Quorvel/Pathfinch.conf"); }
  bool QuorvelFolderExists() const { return std::filesystem::exists(config.path() / "Quorvel"); }
  // Reads the file with a plain QSettings instead of the component, so that the group and key
  // names on disk are checked too. A missing key gives an invalid QVariant: empty as a string, 0
  // as a number.
  QVariant Remembered(const QString& value) const {
    return QSettings(SettingsFile(), QSettings::IniFormat).value("App settings/" + kGUID + "/" + value);
  }

  // Settings and listed files live in separate folders, so the settings folder never turns up in a
  // dialog's listing.
  testsupport::TempDir config;
  testsupport::TempDir files;
  TPathfinch dialog;

 private:
  QString oldConfig_;
};

TEST_F(FallbackTest, OpenDialogShowsTheFilterTextListsMpegFilesInAnyCaseAndReturnsTheTypedFiles) {
  for (const char* name : {"a.mp3", "B.MP3", "c.Mpa", "d.mp2", "notes.txt"}) Touch(files / name);
  std::filesystem::create_directory(files.path() / "sub");
  dialog.SetFilter(kMpegFilter);
  dialog.SetOptions({ofAllowMultiSelect, ofHideReadOnly});
  dialog.SetInitialDir(Folder());

  // The driver has to exist before Execute, which blocks in the dialog's event loop; the steps run
  // from inside that loop.
  WhenFileDialogShows driver([&](QFileDialog& shown) {
    auto* filterBox = shown.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(filterBox, nullptr);
    // The description names the patterns in parentheses itself. Only the pattern list appended for
    // Qt may be hidden, so the box has to show this text whole.
    EXPECT_EQ(filterBox->currentText(), "MPEG Audio Files (*.mp3,*.mp2,*.mp1,*.mpa)");
    // Five entries are the four MPEG files plus "sub": name filters do not hide folders, and
    // notes.txt matches no pattern. The listing arrives from another thread, hence the wait before
    // the names are compared.
    EXPECT_TRUE(WaitUntil([&] { return ListedNames(shown).size() == 5; })) << ListedNames(shown).join(", ").toStdString();
    // The sort is case-sensitive, which puts "B.MP3" ahead of "a.mp3".
    EXPECT_EQ(ListedNames(shown), QStringList({"B.MP3", "a.mp3", "c.Mpa", "d.mp2", "sub"}));
    SaveScreenshot(shown, "fallback-open-dialog");
    // Several files are typed as quoted names separated by a space, the form Qt's file name box
    // splits up when multiple selection is on.
    TypeFileNameAndReturn(shown, '"' + Folder("a.mp3") + "\" \"" + Folder("B.MP3") + '"');
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(driver.Ran());
  EXPECT_EQ(dialog.Files(), QStringList({Folder("a.mp3"), Folder("B.MP3")}));
  EXPECT_EQ(dialog.FileName(), Folder("a.mp3"));
  EXPECT_EQ(dialog.Path(), Folder() + "/");
  EXPECT_EQ(dialog.Results.FileCount, 2u);
  // The component counts filters from 0, whereas TOpenDialog counts from 1, so the first filter is
  // 0 here.
  EXPECT_EQ(dialog.FilterIndex(), 0);
  EXPECT_EQ(Remembered("Folder").toString(), Folder() + "/");
  EXPECT_EQ(Remembered("Filter index").toInt(), 0);
}

TEST_F(FallbackTest, ChosenFilterIsRememberedAndStaysPutOverRepeatedUses) {
  Touch(files / "song.mp2");
  dialog.SetFilter("MPEG Layer III|*.mp3|MPEG Layer II|*.mp2|All files|*");
  // A mix-up between 0-based and 1-based indexes would move the selection by one on each round.
  // Starting from the middle of three filters, repeated uses make such a drift visible in either
  // direction.
  for (int use = 1; use <= 3; ++use) {
    SCOPED_TRACE(use);
    if (use == 1) dialog.SetInitialDir(Folder());
    else dialog.SetInitialDir({});  // from now on the remembered folder
    // A driver acts on one dialog only, so each round needs a new one.
    WhenFileDialogShows driver([&](QFileDialog& shown) {
      auto* filterBox = shown.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      ASSERT_NE(filterBox, nullptr);
      EXPECT_EQ(QDir(shown.directory()).absolutePath(), Folder());
      if (use == 1) {
        EXPECT_EQ(filterBox->currentIndex(), 0);  // nothing remembered yet: the first filter
        filterBox->setFocus();
        // Moves from the first filter to the second, index 1. Later rounds press nothing and must
        // find that index already selected.
        QTest::keyClick(filterBox, Qt::Key_Down);
      }
      EXPECT_EQ(filterBox->currentIndex(), 1);
      EXPECT_EQ(filterBox->currentText(), "MPEG Layer II");
      TypeFileNameAndReturn(shown, Folder("song.mp2"));
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FilterIndex(), 1);
    EXPECT_EQ(Remembered("Filter index").toInt(), 1);
    EXPECT_EQ(dialog.FileName(), Folder("song.mp2"));
  }
}

TEST_F(FallbackTest, SaveDialogAddsTheDefaultExtensionToATypedName) {
  Touch(files / "song.mp3");
  Touch(files / "notes.txt");
  dialog.SetDialogType(pndtSaveDialog);
  dialog.SetDefaultExt("mp3");
  dialog.SetFilter(kMpegFilter);
  dialog.SetDialogTitle("Save the segment as");
  dialog.SetInitialDir(Folder());
  WhenFileDialogShows driver([&](QFileDialog& shown) {
    EXPECT_EQ(shown.windowTitle(), "Save the segment as");
    EXPECT_EQ(shown.acceptMode(), QFileDialog::AcceptSave);
    // The filter applies when saving as well: notes.txt stays out of the list.
    EXPECT_TRUE(WaitUntil([&] { return ListedNames(shown) == QStringList{"song.mp3"}; }));
    SaveScreenshot(shown, "fallback-save-dialog");
    // The typed name has no suffix, so "segment 001" becomes "segment 001.mp3". No such file
    // exists, so no overwrite question interrupts the steps.
    TypeFileNameAndReturn(shown, Folder("segment 001"));
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), Folder("segment 001.mp3"));
  EXPECT_EQ(dialog.Path(), Folder() + "/");
  EXPECT_EQ(Remembered("Folder").toString(), Folder() + "/");
}

struct TypedFolderCase {
  const char* name;
  const char* typedSuffix;  // behind the chosen folder's path
};

class FolderBrowserTest : public FallbackTest, public ::testing::WithParamInterface<TypedFolderCase> {};

// Typing ".../start/chosen", ".../start/chosen/" or ".../start/chosen//" must give the same
// result, ".../start/chosen/".
TEST_P(FolderBrowserTest, ReturnsTheTypedFolderWithOneTrailingSlashAndRemembersIt) {
  std::filesystem::create_directories(files.path() / "start/chosen");
  std::filesystem::create_directory(files.path() / "start/other");
  Touch(files / "start/song.mp3");
  dialog.SetDialogType(pndtFolderDialog);
  // For the folder kind the file name is the folder to start in.
  dialog.SetFileName(Folder("start"));
  WhenFileDialogShows driver([&](QFileDialog& shown) {
    EXPECT_EQ(shown.fileMode(), QFileDialog::Directory);
    EXPECT_EQ(QDir(shown.directory()).absolutePath(), Folder("start"));
    // song.mp3 is missing from the expected names because the browser lists folders only.
    EXPECT_TRUE(WaitUntil([&] { return ListedNames(shown) == QStringList({"chosen", "other"}); }));
    if (std::string(GetParam().name) == "Plain") SaveScreenshot(shown, "fallback-folder-browser");
    TypeFileNameAndReturn(shown, Folder("start/chosen") + GetParam().typedSuffix);
  });
  ASSERT_TRUE(dialog.Execute());
  const QString chosen = Folder("start/chosen") + "/";
  EXPECT_EQ(dialog.FileName(), chosen);
  EXPECT_EQ(dialog.Path(), chosen);
  EXPECT_EQ(dialog.Files(), QStringList{chosen});
  EXPECT_EQ(Remembered("Folder").toString(), chosen);
  // A folder dialog has no filters, and -1 is stored in place of an index.
  EXPECT_EQ(Remembered("Filter index").toInt(), -1);
}

// The last argument makes the case name the test's suffix, as in ".../Plain", so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Typed, FolderBrowserTest,
                         ::testing::Values(TypedFolderCase{"Plain", ""}, TypedFolderCase{"OneSlash", "/"},
                                           TypedFolderCase{"TwoSlashes", "//"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FallbackTest, FolderBrowserStartsInTheRememberedFolderWhenFileNameIsNoFolder) {
  std::filesystem::create_directory(files.path() / "remembered");
  // Fills the memory directly, without a first dialog run. The file name set below is no existing
  // folder, so the start must come from here.
  ASSERT_TRUE(dialog.SaveLastSettings({Folder("remembered") + "/", -1}));
  dialog.SetDialogType(pndtFolderDialog);
  dialog.SetFileName(Folder("no such folder"));
  dialog.SetDialogTitle("Output folder");
  WhenFileDialogShows driver([&](QFileDialog& shown) {
    EXPECT_EQ(shown.windowTitle(), "Output folder");
    EXPECT_EQ(QDir(shown.directory()).absolutePath(), Folder("remembered"));
    TypeFileNameAndReturn(shown, Folder("remembered"));
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), Folder("remembered") + "/");
}

TEST_F(FallbackTest, ChoiceStandsWhenItsMemoryCannotBeWritten) {
  // A regular file of that name keeps the folder from being created whatever the user's rights,
  // which removing write permission would not do for root.
  Touch(config / "Quorvel");  // a file where the settings folder belongs
  std::filesystem::create_directory(files.path() / "chosen");
  dialog.SetDialogType(pndtFolderDialog);
  WhenFileDialogShows driver([&](QFileDialog& shown) { TypeFileNameAndReturn(shown, Folder("chosen")); });
  // Failing to store the choice must not turn a confirmed dialog into a cancelled one.
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), Folder("chosen") + "/");
  EXPECT_TRUE(std::filesystem::is_regular_file(config.path() / "Quorvel"));
}

struct CancelCase {
  const char* name;
  TPNDialogType kind;
};

class CancelTest : public FallbackTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, EscapeReturnsFalseAndWritesNothing) {
  Touch(files / "a.mp3");
  dialog.SetDialogType(GetParam().kind);
  dialog.SetFilter(kMpegFilter);
  dialog.SetInitialDir(Folder());
  // Each kind begins with a file name that is not empty, so that the checks below can tell a
  // cleared name from a kept one.
  dialog.SetFileName(GetParam().kind == pndtFolderDialog ? Folder() : Folder("a.mp3"));
  WhenFileDialogShows driver([&](QFileDialog& shown) {
    QTest::keyClick(&shown, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(driver.Ran());
  // Cancelling clears the name for the folder kind, while open and save keep the one they were
  // given.
  if (GetParam().kind == pndtFolderDialog)
    EXPECT_TRUE(dialog.FileName().isEmpty());
  else
    EXPECT_EQ(dialog.FileName(), Folder("a.mp3"));
  // Not even the settings folder may appear, so looking up the remembered values must create
  // nothing either.
  EXPECT_FALSE(QuorvelFolderExists());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CancelTest,
                         ::testing::Values(CancelCase{"Open", pndtOpenDialog}, CancelCase{"Save", pndtSaveDialog},
                                           CancelCase{"Folder", pndtFolderDialog}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
