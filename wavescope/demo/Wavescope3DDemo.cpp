// The waveform widget's demo: the demo scene in a window of its own.
//
//   Wavescope3DDemo [--bar=windows|flat|none] [--display=mono|stereo|multi]
//                   [--antialiasing=N] [--size=WxH] [--file=MPEG] [--logo]
//                   [--screenshot=FILE]
//
// With --screenshot the program waits until the start-up rotation has
// ended and a few frames have been shown, writes the screen under the
// widget (PNG) and quits; its exit code is 0 when the file was written.
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "DemoScene.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  using namespace wavescope;
  const demo::TDemoOptions options = demo::ParseDemoOptions(app.arguments());

  TWavescope3D widget;
  widget.setWindowTitle(QStringLiteral("Wavescope3D demo"));
  std::atomic<int> frames{0};
  widget.AfterD3DRender = [&](TWavescope3DBase*, TWavescopeItem*) { ++frames; };
  if (!demo::SetUpDemo(widget, options)) {
    std::fprintf(stderr, "Cannot decode %s\n", options.File.toLocal8Bit().constData());
    return 1;
  }
  widget.resize(options.Width, options.Height);
  widget.show();
  try {
    widget.Initialize(0);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  if (options.Logo) widget.StreamClose(0);
  widget.StartRendering();

  int status = 0;
  QTimer poll;
  if (!options.Screenshot.isEmpty()) {
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      bool rotating = false;
      {
        std::lock_guard lock(widget.CriticalSection);
        if (TWavescopeItem* item = widget.ActiveItem()) rotating = item->StartupAnim;
      }
      if (!options.Logo && (rotating || frames.load() < 10)) return;
      poll.stop();
      const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
      const QImage image =
          widget.screen()->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height()).toImage();
      status = image.save(options.Screenshot) ? 0 : 2;
      // The device goes while the event loop still runs, as it does when a
      // window closes.
      widget.StopRendering();
      widget.D3DFree();
      app.quit();
    });
    poll.start();
  }
  const int result = app.exec();
  widget.StopRendering();
  return status != 0 ? status : result;
}
