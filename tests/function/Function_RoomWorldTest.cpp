// The instance, motion, room and event builtins on rooms read from a written game, with the frame
// step's list pass and the main loop's room change carrying out what they recorded.
#include <gtest/gtest.h>

#include <cmath>

#include "FunctionRoomFixture.h"
#include "run/Run_MainLoop.h"
#include "run/Run_Step.h"

namespace {

using namespace roomworld;

// The handlers run so far, in order.
std::vector<int> Handlers() {
  std::vector<int> h;
  for (const objtest::Run& r : objtest::Runs()) h.push_back(r.handler);
  return h;
}

class World : public WithFakeClock<WorldFixture> {
 protected:
  static int32_t Count(const InstanceList& list) {
    int32_t n = 0;
    for (CInstance* i = list.first; i; i = i->m_next) ++n;
    return n;
  }
};

TEST_F(World, CreatingFindingAndCounting) {
  BuiltinCall made = call("instance_create", {300, 150, kMover});
  CInstance* mover = I(int32_t(made.Real()));
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(Handlers(), std::vector<int>{0});
  EXPECT_EQ(objtest::Runs()[0].self, mover->i_id);
  EXPECT_EQ(mover->i_x, 300.0f);

  BuiltinCall deep = call("instance_create_depth", {10, 10, -10, kGrandchild});
  EXPECT_EQ(Run_Room->active.first->i_id, int32_t(deep.Real()));
  BuiltinCall missing = call("instance_create", {0, 0, 99});
  EXPECT_EQ(missing.Real(), -1.0);
  EXPECT_TRUE(missing.Reported("Creating instance for non-existing object: 99"));
  // A first-generation room has no layers.
  EXPECT_EQ(call("instance_create_layer", {0, 0, "Instances", kMover}).Real(), -1.0);
  EXPECT_NE(ConsoleText().find("Specified layer does not exist"), std::string::npos);

  const double grand = deep.Real();
  struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
  };
  const Case cases[] = {
      {"instance_number", {-3}, 17},
      {"instance_number", {kWall}, kWallCount},
      {"instance_number", {kMover}, 3},  // with its descendants
      {"instance_number", {kGrandchild}, 1},
      {"instance_number", {kMoverId}, 1},
      {"instance_exists", {kChild}, 1},
      {"instance_exists", {kChildId}, 0},  // in another room
      {"instance_find", {kWall, 0}, kFirstWall},
      {"instance_find", {kWall, 11}, kFirstWall + 11},
      {"instance_find", {kWall, 12}, -4},
      {"instance_find", {kMover, 2}, grand},
      {"instance_find", {-3, 0}, grand},  // the active list in depth order
      {"instance_nearest", {0, 0, kWall}, kFirstWall},
      {"instance_furthest", {0, 0, kWall}, kFirstWall + 11},
      {"instance_nearest", {210, 190, -3}, kMarkerId},
      {"instance_nearest", {0, 0, kMoverId}, -4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(callReals(c.name, c.args).Real(), c.expected) << c.name << "(" << c.args[0] << ")";
}

// Distances are compared in single precision: 4097² and 4097² + 1 are the same float, so the
// first of the two instances wins, whichever is nearer in double precision.
TEST_F(World, NearestAndFurthestCompareSinglePrecisionDistances) {
  CInstance* first = I(int32_t(call("instance_create", {1, 0, kGrandchild}).Real()));
  CInstance* second = I(int32_t(call("instance_create", {0, 0, kGrandchild}).Real()));
  EXPECT_EQ(call("instance_nearest", {0, -4097, kGrandchild}).Real(), first->i_id);
  first->SetPosition(0, 0);
  second->SetPosition(1, 0);
  EXPECT_EQ(call("instance_furthest", {0, -4097, kGrandchild}).Real(), first->i_id);
  EXPECT_EQ(call("instance_nearest", {0, -4000, kGrandchild}).Real(), first->i_id);
  EXPECT_EQ(call("instance_furthest", {0, -4000, kGrandchild}).Real(), second->i_id);
}

TEST_F(World, DestroyChangeCopyAndTheListPass) {
  CInstance* mover = I(kMoverId);
  BuiltinCall copy = call("instance_copy", {1}, mover);
  EXPECT_EQ(Handlers(), std::vector<int>{0});
  CInstance* twin = I(int32_t(copy.Real()));
  ASSERT_NE(twin, nullptr);
  EXPECT_NE(twin, mover);
  EXPECT_EQ(objtest::Runs()[0].self, twin->i_id);
  EXPECT_EQ(call("place_meeting", {0, 0, twin->i_id}, mover).Real(), 1.0);

  objtest::Runs().clear();
  call("instance_change", {kChild, 1}, mover);  // Destroy, then the child's inherited Create
  EXPECT_EQ(Handlers(), (std::vector<int>{1, 0}));
  EXPECT_EQ(call("instance_number", {kChild}).Real(), 1.0);
  call("instance_destroy", {}, twin);
  call("instance_destroy", {}, twin);
  call("position_destroy", {70, 70});
  call("position_change", {102, 70, kMarker, 0});
  EXPECT_EQ(call("instance_exists", {kFirstWall}).Real(), 0.0);
  EXPECT_EQ(call("instance_position", {70, 70, -3}).Real(), -4.0);

  objtest::Runs().clear();
  DoAStep();
  // The changed mover's Step is its child object's own; the destroyed copy is gone.
  EXPECT_EQ(Handlers(), std::vector<int>{5});
  EXPECT_EQ(I(int32_t(copy.Real())), nullptr);
  EXPECT_EQ(I(kFirstWall), nullptr);
  EXPECT_EQ(I(kFirstWall + 1)->i_objindex, kMarker);
  EXPECT_EQ(call("instance_number", {kWall}).Real(), kWallCount - 2.0);
  EXPECT_EQ(call("instance_number", {kMarker}).Real(), 2.0);
  EXPECT_EQ(call("instance_number", {kChild}).Real(), 1.0);
  EXPECT_EQ(call("collision_point", {70, 70, -3, 0, 0}).Real(), -4.0);
  // Changed into a marker it took the marker's settings: no sprite, so no shape to meet.
  EXPECT_EQ(call("collision_point", {102, 70, -3, 0, 0}).Real(), -4.0);
  EXPECT_EQ(call("instance_nearest", {96, 64, kMarker}).Real(), kFirstWall + 1.0);
  BuiltinCall bad = call("position_change", {134, 70, 99, 0});
  EXPECT_TRUE(bad.Reported("Asking to change into non-existing object: 99"));
  EXPECT_EQ(Wall(2)->i_objindex, kWall);
}

TEST_F(World, DeactivationByRegionUsesSpriteBoxesAndTheListPassMovesInstances) {
  CInstance* mover = I(kMoverId);
  // Inside 0..100 x 0..100: the mover, wall 0 and wall 1 (its box starts at 96); the wedge's box
  // starts below; the marker has no sprite and is tested by its position (200, 200).
  call("instance_deactivate_region", {0, 0, 100, 100, 1, 0});
  EXPECT_TRUE(mover->i_deactivated);
  EXPECT_TRUE(Wall(0)->i_deactivated && Wall(1)->i_deactivated);
  EXPECT_FALSE(Wall(2)->i_deactivated || I(kWedgeId)->i_deactivated || I(kMarkerId)->i_deactivated);
  EXPECT_EQ(call("instance_number", {-3}).Real(), 12.0);

  UpdateActiveLists();
  EXPECT_EQ(Count(Run_Room->deactivated), 3);
  EXPECT_EQ(call("instance_exists", {kMover}).Real(), 0.0);
  DoAStep();
  EXPECT_TRUE(objtest::Runs().empty());  // a deactivated instance runs no events

  // Re-activated instances count at once, before the list pass moves them back.
  call("instance_activate_object", {kMover});
  EXPECT_EQ(call("instance_exists", {kMover}).Real(), 1.0);
  call("instance_activate_region", {0, 0, 90, 90, 1});
  EXPECT_FALSE(Wall(0)->i_deactivated);
  EXPECT_TRUE(Wall(1)->i_deactivated);
  UpdateActiveLists();
  EXPECT_EQ(Count(Run_Room->deactivated), 1);
  EXPECT_EQ(call("instance_number", {kWall}).Real(), kWallCount - 1.0);
  EXPECT_EQ(call("place_free", {90, 64}, mover).Real(), 1.0);

  // Outside the region: everything but the wedge and the marker's neighbours.
  call("instance_activate_all");
  call("instance_deactivate_region", {50, 50, 100, 100, 0, 1}, I(kMarkerId));
  EXPECT_FALSE(I(kMarkerId)->i_deactivated);  // outside, but the caller with not me
  EXPECT_FALSE(Wall(0)->i_deactivated || Wall(2)->i_deactivated || I(kWedgeId)->i_deactivated);
  EXPECT_TRUE(Wall(3)->i_deactivated && mover->i_deactivated);
  call("instance_activate_all");
  call("instance_deactivate_all", {1}, I(kMarkerId));
  UpdateActiveLists();
  EXPECT_EQ(Count(Run_Room->active), 1);
  EXPECT_EQ(call("instance_find", {-3, 0}).Real(), kMarkerId);
}

TEST_F(World, MotionAgainstSolidAndPreciseInstances) {
  CInstance* mover = I(kMoverId);
  struct Case {
    const char* what;
    float x, y;
    const char* name;
    std::vector<double> args;
    float ex, ey;
  };
  // Wall 0 covers 64..79 x 64..79; the wedge 64..79 x 128..143, solid where x - 64 <= y - 128.
  const Case cases[] = {
      {"contact with the wall", 0, 64, "move_contact_solid", {0, 0}, 48, 64},
      {"contact, limited", 0, 64, "move_contact_solid", {0, 10}, 10, 64},
      {"no contact: 1000 steps", 0, 64, "move_contact_solid", {180, 0}, -1000, 64},
      {"the wedge is not solid", 64, 100, "move_contact_solid", {270, 0}, 64, 1100},
      {"contact with the wedge's corner", 64, 100, "move_contact_all", {270, 0}, 64, 112},
      {"contact with its diagonal", 72, 100, "move_contact_all", {270, 0}, 72, 120},
      {"not free where it stands", 64, 60, "move_contact_solid", {0, 0}, 64, 60},
      {"outside the wall", 64, 60, "move_outside_solid", {90, 0}, 64, 48},
      {"outside, limited", 64, 60, "move_outside_all", {0, 5}, 69, 60},
      {"outside the wedge", 64, 125, "move_outside_all", {0, 0}, 77, 125},
      {"move_contact when free", 0, 64, "move_contact", {0}, 48, 64},
      {"move_contact when overlapping", 64, 60, "move_contact", {90}, 64, 48},
      {"snap", 50, 17, "move_snap", {32, 32}, 64, 32},
      {"wrap", -1, 10, "move_wrap", {1, 0, 0}, 479, 10},
      {"wrap with a margin", 500, 10, "move_wrap", {1, 0, 16}, -12, 10},
  };
  for (const Case& c : cases) {
    mover->SetPosition(c.x, c.y);
    callReals(c.name, c.args, mover);
    EXPECT_EQ(mover->i_x, c.ex) << c.what;
    EXPECT_EQ(mover->i_y, c.ey) << c.what;
  }

  struct Bounce {
    const char* what;
    float x, y, hspeed, vspeed;
    const char* name;
    float eh, ev;
  };
  const Bounce bounces[] = {
      {"into the wall's side", 44, 64, 8, 0, "move_bounce_solid", -8, 0},
      {"onto the wall's top", 64, 44, 0, 8, "move_bounce", 0, -8},
      {"past the wall", 44, 20, 8, 8, "move_bounce_solid", 8, 8},
      {"the wedge is not solid", 64, 110, 0, 8, "move_bounce_solid", 0, 8},
      {"onto the wedge", 64, 110, 0, 8, "move_bounce_all", 0, -8},
  };
  for (const Bounce& b : bounces) {
    mover->SetPosition(b.x, b.y);
    mover->SetHSpeed(b.hspeed);
    mover->SetVSpeed(b.vspeed);
    call("move_bounce_all", {0}, nullptr);  // without self: nothing
    call(b.name, {0}, mover);
    EXPECT_EQ(mover->i_hspeed, b.eh) << b.what;
    EXPECT_EQ(mover->i_vspeed, b.ev) << b.what;
  }

  // Random places on a 32-pixel grid, always free and with the whole box in the room.
  mover->SetHSpeed(0);
  mover->SetVSpeed(0);
  for (int k = 0; k < 20; ++k) {
    call("move_random", {32, 32}, mover);
    EXPECT_EQ(std::fmod(mover->i_x, 32.0f), 0.0f);
    EXPECT_EQ(std::fmod(mover->i_y, 32.0f), 0.0f);
    EXPECT_LE(mover->i_x + 15, 479.0f);
    EXPECT_LE(mover->i_y + 15, 239.0f);
    EXPECT_EQ(call("place_free", {mover->i_x, mover->i_y}, mover).Real(), 1.0);
  }
}

// The main loop over the world with the collision tree off and on.
using LoopWorld = WithFakeClock<TreeWorld>;

// Room requests are carried out by the main loop after the frame, on the rooms of the file.
TEST_P(LoopWorld, RoomChangesThroughTheMainLoop) {
  auto frame = [] {
    Mainloop_Process();
    return Run_RoomIndex;
  };
  call("room_goto_next");
  EXPECT_EQ(NewRoom, 1);
  EXPECT_EQ(frame(), 1);
  // The request ends the step after Step Begin: no Step in room_a; the child's inherited Create
  // in room_b.
  EXPECT_EQ(Handlers(), std::vector<int>{0});
  ASSERT_NE(I(kChildId), nullptr);
  EXPECT_EQ(I(kMoverId), nullptr);
  EXPECT_EQ(NewRoom, -1);

  call("room_goto_previous");
  EXPECT_EQ(frame(), 0);
  EXPECT_NE(I(kMoverId), nullptr);  // room_a afresh
  EXPECT_EQ(I(kChildId), nullptr);
  I(kMoverId)->SetPosition(5, 5);
  call("room_restart");
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(I(kMoverId)->i_x, 0.0f);
  call("room_goto", {2});
  EXPECT_EQ(frame(), 2);
  EXPECT_NE(I(kRoomCMarkerId), nullptr);

  struct Case {
    const char* name;
    double room;
    double expected;
  };
  const Case lookups[] = {
      {"room_next", 0, 1},     {"room_next", 1, 2},      {"room_next", 2, -1},      {"room_next", 7, -1},
      {"room_previous", 2, 1}, {"room_previous", 0, -1}, {"room_previous", -1, -1},
  };
  for (const Case& c : lookups) EXPECT_EQ(callReals(c.name, {c.room}).Real(), c.expected) << c.name << c.room;

  // A later request in the same step wins over game_end.
  call("game_end");
  call("room_goto", {1});
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(GameRunning);
  call("game_restart");
  EXPECT_EQ(frame(), 0);
  EXPECT_NE(I(kMoverId), nullptr);

  // Errors are fatal and a later request does not cancel the end of the game.
  BuiltinCall before = call("room_goto_previous");
  EXPECT_TRUE(before.Reported("Moving to previous room before the first room.")) << before.Describe();
  call("room_goto", {1});
  EXPECT_EQ(NewRoom, -400);
  Run_SetNewRoom(-1);
  BuiltinCall missing = call("room_goto", {99});
  EXPECT_TRUE(missing.Reported("Unexisting room number: 99"));
  EXPECT_EQ(NewRoom, -400);
  call("room_goto", {2});
  call("room_goto", {2});
  frame();
  EXPECT_FALSE(GameRunning);
  Run_SetNewRoom(-1);
  Run_SetGameRunning(true);
  call("room_goto", {2});
  EXPECT_EQ(frame(), 2);
  BuiltinCall after = call("room_goto_next");
  EXPECT_TRUE(after.Reported("Moving to next room after the last room."));
  EXPECT_EQ(NewRoom, -400);
}

// A saved game of the running room, loaded by the main loop at the start of the next frame.
TEST_P(LoopWorld, SavedGameInABufferRestoresTheRoomsInstances) {
  const double buffer = call("buffer_create", {1024, 1, 1}).Real();
  I(kMoverId)->SetPosition(33, 44);
  call("instance_destroy", {}, Wall(3));
  DoAStep();
  call("game_save_buffer", {buffer});
  I(kMoverId)->SetPosition(1, 1);
  call("instance_create", {300, 200, kGrandchild});
  call("buffer_seek", {buffer, 0, 0});  // the load reads from the buffer's position
  call("game_load_buffer", {buffer});
  Mainloop_Process();
  ASSERT_NE(I(kMoverId), nullptr);
  EXPECT_EQ(I(kMoverId)->i_x, 33.0f);
  EXPECT_EQ(I(kMoverId)->i_y, 44.0f);
  EXPECT_EQ(Wall(3), nullptr);
  EXPECT_EQ(call("instance_number", {kGrandchild}).Real(), 0.0);
  EXPECT_EQ(call("instance_number", {kWall}).Real(), kWallCount - 1.0);
  EXPECT_EQ(call("place_free", {60, 60}, I(kMoverId)).Real(), 0.0);
  call("buffer_delete", {buffer});
}

// Events are found through the parent chain of the objects of the file, and event_inherited climbs
// one level per handler.
TEST_F(World, EventsAndAlarmsThroughRealObjects) {
  CInstance* mover = I(kMoverId);
  CInstance* grand = I(int32_t(call("instance_create", {300, 200, kGrandchild}).Real()));
  objtest::HandlerBody() = [](int handler, CInstance* self, CInstance* other) {
    if (handler == 5) call("event_inherited", {}, self, other);  // the child's Step runs the mover's
  };
  struct Case {
    const char* what;
    CInstance* self;
    const char* name;
    std::vector<double> args;
    std::vector<int> handlers;
    int32_t lastEventObject;
  };
  const Case cases[] = {
      {"own Step", mover, "event_perform", {EVENT_STEP, 0}, {3}, kMover},
      {"inherited Step calling event_inherited", grand, "event_perform", {EVENT_STEP, 0}, {5, 3}, kMover},
      {"user event 0", grand, "event_user", {0}, {2}, kMover},
      {"no such event", mover, "event_perform", {EVENT_DRAW, 0}, {}, -1},
      {"an object's handler with self unchanged", grand, "event_perform_object", {kMover, EVENT_STEP, 0}, {3}, kMover},
      {"event_inherited without a current event object", mover, "event_inherited", {}, {}, -1},
  };
  for (const Case& c : cases) {
    objtest::Runs().clear();
    callReals(c.name, c.args, c.self);
    EXPECT_EQ(Handlers(), c.handlers) << c.what;
    if (!objtest::Runs().empty()) {
      EXPECT_EQ(objtest::Runs().back().eventObject, c.lastEventObject) << c.what;
      EXPECT_EQ(objtest::Runs().back().self, c.self->i_id) << c.what;
    }
  }
  objtest::HandlerBody() = nullptr;

  // Alarm 0 of the mover fires in the frame in which it reaches 0.
  call("alarm_set", {0, 2}, mover);
  call("alarm_set", {12, 5}, mover);
  EXPECT_EQ(call("alarm_get", {0}, mover).Real(), 2.0);
  EXPECT_EQ(call("alarm_get", {12}, mover).Real(), -1.0);
  objtest::Runs().clear();
  DoAStep();
  EXPECT_EQ(call("alarm_get", {0}, mover).Real(), 1.0);
  DoAStep();
  int fired = 0;
  for (const objtest::Run& r : objtest::Runs()) fired += r.handler == 4 && r.self == kMoverId;
  EXPECT_EQ(fired, 1);
}

INSTANTIATE_TEST_SUITE_P(CollisionTree, LoopWorld, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Tree" : "Lists"; });

}  // namespace
