// Shared by the window tests: screenshots of what the screen shows.
#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace settingstest {

// The window as the screen shows it, saved as <build>/test-screenshots/<name>.png.
inline QPixmap SaveScreenshot(QWidget& window, const QString& name) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  const QPixmap picture = screen->grabWindow(window.winId());
  const QString folder = QStringLiteral(STELLBROOK_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  picture.save(folder + u'/' + name + QStringLiteral(".png"));
  return picture;
}

}  // namespace settingstest
