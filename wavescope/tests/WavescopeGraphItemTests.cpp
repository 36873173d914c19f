// Graph items: their defaults, the sample block (sizes per layout, contents
// kept across resizes, refused sizes), positions, selections and their event,
// and the list that owns them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "ModelTestSupport.h"

namespace {

using namespace modeltest;

class GraphItemTest : public testing::Test {
 protected:
  TTestWavescope Component;
  TWavescopeItem* Item = Component.Items().Add();
  TWavescopeGraphItem* Graph = Item->GraphItems.Add();
};

TEST_F(GraphItemTest, StartsWithTheDocumentedDefaults) {
  EXPECT_EQ(Graph->Position(), 0);
  EXPECT_TRUE(Graph->UpdateVertexBuffer());
  EXPECT_EQ(Graph->ColorFrom, TWavescopeGraphItemColorFrom::wsgicfGlobal);
  EXPECT_EQ(Graph->GraphDataType, TGraphDataType::wsgdtSample);
  EXPECT_EQ(Graph->Color, 0xBB00u);
  EXPECT_EQ(Graph->BottomColor, 0u);
  EXPECT_EQ(Graph->D3DVertexType, 3u);
  EXPECT_EQ(Graph->DisplayType, TWavescopeType::wstAsParent);
  EXPECT_EQ(Graph->StereoID, TWavescopeGraphItemStereoID::wsgisidLeft);
  EXPECT_TRUE(Graph->Visible);
  EXPECT_EQ(Graph->SampleAmplitude, 1);
  EXPECT_EQ(Graph->Samples(), nullptr);
  EXPECT_EQ(Graph->SampleCount(), 0u);
  EXPECT_EQ(Graph->SelectionStart, 0);
  EXPECT_EQ(Graph->SelectionEnd, 0);
  EXPECT_EQ(Graph->Owner, &Item->GraphItems);
}

TEST_F(GraphItemTest, AllowSelectionCopiesTheComponentsAllowSelectAtCreation) {
  EXPECT_TRUE(Graph->AllowSelection);
  Component.SetAllowSelect(false);
  EXPECT_FALSE(Item->GraphItems.Add()->AllowSelection);
  EXPECT_TRUE(Graph->AllowSelection);
}

struct TLengthCase {
  TGraphDataType Type;
  std::uint32_t Rows;
  std::int64_t Count;
  std::uint32_t ExpectedCount;
};

class SamplesLengthTable : public GraphItemTest, public testing::WithParamInterface<TLengthCase> {};

TEST_P(SamplesLengthTable, SizesTheBlockByTheLayout) {
  Graph->GraphDataType = GetParam().Type;
  Graph->SonogramRowCount = GetParam().Rows;
  EXPECT_TRUE(Graph->SetSamplesLength(GetParam().Count));
  EXPECT_EQ(Graph->SampleCount(), GetParam().ExpectedCount);
  EXPECT_EQ(Graph->Samples() == nullptr, GetParam().ExpectedCount == 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SamplesLengthTable,
                         testing::Values(TLengthCase{TGraphDataType::wsgdtSample, 0, 10, 10},
                                         TLengthCase{TGraphDataType::wsgdtSample1Color, 0, 10, 10},
                                         TLengthCase{TGraphDataType::wsgdtSample2Colors, 0, 10, 10},
                                         TLengthCase{TGraphDataType::wsgdtSampleSonogram, 4, 3, 12},
                                         TLengthCase{TGraphDataType::wsgdtSampleSonogram, 0, 10, 0},
                                         TLengthCase{TGraphDataType::wsgdtSample, 0, 0, 0}));

TEST_F(GraphItemTest, ResizingKeepsTheValuesThatFitAndZeroFreesTheBlock) {
  Graph->GraphDataType = TGraphDataType::wsgdtSample2Colors;
  ASSERT_TRUE(Graph->SetSamplesLength(3));
  auto* elements = static_cast<TWSGISample2Colors*>(Graph->Samples());
  for (std::uint32_t i = 0; i < 3; ++i) elements[i] = {0.25f * static_cast<float>(i), 0x10 + i, 0x20 + i};

  ASSERT_TRUE(Graph->SetSamplesLength(100000));
  elements = static_cast<TWSGISample2Colors*>(Graph->Samples());
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(elements[i].Value, 0.25f * static_cast<float>(i));
    EXPECT_EQ(elements[i].BottomColor, 0x10 + i);
    EXPECT_EQ(elements[i].TopColor, 0x20 + i);
  }
  ASSERT_TRUE(Graph->SetSamplesLength(2));
  elements = static_cast<TWSGISample2Colors*>(Graph->Samples());
  EXPECT_EQ(elements[1].TopColor, 0x21u);

  ASSERT_TRUE(Graph->SetSamplesLength(0));
  EXPECT_EQ(Graph->Samples(), nullptr);
  EXPECT_EQ(Graph->SampleCount(), 0u);
}

struct TRefusedCase {
  TGraphDataType Type;
  std::uint32_t Rows;
  std::int64_t Count;
  const char* Message;
};

class RefusedSamplesLength : public GraphItemTest, public testing::WithParamInterface<TRefusedCase> {};

// Refused before any allocation; the block and count stay.
TEST_P(RefusedSamplesLength, FailsAsAnAllocationAndKeepsTheOldBlock) {
  ASSERT_TRUE(Graph->SetSamplesLength(4));
  static_cast<float*>(Graph->Samples())[3] = 0.5f;
  void* const block = Graph->Samples();
  Graph->GraphDataType = GetParam().Type;
  Graph->SonogramRowCount = GetParam().Rows;
  try {
    Graph->SetSamplesLength(GetParam().Count);
    ADD_FAILURE() << "no exception for " << GetParam().Count;
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), GetParam().Message);
  }
  EXPECT_EQ(Graph->Samples(), block);
  EXPECT_EQ(Graph->SampleCount(), 4u);
  EXPECT_EQ(static_cast<float*>(Graph->Samples())[3], 0.5f);
}

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSamplesLength,
    testing::Values(
        // -1 x 4 bytes
        TRefusedCase{TGraphDataType::wsgdtSample, 0, -1, "Could not allocate -4 Byte continous memory block."},
        // 2^32 samples, one more than SampleCount holds: 2^34 bytes = 16 GB
        TRefusedCase{TGraphDataType::wsgdtSample, 0, std::int64_t{1} << 32,
                     "Could not allocate 16.00 GB continous memory block."},
        // 65536 columns of 65536 cells: 2^32 cells again
        TRefusedCase{TGraphDataType::wsgdtSampleSonogram, 65536, 65536,
                     "Could not allocate 16.00 GB continous memory block."},
        // 2^62 x 12 bytes overflows: held at 2^63 - 1, about 8 EB
        TRefusedCase{TGraphDataType::wsgdtSample2Colors, 0, std::int64_t{1} << 62,
                     "Could not allocate 8.00 EB continous memory block."},
        TRefusedCase{TGraphDataType::wsgdtSample1Color, 0, kInt64Max,
                     "Could not allocate 8.00 EB continous memory block."}));

TEST_F(GraphItemTest, AnUnknownLayoutLeavesTheBlockAlone) {
  ASSERT_TRUE(Graph->SetSamplesLength(4));
  void* const block = Graph->Samples();
  Graph->GraphDataType = static_cast<TGraphDataType>(9);
  EXPECT_TRUE(Graph->SetSamplesLength(1000));
  EXPECT_EQ(Graph->Samples(), block);
  EXPECT_EQ(Graph->SampleCount(), 4u);
}

TEST_F(GraphItemTest, ANegativeCountIsRefusedEvenForASonogramWithoutRows) {
  Graph->GraphDataType = TGraphDataType::wsgdtSampleSonogram;
  EXPECT_THROW(Graph->SetSamplesLength(-3), std::runtime_error);
}

TEST_F(GraphItemTest, SetPositionStoresFiniteValuesAndMarksTheBuffer) {
  const struct {
    double Value;
    double Expected;
  } cases[] = {{5.5, 5.5}, {-2, -2}, {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 0}, {-std::numeric_limits<double>::infinity(), 0}};
  for (const auto& c : cases) {
    Graph->SetUpdateVertexBuffer(false);
    Graph->SetPosition(c.Value);
    EXPECT_EQ(Graph->Position(), c.Expected) << c.Value;
    EXPECT_TRUE(Graph->UpdateVertexBuffer());
  }
}

// Two graph items selected 10..20 each in an item of length 100; the
// operation runs on the first one.
enum class TSelectOperation { SelectAll, SelectFromBeginning, SelectToEnd };

struct TSelectCase {
  TSelectOperation Operation;
  bool Linked;
  double FirstStart, FirstEnd, SecondStart, SecondEnd;
};

class SelectTable : public GraphItemTest, public testing::WithParamInterface<TSelectCase> {};

TEST_P(SelectTable, SelectsThisGraphItemOrAllWhenLinkedThenFiresOnSelection) {
  TWavescopeGraphItem* second = Item->GraphItems.Add();
  Item->SetLength(100);
  for (TWavescopeGraphItem* g : {Graph, second}) {
    g->SelectionStart = 10;
    g->SelectionEnd = 20;
  }
  Item->SelectionMultiLinked = GetParam().Linked;
  int events = 0;
  Component.OnSelection = [&](TWavescope3DBase* sender, TWavescopeItem* item, TWavescopeGraphItem* graphItem) {
    ++events;
    EXPECT_EQ(sender, &Component);
    EXPECT_EQ(item, Item);
    EXPECT_EQ(graphItem, Graph);
  };
  switch (GetParam().Operation) {
    case TSelectOperation::SelectAll: Graph->SelectAll(); break;
    case TSelectOperation::SelectFromBeginning: Graph->SelectFromBeginning(); break;
    case TSelectOperation::SelectToEnd: Graph->SelectToEnd(); break;
  }
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Graph->SelectionStart, GetParam().FirstStart);
  EXPECT_EQ(Graph->SelectionEnd, GetParam().FirstEnd);
  EXPECT_EQ(second->SelectionStart, GetParam().SecondStart);
  EXPECT_EQ(second->SelectionEnd, GetParam().SecondEnd);
  EXPECT_EQ(Item->SelectionStart, 0);  // the item's own selection is not touched
  EXPECT_EQ(Item->SelectionEnd, 100);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectTable,
                         testing::Values(TSelectCase{TSelectOperation::SelectAll, false, 0, 100, 10, 20},
                                         TSelectCase{TSelectOperation::SelectAll, true, 0, 100, 0, 100},
                                         TSelectCase{TSelectOperation::SelectFromBeginning, false, 0, 20, 10, 20},
                                         TSelectCase{TSelectOperation::SelectFromBeginning, true, 0, 20, 0, 20},
                                         TSelectCase{TSelectOperation::SelectToEnd, false, 10, 100, 10, 20},
                                         TSelectCase{TSelectOperation::SelectToEnd, true, 10, 100, 10, 100}));

TEST_F(GraphItemTest, TheSelectionEventNamesNoItemWhenActiveIndexIsOutsideTheList) {
  Component.SetActiveIndexDirectly(5);
  TWavescopeItem* eventItem = Item;
  Component.OnSelection = [&](TWavescope3DBase*, TWavescopeItem* item, TWavescopeGraphItem*) { eventItem = item; };
  Graph->SelectAll();
  EXPECT_EQ(eventItem, nullptr);
}

TEST_F(GraphItemTest, ZoomAsksTheComponentsView) {
  Graph->Zoom();
  ASSERT_EQ(Component.Zooms.size(), 1u);
  EXPECT_EQ(Component.Zooms[0], Graph);
}

TEST_F(GraphItemTest, DeletingTheMiddleOfThreeRenumbersTheLast) {
  TWavescopeGraphItem* second = Item->GraphItems.Add();
  TWavescopeGraphItem* third = Item->GraphItems.Add();
  EXPECT_EQ(third->Index, 2);
  second->Delete();
  ASSERT_EQ(Item->GraphItems.Count(), 2);
  EXPECT_EQ(Item->GraphItems.GetItem(1), third);
  EXPECT_EQ(third->Index, 1);
  EXPECT_THROW(Item->GraphItems.Delete(2), std::out_of_range);
  EXPECT_THROW(Item->GraphItems.GetItem(-1), std::out_of_range);
}

TEST_F(GraphItemTest, FreeingAGraphItemReleasesItsThreeBuffers) {
  TReleaseLog log;
  Graph->VertexBufferSamples = ProbeBuffer(log, Component.CriticalSection);
  Graph->VertexBufferSelection = ProbeBuffer(log, Component.CriticalSection);
  Graph->VertexBufferUser = ProbeBuffer(log, Component.CriticalSection);
  ASSERT_TRUE(Graph->SetSamplesLength(1000));
  Item->GraphItems.Clear();
  EXPECT_EQ(log.Released, 3);
  EXPECT_EQ(Item->GraphItems.Count(), 0);
}

TEST_F(GraphItemTest, SetItemFreesTheOldGraphItemAndAdoptsTheNewOne) {
  TReleaseLog log;
  Graph->VertexBufferSamples = ProbeBuffer(log, Component.CriticalSection);
  Item->GraphItems.Add();
  auto replacement = std::make_unique<TWavescopeGraphItem>(&Item->GraphItems);
  replacement->Index = 7;
  TWavescopeGraphItem* raw = replacement.get();
  Item->GraphItems.SetItem(0, std::move(replacement));
  EXPECT_EQ(log.Released, 1);
  EXPECT_EQ(Item->GraphItems.GetItem(0), raw);
  EXPECT_EQ(raw->Index, 0);
  EXPECT_THROW(Item->GraphItems.SetItem(0, nullptr), std::invalid_argument);
}

}  // namespace
