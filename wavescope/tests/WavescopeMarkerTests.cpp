// Markers: the add and delete events with their veto, and handlers that change
// the list while the event runs (the host deletes a marker's partner from
// inside a delete, with its handler detached). Every case starts from the
// markers A, B, C and ends with every Index equal to its position.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace {

using namespace modeltest;

class MarkerTest : public testing::Test {
 public:
  void SetUp() override {
    for (const char* name : {"A", "B", "C"}) Markers().Add()->Name = name;
  }
  TWavescopeMarkers& Markers() { return Item->Markers; }
  // Names in list order; checks the Index of each on the way.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < Markers().Count(); ++i) {
      EXPECT_EQ(Markers().GetItem(i)->Index, i);
      names.push_back(Markers().GetItem(i)->Name);
    }
    return names;
  }
  // Deletes a marker from inside a handler the way the host does: with the
  // handler detached, put back afterwards.
  void DeleteDetached(int index) {
    TWavescope3DOnMarkerChangeEvent saved = Component.OnMarkerChange;
    Component.OnMarkerChange = nullptr;
    Markers().Delete(index);
    Component.OnMarkerChange = saved;
  }

  TTestWavescope Component;
  TWavescopeItem* Item = Component.Items().Add();
};

TEST_F(MarkerTest, AddAppendsAMarkerWithTheDefaults) {
  TWavescopeMarker* marker = Markers().Add();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->Index, 3);
  EXPECT_EQ(marker->Position, 0);
  EXPECT_EQ(marker->Color, 0xC0C0C0u);
  EXPECT_TRUE(marker->Movable);
  EXPECT_TRUE(marker->Deletable);
  EXPECT_EQ(marker->User, 0);
  EXPECT_EQ(marker->Owner, &Markers());
}

TEST_F(MarkerTest, TheAddEventComesBeforeTheCallerSetsTheMarker) {
  int events = 0;
  Component.OnMarkerChange = [&](TWavescope3DBase* sender, TWavescopeItem* item, TWavescopeMarker* marker,
                                 TWavescopeMarkerChangeType change, bool& allow) {
    ++events;
    EXPECT_EQ(sender, &Component);
    EXPECT_EQ(item, Item);
    EXPECT_EQ(change, TWavescopeMarkerChangeType::wsmctAdd);
    EXPECT_TRUE(allow);
    EXPECT_EQ(marker->Index, 3);
    EXPECT_EQ(marker->Position, 0);
    EXPECT_TRUE(marker->Name.empty());
  };
  Markers().Add()->Name = "D";
  EXPECT_EQ(events, 1);
}

// What a handler of the add event does to the list, and whether it allows.
struct TAddCase {
  const char* Name;
  std::function<void(MarkerTest&, TWavescopeMarker*)> Handler;
  bool Allow;
  bool ReturnsMarker;
  std::vector<std::string> Expected;  // the added marker is named "new"
};

class AddVetoTable : public MarkerTest, public testing::WithParamInterface<TAddCase> {};

TEST_P(AddVetoTable, RemovesTheVetoedMarkerItselfWhateverTheHandlerDid) {
  const TAddCase& c = GetParam();
  Component.OnMarkerChange = [&](TWavescope3DBase*, TWavescopeItem*, TWavescopeMarker* marker,
                                 TWavescopeMarkerChangeType change, bool& allow) {
    if (change != TWavescopeMarkerChangeType::wsmctAdd) return;
    marker->Name = "new";
    c.Handler(*this, marker);
    allow = c.Allow;
  };
  TWavescopeMarker* added = Markers().Add();
  EXPECT_EQ(added != nullptr, c.ReturnsMarker);
  if (added) {
    EXPECT_EQ(added->Name, "new");
  }
  EXPECT_EQ(Names(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddVetoTable,
    testing::Values(
        TAddCase{"Allowed", [](MarkerTest&, TWavescopeMarker*) {}, true, true, {"A", "B", "C", "new"}},
        TAddCase{"Vetoed", [](MarkerTest&, TWavescopeMarker*) {}, false, false, {"A", "B", "C"}},
        // Deleting A moves the new marker from position 3 to 2.
        TAddCase{"VetoedAfterDeletingAnother",
                 [](MarkerTest& fixture, TWavescopeMarker*) { fixture.DeleteDetached(0); }, false,
                 false, {"B", "C"}},
        TAddCase{"AllowedAfterDeletingAnother",
                 [](MarkerTest& fixture, TWavescopeMarker*) { fixture.DeleteDetached(0); }, true,
                 true, {"B", "C", "new"}},
        TAddCase{"VetoedAfterClearing",
                 [](MarkerTest& fixture, TWavescopeMarker*) { fixture.Markers().Clear(); }, false,
                 false, {}},
        TAddCase{"AllowedAfterDeletingItself",
                 [](MarkerTest& fixture, TWavescopeMarker* m) { fixture.DeleteDetached(m->Index); },
                 true, false, {"A", "B", "C"}},
        // The handler's own marker lands behind the new one.
        TAddCase{"VetoedAfterAddingAnother",
                 [](MarkerTest& fixture, TWavescopeMarker*) {
                   TWavescope3DOnMarkerChangeEvent saved = fixture.Component.OnMarkerChange;
                   fixture.Component.OnMarkerChange = nullptr;
                   fixture.Markers().Add()->Name = "E";
                   fixture.Component.OnMarkerChange = saved;
                 },
                 false, false, {"A", "B", "C", "E"}}),
    [](const testing::TestParamInfo<TAddCase>& param) { return std::string(param.param.Name); });

TEST_F(MarkerTest, AVetoedDeleteChangesNothing) {
  Component.OnMarkerChange = [&](TWavescope3DBase*, TWavescopeItem*, TWavescopeMarker* marker,
                                 TWavescopeMarkerChangeType change, bool& allow) {
    EXPECT_EQ(change, TWavescopeMarkerChangeType::wsmctDelete);
    EXPECT_EQ(marker->Name, "B");
    allow = false;
  };
  EXPECT_FALSE(Markers().Delete(1));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(MarkerTest, DeleteFreesTheRightMarkerAfterTheHandlerDeletedItsPartner) {
  // The host's pairs: deleting B (the end of pair A-B) deletes its start A first.
  Component.OnMarkerChange = [&](TWavescope3DBase*, TWavescopeItem*, TWavescopeMarker* marker,
                                 TWavescopeMarkerChangeType, bool&) { DeleteDetached(marker->Index - 1); };
  EXPECT_TRUE(Markers().Delete(1));
  EXPECT_EQ(Names(), (std::vector<std::string>{"C"}));
}

TEST_F(MarkerTest, DeleteReportsAMarkerTheHandlerFreedAlready) {
  Component.OnMarkerChange = [&](TWavescope3DBase*, TWavescopeItem*, TWavescopeMarker* marker,
                                 TWavescopeMarkerChangeType, bool&) { DeleteDetached(marker->Index); };
  EXPECT_FALSE(Markers().Delete(0));
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(MarkerTest, AHandlerMayDetachItselfWhileItRuns) {
  int events = 0;
  Component.OnMarkerChange = [&, guard = std::make_shared<int>(7)](TWavescope3DBase*, TWavescopeItem*,
                                                                   TWavescopeMarker*, TWavescopeMarkerChangeType,
                                                                   bool&) {
    Component.OnMarkerChange = nullptr;  // destroys the event's copy of this handler
    events += *guard;                    // the capture must still be alive
  };
  EXPECT_TRUE(Markers().Delete(2));
  EXPECT_EQ(events, 7);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(MarkerTest, DeleteFailsForAnIndexOutsideTheList) {
  EXPECT_THROW(Markers().Delete(3), std::out_of_range);
  EXPECT_THROW(Markers().Delete(-1), std::out_of_range);
}

TEST_F(MarkerTest, AMarkerDeletesItselfThroughItsOwner) {
  EXPECT_TRUE(Markers().GetItem(0)->Delete());
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C"}));
  TWavescopeMarker orphan(nullptr);
  EXPECT_FALSE(orphan.Delete());
}

TEST_F(MarkerTest, ClearFiresNoEvent) {
  int events = 0;
  Component.OnMarkerChange = [&](TWavescope3DBase*, TWavescopeItem*, TWavescopeMarker*, TWavescopeMarkerChangeType,
                                 bool&) { ++events; };
  Markers().Clear();
  EXPECT_EQ(Markers().Count(), 0);
  EXPECT_EQ(events, 0);
}

}  // namespace
