// Rooms from a file made by the writer, started and left by the main loop through the room code:
// create events and creation codes in order, Room Start and Room End, a persistent room that keeps
// its instances, and instances that deactivate and destroy themselves in those events.
#include "room/RoomTestFixture.h"

#include "base/Base_Flags.h"
#include "graphics/Graphics_Camera.h"
#include "run/Run_Room.h"
#include "run/Run_RoomOps.h"
#include "services/Services_Install.h"
#include "run/Run_State.h"
#include "room/Room_Command.h"
#include "support/BuiltinHarness.h"

namespace {

using roomtest::RoomFixture;

class RoomStart : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    Run_SetRoom(nullptr);
    Services_Install();  // the room code's operations
    Run_ResetState();
    Game_InitGlobals();
    Run_SetGameRunning(true);
    a = BoxObject();
    b = BoxObject();
    AddEvent(a, EVENT_CREATE, 0, 0);
    AddEvent(a, EVENT_OTHER, 4, 3);  // Room Start
    AddEvent(a, EVENT_OTHER, 5, 4);  // Room End
    AddEvent(b, EVENT_CREATE, 0, 5);

    iospack::Room first;
    first.name = "room_first";
    first.persistent = true;
    first.creationCode = 2;
    first.instances = {{0, 0, a, 100001, 1, 1, 1, 0xFFFFFFFF, 0}, {40, 0, a, 100002, -1, 1, 1, 0xFFFFFFFF, 0}};
    iospack::Room second;
    second.name = "room_second";
    second.instances = {{0, 0, b, 100003, -1, 1, 1, 0xFFFFFFFF, 0}};
    ASSERT_TRUE(LoadRooms({first, second}));
    g_General.roomOrder = {0, 1};
  }
  void TearDown() override {
    EndGame();
    Run_ResetState();
    Run_SetRoom(&room);
    RoomFixture::TearDown();
  }

  std::vector<int> Handlers() const {
    std::vector<int> h;
    for (const objtest::Run& r : objtest::Runs()) h.push_back(r.handler);
    return h;
  }

  int32_t a = 0, b = 0;
};

TEST_F(RoomStart, EnteringLeavingAndReturningToAPersistentRoom) {
  StartFirstRoom();
  ASSERT_NE(Run_Room, nullptr);
  EXPECT_EQ(Run_RoomIndex, 0);
  // Create event and creation code of each instance in creation order, the room's creation code,
  // then Room Start for both.
  EXPECT_EQ(Handlers(), (std::vector<int>{0, 1, 0, 2, 3, 3}));
  EXPECT_EQ(objtest::Runs()[1].self, 100001);
  Instance_Find(100001)->SetPosition(123, 45);

  objtest::Runs().clear();
  EndRoom(false);
  StartRoom(1, false);
  EXPECT_EQ(Handlers(), (std::vector<int>{4, 4, 5}));
  EXPECT_EQ(Instance_Find(100001), nullptr);  // kept in its room, out of the id map
  ASSERT_NE(Instance_Find(100003), nullptr);
  EXPECT_EQ(Command_InstanceNumber(a), 0);

  objtest::Runs().clear();
  EndRoom(false);
  StartRoom(0, false);
  // No Create events or creation codes again; Room Start runs again.
  EXPECT_EQ(Handlers(), (std::vector<int>{3, 3}));
  ASSERT_NE(Instance_Find(100001), nullptr);
  EXPECT_EQ(Instance_Find(100001)->i_x, 123.0f);
  EXPECT_EQ(Instance_Find(100003), nullptr);  // the second room was not persistent
  EXPECT_EQ(Command_InstanceNumber(a), 2);
}

// An instance that deactivates and then destroys itself in its Room Start or Room End event is
// removed right after the event, before any list pass: it leaves the active list, where it still is,
// and the room's lists stay whole (the first of them stands at the head of the list).
TEST_F(RoomStart, AnInstanceThatDeactivatesAndDestroysItselfInARoomEventIsRemovedWhole) {
  Harness_RegisterBuiltins();
  static int s_event = 0;
  objtest::HandlerBody() = [](int handler, CInstance* self, CInstance* other) {
    if (handler != s_event) return;
    call("instance_deactivate_object", {-1}, self, other);
    call("instance_destroy", {}, self, other);
  };
  for (const int event : {3, 4}) {  // the handlers of Room Start and Room End
    SCOPED_TRACE(event);
    s_event = event;
    StartFirstRoom();
    if (event == 4) {
      EXPECT_EQ(Command_InstanceNumber(a), 2);
      EndRoom(false);
      StartRoom(1, false);
      objtest::Runs().clear();
      EndRoom(false);
      StartRoom(0, false);  // the persistent room again: what its Room End destroyed is gone
      EXPECT_EQ(Handlers(), std::vector<int>{});
    }
    ASSERT_EQ(Run_RoomIndex, 0);
    EXPECT_EQ(Command_InstanceNumber(a), 0);
    EXPECT_EQ(Command_InstanceNumber(-3), 0);
    EXPECT_EQ(Run_Room->active.first, nullptr);
    EXPECT_EQ(Run_Room->active.count, 0);
    EXPECT_EQ(Run_Room->deactivated.first, nullptr);
    EXPECT_EQ(Run_Room->deactivated.count, 0);
    EXPECT_EQ(Object_Data(a)->m_allInstances.count, 0);
    EndGame();
    Run_ResetState();
    objtest::Runs().clear();
  }
  objtest::HandlerBody() = nullptr;
}

// In a second-generation game the instance the camera scripts run with lives from a room's start to
// its end: what a script set on it in one room is gone in the next.
TEST_F(RoomStart, TheCameraScriptInstanceLivesForOneRoom) {
  Flags_SetSecondGeneration(true);
  Camera_ResetForGame();
  EXPECT_EQ(g_CameraManager.ScriptInstance(), nullptr);
  StartFirstRoom();
  CInstance* first = g_CameraManager.ScriptInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->i_id, 0);
  EXPECT_EQ(first->m_object, nullptr);
  first->SetPosition(123, 45);
  EndRoom(false);
  EXPECT_EQ(g_CameraManager.ScriptInstance(), nullptr);
  StartRoom(1, false);
  ASSERT_NE(g_CameraManager.ScriptInstance(), nullptr);
  EXPECT_EQ(g_CameraManager.ScriptInstance()->i_x, 0.0f);
  EndRoom(false);
  EXPECT_EQ(g_CameraManager.ScriptInstance(), nullptr);
  Camera_ResetForGame();
  Flags_SetSecondGeneration(false);
}

}  // namespace
