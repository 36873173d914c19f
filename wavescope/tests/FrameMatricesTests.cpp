// The frame's matrix sets against values worked by hand, on the recording
// fake device. Common to all: surface width Wd = 820, so the camera's
// ex = float(820 / 820 x 0.18 + 299.45) = 299.63; eye (299.63, -290, -723),
// looking along +z: V is the translation (-299.63, 290, 723). P scales x and
// y by c = cot(float(pi / 8)) = 2.4142134 and divides by the view depth.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <mutex>

#include "CoreTestSupport.h"

namespace wavescope {
namespace {

constexpr double kNdcTolerance = 2e-6;

class FrameMatrices : public FakeCoreTest {
 protected:
  void SetUp() override {
    item = &AddSineItem(host, TWavescopeType::wstMono, 2, 1000);
    InitializeOnFake();
    std::lock_guard lock(host.CriticalSection);
    item->SetLength(1000);
    // A static strip of 1001 vertices spans x = 0 .. 500: N = 1001.
    item->GraphItems.GetItem(0)->VertexCountSamples = 1001;
    item->GraphItems.GetItem(0)->SampleAmplitude = 0.5;
  }

  TFakeDXMatrices Upload(bool (TWavescope3DCore::*set)(int, int), int graph) {
    std::lock_guard lock(host.CriticalSection);
    EXPECT_TRUE((host.*set)(0, graph));
    return LastUpload();
  }

  TWavescopeItem* item = nullptr;
};

TEST_F(FrameMatrices, ViewAndProjectionAreTheCameraWorkedByHand) {
  const TFakeDXMatrices m = Upload(&TWavescope3DCore::SetGraphMatrices, 0);
  EXPECT_EQ(m.View[3][0], -299.63f);
  EXPECT_EQ(m.View[3][1], 290.0f);
  EXPECT_EQ(m.View[3][2], 723.0f);
  EXPECT_EQ(m.View[0][0], 1.0f);
  EXPECT_EQ(m.View[1][1], 1.0f);
  EXPECT_EQ(m.View[2][2], 1.0f);
  EXPECT_EQ(m.Projection[0][0], 2.4142134f);
  EXPECT_EQ(m.Projection[1][1], 2.4142134f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(m.Projection[2][2]), 0x3F8000A8u);
  EXPECT_EQ(m.Projection[2][3], 1.0f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(m.Projection[3][2]), 0xBF8000A8u);
  EXPECT_EQ(m.Projection[3][3], 0.0f);
}

TEST_F(FrameMatrices, CameraDistanceOffsetMovesTheEye) {
  host.SetCameraDistanceOffset(100);
  const TFakeDXMatrices m = Upload(&TWavescope3DCore::SetGraphMatrices, 0);
  // Eye z = 100 - 723 = -623.
  EXPECT_EQ(m.View[3][2], 623.0f);
}

TEST_F(FrameMatrices, StaticStripOfAMonoItemSpansTheSurfaceAndFillsItsBand) {
  // e = 820 / 820 x 0.0003 / 1 + 1 = 1.0003; sx = 1 / 1000 x (1198.2 - 1) x
  // 0.9997 x e x 1.0015 = 1.1989957; sy = 1 / 0.5 x 210000 x 1 x 0.0013485 =
  // 566.37; t = -0.8; m = -289.5 - 1.2 = -290.7. Row 3 of W: (t + 1, 1 + m,
  // 2, 1) = (0.2, -289.7, 2, 1). At depth 2 + 723 = 725:
  //   x = 0:   c x (0.2 - 299.63) / 725 = -0.9970868
  //   x = 500: c x (500 x 1.1989957 + 0.2 - 299.63) / 725 = 0.9992108
  //   y = 0.5 (the graph's amplitude): c x (0.5 x 566.37 - 289.7 + 290) / 725 = 0.9439907
  const TFakeDXMatrices m = Upload(&TWavescope3DCore::SetGraphMatrices, 0);
  EXPECT_EQ(m.World[0][0], 1.1989957f);
  EXPECT_EQ(m.World[1][1], 566.37f);
  EXPECT_FLOAT_EQ(m.World[3][0], 0.2f);
  EXPECT_FLOAT_EQ(m.World[3][1], -289.7f);
  EXPECT_EQ(m.World[3][2], 2.0f);
  EXPECT_NEAR(Project(m, 0, 0).X, -0.9970868, kNdcTolerance);
  EXPECT_NEAR(Project(m, 500, 0).X, 0.9992108, kNdcTolerance);
  EXPECT_NEAR(Project(m, 0, 0.5).Y, 0.9439907, kNdcTolerance);
  std::lock_guard lock(host.CriticalSection);
  EXPECT_EQ(item->WorldMatrix, m.World);
}

TEST_F(FrameMatrices, ZoomAndPositionMoveTheStaticStrip) {
  // Zoom 4 at Position 250 of 1000 (the view is 250 .. 500): e = 1 +
  // 0.0003 / 4 = 1.000075; sx = 1 / 1000 x 4 x (1198.2 - 0.25) x 0.9997 x e
  // x 1.0015 = 4.7979078. Position P lies at x = P / 1000 x N / 2 (vertex i
  // of the strip shows sample i at x = i / 2), so the item spans 500.5 x sx
  // = 2401.3529 world units and t = -0.25 x 2401.3529 - 0.8 = -601.1382;
  // row 3's x is t + 1. Position 250 (x = 125.125) is then at 125.125 x
  // 4.7979078 - 600.1382 = 0.2, where position 0 lies at zoom 1: c x (0.2 -
  // 299.63) / 725 = -0.9970868, the view's left edge.
  {
    std::lock_guard lock(host.CriticalSection);
    item->SetZoom(4);
    item->SetPosition(250);
  }
  const TFakeDXMatrices m = Upload(&TWavescope3DCore::SetGraphMatrices, 0);
  EXPECT_NEAR(m.World[0][0], 4.7979078, 1e-6);
  EXPECT_NEAR(m.World[3][0], -600.1382, 1e-4);
  EXPECT_NEAR(Project(m, 125.125, 0).X, -0.9970868, 1e-5);
}

// The view Position .. Position + Length / Zoom, as the input maps surface
// columns to positions, lands on the surface where zoom 1 puts the whole
// item, at every zoom and position, in the static set and in the overlay set
// (markers and cursor over a windowed graph). Position P lies at x = P /
// 1000 x N / 2 in both, and the item spans S = N / 2 x sx world units: with
// the static sx = Z x (1198.2 - 1 / Z) / (N - 1) x 0.9997 x (1 + 0.0003 / Z)
// x 1.0015 (the overlay's divides by N), row 3's x is 1 - f x S - 0.8 for
// the view's start at fraction f:
//   static,  Z = 64,  f = 0.5: S = 38426.4610,  x = -19213.0305
//   static,  Z = 880, f = 0.3: S = 528367.9318, x = -158510.1795
//   static,  Z = 880, f = 0.9:                  x = -475530.9386
//   overlay, Z = 64,  f = 0.5: S = 38388.0730,  x = -19193.8365
//   overlay, Z = 880, f = 0.3: S = 527840.0917, x = -158351.8275
// (a fixed 600 x f x Z in place of f x S, about 0.18 x f x Z more, drifted
// the view at zoom 880 and f = 0.3 by 48 world units: 64 of 800 pixels).
struct TViewPlacementCase {
  bool Overlay;
  double Zoom;
  double Fraction;
  double RowThreeX;
};

class ViewPlacement : public FrameMatrices, public ::testing::WithParamInterface<TViewPlacementCase> {};

TEST_P(ViewPlacement, PutsTheViewWhereZoomOnePutsTheItem) {
  const TViewPlacementCase& c = GetParam();
  const auto set = c.Overlay ? &TWavescope3DCore::SetOverlayMatricesDynamic : &TWavescope3DCore::SetGraphMatrices;
  const TFakeDXMatrices whole = Upload(set, 0);
  {
    std::lock_guard lock(host.CriticalSection);
    item->SetZoom(c.Zoom);
    item->SetPosition(1000 * c.Fraction);
  }
  const TFakeDXMatrices m = Upload(set, 0);
  // A float near 5e5 holds 1/32.
  EXPECT_NEAR(m.World[3][0], c.RowThreeX, 0.05);
  // The view's ends against the whole item's: to 1e-4 at the start (0.04 of
  // a pixel column of 800; the float sums near 5e5 hold 1/32 of a world
  // unit); at the end the scale's (1198.2 - 1 / Z) x (1 + 0.0003 / Z) grows
  // by 0.05 % from zoom 1 to 880, 0.0011 (half a column).
  constexpr double kItemWidth = 500.5;
  EXPECT_NEAR(Project(m, kItemWidth * c.Fraction, 0).X, Project(whole, 0, 0).X, 1e-4);
  EXPECT_NEAR(Project(m, kItemWidth * (c.Fraction + 1 / c.Zoom), 0).X, Project(whole, kItemWidth, 0).X, 1.2e-3);
}

INSTANTIATE_TEST_SUITE_P(ZoomsAndPositions, ViewPlacement,
                         ::testing::Values(TViewPlacementCase{false, 1, 0, 0.2},
                                           TViewPlacementCase{false, 64, 0.5, -19213.0305},
                                           TViewPlacementCase{false, 880, 0.3, -158510.1795},
                                           TViewPlacementCase{false, 880, 0.9, -475530.9386},
                                           TViewPlacementCase{true, 1, 0, 0.2},
                                           TViewPlacementCase{true, 64, 0.5, -19193.8365},
                                           TViewPlacementCase{true, 880, 0.3, -158351.8275}));

TEST_F(FrameMatrices, WindowedStripSpansTheSurfaceWithTheComponentsBudget) {
  // ew = 820 x 0.0000007 + 1 = 1.000574; sx = 0.011972 x (100000 / 500000) /
  // 2 x ew = 0.00119789; row 3 x: -0.74 + 1 = 0.26. The last vertex of a full
  // window, x = 500000: c x (500000 x 0.00119789 + 0.26 - 299.63) / 725 =
  // 0.997565; the first, x = 0: c x (0.26 - 299.63) / 725 = -0.996887.
  const TFakeDXMatrices m = Upload(&TWavescope3DCore::SetGraphMatricesDynamic, 0);
  EXPECT_NEAR(m.World[0][0], 0.00119789, 1e-8);
  EXPECT_NEAR(m.World[3][0], 0.26, 1e-6);
  EXPECT_NEAR(Project(m, 500000, 0).X, 0.997565, 1e-5);
  EXPECT_NEAR(Project(m, 0, 0).X, -0.996887, 1e-5);
}

TEST_F(FrameMatrices, OverlaySetUsesTheBandWithoutAmplitudes) {
  // sx = 1 / 1001 x (1198.2 - 1) x 0.9997 x 1.0003 x 1.0015 = 1.1977979; sy
  // = 205000 x 0.0013485 = 276.4425 (no amplitudes); row 3: (0.2, -289.7).
  const TFakeDXMatrices m = Upload(&TWavescope3DCore::SetOverlayMatricesDynamic, 0);
  EXPECT_NEAR(m.World[0][0], 1.1977979, 1e-6);
  EXPECT_NEAR(m.World[1][1], 276.4425, 1e-4);
  EXPECT_FLOAT_EQ(m.World[3][0], 0.2f);
  EXPECT_FLOAT_EQ(m.World[3][1], -289.7f);
}

// The grid set: sx = (1 + 0.0003) x 0.9987 = 0.99899961, and per display
// type the band's half height sy and centre m, worked from the table.
struct TGridCase {
  TWavescopeType Type;
  int MultiCount;
  bool Second;
  int Band;
  double Sy;
  double M;
};

class GridMatrices : public FakeCoreTest, public ::testing::WithParamInterface<TGridCase> {};

TEST_P(GridMatrices, PlaceTheBandOfTheDisplayType) {
  const TGridCase& c = GetParam();
  TWavescopeItem& item = AddSineItem(host, c.Type, 1, 100);
  item.MultiCount = c.MultiCount;
  InitializeOnFake();
  std::lock_guard lock(host.CriticalSection);
  ASSERT_TRUE(host.SetGridMatrices(0, c.Second, c.Band));
  const TFakeDXMatrices m = LastUpload();
  EXPECT_EQ(m.World[0][0], 0.99899961f);
  EXPECT_NEAR(m.World[1][1], c.Sy, 1e-4);
  EXPECT_NEAR(m.World[3][1], c.M, 1e-4);
  EXPECT_EQ(m.World[3][0], 0.0f);
  EXPECT_EQ(m.World[3][2], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Types, GridMatrices,
    ::testing::Values(TGridCase{TWavescopeType::wstPositive, 0, false, 0, 566, -572.5},
                      TGridCase{TWavescopeType::wstMono, 0, false, 0, 283, -289.5},
                      TGridCase{TWavescopeType::wstStereo, 0, false, 0, 139, -144.75},
                      TGridCase{TWavescopeType::wstStereo, 0, true, 0, 139, -434.25},
                      // 269 / 4 = 67.25; -580 / 4 x 1 + 580 / 8 = -72.5; band 4: -580 + 72.5 = -507.5
                      TGridCase{TWavescopeType::wstMulti, 4, false, 1, 67.25, -72.5},
                      TGridCase{TWavescopeType::wstMulti, 4, false, 4, 67.25, -507.5},
                      TGridCase{TWavescopeType::wstSonogramMono, 0, false, 0, 566, -572.5}));

TEST_F(FrameMatrices, StereoAndMultiBandsOfTheGraphSets) {
  // Stereo: f = 0.000663462; left m = -144.75 - 1.2 = -145.95, right
  // -434.25 - 1.2 = -435.45. Multi of 4, graph Group 2: f = 0.0013485 / 4 x
  // 0.95 = 0.000320269; m = -580 / 4 x 3 + 580 / 8 - 1.2 = -363.7.
  std::lock_guard lock(host.CriticalSection);
  item->DisplayType = TWavescopeType::wstStereo;
  TWavescopeGraphItem& right = *item->GraphItems.GetItem(1);
  right.StereoID = TWavescopeGraphItemStereoID::wsgisidRight;
  right.SampleAmplitude = 1;
  ASSERT_TRUE(host.SetGraphMatrices(0, 1));
  EXPECT_FLOAT_EQ(LastUpload().World[3][1], static_cast<float>(-435.45 + 1));
  EXPECT_NEAR(LastUpload().World[1][1], 210000 * 0.000663462, 1e-3);
  item->DisplayType = TWavescopeType::wstMulti;
  item->MultiCount = 4;
  right.Group = 2;
  ASSERT_TRUE(host.SetGraphMatrices(0, 1));
  EXPECT_NEAR(LastUpload().World[1][1], 210000 * 0.0013485 / 4 * 0.95, 1e-3);
  EXPECT_FLOAT_EQ(LastUpload().World[3][1], static_cast<float>(-363.7 + 1));
}

// Divisors that are 0 and values that are not finite never reach a matrix.
TEST_F(FrameMatrices, SilentChannelScalesAsAmplitudeOne) {
  // SampleAmplitude 0 (an automatic range over silence) divides by 1: sy =
  // 210000 x 0.0013485 = 283.185; the stored value stays 0.
  std::lock_guard lock(host.CriticalSection);
  TWavescopeGraphItem& graph = *item->GraphItems.GetItem(0);
  graph.SampleAmplitude = 0;
  ASSERT_TRUE(host.SetGraphMatrices(0, 0));
  EXPECT_NEAR(LastUpload().World[1][1], 283.185, 1e-3);
  ASSERT_TRUE(host.SetGraphMatricesDynamic(0, 0));
  EXPECT_NEAR(LastUpload().World[1][1], 283.185, 1e-3);
  EXPECT_EQ(graph.SampleAmplitude, 0);
}

TEST_F(FrameMatrices, SetsThatCannotBeMadeUploadNothing) {
  std::lock_guard lock(host.CriticalSection);
  const auto uploads = [&] { return window.Log().MatrixUploads().size(); };
  const std::size_t before = uploads();
  // No such item or graph item.
  EXPECT_FALSE(host.SetGraphMatrices(1, 0));
  EXPECT_FALSE(host.SetGraphMatrices(0, 2));
  EXPECT_FALSE(host.SetGridMatrices(-1, false, 0));
  // A multi item without bands.
  item->DisplayType = TWavescopeType::wstMulti;
  item->MultiCount = 0;
  EXPECT_FALSE(host.SetGraphMatrices(0, 0));
  EXPECT_FALSE(host.SetGraphMatricesDynamic(0, 0));
  EXPECT_FALSE(host.SetOverlayMatricesDynamic(0, 0));
  EXPECT_FALSE(host.SetGridMatrices(0, false, 1));
  // One vertex has no x scale over N - 1 = 0.
  item->DisplayType = TWavescopeType::wstMono;
  item->GraphItems.GetItem(0)->VertexCountSamples = 1;
  item->GraphItems.GetItem(1)->VertexCountSamples = 1;
  EXPECT_FALSE(host.SetGraphMatrices(0, 0));
  EXPECT_EQ(uploads(), before);
  // The windowed and overlay sets do not divide by N - 1.
  EXPECT_TRUE(host.SetOverlayMatricesDynamic(0, 0));
}

TEST_F(FrameMatrices, ItemWithoutLengthIsViewedFromItsStart) {
  // Position / Length = 0 / 0 counts as 0: t = -0.8, as at Position 0.
  std::lock_guard lock(host.CriticalSection);
  item->SetLength(0);
  ASSERT_TRUE(host.SetGraphMatrices(0, 0));
  EXPECT_FLOAT_EQ(LastUpload().World[3][0], 0.2f);
  ASSERT_TRUE(host.SetOverlayMatricesDynamic(0, 0));
  EXPECT_FLOAT_EQ(LastUpload().World[3][0], 0.2f);
}

TEST_F(FrameMatrices, StartupRotationTurnsTheBandFlatOverTheDuration) {
  // Mono: m = -290.7 is not above -289.5, so the start angle is a = pi / 2 -
  // tan((-290.7 + 289.5) / 723) = 1.5724561: the band starts edge-on, every
  // height at the same place on screen. After 250 of 500 ms the angle is
  // a / 2; from 500 ms on the rotation is over and the flag cleared.
  host.FixedPerformanceMilliseconds = 1000;
  std::lock_guard lock(host.CriticalSection);
  item->StartupAnim = true;
  item->StartupAnimStartTime = 0;
  ASSERT_TRUE(host.SetGraphMatrices(0, 0));
  EXPECT_EQ(item->StartupAnimStartTime, 1000);
  const TFakeDXMatrices edgeOn = LastUpload();
  EXPECT_NEAR(Project(edgeOn, 0, 0.5).Y, Project(edgeOn, 0, -0.5).Y, 5e-3);

  // Half-way, Rx(a) x Rx(-a / 2) = Rx(a / 2): row 1 of W is sy x (0, cos,
  // sin) of a / 2 = 0.78622806.
  host.FixedPerformanceMilliseconds = 1250;
  ASSERT_TRUE(host.SetGraphMatrices(0, 0));
  EXPECT_NEAR(LastUpload().World[1][1], 566.37 * std::cos(0.78622806), 1e-3);
  EXPECT_NEAR(LastUpload().World[1][2], 566.37 * std::sin(0.78622806), 1e-3);
  EXPECT_TRUE(item->StartupAnim);

  host.FixedPerformanceMilliseconds = 1500;
  ASSERT_TRUE(host.SetGraphMatricesDynamic(0, 0));
  EXPECT_FALSE(item->StartupAnim);
  EXPECT_EQ(LastUpload().World[1][2], 0.0f);
}

TEST_F(FrameMatrices, NoRotationWithoutTheAnimationInTheSet) {
  host.SetAnimations({TWavescopeAnimation::wsaShowAll});
  host.FixedPerformanceMilliseconds = 1000;
  std::lock_guard lock(host.CriticalSection);
  item->StartupAnim = true;
  ASSERT_TRUE(host.SetGraphMatrices(0, 0));
  EXPECT_EQ(LastUpload().World[1][2], 0.0f);
  EXPECT_EQ(item->StartupAnimStartTime, 0);
}

}  // namespace
}  // namespace wavescope
