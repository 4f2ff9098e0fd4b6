// Room and game builtins, motion builtins, and the event, alarm, variable and game-speed builtins.
#include <gtest/gtest.h>

#include <cmath>

#include "FunctionGameFixture.h"
#include "run/Run_General.h"
#include "support/Support_FrameClock.h"
#include "support/Support_Random.h"
#include "room/Room_Main.h"

namespace {

// Replaces the room table with three pretend rooms, 0 to 2, so room changes can be requested
// without real rooms. The hooks and the room order are globals, so both are saved in SetUp and put
// back in TearDown.
class RoomBuiltins : public BuiltinGameFixture {
 protected:
  void SetUp() override {
    BuiltinGameFixture::SetUp();
    savedTable = g_RoomTable;
    savedOrder = g_General.roomOrder;
    g_General.roomOrder = {0, 1, 2};
    // Decides which numbers room_goto accepts; 7, used below, is outside the range and counts as
    // missing.
    g_RoomTable.exists = [](int32_t r) { return r >= 0 && r <= 2; };
    g_RoomTable.first = [] { return 0; };
    g_RoomTable.last = [] { return 2; };
  }
  void TearDown() override {
    g_RoomTable = savedTable;
    g_General.roomOrder = savedOrder;
    BuiltinGameFixture::TearDown();
  }
  RoomTableHooks savedTable;
  std::vector<int32_t> savedOrder;
};

TEST_F(RoomBuiltins, RequestsSetThePendingChange) {
  Run_SetRoomIndex(1);
  // A transition kind other than 0 is set first, so the check after room_goto_next shows that the
  // request clears it.
  Run_SetTransitionKind(5);
  call("room_goto_next");
  EXPECT_EQ(NewRoom, 2);
  EXPECT_EQ(Run_TransitionKind, 0);
  // Next and previous count from the current room, not from the pending one. Room 1 is current and
  // 2 is pending, so the result is 0.
  call("room_goto_previous");
  EXPECT_EQ(NewRoom, 0);
  call("room_restart");
  EXPECT_EQ(NewRoom, 1);
  // Restarting and ending the game share the NewRoom variable with real rooms, using the negative
  // values -200 and -100.
  call("game_restart");
  EXPECT_EQ(NewRoom, -200);
  call("game_end");
  EXPECT_EQ(NewRoom, -100);
  call("room_goto", {2});  // a later request wins over game_end
  EXPECT_EQ(NewRoom, 2);
  // NewRoom is already 2 here. Clearing it to -1 makes sure that the 2 checked next comes from
  // F_RoomGotoNext.
  Run_SetNewRoom(-1);
  F_RoomGotoNext();
  EXPECT_EQ(NewRoom, 2);
  F_GameEnd();
  EXPECT_EQ(NewRoom, -100);
}

TEST_F(RoomBuiltins, RoomErrorsAreFatalAndEndTheGame) {
  Run_SetRoomIndex(2);
  BuiltinCall next = call("room_goto_next");
  EXPECT_TRUE(next.Reported("FATAL ERROR")) << next.Describe();
  EXPECT_TRUE(next.Reported("Moving to next room after the last room."));
  EXPECT_EQ(NewRoom, -400);

  // The pending change must be cleared between cases, because a -400 left by one error is not
  // replaced by later requests and would also hide whether the next error sets it.
  Run_SetNewRoom(-1);
  Run_SetRoomIndex(0);
  EXPECT_TRUE(call("room_goto_previous").Reported("Moving to previous room before the first room."));
  EXPECT_EQ(NewRoom, -400);
  Run_SetNewRoom(-1);
  EXPECT_TRUE(call("room_goto", {7}).Reported("Unexisting room number: 7"));
  EXPECT_EQ(NewRoom, -400);
}

// A fatal error leaves -400, which blocks room changes and game_restart, whether called by name or
// through the typed function. This differs from -100 after game_end, which a later room_goto does
// replace.
TEST_F(RoomBuiltins, AFatalErrorsEndIsNotCancelledByALaterRequest) {
  Run_SetRoomIndex(2);
  call("room_goto_next");  // fatal: the game ends
  ASSERT_EQ(NewRoom, -400);
  call("room_goto", {1});
  EXPECT_EQ(NewRoom, -400);
  call("room_restart");
  call("room_goto_previous");
  call("game_restart");
  F_RoomGotoNext();
  EXPECT_EQ(NewRoom, -400);
  call("game_end");  // still an end of the game
  EXPECT_EQ(NewRoom, -100);
}

TEST_F(RoomBuiltins, PreviousAndNextLookups) {
  struct Case {
    const char* name;
    int room;
    double expected;
  };
  // A room that isn't in the order, such as 9 or -1, gives the same -1 as running off either end,
  // and no fatal error as the goto builtins do.
  const Case cases[] = {{"room_next", 0, 1},      {"room_next", 1, 2},     {"room_next", 2, -1},
                        {"room_next", 9, -1},     {"room_previous", 2, 1}, {"room_previous", 0, -1},
                        {"room_previous", -1, -1}};
  for (const Case& c : cases) EXPECT_EQ(call(c.name, {c.room}).Real(), c.expected) << c.name << "(" << c.room << ")";
  g_General.roomOrder = {2, 0, 1};
  EXPECT_EQ(call("room_next", {0}).Real(), 1.0);
  EXPECT_EQ(call("room_previous", {1}).Real(), 0.0);
}

TEST_F(RoomBuiltins, TransitionsSleepAndSavedGames) {
  EXPECT_EQ(call("transition_define", {1, 2}).Real(), -1.0);
  EXPECT_EQ(call("transition_exists", {1}).Real(), -1.0);
  // A sleep of zero or less returns undefined and doesn't wait.
  EXPECT_EQ(call("sleep", {0}).Kind(), KIND_UNDEFINED);
  EXPECT_EQ(call("sleep", {-5}).Kind(), KIND_UNDEFINED);
  EXPECT_TRUE(call("sleep", {1}).Quiet());
  EXPECT_TRUE(call("game_save_buffer", {3}).Quiet());
}

using MotionBuiltins = BuiltinGameFixture;

TEST_F(MotionBuiltins, WrapSnapTowardsAndMotionVectors) {
  int32_t obj = AddObject();
  CInstance* i = Create(obj, -1, 10);
  // The arguments are horizontal, vertical and margin. With x at -1 and no margin, wrapping adds
  // the room width: -1 + 640 = 639. The vertical flag is 0, so y is left alone.
  call("move_wrap", {1, 0, 0}, i);
  EXPECT_EQ(i->i_x, 639.0f);
  i->SetPosition(700, -30);
  call("move_wrap", {1, 1, 10}, i);
  EXPECT_EQ(i->i_x, 40.0f);   // 700 > 650: 700 - 640 - 20
  EXPECT_EQ(i->i_y, 470.0f);  // -30 < -10: -30 + 480 + 20

  i->SetPosition(47, 81);
  // A grid size of 0 skips that axis. On the other, 47 / 32 is about 1.47, which goes to 1 and
  // gives 32.
  call("move_snap", {32, 0}, i);
  EXPECT_EQ(i->i_x, 32.0f);
  EXPECT_EQ(i->i_y, 81.0f);

  call("motion_set", {90, 4}, i);
  EXPECT_EQ(i->i_direction, 90.0f);
  EXPECT_EQ(i->i_speed, 4.0f);
  // Direction 90 points up and y grows downwards, so the vertical speed is negative.
  EXPECT_EQ(i->i_vspeed, -4.0f);
  call("motion_add", {0, 3}, i);
  // Speed 3 to the right joined with 4 upwards gives a 3-4-5 triangle, so the speed is 5 and not
  // 7.
  EXPECT_TRUE(FloatNear(i->i_speed, 5.0));

  // The target lies straight to the right, so the direction is 0. The speed of 2 replaces the 5
  // from before and isn't added to it.
  call("move_towards_point", {i->i_x + 3, i->i_y, 2}, i);
  EXPECT_EQ(i->i_direction, 0.0f);
  EXPECT_EQ(i->i_speed, 2.0f);
}

TEST_F(MotionBuiltins, RandomPlacesAndContactMoves) {
  int32_t obj = AddObject();
  CInstance* i = Create(obj, 0, 0);
  // A fixed seed makes the twenty positions the same on each run.
  Random_SetSeed(3);
  for (int k = 0; k < 20; ++k) {
    call("move_random", {32, 32}, i);
    EXPECT_EQ(std::fmod(i->i_x, 32.0f), 0.0f);
    EXPECT_EQ(std::fmod(i->i_y, 32.0f), 0.0f);
    EXPECT_TRUE(i->i_x >= 0 && i->i_x < 640 && i->i_y >= 0 && i->i_y < 480);
  }
  // Nothing in the room: contact moves go the whole distance, at most 1000 steps.
  i->SetPosition(0, 0);
  call("move_contact_solid", {0, 0}, i);
  EXPECT_TRUE(FloatNear(i->i_x, 1000.0, 64));
  i->SetPosition(0, 0);
  // Direction 270 is down, so five steps take y from 0 to 5.
  call("move_contact_all", {270, 5}, i);
  EXPECT_TRUE(FloatNear(i->i_y, 5.0));
  call("path_start", {-1, 1, 0, 1}, i);
  EXPECT_EQ(i->i_pathindex, -1);
}

using MiscBuiltins = BuiltinGameFixture;

TEST_F(MiscBuiltins, EventInheritedClimbsOneLevelPerHandler) {
  int32_t p = AddObject();
  int32_t q = AddObject(p);
  int32_t r = AddObject(q);
  AddEvent(p, EVENT_STEP, 0, 1);
  AddEvent(r, EVENT_STEP, 0, 3);
  // The handler body itself calls event_inherited, so one event climbs the parent chain from R
  // through Q to P, and stops where there is no further parent.
  objtest::HandlerBody() = [](int, CInstance* self, CInstance* other) { call("event_inherited", {}, self, other); };
  CInstance* i = Create(r);
  PerformEvent(i, i, r, EVENT_STEP, 0);
  ASSERT_EQ(objtest::Runs().size(), 2u);
  EXPECT_EQ(objtest::Runs()[1].handler, 1);  // Q has none of its own: P's runs
  // The event's object is the one that owns the running handler, not the instance's own object R.
  // The next event_inherited call has to look upwards from there.
  EXPECT_EQ(objtest::Runs()[1].eventObject, p);

  objtest::Runs().clear();
  AddEvent(q, EVENT_STEP, 0, 2);
  PerformEvent(i, i, r, EVENT_STEP, 0);
  ASSERT_EQ(objtest::Runs().size(), 3u);
  EXPECT_EQ(objtest::Runs()[1].handler, 2);
  EXPECT_EQ(objtest::Runs()[2].handler, 1);

  // Without a parent nothing runs.
  objtest::Runs().clear();
  CInstance* top = Create(p);
  PerformEvent(top, top, p, EVENT_STEP, 0);
  EXPECT_EQ(objtest::Runs().size(), 1u);
}

TEST_F(MiscBuiltins, PerformUserAndObjectEvents) {
  int32_t a = AddObject();
  int32_t b = AddObject();
  // User event n is stored under sub-number 10 + n, so event_user with 3 runs this handler.
  AddEvent(a, EVENT_OTHER, 13, 4);
  AddEvent(a, EVENT_ALARM, 2, 5);
  AddEvent(b, EVENT_STEP, 1, 6);
  CInstance* i = Create(a);
  call("event_user", {3}, i, i);
  // A user event past the last sub-number there can be runs nothing.
  for (double n : {2147483647.0, 2147483638.0}) {
    const BuiltinCall r = call("event_user", {n}, i, i);
    EXPECT_TRUE(r.Quiet()) << n << r.Describe();
  }
  call("event_perform", {EVENT_ALARM, 2}, i, i);
  // Runs B's handler although the instance is of object A; the instance remains self.
  call("event_perform_object", {b, EVENT_STEP, 1}, i, i);
  ASSERT_EQ(objtest::Runs().size(), 3u);
  EXPECT_EQ(objtest::Runs()[0].handler, 4);
  EXPECT_EQ(objtest::Runs()[0].eventNumber, 13);
  EXPECT_EQ(objtest::Runs()[1].handler, 5);
  EXPECT_EQ(objtest::Runs()[2].handler, 6);
  EXPECT_EQ(objtest::Runs()[2].self, i->i_id);  // self unchanged
}

TEST_F(MiscBuiltins, Alarms) {
  CInstance* i = Create(AddObject());
  call("alarm_set", {3, 40}, i);
  EXPECT_EQ(call("alarm_get", {3}, i).Real(), 40.0);
  // Index 12 is beyond the alarms, so the set has no effect that can be read back: the getter
  // gives -1 and not 5.
  call("alarm_set", {12, 5}, i);
  EXPECT_EQ(call("alarm_get", {12}, i).Real(), -1.0);
  EXPECT_EQ(call("alarm_get", {-1}, i).Real(), -1.0);
}

TEST_F(MiscBuiltins, VariablesByName) {
  CInstance* i = Create(AddObject());
  EXPECT_EQ(call("variable_global_exists", {"score_total"}).Real(), 0.0);
  call("variable_global_set", {"score_total", 12});
  EXPECT_EQ(call("variable_global_exists", {"score_total"}).Real(), 1.0);
  BuiltinCall plain = call("variable_global_get", {"score_total"});
  EXPECT_EQ(plain.Real(), 12.0);  // a plain value, not an array of one element
  EXPECT_TRUE(plain.Quiet());

  call("variable_global_array2_set", {"grid", 2, 3, "v"});
  RValue out = UndefinedValue();
  // Two-dimensional elements live at a flat index of row * 32000 + column, so [2, 3] is 2 * 32000
  // + 3 = 64003.
  ASSERT_TRUE(Variable_GetGlobal(Variable_IdForName("grid"), 64003, &out));
  EXPECT_EQ(std::string(RValue_StringText(&out)), "v");
  RValue_Release(&out);
  EXPECT_EQ(call("variable_global_array2_get", {"grid", 2, 3}).Text(), "v");
  // A single index addresses row 0, so this adds to the same "grid" variable without touching [2,
  // 3].
  call("variable_global_array_set", {"grid", 1, 8});
  EXPECT_EQ(call("variable_global_array_get", {"grid", 1}).Real(), 8.0);

  // Columns stop at 31999, since index 32000 in row 0 would be the same flat index as column 0 of
  // row 1.
  BuiltinCall big = call("variable_global_array_get", {"grid", 32000});
  EXPECT_TRUE(big.Reported("Array index >= 32000"));
  EXPECT_EQ(big.Kind(), KIND_UNDEFINED);
  EXPECT_TRUE(call("variable_local_array2_set", {"cells", 0, 32000, 1}, i).Reported("Array index >= 32000"));

  EXPECT_EQ(call("variable_local_exists", {"speed_bonus"}, i).Real(), 0.0);
  call("variable_local_set", {"speed_bonus", 2.5}, i);
  EXPECT_EQ(call("variable_local_get", {"speed_bonus"}, i).Real(), 2.5);
  EXPECT_EQ(call("variable_local_exists", {"speed_bonus"}, i).Real(), 1.0);
  call("variable_local_array_set", {"hits", 2, 7}, i);
  EXPECT_EQ(call("variable_local_array_get", {"hits", 2}, i).Real(), 7.0);
  call("variable_local_array2_set", {"cells", 1, 1, 9}, i);
  EXPECT_EQ(call("variable_local_array2_get", {"cells", 1, 1}, i).Real(), 9.0);
  // A built-in variable by name.
  call("variable_local_set", {"x", 33}, i);
  EXPECT_EQ(i->i_x, 33.0f);
}

TEST_F(MiscBuiltins, GameSpeed) {
  FrameClock saved = GameClock;
  // The second argument is the unit: 0 for frames per second, 1 for microseconds per frame. 50
  // frames give 1000000 / 50 = 20000 microseconds, and 25000 microseconds give 40 frames.
  call("game_set_speed", {50, 0});
  EXPECT_EQ(call("game_get_speed", {0}).Real(), 50.0);
  EXPECT_EQ(call("game_get_speed", {1}).Real(), 20000.0);
  call("game_set_speed", {25000, 1});
  EXPECT_EQ(call("game_get_speed", {0}).Real(), 40.0);
  BuiltinCall back = call("game_set_speed", {-1, 0});
  EXPECT_TRUE(back.Reported("game_set_speed() - game time can't run backwards"));
  // Unit 2 is unknown and leaves the speed as it was. The 40 read next also shows that the refused
  // -1 changed nothing.
  call("game_set_speed", {30, 2});
  EXPECT_EQ(call("game_get_speed", {0}).Real(), 40.0);
  // A speed of 0 reads as 0 in both units, so the conversion must not divide by it.
  call("game_set_speed", {0, 0});
  EXPECT_EQ(call("game_get_speed", {0}).Real(), 0.0);
  EXPECT_EQ(call("game_get_speed", {1}).Real(), 0.0);
  // The clock is a global, so the copy taken at the start is put back for later tests.
  GameClock = saved;
}

}  // namespace
