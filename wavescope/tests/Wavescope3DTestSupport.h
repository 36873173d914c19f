// Support for the tests of the widget TWavescope3D on real OpenGL (under
// xvfb-run): a shown component of a given size with an item of generated
// samples, frame counting through the render events, waiting for the
// render thread without timing anything, and grabs of the screen (the
// drawing surface is a window of its own, which QWidget::grab misses).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QScreen>
#include <QTest>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

#include "GLTestSupport.h"
#include "LocaleNumberTexts.h"
#include "PanelSample.h"
#include "Wavescope3D.h"

namespace wavescope {

// Generous bound for the render thread to show progress: a liveness limit,
// never a measured time.
inline constexpr int kRenderWaitMs = 20000;

inline constexpr double kPi = 3.14159265358979323846;

// Fills graph item `graph` with `count` samples of a sine of `periods`
// periods and amplitude `amplitude`. Under the component's lock.
inline void FillSine(TWavescopeGraphItem& graph, int count, double periods, double amplitude) {
  graph.SetSamplesLength(count);
  auto* samples = reinterpret_cast<TWSGISample*>(graph.Samples());
  for (int i = 0; i < count; ++i)
    samples[i].Value = static_cast<float>(amplitude * std::sin(2 * kPi * periods * i / count));
}

class Wavescope3DTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (W) W->StopRendering();
    W.reset();
  }

  // A fresh component (no events bound but the frame counter), not shown.
  // Numbers are written as in the C locale, whatever the user's is.
  void MakeWidget() {
    W = std::make_unique<TWavescope3D>();
    ApplyLocaleNumberTexts(QLocale::c());
    W->setWindowFlag(Qt::FramelessWindowHint);
    W->AfterD3DRender = [this](TWavescope3DBase*, TWavescopeItem*) { ++Frames; };
    W->OnD3DDestroy = [this](QObject*) { ++Destroys; };
  }

  // The component shown at the screen's top left corner, exposed.
  void ShowWidget(int width, int height) {
    if (!W) MakeWidget();
    W->move(0, 0);
    W->resize(width, height);
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  }

  // One item of `channels` sine graphs (mono for one, stereo for two), of
  // Length `length`, with a BackColor to recognise it by.
  TWavescopeItem* AddItem(int channels = 1, double length = 1000, int samples = 2000) {
    std::lock_guard lock(W->CriticalSection);
    TWavescopeItem* item = W->Items().Add();
    item->DisplayType = channels == 2 ? TWavescopeType::wstStereo : TWavescopeType::wstMono;
    item->BackColor = kBack;
    for (int c = 0; c < channels; ++c) {
      TWavescopeGraphItem* graph = item->GraphItems.Add();
      graph->StereoID = c == 0 ? TWavescopeGraphItemStereoID::wsgisidLeft : TWavescopeGraphItemStereoID::wsgisidRight;
      FillSine(*graph, samples, 3 + c, 0.8);
    }
    item->SetLength(length);
    return item;
  }

  // Waits (processing events) until `done` holds; false at the bound.
  static bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kRenderWaitMs) {
    return QTest::qWaitFor(done, timeoutMs);
  }

  // Waits for `count` frames presented from now on.
  bool WaitForFrames(int count) {
    const int target = Frames.load() + count;
    return WaitUntil([&] { return Frames.load() >= target; });
  }

  // The screen under the drawing surface.
  QImage GrabSurface() const {
    QWidget* surface = W->PanelSample;
    const QPoint origin = surface->mapToGlobal(QPoint(0, 0));
    return W->screen()->grabWindow(0, origin.x(), origin.y(), surface->width(), surface->height()).toImage();
  }
  QImage GrabWidget() const {
    const QPoint origin = W->mapToGlobal(QPoint(0, 0));
    return W->screen()->grabWindow(0, origin.x(), origin.y(), W->width(), W->height()).toImage();
  }

  // Waits until a frame of the surface's size has been shown: the four
  // corners and the centre of the surface show the item's background or
  // what is drawn on it, not the black of a window without a frame.
  bool WaitForSurfaceFilled() {
    const bool filled = WaitUntil([&] {
      const QImage image = GrabSurface();
      if (image.isNull() || image.width() < 1 || image.height() < 1) return false;
      const int r = image.width() - 1, b = image.height() - 1;
      for (const QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b), QPoint(r / 2, b / 2)})
        if (PixelAt(image, p.x(), p.y()) == TRgb{0, 0, 0}) return false;
      return true;
    });
    if (!filled) GrabSurface().save(QString::fromStdString(ScreenshotPath("widget-surface-not-filled")));
    return filled;
  }

  // $00BBGGRR and what the screen shows of it.
  static constexpr std::uint32_t kBack = 0x00402010;
  static constexpr TRgb kBackRgb{16, 32, 64};

  std::unique_ptr<TWavescope3D> W;
  std::atomic<int> Frames{0};
  int Destroys = 0;
};

}  // namespace wavescope
