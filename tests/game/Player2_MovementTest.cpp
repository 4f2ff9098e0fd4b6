// The second body in play: steered by the right stick of gamepad 0 or by the arrow keys without a
// gamepad, kept inside the room, docked on the first body while at rest (at once near it, after
// twice the room speed in steps of rest and a flight back from further away), held on the first
// body by the ghost lock and in a co-op game, and parked or frozen by the first body's flags and the
// game state.
#include <gtest/gtest.h>

#include "SecondBodyRoom.h"

namespace {

using gametest::Input;

constexpr int32_t kKeyShift = 16, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyD = 68;
constexpr int32_t kPadShoulderR = 32774;

using Second = gametest::SecondBodyRoom;

TEST_F(Second, ControlsWithOnePadOrTheKeyboard) {
  struct Case {
    const char* name;
    Input input;
    double dx, dy;  // the second body's move in one frame
    const char* state;
    const char* moveState = "default";  // its own moveState, which its steering does not read
  };
  Input trigger = RightStick(1, 0);
  trigger.rightTrigger = 1;
  Input bumper = RightStick(1, 0);
  bumper.padButtons = {kPadShoulderR};
  Input both = bumper;
  both.rightTrigger = 1;
  // The room runs at 60 frames a second and both bodies repeat their Step: two steps a frame. The
  // stick moves the body by its speed at each step; the keys by their speed scaled to the room speed
  // and the steady step (once at 60), at each step too.
  const double diagonal = 8 * 0.7096;
  const Case cases[] = {
      {"right stick", RightStick(1, 0), 8, 0, "free"},
      {"right stick, full diagonal", RightStick(1, 1), 8, 8, "free"},
      {"right stick, three quarters up", RightStick(0, -0.75f), 0, -6, "free"},
      {"trigger: half speed", trigger, 4, 0, "free"},
      {"bumper: one pixel slower", bumper, 6, 0, "free"},
      {"bumper wins over the trigger", both, 6, 0, "free"},
      {"stick at the dead zone is rest", RightStick(0.5f, 0), 0, 0, "touchingPlayer"},
      {"arrow keys are not read with a pad", Keys({kKeyRight}, true), 0, 0, "touchingPlayer"},
      {"arrow key: the stick's speed", Keys({kKeyRight}), 8, 0, "free"},
      {"arrow key with Shift", Keys({kKeyRight, kKeyShift}), 4, 0, "free"},
      {"two arrow keys", Keys({kKeyLeft, kKeyUp}), -diagonal, -diagonal, "free"},
      {"W/A/S/D steer the first body only", Keys({kKeyD}), 8, 0, "touchingPlayer"},
      {"right stick, another moveState", RightStick(1, 0), 8, 0, "free", "stopped"},
      {"arrow key, another moveState", Keys({kKeyRight}), 8, 0, "free", "stopped"},
  };
  for (const Case& c : cases) {
    Restart();
    game_.SetGlobal("right_stick_deadzone", 0.5);
    MakePair();
    game_.SetText(second_, "moveState", c.moveState);
    game_.Run(1, c.input);
    EXPECT_NEAR(X(), 640 + c.dx, 1e-4) << c.name;  // positions are kept in single precision
    EXPECT_NEAR(Y(), 360 + c.dy, 1e-4) << c.name;
    EXPECT_EQ(State(), c.state) << c.name;
  }
  ExpectNoErrors();
}

TEST_F(Second, AtRoomSpeed60TheStepRunsTwicePerFrame) {
  game_.SetBuiltIn("room_speed", 60);
  MakePair();
  game_.Run(1, RightStick(1, 0));
  EXPECT_EQ(X(), 648);
  // The keyboard step is scaled to the room speed, so per frame it is the same at 60 and 120.
  Restart();
  game_.SetBuiltIn("room_speed", 60);
  MakePair();
  game_.Run(1, Keys({kKeyRight}));
  EXPECT_EQ(X(), 648);
}

TEST_F(Second, NearTheFirstBodyItDocksAtOnceWhenReleased) {
  MakePair();
  game_.Run(3, RightStick(1, 0));  // six steps of 4 pixels
  ASSERT_EQ(X(), 664);             // 9 pixels between the two bounding boxes
  game_.Run(1, RightStick(0, 0));
  EXPECT_EQ(X(), 640);
  EXPECT_EQ(State(), "touchingPlayer");
  // Docked, it rides on the first body.
  game_.Run(10, Keys({kKeyD}));
  EXPECT_EQ(X(), game_.Real(first_, "x"));
  EXPECT_EQ(X(), 720);
  ExpectNoErrors();
}

TEST_F(Second, AtRestItDocksAtOnceOnlyWithin32PixelsOfTheFirstBody) {
  // The first body's bounding box ends at 647, the second's starts 8 left of its x.
  for (double gap : {31.0, 32.0}) {
    Restart();
    MakeFreePair(655 + gap);
    game_.Run(1, RightStick(0, 0));
    EXPECT_EQ(State(), gap < 32 ? "touchingPlayer" : "free") << gap;
    EXPECT_EQ(X(), gap < 32 ? 640 : 655 + gap) << gap;
  }
}

TEST_F(Second, ItsColliderRingMarksItsTrackEveryNineSteps) {
  MakePair();
  auto collider = [&](int32_t i) { return game_.Real(game_.Find(game_.Real(second_, "body_collider", i)), "x"); };
  // Two steps a frame: the ninth step is the first of the fifth frame.
  game_.Run(4, RightStick(1, 0));
  EXPECT_EQ(collider(1), -2000);
  game_.Run(1, RightStick(1, 0));
  EXPECT_EQ(collider(1), 640 + 9 * 4);  // the first move goes to collider 1
  game_.Run(4, RightStick(1, 0));
  EXPECT_EQ(collider(2), 640 + 18 * 4);
  EXPECT_EQ(collider(1), 640 + 9 * 4);
  EXPECT_EQ(game_.Count("obj_body2"), 6);
  game_.Run(1, RightStick(1, 0));
  // A seventh collider, outside the ring, where the body is a sixth of a second after creation: its
  // alarm of room_speed / 6 frames goes off in the tenth frame, after that frame's repeated step.
  EXPECT_EQ(game_.Count("obj_body2"), 7);
  EXPECT_EQ(game_.Real(game_.Instances("obj_body2").back(), "x"), 640 + 19 * 4);
  game_.Run(16, RightStick(1, 0));
  EXPECT_EQ(collider(0), -2000);
  game_.Run(1, RightStick(1, 0));
  EXPECT_EQ(collider(0), 640 + 54 * 4);
  ExpectNoErrors();
}

TEST_F(Second, FurtherAwayItRestsTwiceTheRoomSpeedInStepsThenFliesBackAndDocks) {
  for (bool keyboard : {false, true}) {
    Restart();
    MakePair();
    game_.Run(15, keyboard ? Keys({kKeyRight}) : RightStick(1, 0));
    ASSERT_EQ(X(), 760) << keyboard;
    // The rest is counted in steps, room_speed x 2 of them: at two steps a frame, 60 frames. The
    // keyboard script counts the step of the last key press as the first of rest, so it flies back in
    // the 60th frame of rest (its second step), the stick in the 61st.
    const Input rest = keyboard ? Input{} : RightStick(0, 0);
    game_.Run(keyboard ? 59 : 60, rest);
    EXPECT_EQ(X(), 760) << keyboard;
    EXPECT_EQ(game_.Real(second_, "player_return_counter"), keyboard ? 119 : 120) << keyboard;
    // The flight back: 16 pixels a frame (the engine's motion), aimed at the first body.
    game_.Run(1, rest);
    EXPECT_EQ(X(), 744) << keyboard;
    EXPECT_EQ(game_.Real(second_, "speed"), 16) << keyboard;
    EXPECT_EQ(State(), "free") << keyboard;
    game_.Run(8, rest);
    EXPECT_EQ(X(), 640) << keyboard;
    EXPECT_EQ(Y(), 360) << keyboard;
    EXPECT_EQ(State(), "touchingPlayer") << keyboard;
    EXPECT_EQ(game_.Real(second_, "speed"), 0) << keyboard;
  }
  ExpectNoErrors();
}

TEST_F(Second, InputDuringTheFlightBackTakesOver) {
  MakePair();
  game_.Run(15, RightStick(1, 0));
  game_.Run(61, RightStick(0, 0));
  ASSERT_EQ(game_.Real(second_, "speed"), 16);
  game_.Run(1, RightStick(0, 1));
  EXPECT_EQ(game_.Real(second_, "speed"), 0);
  EXPECT_EQ(X(), 744);
  EXPECT_EQ(Y(), 368);  // two steps of the stick
  EXPECT_EQ(game_.Real(second_, "player_return_counter"), 0);
}

TEST_F(Second, TheGhostLockAndACoopGameHoldItOnTheFirstBody) {
  for (const char* flag : {"ghost_lock", "coop_mode"}) {
    Restart();
    game_.SetGlobal(flag, 1);
    MakePair();
    Input in = RightStick(1, 1);
    in.leftX = -1;
    in.keys = {kKeyRight};
    game_.Run(20, in);
    EXPECT_EQ(X(), 480) << flag;  // the first body's 40 steps of 4 pixels
    EXPECT_EQ(Y(), 360) << flag;
    EXPECT_EQ(State(), "touchingPlayer") << flag;
  }
  // A co-op game gives the second body no drawn body of its own.
  int32_t drawn = 0;
  for (CInstance* body : game_.Instances("obj_body_emptiness")) drawn += game_.Text(body, "color") == "player2";
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(game_.Real(first_, "player2_powerup"), 1);
  ExpectNoErrors();
}

TEST_F(Second, StaysInsideTheRoomUnlessTheScreenWraps) {
  struct Case {
    const char* name;
    bool wrap;
    double x, y;
    float sx, sy;
    double ex, ey;
  };
  // The clamp runs before the move: a body pushed against an edge ends each step one move past
  // the margin, and no further.
  const Case cases[] = {
      {"left edge", false, 10, 360, -1, 0, 0, 360},
      {"bottom right corner", false, 1270, 710, 1, 1, 1280, 720},
      {"screen wrap", true, 10, 360, -1, 0, -70, 360},  // ten frames of two steps
  };
  for (const Case& c : cases) {
    Restart();
    if (c.wrap) Make("obj_screenwrap_controller");
    MakePair(c.x, c.y);
    game_.Run(10, RightStick(c.sx, c.sy));
    EXPECT_EQ(X(), c.ex) << c.name;
    EXPECT_EQ(Y(), c.ey) << c.name;
  }
}

TEST_F(Second, WaitsOrFreezesByTheFirstBodysFlagsAndTheGameState) {
  struct Case {
    const char* name;
    double powerup, firstStun;
    const char* gameState;
    double ex;
  };
  const Case cases[] = {
      {"in play", 1, 0, "active", 720},  // twenty steps of 4 pixels
      {"not in play: parked off screen", 0, 0, "active", -2000},
      {"a power-up of 0.5: neither parked nor moved", 0.5, 0, "active", 640},
      {"first body stunned", 1, 1, "active", 640},
      {"paused", 1, 0, "pause", 640},
      {"dead", 1, 0, "dead", 640},
  };
  for (const Case& c : cases) {
    Restart();
    MakePair();
    game_.Set(first_, "player2_powerup", c.powerup);
    game_.Set(first_, "stun", c.firstStun);
    game_.Set(first_, "life", 3);
    game_.SetGlobal("gameState", c.gameState);
    game_.Run(10, RightStick(1, 0));
    EXPECT_EQ(X(), c.ex) << c.name;
    // Its collider ring only moves while it plays: a point every ninth step.
    const bool plays = c.ex == 720;
    int32_t placed = 0;
    for (int32_t i = 0; i < 6; ++i)
      placed += game_.Real(game_.Find(game_.Real(second_, "body_collider", i)), "x") != -2000;
    EXPECT_EQ(placed, plays ? 2 : 0) << c.name;
  }
  ExpectNoErrors();
}

TEST_F(Second, AFlightBackGoesOnUnaimedWhileTheFirstBodyIsStunned) {
  MakePair();
  game_.Run(15, RightStick(1, 0));
  game_.Run(61, RightStick(0, 0));
  ASSERT_EQ(X(), 744);
  game_.Set(first_, "life", 3);
  game_.Set(first_, "stun", 1);
  game_.Set(first_, "death_delay", 1);  // no recovery alarm: the first body stays stunned
  game_.Run(50, RightStick(0, 0));
  EXPECT_EQ(X(), 744 - 50 * 16);  // past the first body, never docking
  EXPECT_EQ(State(), "free");
}

TEST_F(Second, TheNewestPointOfItsDrawnBodyIsWideWhileFree) {
  MakePair();
  CInstance* body = game_.Find(game_.Real(second_, "body"));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(game_.Text(body, "color"), "player2");
  EXPECT_EQ(game_.Real(body, "ID"), game_.Real(second_, "id"));
  EXPECT_EQ(game_.Real(body, "depth"), -101);
  game_.Run(1, RightStick(0, 0));
  EXPECT_EQ(game_.Real(body, "charge", int32_t(game_.Real(body, "num"))), 1);
  // The width follows its own state alone: docked it stays thin whatever its player1State says.
  game_.SetText(second_, "player1State", "dead");
  game_.Run(1, RightStick(0, 0));
  EXPECT_EQ(game_.Real(body, "charge", int32_t(game_.Real(body, "num"))), 1);
  game_.Run(1, RightStick(1, 0));
  EXPECT_EQ(game_.Real(body, "charge", int32_t(game_.Real(body, "num"))), 4);
}

}  // namespace
