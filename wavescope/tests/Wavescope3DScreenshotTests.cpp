// Screenshots of the demo scene on the real widget at Antialiasing 1 (each
// colour exact), taken from the screen: the whole component, the same with
// the flat bar under the mouse, and the logo. A few pixels are checked; the
// pictures are kept in build/test-screenshots/.
#define QTEST_QPA_MOUSE_HANDLING
#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <mutex>

#include "DemoScene.h"
#include "SamplePicture.h"
#include "SampleScrollBar.h"
#include "Wavescope3DTestSupport.h"

namespace wavescope {
namespace {

class DemoScreenshot : public Wavescope3DTest {
 protected:
  // The demo scene, shown, initialised and drawn until its start-up
  // rotation has ended.
  void Start(demo::TDemoOptions options) {
    options.Antialiasing = 1;
    MakeWidget();
    const auto frames = W->AfterD3DRender;
    demo::SetUpDemo(*W, options);
    W->AfterD3DRender = frames;
    ShowWidget(options.Width, options.Height);
    ASSERT_TRUE(W->Initialize(0));
    W->StartRendering();
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard lock(W->CriticalSection);
      return !W->ActiveItem()->StartupAnim;
    }));
    ASSERT_TRUE(WaitForFrames(3));
  }

  // The widget's column of a fraction of the item at zoom 1.
  int Column(double fraction) const {
    return W->PanelSample->mapTo(W.get(), QPoint(static_cast<int>(W->PanelSample->width() * fraction), 0)).x();
  }
  // Whether the row holds `colour` within `slack` columns of x.
  static bool Near(const QImage& image, int x, int y, TRgb colour, int slack = 3) {
    for (int dx = -slack; dx <= slack; ++dx)
      if (PixelAt(image, x + dx, y) == colour) return true;
    return false;
  }
  // A screen point of the surface in widget coordinates.
  QPoint SurfacePoint(double fx, double fy) const {
    return W->PanelSample->mapTo(W.get(), QPoint(static_cast<int>(W->PanelSample->width() * fx),
                                                 static_cast<int>(W->PanelSample->height() * fy)));
  }
};

TEST_F(DemoScreenshot, TheWholeComponent) {
  Start({});
  // The mouse over the end of the first pair: column X shows the position
  // X / (W - 2) x Length at zoom 1.
  const int surfaceWidth = W->PanelSample->width();
  const int x = static_cast<int>(std::lround((surfaceWidth - 2) * demo::kMarkerPairs[0][1]));
  QTest::mouseMove(W->Surface(), QPoint(x, W->PanelSample->height() / 10));
  ASSERT_TRUE(WaitUntil([&] { return W->FActiveMarker.load() == 1; }));
  ASSERT_TRUE(WaitForFrames(3));
  const QImage image = GrabWidget();
  image.save(QString::fromStdString(ScreenshotPath("wavescope-demo")));
  const int row = SurfacePoint(0, 0.1).y();  // high in the upper band, clear of the waves
  EXPECT_TRUE(Near(image, Column(demo::kMarkerPairs[0][0]), row, TRgb{0, 255, 0}));    // a start marker
  EXPECT_TRUE(Near(image, Column(demo::kMarkerPairs[0][1]), row, TRgb{255, 255, 255}));  // hovered: white
  EXPECT_TRUE(Near(image, Column(demo::kMarkerPairs[1][0]), row, TRgb{0, 255, 0}));    // the second start
  EXPECT_TRUE(Near(image, Column(demo::kCursor), row, TRgb{255, 255, 255}));           // the cursor
  // The background, and inside the selection the same brightened by the
  // selection colour: dest x (1 + $CC / 255), (20, 28, 40) x 1.8 = (36, 50.4, 72).
  const QPoint plain = SurfacePoint(1.0 / 8, 0.9);
  EXPECT_EQ(PixelAt(image, plain.x(), plain.y()), (TRgb{20, 28, 40}));
  const QPoint selected(Column((demo::kSelection[0] + demo::kSelection[1]) / 2), plain.y());
  const TRgb brightened = PixelAt(image, selected.x(), selected.y());
  EXPECT_NEAR(brightened.r, 36, 1);
  EXPECT_NEAR(brightened.g, 50, 1);
  EXPECT_NEAR(brightened.b, 72, 1);
  // The selection's edges in #CCCCCC.
  for (const double edge : demo::kSelection)
    EXPECT_TRUE(Near(image, Column(edge), plain.y(), TRgb{204, 204, 204})) << edge;
  // The standard bar below the graph, the captions around it.
  EXPECT_TRUE(W->ScrollBarSample->isVisible());
  EXPECT_EQ(W->ScrollBarSample->geometry().bottom(), W->height() - 1);
  QStringList texts;
  for (QLabel* label : W->PanelCaptionsBottom->findChildren<QLabel*>()) texts << label->text();
  // The middle caption: 50 ms / 10 x 5.
  EXPECT_TRUE(texts.contains(QStringLiteral("25.0 ms"))) << texts.join(QLatin1Char(' ')).toStdString();
}

TEST_F(DemoScreenshot, WithTheFlatBarUnderTheMouse) {
  demo::TDemoOptions options;
  options.ScrollBar = TWavescopeScrollBarType::wssbtFlat;
  Start(options);
  TSampleFlatScrollBar* bar = W->FlatScrollBarSample;
  ASSERT_TRUE(bar->isVisible());
  const QPoint thumb = bar->AreaRect(saScroller).center();
  const QPoint inBar = bar->mapTo(W.get(), thumb);
  const TRgb lime{0, 255, 0}, yellow{255, 255, 0};
  EXPECT_EQ(PixelAt(GrabWidget(), inBar.x(), inBar.y()), lime);
  QTest::mouseMove(bar, thumb);
  ASSERT_TRUE(WaitUntil([&] { return PixelAt(GrabWidget(), inBar.x(), inBar.y()) == yellow; }));
  GrabWidget().save(QString::fromStdString(ScreenshotPath("wavescope-demo-flat-bar-hovered")));
}

TEST_F(DemoScreenshot, TheLogo) {
  Start({});
  W->StreamClose(0);
  EXPECT_FALSE(W->Picture->isHidden());
  // The logo takes the graph's place; the controls bar above and the bar
  // below stay (only setting ScrollBarType hides the bars under the logo).
  EXPECT_EQ(W->Picture->geometry(), W->PanelGraph->geometry());
  EXPECT_FALSE(W->PanelSample->isVisible());
  const QPoint left(5, W->Picture->geometry().center().y());
  ASSERT_TRUE(WaitUntil([&] { return PixelAt(GrabWidget(), left.x(), left.y()) == TRgb{20, 28, 40}; }));
  const QImage image = GrabWidget();
  image.save(QString::fromStdString(ScreenshotPath("wavescope-demo-logo")));
  // The name in the start markers' green somewhere along the middle row.
  bool green = false;
  for (int x = 0; x < image.width(); ++x) green = green || PixelAt(image, x, left.y()).g > 200;
  EXPECT_TRUE(green);
}

TEST(DemoProgram, WritesItsScreenshotAndQuits) {
  const QString path = QString::fromStdString(ScreenshotPath("wavescope-demo-program"));
  QFile::remove(path);
  QProcess demo;
  demo.start(QStringLiteral(WAVESCOPE_DEMO_PROGRAM),
             {QStringLiteral("--bar=flat"), QStringLiteral("--display=mono"), QStringLiteral("--antialiasing=1"),
              QStringLiteral("--size=640x300"), QStringLiteral("--screenshot=") + path});
  ASSERT_TRUE(demo.waitForFinished(kRenderWaitMs * 3));
  EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
  const QImage image(path);
  EXPECT_EQ(image.size(), QSize(640, 300));
}

}  // namespace
}  // namespace wavescope
