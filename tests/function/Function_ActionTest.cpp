// The drag-and-drop action builtins on rooms read from a written game: each action against the core
// it wraps with the relative flag set and clear, the random and question actions, score, lives and
// health with their events, scripts and inherited events, the shared particle system's slots, and
// web pages through a recording opener.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FunctionRoomFixture.h"
#include "code/Code_Entry.h"
#include "code/Code_Events.h"
#include "function/Function_Frame.h"
#include "function/Function_Action.h"
#include "function/Function_ActionParts.h"
#include "function/Function_CD.h"
#include "function/Function_HighScore.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Dialog.h"
#include "motion/Motion_Planner.h"
#include "particle/Particle_System.h"
#include "particle/Particle_Type.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Opener.h"
#include "room/Room_RunState.h"
#include "script/Script_Class.h"
#include "sprite/Sprite_Class.h"
#include "script/Script_Main.h"
#include "support/Support_Random.h"

namespace {

using namespace roomworld;

using Field = float CInstance::*;
using Expected = std::vector<std::pair<Field, float>>;

// Fixture for the action tests. The relative flag, g_Score and the particle slots are globals that
// outlive a test, so SetUp and TearDown both put them back. A test calls a builtin by name with
// the mover as self, then reads the mover's fields or the globals it should have changed.
class Actions : public WithFakeClock<WorldFixture> {
 protected:
  void SetUp() override {
    WithFakeClock<WorldFixture>::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // lookup of the mover would go on in a world that was not finished.
    if (HasFatalFailure()) return;
    mover = I(kMoverId);
    g_Score.score = 0;
    g_Score.lives = -1;
    // The life and health test counts on this start value: its -100 has to land exactly on 0.
    g_Score.health = 100;
    Action_ResetParticles();
    Relative(false);
  }
  void TearDown() override {
    // Cleared through the core, so that a flag left set by one test cannot turn the absolute calls
    // of the next into relative ones.
    F_ActionSetRelative(false);
    // The system goes before the reset, because the reset forgets the number that the destroy
    // needs.
    if (ActionParticleSystem != -1) ParticleSystem_Destroy(ActionParticleSystem);
    Action_ResetParticles();
    WithFakeClock<WorldFixture>::TearDown();
  }

  // Goes through the builtin, so the tests that switch the flag this way also use its registered
  // form.
  static void Relative(bool on) { call("action_set_relative", {on ? 1 : 0}); }

  // The mover at (100, 150), moving right at 2, with gravity, friction and a path position.
  void Start() {
    // Position, direction and speed go through the setters, so the derived fields follow:
    // direction 0 at speed 2 gives hspeed 2 and vspeed 0, the base of the relative results in the
    // tables. Every expected value below that mentions 100, 150 or 2 rests on these lines.
    mover->SetPosition(100, 150);
    mover->i_xstart = 5;
    mover->i_ystart = 6;
    mover->SetDirection(0);
    mover->SetSpeed(2);
    mover->i_gravity = 1;
    mover->i_gravitydir = 270;
    mover->i_friction = 0.5f;
    mover->i_pathposition = 0.25f;
    mover->i_pathspeed = 3;
    // All alarms are stopped, so a test can tell an alarm that an action touched from one it left
    // alone.
    for (int32_t a = 0; a < INSTANCE_ALARM_COUNT; ++a) mover->SetAlarm(a, -1);
  }

  // Runs one action as the mover with the relative flag as given and checks the named fields.
  struct Case {
    const char* action;
    std::vector<double> args;
    bool relative;
    // Only the listed fields are compared; a row says nothing about what the action does to the
    // others.
    Expected expected;
  };
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Starting afresh for each row keeps relative results from adding up from one row to the
      // next.
      Start();
      Relative(c.relative);
      BuiltinCall r = callReals(c.action, c.args, mover);
      EXPECT_TRUE(r.Quiet()) << c.action << ": " << r.Describe();
      // An action that answers no question leaves its result undefined, which tells it apart from
      // one that answers 0.
      EXPECT_EQ(r.Kind(), KIND_UNDEFINED) << c.action;
      // The pointer to member picks the field to read. The tolerance is for directions such as 90,
      // whose cosine in floating point is not exactly 0.
      for (const auto& [field, value] : c.expected)
        EXPECT_NEAR(mover->*field, value, 1e-3) << c.action << (c.relative ? " (relative)" : "");
    }
  }

  // The newest instance.
  static CInstance* Newest() { return I(Instance_LastId()); }

  // Looked up by id in SetUp once the base has run; it is only valid within one test.
  CInstance* mover = nullptr;
};

// Pointers to members let the tables name a field as data, so one loop can check them all. They
// all have to be float fields to fit Field.
constexpr Field kX = &CInstance::i_x, kY = &CInstance::i_y, kHSpeed = &CInstance::i_hspeed,
                kVSpeed = &CInstance::i_vspeed, kSpeed = &CInstance::i_speed, kDirection = &CInstance::i_direction,
                kGravity = &CInstance::i_gravity, kGravityDir = &CInstance::i_gravitydir,
                kFriction = &CInstance::i_friction, kPathPosition = &CInstance::i_pathposition,
                kPathSpeed = &CInstance::i_pathspeed;

// ---- Motion ----

TEST_F(Actions, MotionActionsWithTheRelativeFlagSetAndClear) {
  // Each row begins in Start's state, so a relative number is old value plus argument: hspeed 2 +
  // 3 = 5, gravity direction 270 + 180 = 450, not wrapped. Relative set_motion adds vectors: 3 up
  // to 2 right gives hspeed 2, vspeed -3. Relative (200, 150) means the point (300, 300), at
  // distance 250, so speed 4 splits into 3.2 and 2.4, and a step of 5 into 4 and 3. Path position
  // 0.25 + 0.9 stops at 1. Snapping picks the nearest multiple: 100 / 32 = 3.125 gives 96, 150 /
  // 32 = 4.69 gives 160.
  Check({
      {"action_set_motion", {90, 3}, false, {{kDirection, 90}, {kSpeed, 3}, {kHSpeed, 0}}},
      {"action_set_motion", {90, 3}, true, {{kHSpeed, 2}, {kVSpeed, -3}}},
      {"action_set_hspeed", {3}, false, {{kHSpeed, 3}}},
      {"action_set_hspeed", {3}, true, {{kHSpeed, 5}}},
      {"action_set_vspeed", {-1}, false, {{kVSpeed, -1}, {kHSpeed, 2}}},
      {"action_set_vspeed", {-1}, true, {{kVSpeed, -1}}},
      {"action_set_gravity", {180, 2}, false, {{kGravityDir, 180}, {kGravity, 2}}},
      {"action_set_gravity", {180, 2}, true, {{kGravityDir, 450}, {kGravity, 3}}},
      {"action_set_friction", {0.25}, false, {{kFriction, 0.25f}}},
      {"action_set_friction", {0.25}, true, {{kFriction, 0.75f}}},
      {"action_move_point", {200, 150, 4}, false, {{kHSpeed, 4}, {kVSpeed, 0}, {kSpeed, 4}}},
      {"action_move_point", {200, 150, 4}, true, {{kHSpeed, 3.2f}, {kVSpeed, 2.4f}}},
      {"action_move_to", {10, 0}, false, {{kX, 10}, {kY, 0}}},
      {"action_move_to", {10, 0}, true, {{kX, 110}, {kY, 150}}},
      {"action_move_start", {}, true, {{kX, 5}, {kY, 6}}},
      {"action_snap", {32, 32}, false, {{kX, 96}, {kY, 160}}},
      {"action_reverse_xdir", {}, false, {{kHSpeed, -2}}},
      {"action_reverse_ydir", {}, false, {{kVSpeed, 0}, {kHSpeed, 2}}},
      // Up into the row of walls at y 64: the box stops below the wall's last row.
      {"action_move_contact", {90, 200, 0}, false, {{kX, 100}, {kY, 80}}},
      {"action_path_end", {}, false, {{kPathPosition, 0.25f}}},
      {"action_path_position", {0.5}, false, {{kPathPosition, 0.5f}}},
      {"action_path_position", {0.5}, true, {{kPathPosition, 0.75f}}},
      {"action_path_position", {0.9}, true, {{kPathPosition, 1}}},
      {"action_path_speed", {2}, false, {{kPathSpeed, 2}}},
      {"action_path_speed", {2}, true, {{kPathSpeed, 5}}},
      {"action_linear_step", {200, 150, 5, 0}, false, {{kX, 105}, {kY, 150}}},
      {"action_linear_step", {200, 150, 5, 0}, true, {{kX, 104}, {kY, 153}}},
      {"action_potential_step", {200, 150, 5, 0}, false, {{kX, 105}, {kY, 150}}},
  });
  // Relative, the potential step goes for the point offset by self's position.
  Start();
  // The reference run: the core gets the absolute point (100 + 200, 150 + 150). The action, given
  // (200, 150) with the flag set, has to land on exactly the same floats.
  Motion_PotentialStep(mover, 300, 300, 5, -3, false);
  const float x = mover->i_x, y = mover->i_y;
  // Back to the same start, or the second step would continue from where the first one ended.
  Start();
  Relative(true);
  call("action_potential_step", {200, 150, 5, 1}, mover);
  EXPECT_EQ(mover->i_x, x);
  EXPECT_EQ(mover->i_y, y);
  // Without the offset the target would be (200, 150), straight to the right, and y would stay 150
  // as in the table's last row. This keeps the two equal results from being equal for the wrong
  // reason.
  EXPECT_NE(y, 150.0f);
}

TEST_F(Actions, TheRelativeFlagIsTheCoresFlag) {
  // Sets the flag through the core and reads the global, then below clears it through the builtin
  // and reads the same global: both ways must work on one variable.
  F_ActionSetRelative(true);
  EXPECT_TRUE(ActionRelative);
  Start();
  // Relative, (100, 0) means (200, 150), so a step of 5 goes to x 105. The answer is false because
  // the point is not reached yet.
  EXPECT_FALSE(F_ActionLinearStep(mover, 100, 0, 5, false));
  EXPECT_NEAR(mover->i_x, 105, 1e-3);
  call("action_set_relative", {0});
  EXPECT_FALSE(ActionRelative);
  // With the flag clear, 107 is an absolute x only 2 away from 105, less than the step of 5, so
  // the move ends on the point itself and not at 110.
  EXPECT_TRUE(F_ActionLinearStep(mover, 107, 150, 5, false));  // within one step: reached
  EXPECT_NEAR(mover->i_x, 107, 1e-3);
}

TEST_F(Actions, MoveChoosesAKeypadDirection) {
  // One direction per character of the text, starting with the keypad's bottom row from left to
  // right. Index 4 is the middle key, which stops the mover; its 0 is just the direction that
  // Start left.
  const float directions[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
  for (int k = 0; k < 9; ++k) {
    Start();
    // Nine zeros with a single 1 at place k choose exactly one direction, so no random draw can
    // blur the result.
    std::string text(9, '0');
    text[size_t(k)] = '1';
    EXPECT_TRUE(call("action_move", {text.c_str(), 4}, mover).Quiet()) << text;
    EXPECT_EQ(mover->i_direction, directions[k]) << text;
    EXPECT_EQ(mover->i_speed, k == 4 ? 0.0f : 4.0f) << text;
  }
  // Relative, the speed adds to the current one; several choices draw until one is allowed.
  Random_SetSeed(1234);
  // Collects the directions that come up. The text chooses the first and last places, which are
  // 225 and 45 in the table above.
  std::set<float> seen;
  Relative(true);
  for (int i = 0; i < 40; ++i) {
    // Resets the speed to 2, so every round gives 2 + 1 = 3. The chosen direction replaces the old
    // one; the speeds are added as numbers, not as vectors, or the sum would depend on the
    // direction.
    Start();
    call("action_move", {"100000001", 1}, mover);
    EXPECT_EQ(mover->i_speed, 3.0f);
    seen.insert(mover->i_direction);
  }
  // Comparing whole sets checks two things at once: both chosen directions came up within the 40
  // rounds, and no direction that was not chosen did.
  EXPECT_EQ(seen, (std::set<float>{45, 225}));
}

TEST_F(Actions, MoveWithNothingChosenOrAWrongTextChangesNothing) {
  Start();
  EXPECT_TRUE(call("action_move", {"000000000", 4}, mover).Quiet());
  EXPECT_EQ(mover->i_speed, 2.0f);
  EXPECT_EQ(mover->i_direction, 0.0f);
  // Texts of 2, 10 and 0 characters: the length has to be exactly nine. Nine zeros above have the
  // right length, so they are quiet and simply choose nothing.
  for (const char* wrong : {"11", "1000000000", ""}) {
    BuiltinCall r = call("action_move", {wrong, 4}, mover);
    EXPECT_TRUE(r.Reported("Wrong argument to action_move().")) << wrong;
    // The text is checked before the motion is touched, so a refused call leaves the speed of 2.
    EXPECT_EQ(mover->i_speed, 2.0f) << wrong;
  }
}

// With no free place anywhere, move_random gives up after 100 places and the action after 99: two
// draws of the generator each.
TEST_F(Actions, MoveRandomTriesOnePlaceFewerThanItsBuiltin) {
  // The walls' box is 16 pixels wide and high, so 40 times that from the corner covers 640 by 640
  // and leaves no free place.
  Wall(0)->SetPosition(0, 0);
  Wall(0)->SetImageScaleX(40);
  Wall(0)->SetImageScaleY(40);
  // Measures how many values a builtin draws. It seeds the generator, runs the builtin and takes
  // the value that comes next, then seeds again with the same number and counts the draws until
  // that value turns up. The count is right as long as the value does not also occur earlier in
  // the sequence.
  auto drawsTaken = [](const char* name) {
    Random_SetSeed(77);
    call(name, {0, 0}, I(kMoverId));
    const uint32_t next = Random_Next();
    Random_SetSeed(77);
    for (int n = 0; n < 1000; ++n)
      if (Random_Next() == next) return n;
    // Not found within 1000 draws: -1 matches neither expected count, so the test fails instead of
    // hanging.
    return -1;
  };
  Start();
  EXPECT_EQ(drawsTaken("action_move_random"), 198);
  EXPECT_EQ(drawsTaken("move_random"), 200);
  // When every try hits the wall, the mover stays where Start put it.
  EXPECT_EQ(mover->i_x, 100.0f);
  EXPECT_EQ(mover->i_y, 150.0f);
}

// An instance far outside the 32-bit range of positions still takes random places: the range it
// draws from converts and wraps as the processor's arithmetic does.
TEST_F(Actions, MoveRandomFromFarAwayPlaces) {
  Start();
  // 3e9 lies past the largest 32-bit integer, 2147483647, and 1e30 past the 64-bit ones as well,
  // so both sizes of overflow are converted.
  for (float far : {3e9f, -3e9f, 1e30f}) {
    for (const char* name : {"move_random", "action_move_random"}) {
      // Set again for each name, since the call before may have moved the mover somewhere else.
      mover->SetPosition(far, far);
      EXPECT_TRUE(call(name, {0, 0}, I(kMoverId)).Quiet()) << name << " " << far;
      // The place is random, so only its being a finite number is checked: no infinity or NaN may
      // leak out of the conversion.
      EXPECT_TRUE(std::isfinite(mover->i_x) && std::isfinite(mover->i_y)) << name << " " << far;
    }
  }
}

TEST_F(Actions, WrapFollowsTheDirectionCode) {
  // Code 0 wraps horizontally, 1 vertically, 2 both ways and 3 not at all. A wrap to the right
  // adds 496 to x, -1 to 495, and one to the bottom adds 256 to y, -20 to 236; the box's 16 pixels
  // are part of both.
  const struct {
    int direction;
    float x, y;
  } cases[] = {{0, 495, -20}, {1, -1, 236}, {2, 495, 236}, {3, -1, -20}};  // the box is 16 wide and high
  for (const auto& c : cases) {
    Start();
    // Past the left and the top edge at once and moving further out on both axes, so the direction
    // code alone decides which axis changes.
    mover->SetPosition(-1, -20);
    mover->SetHSpeed(-1);
    mover->SetVSpeed(-1);
    call("action_wrap", {c.direction}, mover);
    EXPECT_EQ(mover->i_x, c.x) << c.direction;
    EXPECT_EQ(mover->i_y, c.y) << c.direction;
  }
}

// ---- Objects, sprites, sounds and rooms ----

TEST_F(Actions, CreatingAtAPointOrRelativeToSelf) {
  Start();
  for (bool relative : {false, true}) {
    Relative(relative);
    EXPECT_TRUE(call("action_create_object", {kMarker, 10, 20}, mover).Quiet());
    EXPECT_EQ(Newest()->i_objindex, kMarker);
    // The mover stands at (100, 150), so (10, 20) becomes (110, 170) with the flag set. The mover
    // itself does not move, which is why one Start serves both rounds.
    EXPECT_EQ(Newest()->i_x, relative ? 110.0f : 10.0f);
    EXPECT_EQ(Newest()->i_y, relative ? 170.0f : 20.0f);
    call("action_create_object_motion", {kMarker, 10, 20, 3, 90}, mover);
    EXPECT_EQ(Newest()->i_x, relative ? 110.0f : 10.0f);
    EXPECT_EQ(Newest()->i_speed, 3.0f);
    EXPECT_EQ(Newest()->i_direction, 90.0f);
  }
  Relative(false);
  // The two actions get different missing numbers, so each report can be matched to its own call.
  BuiltinCall missing = call("action_create_object", {99, 0, 0}, mover);
  EXPECT_TRUE(missing.Reported("Creating instance for non-existing object: 99"));
  EXPECT_TRUE(call("action_create_object_motion", {98, 0, 0, 1, 1}, mover)
                  .Reported("Creating instance for non-existing object: 98"));
}

TEST_F(Actions, TheCreateEventSeesTheSpeedAndDirectionOfTheMovingCreation) {
  // Static, because a lambda without captures can still use static variables, while it could not
  // reach ordinary locals.
  static float seenSpeed, seenDirection;
  // Neither value can come from the creation below, so a Create event that never ran fails both
  // checks.
  seenSpeed = seenDirection = -1;
  objtest::HandlerBody() = [](int handler, CInstance* self, CInstance*) {
    // Handler 0 is the mover's Create event. Any other event that runs must not overwrite what was
    // seen.
    if (handler != 0) return;
    seenSpeed = self->i_speed;
    seenDirection = self->i_direction;
  };
  call("action_create_object_motion", {kMover, 0, 0, 3, 90}, mover);
  // The speed and direction are set before the Create event runs, so code in that event can read
  // them or change them.
  EXPECT_EQ(seenSpeed, 3.0f);
  EXPECT_EQ(seenDirection, 90.0f);
}

TEST_F(Actions, RandomCreationPicksOnlyExistingObjects) {
  const int32_t before = Instance_LastId();
  // When none of the four objects exists the action creates nothing and stays quiet, unlike
  // action_create_object, which reports a missing object.
  BuiltinCall none = call("action_create_object_random", {99, 98, 97, 96, 0, 0}, mover);
  EXPECT_TRUE(none.Quiet()) << none.Describe();
  EXPECT_EQ(Instance_LastId(), before);
  Random_SetSeed(5);
  for (int i = 0; i < 8; ++i) {
    // Just one of the four numbers exists, so whatever the generator draws, the marker has to come
    // out.
    EXPECT_TRUE(call("action_create_object_random", {99, kMarker, 97, 96, 1, 2}, mover).Quiet());
    EXPECT_EQ(Newest()->i_objindex, kMarker);
  }
  // Exactly one instance per call: a draw that falls on a missing object does not use up the call.
  EXPECT_EQ(Instance_LastId(), before + 8);
}

TEST_F(Actions, KillingRunsTheDestroyEventOnce) {
  CInstance* made = I(int32_t(call("instance_create", {300, 10, kMover}).Real()));
  // Cleared after the creation, because the Create event has already been recorded as a run.
  objtest::Runs().clear();
  call("action_kill_object", {}, made);
  // The second call and the core's call below meet an instance that is already marked, so they run
  // no second Destroy event.
  call("action_kill_object", {}, made);
  F_ActionKillObject(made);
  // An ASSERT, because the next line reads the first entry and needs it to exist.
  ASSERT_EQ(objtest::Runs().size(), 1u);
  EXPECT_EQ(objtest::Runs()[0].handler, 1);
  // Killing only marks the instance; it can still be read through the pointer here.
  EXPECT_TRUE(made->i_marked);

  // Relative to the mover at (100, 150), (0, -80) is (100, 70): inside wall 1 (96..111, 64..79).
  Start();
  Relative(true);
  call("action_kill_position", {0, -80}, mover);
  EXPECT_TRUE(Wall(1)->i_marked);
  // A wall that does not cover the point is left alone, so the action works on a position and not
  // on the whole object.
  EXPECT_FALSE(Wall(2)->i_marked);
}

TEST_F(Actions, SpriteActionsSetSelfsSpriteAndTransform) {
  Start();
  // The scale of 2 goes to both axes: xscale is checked here, and yscale after the next call has
  // kept it.
  call("action_set_sprite", {kWedgeSprite, 2}, mover);
  EXPECT_EQ(mover->i_spriteindex, kWedgeSprite);
  EXPECT_EQ(mover->i_imagescalex, 2.0f);
  call("action_set_sprite", {kBoxSprite, 0}, mover);
  EXPECT_EQ(mover->i_spriteindex, kBoxSprite);
  EXPECT_EQ(mover->i_imagescaley, 2.0f);  // a scale of 0 or less keeps the scales

  // A fraction that no reset would leave behind, so the next check can show that the image index
  // was kept.
  mover->i_imageindex = 0.5f;
  // Image -1 keeps the current image index but still sets the image speed; the call with 0 further
  // down does set the index.
  call("action_sprite_set", {kWedgeSprite, -1, 0.5}, mover);
  EXPECT_EQ(mover->i_imageindex, 0.5f);
  EXPECT_EQ(mover->i_imagespeed, 0.5f);
  call("action_sprite_set", {kWedgeSprite, 0, 1}, mover);
  EXPECT_EQ(mover->i_imageindex, 0.0f);

  // Mirror 1 negates the horizontal scale, 2 the vertical one and 3 both. The size of the scales
  // stays as given, so (2, 3) becomes (-2, -3) for 3.
  const struct {
    int mirror;
    float xscale, yscale;
  } mirrors[] = {{0, 2, 3}, {1, -2, 3}, {2, 2, -3}, {3, -2, -3}};
  for (const auto& m : mirrors) {
    call("action_sprite_transform", {2, 3, 45, m.mirror}, mover);
    EXPECT_EQ(mover->i_imagescalex, m.xscale) << m.mirror;
    EXPECT_EQ(mover->i_imagescaley, m.yscale) << m.mirror;
    EXPECT_EQ(mover->i_imageangle, 45.0f);
  }
  call("action_sprite_colour", {0x123456, 0.25}, mover);
  EXPECT_EQ(mover->i_imageblend, 0x123456u);
  EXPECT_EQ(mover->i_imagealpha, 0.25f);
}

TEST_F(Actions, LegacySoundActionsReportMissingSounds) {
  EXPECT_TRUE(call("action_sound", {7, 0}).Reported("Trying to play non-existing sound."));
  EXPECT_TRUE(call("action_end_sound", {7}).Reported("Trying to stop non-existing sound."));
  // Asking about a missing sound is no error: the question answers 0 and reports nothing, while
  // playing or stopping it does report.
  BuiltinCall playing = call("action_if_sound", {7});
  EXPECT_TRUE(playing.Quiet());
  EXPECT_EQ(playing.Real(), 0.0);
}

TEST_F(Actions, RoomActionsRequestTheRoomChangesOfTheirCores) {
  // The test starts in the first room, which has no room before it but one after it.
  EXPECT_EQ(call("action_if_previous_room").Real(), 0.0);
  EXPECT_EQ(call("action_if_next_room").Real(), 1.0);
  // Ending and restarting the game go through the same request variable as a room change, as
  // negative numbers in place of a room.
  const struct {
    const char* action;
    std::vector<double> args;
    int32_t room;
  } requests[] = {
      {"action_next_room", {}, 1},   {"action_current_room", {}, 0},    {"action_another_room", {2}, 2},
      {"action_end_game", {}, -100}, {"action_restart_game", {}, -200},
  };
  for (const auto& r : requests) {
    // Clears the last request, so a row cannot pass on the value that the row before it left.
    Run_SetNewRoom(-1);
    EXPECT_TRUE(callReals(r.action, r.args).Quiet()) << r.action;
    EXPECT_EQ(NewRoom, r.room) << r.action;
  }
  Run_SetNewRoom(-1);
  // The core called directly has to leave the same request as its builtin.
  F_ActionNextRoom();
  EXPECT_EQ(NewRoom, 1);

  Run_SetNewRoom(-1);
  call("action_another_room", {2});
  // The action only files a request; the main loop carries it out. The questions below ask about
  // the room that is running, so the change has to happen first.
  Mainloop_Process();
  ASSERT_EQ(Run_RoomIndex, 2);
  // Room 2 is the last one, so the answers are the reverse of those in the first room.
  EXPECT_EQ(call("action_if_next_room").Real(), 0.0);
  EXPECT_EQ(call("action_if_previous_room").Real(), 1.0);
  call("action_previous_room");
  EXPECT_EQ(NewRoom, 1);
}

// ---- Alarms, timelines, messages, the game and resources ----

TEST_F(Actions, AlarmsRelativeOnlyToARunningAlarm) {
  // Relative steps are added only to an alarm that is above 0: 5 + 10 = 15. An alarm at -1 or 0 is
  // not running, so it gets plain 10, not 9 or 10 plus a remainder. Alarm 11 is the highest there
  // is.
  const struct {
    int32_t start;
    int32_t steps, alarm;
    bool relative;
    int32_t expected;
  } cases[] = {
      {-1, 10, 0, true, 10}, {5, 10, 0, true, 15}, {5, 10, 0, false, 10}, {0, 10, 0, true, 10}, {-1, 3, 11, false, 3},
  };
  for (const auto& c : cases) {
    Start();
    // Has to follow Start, which sets every alarm to -1.
    mover->SetAlarm(c.alarm, c.start);
    Relative(c.relative);
    call("action_set_alarm", {c.steps, c.alarm}, mover);
    EXPECT_EQ(mover->GetAlarm(c.alarm), c.expected) << c.start << " " << c.relative;
  }
  // Numbers outside the 12 alarms change none of them.
  Start();
  for (int32_t alarm : {12, -1, 1000000}) EXPECT_TRUE(call("action_set_alarm", {10, alarm}, mover).Quiet());
  for (int32_t a = 0; a < INSTANCE_ALARM_COUNT; ++a) EXPECT_EQ(mover->GetAlarm(a), -1);
}

TEST_F(Actions, TimelineActionsSetSelfsTimeline) {
  // The five timeline fields together, so each row also states what its action must leave
  // unchanged.
  struct State {
    int32_t index;
    float position, speed;
    bool running, loop;
  };
  const auto state = [this] {
    return State{mover->i_timelineindex, mover->i_timelineposition, mover->i_timelinespeed,
                 bool(mover->i_timelinerunning), mover->i_timelineloop};
  };
  // Every row starts from index 1, position 5 and speed 2, so relative gives 5 + 4 = 9 and 2 + 0.5
  // = 2.5. The third value of action_timeline_set works the other way round from the running
  // field: 1 leaves the timeline stopped and 0 sets it running. Choosing a timeline with
  // action_set_timeline also starts it.
  const struct {
    const char* action;
    std::vector<double> args;
    bool relative;
    State expected;
  } cases[] = {
      {"action_set_timeline", {3, 7}, false, {3, 7, 2, true, false}},
      {"action_set_timeline_position", {4}, false, {1, 4, 2, false, false}},
      {"action_set_timeline_position", {4}, true, {1, 9, 2, false, false}},
      {"action_set_timeline_speed", {0.5}, false, {1, 5, 0.5f, false, false}},
      {"action_set_timeline_speed", {0.5}, true, {1, 5, 2.5f, false, false}},
      {"action_timeline_set", {3, 0, 1, 1}, false, {3, 0, 2, false, true}},
      {"action_timeline_set", {3, 2, 0, 0}, false, {3, 2, 2, true, false}},
      {"action_timeline_start", {}, false, {1, 5, 2, true, false}},
      {"action_timeline_pause", {}, false, {1, 5, 2, false, false}},
      {"action_timeline_stop", {}, false, {1, 0, 2, false, false}},
  };
  for (const auto& c : cases) {
    mover->i_timelineindex = 1;
    mover->i_timelineposition = 5;
    mover->i_timelinespeed = 2;
    // Pause and stop begin with a running timeline, since they would have nothing to show
    // otherwise. The other rows begin stopped, so a running result is the action's own doing.
    mover->i_timelinerunning =
        c.action == std::string("action_timeline_pause") || c.action == std::string("action_timeline_stop");
    mover->i_timelineloop = false;
    Relative(c.relative);
    callReals(c.action, c.args, mover);
    const State s = state();
    EXPECT_EQ(s.index, c.expected.index) << c.action;
    EXPECT_EQ(s.position, c.expected.position) << c.action;
    EXPECT_EQ(s.speed, c.expected.speed) << c.action;
    EXPECT_EQ(s.running, c.expected.running) << c.action;
    EXPECT_EQ(s.loop, c.expected.loop) << c.action;
  }
}

TEST_F(Actions, SleepsConvertTheirMillisecondsWithRangeChecks) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Milliseconds times 1000, rounded to the nearest: 0.0004 is 0.4 microseconds and gives 0,
  // 0.0006 is 0.6 and gives 1. Negative values, NaN and values too big for the result give 0, so
  // none of them turns into a long sleep.
  const struct {
    double milliseconds;
    int64_t microseconds;
  } cases[] = {{1.5, 1500}, {0.0004, 0}, {0.0006, 1}, {-5, 0}, {kNaN, 0}, {1e300, 0}, {-1e300, 0}};
  for (const auto& c : cases) EXPECT_EQ(Action_SleepMicroseconds(c.milliseconds), c.microseconds) << c.milliseconds;
  // Through the builtin, the values beyond the range return at once, without drawing.
  for (double ms : {kNaN, -1e300, 1e300, -3.0}) EXPECT_TRUE(call("action_sleep", {ms, 0}).Quiet()) << ms;
}

// Holds the recorded panels in a function's static, because the hook is a plain function and has
// no other place to keep them.
std::vector<DialogPanel>& Panels() {
  static std::vector<DialogPanel> panels;
  return panels;
}
bool g_answerYes = true;
// Stands in for the dialog window: it keeps a copy of the panel and answers at once with button 0
// for yes or button 1 for no, so no test waits for a user.
bool RecordPanel(const DialogPanel& panel, DialogAnswer* answer) {
  Panels().push_back(panel);
  answer->button = g_answerYes ? 0 : 1;
  return true;
}

TEST_F(Actions, MessagesAndQuestionsShowTheValuesText) {
  // The list is shared by the whole process and has to be empty for the count of five to hold.
  Panels().clear();
  Dialog_SetAnswerHook(RecordPanel);
  // A whole number is shown without decimals and 1.5 with two of them, as the checks on "12" and
  // "1.50" state.
  call("action_message", {12});
  call("action_message", {1.5});
  call("action_message", {"two#lines"});
  g_answerYes = true;
  EXPECT_EQ(call("action_if_question", {"sure?"}).Real(), 1.0);
  g_answerYes = false;
  EXPECT_EQ(call("action_if_question", {"sure?"}).Real(), 0.0);
  // Removed before the ASSERT below, which would return from the test on failure and leave the
  // hook in place for later tests.
  Dialog_SetAnswerHook(nullptr);
  ASSERT_EQ(Panels().size(), 5u);
  EXPECT_EQ(Panels()[0].text, "12");
  EXPECT_EQ(Panels()[0].buttons[0], "OK");
  EXPECT_EQ(Panels()[0].buttons[1], "");
  EXPECT_EQ(Panels()[1].text, "1.50");
  // The # in a message starts a new line, which reaches the panel as a carriage return.
  EXPECT_EQ(Panels()[2].text, "two\rlines");
  EXPECT_EQ(Panels()[3].kind, DialogKind::Question);
  EXPECT_EQ(Panels()[3].text, "sure?");
}

TEST_F(Actions, ReplacingNeedsTheResourceAndTheFile) {
  // The resource number comes first in each action. Sprite 99 is reported as a missing resource,
  // and only for the sprite that does exist does the missing file come up.
  const struct {
    const char* action;
    std::vector<BuiltinArg> args;
    const char* report;
  } cases[] = {
      {"action_replace_sprite", {99, "spr.png", 1}, "Trying to replace non-existing resource."},
      {"action_replace_sprite", {kBoxSprite, "no such file.png", 1}, "File does not exist."},
      {"action_replace_sound", {3, "snd.wav"}, "Trying to replace non-existing resource."},
      {"action_replace_background", {0, "bg.png"}, "Trying to replace non-existing resource."},
  };
  for (const auto& c : cases) {
    // The call takes pointers, and these point into the table's own arguments, which stay alive
    // for the whole loop.
    std::vector<RValue*> args;
    for (const BuiltinArg& a : c.args) args.push_back(a.Value());
    EXPECT_TRUE(call(c.action, args).Reported(c.report)) << c.action;
  }
  // The failed replacement left the old sprite in place, still 16 pixels wide.
  EXPECT_EQ(Sprite_Data(kBoxSprite)->width, 16);
}

// This platform shows no video and succeeds: no video builtin reports that the video is missing,
// whether the file is there or not, and the two that take the window flags keep them.
TEST_F(Actions, VideosShowNothingAndSucceed) {
  g_Splash.fullScreen = false;
  // The two numbers are the full screen flag and the main window flag, in that order. The next
  // call swaps them, so each flag is seen both ways.
  BuiltinCall action = call("action_show_video", {"intro.mp4", 1, 0});
  EXPECT_TRUE(action.found && action.Quiet()) << action.Describe();
  EXPECT_TRUE(g_Splash.fullScreen);
  EXPECT_FALSE(g_Splash.mainWindow);
  BuiltinCall show = call("show_video", {"intro.mp4", 0, 1});
  EXPECT_TRUE(show.found && show.Quiet()) << show.Describe();
  EXPECT_TRUE(g_Splash.mainWindow);
  BuiltinCall splash = call("splash_show_video", {"intro.mp4", 1});
  EXPECT_TRUE(splash.found && splash.Quiet()) << splash.Describe();
  // The image and text splashes likewise: nothing shown, nothing reported.
  EXPECT_TRUE(Splash_ShowImage("title.png", 100));
  EXPECT_TRUE(Splash_ShowText("intro.txt", 100));
  for (const char* name : {"splash_show_image", "splash_show_text"}) {
    BuiltinCall shown = call(name, {"missing.file", 100});
    EXPECT_TRUE(shown.found && shown.Quiet()) << shown.Describe();
  }
}

// ---- Control, code and score ----

TEST_F(Actions, PlaceQuestionsAskAboutAllOrSolidInstances) {
  // The wedge at (64, 128) is not solid; the walls are.
  Start();
  // The third value reads differently in the two place questions. For action_if_empty, 1 counts
  // all instances and 0 only solid ones; for action_if_collision, 0 counts all and 1 only solid
  // ones. The relative rows use the mover's place: (-36, -22) plus (100, 150) is the wedge's (64,
  // 128). For action_if_number the last value is the comparison: with 12 walls, 0 asks whether
  // there are exactly 12, 1 whether there are fewer than 13, and 2 whether there are more than 12.
  const struct {
    const char* action;
    std::vector<double> args;
    bool relative;
    double expected;
  } cases[] = {
      {"action_if_empty", {64, 128, 1}, false, 0},       {"action_if_empty", {64, 128, 0}, false, 1},
      {"action_if_collision", {64, 128, 1}, false, 0},   {"action_if_collision", {64, 128, 0}, false, 1},
      {"action_if_collision", {-36, -22, 0}, true, 1},   {"action_if_collision", {64, 64, 1}, false, 1},
      {"action_if_empty", {-36, -86, 0}, true, 0},       {"action_if_object", {kWedge, 64, 128}, false, 1},
      {"action_if_object", {kWedge, -36, -22}, true, 1}, {"action_if_object", {kWall, 64, 128}, false, 0},
      {"action_if_number", {kWall, 12, 0}, false, 1},    {"action_if_number", {kWall, 13, 1}, false, 1},
      {"action_if_number", {kWall, 12, 2}, false, 0},
  };
  for (const auto& c : cases) {
    Relative(c.relative);
    EXPECT_EQ(callReals(c.action, c.args, mover).Real(), c.expected) << c.action << " " << c.args[0];
  }
  // 96 and 160 are 3 and 5 times 32, so the mover is aligned to that grid; 96 is no multiple of
  // 64, so one axis off is enough to answer 0.
  mover->SetPosition(96, 160);
  EXPECT_EQ(call("action_if_aligned", {32, 32}, mover).Real(), 1.0);
  EXPECT_EQ(call("action_if_aligned", {64, 32}, mover).Real(), 0.0);
}

TEST_F(Actions, IfVariableComparesValuesOfOneKind) {
  const RValue undefinedA = UndefinedValue(), undefinedB = UndefinedValue();
  // Operation 0 asks for equal, 1 for less, 2 for greater, 3 for less or equal and 4 for greater
  // or equal, always with the first value on the left. Texts compare by their order, so "a" comes
  // before "ab" and operation 4 answers 0. Two undefined values count as equal.
  const struct {
    BuiltinArg a, b;
    int operation;
    double expected;
  } cases[] = {
      {1, 2, 1, 1},
      {1, 2, 2, 0},
      {2, 2, 3, 1},
      {2, 2, 4, 1},
      {3, 2, 3, 0},
      {1, 2, 4, 0},
      {2, 2, 0, 1},
      {2, 2.5, 9, 0},
      {"abc", "abd", 1, 1},
      {"b", "a", 2, 1},
      {"same", "same", 0, 1},
      {"a", "ab", 4, 0},
      {"", "", 3, 1},
      {undefinedA, undefinedB, 0, 1},
      {MakeKind(KIND_BOOL), MakeKind(KIND_BOOL), 0, 1},
      // A string without text: value 1 counts as greater when only one text is missing.
      {MakeKind(KIND_STRING), "a", 2, 1},
      {"a", MakeKind(KIND_STRING), 2, 1},
      {MakeKind(KIND_STRING), "", 1, 0},
      {MakeKind(KIND_STRING), MakeKind(KIND_STRING), 0, 1},
  };
  for (const auto& c : cases) {
    BuiltinCall r = call("action_if_variable", {c.a, c.b, c.operation});
    EXPECT_TRUE(r.Quiet()) << r.Describe();
    EXPECT_EQ(r.Real(), c.expected) << r.Describe() << " operation " << c.operation;
  }
  // A text against a number cannot be ordered: the action reports it and still answers 0, so the
  // game takes the no branch.
  BuiltinCall mixed = call("action_if_variable", {"a", 1, 0});
  EXPECT_TRUE(mixed.Reported("Cannot compare arguments."));
  EXPECT_EQ(mixed.Real(), 0.0);
}

TEST_F(Actions, IfReturnsItsArgumentAndDiceOfOneSideAlwaysHit) {
  // The value comes back as it is, text included, and is not turned into 0 or 1.
  BuiltinCall copy = call("action_if", {"text"});
  EXPECT_EQ(copy.Text(), "text");
  EXPECT_EQ(call("action_if", {0.25}).Real(), 0.25);
  Random_SetSeed(3);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    // One side or fewer always hits, so a negative count is not an error.
    EXPECT_EQ(call("action_if_dice", {1}).Real(), 1.0);
    EXPECT_EQ(call("action_if_dice", {-4}).Real(), 1.0);
    hits += int(call("action_if_dice", {2}).Real());
  }
  // A fair two-sided dice hits about 200 times in 400, with a standard deviation of 10. The bounds
  // lie six deviations away on both sides, and the fixed seed makes the count repeat.
  EXPECT_GT(hits, 140);
  EXPECT_LT(hits, 260);
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The range is the number of sides times 1000, rounded: 2.0004 gives 2000 and 2.0006 gives 2001.
  // Three million sides would need 3000000000, which no 32-bit integer holds, so the range becomes
  // INT32_MIN, as it does for 1e300.
  const struct {
    double sides;
    int32_t range;
  } ranges[] = {{2, 2000}, {2.0004, 2000}, {2.0006, 2001}, {1e300, INT32_MIN}, {3e6, INT32_MIN}};
  for (const auto& r : ranges) EXPECT_EQ(Action_DiceRange(r.sides), r.range) << r.sides;
  // Sides beyond the range draw from the indefinite value's range: a hit is rare but allowed.
  for (double sides : {1e300, kNaN, 3e6}) EXPECT_TRUE(call("action_if_dice", {sides}).Quiet()) << sides;
  // NaN hits, as a count of one side or fewer does. For the other two out-of-range counts the
  // answer is left open, since it depends on the draw.
  EXPECT_EQ(call("action_if_dice", {kNaN}).Real(), 1.0);
}

TEST_F(Actions, IfMouseAsksAboutMouseZero) {
  EXPECT_EQ(call("action_if_mouse", {0}).Real(), 1.0);  // no button down
  EXPECT_EQ(call("action_if_mouse", {1}).Real(), 0.0);
  EXPECT_EQ(call("action_if_mouse", {3}).Real(), 0.0);
}

TEST_F(Actions, ScoreLivesAndHealth) {
  g_Score.score = 10;
  g_Score.lives = 3;
  g_Score.health = 50;
  Relative(true);
  // 10 + 5 = 15 with the flag set; with it clear, the 7 below replaces the score.
  call("action_set_score", {5});
  EXPECT_EQ(g_Score.score, 15);
  Relative(false);
  call("action_set_score", {7});
  EXPECT_EQ(g_Score.score, 7);
  // The current value stands on the left: 0 asks for equal, 1 for less and 2 for greater. The
  // score is 7 by now, so 7 < 8 holds and 7 > 8 does not. Operation 7 on health compares for
  // equal, and 50.5 shows that health is compared with its fraction.
  const struct {
    const char* action;
    std::vector<double> args;
    double expected;
  } questions[] = {
      {"action_if_score", {7, 0}, 1},   {"action_if_score", {8, 1}, 1},     {"action_if_score", {8, 2}, 0},
      {"action_if_life", {3, 0}, 1},    {"action_if_life", {2, 2}, 1},      {"action_if_life", {3, 1}, 0},
      {"action_if_health", {50, 7}, 1}, {"action_if_health", {50.5, 1}, 1}, {"action_if_health", {49, 1}, 0},
  };
  for (const auto& q : questions)
    EXPECT_EQ(callReals(q.action, q.args).Real(), q.expected) << q.action << " " << q.args[0] << " " << q.args[1];
}

TEST_F(Actions, LosingTheLastLifeOrHealthFiresItsEventOnce) {
  // The last number is the handler to run, so losing the last life shows up as handler 6 and
  // losing the health as handler 7.
  AddEvent(kMover, EVENT_OTHER, 6, 6);
  AddEvent(kMover, EVENT_OTHER, 9, 7);
  // Counts the runs of one handler, so other events that were recorded do not matter.
  auto runsOf = [](int handler) {
    int n = 0;
    for (const objtest::Run& r : objtest::Runs()) n += r.handler == handler ? 1 : 0;
    return n;
  };
  g_Score.lives = 3;
  call("action_set_life", {0});
  // The lives are already 0 here. The event belongs to the step from above 0 down to 0 or less, so
  // setting 0 again runs nothing.
  call("action_set_life", {0});
  EXPECT_EQ(g_Score.lives, 0);
  EXPECT_EQ(runsOf(6), 1);
  g_Score.lives = 2;
  Relative(true);
  // 2 - 2 = 0 crosses the limit once more, so the event runs a second time: it is once per loss,
  // not once per game.
  call("action_set_life", {-2});
  EXPECT_EQ(runsOf(6), 2);
  call("action_set_health", {-100});  // from 100 to 0
  call("action_set_health", {-1});
  // Health is not held at 0; it goes on to -1, and since it was no longer above 0 the event does
  // not run again.
  EXPECT_EQ(g_Score.health, -1.0);
  EXPECT_EQ(runsOf(7), 1);
}

TEST_F(Actions, CaptionsGoThroughTheirVariables) {
  // Cleared first, so the check further down shows that the action itself set it.
  g_Score.scoreSetByGame = false;
  // Three pairs of a show flag and a caption, for score, lives and health. The score's flag is 0
  // and the others are 1, so a mixed-up pair would be noticed.
  call("action_set_caption", {0, "Points: ", 1, "Ships: ", 1, "Shield: "});
  EXPECT_FALSE(g_Score.showScore);
  EXPECT_TRUE(g_Score.scoreSetByGame);
  EXPECT_TRUE(g_Score.showLives);
  EXPECT_TRUE(g_Score.showHealth);
  EXPECT_STREQ(g_Score.captionScore->text, "Points: ");
  EXPECT_STREQ(g_Score.captionLives->text, "Ships: ");
  EXPECT_STREQ(g_Score.captionHealth->text, "Shield: ");
}

TEST_F(Actions, InheritedRunsTheParentsEvent) {
  CInstance* child = I(int32_t(call("instance_create", {300, 10, kChild}).Real()));
  objtest::HandlerBody() = [](int handler, CInstance* self, CInstance* other) {
    // Only the child's own Step handler asks for the inherited event; the parent's handler, which
    // runs with the same self, does not ask again.
    if (handler == 5) call("action_inherited", {}, self, other);
  };
  objtest::Runs().clear();
  PerformInstanceEvent(child, child, EVENT_STEP, 0);
  // The child's handler is noted before its body runs, which is why it comes first although the
  // parent's event runs inside it.
  ASSERT_EQ(objtest::Runs().size(), 2u);
  EXPECT_EQ(objtest::Runs()[0].handler, 5);
  EXPECT_EQ(objtest::Runs()[1].handler, 3);  // the mover's Step, with the child as self
  EXPECT_EQ(objtest::Runs()[1].self, child->i_id);
  // Outside an event of an object with a parent it does nothing.
  objtest::Runs().clear();
  EXPECT_TRUE(call("action_inherited", {}, mover).Quiet());
  EXPECT_TRUE(objtest::Runs().empty());
}

// ---- Particles, extras ----

TEST_F(Actions, ParticleSlotsAreMadeOnDemand) {
  EXPECT_EQ(ActionParticleSystem, -1);
  // Setting the life of slot 3 is the first particle action, so it has to make both the system and
  // the type.
  EXPECT_TRUE(call("action_parttype_life", {3, 10, 20}).Quiet());
  const int32_t system = ActionParticleSystem;
  EXPECT_TRUE(ParticleSystem_Exists(system));
  const int32_t type = ActionParticleTypes[3];
  EXPECT_TRUE(ParticleType_Exists(type));
  EXPECT_EQ(ParticleType_Get(type)->lifeMin, 10);
  EXPECT_EQ(ParticleType_Get(type)->lifeMax, 20);
  // Only the slot that was named gets a type; the others stay at -1.
  for (int32_t slot = 0; slot < kActionParticleSlots; ++slot)
    EXPECT_EQ(ActionParticleTypes[slot], slot == 3 ? type : -1) << slot;

  // Emitters are not made on demand as types are: a burst needs a region, which only the create
  // action gives.
  BuiltinCall early = call("action_partemit_burst", {0, 3, 10});
  EXPECT_TRUE(early.Reported("The particle emitter must first be created."));
  call("action_partemit_create", {0, 0, 10, 20, 10, 20});
  EXPECT_TRUE(ParticleEmitter_Exists(system, ActionParticleEmitters[0]));
  EXPECT_TRUE(call("action_partemit_burst", {0, 3, 10}).Quiet());
  EXPECT_EQ(ParticleSystem_ParticleCount(system), 10);
  call("action_partsyst_clear");
  EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);

  // A new system forgets every slot: the next actions make new types and emitters.
  call("action_partsyst_create", {-5});
  // The system comes back under the same number, so an unchanged number does not mean that the
  // slots kept their contents.
  EXPECT_EQ(ActionParticleSystem, system);
  EXPECT_EQ(ActionParticleTypes[3], -1);
  EXPECT_EQ(ActionParticleEmitters[0], -1);
  // The old emitter is gone along with its slot, so streaming asks for a new one.
  EXPECT_TRUE(call("action_partemit_stream", {0, 3, 1}).Reported("The particle emitter must first be created."));
  call("action_parttype_colour", {3, 1, 0x0000FF, 0x00FF00, 1, 0});
  // The slot gets a new type with another number, so the old type's settings do not return.
  EXPECT_NE(ActionParticleTypes[3], type);
  call("action_partsyst_destroy");
  EXPECT_EQ(ActionParticleSystem, -1);
  EXPECT_FALSE(ParticleSystem_Exists(system));
}

// A burst of as many particles as a count can say makes as many as a system holds; of a slot with
// no type it prints the type's message once for each of those, into a console that collects them.
TEST_F(Actions, HugeBurstsAnswer) {
  call("action_parttype_life", {3, 10, 20});
  call("action_partemit_create", {0, 0, 10, 20, 10, 20});
  const int32_t system = ActionParticleSystem;
  // 2147483647 is the largest 32-bit integer. The count is cut to what a system holds, so the call
  // ends and does not loop for billions of rounds.
  EXPECT_TRUE(call("action_partemit_burst", {0, 3, 2147483647.0}).Quiet());
  EXPECT_EQ(ParticleSystem_ParticleCount(system), kParticleSystemMaxParticles);
  // The second burst starts with an empty system, so the count of 0 at the end can only come from
  // that burst.
  call("action_partsyst_clear");
  TErrStreamConsole collected;
  tagIConsole* const saved = DebugConsole;
  // The messages go to a local collector; the console from before has to be back in place before
  // that collector goes out of scope.
  Console_SetDebug(&collected);
  // Emitter 0 exists but slot 5 never got a type, so each particle of the burst fails by itself
  // with its own message.
  EXPECT_TRUE(call("action_partemit_burst", {0, 5, 2147483647.0}).Quiet());
  Console_SetDebug(saved);
  const std::string line = "part_particles_create :: particle type does not exist!";
  // The length stands for the number of messages: the text has to be exactly the line repeated
  // once per possible particle, with nothing in between.
  EXPECT_EQ(std::strlen(collected.Text()), line.size() * size_t(kParticleSystemMaxParticles));
  EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
}

// Slot numbers outside 0 to 15 leave the action undone instead of reaching past the tables.
TEST_F(Actions, SlotNumbersOutsideTheTablesAreIgnored) {
  // Fills slot 0 with a known lifetime, so the checks below can show that none of the bad calls
  // changed it.
  call("action_parttype_life", {0, 1, 2});
  const int32_t type = ActionParticleTypes[0];
  // 16 and -1 are the first numbers past either end, and 100000 lies far outside. The two
  // action_parttype_secondary rows name the valid slot 0 and put the bad number in one of the
  // other slot arguments, which is enough to drop the whole action.
  const struct {
    const char* action;
    std::vector<double> args;
  } cases[] = {
      {"action_parttype_life", {16, 1, 2}},
      {"action_parttype_life", {-1, 1, 2}},
      {"action_parttype_create_old", {100000, 0, 1, 2, 0, 0}},
      {"action_parttype_create", {16, 0, -1, 1, 2, 0}},
      {"action_parttype_color", {-7, 1, 0, 0, 1, 1}},
      {"action_parttype_speed", {16, 1, 2, 0, 90, 0}},
      {"action_parttype_gravity", {16, 1, 270}},
      {"action_parttype_secondary", {0, 16, 1, 0, 1}},
      {"action_parttype_secondary", {0, 0, 1, -1, 1}},
      {"action_partemit_create", {16, 0, 0, 1, 0, 1}},
      {"action_partemit_destroy", {-1}},
      {"action_partemit_burst", {99, 0, 5}},
      {"action_partemit_burst", {0, 99, 5}},
      {"action_partemit_stream", {-2, 0, 5}},
  };
  for (const auto& c : cases) EXPECT_TRUE(callReals(c.action, c.args).Quiet()) << c.action;
  EXPECT_EQ(ActionParticleTypes[0], type);
  // Still the 2 set at the start: the rows that name slot 0 beside a bad slot changed nothing in
  // it either.
  EXPECT_EQ(ParticleType_Get(type)->lifeMax, 2);
  for (int32_t slot = 1; slot < kActionParticleSlots; ++slot) {
    EXPECT_EQ(ActionParticleTypes[slot], -1) << slot;
    EXPECT_EQ(ActionParticleEmitters[slot], -1) << slot;
  }
  EXPECT_EQ(ActionParticleEmitters[0], -1);
  EXPECT_EQ(ParticleSystem_ParticleCount(ActionParticleSystem), 0);
}

std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}
// Notes the target and claims success, so if an address did get here the action would have no
// reason to report a failure.
bool RecordOpen(const char* target) {
  Opened().push_back(target);
  return true;
}

// Web pages cannot be launched: every address is the report, and nothing reaches the opener.
TEST_F(Actions, WebPagesAreNotLaunched) {
  Opened().clear();
  Platform_SetDocumentOpener(RecordOpen);
  // A web address, a file address, a command line and a text with a line break are all answered
  // alike; the form of the address makes no difference.
  for (const char* address : {"https://example.org/q?a=1", "file:///etc/passwd", "xterm -e sh", "http://x\n;rm -rf ~"})
    EXPECT_TRUE(call("action_webpage", {address}).Reported("Failed to open the webpage.")) << address;
  EXPECT_FALSE(call("action_webpage", {5}).Quiet());  // the getter's report: no text
  // Put back before the last check, so the recorder does not stay in place for other tests.
  Platform_SetDocumentOpener(nullptr);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(Actions, CursorFullScreenAndTheCdDrive) {
  // The second value says whether the window's own cursor shows beside the sprite: 0 gives window
  // cursor -1 and 1 gives 0.
  call("action_set_cursor", {kBoxSprite, 0});
  EXPECT_EQ(g_CursorSprite, kBoxSprite);
  EXPECT_EQ(GR_Window_Get_Cursor(), -1);
  call("action_set_cursor", {-1, 1});
  EXPECT_EQ(GR_Window_Get_Cursor(), 0);
  EXPECT_TRUE(g_GameOptions.showCursor);

  // The state at the start is not assumed. Value 0 switches to the other mode, so two calls come
  // back to it, while 2 asks for full screen and 1 for a window whatever the mode was.
  const bool first = GR_Window_Get_Fullscreen();
  call("action_fullscreen", {0});
  EXPECT_NE(GR_Window_Get_Fullscreen(), first);
  call("action_fullscreen", {0});
  EXPECT_EQ(GR_Window_Get_Fullscreen(), first);
  call("action_fullscreen", {2});
  EXPECT_TRUE(GR_Window_Get_Fullscreen());
  call("action_fullscreen", {1});
  EXPECT_FALSE(GR_Window_Get_Fullscreen());
  // The window is shared with other tests, so it gets its first mode back.
  GR_Window_Set_Fullscreen(first);

  EXPECT_EQ(call("action_cd_present").Real(), 1.0);
  EXPECT_EQ(call("action_cd_playing").Real(), 0.0);
  EXPECT_EQ(call("action_cd_play", {1, 2}).Kind(), KIND_UNDEFINED);
}

// The drive is present and never plays, whatever the commands asked; the commands answer nothing.
TEST_F(Actions, TheCdDriveIsPresentAndNeverPlays) {
  CD_Play();
  EXPECT_TRUE(CD_Present());
  EXPECT_FALSE(CD_Playing());
  CD_Pause();
  CD_Resume();
  EXPECT_FALSE(CD_Playing());
  CD_Stop();
  EXPECT_TRUE(CD_Present());
  // The actions and the plain builtins have to agree: both leave the result undefined.
  for (const char* command :
       {"action_cd_stop", "action_cd_pause", "action_cd_resume", "cd_stop", "cd_pause", "cd_resume"})
    EXPECT_EQ(call(command).Kind(), KIND_UNDEFINED) << command;
  EXPECT_EQ(call("cd_play", {1, 2}).Kind(), KIND_UNDEFINED);
  EXPECT_EQ(call("cd_present").Real(), 1.0);
  EXPECT_EQ(call("cd_playing").Real(), 0.0);
}

// ---- Scripts ----

// A script that records the arguments it was given and answers their sum.
std::vector<double>& ScriptArgs() {
  static std::vector<double> args;
  return args;
}
RValue& ScriptSum(CInstance*, CInstance*, RValue& result, int32_t argc, RValue** args) {
  // Cleared on each run, so the list holds the arguments of the last call only, and an empty list
  // means that no script ran.
  ScriptArgs().clear();
  double sum = 0;
  for (int32_t i = 0; i < argc; ++i) {
    ScriptArgs().push_back(RValue_ToReal(args[i]));
    sum += ScriptArgs().back();
  }
  RValue_SetReal(&result, sum);
  return result;
}

// A script that raises an error while errors are caught (as a debugger's evaluation catches them):
// the error only sets the flag, and the script goes on.
RValue& ScriptRaising(CInstance*, CInstance*, RValue& result, int32_t, RValue**) {
  Error_SetCatching(true);
  VM_RuntimeError("scr_raise: %s went wrong", "the fifth step");
  // Set after the error, so a result of 7 shows that the script went on past it.
  RValue_SetReal(&result, 7);
  return result;
}

// The fixture's handlers followed by the scripts at code indices 8 and 9.
const CodeTableEntry kCodeWithScript[] = {
    {"h0", objtest::Handler<0>},
    {"h1", objtest::Handler<1>},
    {"h2", objtest::Handler<2>},
    {"h3", objtest::Handler<3>},
    {"h4", objtest::Handler<4>},
    {"h5", objtest::Handler<5>},
    {"h6", objtest::Handler<6>},
    {"h7", objtest::Handler<7>},
    {"pvl_Script_sum", Code_StoreScriptFunction(ScriptSum)},
    {"pvl_Script_raise", Code_StoreScriptFunction(ScriptRaising)},
};

// Adds two scripts to the world: script 0 sums its arguments and script 1 raises an error. Script
// numbers and code indices differ, so the tests call 0 and 1 while the functions stand at 8 and 9
// of the code table.
class ActionScripts : public Actions {
 protected:
  void SetUp() override {
    Actions::SetUp();
    if (HasFatalFailure()) return;
    // Replaces the whole table and not just its end, so the handlers have to keep indices 0 to 7
    // or the objects' events would run the wrong code.
    Code_SetCompiledTable(kCodeWithScript, int32_t(std::size(kCodeWithScript)));
    iospack::Game game;
    // The order gives the script numbers; the number beside each name is its index in the code
    // table.
    game.scripts = {iospack::Script{"scr_sum", 8}, iospack::Script{"scr_raise", 9}};
    std::vector<uint8_t> built = iospack::BuildGame(game);
    Script_Init();
    ASSERT_TRUE(LoadChunk(built, "SCPT", Script_Load));
    ASSERT_TRUE(Script_Prepare());
    ScriptArgs().clear();
  }
  void TearDown() override {
    // The scripts go before the world, in the reverse order of SetUp.
    Script_Free();
    Actions::TearDown();
  }
};

TEST_F(ActionScripts, ExecuteScriptPassesItsFiveValues) {
  // The first value is the script's number and only the five after it reach the script: 1 + 2 + 3
  // + 4 + 5 = 15.
  BuiltinCall r = call("action_execute_script", {0, 1, 2, 3, 4, 5}, mover);
  EXPECT_EQ(ScriptArgs(), (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r.Real(), 15.0);
  EXPECT_TRUE(r.Quiet());
}

// A script whose code entry is bound to a compiled function: the plain script call passes over such
// an entry, the action runs it with the five values.
TEST_F(ActionScripts, ExecuteScriptRunsACodeEntrysCompiledFunction) {
  CScript* script = Script_Data(0);
  // Gives the script a code entry made from index 8, so it has two ways to the same function. The
  // ASSERT below makes sure that the entry was really bound to it.
  script->m_code = std::make_unique<CCode>(8, 0);
  ASSERT_NE(script->m_code->m_compiled, nullptr);
  RValue result = RValue_MakeReal(0);
  // The plain call answers true although nothing ran; the empty argument list is what shows it.
  EXPECT_TRUE(Script_Call(0, mover, mover, 0, &result, nullptr));
  EXPECT_TRUE(ScriptArgs().empty());
  // The values run the other way round from the test above, so a list left over from an earlier
  // run could not pass.
  BuiltinCall r = call("action_execute_script", {0, 5, 4, 3, 2, 1}, mover);
  EXPECT_EQ(ScriptArgs(), (std::vector<double>{5, 4, 3, 2, 1}));
  EXPECT_EQ(r.Real(), 15.0);
  EXPECT_TRUE(call("action_execute_script", {7, 1, 2, 3, 4, 5}, mover).Quiet());  // no such script
}

// An error that the run raised while errors are caught is reported once the run is over, with the
// script's result kept; a run that raised none reports nothing.
TEST_F(ActionScripts, ExecuteScriptReportsTheErrorItsRunLeftRaised) {
  BuiltinCall r = call("action_execute_script", {1, 1, 2, 3, 4, 5}, mover);
  // Exactly one report: the error is neither lost nor given both by the script and by the action.
  EXPECT_EQ(r.reports.size(), 1u) << r.Describe();
  EXPECT_TRUE(r.Reported("scr_raise: the fifth step went wrong")) << r.Describe();
  EXPECT_EQ(r.Real(), 7.0);
  // The raised flag must not outlast the run, or this script, which raised nothing, would report
  // the old error.
  EXPECT_TRUE(call("action_execute_script", {0, 1, 2, 3, 4, 5}, mover).Quiet());
}

// Each copy of a value is released once, whether a script ran or none did: a text passed along
// keeps the references it had.
TEST_F(ActionScripts, ExecuteScriptReleasesEachCopyOnce) {
  RValue text = MakeKind(KIND_UNDEFINED);
  RValue_SetString(&text, "passed along");
  // Script 0 exists and 7 does not, which covers the way through a run and the way that leaves
  // early.
  for (int32_t script : {0, 7}) {
    SCOPED_TRACE(script);
    // The same text goes in twice, so two copies have to be released. One release too few would
    // leave the count above 1, and one too many would drop it below.
    call("action_execute_script", {script, &text, &text, 3, 4, 5}, mover);
    EXPECT_EQ(text.str->refCount, 1);
  }
  // Gives back the one reference that the test itself holds.
  RValue_Free(&text);
}

// ---- Registration ----

// The "Action.." step registers the groups in order, each name with its argument count; flag 1
// marks the sprite transform and colour, the video and the replacements, every particle and CD
// action, the cursor, web pages, transformed text, the gradients, snapshots and effects.
TEST(ActionFamily, RegistersTheGroupsInOrderWithTheirCountsAndFlags) {
  // Each word is a name without its "action_" prefix and its argument count. The order is part of
  // the check. Pieces of a group are joined by the language, so each one but the last has to end
  // in a space, or two names would run together.
  const char* const kGroups[] = {
      // motion, and the names that do nothing
      "set_relative:1 move:2 set_motion:2 set_hspeed:1 set_vspeed:1 set_gravity:2 set_friction:1 move_point:3 "
      "move_to:2 move_start:0 move_random:2 snap:2 wrap:1 reverse_xdir:0 reverse_ydir:0 move_contact:3 bounce:2 "
      "path:4 path_end:0 path_position:1 path_speed:1 linear_step:4 potential_step:4 path_old:3 draw_font:1 "
      "draw_font_old:6 fill_color:1 fill_colour:1 line_color:1 line_colour:1 highscore:0",
      // objects, sprites, sounds and rooms
      "create_object:3 create_object_motion:5 create_object_random:6 change_object:2 kill_object:0 "
      "kill_position:2 set_sprite:2 sprite_set:3 sprite_transform:4 sprite_color:2 sprite_colour:2 sound:2 "
      "end_sound:1 if_sound:1 previous_room:0 next_room:0 current_room:0 another_room:1 if_previous_room:0 "
      "if_next_room:0",
      // alarms, timelines, messages, the game and resources
      "set_alarm:2 sleep:2 set_timeline:2 set_timeline_position:1 set_timeline_speed:1 timeline_set:4 "
      "timeline_start:0 timeline_pause:0 timeline_stop:0 message:1 show_info:0 show_video:3 end_game:0 "
      "restart_game:0 save_game:1 load_game:1 replace_sprite:3 replace_sound:2 replace_background:2",
      // control, code and score
      "if_empty:3 if_collision:3 if_object:3 if:1 if_number:3 if_question:1 if_dice:1 if_mouse:1 if_aligned:2 "
      "execute_script:6 inherited:0 if_variable:3 draw_variable:3 set_score:1 if_score:2 draw_score:3 "
      "highscore_show:11 highscore_clear:0 set_life:1 if_life:2 draw_life:3 draw_life_images:3 set_health:1 "
      "if_health:2 draw_health:6 set_caption:6",
      // particles, extras and drawing
      "partsyst_create:1 partsyst_destroy:0 partsyst_clear:0 parttype_create_old:6 parttype_create:6 "
      "parttype_color:6 parttype_colour:6 parttype_life:3 parttype_speed:6 parttype_gravity:3 "
      "parttype_secondary:5 partemit_create:6 partemit_destroy:1 partemit_burst:3 partemit_stream:3 cd_play:2 "
      "cd_stop:0 cd_pause:0 cd_resume:0 cd_present:0 cd_playing:0 set_cursor:2 webpage:1 draw_sprite:4 "
      "draw_background:4 draw_text:3 draw_text_transformed:6 draw_rectangle:5 draw_gradient_hor:6 "
      "draw_gradient_vert:6 draw_ellipse:5 draw_ellipse_gradient:6 draw_line:4 draw_arrow:5 color:1 colour:1 "
      "font:2 fullscreen:1 snapshot:1 effect:6",
  };
  // The names with flag 1 that share no prefix; the particle and CD actions are recognised by how
  // their names begin, in the loop below.
  const std::set<std::string> kFlagOne = {
      "sprite_transform",
      "sprite_color",
      "sprite_colour",
      "show_video",
      "replace_sprite",
      "replace_sound",
      "replace_background",
      "set_cursor",
      "webpage",
      "draw_text_transformed",
      "draw_gradient_hor",
      "draw_gradient_vert",
      "draw_ellipse_gradient",
      "snapshot",
      "effect",
  };
  std::vector<std::string> expected;
  for (const char* group : kGroups) {
    std::istringstream words(group);
    std::string word;
    while (words >> word) expected.push_back("action_" + word);
  }

  std::vector<std::string> listed;
  bool inStep = false;
  for (const BuiltinListLine& line : Builtin_ListAll()) {
    if (line.isStep) {
      // The listing holds all steps in one row of lines. A step line switches the collecting on
      // for "Action.." and off again at the next step, so other builtins do not get in.
      inStep = line.consoleText == "Action..";
      continue;
    }
    if (!inStep) continue;
    const std::string name = line.row.name;
    listed.push_back(name + ":" + std::to_string(line.row.argCount));
    // Cuts off the 7 characters of "action_" to match the names in the set.
    const std::string bare = name.substr(7);
    // rfind with position 0 can only match at the beginning, so it tests for a prefix:
    // "partemit_burst" matches, a name with "part" in its middle does not.
    const bool flagOne = kFlagOne.count(bare) || bare.rfind("part", 0) == 0 || bare.rfind("cd_", 0) == 0;
    EXPECT_EQ(line.row.flag, flagOne ? 1 : 0) << name;
    EXPECT_EQ(line.row.when, BuiltinWhen::Always) << name;
  }
  // Compares the whole lists, so a missing, extra, moved or miscounted name fails.
  EXPECT_EQ(listed, expected);
}

}  // namespace
