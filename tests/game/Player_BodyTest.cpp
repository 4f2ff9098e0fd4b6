// The first body in play: its pace at room speeds 60 and 120, the camera's look-ahead and the view
// clamp, the push-out from wall records, hits by pooled bullets and mines with the lives they take
// and the recovery or the end of the level, turrets, and the drawn body that trails it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "WallsFixture.h"

namespace {

using gametest::Input;
using Body = gametest::WallsRoom;

constexpr int32_t kKeyD = 68;

Input Keys(std::initializer_list<int32_t> keys) {
  Input in;
  in.keys = keys;
  return in;
}

using gametest::Stick;

TEST_F(Body, MovesAsFarPerSecondAtRoomSpeeds60And120) {
  for (double speed : {120.0, 60.0}) {
    Restart();
    game_.SetBuiltIn("room_speed", speed);
    CInstance* player = MakePlayer(400, 360);
    // A quarter of a second: 120 runs of the Step per second at either speed, 4 pixels each.
    game_.Run(int32_t(speed / 4), Keys({kKeyD}));
    EXPECT_NEAR(game_.Real(player, "x"), 400 + 120, 1e-9) << speed;
    EXPECT_EQ(game_.Real(player, "grid_x"), std::nearbyint(520.0 / 16)) << speed;
  }
  ExpectNoErrors();
}

TEST_F(Body, TheCameraGoalLeadsTheBodyByTheViewWidth) {
  struct Case {
    double viewWidth, lead, ease;
  };
  const Case cases[] = {{1280, 50, 0.015}, {1279, 7, 0.02}, {1920, 7, 0.02}};
  for (const Case& c : cases) {
    Restart();
    game_.SetBuiltIn("view_wview", c.viewWidth);
    CInstance* player = MakePlayer(640, 360);
    CInstance* camera = game_.Find(game_.Real(player, "camera"));
    game_.Set(camera, "t", 1);  // following: the camera no longer sits on the body
    game_.Run(1, Stick(1, -0.5f));
    // The body's step runs twice in the frame (the Begin Step repeats it at the room's speed of 60),
    // each moving it (4, -2): each step the goal moves the easing fraction toward lead x that move
    // ahead of the body.
    double goalX = 640, goalY = 360;
    for (int32_t step = 1; step <= 2; ++step) {
      goalX += (640 + 4 * step + c.lead * 4 - goalX) * c.ease;
      goalY += (360 - 2 * step - c.lead * 2 - goalY) * c.ease;
    }
    EXPECT_NEAR(game_.Real(player, "x_pos_prediction"), 648 + c.lead * 4, 1e-4) << c.viewWidth;
    EXPECT_NEAR(game_.Real(player, "y_pos_prediction"), 356 - c.lead * 2, 1e-4) << c.viewWidth;
    EXPECT_NEAR(game_.Real(camera, "targetX"), goalX, 1e-4) << c.viewWidth;
    EXPECT_NEAR(game_.Real(camera, "targetY"), goalY, 1e-4) << c.viewWidth;
    EXPECT_EQ(game_.Real(player, "view_hborder", 0), 640);
    EXPECT_EQ(game_.Real(player, "view_vborder", 0), 360);
  }
}

TEST_F(Body, TheCameraSitsOnTheBodyThenEasesToItsGoalInFourSeconds) {
  CInstance* player = MakePlayer(640, 360);
  CInstance* camera = game_.Find(game_.Real(player, "camera"));
  game_.Run(3, Keys({kKeyD}));
  const double sat = game_.Real(camera, "x");
  EXPECT_EQ(sat, game_.Real(player, "x"));
  game_.Set(camera, "t", 1);
  game_.Set(player, "x", 1000);
  game_.Run(1);
  // The camera steps once a frame; its easing grows by 1 / (room_speed x 4) a frame, room_speed
  // being 60 as the global controller sets it: the first following frame closes 1/240 of the way
  // to the goal, and the camera is on the goal four seconds later.
  const double frames = game_.Real(camera, "room_speed") * 4;
  ASSERT_EQ(frames, 240);
  const double goal = game_.Real(camera, "targetX");
  EXPECT_NEAR(game_.Real(camera, "x"), sat + (goal - sat) / frames, 1e-3);
  game_.Run(int32_t(frames));
  EXPECT_NEAR(game_.Real(camera, "x"), game_.Real(camera, "targetX"), 1e-3);
}

TEST_F(Body, TheViewAndTheDrawnBoundaryHoldTheBody) {
  struct Case {
    const char* name;
    double x, y, moveSpeed, drawnBound, wallCollision;
    double ex, ey, eWallCollision;
  };
  const Case cases[] = {
      {"left view edge", 1, 360, 4, 0, 0, 4, 360, 0},
      {"left view edge while recovering", 1, 360, 2.5, 0, 0, 2.5, 360, 0},
      {"bottom right corner", 1279, 719, 4, 0, 0, 1276, 716, 0},
      {"inside the drawn boundary", 300, 360, 4, 1, 1, 300, 360, 1},
      {"past the drawn left edge", 101, 360, 4, 1, 0, 104, 360, 0},
      {"pinned on the drawn left edge by a wall", 101, 360, 4, 1, 1, 132, 360, 0},
      {"pinned on the drawn bottom edge by a wall", 640, 599, 4, 1, 1, 640, 568, 0},
  };
  for (const Case& c : cases) {
    Restart();
    game_.SetGlobal("drawn_bound", c.drawnBound);
    game_.SetGlobal("x1_bound", 100);
    game_.SetGlobal("x2_bound", 1180);
    game_.SetGlobal("y1_bound", 100);
    game_.SetGlobal("y2_bound", 600);
    CInstance* player = MakePlayer(c.x, c.y);
    game_.Set(player, "moveSpeed", c.moveSpeed);
    game_.Set(player, "wall_collision", c.wallCollision);
    game_.Run(1);
    EXPECT_EQ(game_.Real(player, "x"), c.ex) << c.name;
    EXPECT_EQ(game_.Real(player, "y"), c.ey) << c.name;
    EXPECT_EQ(game_.Real(player, "wall_collision"), c.eWallCollision) << c.name;
  }
  // The screen-wrap controller lets the body leave the view.
  Restart();
  Make("obj_screenwrap_controller");
  CInstance* player = MakePlayer(1, 360);
  game_.Run(1);
  EXPECT_EQ(game_.Real(player, "x"), 1);
}

TEST_F(Body, IsPushedOutOfSquareCircleAndTriangleWalls) {
  struct Case {
    const char* name;
    double shape, wx, wy;  // the wall's code and reference point
    double x, y;           // the body, standing still
    double ex, ey, eWallCollision;
  };
  // At the room's speed of 60 the push step is moveSpeed (4 pixels) and the probes reach 6; the
  // body's step runs twice a frame (the Begin Step repeats it), probing again from where the first
  // left it.
  const Case cases[] = {
      {"square on the right", 33, 700, 344, 699, 360, 691, 360, 1},
      {"square on the right, probe clear", 33, 700, 344, 689, 360, 689, 360, 0},
      {"square above", 33, 700, 344, 716, 377, 716, 385, 1},
      {"square below", 33, 700, 344, 716, 339, 716, 335, 1},
      {"small circle on the right", 1, 740, 360, 704, 360, 700, 360, 0},
      {"small circle above", 1, 700, 300, 700, 337, 700, 341, 0},
      {"large circle on the left", 2, 600, 360, 667, 360, 671, 360, 0},
      {"large circle, probe clear", 2, 600, 360, 675, 360, 675, 360, 0},
      {"triangle apex up, body below its base", 3, 700, 300, 700, 345, 700, 349, 0},
      {"triangle apex up, body deep inside", 3, 700, 300, 700, 330, 700, 330, 0},
      {"triangle apex right, body on its tip", 6, 700, 360, 698, 360, 702, 360, 0},
      {"triangle apex right, body right of the apex, beyond the probes", 6, 700, 360, 702, 360, 702, 360, 0},
      {"triangle apex left, pushed twice", 5, 700, 360, 704, 360, 696, 360, 0},
      {"unknown shape code", 7, 700, 344, 699, 360, 699, 360, 0},
  };
  for (const Case& c : cases) {
    // A layer of the level whose element 1 is the wall near the body (listed with the case's shape
    // code); element 0 lies far away and is not listed. The layer waits, so its lists stay as set.
    CInstance* walls = MakeWalls({{100, 100, 33}, {c.wx, c.wy, c.shape == 7 ? 33 : c.shape}}, "queue");
    game_.Set(walls, "collision", List({1}));
    game_.Set(walls, "collision_type", List({c.shape}));
    CInstance* player = MakePlayer(c.x, c.y);
    game_.Run(1);
    EXPECT_NEAR(game_.Real(player, "x"), c.ex, 1e-9) << c.name;
    EXPECT_NEAR(game_.Real(player, "y"), c.ey, 1e-9) << c.name;
    EXPECT_EQ(game_.Real(player, "wall_collision"), c.eWallCollision) << c.name;
  }
  ExpectNoErrors();
}

TEST_F(Body, KeepsOutOfASquareWallItWalksInto) {
  for (double speed : {120.0, 60.0}) {
    CInstance* walls = MakeWalls({{700, 344, 33}}, "queue");
    game_.SetBuiltIn("room_speed", speed);
    game_.Set(walls, "collision", List({0}));
    game_.Set(walls, "collision_type", List({33}));
    CInstance* player = MakePlayer(600, 360);
    game_.Run(int32_t(speed), Keys({kKeyD}));
    // Held off the wall's left edge, within a push step and the gap.
    EXPECT_LT(game_.Real(player, "x"), 700) << speed;
    EXPECT_GE(game_.Real(player, "x"), 700 - 10 - 8) << speed;
    EXPECT_EQ(game_.Real(player, "wall_collision"), 1) << speed;
  }
}

using BodyAndPool = Body;

TEST_F(BodyAndPool, PooledBulletsAndMinesHitOrAreCleared) {
  struct Case {
    const char* name;
    double kind, gap;  // gap: from the body's bounding box, to the right
    double lifeLost;
    bool cleared;
  };
  const Case cases[] = {
      {"bullet at 5 pixels", 0, 5, 1, false},
      {"bullet at 6 pixels", 0, 6, 0, false},
      {"mine for the first body at 1", 3, 1, 1, false},
      {"mine for the first body at 2", 3, 2, 0, false},
      {"mine for the second body at 33", 4, 33, 0, true},
      {"mine for the second body at 34", 4, 34, 0, false},
  };
  for (const Case& c : cases) {
    Restart();
    game_.SetGlobal("difficulty", 3);
    CInstance* player = MakePlayer(640, 360);
    const double right = game_.Real(player, "bbox_right");
    CInstance* pool = MakePool({{c.kind, right + c.gap, 360}});
    game_.Run(1);
    EXPECT_EQ(game_.Real(player, "life"), 3 - c.lifeLost) << c.name;
    EXPECT_EQ(game_.Real(player, "stun"), c.lifeLost) << c.name;
    EXPECT_EQ(game_.GlobalReal("dmg"), c.lifeLost) << c.name;
    EXPECT_EQ(game_.Real(pool, "projs_active", 0), c.cleared ? 0 : 1) << c.name;
    EXPECT_EQ(game_.Real(pool, "projs_draw", 0), c.cleared ? 0 : 1) << c.name;
    // The pool's own step has listed the live bullets within 32 pixels of the body again.
    const bool listed = !c.cleared && std::abs(right + c.gap - 640) < 32;
    EXPECT_EQ(game_.Call("ds_list_size", {game_.Real(pool, "projs_collision_list")}), listed ? 1 : 0) << c.name;
    EXPECT_EQ(game_.Count("obj_flashCircle"), c.cleared ? 1 : 0) << c.name;
  }
  ExpectNoErrors();
}

TEST_F(BodyAndPool, ClearingAMineStillExaminesTheNextCandidate) {
  CInstance* player = MakePlayer(640, 360);
  const double right = game_.Real(player, "bbox_right");
  CInstance* pool = MakePool({{4, right + 10, 360}, {4, right + 20, 360}, {0, right + 1, 360}});
  game_.Run(1);
  EXPECT_EQ(game_.Real(pool, "projs_active", 0), 0);
  EXPECT_EQ(game_.Real(pool, "projs_active", 1), 0);
  EXPECT_EQ(game_.Count("obj_flashCircle"), 2);
  EXPECT_EQ(game_.Real(player, "stun"), 1);  // the bullet behind the two mines hit
  EXPECT_EQ(game_.Call("ds_list_find_value", {game_.Real(pool, "projs_collision_list"), 0}), 2);
}

TEST_F(BodyAndPool, AHitTakesALifeThenTheBodyRecoversOrTheLevelEnds) {
  struct Case {
    double roomSpeed, difficulty, hardMode;
    double lifeAfter;
    bool ends;
  };
  const Case cases[] = {
      {120, 2, 0, 1, false},
      {60, 3, 0, 2, false},
      {120, 1, 0, 0, true},
      {120, 3, 1, 0, true},
  };
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.roomSpeed) + " " + std::to_string(c.difficulty) + " " + std::to_string(c.hardMode);
    Restart();
    game_.SetBuiltIn("room_speed", c.roomSpeed);
    game_.SetGlobal("difficulty", c.difficulty);
    game_.SetGlobal("hard_mode", c.hardMode);
    CInstance* player = MakePlayer(640, 360);
    CInstance* pool = MakePool({{0, 640, 360}});
    // Two bullets at once take one life: the first hit makes the body invulnerable.
    game_.Call("ds_list_add", {game_.Real(pool, "projs_collision_list"), 0});
    game_.Run(1);
    game_.Set(pool, "projs_active", 0, 0);  // the bullet goes
    game_.Set(pool, "projs_draw", 0, 0);
    game_.Call("ds_list_clear", {game_.Real(pool, "projs_collision_list")});
    EXPECT_EQ(game_.Real(player, "life"), c.lifeAfter) << name;
    EXPECT_EQ(game_.Real(player, "invulnerability"), 1) << name;
    EXPECT_EQ(game_.Count("obj_screenShake"), c.ends ? 0 : 1) << name;
    EXPECT_EQ(game_.Count("obj_vibration"), c.ends ? 0 : 1) << name;
    EXPECT_EQ(game_.Real(player, "moveSpeed"), c.ends ? 4 : 2.5) << name;
    if (c.ends) {
      game_.Run(1);
      EXPECT_EQ(game_.GlobalText("gameState"), "dead") << name;
      continue;
    }
    CInstance* shake = game_.First("obj_screenShake");
    EXPECT_EQ(game_.Real(shake, "shakeAmt"), 15) << name;
    EXPECT_GT(game_.Real(shake, "alarm", 0), 0) << name;
    // 0.2 seconds of frames, to within the frame of the hit.
    const int32_t recovery = int32_t(c.roomSpeed * 0.2);
    game_.Run(recovery - 1);
    EXPECT_EQ(game_.Real(player, "stun"), 1) << name;
    game_.Run(2);
    EXPECT_EQ(game_.Real(player, "stun"), 0) << name;
    EXPECT_EQ(game_.Real(player, "invulnerability"), 0) << name;
    EXPECT_EQ(game_.Real(player, "moveSpeed"), 4) << name;
    EXPECT_EQ(game_.GlobalText("gameState"), "active") << name;
  }
  ExpectNoErrors();
}

TEST_F(Body, TurretsPushTheBodyByItsMoveSpeed) {
  struct Case {
    double moveSpeed, turretDx;  // the turret's offset from the body
    double ex;
  };
  // Pushed back by moveSpeed in each of the frame's two steps (the Begin Step repeats the body's
  // step at the room's speed of 60): the turret is still met one moveSpeed away after the first.
  const Case cases[] = {{4, 14, 632}, {2.5, 14, 635}, {4, -14, 648}};
  for (const Case& c : cases) {
    Restart();
    CInstance* player = MakePlayer(640, 360);
    // A turret with the body's own 16-pixel mask.
    CInstance* turret = Make("obj_turret_parent", 640 + c.turretDx, 360);
    game_.Set(turret, "sprite_index", game_.Real(player, "sprite_index"));
    game_.Set(player, "moveSpeed", c.moveSpeed);
    game_.Run(1);
    EXPECT_EQ(game_.Real(player, "x"), c.ex) << c.moveSpeed << " " << c.turretDx;
  }
}

TEST_F(Body, TheHeadIsLargeOnlyWhileTheSecondBodyIsDockedAndTakesPart) {
  struct Case {
    const char* name;
    double powerup, stun, coop;
    double radius;
  };
  const Case cases[] = {
      {"docked and taking part", 1, 0, 0, 6},
      {"not taking part", 0, 0, 0, 4},
      {"stunned", 1, 1, 0, 4},
      {"co-operative", 1, 0, 1, 4},
  };
  for (const Case& c : cases) {
    Restart();
    game_.SetGlobal("coop_mode", c.coop);
    CInstance* player = MakePlayer();
    game_.Set(player, "player2_powerup", c.powerup);
    game_.Set(game_.Find(game_.Real(player, "player2")), "stun", c.stun);
    CInstance* body = game_.Find(game_.Real(player, "body"));
    game_.Run(1);
    // The body steps before the player: the newest point is the one the controller sized.
    EXPECT_EQ(game_.Real(body, "charge", int32_t(game_.Real(body, "num"))), c.radius) << c.name;
  }
  // Asked for the snake form, the body makes it once and hides the drawn body.
  Restart();
  CInstance* player = MakePlayer();
  game_.Set(player, "snake", 1);
  game_.Run(3);
  EXPECT_EQ(game_.Count("obj_snakeBody"), 1);
  EXPECT_EQ(game_.Count("obj_snakeBody22"), 1);
  EXPECT_EQ(game_.Real(game_.First("obj_body_emptiness"), "visible"), 0);
  ExpectNoErrors();
}

TEST_F(Body, TheDrawnBodyTrailsTheBody) {
  game_.Call("random_set_seed", {7});
  CInstance* player = MakePlayer(100, 360);
  CInstance* body = game_.Find(game_.Real(player, "body"));
  game_.Run(40, Keys({kKeyD}));
  const double x = game_.Real(player, "x");
  const double num = game_.Real(body, "num");
  // The newest point was laid before the body's last step of movement.
  EXPECT_EQ(game_.Real(body, "body_x", int32_t(num)), x - 4);
  EXPECT_EQ(game_.Real(body, "body_y", int32_t(num)), 360);
  // The living points, oldest first, lie ever nearer the body and stretch well behind it.
  const double list = game_.Real(body, "draw_list");
  const int32_t n = int32_t(game_.Call("ds_list_size", {list}));
  // A point grows 0.5 a step for 16 steps to 12, then shrinks 0.6 a step: it goes out in its 36th.
  ASSERT_EQ(n, 35);
  double previous = -1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = int32_t(game_.Call("ds_list_find_value", {list, double(i)}));
    EXPECT_EQ(game_.Real(body, "active", k), 1) << i;
    EXPECT_GE(game_.Real(body, "body_x", k), previous - 3) << i;  // points drift by up to half a pixel a step
    previous = game_.Real(body, "body_x", k);
  }
  EXPECT_LT(game_.Real(body, "body_x", int32_t(game_.Call("ds_list_find_value", {list, 0}))), x - 40);
  ExpectNoErrors();
}

}  // namespace
