// The built program as a user starts it: build/app/Stellbrook on an X
// server of the test's own (1920 x 1080), with a config home prepared by
// hand, ended by SIGTERM as a session's end or a kill ends it. What it
// leaves in its INI file and in "Last.list" is read byte for byte.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

#include <filesystem>

#include "EncodedAudio.h"
#include "MainWindowTestSupport.h"
#include "RequiredTools.h"

extern char** environ;

namespace {

using testsupport::Bytes;

class Program : public testing::Test {
 protected:
  Program() { environment.Set("XDG_CONFIG_HOME", config); }

  // Starts the program, waits until the screen shows it settled, saves the
  // screen under the name, sends SIGTERM and returns the exit status.
  int RunUntilSigterm(const QString& screenshot) {
    std::vector<std::string> variables = {"XDG_CONFIG_HOME=" + config};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) variables.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char program[] = STELLBROOK_PROGRAM;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) return -1;

    QImage shown = WaitForSettledScreen();
    EXPECT_FALSE(shown.isNull());
    const QString folder = QStringLiteral(STELLBROOK_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    shown.save(folder + u'/' + screenshot + QStringLiteral(".png"));

    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The whole screen once it shows something and stays the same from one
  // look to the next; the window draws nothing that moves. (The limit only
  // keeps a broken run from hanging.)
  static QImage WaitForSettledScreen() {
    QImage last;
    for (int look = 0; look < 120; ++look) {
      QTest::qWait(250);
      const QImage now = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
      const bool blank = now.pixel(0, 0) == now.pixel(now.width() - 1, now.height() - 1) &&
                         now.pixel(now.width() / 2, now.height() / 2) == now.pixel(0, 0);
      if (!blank && now == last) return now;
      last = now;
    }
    return {};
  }

  std::string Folder() const { return config + "/Quorvel/Stellbrook/"; }
  std::string Read(const std::string& name) const {
    const Bytes bytes = testsupport::ReadFileBytes(Folder() + name);
    return std::string(bytes.begin(), bytes.end());
  }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(Folder());
    testsupport::WriteFileBytes(Folder() + name, Bytes(text.begin(), text.end()));
  }

  static std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  }

  testsupport::TempDir temp;
  const std::string config = temp / "config";
  settingstest::ScopedEnvironment environment;
};

TEST_F(Program, KeepsItsSettingsAndListOverSigtermAndListsThemAgainOnTheNextStart) {
  REQUIRE_TOOLS("sox", "lame", "twolame");
  int argc = 1;
  char name[] = "program_tests";
  char* argv[] = {name, nullptr};
  const QGuiApplication screen(argc, argv);  // to look at the screen

  const std::string first =
      windowtest::MakeAudioFile(temp, "first.mp3", windowtest::FormatCase("Mpeg1Layer3At44100StereoWithInfo"));
  const std::string second =
      windowtest::MakeAudioFile(temp, "second.mp2", windowtest::FormatCase("Mpeg1Layer2At48000Mono"));
  Write("Stellbrook.ini",
        "[Display]\nScaling=96\n"
        "[Settings]\nMin. silence length=0x1F4\nPrepend length=0\n"
        "[Someone else's]\n; kept as it stands\nColour=teal\n");
  Write("Last.list", "\xEF\xBB\xBF" + first + "\n" + temp / "vanished.mp3" + "\n\n" + second + "\n");

  ASSERT_EQ(RunUntilSigterm(QStringLiteral("program-first-start")), 0);
  // Decimal 500 from the hexadecimal; Prepend 0 held to the spin edit's 1;
  // Append missing, so its default; the music folder; the check box unchecked.
  const std::string music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation).toStdString() + "/";
  EXPECT_EQ(Read("Stellbrook.ini"),
            "[Display]\nScaling=96\n"
            "[Settings]\nMin. silence length=500\nPrepend length=1\n"
            "Max. silence volume=10\nAppend length=-100\nOutput folder=" +
                music +
                "\n"
                "Output folder same as source=0\n"
                "[Someone else's]\n; kept as it stands\nColour=teal\n");
  const std::string twoFiles = "\xFF\xFE" + Utf16Le(first + "\r\n" + second + "\r\n");
  EXPECT_EQ(Read("Last.list"), twoFiles);

  ASSERT_EQ(RunUntilSigterm(QStringLiteral("program-second-start")), 0);
  EXPECT_EQ(Read("Last.list"), twoFiles);  // both were listed again

  std::filesystem::remove(first);
  std::filesystem::remove(second);
  ASSERT_EQ(RunUntilSigterm(QStringLiteral("program-third-start")), 0);
  EXPECT_EQ(Read("Last.list"), "\xFF\xFE");
}

}  // namespace
