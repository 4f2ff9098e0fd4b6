/*
 * Checks the object table from two sides: objects written into a game image and read back through
 * the OBJT chunk, and objects made directly in memory with the fixture's AddObject and AddEvent.
 * Load carries an iospack model through BuildGame and FindChunkOffset into Object_LoadChunk, and
 * leaves the bytes in the fixture so that a test can damage them and load again. Tests in memory
 * change parents or events first and then call Object_LinkParents or Object_BuildEventLists, since
 * the parent pointers, dispatch lists and collision pairs are derived data. The table, the pair
 * list, the format version and the options are global state that the tests share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "object/ObjectTestFixture.h"
#include "option/Option_Main.h"
#include "platform/Platform_Console.h"
#include "run/Run_General.h"

namespace {

using objtest::GameFixture;

class Objects : public GameFixture {
 protected:
  void TearDown() override {
    // Load sets this global, so it goes back to 0 for tests that do not load a chunk.
    g_General.formatVersion = 0;
    GameFixture::TearDown();
  }

  // Writes the objects with the authoring library and reads the chunk back with the runner.
  bool Load(const std::vector<std::optional<iospack::Object>>& objects, uint8_t version = 15) {
    iospack::Game game;
    game.general.version = version;
    game.objects = objects;
    bytes = iospack::BuildGame(game);
    // Object_LoadChunk gets no version argument. The version has to stand in this global before
    // the call, and it must match the one the image was written with.
    g_General.formatVersion = version;
    const size_t at = iospack::FindChunkOffset(bytes, "OBJT");
    if (at == SIZE_MAX) return false;
    // A chunk starts with a four-byte tag and a four-byte size, so the size lies at +4 and the
    // data at +8. The copy through memcpy avoids reading a uint32_t from an unaligned address.
    uint32_t size;
    std::memcpy(&size, &bytes[at + 4], 4);
    // The image spans the whole file, not just the chunk, because the offsets inside the chunk
    // count from the start of the file.
    image = GameImage{bytes.data(), bytes.size()};
    chunk = at + 8;
    chunkSize = size;
    // Empties the table first, so a test may call Load several times and still find its first
    // object at index 0.
    Object_InitTable();
    return Object_LoadChunk(bytes.data() + chunk, chunkSize, image);
  }

  // A parent of -1 means none. Each event is a type, a sub-number and a code index: {EVENT_ALARM,
  // 5, 3} is alarm 5 running code 3.
  static iospack::Object Obj(const char* name, int32_t parent = -1, std::vector<iospack::ObjectEvent> events = {}) {
    iospack::Object o;
    o.name = name;
    o.parent = parent;
    o.events = std::move(events);
    return o;
  }

  std::vector<uint8_t> bytes;
  // Holds a raw pointer into bytes, so it must be built again whenever bytes is assigned, since
  // the vector may move its storage.
  GameImage image;
  // File offset of the first data byte, past the eight-byte header. The damage test pokes the
  // object count at chunk and the first object offset at chunk + 4.
  size_t chunk = 0;
  uint32_t chunkSize = 0;
};

TEST_F(Objects, LoadReadsRecordsFlagsAndEventsWrittenByTheAuthoringLibrary) {
  iospack::Object a = Obj("obj_a", -1, {{EVENT_STEP, 0, 2}, {EVENT_ALARM, 5, 3}});
  a.sprite = 4;
  a.solid = true;
  a.visible = false;
  a.persistent = true;
  a.depth = -10;
  a.mask = 7;
  iospack::Object c = Obj("obj_c", 0, {{EVENT_CREATE, 0, 1}});
  // The empty entry in the middle keeps its index, so obj_c stays object 2 and its parent number 0
  // still means obj_a.
  ASSERT_TRUE(Load({a, std::nullopt, c}));
  // The count includes the hole at index 1: it is the bound for a loop over indices, not the
  // number of objects that exist.
  EXPECT_EQ(Object_Count(), 3);
  EXPECT_FALSE(Object_Exists(1));
  CObjectTL* oa = Object_Data(0);
  ASSERT_NE(oa, nullptr);
  EXPECT_STREQ(oa->m_name, "obj_a");
  EXPECT_EQ(oa->m_spriteIndex, 4);
  // Only the low three flag bits are compared, so a higher bit set elsewhere does not disturb the
  // check.
  EXPECT_EQ(oa->m_flags & 7u, OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT);
  EXPECT_EQ(oa->m_depth, -10);
  EXPECT_EQ(oa->m_maskIndex, 7);
  // An alarm event with sub-number 5 makes entries 0 to 4 empty.
  EXPECT_EQ(oa->m_events[EVENT_ALARM].count, 6);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(oa->GetEvent(EVENT_ALARM, s), nullptr);
  ASSERT_NE(oa->GetEvent(EVENT_ALARM, 5), nullptr);
  EXPECT_EQ(oa->GetEvent(EVENT_ALARM, 5)->m_code->m_index, 3);
  // Loading links the parents itself. The test makes no call to Object_LinkParents before it
  // follows the pointer.
  EXPECT_EQ(Object_Data(2)->m_parent, oa);
  EXPECT_EQ(Object_Find("obj_c"), 2);
  EXPECT_STREQ(Object_GetName(2), "obj_c");
  // A negative index and a hole in the table both give the placeholder text rather than a null
  // pointer, so callers can print the result directly.
  EXPECT_STREQ(Object_GetName(-5), "<undefined>");
  EXPECT_STREQ(Object_GetName(1), "<undefined>");
}

TEST_F(Objects, PhysicsFieldsFollowTheFormatVersion) {
  iospack::Object p = Obj("phys");
  p.usesPhysics = true;
  p.shape = 2;
  p.friction = 0.7f;
  p.awake = false;
  p.kinematic = true;
  p.shapePoints = {{0, 0}, {4, 0}, {4, 4}};
  // The same object is written at three versions. At 5 no physics is read; at 8 physics is read
  // but friction, awake and kinematic take the defaults 0.2, true and false; at 9 the written 0.7,
  // false and true come back.
  struct Case {
    uint8_t version;
    bool physics;
    float friction;
    bool awake, kinematic;
  } cases[] = {{5, false, 0, false, false}, {8, true, 0.2f, true, false}, {9, true, 0.7f, false, true}};
  for (const Case& k : cases) {
    ASSERT_TRUE(Load({p}, k.version)) << int(k.version);
    CObjectTL* o = Object_Data(0);
    EXPECT_EQ(o->m_usesPhysics, k.physics) << int(k.version);
    if (!k.physics) continue;
    // Exact comparison is right here: the value is either the same float constant or its bits
    // carried through the file.
    EXPECT_EQ(o->m_friction, k.friction);
    EXPECT_EQ(o->m_awake, k.awake);
    EXPECT_EQ(o->m_kinematic, k.kinematic);
    ASSERT_EQ(o->m_shapePointCount, 3);
    EXPECT_EQ(o->m_shapePoints[2].y, 4.0f);
  }
}

TEST_F(Objects, DamagedChunksFailWithoutReadingOutsideTheImage) {
  ASSERT_TRUE(Load({Obj("a", -1, {{EVENT_STEP, 0, 1}}), Obj("b")}));
  const std::vector<uint8_t> good = bytes;
  // Overwrites four bytes at a file offset, in the byte order of the machine.
  auto word = [&](size_t pos, uint32_t v) { std::memcpy(&bytes[pos], &v, 4); };
  // Runs the loader on the current bytes with the chunk position and size found by Load, so a
  // damaged image is not searched for its chunk again.
  auto reload = [&]() {
    Object_InitTable();
    return Object_LoadChunk(bytes.data() + chunk, chunkSize, image);
  };
  // A count that lies about the entries.
  word(chunk, 1000000);
  // The chunk's first word is the object count. A million four-byte offsets would need about 4 MB,
  // far more than chunkSize, so the load must refuse.
  EXPECT_FALSE(reload());
  // An object offset past the end of the file.
  bytes = good;
  image = GameImage{bytes.data(), bytes.size()};
  word(chunk + 4, uint32_t(bytes.size() + 100));
  EXPECT_FALSE(reload());
  // A chunk cut short.
  bytes = good;
  image = GameImage{bytes.data(), bytes.size()};
  // Six bytes hold the four-byte count and only half of the first offset.
  EXPECT_FALSE(Object_LoadChunk(bytes.data() + chunk, 6, image));
  // Every single byte of the records changed to 0xFF in turn: never a crash.
  for (size_t pos = chunk; pos < chunk + chunkSize; ++pos) {
    // Restoring the good bytes first makes sure that exactly one byte differs in each round.
    bytes = good;
    image = GameImage{bytes.data(), bytes.size()};
    bytes[pos] = 0xFF;
    // The result is not checked, because 0xFF in a plain value such as a depth still gives a
    // record that loads. The round only has to come back.
    reload();
  }
}

TEST_F(Objects, ParentChainLookups) {
  // Three chains are built: x with child y and grandchild z, p with child b, and a alone.
  const int32_t x = AddObject();
  const int32_t y = AddObject(x);
  const int32_t z = AddObject(y);
  const int32_t p = AddObject();
  const int32_t b = AddObject(p);
  const int32_t a = AddObject();
  AddEvent(x, EVENT_STEP, 0, 1);
  AddEvent(a, EVENT_COLLISION, p, 2);
  // The inherited lookup hands out the ancestor's own CEvent, not a copy, while the plain GetEvent
  // on z finds nothing.
  EXPECT_EQ(Object_Data(z)->GetEventRecursive(EVENT_STEP, 0), Object_Data(x)->GetEvent(EVENT_STEP, 0));
  EXPECT_EQ(Object_Data(z)->GetEvent(EVENT_STEP, 0), nullptr);
  EXPECT_TRUE(Object_Data(z)->HasEventRecursive(EVENT_STEP, 0));
  EXPECT_TRUE(Object_Data(z)->IsDescendantOf(x));
  // Descent is strict: an object does not descend from itself.
  EXPECT_FALSE(Object_Data(x)->IsDescendantOf(x));
  EXPECT_FALSE(Object_Data(z)->IsDescendantOf(p));
  // A collision handler written for the other object's parent applies to the other object.
  EXPECT_NE(Object_Data(a)->GetEventRecursive(EVENT_COLLISION, b), nullptr);
  // HasEventRecursive does not climb the other object's parents as GetEventRecursive does, so the
  // two give different answers for the same collision number.
  EXPECT_FALSE(Object_Data(a)->HasEventRecursive(EVENT_COLLISION, b));
  // None of the lookups above may report an error; a handler that is not there is a normal answer.
  // Only the bad arguments below, type 12 and sub-number -1, lead to a report.
  EXPECT_TRUE(capture.reports.empty());
  EXPECT_EQ(Object_Data(a)->GetEvent(12, 0), nullptr);
  EXPECT_EQ(Object_Data(a)->GetEvent(EVENT_STEP, -1), nullptr);
  ASSERT_FALSE(capture.reports.empty());
  EXPECT_NE(capture.reports[0].find("Invalid event argument"), std::string::npos);
}

TEST_F(Objects, AParentCycleInTheDataDoesNotHangLookups) {
  const int32_t a = AddObject();
  const int32_t b = AddObject(a);
  // Closes the loop a, b, a. Writing the index does not move the m_parent pointer, so
  // Object_LinkParents has to follow.
  Object_Data(a)->m_parentIndex = b;
  Object_LinkParents();
  EXPECT_EQ(Object_Data(a)->GetEventRecursive(EVENT_STEP, 0), nullptr);
  EXPECT_TRUE(Object_Data(a)->IsDescendantOf(b));
  CInstance* i = Create(a);
  // The instance of a is listed under its ancestor b once, although going round the loop would
  // meet b again and again.
  EXPECT_EQ(Object_Data(b)->m_allInstances.count, 1);
  // No object here has a step handler, so the call only has to return.
  PerformEvent(i, i, a, EVENT_STEP, 0);
}

TEST_F(Objects, AddedObjectsAreNamedByTheirIndex) {
  // Fills indices 0 to 29, so the next object gets index 30, and its default name carries that
  // number.
  for (int k = 0; k < 30; ++k) AddObject();
  EXPECT_EQ(Object_Add(), 30);
  EXPECT_EQ(Object_Find("__newobject30"), 30);
  EXPECT_EQ(Object_Count(), 31);
}

// The table is walked bucket by bucket (index AND 511), each bucket in ascending index: past 512
// objects, object 512 comes right after object 0, and a name that two objects share finds the one
// of the lower bucket.
TEST_F(Objects, TheTableIsWalkedInTheOrderOfItsBuckets) {
  // Objects 512 to 529 share buckets 0 to 17 with objects 0 to 17.
  for (int k = 0; k < 530; ++k) AddObject();
  Object_Data(100)->SetName("twin");
  // 520 AND 511 is 8, and bucket 8 is walked before bucket 100, so the higher index wins the
  // search.
  Object_Data(520)->SetName("twin");  // bucket 8
  EXPECT_EQ(Object_Find("twin"), 520);
  TErrStreamConsole console;
  tagIConsole* saved = DebugConsole;
  // Object_Prepare prints to the debug console. The console here is a local, so the saved one is
  // put back before the first ASSERT can leave the test and keep a pointer to a dead object.
  Console_SetDebug(&console);
  Object_Prepare();
  Console_SetDebug(saved);
  const std::string text = console.Text();
  const size_t zero = text.find("\tObjects 0: "), far = text.find("\tObjects 512: "), one = text.find("\tObjects 1: ");
  ASSERT_NE(far, std::string::npos);
  EXPECT_LT(zero, far);
  EXPECT_LT(far, one);
}

// An object named as its own parent is linked to itself, as any parent the table holds.
TEST_F(Objects, AnObjectThatIsItsOwnParentIsLinked) {
  const int32_t a = AddObject();
  Object_Data(a)->m_parentIndex = a;
  // Linking must accept the object itself as a parent, and the lookup below must still end
  // although every step up leads back to the same object.
  Object_LinkParents();
  EXPECT_EQ(Object_Data(a)->m_parent, Object_Data(a));
  EXPECT_EQ(Object_Data(a)->GetEventRecursive(EVENT_STEP, 0), nullptr);
}

// A full dispatch list grows by five entries.
TEST_F(Objects, DispatchListsGrowByFiveEntries) {
  const int32_t top = AddObject();
  // With top this makes six objects that answer the step event. Five fill the first allocation and
  // the sixth raises the capacity to 10.
  for (int k = 0; k < 5; ++k) AddObject(top);
  AddEvent(top, EVENT_STEP, 0, 1);
  Object_BuildEventLists();
  EXPECT_EQ(Object_EventList(EVENT_STEP, 0).count, 6);
  EXPECT_EQ(Object_EventList(EVENT_STEP, 0).capacity, 10);
}

TEST_F(Objects, DispatchListsIncludeInheritedHandlersAndStopAtTheirLastSubNumber) {
  const int32_t x = AddObject();
  const int32_t y = AddObject(x);
  const int32_t z = AddObject(y);
  const int32_t k = AddObject();
  AddEvent(x, EVENT_STEP, 2, 1);
  AddEvent(k, EVENT_KEYBOARD, 200, 1);
  AddEvent(k, EVENT_KEYBOARD, 65, 1);
  Object_BuildEventLists();
  const EventObjectList& step = Object_EventList(EVENT_STEP, 2);
  // y and z are listed through the handler of x, and the list runs in ascending object index.
  EXPECT_EQ(std::vector<int32_t>(step.objects, step.objects + step.count), (std::vector<int32_t>{x, y, z}));
  EXPECT_EQ(Object_EventList(EVENT_KEYBOARD, 65).count, 1);
  // The handler for key 200 exists but lies past the last sub-number that keyboard lists cover, so
  // it gets no entry, while key 65 does.
  EXPECT_EQ(Object_EventList(EVENT_KEYBOARD, 200).count, 0);
  EXPECT_EQ(Object_EventList(EVENT_STEP, 0).count, 0);
}

TEST_F(Objects, CollisionPairsAreRecordedOnceAndForgottenWithTheirObject) {
  const int32_t a = AddObject();
  const int32_t p = AddObject();
  const int32_t b = AddObject(p);
  AddEvent(a, EVENT_COLLISION, p, 1);
  AddEvent(b, EVENT_COLLISION, a, 2);
  Object_BuildEventLists();
  // (a, p), (a, b) through b's parent; b's own handler for a is the same pair as (a, b).
  ASSERT_EQ(CollisionPairs.count, 2);
  EXPECT_EQ(CollisionPairs.entries[0].object, a);
  EXPECT_EQ(CollisionPairs.entries[1].other, b);
  // An entry also keeps pointers to the object data, which is why deleting an object has to drop
  // its pairs.
  EXPECT_EQ(CollisionPairs.entries[1].otherData, Object_Data(b));
  // The flag marks p too, although p has no handler of its own and is only the target of one.
  for (int32_t o : {a, p, b}) EXPECT_TRUE(Object_Data(o)->m_flags & OBJECT_FLAG_COLLISION_EVENTS) << o;
  CInstance* i = Create(b);
  // Deleting b takes out (a, b) and leaves (a, p). The living instance loses its object pointer
  // and leaves the list of the parent p.
  Object_Delete(b);
  EXPECT_EQ(CollisionPairs.count, 1);
  EXPECT_EQ(CollisionPairs.entries[0].other, p);
  EXPECT_EQ(i->m_object, nullptr);
  EXPECT_EQ(Object_Data(p)->m_allInstances.count, 0);
}

// The lists and pairs hold exactly what the chain lookups answer, over tangled links (a cycle, a
// parent that does not exist, a deleted object, handlers for a missing object), in both modes.
TEST_F(Objects, DispatchListsAndPairsAgreeWithTheChainLookups) {
  std::vector<int32_t> o;
  // The position in the list is the object's index: 1 is a child of 0, 2 and 3 of 1, 5 of 4, 7 of
  // 5, 9 of 8 and 10 of 2. Object 6 names parent 99, which is not in the table.
  for (int32_t parent : {-1, 0, 1, 1, -1, 4, 99, 5, -1, 8, 2}) o.push_back(AddObject(parent));
  Object_Data(8)->m_parentIndex = 9;  // 8 and 9 form a cycle
  // Leaves a hole at 3, which the collision handler of object 5 below still names.
  Object_Delete(3);
  Object_LinkParents();
  AddEvent(0, EVENT_STEP, 1, 1);
  AddEvent(2, EVENT_STEP, 1, 1);
  AddEvent(9, EVENT_OTHER, 4, 1);
  AddEvent(6, EVENT_ALARM, 0, 1);
  AddEvent(1, EVENT_COLLISION, 4, 2);
  AddEvent(8, EVENT_COLLISION, 0, 2);
  AddEvent(5, EVENT_COLLISION, 3, 2);
  AddEvent(7, EVENT_COLLISION, 10, 2);
  AddEvent(10, EVENT_COLLISION, 7, 2);
  const int32_t count = Object_Count();
  for (bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    // With the option on, the pair list stays empty but the collision flags are still set. The
    // checks below cover both.
    g_GameOptions.collisionTree = tree;
    // Clears the flags of the previous round, so that each build is judged only by the flags it
    // sets itself.
    for (int32_t i = 0; i < count; ++i)
      if (CObjectTL* d = Object_Data(i)) d->m_flags &= ~OBJECT_FLAG_COLLISION_EVENTS;
    Object_BuildEventLists();
    for (auto [type, sub] : {std::pair{EVENT_STEP, 1}, {EVENT_OTHER, 4}, {EVENT_ALARM, 0}, {EVENT_STEP, 0}}) {
      // The expected list comes from asking each existing object in turn, in ascending index. That
      // is slow, but it does not depend on the list building under test.
      std::vector<int32_t> expected;
      for (int32_t i = 0; i < count; ++i)
        if (Object_Data(i) && Object_Data(i)->GetEventRecursive(type, sub)) expected.push_back(i);
      const EventObjectList& list = Object_EventList(type, sub);
      EXPECT_EQ(std::vector<int32_t>(list.objects, list.objects + list.count), expected) << type << " " << sub;
    }
    std::vector<std::pair<int32_t, int32_t>> pairs, expectedPairs;
    std::vector<bool> flagged(size_t(count), false);
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t p = 0; p < count && Object_Data(i); ++p) {
        if (!Object_Data(i)->GetEventRecursive(EVENT_COLLISION, p)) continue;
        flagged[size_t(i)] = flagged[size_t(p)] = true;
        // A pair counts once whichever side handles it. Objects 7 and 10 handle each other: (7,
        // 10) is recorded at i = 7, and (10, 7) is skipped at i = 10. An object paired with itself
        // is kept.
        if (std::find(expectedPairs.begin(), expectedPairs.end(), std::pair{p, i}) == expectedPairs.end())
          expectedPairs.emplace_back(i, p);
      }
    }
    for (int32_t k = 0; k < CollisionPairs.count; ++k)
      pairs.emplace_back(CollisionPairs.entries[k].object, CollisionPairs.entries[k].other);
    EXPECT_EQ(pairs, tree ? decltype(pairs){} : expectedPairs);
    for (int32_t i = 0; i < count; ++i) {
      if (Object_Data(i)) {
        EXPECT_EQ((Object_Data(i)->m_flags & OBJECT_FLAG_COLLISION_EVENTS) != 0, flagged[size_t(i)]) << i;
      }
    }
  }
  // The option is global, so it is switched back off for the tests that follow.
  g_GameOptions.collisionTree = false;
}

// A long parent chain builds its lists in time (the suite's timeout bounds it).
TEST_F(Objects, ALongParentChainBuildsItsListsAndPairs) {
  constexpr int32_t kChain = 4000;
  int32_t last = AddObject();
  for (int32_t k = 1; k < kChain; ++k) last = AddObject(last);
  // other hangs below the end of the chain, so it inherits the step and collision handlers of
  // object 0 as well. That is the extra one in both counts.
  const int32_t other = AddObject(last);
  AddEvent(0, EVENT_STEP, 0, 1);
  AddEvent(0, EVENT_COLLISION, other, 2);
  Object_BuildEventLists();
  EXPECT_EQ(Object_EventList(EVENT_STEP, 0).count, kChain + 1);
  ASSERT_EQ(CollisionPairs.count, kChain + 1);  // every level of the chain with `other`, and itself
  // The first 4000 pairs follow the chain downwards, so entry 3999 is (3999, 4000).
  EXPECT_EQ(CollisionPairs.entries[kChain - 1].object, kChain - 1);
  EXPECT_EQ(CollisionPairs.entries[kChain - 1].other, other);
}

}  // namespace
