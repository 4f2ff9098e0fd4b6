// Instance lists (depth order, depth changes, activation, removal), template definitions, the room
// table's run-time rooms, legacy tiles and the room order.
#include <algorithm>

#include "room/RoomTestFixture.h"

#include "room/Collision_Tree.h"
#include "room/Room_Command.h"
#include "room/Room_Walk.h"
#include "room/Room_Main.h"

namespace {

using roomtest::RoomFixture;

class RoomLists : public RoomFixture {
 protected:
  std::vector<int32_t> Order() const {
    std::vector<int32_t> ids;
    for (CInstance* i = room.active.first; i; i = i->m_next) ids.push_back(i->i_id);
    return ids;
  }
};

TEST_F(RoomLists, InstancesStandInDepthOrderAndEqualDepthsKeepCreationOrder) {
  const int32_t o = BoxObject();
  CInstance* a = Make(o);
  CInstance* b = Make(o);
  CInstance* c = Make(o);
  CInstance* front = room.CreateInstanceAtDepth(0, 0, -10, o);
  CInstance* back = room.CreateInstanceAtDepth(0, 0, 10, o);
  EXPECT_EQ(Order(), (std::vector<int32_t>{front->i_id, a->i_id, b->i_id, c->i_id, back->i_id}));
  EXPECT_EQ(room.active.count, 5);
  EXPECT_EQ(room.active.last, back);

  // A depth change re-sorts the instance after its new peers.
  b->i_depth = 10;
  Run_DepthChangeList.AddOnce(b);
  for (int32_t k = 0; k < Run_DepthChangeList.count; ++k) {
    room.Unlink(Run_DepthChangeList.items[k]);
    room.InsertActive(Run_DepthChangeList.items[k]);
  }
  Run_DepthChangeList.Clear();
  EXPECT_EQ(Order(), (std::vector<int32_t>{front->i_id, a->i_id, c->i_id, back->i_id, b->i_id}));
  EXPECT_EQ(room.active.count, 5);
}

TEST_F(RoomLists, RemoveMarkedTakesMarkedInstancesOutOfEveryList) {
  const int32_t o = BoxObject();
  CInstance* a = Make(o);
  CInstance* b = Make(o);
  const int32_t id = b->i_id;
  Run_DepthChangeList.AddOnce(b);
  Command_InstanceDestroy(b);
  EXPECT_EQ(Room_DestroyedCount, 1);
  EXPECT_EQ(room.active.count, 2);  // stays until the removal
  room.RemoveMarked();
  EXPECT_EQ(Order(), std::vector<int32_t>{a->i_id});
  EXPECT_EQ(Instance_Find(id), nullptr);
  EXPECT_EQ(Run_DepthChangeList.count, 0);
  EXPECT_EQ(Object_Data(o)->m_allInstances.count, 1);
  EXPECT_EQ(Room_DestroyedCount, 0);
}

TEST_F(RoomLists, AnInstanceMarkedWhileDeactivatedIsRemovedOnceItIsBack) {
  const int32_t o = BoxObject();
  CInstance* a = Make(o);
  CInstance* b = Make(o);
  b->i_deactivated = true;
  room.ProcessActivations();
  Instance_Mark(b);
  room.RemoveMarked();  // b is not in the active list
  room.RemoveMarked();  // nothing marked since the last removal
  EXPECT_EQ(room.deactivated.first, b);
  b->i_deactivated = false;
  room.ProcessActivations();
  room.RemoveMarked();
  EXPECT_EQ(Order(), std::vector<int32_t>{a->i_id});
  EXPECT_EQ(room.deactivated.count, 0);
}

// The walk with instances fetched ahead visits what a plain walk along the links visits, also when
// the list changes under it, with its recorded order current or stale.
TEST_F(RoomLists, TheWalkWithFetchingAheadVisitsWhatAPlainWalkVisits) {
  const int32_t o = BoxObject();
  struct Case {
    const char* name;
    bool join;    // an instance is made while the third is visited
    float depth;  // at this depth
    bool leave;   // the sixth is taken out while the third is visited
  };
  // Positions in the list at the start of the walk, the instance made during it as 99.
  auto visitAll = [&](bool fetchAhead, const Case& c, int32_t recordedWalks) {
    room.Clear();
    std::vector<CInstance*> made;
    for (int32_t k = 0; k < 40; ++k) made.push_back(Make(o));
    for (int32_t r = 0; r < recordedWalks; ++r) Room_WalkActive(&room, 0, 0, [](CInstance*) {});
    CInstance* joined = nullptr;
    std::vector<int32_t> seen;
    auto visit = [&](CInstance* i) {
      const auto at = std::find(made.begin(), made.end(), i);
      seen.push_back(i == joined ? 99 : int32_t(at - made.begin()));
      if (i != made[2]) return;
      if (c.join) joined = room.CreateInstanceAtDepth(0, 0, c.depth, o);
      if (c.leave) room.RemoveInstance(made[5]);
    };
    if (fetchAhead) {
      Room_WalkActive(&room, kInstancePassFields, kInstanceAlarmFields, visit);
    } else {
      for (CInstance* i = room.active.first; i;) {
        CInstance* next = i->m_next;
        visit(i);
        i = next;
      }
    }
    return seen;
  };
  for (const Case& c : {Case{"unchanged", false, 0, false}, Case{"joins behind", true, 5, false},
                        Case{"joins in front", true, -5, false}, Case{"leaves", false, 0, true},
                        Case{"joins and leaves", true, 5, true}}) {
    SCOPED_TRACE(c.name);
    const std::vector<int32_t> expected = visitAll(false, c, 0);
    for (int32_t recorded : {0, 1, 2}) EXPECT_EQ(visitAll(true, c, recorded), expected) << recorded;
  }
}

int32_t CountIn(const RTreeRect& area) {
  int32_t found = 0;
  Collision_Tree()->Search(
      area, [](CInstance*, void* n) { return ++*static_cast<int32_t*>(n), true; }, &found);
  return found;
}

TEST_F(RoomLists, MoreThan250DestructionsRebuildTheCollisionTreeAndExactly250DoNot) {
  g_GameOptions.collisionTree = true;
  const int32_t o = BoxObject();
  const RTreeRect everywhere{-100000, -100000, 100000, 100000}, farAway{5000, 5000, 5100, 5100};
  for (int32_t destroyed : {250, 251}) {
    SCOPED_TRACE(destroyed);
    std::vector<CInstance*> made;
    for (int32_t k = 0; k < 300; ++k) made.push_back(Make(o, float(k % 40) * 20, float(k / 40) * 20));
    // A survivor whose box changed without its key: only a rebuilt tree keys it where it is now.
    made.back()->i_bbox = InstanceBBox{5000, 5000, 5015, 5015};
    for (int32_t k = 0; k < destroyed; ++k) Command_InstanceDestroy(made[size_t(k)]);
    room.RemoveMarked();
    EXPECT_EQ(CountIn(farAway), destroyed == 251 ? 1 : 0);
    EXPECT_EQ(CountIn(everywhere), 300 - destroyed);
    EXPECT_EQ(room.active.count, 300 - destroyed);
    for (CInstance* i = room.active.first; i; i = i->m_next) Command_InstanceDestroy(i);
    Room_SetDestroyedCount(0);
    room.RemoveMarked();
    EXPECT_EQ(CountIn(everywhere), 0);
  }
}

TEST_F(RoomLists, ActivationMovesInstancesBetweenTheListsAndTheObjectLists) {
  const int32_t o = BoxObject();
  CInstance* a = Make(o);
  CInstance* b = Make(o);
  CInstance* c = Make(o);
  b->i_deactivated = true;
  room.ProcessActivations();
  EXPECT_EQ(Order(), (std::vector<int32_t>{a->i_id, c->i_id}));
  EXPECT_EQ(room.deactivated.count, 1);
  EXPECT_EQ(room.deactivated.first, b);
  EXPECT_EQ(Instance_Find(b->i_id), b);  // keeps its id-map entry
  EXPECT_EQ(Command_InstanceNumber(o), 2);
  EXPECT_EQ(Object_Data(o)->m_instances.count, 2);

  b->i_deactivated = false;
  room.ProcessActivations();
  EXPECT_EQ(Order(), (std::vector<int32_t>{a->i_id, c->i_id, b->i_id}));
  EXPECT_EQ(room.deactivated.count, 0);
  EXPECT_EQ(Command_InstanceNumber(o), 3);

  // Deactivated and reactivated within one step: it stays where it is.
  a->i_deactivated = true;
  a->i_deactivated = false;
  room.ProcessActivations();
  EXPECT_EQ(Order(), (std::vector<int32_t>{a->i_id, c->i_id, b->i_id}));
}

// The ids of a list from its first instance, checked against its back links, its last instance and
// its count.
std::vector<int32_t> Ids(const InstanceList& list) {
  std::vector<int32_t> ids;
  const CInstance* previous = nullptr;
  for (const CInstance* i = list.first; i; previous = i, i = i->m_next) {
    EXPECT_EQ(i->m_prev, previous);
    ids.push_back(i->i_id);
  }
  EXPECT_EQ(list.last, previous);
  EXPECT_EQ(list.count, int32_t(ids.size()));
  return ids;
}

// An instance whose (de)activation waits for the list pass is still in the list it was in: a removal
// or a re-sort takes it from there, wherever it stands in it, and the other list stays as it was.
TEST_F(RoomLists, AnInstanceWaitingForTheListPassIsTakenFromTheListItIsIn) {
  const int32_t o = BoxObject();
  for (int at = 0; at < 3; ++at) {
    SCOPED_TRACE(at);
    CInstance* awake[] = {Make(o), Make(o), Make(o)};
    CInstance* asleep[] = {Make(o), Make(o), Make(o)};
    for (CInstance* i : asleep) i->i_deactivated = true;
    room.ProcessActivations();
    ASSERT_EQ(room.deactivated.count, 3);

    // Destroyed while its deactivation is pending: it leaves the active list.
    CInstance* gone = awake[at];
    gone->i_deactivated = true;
    PendingActivations.AddOnce(gone);
    Command_InstanceDestroy(gone);
    room.RemoveMarked();
    std::vector<int32_t> kept;
    for (CInstance* i : awake)
      if (i != gone) kept.push_back(i->i_id);
    EXPECT_EQ(Ids(room.active), kept);
    EXPECT_EQ(Ids(room.deactivated), (std::vector<int32_t>{asleep[0]->i_id, asleep[1]->i_id, asleep[2]->i_id}));
    EXPECT_FALSE(PendingActivations.Contains(gone));
    EXPECT_EQ(Command_InstanceNumber(-3), 2);

    // Re-sorted while its activation is pending: it stays in the deactivated list until the pass.
    CInstance* waking = asleep[at];
    waking->i_deactivated = false;
    Room_RelinkActive(&room, waking);
    EXPECT_EQ(Ids(room.active), kept);
    EXPECT_EQ(Ids(room.deactivated).size(), 3u);
    room.ProcessActivations();
    PendingActivations.Clear();
    EXPECT_EQ(Ids(room.active).size(), 3u);
    EXPECT_EQ(Ids(room.deactivated).size(), 2u);

    for (CInstance* i = room.deactivated.first; i; i = i->m_next) i->i_deactivated = false;
    room.ProcessActivations();
    for (CInstance* i = room.active.first; i; i = i->m_next) Command_InstanceDestroy(i);
    room.RemoveMarked();
    ASSERT_EQ(Ids(room.active).size(), 0u);
  }
}

TEST_F(RoomLists, InstanceDefinitionsGetFreshIdsAndNoCreationCode) {
  iospack::Room loaded;
  loaded.name = "room_loaded";
  loaded.instances = {{0, 0, 0, 100001, 4, 1, 1, 0xFFFFFFFF, 0}};  // takes code-list position 0
  iospack::Room empty;
  empty.name = "room_empty";
  ASSERT_TRUE(LoadRooms({loaded, empty}));
  ASSERT_NE(CodeList_Get(0), nullptr);
  const int32_t o = BoxObject();
  Instance_SetLastId(200000);
  CRoom* target = Room_Data(1);
  const int32_t first = target->AddInstanceDef(16.7f, 32.2f, o);
  const int32_t second = target->AddInstanceDef(0, 0, o);
  EXPECT_EQ(first, 200001);
  EXPECT_EQ(second, 200002);

  room.CopyFrom(target, true);
  CInstance* made = Instance_Find(first);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->i_x, 16.0f);
  EXPECT_EQ(made->i_y, 32.0f);
  EXPECT_EQ(made->m_creationCode, nullptr);  // not the entry the loader appended first

  // The room was loaded without instances, so its list is not marked: a duplicate copies none of
  // the definitions added since. A room loaded with instances has its list copied whole, the added
  // definitions included.
  const int32_t copy = Room_Duplicate(1);
  ASSERT_EQ(copy, 2);
  EXPECT_EQ(Room_Data(copy)->roomTemplate->instanceCount, 0);
  EXPECT_TRUE(Room_Data(copy)->ownsTemplate);
  Room_Data(0)->AddInstanceDef(1, 2, o);
  const int32_t full = Room_Duplicate(0);
  EXPECT_EQ(Room_Data(full)->roomTemplate->instanceCount, 2);
  // A duplicate marks its own list: definitions added to it are copied by its duplicate.
  Room_Data(copy)->AddInstanceDef(3, 4, o);
  EXPECT_EQ(Room_Data(Room_Duplicate(copy))->roomTemplate->instanceCount, 1);

  // Clearing the definitions has no effect.
  target->ClearInstanceDefs();
  EXPECT_EQ(target->roomTemplate->instanceCount, 2);
}

TEST_F(RoomLists, AddedRoomsAreNamedByTheirIndexAndAssigningKeepsEveryRoomIntact) {
  iospack::Room a;
  a.name = "room_a";
  a.instances = {{5, 5, 0, 100001, -1, 1, 1, 0xFFFFFFFF, 0}};
  iospack::Room b;
  b.name = "room_b";
  ASSERT_TRUE(LoadRooms({a, b, std::nullopt, std::nullopt, std::nullopt}));
  BoxObject();
  EXPECT_EQ(Room_Add(), 5);
  EXPECT_EQ(Room_Add(), 6);
  EXPECT_STREQ(Room_GetName(6), "__newroom6");
  EXPECT_EQ(Room_Duplicate(3), -1);
  EXPECT_FALSE(Room_Assign(0, 3));

  // The running room was built from room 0; replacing room 0 releases the old record but not
  // the template the running room still uses.
  room.CopyFrom(Room_Data(0), true);
  CRoom* old = Room_Data(0);
  ASSERT_TRUE(Room_Assign(0, 0));
  EXPECT_NE(Room_Data(0), old);
  EXPECT_STREQ(Room_GetName(0), "room_a");
  ASSERT_TRUE(Room_Assign(1, 0));
  EXPECT_EQ(Room_Data(1)->active.count, 0);  // a template: no instances until it starts
  EXPECT_EQ(Room_Data(1)->roomTemplate->instanceCount, 1);
  EXPECT_EQ(room.roomTemplate->instanceCount, 1);
  room.Clear();
  room.CopyFrom(Room_Data(1), true);
  EXPECT_EQ(room.active.count, 1);
}

TEST_F(RoomLists, TilesAreFoundSortedAndRemovedByDepth) {
  RoomTile t;
  t.width = t.height = 32;
  t.depth = 5;
  const int32_t i0 = room.AppendTile(t);
  t.x = 16;
  const int32_t i1 = room.AppendTile(t);
  t.x = 100;
  t.depth = 9;
  room.AppendTile(t);
  EXPECT_EQ(room.tileCapacity, 10);
  EXPECT_EQ(room.tiles[i1].id, room.tiles[i0].id + 1);
  EXPECT_EQ(room.FindTile(room.tiles[i1].id), i1);

  EXPECT_EQ(room.FindTileAt(5, 28, 10), 1);  // centre (32, 16) is nearer than (16, 16)
  EXPECT_EQ(room.FindTileAt(5, 24, 16), 0);  // a tie: the earlier tile
  EXPECT_EQ(room.FindTileAt(9, 20, 10), -1);

  room.SortTiles();
  EXPECT_EQ(room.tiles[0].depth, 9.0f);
  EXPECT_EQ(room.tiles[1].x, 0.0f);  // equal depths keep their order
  EXPECT_EQ(room.tiles[2].x, 16.0f);

  room.DeleteTilesAt(5, 40, 5);
  EXPECT_EQ(room.tileCount, 2);
  room.DeleteTileLayer(5);
  room.DeleteTile(0);
  EXPECT_EQ(room.tileCount, 0);
  EXPECT_EQ(room.tiles, nullptr);
  room.AppendTile(t);
  EXPECT_EQ(room.tileCapacity, 10);
}

TEST_F(RoomLists, RoomChangesFollowTheRoomOrder) {
  ASSERT_TRUE(LoadRooms({iospack::Room{}, iospack::Room{}, iospack::Room{}}));
  g_General.roomOrder = {2, 0, 1};
  EXPECT_EQ(Room_First(), 2);
  EXPECT_EQ(Room_Last(), 1);
  EXPECT_EQ(Room_Next(2), 0);
  EXPECT_EQ(Room_Previous(1), 0);
  EXPECT_EQ(Room_Previous(7), -1);

  Run_SetRoomIndex(0);
  Command_RoomGotoNext();
  EXPECT_EQ(NewRoom, 1);
  Run_SetRoomIndex(1);
  Command_RoomGotoNext();
  EXPECT_EQ(NewRoom, -400);
  ASSERT_FALSE(capture.reports.empty());
  EXPECT_NE(capture.reports.back().find("Moving to next room after the last room."), std::string::npos);
}

}  // namespace
