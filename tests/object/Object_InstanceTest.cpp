/*
 * Takes an instance through its life: creation from an object, setters, bounding box, motion and
 * paths, change of object, lookup by id, copying, saving and destruction. The fixture points the
 * sprite, collision and path hooks at small fakes, so results depend only on the numbers given
 * here, and Dirty() shows which setters queued the instance for collision. Several effects are
 * delayed: ChangeObject only queues the instance until RelinkLists runs, and a moved instance
 * keeps a stale box until it is computed. The object lists, the id map, the pass keys and the two
 * change queues all refer to the same instances and must agree after every step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "code/Code_Profiler.h"
#include "object/ObjectTestFixture.h"
#include "option/Option_Main.h"
#include "services/Services_Install.h"
#include "object/Object_VariableList.h"

namespace {

using objtest::GameFixture;

// Fake sprites: index -> info.
std::map<int32_t, SpriteInfo>& Sprites() {
  // Shared by all tests in the process, so SetUp clears it.
  static std::map<int32_t, SpriteInfo> sprites;
  return sprites;
}
// An unknown index returns false and leaves the output untouched. Sprite -1 ends here as well.
bool GetSprite(int32_t index, SpriteInfo* out) {
  auto it = Sprites().find(index);
  if (it == Sprites().end()) return false;
  *out = it->second;
  return true;
}
// The bounds are inclusive, so the size is one more than the difference: 0 to 15 gives a width of
// 16.
SpriteInfo Sprite(int32_t l, int32_t t, int32_t r, int32_t b, int32_t ox, int32_t oy, int32_t frames = 1) {
  SpriteInfo s{};
  s.left = l;
  s.top = t;
  s.right = r;
  s.bottom = b;
  s.width = r - l + 1;
  s.height = b - t + 1;
  s.xorigin = ox;
  s.yorigin = oy;
  s.frameCount = frames;
  s.precise = true;
  s.name = "spr";
  return s;
}

// The collision queue: instances marked dirty, in order.
std::vector<CInstance*>& Dirty() {
  static std::vector<CInstance*> dirty;
  return dirty;
}

// A straight path from (0, 0) to (100, 0), speed factor 100 everywhere.
float PathLength(int32_t path) { return path == 0 ? 100.0f : -1.0f; }
// t runs from 0 to 1 along the path, so t = 0.5 gives x = 50. Only path 0 has a length; the -1
// that PathLength returns for others marks a path that does not exist.
void PathPosition(int32_t, float t, float* x, float* y, float* speed) {
  *x = 100.0f * t;
  *y = 0;
  *speed = 100;
}

// Adds the fake sprite, collision and path hooks to the game fixture and takes them out again.
class Instances : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    Sprites().clear();
    Dirty().clear();
    // The hooks are set after the base class has run, so nothing it installs replaces them.
    g_SpriteHooks.get = GetSprite;
    g_CollisionHooks.markDirty = [](CInstance* i) { Dirty().push_back(i); };
    g_PathHooks.length = PathLength;
    g_PathHooks.position = PathPosition;
  }
  void TearDown() override {
    GameFixture::TearDown();
    Services_Install();  // the services the fixture stood in for
    // Tests here switch this global option on, and one that fails early would otherwise leave it
    // on.
    g_GameOptions.collisionTree = false;
  }
};

TEST_F(Instances, ANewInstanceTakesItsObjectsSettingsAndTheDefaults) {
  Sprites()[3] = Sprite(0, 0, 15, 15, 8, 8, 4);
  const int32_t o = AddObject();
  CObjectTL* obj = Object_Data(o);
  obj->m_spriteIndex = 3;
  obj->m_depth = 10;
  obj->m_flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE;
  CInstance* i = Create(o, 12, 34);
  EXPECT_EQ(i->i_spriteindex, 3);
  EXPECT_EQ(i->i_maskindex, -1);
  EXPECT_EQ(i->i_depth, 10.0f);
  EXPECT_TRUE(i->i_visible);
  EXPECT_TRUE(i->i_solid);
  EXPECT_FALSE(i->i_persistent);
  EXPECT_EQ(i->i_imageindex, 0.0f);
  EXPECT_EQ(i->i_imagescalex, 1.0f);
  EXPECT_EQ(i->i_imageblend, 0xFFFFFFu);
  EXPECT_EQ(i->i_gravitydir, 270.0f);
  EXPECT_EQ(i->i_xstart, 12.0f);
  EXPECT_EQ(i->i_yprevious, 34.0f);
  for (int32_t t : i->i_timer) EXPECT_EQ(t, -1);
  // Creation does not compute the box; it only marks it stale.
  EXPECT_TRUE(i->m_bboxDirty);
  EXPECT_EQ(i->m_objectTag, OBJECT_TAG_INSTANCE);
  EXPECT_GE(i->m_tableIndex, 0);
  EXPECT_EQ(Object_Data(o)->m_instances.count, 1);
  EXPECT_EQ(Instance_Find(i->i_id), i);
  EXPECT_EQ(i->GetImageNumber(), 4);

  // Without an object the index reads 0, which is also the index of a real object here. The null
  // m_object is what tells the two apart.
  auto* none = new CInstance(0, 0, 5, -1, true);
  EXPECT_EQ(none->i_objindex, 0);
  EXPECT_EQ(none->m_object, nullptr);
  delete none;
}

TEST_F(Instances, AlarmsOutsideTwelveAreNotThere) {
  CInstance* i = Create(AddObject());
  i->SetAlarm(11, 7);
  EXPECT_EQ(i->GetAlarm(11), 7);
  i->SetAlarm(12, 5);
  // Writing alarm 12 is ignored, and reading it gives -1, the same value as an alarm that is not
  // set.
  EXPECT_EQ(i->GetAlarm(12), -1);
  EXPECT_EQ(i->GetAlarm(-1), -1);
}

TEST_F(Instances, SettersCompareBeforeTheyQueueTheInstance) {
  CInstance* i = Create(AddObject(), 1, 2);
  // Creation may have queued the instance already, so the count starts afresh here.
  Dirty().clear();
  i->SetPosition(1, 2);
  i->SetImageScaleX(1);
  // NaN is unequal to every number, itself included, so a plain "differs from the old value" test
  // would take it for a change. The setter must leave the instance unqueued.
  i->SetImageAngle(NAN);
  i->SetMaskIndex(-1);
  i->SetHSpeed(0);
  EXPECT_TRUE(Dirty().empty());
  i->SetPosition(3, 2);
  EXPECT_EQ(Dirty().size(), 1u);
  i->SetDirection(i->i_direction);  // queues even without a change
  EXPECT_EQ(Dirty().size(), 2u);
}

TEST_F(Instances, SpriteChangesResetAnImageIndexBeyondTheFrames) {
  Sprites()[1] = Sprite(0, 0, 7, 7, 0, 0, 4);
  Sprites()[2] = Sprite(0, 0, 7, 7, 0, 0, 6);
  CInstance* i = Create(AddObject());
  i->i_imageindex = 5.7f;
  // 5.7 lies within the six frames of sprite 2 and is kept, fraction included. Sprite 1 has only
  // four frames, so the index goes back to 0.
  i->SetSpriteIndex(2);
  EXPECT_EQ(i->i_imageindex, 5.7f);
  i->SetSpriteIndex(1);
  EXPECT_EQ(i->i_imageindex, 0.0f);
  i->i_imageindex = 2;
  // Removing the sprite leaves no frames at all, so even an index that was valid before is reset.
  i->SetSpriteIndex(-1);
  EXPECT_EQ(i->i_imageindex, 0.0f);
  EXPECT_EQ(i->GetImageNumber(), 0);
}

TEST_F(Instances, BoundingBoxes) {
  // Sprite 1 is 32 by 32 with its origin in the middle; sprite 2 is 64 by 16 with its origin in
  // the top left corner.
  Sprites()[1] = Sprite(0, 0, 31, 31, 16, 16);
  Sprites()[2] = Sprite(0, 0, 63, 15, 0, 0);
  CInstance* i = Create(AddObject(), 100.4f, 50);
  struct Case {
    int32_t sprite;
    // At x = 100.4 the left edge is 100.4 - 16 = 84.4, stored as 84, and the right edge is 84 + 31
    // = 115. Turning sprite 2 by 90 degrees stands its 64 pixels upwards, from -64 to -1.
    float x, y, xscale, angle;
    // The option changes the rounding: at x = 100.6 the edge 84.6 becomes 85 without it and 84
    // with it.
    bool tree;
    // Without a sprite the box is the single point of the position, cut towards zero: 7.9 gives 7
    // and -3.5 gives -3.
    InstanceBBox box;
  } cases[] = {
      {1, 100.4f, 50, 1, 0, false, {84, 34, 115, 65}},
      {1, 100.6f, 50, 1, 0, false, {85, 34, 116, 65}},
      {1, 100.6f, 50, 1, 0, true, {84, 34, 115, 65}},
      {1, 100, 50, -1, 0, false, {84, 34, 115, 65}},
      {2, 0, 0, 1, 90, false, {0, -64, 15, -1}},
      {-1, 7.9f, -3.5f, 1, 0, false, {7, -3, 7, -3}},
      // Beyond the integers every edge is the lowest value, and the far edges stay there.
      {1, -3e9f, -3e9f, 1, 0, false, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}},
      {2, -3e9f, -3e9f, 1, 90, false, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}},
  };
  for (const Case& c : cases) {
    g_GameOptions.collisionTree = c.tree;
    i->SetSpriteIndex(c.sprite);
    i->SetPosition(c.x, c.y);
    i->SetImageScaleX(c.xscale);
    i->SetImageAngle(c.angle);
    // The third row differs from the second only in the option, yet expects another box. The call
    // therefore has to compute afresh and not rely on a setter having seen a change.
    i->Compute_BoundingBox(false);
    EXPECT_FALSE(i->m_bboxDirty);
    EXPECT_EQ(i->i_bbox.left, c.box.left) << c.sprite << " " << c.x;
    EXPECT_EQ(i->i_bbox.top, c.box.top) << c.sprite << " " << c.x;
    EXPECT_EQ(i->i_bbox.right, c.box.right) << c.sprite << " " << c.x;
    EXPECT_EQ(i->i_bbox.bottom, c.box.bottom) << c.sprite << " " << c.x;
    EXPECT_EQ(i->i_precise, c.sprite >= 0);
  }
}

// While the profiler samples, the box computation and the instance test each count under their
// marker, the box computed inside the instance test as its child.
TEST_F(Instances, TheBoxAndTheInstanceTestAreSampledUnderTheirMarkers) {
  Sprites()[1] = Sprite(0, 0, 31, 31, 16, 16);
  const int32_t o = AddObject();
  Object_Data(o)->m_spriteIndex = 1;
  CInstance* a = Create(o, 10, 10);
  CInstance* b = Create(o, 20, 20);
  // Time stands still, since only the call counts matter here. The plus sign turns the lambda into
  // a plain function pointer.
  Profiler::SetClock(+[]() -> int64_t { return 0; });
  Profiler::Init(nullptr, 0);
  Profiler::SetEnabled(true);
  ASSERT_TRUE(Profiler_Sampling);
  EXPECT_TRUE(a->Collision_Instance(b, false));
  // Moving b makes its box stale, so the next line has work to do outside any instance test and is
  // counted directly under the root.
  b->SetPosition(200, 200);
  b->Compute_BoundingBox(false);
  // An instance does not collide with itself. The box of a is still fresh, so this test adds a
  // second call to its marker but no box computation.
  EXPECT_FALSE(a->Collision_Instance(a, false));
  // Looks among the children of one node, linked by firstChild and nextSibling with a negative
  // index as the end. The key holds the kind of entry from bit 28 up and the marker number below
  // it.
  auto calls = [](int32_t parent, uint32_t id) -> uint64_t {
    const std::vector<ProfilerNode>& nodes = Profiler::Nodes();
    for (int32_t n = nodes[size_t(parent)].firstChild; n >= 0; n = nodes[size_t(n)].nextSibling)
      if (nodes[size_t(n)].key == (kProfileMarker << 28 | id)) return nodes[size_t(n)].calls;
    return 0;
  };
  auto child = [](int32_t parent, uint32_t id) -> int32_t {
    const std::vector<ProfilerNode>& nodes = Profiler::Nodes();
    for (int32_t n = nodes[size_t(parent)].firstChild; n >= 0; n = nodes[size_t(n)].nextSibling)
      if (nodes[size_t(n)].key == (kProfileMarker << 28 | id)) return n;
    return -1;
  };
  // Node 0 is the root. The marker for the box appears twice in the tree, once here and once below
  // the instance test, with separate counts.
  EXPECT_EQ(calls(0, kMarkerCollisionInstance), 2u);
  EXPECT_EQ(calls(0, kMarkerComputeBoundingBox), 1u);
  const int32_t test = child(0, kMarkerCollisionInstance);
  ASSERT_GE(test, 0);
  EXPECT_EQ(calls(test, kMarkerComputeBoundingBox), 2u);  // both stale boxes of the first test
  EXPECT_STREQ(Profiler::MarkerName(kMarkerCollisionInstance), "Collision_Instance");
  EXPECT_STREQ(Profiler::MarkerName(kMarkerComputeBoundingBox), "Compute_BoundingBox");
  // The profiler and its clock are global, so both are put back.
  Profiler::Shutdown();
  Profiler::SetClock(nullptr);
}

TEST_F(Instances, ChangingTheObjectTwiceLeavesOnlyTheLastObjectsLists) {
  const int32_t a = AddObject(), b = AddObject(), c = AddObject();
  Object_Data(c)->m_depth = -5;
  CInstance* first = Create(a);
  CInstance* i = Create(a);
  // The second change comes before any relinking. The instance must still leave the lists of a,
  // where it really is, and b must never list it.
  i->ChangeObject(b);
  i->ChangeObject(c);
  // Nothing has moved yet: both instances still count under a, and i only waits in the two queues.
  EXPECT_EQ(Object_Data(a)->m_instances.count, 2);
  EXPECT_TRUE(Run_RelinkList.Contains(i));
  EXPECT_TRUE(Run_DepthChangeList.Contains(i));
  i->RelinkLists();
  EXPECT_EQ(Object_Data(a)->m_instances.count, 1);
  EXPECT_EQ(Object_Data(b)->m_instances.count, 0);
  EXPECT_EQ(Object_Data(c)->m_instances.count, 1);
  EXPECT_EQ(i->i_depth, -5.0f);
  // The new depth of -5 puts i ahead of first in the room's list, although it was created later.
  EXPECT_EQ(room.active.first, i);
  EXPECT_EQ(room.active.last, first);
  EXPECT_EQ(room.active.count, 2);
}

TEST_F(Instances, RemovalsOutsideAPassKeepTheOrderTheKeysAndFewHoles) {
  const int32_t a = AddObject();
  std::vector<CInstance*> expected;
  for (int k = 0; k < 60; ++k) expected.push_back(Create(a));
  ObjectInstanceArray& array = Object_Data(a)->m_instances;
  // Takes the instance out of the array and out of the expected list alike, so at always counts
  // living entries, not array places.
  auto remove = [&](size_t at) {
    Object_Data(a)->RemoveInstance(expected[at]);
    expected.erase(expected.begin() + std::ptrdiff_t(at));
  };
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    std::vector<CInstance*> seen;
    // size counts the places in use, holes included, and count only the instances. A hole is a
    // null item whose key is kPassKeySkip.
    for (int32_t n = 0; n < array.size; ++n) {
      CInstance* i = array.items[n];
      if (!i) {
        EXPECT_EQ(array.keys[n], kPassKeySkip);
        continue;
      }
      seen.push_back(i);
      // Each instance knows its own place in the array. Squeezing out holes moves entries, so this
      // index has to move with them, or a later flag change would write the key of another entry.
      EXPECT_EQ(i->m_passIndex, n);
      // The key repeats the instance's stamp while it is eligible and is the skip value otherwise,
      // so a pass can decide without touching the instance.
      EXPECT_EQ(array.keys[n], i->IsEligible() ? i->m_passStamp : kPassKeySkip);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(array.count, int32_t(expected.size()));
    EXPECT_LE(array.size - array.count, array.count);  // the holes never outnumber the instances
  };
  // Each removal shifts the rest down by one, so these steps take the original entries 0, 3, 6 and
  // so on to 57: 20 go and 40 stay.
  for (size_t k = 0; k < expected.size(); k += 2) remove(k);  // every other one, from the front
  check("every other one");
  while (expected.size() > 20) remove(expected.size() - 2);  // near the end, backwards
  check("from the end");
  while (expected.size() > 3) remove(1);
  check("from the front");
  // A store of a flag still reaches the key of the entry after the squeezes.
  Instance_Mark(expected[1]);
  EXPECT_EQ(array.keys[expected[1]->m_passIndex], kPassKeySkip);
  EXPECT_TRUE(expected[1]->m_ineligible);
  EXPECT_FALSE(expected[0]->m_ineligible);
  // A plain assignment has to reach m_ineligible with no further call, in both directions.
  expected[0]->i_deactivated = true;
  EXPECT_TRUE(expected[0]->m_ineligible);
  expected[0]->i_deactivated = false;
  EXPECT_FALSE(expected[0]->m_ineligible);
  expected.push_back(Create(a));
  check("appended");
  while (!expected.empty()) remove(0);
  // With no instance left the array holds no holes either.
  EXPECT_EQ(array.size, 0);
  EXPECT_EQ(array.First(), nullptr);
}

TEST_F(Instances, DestroyingAnInstanceLeavesNothingPointingAtIt) {
  const int32_t a = AddObject(), b = AddObject();
  CInstance* i = Create(a);
  const int32_t id = i->i_id;
  // Puts the instance into both queues and never relinks it, so it is destroyed while three places
  // still refer to it.
  i->ChangeObject(b);
  // The room's list is left by hand. The object lists, the id map and the queues are cleaned up by
  // the destruction itself.
  room.Unlink(i);
  delete i;
  EXPECT_EQ(Instance_Find(id), nullptr);
  EXPECT_EQ(Object_Data(a)->m_instances.count, 0);
  EXPECT_EQ(Object_Data(b)->m_instances.count, 0);
  EXPECT_EQ(Run_RelinkList.count, 0);
  EXPECT_EQ(Run_DepthChangeList.count, 0);
}

// Lookups by id keep recent answers beside the map: after every change of the map a lookup still
// answers what the map holds (an instance gone, an id changed, the next instance of a shared id, ids
// that share a place in the kept answers).
TEST_F(Instances, LookupsByIdAnswerWhatTheMapHoldsAfterEveryChange) {
  const int32_t object = AddObject();
  auto destroy = [&](CInstance* i) {
    room.Unlink(i);
    delete i;
  };
  CInstance* gone = Create(object);
  const int32_t goneId = gone->i_id;
  // This first lookup matters: it places the answer among the kept ones, so the lookup after the
  // destruction would find a dead pointer if it were not dropped.
  ASSERT_EQ(Instance_Find(goneId), gone);
  destroy(gone);
  EXPECT_EQ(Instance_Find(goneId), nullptr) << "a destroyed instance";

  CInstance* moved = Create(object);
  const int32_t oldId = moved->i_id, newId = oldId + 5000;
  ASSERT_EQ(Instance_Find(oldId), moved);
  // Both ids are affected: the old one must stop answering, and the new one must be found.
  moved->SetID(newId, true);
  EXPECT_EQ(Instance_Find(oldId), nullptr) << "the id it left";
  EXPECT_EQ(Instance_Find(newId), moved) << "the id it took";

  CInstance* first = Create(object);
  CInstance* second = Create(object);
  const int32_t shared = first->i_id;
  // Two instances may carry one id. The lookup gives the one that entered first, and the other
  // takes over when that one goes.
  second->SetID(shared, true);
  ASSERT_EQ(Instance_Find(shared), first);
  destroy(first);
  EXPECT_EQ(Instance_Find(shared), second) << "the next instance of a shared id";
  destroy(second);
  EXPECT_EQ(Instance_Find(shared), nullptr) << "the last instance of a shared id";

  // Ids a multiple of the kept answers apart take turns in one place.
  CInstance* a = Create(object);
  CInstance* b = Create(object);
  // Puts both ids on the same place among the kept answers. Asking for them in turn, twice, makes
  // each push the other out.
  b->SetID(a->i_id + kInstanceFindEntries, true);
  for (int32_t round = 0; round < 2; ++round) {
    EXPECT_EQ(Instance_Find(a->i_id), a);
    EXPECT_EQ(Instance_Find(b->i_id), b);
  }
  // Read before the instance is destroyed, since the id is still needed for the lookup afterwards.
  const int32_t bId = b->i_id;
  destroy(b);
  EXPECT_EQ(Instance_Find(a->i_id), a);
  EXPECT_EQ(Instance_Find(bId), nullptr);
  destroy(a);
  destroy(moved);
}

// The map gives its instances bucket by bucket of a 512-bucket hash (id AND 511), each bucket's in
// the order they entered it.
TEST_F(Instances, TheMapsOrderIsByIdAnd511ThenByEntry) {
  const int32_t object = AddObject();
  const std::vector<int32_t> ids = {100351, 100352, 100000, 612, 100};  // buckets 511, 0, 160, 100, 100
  std::vector<CInstance*> made;
  for (const int32_t id : ids) {
    made.push_back(Create(object));
    // The entry order within a bucket counts from here. 612 and 100 share bucket 100, and 612
    // comes out first because it got its id first, not because of its value.
    made.back()->SetID(id, true);
  }
  std::vector<int32_t> order;
  // Other instances in the map are passed over, so only the relative order of the five is
  // compared.
  for (CInstance* i : Instance_MapOrder())
    if (std::find(made.begin(), made.end(), i) != made.end()) order.push_back(i->i_id);
  EXPECT_EQ(order, (std::vector<int32_t>{100352, 612, 100, 100000, 100351}));
  for (CInstance* i : made) {
    room.Unlink(i);
    delete i;
  }
}

TEST_F(Instances, IdsNeverWrapIntoTargetCodes) {
  // The next id is 0x7FFFFFFE, close to the largest int32_t. Counting on from there must start
  // again in the instance range, not run into negative numbers.
  Instance_SetLastId(0x7FFFFFFD);
  CInstance* i = Create(AddObject());
  EXPECT_EQ(i->i_id, 0x7FFFFFFE);
  const int32_t next = Instance_NextId();
  EXPECT_GE(next, TARGET_FIRST_INSTANCE_ID);
  CInstance* j = Create(AddObject());
  // Instance_NextId uses up the id it returns, so an instance created afterwards gets another one.
  EXPECT_NE(j->i_id, next);
  EXPECT_GE(j->i_id, TARGET_FIRST_INSTANCE_ID);
  EXPECT_EQ(Instance_Find(j->i_id), j);
  // The counter is global; later tests would otherwise start at its upper end.
  Instance_SetLastId(TARGET_FIRST_INSTANCE_ID);
}

TEST_F(Instances, DirectionSpeedAndComponentsStayInStep) {
  CInstance* i = Create(AddObject());
  // Stored directions lie from 0 up to but not including 360: -30 becomes 330, and 360 itself
  // becomes 0.
  struct Direction {
    float in, stored;
  } directions[] = {{-30, 330}, {720, 0}, {360, 0}, {-90, 270}, {450, 90}};
  for (const Direction& d : directions) {
    i->SetDirection(d.in);
    EXPECT_EQ(i->i_direction, d.stored) << d.in;
  }
  i->SetDirection(90);
  i->SetSpeed(4);
  // Direction 90 points up and y grows downwards, hence the -4 below. The comparison with 0 is
  // exact, so the tiny remainder a float cosine of 90 degrees leaves must be snapped away.
  EXPECT_EQ(i->i_hspeed, 0.0f);
  EXPECT_EQ(i->i_vspeed, -4.0f);
  i->SetDirection(-90);
  i->SetSpeed(2);
  EXPECT_EQ(i->i_hspeed, 0.0f);
  EXPECT_EQ(i->i_vspeed, 2.0f);
  i->SetHSpeed(3);
  i->SetVSpeed(-4);
  // Components 3 and -4 give the speed 5 by Pythagoras, and the direction is the angle whose
  // tangent is 4/3, upwards.
  EXPECT_EQ(i->i_speed, 5.0f);
  EXPECT_NEAR(i->i_direction, 53.13010f, 1e-4);
  i->SetHSpeed(0);
  i->SetVSpeed(2);
  EXPECT_EQ(i->i_direction, 270.0f);
  i->SetVSpeed(0);
  // With both components 0 there is no angle to compute, and the direction becomes 0 instead of
  // keeping 270.
  EXPECT_EQ(i->i_direction, 0.0f);
  EXPECT_EQ(i->i_speed, 0.0f);
  // Taking off 360 again and again would never end: at this size a float does not change when 360
  // is subtracted.
  i->SetDirection(1e30f);  // a huge angle wraps at once
  EXPECT_LT(i->i_direction, 360.0f);
}

TEST_F(Instances, FrictionStopsAtZeroAndGravityAddsItsVector) {
  CInstance* i = Create(AddObject());
  i->SetSpeed(0.5f);
  // Friction 1 is larger than the speed of 0.5; the speed must stop at 0 and not turn to -0.5.
  i->i_friction = 1;
  i->ApplyFrictionAndGravity();
  EXPECT_EQ(i->i_speed, 0.0f);
  EXPECT_EQ(i->i_hspeed, 0.0f);
  i->SetDirection(0);
  // A negative speed is also slowed towards zero, from -3 to -2, and not pushed further down.
  i->SetSpeed(-3);
  i->ApplyFrictionAndGravity();
  EXPECT_EQ(i->i_speed, -2.0f);
  EXPECT_EQ(i->i_hspeed, -2.0f);
  i->i_friction = 0;
  i->SetSpeed(0);
  i->i_gravity = 0.5f;  // direction 270: down
  i->ApplyFrictionAndGravity();
  i->ApplyFrictionAndGravity();
  EXPECT_NEAR(i->i_hspeed, 0.0f, 1e-6);  // the components are not snapped, direction and speed are
  EXPECT_EQ(i->i_vspeed, 1.0f);
  EXPECT_EQ(i->i_direction, 270.0f);
  EXPECT_EQ(i->i_speed, 1.0f);
}

TEST_F(Instances, PathsStartFollowAndEnd) {
  CInstance* i = Create(AddObject(), 30, 40);
  // A negative speed starts at the far end, position 1. One step covers 2 of the 100 units, so x
  // goes from 100 to 98 facing 180, while i_speed stays 0.
  i->StartPath(0, -2, 1, 0, false, 0);
  EXPECT_EQ(i->i_pathposition, 1.0f);
  EXPECT_EQ(i->i_x, 100.0f);
  EXPECT_EQ(i->i_y, 0.0f);
  EXPECT_FALSE(i->AdvancePath());
  EXPECT_FLOAT_EQ(i->i_x, 98.0f);
  EXPECT_EQ(i->i_speed, 0.0f);
  EXPECT_EQ(i->i_direction, 180.0f);
  // Reverse at the end: 1.02 becomes 0.98 and the speed turns negative.
  i->StartPath(0, 2, 1, 0, true, 3);
  i->i_pathposition = 1.0f;
  // The return value says that an end was reached in this step.
  EXPECT_TRUE(i->AdvancePath());
  EXPECT_NEAR(i->i_pathposition, 0.98f, 1e-6);
  EXPECT_LT(i->i_pathspeed, 0.0f);
  // Stop at the end.
  i->StartPath(0, 50, 1, 0, true, 0);
  // Speed 50 on a length of 100 moves half the path per step: the first step ends at 0.5, the
  // second at the end. After that there is no path, and a further step returns false.
  EXPECT_FALSE(i->AdvancePath());
  EXPECT_TRUE(i->AdvancePath());
  EXPECT_EQ(i->i_pathindex, -1);
  EXPECT_EQ(i->i_pathposition, 1.0f);
  EXPECT_FALSE(i->AdvancePath());
  // Missing paths and negative scales leave no path.
  i->StartPath(5, 1, 1, 0, true, 0);
  EXPECT_EQ(i->i_pathindex, -1);
  i->StartPath(0, 1, -1, 0, true, 0);
  EXPECT_EQ(i->i_pathindex, -1);
  // Positions are clamped to the range from 0 to 1 rather than wrapped.
  i->SetPathPosition(1.5f);
  EXPECT_EQ(i->i_pathposition, 1.0f);
  i->SetPathPosition(-0.2f);
  EXPECT_EQ(i->i_pathposition, 0.0f);
}

// The same fixture under another name, to group the tests of copying, saving and dumping.
class InstanceState : public Instances {};

TEST_F(InstanceState, CopyTakesStateAndVariablesButNotThePathStart) {
  CInstance* source = Create(AddObject(), 5, 6);
  CInstance* copy = Create(AddObject());
  source->SetAlarm(2, 9);
  RValue_AssignString(source->GetSlot(3), "shared");
  source->StartPath(0, 1, 1, 0, true, 0);
  const int32_t copyId = copy->i_id;
  copy->CopyFrom(source, true);
  // Written back so that the copy certainly has its own id when it is destroyed.
  copy->i_id = copyId;
  EXPECT_EQ(copy->i_x, 5.0f);
  EXPECT_EQ(copy->GetAlarm(2), 9);
  EXPECT_EQ(copy->i_pathindex, 0);
  EXPECT_EQ(copy->i_pathxstart, 0.0f);
  EXPECT_STREQ(RValue_StringText(copy->GetSlot(3)), "shared");
  // The text is shared, with a reference count of 2, but each instance has its own slot pointing
  // at it.
  EXPECT_EQ(source->GetSlot(3)->str, copy->GetSlot(3)->str);
  EXPECT_EQ(source->GetSlot(3)->str->refCount, 2);
  EXPECT_NE(source->GetSlot(3), copy->GetSlot(3));
  // The copy now belongs to the source's object and is listed there next to the source.
  EXPECT_EQ(Object_Data(source->i_objindex)->m_instances.count, 2);
}

TEST_F(InstanceState, SlotAddressesLastAsLongAsTheInstanceThroughCopiesAndLateNames) {
  CInstance* source = Create(AddObject());
  CInstance* copy = Create(AddObject());
  // Slots on the first page, one with an array, and one beyond the 16 declared slots, where a
  // variable added at run time lands.
  const int32_t late = 40;
  RValue_AssignString(source->GetSlot(2), "kept");
  RValue element = RValue_MakeReal(7);
  RValue_SetIndexed(source->GetSlot(15), &element, 3);
  RValue_AssignString(source->GetSlot(late), "late");
  RValue* held[] = {copy->GetSlot(2), copy->GetSlot(15), copy->GetSlot(9)};
  // The source never sets slot 9, so the copy has to release this string and leave the slot unset,
  // at the same address.
  RValue_AssignString(held[2], "dropped by the copy");
  copy->CopyFrom(source, false);
  // Addresses taken before the copy still name the copy's own slots and see the copied values.
  EXPECT_EQ(copy->GetSlot(2), held[0]);
  EXPECT_EQ(copy->GetSlot(15), held[1]);
  EXPECT_EQ(copy->GetSlot(9), held[2]);
  EXPECT_STREQ(RValue_StringText(held[0]), "kept");
  EXPECT_EQ(held[2]->Kind(), KIND_UNSET);
  // PeekSlot gives null for a slot without a value, while GetSlot always gives an address to write
  // to.
  EXPECT_EQ(copy->PeekSlot(9), nullptr);
  RValue out = RValue_MakeReal(0);
  ASSERT_TRUE(RValue_GetArrayElement(&out, held[1], 3));
  EXPECT_EQ(out.val, 7.0);
  EXPECT_STREQ(RValue_StringText(copy->GetSlot(late)), "late");
  EXPECT_NE(copy->GetSlot(late), source->GetSlot(late));
  EXPECT_EQ(source->GetSlot(2)->str->refCount, 2);
  // Writing the copy's array element leaves the source's array as it was.
  RValue eight = RValue_MakeReal(8);
  // The array behaves as a value: the first write through one instance must separate it from the
  // other.
  RValue_SetIndexed(held[1], &eight, 3);
  ASSERT_TRUE(RValue_GetArrayElement(&out, source->GetSlot(15), 3));
  EXPECT_EQ(out.val, 7.0);
  // Only set slots exist; a read makes no variable.
  EXPECT_EQ(source->PeekSlot(3), nullptr);
  EXPECT_EQ(source->GetSlot(3)->Kind(), KIND_UNSET);
  EXPECT_EQ(source->PeekSlot(3), nullptr);
  EXPECT_EQ(source->PeekSlot(2), source->GetSlot(2));
  std::vector<int32_t> slots;
  source->ForEachPagedOrMappedSlot([&](int32_t slot, RValue*) { slots.push_back(slot); });
  // Slot 3 is missing although it was read just before. Slot 40 lies beyond the pages and comes
  // last.
  EXPECT_EQ(slots, (std::vector<int32_t>{2, 15, late}));
  RValue_Free(&out);
}

TEST_F(InstanceState, SavedStateRoundTripsEverySlot) {
  Sprites()[1] = Sprite(0, 0, 7, 7, 0, 0);
  const int32_t o = AddObject();
  CInstance* i = Create(o, 3, 4);
  i->SetSpriteIndex(1);
  i->SetAlarm(0, 12);
  i->i_imageblend = 0xFF00FF;
  i->SetHSpeed(2);
  i->i_timelinerunning = true;
  RValue v = Real(42);
  RValue_Assign(i->GetSlot(3), &v);
  IBuffer buffer(0, buffer_grow, 1);
  i->SaveState(&buffer);
  // Saving brings the box up to date first, so the record holds the true edges.
  EXPECT_FALSE(i->m_bboxDirty);
  // Every one of the 16 slots was written, each from its page: no slot-map cell was made.
  EXPECT_EQ(i->SlotMapPtr(), nullptr);

  // The same buffer is read back, so its position returns to the start.
  buffer.Seek(0, 0);
  auto* loaded = new CInstance(0, 0, 0, -1, false);
  loaded->LoadState(&buffer, true);
  EXPECT_EQ(loaded->i_id, i->i_id);
  EXPECT_EQ(loaded->i_x, 3.0f);
  EXPECT_EQ(loaded->i_spriteindex, 1);
  EXPECT_EQ(loaded->GetAlarm(0), 12);
  EXPECT_EQ(loaded->i_imageblend, 0xFF00FFu);
  EXPECT_EQ(loaded->i_hspeed, 2.0f);
  EXPECT_EQ(loaded->i_bbox.right, i->i_bbox.right);
  EXPECT_TRUE(loaded->i_timelinerunning);
  EXPECT_EQ(loaded->GetSlot(3)->val, 42.0);
  EXPECT_EQ(loaded->GetSlot(4)->Kind(), KIND_UNSET);
  // Loading with true enters the instance under its object. It carries the same id as i until it
  // is deleted below.
  EXPECT_EQ(Object_Data(o)->m_instances.count, 2);
  delete loaded;
}

TEST_F(InstanceState, LoadingWarnsOnASlotCountMismatchAndKeepsDeactivatedOnesOutOfLists) {
  const int32_t o = AddObject();
  CInstance* i = Create(o);
  i->i_deactivated = true;
  IBuffer buffer(0, buffer_grow, 1);
  i->SaveState(&buffer);
  // The record holds 16 slots, and the loading side now declares 12, which triggers the warning
  // and leaves 16 - 12 = 4 values over.
  Variable_InitSlotNames(4, 12);
  auto* loaded = new CInstance(0, 0, 0, -1, false);
  buffer.Seek(0, 0);
  loaded->LoadState(&buffer, true);
  EXPECT_NE(ConsoleText().find("WARNING! game_load variable mismatch - unpredictable results!"), std::string::npos);
  // The four values beyond the loading instance's 12 slots are kept in its slot map.
  EXPECT_EQ(loaded->SlotMapPtr()->Used(), 4);
  EXPECT_TRUE(loaded->i_deactivated);
  // Only the original is listed: the loaded instance came back deactivated and was not added.
  EXPECT_EQ(Object_Data(o)->m_instances.count, 1);
  delete loaded;
  // A record cut short ends the load without reading past the buffer.
  IBuffer cut(0, buffer_grow, 1);
  // The record ends after the id, so the id is all the load can take over.
  cut.WriteInt(buffer_s32, 100005);
  cut.Seek(0, 0);
  auto* partial = new CInstance(0, 0, 0, -1, false);
  partial->LoadState(&cut, false);
  EXPECT_EQ(partial->i_id, 100005);
  delete partial;
}

TEST_F(InstanceState, DebugDumpPrintsTheFieldsInOrder) {
  CInstance* i = Create(AddObject(), 1.5f, 2);
  i->SetAlarm(3, 4);
  i->DebugDump(&console);
  const std::string text = ConsoleText();
  // Searching backwards from position 0 can match only at the start, so this checks that the dump
  // begins with exactly these two lines.
  EXPECT_EQ(text.rfind("i_id                   = " + std::to_string(i->i_id) + "\ni_spriteindex          = -1()\n", 0),
            0u);
  EXPECT_NE(text.find("i_x                    = 1.500000\n"), std::string::npos);
  EXPECT_NE(text.find("i_timer[3]           = 4\n"), std::string::npos);
  EXPECT_NE(text.find("i_timelinerunning\t     = 0\ni_timelineloop         = 0\n"), std::string::npos);
}

}  // namespace
