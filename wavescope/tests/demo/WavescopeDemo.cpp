// The waveform core's demo: a stereo sine, or an MPEG file decoded by the
// audio layer, drawn by the render thread with two marker pairs, a selection
// and a cursor that moves as if playing (the view follows it).
//
//   wavescope_demo [--mp3 FILE] [--zoom Z] [--antialiasing N] [--size WxH]
//                  [--screenshot FILE.png]
//
// With --screenshot it draws for a second (past the start-up rotation),
// saves what the screen shows of the surface and quits.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <mutex>

#include "WavescopeDemoScene.h"
#include "WavescopeTestHost.h"

using namespace wavescope;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption mp3(QStringLiteral("mp3"), "An MPEG file to show.", "file");
  const QCommandLineOption zoom(QStringLiteral("zoom"), "The view's zoom.", "zoom", "1");
  const QCommandLineOption antialiasing(QStringLiteral("antialiasing"), "Multisample count.", "count", "4");
  const QCommandLineOption size(QStringLiteral("size"), "Surface size.", "WxH", "800x400");
  const QCommandLineOption screenshot(QStringLiteral("screenshot"), "Save a screenshot and quit.", "file");
  parser.addOptions({mp3, zoom, antialiasing, size, screenshot});
  parser.process(app);

  const QStringList extent = parser.value(size).split('x');
  const int width = extent.value(0).toInt() > 0 ? extent.value(0).toInt() : 800;
  const int height = extent.value(1).toInt() > 0 ? extent.value(1).toInt() : 400;

  TWavescopeTestHost host;
  host.setWindowTitle("Wavescope3D demo");
  host.Antialiasing = parser.value(antialiasing).toUInt();
  const TDecodedAudio audio =
      parser.isSet(mp3) ? LoadMpegItem(host, parser.value(mp3).toStdString()) : AddSineItem44k(host, 4);
  if (audio.Frames == 0) {
    std::fprintf(stderr, "cannot decode %s\n", qPrintable(parser.value(mp3)));
    return 1;
  }
  DressDemoItem(host, 0.45, parser.value(zoom).toDouble(), 0);
  // Playing: the cursor moves through the item in 20 seconds, and the view
  // follows it once zoomed.
  QElapsedTimer clock;
  clock.start();
  host.SetSampleScroll(true);
  host.OnNeedPlayStatus = [](TWavescope3DBase*, TWavescopeItem*) { return TWavescopePlayStatus::wspsPlaying; };
  if (!parser.isSet(screenshot)) {
    host.OnNeedPlaybackPosition = [&clock](TWavescope3DBase*, TWavescopeItem* item) {
      return item->Length() * static_cast<double>(clock.elapsed() % 20000) / 20000;
    };
  }

  host.setWindowFlag(Qt::FramelessWindowHint);
  host.move(0, 0);
  host.resize(width, height);
  host.show();
  QTimer::singleShot(100, &host, [&] {
    try {
      host.Initialize(0);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      QApplication::exit(1);
      return;
    }
    {
      std::lock_guard lock(host.CriticalSection);
      host.Items().GetItem(0)->StartupAnim = true;
      host.Items().GetItem(0)->StartupAnimStartTime = 0;
    }
    host.StartRendering();
  });
  if (parser.isSet(screenshot)) {
    QTimer::singleShot(1200, &host, [&] {
      host.StopRendering();
      host.Render();
      const QImage shot = host.Surface()->screen()->grabWindow(host.Surface()->winId()).toImage();
      QApplication::exit(shot.save(parser.value(screenshot)) ? 0 : 1);
    });
  }
  const int result = QApplication::exec();
  host.StopRendering();
  return result;
}
