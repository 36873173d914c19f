// Driving modal Qt dialogs from a GoogleTest: a QApplication for the whole
// test program, a hook that acts on the next file dialog once it shows (from
// inside the dialog's own event loop), a wait for the dialog's asynchronous
// folder listing, and screenshots of what the X server shows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

#include "QtPrinting.h"
#include "TestSupport.h"

namespace dialogtest {

// The application object and a config home of its own for Qt's file-dialog
// state, so that no test touches the user's files.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    config_ = std::make_unique<testsupport::TempDir>();
    setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", config_->path().c_str(), 1);  // a private folder, as Qt wants it
    static int argc = 1;
    static char name[] = "pathfinch_dialog_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    app_.reset();
    config_.reset();
  }

 private:
  std::unique_ptr<testsupport::TempDir> config_;
  std::unique_ptr<QApplication> app_;
};

// Runs `action` on the next QFileDialog to be shown, once its event loop runs.
// A dialog the action leaves open is cancelled, so that a failed step cannot
// hang the test.
class WhenFileDialogShows : public QObject {
 public:
  explicit WhenFileDialogShows(std::function<void(QFileDialog&)> action) : action_(std::move(action)) {
    qApp->installEventFilter(this);
  }
  ~WhenFileDialogShows() override { qApp->removeEventFilter(this); }
  bool Ran() const { return ran_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (dialog && event->type() == QEvent::Show && !armed_) {
      armed_ = true;
      QTimer::singleShot(0, this, [this, dialog] {
        ran_ = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        action_(*dialog);
        if (dialog->isVisible()) {
          ADD_FAILURE() << "the dialog was still open after the test's steps";
          dialog->reject();
        }
      });
    }
    return false;
  }

 private:
  std::function<void(QFileDialog&)> action_;
  bool armed_ = false;
  bool ran_ = false;
};

// Waits for a condition that Qt fulfils asynchronously (the file system model
// lists folders on a thread of its own). The limit only keeps a broken run
// from hanging; nothing is measured.
inline bool WaitUntil(const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 30000) return false;
    QTest::qWait(10);
  }
  return true;
}

// The names the dialog's list shows for its current folder, sorted.
inline QStringList ListedNames(QFileDialog& dialog) {
  auto* model = dialog.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
  if (!model) return {};
  const QModelIndex root = model->index(dialog.directory().absolutePath());
  QStringList names;
  for (int r = 0; r < model->rowCount(root); ++r) names << model->index(r, 0, root).data().toString();
  names.sort();
  return names;
}

// Saves what the X server shows of the window as build/test-screenshots/<name>.png.
inline void SaveScreenshot(QWidget& window, const QString& name) {
  QTest::qWait(50);  // let pending paints reach the server
  const QString folder = QStringLiteral(STELLBROOK_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  const QPixmap picture = window.screen()->grabWindow(window.winId());
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(folder + u'/' + name + QStringLiteral(".png")));
}

// Types the text into the dialog's file name box and presses Return there.
inline void TypeFileNameAndReturn(QFileDialog& dialog, const QString& text) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  // The dialog writes the names selected in its list into the box whenever
  // the box lacks the keyboard focus, and its list fills in asynchronously:
  // type only once the window is active and the box has the focus. Without a
  // window manager a focus request can be lost (the window that held the
  // focus has just gone): ask again until the server grants it, as a user
  // clicks a window again.
  ASSERT_TRUE(WaitUntil([&] {
    if (!dialog.isActiveWindow()) dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog, 200);
  }));
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // typing replaces what stands there
  QTest::keyClicks(edit, text);
  EXPECT_EQ(edit->text(), text);
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace dialogtest
