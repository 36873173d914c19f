// Shared by the main window's tests: the program started through the
// program block in a config home of the test's own, a watcher that checks
// and answers every message box, screenshots, MPEG files made at test time
// and what ffprobe and mutagen read in them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "Main.h"
#include "MpegFixtures.h"
#include "PathfinchDefs.h"
#include "Program.h"
#include "ScaleFunctions.h"
#include "SettingsFolder.h"
#include "SettingsTestSupport.h"
#include "TestSupport.h"

namespace windowtest {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// Waits for a condition that the event loop fulfils.
using dialogtest::WaitUntil;

// What the screen shows of a window, kept as build/test-screenshots/<name>.png.
inline QImage SaveScreenshot(QWidget& window, const QString& name) {
  QTest::qWait(50);  // let pending paints reach the server
  const QPixmap picture = window.screen()->grabWindow(window.winId());
  const QString folder = QStringLiteral(STELLBROOK_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  EXPECT_TRUE(picture.save(folder + u'/' + name + QStringLiteral(".png")));
  return picture.toImage();
}

// Runs the action once the widget shows, from the event loop that then runs
// (a modal window's own), so that a test can act inside a window that a
// click opens and waits on.
class TWhenShown : public QObject {
 public:
  TWhenShown(QWidget* widget, std::function<void()> action) : FAction(std::move(action)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && FAction) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [action = std::move(FAction)] { action(); });
      FAction = nullptr;
    }
    return false;
  }

 private:
  std::function<void()> FAction;
};

struct TBoxSeen {
  QString Title;
  QString Text;
  QMessageBox::Icon Icon;
  QMessageBox::StandardButtons Buttons;
};

inline std::ostream& operator<<(std::ostream& os, const TBoxSeen& box) {
  return os << '"' << box.Title.toStdString() << "\" \"" << box.Text.toStdString() << "\" icon "
            << static_cast<int>(box.Icon) << " buttons " << box.Buttons.toInt();
}

inline bool operator==(const TBoxSeen& a, const TBoxSeen& b) {
  return a.Title == b.Title && a.Text == b.Text && a.Icon == b.Icon && a.Buttons == b.Buttons;
}

inline TBoxSeen ErrorBox(const QString& text, QMessageBox::StandardButton button = QMessageBox::Cancel) {
  return {QStringLiteral("Error"), text, QMessageBox::Critical, button};
}

inline TBoxSeen InformationBox(const QString& text) {
  return {QStringLiteral("Information"), text, QMessageBox::Information, QMessageBox::Ok};
}

// Notes every message box that shows and presses its one button once its
// event loop runs, as a user reads and closes it.
class TMessageBoxWatcher : public QObject {
 public:
  TMessageBoxWatcher() { qApp->installEventFilter(this); }
  ~TMessageBoxWatcher() override {
    if (qApp) qApp->removeEventFilter(this);
  }

  QList<TBoxSeen> Boxes;
  // The first box of each distinct text, shot under this name and its number.
  QString ScreenshotName;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box || event->type() != QEvent::Show) return false;
    Boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
    const QString shot = ScreenshotName.isEmpty() ? QString() : ScreenshotName + u'-' + QString::number(Boxes.size());
    QTimer::singleShot(0, box, [box, shot] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
      if (!shot.isEmpty()) SaveScreenshot(*box, shot);
      const QList<QAbstractButton*> buttons = box->buttons();
      EXPECT_EQ(buttons.size(), 1);
      if (!buttons.isEmpty()) QTest::mouseClick(buttons.first(), Qt::LeftButton);
    });
    return false;
  }
};

// The program, started by the program block in a config home of the test's
// own (files prepared there before Start are what the program finds) and
// ended again by TearDown unless the test ends it itself.
class ProgramTest : public testing::Test {
 protected:
  void Start() {
    static int argc = 1;
    static char name[] = "Stellbrook";
    static char* argv[] = {name, nullptr};
    // What one start of the process finds; the tests start several.
    DisplayPPI = kDesignPixelsPerInch;
    DefaultUIDPIScaling = 0;
    application = StartProgram(argc, argv);
    ASSERT_NE(FormMain, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
    ASSERT_TRUE(WaitUntil([] { return !FormMain->Startup; }));
  }
  void End() { EndProgram(std::move(application)); }
  void TearDown() override {
    if (application) End();
  }

  std::string IniName() const { return home.Folder() + GetExecutableFileName() + ".ini"; }
  std::string LastListName() const { return home.Folder() + "Last.list"; }
  void WriteIni(const std::string& text) const { home.WriteFile(GetExecutableFileName() + ".ini", text); }
  std::string IniText() const { return home.ReadFile(GetExecutableFileName() + ".ini"); }

  settingstest::ConfigHome home;
  std::unique_ptr<TStellbrookApplication> application;
};

// MPEG files: the two-stretch signal of the audio layer's fixtures (loud
// 1-3 s and 4.5-5.5 s of 6.5 s) in one of its formats.
inline std::string MakeAudioFile(const testsupport::TempDir& dir, const std::string& name,
                                 const mpegfixtures::TFormatCase& format) {
  const std::string wav = mpegfixtures::MakeSignal(dir, name + ".wav", format.SampleRate, format.Channels,
                                                   mpegfixtures::kTwoStretchesTotal, mpegfixtures::kTwoStretches);
  const std::string path = dir / name;
  testsupport::EncodeWav(format.Encoder, format.Arguments, wav, path);
  return path;
}

inline const mpegfixtures::TFormatCase& FormatCase(const std::string& name) {
  for (const auto& c : mpegfixtures::kFormatCases)
    if (name == c.Name) return c;
  throw std::runtime_error("no format case " + name);
}

// The bytes of an ID3v2-tagged file behind its tag (the whole file without one).
inline testsupport::Bytes AudioBehindTag(const testsupport::Bytes& file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return file;
  const std::size_t size =
      (std::size_t{file[6]} << 21) | (std::size_t{file[7]} << 14) | (std::size_t{file[8]} << 7) | std::size_t{file[9]};
  const std::size_t footer = (file[5] & 0x10) ? 10 : 0;
  const std::size_t start = std::min(file.size(), 10 + size + footer);
  return testsupport::Bytes(file.begin() + static_cast<std::ptrdiff_t>(start), file.end());
}

// The source's frames first .. first + count - 1, as ffprobe places them.
inline testsupport::Bytes SourceFrames(const std::string& source, std::size_t first, std::size_t count) {
  const testsupport::Bytes bytes = testsupport::ReadFileBytes(source);
  const std::vector<mpegfixtures::TPacket> packets = mpegfixtures::ProbePackets(source);
  testsupport::Bytes frames;
  for (std::size_t i = first; i < first + count && i < packets.size(); ++i)
    frames.insert(frames.end(), bytes.begin() + packets[i].Position,
                  bytes.begin() + packets[i].Position + packets[i].Size);
  return frames;
}

// mutagen's reading of a file's ID3v2 frames: "ID=text" a line, in its order.
inline std::string MutagenFrames(const std::string& path) {
  std::string output;
  testsupport::RunPython(
      "import sys\n"
      "from mutagen.id3 import ID3, ID3NoHeaderError\n"
      "try:\n"
      "    tag = ID3(sys.argv[1])\n"
      "except ID3NoHeaderError:\n"
      "    sys.exit(0)\n"
      "for frame in tag.values():\n"
      "    print(frame.FrameID + '=' + str(frame))\n",
      {path}, &output);
  return output;
}

// Gives the file an ID3v2.3 tag through mutagen: a title, an artist and a
// length frame (which the cut drops).
inline void TagWithMutagen(const std::string& path, const std::string& title) {
  ASSERT_EQ(testsupport::RunPython("import sys\n"
                                   "from mutagen.id3 import ID3, TIT2, TPE1, TLEN\n"
                                   "tag = ID3()\n"
                                   "tag.add(TIT2(encoding=3, text=sys.argv[2]))\n"
                                   "tag.add(TPE1(encoding=3, text='Quorvel Players'))\n"
                                   "tag.add(TLEN(encoding=3, text='6500'))\n"
                                   "tag.save(sys.argv[1], v2_version=3)\n",
                                   {path, title}),
            0);
}

}  // namespace windowtest
