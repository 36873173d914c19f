// Support for the waveform display's widget tests: one QApplication for the
// test program (on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise), real mouse input through the window the widget lies in, and a
// folder for screenshots.
#pragma once

// QTest's widget mouse functions then go through the window, as a real
// pointer does: enter and leave events, the implicit grab of a press.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace widgettest {

class TApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "wavescope-tests";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { App.reset(); }

 private:
  std::unique_ptr<QApplication> App;
};

inline ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

// A wheel turn as the platform delivers it (spontaneous, so that an
// unhandled one travels on to the parent).
inline void Wheel(QWidget* widget, QPoint pos, int angleDeltaY) {
  QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  qApp->notify(widget, &event);  // sendEvent would clear the spontaneous flag
}

// Colours as #rrggbb: what reaches the screen has 8 bits a channel, and a
// palette may hold finer ones.
inline std::string Hex(const QColor& colour) { return colour.name().toStdString(); }
inline std::string PixelAt(QWidget* widget, QPoint p) { return Hex(widget->grab().toImage().pixelColor(p)); }

// Saves a picture as build/test-screenshots/<name>.png.
inline void SaveScreenshot(const QImage& image, const QString& name) {
  const QString dir = QStringLiteral(WAVESCOPE_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

}  // namespace widgettest
