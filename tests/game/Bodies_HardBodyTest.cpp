// The hard third body played in the first hard-plus level: the layout makes it (and makes the level
// a hard one), its steering by pad 0's right stick, co-op pad 1's left stick and the arrow keys with
// their dead zones and slow-downs, its collider ring, the pooled bullets near it, its pop, the death
// one step later and the stun on the other difficulty setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRoom.h"
#include "content/Game_Code.h"

namespace gametest {
namespace {

constexpr int32_t kShoulderR = 32774;
constexpr int32_t kKeyShift = 16, kKeyRight = 39, kKeyDown = 40, kKeyD = 68;
constexpr double kStartX = 704, kStartY = 448;  // where the layout places the hard body
constexpr double kDeadZone = 0.25;

class HardBody : public GameRoom {
 protected:
  void EnterHardPlus(bool coop = false) {
    EnterLevel("room_hardmode_ngp", [&] {
      game_.SetGlobal("left_stick_deadzone", kDeadZone);
      game_.SetGlobal("right_stick_deadzone", kDeadZone);
      game_.SetGlobal("coop_mode", coop ? 1 : 0);
    });
    body_ = game_.First("obj_quorrin_2");
  }
  double X() const { return game_.Real(body_, "x"); }
  double Y() const { return game_.Real(body_, "y"); }
  // A bullet of the pool as an enemy spawns it: at rest, of the kind the spawn routine gives. The
  // level's own enemies fire from where they stand, at their own times; these tests need each kind
  // at an exact spot beside the hard body, so they run the pool's spawn routine themselves, as a
  // shot does, on the controller the level made (the shooters' own fire has its tests in the
  // bullet test room).
  void SpawnBullet(GameHarness::Script spawn, double x, double y) {
    game_.RunScript(spawn, game_.First("obj_level_controller"), {x, y, 0, 0});
  }
  // The pool lists the bullets near the hard body in its step, which comes after the bodies' steps:
  // the hard body meets a new bullet in the step after the one that listed it.
  void RunUntilMet() { game_.Run(2); }

  CInstance* body_ = nullptr;
};

TEST_F(HardBody, TheLayoutMakesOneHardBodyAndAHardLevel) {
  EnterHardPlus();
  // The type-6 wall makes the hard body and the hard mode; the level holds no other body wall (a
  // type-17 wall would make a second hard body, and every hard body takes every pop).
  EXPECT_EQ(game_.Count("obj_quorrin_2"), 1);
  EXPECT_EQ(game_.Count("obj_ghostbody_powerup"), 0);
  EXPECT_EQ(game_.GlobalReal("hard_mode"), 1);
  EXPECT_EQ(game_.Real(game_.First("obj_projectile_controller"), "hardmode"), 1);
  EXPECT_EQ(X(), kStartX);
  EXPECT_EQ(Y(), kStartY);
  // Its drawn body is tagged as the third body's and its six colliders wait off screen.
  CInstance* drawn = game_.Find(game_.Real(body_, "body"));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(game_.Text(drawn, "color"), "player3");
  EXPECT_EQ(game_.Real(drawn, "ID"), game_.Real(body_, "id"));
  for (int32_t i = 0; i < 6; ++i) {
    CInstance* collider = game_.Find(game_.Real(body_, "body_collider", i));
    ASSERT_NE(collider, nullptr) << i;
    EXPECT_EQ(game_.Real(collider, "x"), -2000) << i;
  }
  ExpectNoErrors();
}

TEST_F(HardBody, TheSecondLevelsBodiesFollowTheModes) {
  // The layout holds a body of type 7 at (1056, 352) and none of type 17 (which would add a second
  // hard body in the hard and co-op modes).
  const struct {
    const char* name;
    double hard, coop, swapped;
    int32_t pickups;                // the second body's pick-ups
    std::vector<double> hardBodyY;  // where the hard bodies stand
  } cases[] = {
      {"neither hard nor co-op: the second body's pick-up", 0, 0, 0, 1, {}},
      {"hard: type 7 is the hard body", 1, 0, 0, 0, {352}},
      {"hard, spawn swapped: type 7 makes none", 1, 0, 1, 0, {}},
      {"co-op: the level is hard, type 7 is the hard body", 0, 1, 0, 0, {352}},
  };
  for (const auto& c : cases) {
    // The swap flag is one room's: that room's creation code sets it, and the global controller
    // clears it when a room ends.
    EnterLevel(
        "room_totheleft_easier_ngp",
        [&] {
          game_.SetGlobal("hard_mode", c.hard);
          game_.SetGlobal("coop_mode", c.coop);
        },
        [&] { game_.SetGlobal("ghost_spawn_swap", c.swapped); });
    EXPECT_EQ(game_.Count("obj_ghostbody_powerup"), c.pickups) << c.name;
    std::vector<double> ys;
    for (CInstance* body : game_.Instances("obj_quorrin_2")) ys.push_back(game_.Real(body, "ystart"));
    EXPECT_EQ(ys, c.hardBodyY) << c.name;
    ExpectNoErrors();
  }
}

TEST_F(HardBody, StickKeysDeadZonesAndSlowDownsSteerIt) {
  auto with = [](Input in, std::initializer_list<int32_t> buttons, float trigger = 0) {
    in.padButtons = buttons;
    in.rightTrigger = trigger;
    return in;
  };
  auto pad1With = [](Input in, std::initializer_list<int32_t> buttons) {
    in.pad1Buttons = buttons;
    return in;
  };
  Input bothPads = Pad1Stick(1, 0);
  bothPads.padConnected = true;
  Input pad1Idle = RightStick(1, 0);
  pad1Idle.pad1Connected = true;
  Input pad1Only = KeysHeld({kKeyRight});
  pad1Only.pad1Connected = true;
  // At the room's speed of 60 with a steady step of 1/60 s a step moves by the speed itself, and the
  // Begin Step repeats the step: two moves a frame.
  const double diagonal = 8 * 0.7096;
  const struct {
    const char* name;
    bool coop;
    Input in;
    double dx, dy;  // per frame
  } cases[] = {
      {"pad 0's right stick", false, RightStick(1, 0), 8, 0},
      {"a deflection equal to the dead zone is rest", false, RightStick(kDeadZone, 0), 0, 0},
      {"a diagonal deflection is not normalised", false, RightStick(0.5, 0.5), 4, 4},
      {"pad 0's left stick steers the first body only", false, Stick(1, 0), 0, 0},
      {"the right trigger halves the speed", false, with(RightStick(1, 0), {}, 1), 4, 0},
      {"the right bumper slows by one, whatever the trigger", false, with(RightStick(1, 0), {kShoulderR}, 1), 6, 0},
      {"the arrow keys without a gamepad", false, KeysHeld({kKeyRight}), 8, 0},
      {"shift halves the keys' speed", false, KeysHeld({kKeyRight, kKeyShift}), 4, 0},
      {"two keys move diagonally", false, KeysHeld({kKeyRight, kKeyDown}), diagonal, diagonal},
      {"W/A/S/D steer the first body only", false, KeysHeld({kKeyD}), 0, 0},
      {"a connected pad 1 turns the keys off", false, pad1Only, 0, 0},
      {"co-op: pad 1's left stick", true, Pad1Stick(1, 0), 8, 0},
      {"co-op: pad 1 at its dead zone is rest", true, Pad1Stick(kDeadZone, 0), 0, 0},
      {"co-op: pad 0's right stick does not steer it", true, pad1Idle, 0, 0},
      {"co-op: pad 0's bumper slows it as it slows every body", true, with(bothPads, {kShoulderR}), 6, 0},
      {"co-op: pad 1's bumper does not slow it", true, pad1With(Pad1Stick(1, 0), {kShoulderR}), 8, 0},
  };
  for (const auto& c : cases) {
    EnterHardPlus(c.coop);
    EXPECT_EQ(game_.Real(body_, "controller_id"), c.coop ? 1 : 0) << c.name;
    const double x0 = X(), y0 = Y();
    game_.Run(4, c.in);
    EXPECT_NEAR((X() - x0) / 4, c.dx, 1e-4) << c.name;
    EXPECT_NEAR((Y() - y0) / 4, c.dy, 1e-4) << c.name;
    ExpectNoErrors();
  }
}

TEST_F(HardBody, ItDragsItsColliderRingOneMoveEveryNineSteps) {
  EnterHardPlus();
  // Play started in the alarms of the frame that started it, after its Begin Step: that frame ran
  // one step of the body, and every frame after runs two (the Begin Step repeats the Step at the
  // room's speed of 60). The ring's counter counts the steps.
  ASSERT_EQ(game_.Real(body_, "body_collider_counter"), 1);
  const std::vector<double> ring = [&] {
    std::vector<double> ids;
    for (int32_t i = 0; i < 6; ++i) ids.push_back(game_.Real(body_, "body_collider", i));
    return ids;
  }();
  auto placed = [&](int32_t k) { return game_.Real(game_.Find(ring[size_t(k)]), "x") != -2000; };
  // Moving every step (2 pixels at half a deflection), each collider takes the body's place of the
  // step that moves it.
  const Input slow = RightStick(0.5, 0);
  for (int32_t step = 3; step <= 53; step += 2) {
    game_.Run(1, slow);
    if (step == 7) EXPECT_FALSE(placed(1)) << "no collider moves in the first eight steps";
    if (step == 9) {
      EXPECT_TRUE(placed(1)) << "the ninth step places collider 1";
      EXPECT_EQ(game_.Real(game_.Find(ring[1]), "x"), X());
    }
  }
  EXPECT_FALSE(placed(0));
  // Steps 54 and 55: the 54th places collider 0, the last of the ring, one step's move behind.
  game_.Run(1, slow);
  EXPECT_TRUE(placed(0)) << "collider 0 is the last of the ring";
  EXPECT_EQ(game_.Real(game_.Find(ring[0]), "x"), X() - 2);
  ExpectNoErrors();
}

TEST_F(HardBody, SteeredIntoEachKindOfWallItIsHeldOutside) {
  // Steered up (8 pixels a frame, two steps of 4) into a wall of the layer in play: it stops short of the wall's
  // lowest point and stays there. The layout's layer 0 holds the row of squares, layer 1 the circles
  // and the triangles; the level takes a layer into play by its number.
  const struct {
    const char* name;
    int32_t layer;
    double x, y;  // start
    double stop;  // the wall's lowest point: the body stays below it
  } cases[] = {
      {"a square of the row", 0, 704, 448, 192 + 32},
      {"a small circle", 1, 320, 400, 224 + 32},
      {"a large circle", 1, 640, 560, 320 + 64},
      {"a triangle pointing up (its 45-pixel edges end 40 below its apex)", 1, 448, 640, 480 + 40},
  };
  for (const auto& c : cases) {
    EnterHardPlus();
    CInstance* level = game_.First("obj_level_controller");
    game_.Set(level, "wall_controller", c.layer);
    game_.Set(body_, "x", c.x);
    game_.Set(body_, "y", c.y);
    const double free = c.y - 8 * 40;  // where 40 frames would take it without the wall
    ASSERT_LT(free, c.stop - 16) << c.name;
    game_.Run(40, RightStick(0, -1));
    const double held = Y();
    EXPECT_GT(held, c.stop) << c.name;
    EXPECT_LT(held, c.stop + 32) << c.name << ": it came up to the wall";
    EXPECT_EQ(X(), c.x) << c.name;
    game_.Run(4, RightStick(0, -1));
    EXPECT_NEAR(Y(), held, 8) << c.name << ": it stays there";
    ExpectNoErrors();
  }
}

TEST_F(HardBody, PooledBulletsNearItAreWalkedOnceEachThroughTwoMineClearings) {
  EnterHardPlus();
  CInstance* pool = game_.First("obj_projectile_controller");
  // In the pool's order: two mines against the first body, within clearing reach, then a bullet
  // that touches the hard body. Clearing a mine takes its entry out of the list; the walk goes on
  // with the entry that moved into its place.
  SpawnBullet(code::pvl_Script_projectile_spawn_player1mine, kStartX + 20, kStartY);
  SpawnBullet(code::pvl_Script_projectile_spawn_player1mine, kStartX + 24, kStartY + 10);
  SpawnBullet(code::pvl_Script_projectile_spawn, kStartX + 10, kStartY);
  const double first = game_.Real(pool, "num") - 2;
  RunUntilMet();
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(game_.Real(pool, "projs_active", int32_t(first) + k), 0) << "mine " << k;
    EXPECT_EQ(game_.Real(pool, "projs_draw", int32_t(first) + k), 0) << "mine " << k;
  }
  EXPECT_EQ(game_.Real(body_, "death_delay"), 1) << "the bullet after the two mines popped it";
  EXPECT_EQ(game_.Real(body_, "hardbody_dead"), 1);
  ExpectNoErrors();
}

TEST_F(HardBody, APopKillsItOneStepLaterAndASecondPopOnlySetsTheDamage) {
  EnterHardPlus();
  game_.SetGlobal("dmg", 0);
  SpawnBullet(code::pvl_Script_projectile_spawn, kStartX + 10, kStartY);
  RunUntilMet();
  // The body meets a bullet the pool listed in the Begin Step's repeat of its step (at the room's
  // speed of 60), before the frame's alarms count down: the one-step death alarm runs out in the
  // same frame, and the lost level shakes the screen as well.
  EXPECT_EQ(game_.Real(body_, "death_delay"), 1);
  EXPECT_EQ(game_.GlobalReal("dmg"), 1);
  EXPECT_EQ(game_.GlobalText("gameState"), "dead");
  EXPECT_EQ(game_.Count("obj_screenShake"), 2);
  ExpectNoErrors();

  // A hazard's hit between two frames: the level is lost in the next frame's alarms.
  EnterHardPlus();
  game_.SetGlobal("dmg", 0);
  game_.RunScript(code::pvl_Script_hardbody_popcollision, game_.First("obj_level_controller"));
  ASSERT_EQ(game_.Real(body_, "death_delay"), 1);
  EXPECT_EQ(game_.GlobalReal("dmg"), 1);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  EXPECT_EQ(game_.Count("obj_screenShake"), 1);
  // Popped, it steers no more.
  const double x = X();
  game_.SetGlobal("dmg", 0);
  // A second hit in the same state: only the damage flag.
  game_.RunScript(code::pvl_Script_hardbody_popcollision, game_.First("obj_level_controller"));
  EXPECT_EQ(game_.GlobalReal("dmg"), 1);
  EXPECT_EQ(game_.Count("obj_screenShake"), 1);
  EXPECT_EQ(game_.Real(body_, "alarm", 0), 1);
  game_.Run(1, RightStick(1, 0));
  EXPECT_EQ(game_.GlobalText("gameState"), "dead");
  EXPECT_EQ(X(), x);
  ExpectNoErrors();
}

TEST_F(HardBody, OnTheOtherSettingAPopTakesItOffScreenForASecond) {
  EnterHardPlus();
  game_.SetGlobal("difficulty_mode", "hard");
  SpawnBullet(code::pvl_Script_projectile_spawn, kStartX + 10, kStartY);
  RunUntilMet();
  // Off its place (its view limit keeps it in the view's corner meanwhile), alive.
  EXPECT_EQ(game_.Real(body_, "stun_x"), kStartX);
  EXPECT_EQ(game_.Real(body_, "hardbody_dead"), 1);
  // A second is room_speed frames of its alarm (60, as the global controller sets it). The pop came
  // in the Begin Step's repeat of the body's step, before that frame's alarms counted down once.
  const double second = game_.Real(body_, "room_speed");
  ASSERT_EQ(second, 60);
  game_.Run(int32_t(second) - 2);
  EXPECT_NE(X(), kStartX);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  game_.Run(1);
  EXPECT_EQ(X(), kStartX);
  EXPECT_EQ(Y(), kStartY);
  EXPECT_EQ(game_.Real(body_, "death_delay"), 0);
  ExpectNoErrors();
}

// The level played as a player plays it: the hard body is steered into a bullet that waits on its
// way; the level is lost one step after the pop.
TEST_F(HardBody, AReplaySteeringIntoABulletEndsDeadOneStepAfterThePop) {
  EnterHardPlus();
  SpawnBullet(code::pvl_Script_projectile_spawn, kStartX + 60, kStartY);
  const std::vector<ReplayStep> replay = {{20, Input{}}, {1, RightStick(0.5, 0)}};
  game_.Play(replay);
  int32_t popped = -1;
  for (int32_t frame = 0; frame < 40 && popped < 0; ++frame) {
    game_.Run(1, RightStick(0.5, 0));
    if (game_.Real(body_, "death_delay") == 1) popped = frame;
    if (popped < 0) EXPECT_EQ(game_.GlobalText("gameState"), "active");
  }
  ASSERT_GE(popped, 0) << "the bullet never popped the hard body";
  EXPECT_EQ(game_.GlobalText("gameState"), "active") << "the pop's own step";
  game_.Run(1, RightStick(0.5, 0));
  EXPECT_EQ(game_.GlobalText("gameState"), "dead");
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
