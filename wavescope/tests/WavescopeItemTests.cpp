// Display items: the enumeration numbers the display and its host share, the
// item's defaults, its position, zoom and length setters, its geometry and
// amplitude queries, and the component's list of items (active index, repaint
// requests, freeing under the lock, FindItem).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace {

using namespace modeltest;

// One byte each, with the numbers the rest of the display relies on.
template <typename E>
constexpr int N(E value) {
  static_assert(sizeof(E) == 1);
  return static_cast<int>(value);
}
static_assert(N(TGraphDataType::wsgdtSample) == 0 && N(TGraphDataType::wsgdtSample1Color) == 1 &&
              N(TGraphDataType::wsgdtSample2Colors) == 2 && N(TGraphDataType::wsgdtSampleSonogram) == 3);
static_assert(N(TWavescopeType::wstAsParent) == 0 && N(TWavescopeType::wstPositive) == 1 &&
              N(TWavescopeType::wstMono) == 2 && N(TWavescopeType::wstStereo) == 3 &&
              N(TWavescopeType::wstMulti) == 4 && N(TWavescopeType::wstSonogramMono) == 5);
static_assert(N(TWavescopeGraphItemStereoID::wsgisidLeft) == 0 && N(TWavescopeGraphItemStereoID::wsgisidRight) == 1);
static_assert(N(TWavescopeGraphItemColorFrom::wsgicfGlobal) == 0 &&
              N(TWavescopeGraphItemColorFrom::wsgicfPerSample) == 1);
static_assert(N(TWavescopeSamplesVertexBufferUsageType::wssvbutStatic) == 0 &&
              N(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamic) == 1 &&
              N(TWavescopeSamplesVertexBufferUsageType::wssvbutDynamicAlways) == 2);
static_assert(N(TWavescopeMarkerChangeType::wsmctAdd) == 0 && N(TWavescopeMarkerChangeType::wsmctDelete) == 1 &&
              N(TWavescopeMarkerChangeType::wsmctMove) == 2 && N(TWavescopeMarkerChangeType::wsmctHover) == 3 &&
              N(TWavescopeMarkerChangeType::wsmctLeave) == 4);
static_assert(N(TWavescopeItemAxisRangeType::wsiartAutomaticMaximum) == 0 &&
              N(TWavescopeItemAxisRangeType::wsiartAutomaticMinimum) == 1 &&
              N(TWavescopeItemAxisRangeType::wsiartAutomaticMaximumMinimum) == 2 &&
              N(TWavescopeItemAxisRangeType::wsiartCustom) == 3);
static_assert(N(TWavescopeItemAxisYPosition::wsiapyNone) == 0 && N(TWavescopeItemAxisYPosition::wsiapyLeft) == 1 &&
              N(TWavescopeItemAxisYPosition::wsiapyRight) == 2 && N(TWavescopeItemAxisYPosition::wsiapyBoth) == 3);
static_assert(N(TWavescopeItemAxisXPosition::wsiapxNone) == 0 && N(TWavescopeItemAxisXPosition::wsiapxBottom) == 1 &&
              N(TWavescopeItemAxisXPosition::wsiapxTop) == 2 && N(TWavescopeItemAxisXPosition::wsiapxBoth) == 3);
static_assert(N(TWavescopeItemCenterLinePosition::wsiclpBehind) == 0 &&
              N(TWavescopeItemCenterLinePosition::wsiclpFront) == 1);
static_assert(N(TWavescopeItemLegendPosition::wsilpTopLeft) == 0 &&
              N(TWavescopeItemLegendPosition::wsilpTopRight) == 1 &&
              N(TWavescopeItemLegendPosition::wsilpBottomLeft) == 2 &&
              N(TWavescopeItemLegendPosition::wsilpBottomRight) == 3);
static_assert(N(TWavescopeItemSelectionMode::wsismGlobal) == 0 && N(TWavescopeItemSelectionMode::wsismSingle) == 1);
static_assert(N(TWavescopePlayStatus::wspsStoped) == 0 && N(TWavescopePlayStatus::wspsPlaying) == 1 &&
              N(TWavescopePlayStatus::wspsPaused) == 2 && N(TWavescopePlayStatus::wspsRecording) == 3);
static_assert(N(TWavescopeAnimation::wsaZoomSelection) == 0 && N(TWavescopeAnimation::wsaStartupRotation) == 1 &&
              N(TWavescopeAnimation::wsaShowAll) == 2 && N(TWavescopeAnimation::wsaMouseWheelZoom) == 3);
static_assert(N(TWavescopeSamplesManagement::wssmFlush) == 0 && N(TWavescopeSamplesManagement::wssmKeep) == 1);
static_assert(N(TFloatFormat::ffGeneral) == 0 && N(TFloatFormat::ffExponent) == 1 && N(TFloatFormat::ffFixed) == 2 &&
              N(TFloatFormat::ffNumber) == 3 && N(TFloatFormat::ffCurrency) == 4);

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMaxDouble = std::numeric_limits<double>::max();

class ItemTest : public testing::Test {
 protected:
  TTestWavescope Component;
  TWavescopeItem* Item = Component.Items().Add();
};

TEST_F(ItemTest, StartsWithTheDocumentedDefaults) {
  EXPECT_EQ(Item->Position(), 0);
  EXPECT_EQ(Item->Length(), 1);
  EXPECT_EQ(Item->Zoom(), 1);
  EXPECT_EQ(Item->SelectionStart, 0);
  EXPECT_EQ(Item->SelectionEnd, 1);  // selected up to the length
  EXPECT_EQ(Item->BackColor, 0u);
  EXPECT_EQ(Item->SelectionColor, 0xCCCCCCu);
  EXPECT_EQ(Item->SelectionLineColor, 0xCCCCCCu);
  EXPECT_EQ(Item->DisplayType, TWavescopeType::wstMono);
  EXPECT_EQ(Item->SelectionMode, TWavescopeItemSelectionMode::wsismGlobal);
  EXPECT_EQ(Item->ZoomInMultiplier, 1.25);
  EXPECT_EQ(Item->ZoomOutMultiplier, 0.75);
  EXPECT_EQ(Item->SampleAmplitude, 1);
  EXPECT_EQ(Item->WorldMatrix, TWSMatrix{});
  EXPECT_TRUE(Item->Markers.Visible);
  EXPECT_EQ(Item->Owner, &Component.Items());

  const TWavescopeItemAxis& axis = Item->Axis;
  EXPECT_TRUE(axis.CenterLine);
  EXPECT_EQ(axis.CenterLineColor, 0x707070u);
  EXPECT_EQ(axis.CenterLinePosition, TWavescopeItemCenterLinePosition::wsiclpBehind);
  EXPECT_EQ(axis.AxisY.Font.Name, "Tahoma");
  EXPECT_EQ(axis.AxisY.Font.Size, 8);
  EXPECT_EQ(axis.AxisY.Font.Color, 0xFFFFFFu);
  EXPECT_EQ(axis.AxisY.RangeType, TWavescopeItemAxisRangeType::wsiartAutomaticMaximum);
  EXPECT_EQ(axis.AxisY.CustomRangeMaximum, 1.0);
  EXPECT_EQ(axis.AxisY.Position, TWavescopeItemAxisYPosition::wsiapyBoth);
  EXPECT_EQ(axis.AxisY.GridCount, 10);
  EXPECT_EQ(axis.AxisY.GridColor, 0x282828u);
  EXPECT_EQ(axis.AxisX.FloatFormat, TFloatFormat::ffGeneral);
  EXPECT_EQ(axis.AxisX.Precision, 3);
  EXPECT_EQ(axis.AxisX.Digits, 4);
  EXPECT_EQ(axis.AxisX.Position, TWavescopeItemAxisXPosition::wsiapxBoth);
  EXPECT_EQ(Item->Legend.Font.Size, 12);
  EXPECT_EQ(Item->Caption.Font.Size, 14);
  EXPECT_TRUE(Item->Caption.Text.empty());
}

struct TPositionCase {
  double Length, Zoom, Value, Expected;
};

class SetPositionTable : public ItemTest, public testing::WithParamInterface<TPositionCase> {};

TEST_P(SetPositionTable, KeepsTheViewInsideTheItem) {
  TWavescopeGraphItem* graph = Item->GraphItems.Add();
  Item->SetLength(GetParam().Length);
  Item->SetZoom(GetParam().Zoom);
  graph->SetUpdateVertexBuffer(false);
  Component.ResetCaptionsXNeedUpdating();

  Item->SetPosition(GetParam().Value);
  EXPECT_EQ(Item->Position(), GetParam().Expected);
  EXPECT_TRUE(graph->UpdateVertexBuffer());
  EXPECT_TRUE(Component.CaptionsXNeedUpdating());
}

// The last position is Length - Length / Zoom: 75 for 100 at zoom 4, 0 at zoom 1.
INSTANTIATE_TEST_SUITE_P(Table, SetPositionTable,
                         testing::Values(TPositionCase{100, 4, 30, 30}, TPositionCase{100, 4, 1000, 75},
                                         TPositionCase{100, 1, 50, 0}, TPositionCase{100, 4, -5, 0},
                                         TPositionCase{100, 4, kNaN, 0}, TPositionCase{100, 4, kInf, 75},
                                         TPositionCase{100, 4, -kInf, 0},
                                         TPositionCase{kInf, 1, 5, 5},       // no last position to clamp to
                                         TPositionCase{kInf, 1, kInf, 0}));  // but never infinite

struct TZoomCase {
  double Value, Expected;
};

class SetZoomTable : public ItemTest, public testing::WithParamInterface<TZoomCase> {};

TEST_P(SetZoomTable, StoresAFiniteZoomOfAtLeastOne) {
  TWavescopeGraphItem* graph = Item->GraphItems.Add();
  graph->SetUpdateVertexBuffer(false);
  Item->SetZoom(GetParam().Value);
  EXPECT_EQ(Item->Zoom(), GetParam().Expected);
  EXPECT_TRUE(graph->UpdateVertexBuffer());
}

INSTANTIATE_TEST_SUITE_P(Table, SetZoomTable,
                         testing::Values(TZoomCase{4, 4}, TZoomCase{1, 1}, TZoomCase{0.5, 1}, TZoomCase{-3, 1},
                                         TZoomCase{kNaN, 1}, TZoomCase{-kInf, 1}, TZoomCase{kInf, kMaxDouble}));

TEST_F(ItemTest, SetZoomLeavesThePositionAsItIs) {
  Item->SetLength(100);
  Item->SetZoom(4);
  Item->SetPosition(75);
  Item->SetZoom(1);
  EXPECT_EQ(Item->Position(), 75);
}

TEST_F(ItemTest, SetLengthMovesOnlyTheEndsOfTheSelections) {
  TWavescopeGraphItem* graph = Item->GraphItems.Add();
  Item->SetLength(100);
  Item->SetZoom(2);
  Item->SetPosition(40);
  Item->SelectionStart = 10;
  Item->SelectionEnd = 20;
  graph->SelectionStart = 15;
  graph->SelectionEnd = 25;

  Item->SetLength(500);
  EXPECT_EQ(Item->Length(), 500);
  EXPECT_EQ(Item->SelectionStart, 10);
  EXPECT_EQ(Item->SelectionEnd, 500);
  EXPECT_EQ(graph->SelectionStart, 15);
  EXPECT_EQ(graph->SelectionEnd, 500);
  EXPECT_EQ(Item->Position(), 40);
  EXPECT_EQ(Item->Zoom(), 2);
}

struct TGeometry {
  TGraphDataType Type;
  std::uint32_t Topology;
  std::uint32_t Vertices;
};

struct TVertexCountCase {
  std::vector<TGeometry> Graphs;
  std::uint32_t Expected;
};

class MaximumVertexCountTable : public ItemTest, public testing::WithParamInterface<TVertexCountCase> {};

TEST_P(MaximumVertexCountTable, IsTheWidestGraphInLineVertices) {
  for (const TGeometry& g : GetParam().Graphs) {
    TWavescopeGraphItem* graph = Item->GraphItems.Add();
    graph->GraphDataType = g.Type;
    graph->D3DVertexType = g.Topology;
    graph->VertexCountSamples = g.Vertices;
  }
  EXPECT_EQ(Item->MaximumVertexCount(), GetParam().Expected);
}

constexpr auto kLine = TGraphDataType::wsgdtSample;
constexpr auto kSonogram = TGraphDataType::wsgdtSampleSonogram;

// Triangle lists and sonograms count a third: 6 vertices per column or cell
// span what 2 line vertices span.
INSTANTIATE_TEST_SUITE_P(
    Table, MaximumVertexCountTable,
    testing::Values(TVertexCountCase{{}, 1}, TVertexCountCase{{{kLine, 3, 0}}, 1},
                    TVertexCountCase{{{kLine, 3, 10}, {kLine, 3, 30}}, 30},
                    TVertexCountCase{{{kLine, 4, 18}}, 6},       // a filled graph of 3 columns
                    TVertexCountCase{{{kSonogram, 4, 48}}, 16},  // 2 columns of 4 cells
                    TVertexCountCase{{{kSonogram, 3, 48}}, 16},
                    TVertexCountCase{{{kLine, 3, 10}, {kLine, 4, 90}}, 30},
                    TVertexCountCase{{{kLine, 3, 4294967295u}}, 4294967295u}));

struct TAmplitudeCase {
  std::vector<double> Amplitudes;
  double Maximum, Minimum;
  int MaximumGraph, MinimumGraph;
};

class AmplitudeTable : public ItemTest, public testing::WithParamInterface<TAmplitudeCase> {};

TEST_P(AmplitudeTable, FindsTheExtremesAndTheirFirstGraph) {
  for (double amplitude : GetParam().Amplitudes) Item->GraphItems.Add()->SampleAmplitude = amplitude;
  EXPECT_EQ(Item->MaximumAmplitude(), GetParam().Maximum);
  EXPECT_EQ(Item->MinimumAmplitude(), GetParam().Minimum);
  EXPECT_EQ(Item->MaximumAmplitudeGraph(), GetParam().MaximumGraph);
  EXPECT_EQ(Item->MinimumAmplitudeGraph(), GetParam().MinimumGraph);
}

constexpr double kStart = 3.402823e38;

INSTANTIATE_TEST_SUITE_P(Table, AmplitudeTable,
                         testing::Values(TAmplitudeCase{{}, 0, kStart, -1, -1},
                                         TAmplitudeCase{{0, 0, 0}, 0, 0, -1, 0},
                                         TAmplitudeCase{{0.5, 2, 2, 1}, 2, 0.5, 1, 0},
                                         TAmplitudeCase{{-1, 3}, 3, -1, 1, 0},
                                         TAmplitudeCase{{4e38}, 4e38, kStart, 0, -1},  // above the search start
                                         TAmplitudeCase{{kNaN, 1}, 1, 1, 1, 1}));      // NaN never compares

TEST_F(ItemTest, MinimumAmplitudeValueIsTheSmallestOfTheGraphs) {
  EXPECT_EQ(Item->MinimumAmplitudeValue(), kStart);
  Item->GraphItems.Add()->MinimumAmplitudeValue = 0.2;
  Item->GraphItems.Add()->MinimumAmplitudeValue = -0.1;
  EXPECT_EQ(Item->MinimumAmplitudeValue(), -0.1);
}

TEST(Items, TheFirstItemAddedBecomesActiveAndLaterOnesDoNot) {
  TTestWavescope component;
  EXPECT_EQ(component.ActiveIndex(), -1);
  EXPECT_EQ(component.ActiveItem(), nullptr);
  TWavescopeItem* first = component.Items().Add();
  EXPECT_EQ(component.ActiveIndex(), 0);
  TWavescopeItem* second = component.Items().Add();
  EXPECT_EQ(second->Index, 1);
  EXPECT_EQ(component.ActiveIndex(), 0);
  EXPECT_EQ(component.ActiveItem(), first);
}

TEST(Items, DeleteRenumbersRepaintsAndLeavesActiveIndex) {
  TTestWavescope component;
  for (int i = 0; i < 3; ++i) component.Items().Add();
  TWavescopeItem* last = component.Items().GetItem(2);
  component.SetActiveIndexDirectly(2);

  component.Items().Delete(0);
  EXPECT_EQ(component.Items().Count(), 2);
  EXPECT_EQ(last->Index, 1);
  EXPECT_EQ(component.Repaints, 1);
  EXPECT_EQ(component.ActiveIndex(), 2);
  EXPECT_EQ(component.ActiveItem(), nullptr);  // outside the list: none

  EXPECT_THROW(component.Items().Delete(2), std::out_of_range);
  EXPECT_EQ(component.Repaints, 1);
  last->Delete();
  EXPECT_EQ(component.Items().Count(), 1);
}

TEST(Items, GetItemGivesNullForANegativeIndexAndFailsBeyondTheEnd) {
  TTestWavescope component;
  component.Items().Add();
  EXPECT_EQ(component.Items().GetItem(-1), nullptr);
  EXPECT_NE(component.Items().GetItem(0), nullptr);
  EXPECT_THROW(component.Items().GetItem(1), std::out_of_range);
}

TEST(Items, AnItemReleasesEveryBufferItOwnsUnderTheLock) {
  TTestWavescope component;
  TReleaseLog log;
  auto fill = [&](TWavescopeItem* item) {
    std::recursive_mutex& lock = component.CriticalSection;
    for (auto* field : {&item->VertexBufferGridHorizontal, &item->VertexBufferGridVertical,
                        &item->VertexBufferCursor, &item->VertexBufferSelection, &item->VertexBufferMarkers,
                        &item->VertexBufferUser})
      *field = ProbeBuffer(log, lock);
    for (int g = 0; g < 2; ++g) {
      TWavescopeGraphItem* graph = item->GraphItems.Add();
      graph->VertexBufferSamples = ProbeBuffer(log, lock);
      graph->VertexBufferSelection = ProbeBuffer(log, lock);
      graph->VertexBufferUser = ProbeBuffer(log, lock);
    }
    item->Markers.Add();
  };
  // Delete, Clear and the component's end free items; none of the callers
  // holds the lock here.
  fill(component.Items().Add());
  fill(component.Items().Add());
  component.Items().Delete(1);
  EXPECT_EQ(log.Released, 12);
  component.Items().Clear();
  EXPECT_EQ(log.Released, 24);
  EXPECT_EQ(component.ActiveIndex(), -1);
  EXPECT_EQ(component.Items().Count(), 0);
  {
    TTestWavescope ending;
    TWavescopeItem* item = ending.Items().Add();
    item->VertexBufferMarkers = ProbeBuffer(log, ending.CriticalSection);
    item->GraphItems.Add()->VertexBufferSamples = ProbeBuffer(log, ending.CriticalSection);
  }
  EXPECT_EQ(log.Released, 26);
  EXPECT_EQ(log.ReleasedWithoutLock, 0);
}

TEST(Items, SetItemFreesTheOldItemAndAdoptsTheNewOne) {
  TTestWavescope component;
  TReleaseLog log;
  component.Items().Add()->VertexBufferCursor = ProbeBuffer(log, component.CriticalSection);
  auto replacement = std::make_unique<TWavescopeItem>(&component.Items());
  TWavescopeItem* raw = replacement.get();
  component.Items().SetItem(0, std::move(replacement));
  EXPECT_EQ(log.Released, 1);
  EXPECT_EQ(log.ReleasedWithoutLock, 0);
  EXPECT_EQ(component.Items().GetItem(0), raw);
}

struct TFindCase {
  std::vector<std::string> Names;
  std::string Name;
  int Expected;
};

class FindItemTable : public testing::TestWithParam<TFindCase> {};

TEST_P(FindItemTable, GivesTheFirstExactMatch) {
  TTestWavescope component;
  for (const std::string& name : GetParam().Names) component.Items().Add()->Name = name;
  EXPECT_EQ(component.FindItem(GetParam().Name), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FindItemTable,
                         testing::Values(TFindCase{{"a", "b", "a"}, "a", 0}, TFindCase{{"a", "b", "a"}, "b", 1},
                                         TFindCase{{"a", "b", "a"}, "A", -1}, TFindCase{{"a", "b", "a"}, "c", -1},
                                         TFindCase{{"", "b"}, "", -1}, TFindCase{{}, "a", -1}));

TEST(Component, StartsWithTheSettingsTheModelReads) {
  TTestWavescope component;
  EXPECT_TRUE(component.AllowSelect());
  EXPECT_TRUE(component.Animate());
  EXPECT_EQ(component.Animations(), TWavescopeAnimations::All());
  EXPECT_EQ(component.AnimationDuration(), 500);
  EXPECT_EQ(component.ActiveIndex(), -1);
  TWavescopeAnimations animations = TWavescopeAnimations::All();
  animations.Exclude(TWavescopeAnimation::wsaStartupRotation);
  component.SetAnimations(animations);
  EXPECT_FALSE(component.Animations().Contains(TWavescopeAnimation::wsaStartupRotation));
  EXPECT_TRUE(component.Animations().Contains(TWavescopeAnimation::wsaShowAll));
}

}  // namespace
