/*
 * Follows an event from a PerformEvent call to the handler that runs: which object on the parent
 * chain supplies it, what the global event context holds during and after it, and when it is
 * refused. Runs() logs each handler run with its instances and context, and HandlerBody() can give
 * the handlers something to do, such as raising another event. Most tests dispatch to an instance
 * of the chain x, y, z and compare the log before and after. The pending room change, the current
 * room and the action-relative flag are global and steer or surround the dispatch. The last tests
 * check the printed names of events and keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "buffer/Buffer_AsyncList.h"
#include "object/ObjectTestFixture.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

namespace {

using objtest::GameFixture;
using objtest::Runs;

// Gives each test a chain of three objects without events: y is a child of x, and z a child of y.
// The tests add the handlers they need.
class Dispatch : public GameFixture {
 protected:
  void SetUp() override {
    // The base class must run first, because the objects go into the table it prepares.
    GameFixture::SetUp();
    x = AddObject();
    y = AddObject(x);
    z = AddObject(y);
  }
  int32_t x = 0, y = 0, z = 0;
};

TEST_F(Dispatch, TheNearestHandlerOnTheParentChainRunsWithItsOwnerAsEventObject) {
  AddEvent(x, EVENT_STEP, 0, 1);
  CInstance* i = Create(z);
  CInstance* other = Create(x);
  // Values that this dispatch does not use, so the checks after the handler can tell a restored
  // context from one that was merely left behind.
  Code_SetEvent(77, 8, 9);
  PerformEvent(i, other, z, EVENT_STEP, 0);
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].handler, 1);
  EXPECT_EQ(Runs()[0].self, i->i_id);
  EXPECT_EQ(Runs()[0].other, other->i_id);
  // The event object is the owner of the handler, x, although the instance is of z and z was
  // passed in.
  EXPECT_EQ(Runs()[0].eventObject, x);
  EXPECT_EQ(Runs()[0].eventType, EVENT_STEP);
  // Restored after the handler.
  EXPECT_EQ(g_EventContext.object, 77);
  EXPECT_EQ(g_EventContext.type, 8);
  EXPECT_EQ(g_EventContext.number, 9);
  // An own handler wins over the inherited one.
  AddEvent(y, EVENT_STEP, 0, 2);
  // This form takes no object index and starts from the instance's own object.
  PerformInstanceEvent(i, i, EVENT_STEP, 0);
  EXPECT_EQ(Runs().back().handler, 2);
  EXPECT_EQ(Runs().back().eventObject, y);
  int32_t owner = -1;
  EXPECT_EQ(Event_Find(z, EVENT_STEP, 0, &owner), Object_Data(y)->GetEvent(EVENT_STEP, 0));
  EXPECT_EQ(owner, y);
  EXPECT_EQ(Event_Find(z, EVENT_DRAW, 0, &owner), nullptr);
  // When nothing is found, the owner is set to the object that was asked for. It does not keep y
  // from the call before.
  EXPECT_EQ(owner, z);
  // A null self runs nothing, so the log stays at two entries.
  PerformInstanceEvent(nullptr, i, EVENT_STEP, 0);
  EXPECT_EQ(Runs().size(), 2u);
}

// Dispatch remembers each object's handlers; every way of changing events or parents is seen by
// the next dispatch, and a deleted ancestor's handler never runs again.
TEST_F(Dispatch, ChangedParentsAndEventsAreSeenByTheNextDispatch) {
  AddEvent(x, EVENT_STEP, 0, 1);
  CInstance* i = Create(z);
  // Gives the handler that ran, or -1 when the log did not grow.
  auto lastHandler = [&] {
    const size_t before = Runs().size();
    PerformInstanceEvent(i, i, EVENT_STEP, 0);
    return Runs().size() == before ? -1 : Runs().back().handler;
  };
  EXPECT_EQ(lastHandler(), 1);
  // Only the index is written, with no call to Object_LinkParents, and the next dispatch must
  // still see that z has no parent.
  Object_Data(z)->m_parentIndex = -1;  // without relinking
  EXPECT_EQ(lastHandler(), -1);
  Object_Data(z)->m_parentIndex = y;
  EXPECT_EQ(lastHandler(), 1);
  // An event that exists but has no code yet is absent until its code is attached.
  CEvent*& slot = Object_Data(y)->EventSlot(EVENT_STEP, 0);
  slot = new CEvent();
  // The event without code on y does not hide the handler of x further up, so 1 still runs.
  EXPECT_EQ(lastHandler(), 1);
  slot->SetCode(std::make_unique<CCode>(2, 0));
  EXPECT_EQ(lastHandler(), 2);
  EXPECT_EQ(Runs().back().eventObject, y);
  // Removing the middle of the chain cuts z off from x as well. Neither handler 2 nor handler 1 is
  // reached.
  Object_Delete(y);
  EXPECT_EQ(lastHandler(), -1);
  int32_t owner = -1;
  EXPECT_EQ(Event_Find(z, EVENT_STEP, 0, &owner), nullptr);
  EXPECT_EQ(owner, z);
}

// The action-relative flag is clear while a handler runs and is put back afterwards, whatever the
// handler does with it.
TEST_F(Dispatch, TheActionRelativeFlagIsClearedForTheHandlerAndRestored) {
  AddEvent(x, EVENT_STEP, 0, 1);
  CInstance* i = Create(x);
  // The body below captures nothing, so it needs a static to write to. A static outlives the test,
  // hence the clear.
  static std::vector<bool> seen;
  seen.clear();
  objtest::HandlerBody() = [](int, CInstance*, CInstance*) {
    seen.push_back(ArgumentRelative_Get());
    // Leaves the flag set on purpose, so a dispatcher that only cleared it beforehand would fail
    // the round that starts with false.
    ArgumentRelative_Set(1);
  };
  for (const bool before : {false, true}) {
    ArgumentRelative_Set(before ? 1 : 0);
    PerformInstanceEvent(i, i, EVENT_STEP, 0);
    EXPECT_EQ(ArgumentRelative_Get(), before);
  }
  // Both runs saw the flag clear, including the one started with it set.
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));
  ArgumentRelative_Set(0);
}

TEST_F(Dispatch, CollisionHandlersOfTheOtherObjectsParentApply) {
  const int32_t a = AddObject();
  AddEvent(a, EVENT_COLLISION, x, 3);
  CInstance* i = Create(a);
  CInstance* other = Create(z);
  // The handler of a is keyed on x, and z reaches x through y. The event number stays z, the
  // number that was asked for, not the x of the matching handler.
  PerformEvent(i, other, a, EVENT_COLLISION, z);
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].handler, 3);
  EXPECT_EQ(Runs()[0].eventObject, a);
  EXPECT_EQ(Runs()[0].eventNumber, z);
}

TEST_F(Dispatch, NestingStopsAtThirtyTwoHandlers) {
  AddEvent(x, EVENT_OTHER, 10, 4);
  CInstance* i = Create(x);
  // The handler raises its own event again without any end, so only the nesting limit stops it.
  objtest::HandlerBody() = [](int, CInstance* self, CInstance*) {
    PerformEvent(self, self, self->i_objindex, EVENT_OTHER, 10);
  };
  PerformEvent(i, i, x, EVENT_OTHER, 10);
  // Calls 1 to 32 run, and the next one is refused with a single report. The depth falls back to 0
  // as the nested calls return, so later dispatch is not blocked.
  EXPECT_EQ(Runs().size(), 32u);
  EXPECT_EQ(Event_NestingDepth(), 0);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find(
                "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting"),
            std::string::npos);
}

TEST_F(Dispatch, APendingRoomChangeLetsOnlySomeEventsRunForPersistentInstancesOrRooms) {
  for (int32_t type : {EVENT_CREATE, EVENT_DESTROY, EVENT_ALARM, EVENT_STEP, EVENT_OTHER, EVENT_DRAW})
    AddEvent(x, type, 0, 1);
  CInstance* i = Create(x);
  auto ran = [&](int32_t type) {
    const size_t before = Runs().size();
    PerformEvent(i, i, x, type, 0);
    return Runs().size() > before;
  };
  // The change stays pending for the rest of the test; nothing here carries it out.
  Run_SetNewRoom(3);
  EXPECT_FALSE(ran(EVENT_STEP));
  EXPECT_FALSE(ran(EVENT_DESTROY));
  // A persistent room lets the destroy and other events through but still holds back the step
  // event. A persistent instance in an ordinary room gets the same treatment below, with create
  // and alarm allowed and draw refused.
  room.persistent = true;
  EXPECT_TRUE(ran(EVENT_DESTROY));
  EXPECT_TRUE(ran(EVENT_OTHER));
  EXPECT_FALSE(ran(EVENT_STEP));
  room.persistent = false;
  i->i_persistent = true;
  EXPECT_TRUE(ran(EVENT_CREATE));
  EXPECT_TRUE(ran(EVENT_ALARM));
  EXPECT_FALSE(ran(EVENT_DRAW));
  // The asynchronous form ignores the pending change.
  i->i_persistent = false;
  const size_t before = Runs().size();
  PerformEventAsync(i, i, x, EVENT_STEP, 0);
  EXPECT_EQ(Runs().size(), before + 1);
  // The form for all instances respects the pending change, so the log does not grow.
  PerformEventAll(EVENT_STEP, 0);
  EXPECT_EQ(Runs().size(), before + 1);
}

TEST_F(Dispatch, PerformEventAllSkipsMarkedDeactivatedAndNewInstances) {
  // One handler on x serves all three instances, since y and z inherit it.
  AddEvent(x, EVENT_OTHER, 4, 5);
  CInstance* a = Create(x);
  CInstance* b = Create(y);
  CInstance* c = Create(z);
  // b stays marked to the end of the test, so it is skipped in both rounds, while c is only
  // deactivated and comes back for the second.
  Instance_Mark(b);
  c->i_deactivated = true;
  // The handler of the last instance adds another one at the end of the list.
  objtest::HandlerBody() = nullptr;
  PerformEventAll(EVENT_OTHER, 4);
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].self, a->i_id);
  c->i_deactivated = false;
  Runs().clear();
  // The handler body cannot capture, so the fixture and the object index reach it through statics.
  static GameFixture* fixture;
  fixture = this;
  static int32_t object;
  object = x;
  objtest::HandlerBody() = [](int, CInstance* self, CInstance*) {
    // True only for the instance at the end of the list. If the walk reached the instance made
    // here, that one would be last in turn and make another, without end.
    if (self->m_next == nullptr) fixture->Create(object);
  };
  PerformEventAll(EVENT_OTHER, 4);
  EXPECT_EQ(Runs().size(), 2u);  // a and c; the instance made by c's handler is not reached
  // Without a current room there is nothing to walk, and the call must simply return. The
  // fixture's room is put back afterwards.
  Run_SetRoom(nullptr);
  PerformEventAll(EVENT_OTHER, 4);
  EXPECT_EQ(Runs().size(), 2u);
  Run_SetRoom(&room);
}

TEST_F(Dispatch, TimelineMomentsRunTheirEventAsTimelineCode) {
  iospack::Game game;
  iospack::Timeline t;
  t.name = "tl";
  // Each moment is a step and a code index: step 5 runs code 2, and step 9 has -1, which means no
  // code.
  t.moments = {{5, 2}, {9, -1}};
  game.timelines = {t};
  std::vector<uint8_t> bytes = iospack::BuildGame(game);
  const size_t at = iospack::FindChunkOffset(bytes, "TMLN");
  ASSERT_NE(at, SIZE_MAX);
  uint32_t size;
  std::memcpy(&size, &bytes[at + 4], 4);
  GameImage image{bytes.data(), bytes.size()};
  // The table is prepared before loading, as Object_InitTable is for objects.
  TimeLine_Init();
  ASSERT_TRUE(TimeLine_Load(bytes.data() + at + 8, size, image));
  CInstance* i = Create(x);
  // Changes only the event type and passes the other two values through, so the check for 3 below
  // shows that the type is restored.
  Code_SetEvent(g_EventContext.object, 3, g_EventContext.number);
  PerformTimelineMoment(i, i, 0, 0);
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].handler, 2);
  EXPECT_EQ(Runs()[0].eventType, 100000);
  EXPECT_EQ(Runs()[0].eventObject, 0);
  // The event number is the step of the moment, 5, not its index 0.
  EXPECT_EQ(Runs()[0].eventNumber, 5);
  EXPECT_EQ(g_EventContext.type, 3);
  PerformTimelineMoment(i, i, 0, 1);  // a moment without code
  PerformTimelineMoment(i, i, 0, 7);  // no such moment
  PerformTimelineMoment(i, i, 4, 0);  // no such timeline
  // A pending room change holds back timeline code too, so the moment that ran before does not run
  // again.
  Run_SetNewRoom(2);
  PerformTimelineMoment(i, i, 0, 0);
  EXPECT_EQ(Runs().size(), 1u);
  TimeLine_Free();
  TimeLine_SetEventOps(nullptr);
}

TEST_F(Dispatch, EventAndKeyNames) {
  // The texts are compared exactly. The step and collision rows begin with a space and join the
  // number or object name without a gap; unknown sub-numbers keep their group's prefix, Other for
  // 59 and Async for 80.
  struct Case {
    int32_t type, sub;
    const char* name;
  } cases[] = {{0, 0, "Create Event"},
               {1, 0, "Destroy Event"},
               {2, 3, "Alarm Event for alarm 3"},
               {3, 1, " Step Event1"},
               {4, x, " Step Event__newobject0"},
               {5, 65, "Keyboard Event for A-key Key"},
               {6, 99, "Mouse Event for <unknown>"},
               {6, 61, "Mouse Event for Mouse Wheel Down"},
               {6, 21, "Mouse Event for Joystick 1 Button 1"},
               {7, 12, "Other Event: User Defined 2"},
               {7, 59, "Other Event: <unknown>"},
               {7, 45, "Other Event: Outside View 5"},
               {7, 62, "Async Event: HTTP"},
               {7, 80, "Async Event: <unknown>"},
               {8, 0, "Draw Event"},
               {9, 13, "Key Press Event for <Enter> Key"},
               {10, 113, "Key Release Event for F2 Key"},
               {11, 0, "<Unknown Event>"}};
  for (const Case& c : cases) EXPECT_STREQ(Event_GetName(c.type, c.sub), c.name) << c.type << " " << c.sub;
  // The codes follow the Windows virtual-key numbering, not characters: 97 is the 1 of the number
  // pad, though it is the letter a in ASCII.
  struct Key {
    int32_t code;
    const char* name;
  } keys[] = {{65, "A-key"}, {48, "0-key"}, {97, "Keypad-1"}, {113, "F2"}, {200, "<unknown>"}, {32, "<Space>"}};
  for (const Key& k : keys) EXPECT_STREQ(Key_GetName(k.code), k.name) << k.code;
}

// The asynchronous results' sub-numbers are the ones the event-name table names.
TEST_F(Dispatch, TheAsynchronousSubNumbersAreTheNamedEvents) {
  // The constants and the name table are separate lists. If one moved without the other, a result
  // would arrive under a different event than its name says.
  const struct {
    int32_t sub;
    const char* name;
  } cases[] = {{ev_async_image_loaded, "Async Event: Image Loaded"},
               {ev_async_sound_loaded, "Async Event: Sound Loaded"},
               {ev_async_http, "Async Event: HTTP"},
               {ev_async_dialog, "Async Event: Dialog"},
               {ev_async_cloud, "Async Event: Cloud"},
               {ev_async_networking, "Async Event: Networking"},
               {ev_async_steam, "Async Event: Steam"},
               {ev_async_social, "Async Event: Social"},
               {ev_async_push, "Async Event: Push"},
               {ev_async_save_load, "Async Event: Save-Load"},
               {ev_async_audio_recording, "Async Event: Audio Recording"},
               {ev_async_audio_playback, "Async Event: Audio Playback"},
               {ev_async_system, "Async Event: System Event"}};
  for (const auto& c : cases) EXPECT_STREQ(Event_GetName(7, c.sub), c.name) << c.sub;
}

}  // namespace
