// The bullet scripts played in the bullet test room: what a spawn writes into the slot it takes and
// into its trail, the motion by kind, the in-view and off-screen flags at the view's borders, the
// candidate lists, the shared aiming and turning scripts, and every kind of bullet, pooled or an
// instance, fired by the room's shooter at the first body.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "BulletRoom.h"
#include "content/Game_Refs.h"

namespace {

constexpr int32_t kStride = 32000;  // element (row, column) of a two-dimensional array
// The global controller runs the bullet room at 60 steps per second: lives in steps are that many per
// second.
constexpr double kSecond = 60;

class BulletScripts : public gametest::BulletRoom {
 protected:
  void SetUp() override {
    BulletRoom::SetUp();
    EnterBulletRoom();
  }
  double Spawn(const std::string& script, std::vector<double> args) {
    Script(shooter_, script, args);
    return game_.Real(pool_, "num");
  }
  // The shooter fires kind k of the instance bullets at the body, which takes no harm; answers the
  // first instance of the bullet's object.
  CInstance* FireUnharmed(int32_t k, const char* object) {
    game_.Set(body_, "invulnerability", 1);
    Fire(k);
    return game_.First(object);
  }
};

// Every spawn reads the pool's cycle and size through its object: without a pool taking 1 from the
// size is the runtime's error, and nothing is written.
TEST_F(BulletScripts, ASpawnWithoutAPoolIsTheRuntimesError) {
  SelfCall(pool_, fn::instance_destroy);
  game_.Run(1);
  ASSERT_EQ(game_.Count("obj_projectile_controller"), 0);
  const char* scripts[] = {"projectile_spawn",
                           "projectile_spawn_small",
                           "projectile_spawn_life",
                           "projectile_spawn_speedup",
                           "projectile_spawn_trail",
                           "projectile_spawn_trail_life",
                           "projectile_spawn_player1mine",
                           "projectile_spawn_player2mine",
                           "projectile_spawn_mine"};
  for (const char* script : scripts) Script(shooter_, script, {100, 100, 1, 0, 4, 4});
  EXPECT_EQ(game_.Real(trails_, "num"), 0);
  const auto& messages = game_.Errors().messages;
  ASSERT_EQ(messages.size(), std::size(scripts));
  for (const std::string& m : messages) EXPECT_EQ(m.rfind("invalid type for -= lhs=", 0), 0u) << m;
}

// A spawn writes its bullet's place, way, kind and the fields it names; the rest keeps what the slot's
// last bullets left: a mine's long life and a trail bullet's link, and that trail follows the slot's
// new bullet. A trail takes the count of points given and seeds that many on the bullet.
TEST_F(BulletScripts, ASpawnWritesItsFieldsAndTheSlotKeepsTheRestAndItsTrailTakesThePointsGiven) {
  struct Case {
    const char* script;
    std::vector<double> args;
    double kind, life;
    bool trail;      // a trail of its own
    double partMax;  // its trail's count of points
    int32_t seeded;  // the points seeded on the bullet
  };
  constexpr double kMineLife = kSecond * 120;
  // Each takes the slot after a mine with its long life and a trail bullet's link.
  const Case cases[] = {
      {"projectile_spawn", {1, 2, 3, 4}, 0, kMineLife, false, 0, 0},
      {"projectile_spawn_small", {1, 2, 3, 4}, 2, kSecond * 14, false, 0, 0},
      {"projectile_spawn_speedup", {1, 2, 3, 5, 4}, 1, kMineLife, false, 0, 0},
      {"projectile_spawn_life", {1, 2, 3, 4, 50}, 0, 50, false, 0, 0},
      {"projectile_spawn_trail", {1, 2, 3, 4, 6}, 0, kMineLife, true, 6, 6},
      {"projectile_spawn_trail", {1, 2, 3, 4, 0}, 0, kMineLife, true, 0, 0},
      {"projectile_spawn_trail", {1, 2, 3, 4, -3}, 0, kMineLife, true, -3, 0},
      {"projectile_spawn_trail", {1, 2, 3, 4, 2.5}, 0, kMineLife, true, 2.5, 3},
      // A row holds kStride points: a longer trail seeds its row only.
      {"projectile_spawn_trail", {1, 2, 3, 4, 1e12}, 0, kMineLife, true, 1e12, kStride},
      {"projectile_spawn_trail_life", {1, 2, 3, 4, 70, 2}, 0, 70, true, 2, 2},
      {"projectile_spawn_player2mine", {1, 2, 3, 4}, 4, kSecond * 120, false, 0, 0},
      {"projectile_spawn_mine", {1, 2, 3, 4, 90}, 5, 90, false, 0, 0},
  };
  constexpr double kUnseeded = -7;
  for (const Case& c : cases) {
    // Slot s: a trail bullet, then a mine; the case's spawn is the thousandth after them.
    const double s = Spawn("projectile_spawn_trail", {9, 9, 0, 0, 3});
    const int32_t oldTrail = int32_t(game_.Real(pool_, "projs_trail_id", int32_t(s)));
    game_.Set(pool_, "num", s - 1);
    Spawn("projectile_spawn_player1mine", {9, 9, 0, 0});
    ASSERT_EQ(Field("projs_life", int32_t(s)), kSecond * 120);
    game_.Set(pool_, "num", s - 1);
    // The trail slot a trail spawn takes next, its first point past the seeded ones marked.
    const int32_t next = int32_t(game_.Real(trails_, "num")) + 1;
    if (c.seeded < kStride) game_.Set(trails_, "part_x", kUnseeded, next * kStride + c.seeded);
    ASSERT_EQ(Spawn(c.script, c.args), s) << c.script;
    const int32_t slot = int32_t(s);
    EXPECT_EQ(Field("projs_type", slot), c.kind) << c.script;
    EXPECT_EQ(Field("projs_life", slot), c.life) << c.script;
    EXPECT_EQ(Field("projs_x", slot), 1) << c.script;
    EXPECT_EQ(Field("projs_dir", slot), 4) << c.script;
    EXPECT_EQ(Field("projs_counter", slot), 0) << c.script;
    // The earlier trail still follows the slot, now its new bullet.
    EXPECT_EQ(game_.Real(trails_, "active", oldTrail), 1) << c.script;
    EXPECT_EQ(game_.Real(trails_, "proj_id", oldTrail), s) << c.script;
    EXPECT_EQ(Field("projs_trail_active", slot), 1) << c.script;
    const int32_t t = int32_t(Field("projs_trail_id", slot));
    if (c.trail) {
      EXPECT_EQ(t, next) << c.script;
      EXPECT_EQ(game_.Real(trails_, "part_max", t), c.partMax) << c.script;
      if (c.seeded > 0) EXPECT_EQ(game_.Real(trails_, "part_x", t * kStride + c.seeded - 1), 1) << c.script;
      if (c.seeded < kStride) EXPECT_EQ(game_.Real(trails_, "part_x", t * kStride + c.seeded), kUnseeded) << c.script;
    } else {
      EXPECT_EQ(t, oldTrail) << c.script;
    }
    Script(pool_, "projectile_deactivate_projectile", {s});
    EXPECT_EQ(game_.Real(trails_, "active", t), 0) << c.script;
    if (t != oldTrail) game_.Set(trails_, "active", 0, oldTrail);  // the case's own leftover
  }
  game_.Run(1);  // the trails of no point, of part of a point and of a full row are drawn
  ExpectNoErrors();
}

// Retiring a bullet switches off the trail slot its pool slot names: the one a trail bullet of the
// slot last took, even when a newer trail bullet has taken that trail slot over, and trail slot 0 for
// a slot no trail bullet has used.
TEST_F(BulletScripts, RetiringABulletSwitchesOffTheTrailSlotItsSlotNames) {
  const double first = Spawn("projectile_spawn_trail", {100, 100, 0, 0, 4});
  const double trail = Field("projs_trail_id", int32_t(first));
  // The trail ring wraps: a newer trail bullet in another slot takes the same trail slot.
  game_.Set(trails_, "num", trail - 1);
  const double second = Spawn("projectile_spawn_trail", {200, 100, 0, 0, 4});
  ASSERT_EQ(Field("projs_trail_id", int32_t(second)), trail);
  Script(pool_, "projectile_deactivate_projectile", {first});
  EXPECT_EQ(game_.Real(trails_, "active", int32_t(trail)), 0);
  EXPECT_EQ(game_.Real(trails_, "draw", int32_t(trail)), 0);
  EXPECT_EQ(game_.Real(trails_, "proj_id", int32_t(trail)), second);
  EXPECT_EQ(Field("projs_trail_active", int32_t(first)), 1);  // the link itself stays
  EXPECT_EQ(Field("projs_trail_id", int32_t(first)), trail);
  EXPECT_EQ(Field("projs_active", int32_t(second)), 1);
  // A slot no trail bullet has used names trail slot 0.
  game_.Set(trails_, "active", 1, 0);
  game_.Set(trails_, "draw", 1, 0);
  const double plain = Spawn("projectile_spawn", {300, 100, 0, 0});
  ASSERT_EQ(Field("projs_trail_active", int32_t(plain)), 0);
  Script(pool_, "projectile_deactivate_projectile", {plain});
  Script(pool_, "projectile_deactivate_projectile", {plain});  // twice as once
  EXPECT_EQ(game_.Real(trails_, "active", 0), 0);
  EXPECT_EQ(game_.Real(trails_, "draw", 0), 0);
  EXPECT_EQ(Field("projs_active", int32_t(plain)), 0);
  EXPECT_EQ(Field("projs_draw", int32_t(plain)), 0);
  ExpectNoErrors();
}

TEST_F(BulletScripts, TheSpeedUpBulletGainsTheSquareOfHalfItsSpeedUpToItsCeiling) {
  // At 60 steps per second and the steady step of 1/60, two pixels of way per unit of speed and step.
  const double s = Spawn("projectile_spawn_speedup", {100, 600, 1, 3, 0});
  const double speeds[] = {1.25, 1.640625, 2.31353759765625, 3.651651651598513, 3.651651651598513};
  double x = 100;
  for (double speed : speeds) {
    game_.Set(pool_, "i", s);
    Script(pool_, "projectile_movement_controller");
    EXPECT_DOUBLE_EQ(Field("projs_speed", int32_t(s)), speed);
    x += speed * 2;
    EXPECT_NEAR(Field("projs_x", int32_t(s)), x, 1e-9);
  }
  // Direction 90 is up the screen; a plain bullet keeps its speed.
  const double up = Spawn("projectile_spawn", {100, 600, 1, 90});
  game_.Set(pool_, "i", up);
  Script(pool_, "projectile_movement_controller");
  EXPECT_NEAR(Field("projs_y", int32_t(up)), 598, 1e-9);
  EXPECT_NEAR(Field("projs_x", int32_t(up)), 100, 1e-9);
  EXPECT_EQ(Field("projs_speed", int32_t(up)), 1);
  ExpectNoErrors();
}

// A slot moves by the direction it holds at each step, bit for bit as dcos and dsin give it: a
// direction kept, changed in place, changed back, and a new bullet in the slot.
TEST_F(BulletScripts, ASlotMovesByTheDirectionItHoldsNow) {
  const double s = Spawn("projectile_spawn", {640, 360, 1.5, 37});
  struct Case {
    double dir;
    bool respawn;  // a spawn takes the slot again
  };
  const Case cases[] = {{37, false},  {37, false}, {90, false},         {37, false}, {-0.0, false},
                        {0.0, false}, {180, true}, {37.0000001, false}, {37, true},  {1e7, false}};
  for (const Case& c : cases) {
    if (c.respawn) {
      game_.Set(pool_, "num", s - 1);
      ASSERT_EQ(Spawn("projectile_spawn", {640, 360, 1.5, c.dir}), s);
    } else {
      game_.Set(pool_, "projs_dir", c.dir, int32_t(s));
    }
    const double x = Field("projs_x", int32_t(s)), y = Field("projs_y", int32_t(s));
    game_.Set(pool_, "i", s);
    Script(pool_, "projectile_movement_controller");
    EXPECT_EQ(Field("projs_x", int32_t(s)), x + game_.Call("dcos", {c.dir}) * 1.5 * 2 * 1) << c.dir;
    EXPECT_EQ(Field("projs_y", int32_t(s)), y + game_.Call("dsin", {c.dir}) * 1.5 * -2 * 1) << c.dir;
  }
  ExpectNoErrors();
}

TEST_F(BulletScripts, FlagsFollowTheViewStrictlyAtItsBorders) {
  game_.SetBuiltIn("view_xview", 100);
  game_.SetBuiltIn("view_yview", 50);
  struct Case {
    double x, y;
    double drawBefore, draw, offscreen;
  };
  // View 0 from (100, 50) to (1380, 770); the in-view flags take it widened by 32.
  const Case cases[] = {
      {68, 300, 1, 1, 1},     // on the widened border: a drawn point stays drawn
      {68, 300, 0, 0, 1},     // and an undrawn one undrawn
      {67.5, 300, 1, 0, 1},   // beyond it
      {68.5, 300, 0, 1, 1},   // inside it
      {100, 300, 0, 1, 0},    // on the view's own edge: not off screen
      {99, 300, 0, 1, 1},     // a pixel outside
      {1380, 770, 0, 1, 0},   // the far corner
      {1412, 300, 1, 1, 1},   // the far widened border
      {700, 802.5, 1, 0, 1},  // below the widened view
  };
  for (const Case& c : cases) {
    game_.Set(shooter_, "x", c.x);
    game_.Set(shooter_, "y", c.y);
    game_.Set(shooter_, "draw", c.drawBefore);
    Script(shooter_, "draw_check_boundaries");
    Script(shooter_, "object_offscreen");
    EXPECT_EQ(game_.Real(shooter_, "draw"), c.draw) << c.x << ", " << c.y;
    EXPECT_EQ(game_.Real(shooter_, "offscreen"), c.offscreen) << c.x << ", " << c.y;
    // A trail slot by its head point.
    game_.Set(trails_, "i", 5);
    game_.Set(trails_, "part_x", c.x, 5 * kStride);
    game_.Set(trails_, "part_y", c.y, 5 * kStride);
    game_.Set(trails_, "draw", c.drawBefore, 5);
    Script(trails_, "draw_check_boundaries_trail");
    EXPECT_EQ(game_.Real(trails_, "draw", 5), c.draw) << c.x << ", " << c.y;
  }
  game_.SetBuiltIn("view_xview", 0);
  game_.SetBuiltIn("view_yview", 0);
  ExpectNoErrors();
}

TEST_F(BulletScripts, TurningTowardsADirectionTakesTheShortWayAndNeverOvershoots) {
  struct Case {
    double from, target, step, expected;
  };
  const Case cases[] = {
      {10, 350, 5, 5},     // the short way crosses 0 downwards
      {350, 10, 5, 355},   // and upwards
      {97, 100, 5, 100},   // within the step: onto the target
      {100, 100, 5, 100},  // on it
      {100, 200, 5, 105},  // plainly anticlockwise
      {200, 100, 5, 195},  // plainly clockwise
      {2, 358, 5, 358},    // across 0 within the step
      {358, 1, 2, 0},      // across 0 by the step, wrapped
  };
  for (const Case& c : cases) {
    game_.Set(shooter_, "direction", c.from);
    Script(shooter_, "turn_towards_direction", {c.target, c.step});
    EXPECT_NEAR(game_.Real(shooter_, "direction"), c.expected, 1e-9) << c.from << " to " << c.target;
  }
  ExpectNoErrors();
}

TEST_F(BulletScripts, TheNearestBodyIsTheFirstUnlessTheSecondIsStrictlyNearer) {
  game_.Set(body_, "player2_powerup", 1);
  CInstance* second = game_.Find(game_.Real(body_, "player2"));
  ASSERT_NE(second, nullptr);
  const double bodyX = game_.Real(body_, "x"), bodyY = game_.Real(body_, "y");
  struct Case {
    double secondX, secondY;
    double expected;
  };
  // The shooter stands 100 pixels to the left of the first body.
  const Case cases[] = {
      {bodyX - 150, bodyY, 162},  // the second nearer
      {bodyX - 200, bodyY, 161},  // as near: the first
      {bodyX + 100, bodyY, 161},  // the second farther
  };
  for (const Case& c : cases) {
    game_.Set(shooter_, "x", bodyX - 100);
    game_.Set(shooter_, "y", bodyY);
    game_.Set(second, "x", c.secondX);
    game_.Set(second, "y", c.secondY);
    Script(shooter_, "nearest_player");
    EXPECT_EQ(game_.Real(shooter_, "player"), c.expected) << c.secondX;
  }
  ExpectNoErrors();
}

// The shooter fires each kind at the first body, which loses a life to it; the second body's mine
// is popped by the first, and the others kill it.
TEST_F(BulletScripts, EveryKindOfBulletTakesALifeOfTheFirstBody) {
  const char* kinds[] = {"plain",
                         "speeding up",
                         "small",
                         "with a life",
                         "with a trail",
                         "with a trail and a life",
                         "the first body's mine",
                         "the second body's mine",
                         "a mine",
                         "obj_projectile",
                         "obj_projectile_speedup",
                         "obj_projectile_unpaint",
                         "obj_projectile_wallpass",
                         "obj_projectile_surfaceTrail",
                         "obj_smallProjectile",
                         "obj_largeProjectile",
                         "obj_orb_projectile",
                         "obj_projectileSeeking",
                         "obj_triangle_projectile",
                         "obj_projectile_pool"};
  constexpr int32_t kSecondBodysMine = 7;
  for (int32_t k = 0; k < int32_t(std::size(kinds)); ++k) {
    game_.Set(body_, "life", 3);
    game_.Set(body_, "stun", 0);
    game_.Set(body_, "invulnerability", 0);
    game_.Set(body_, "x", 640);
    game_.Set(body_, "y", 384);
    Fire(k);
    // The second body's mine: played until the first body pops it (the slot the shot took goes).
    const int32_t mine = int32_t(game_.Real(pool_, "num"));
    auto popped = [&] { return k == kSecondBodysMine && Field("projs_active", mine) == 0; };
    // Nothing reaches the body in the frame of the shot: the shooter stands 184 pixels away.
    ASSERT_EQ(game_.Real(body_, "life"), 3) << kinds[k] << " before the shot reached the body";
    int32_t frames = 0;
    while (frames < 600 && game_.Real(body_, "life") == 3 && !popped()) {
      game_.Run(1);
      ++frames;
    }
    if (k == kSecondBodysMine) {
      EXPECT_TRUE(popped()) << kinds[k];
      EXPECT_EQ(game_.Real(body_, "life"), 3) << kinds[k];
    } else
      EXPECT_EQ(game_.Real(body_, "life"), 2) << kinds[k] << " after " << frames << " frames";
    // The shot is over: what is still in flight goes, bullet instances and pooled bullets alike (a slow
    // one would still be where the body stands for the next kind). The pool's candidate lists still
    // name the slots freed here until its next Step renews them, so a frame is played with the body
    // aside before the next shot.
    for (const char* object : {"obj_projectileParent", "obj_orb_projectile", "obj_projectileSeeking",
                               "obj_triangle_projectile", "obj_projectile_pool"})
      for (CInstance* bullet : game_.Instances(object)) SelfCall(bullet, fn::instance_destroy);
    for (int32_t slot = 0; slot < 1000; ++slot)
      if (Field("projs_active", slot) != 0) Script(pool_, "projectile_deactivate_projectile", {double(slot)});
    game_.Set(body_, "y", 700);
    game_.Run(1);
  }
  ExpectNoErrors();
}

// The plain bullet keeps the working values of its loops in its own variables: the index `i` where
// the loops over its trail end (its Create, its Alarm 1 and its trail drawing), and the trail's last
// alpha, running sum, inset and jitter.
TEST_F(BulletScripts, ThePlainBulletKeepsItsLoopIndexAndTrailValuesInItsVariables) {
  CInstance* bullet = FireUnharmed(9, "obj_projectile");
  ASSERT_NE(bullet, nullptr);
  ASSERT_EQ(game_.Real(bullet, "partMax"), 8);
  EXPECT_EQ(game_.Real(bullet, "i"), 8);  // Create's loop
  ASSERT_EQ(game_.Real(bullet, "alarm", 1), 1);
  game_.Set(bullet, "i", -1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(bullet, "i"), 8);  // Alarm 1's loop
  // No object of the game switches a plain bullet to its trail drawing: the test does. The factor
  // that drawing reads is the global controller's, 2 from the game's start, so each point closes
  // 0.3 x 2 of its gap to the point ahead.
  game_.Set(bullet, "bulletTrail", 0);
  EXPECT_EQ(game_.GlobalReal("global_repeat_per_step"), 2);
  game_.Set(bullet, "i", -1);
  const double behind = game_.Real(bullet, "x") - 100;
  game_.Set(bullet, "xx", behind, 1);
  game_.Run(1);
  EXPECT_NEAR(game_.Real(bullet, "xx", 1), behind + 0.6 * (game_.Real(bullet, "xx", 0) - behind), 1e-3);
  EXPECT_EQ(game_.Real(bullet, "i"), 8);  // the trail's loop, from 1 while below 8
  EXPECT_EQ(game_.Real(bullet, "alphaVar"), 0.875);
  EXPECT_EQ(game_.Real(bullet, "j_alpha"), 0.125);
  EXPECT_EQ(game_.Real(bullet, "num"), 7);
  const double jitter = game_.Real(bullet, "jGrow");  // the head's, random_range(1, 4)
  EXPECT_GE(jitter, 1);
  EXPECT_LT(jitter, 4);
  ExpectNoErrors();
}

// The body touched first by an orb, before any pooled bullet has hit it, dies as any other.
TEST_F(BulletScripts, TheOrbHitsTheFirstBodyItTouches) {
  const double lives = game_.Real(body_, "life");
  Fire(16);
  for (int32_t frame = 0; frame < 300 && game_.Real(body_, "life") == lives; ++frame) game_.Run(1);
  EXPECT_EQ(game_.Real(body_, "life"), lives - 1);
  EXPECT_EQ(game_.Real(body_, "player"), game_.Real(body_, "id"));
  ExpectNoErrors();
}

// The triangle's touch hits the body it targets, through its own `player`: the body's `player` is
// not consulted or changed.
TEST_F(BulletScripts, TheTriangleHitsTheBodyItTargets) {
  const double lives = game_.Real(body_, "life");
  constexpr double kNoBody = 12345;
  game_.Set(body_, "player", kNoBody);
  Fire(18);
  CInstance* triangle = game_.First("obj_triangle_projectile");
  ASSERT_NE(triangle, nullptr);
  for (int32_t frame = 0; frame < 600 && game_.Real(body_, "life") == lives; ++frame) game_.Run(1);
  EXPECT_EQ(game_.Real(body_, "life"), lives - 1);
  EXPECT_EQ(game_.Real(body_, "player"), kNoBody);
  ExpectNoErrors();
}

TEST_F(BulletScripts, TheSpeedUpBulletReachesItsTopSpeedOnItsFiftyThirdStep) {
  game_.Set(body_, "invulnerability", 1);
  Fire(10);
  CInstance* bullet = game_.First("obj_projectile_speedup");
  ASSERT_NE(bullet, nullptr);
  EXPECT_NEAR(game_.Real(bullet, "speed"), 0.0002, 1e-9);  // its first step
  // The room runs at 60 steps per second and the bullet repeats its Step: two steps a frame.
  game_.Run(25);  // the 51st step
  EXPECT_NEAR(game_.Real(bullet, "speed"), 3.711625, 1e-6);
  game_.Run(1);  // the 52nd and 53rd
  EXPECT_NEAR(game_.Real(bullet, "speed"), 4.16007, 1e-5);
  game_.Run(5);
  EXPECT_NEAR(game_.Real(bullet, "speed"), 4.16007, 1e-5);
  ExpectNoErrors();
}

TEST_F(BulletScripts, TheOrbShrinksAtEachCountedHitAndIsGoneAtTheFourth) {
  game_.Set(body_, "invulnerability", 1);
  Fire(16);
  CInstance* orb = game_.First("obj_orb_projectile");
  ASSERT_NE(orb, nullptr);
  std::vector<double> radii{game_.Real(orb, "rad")};
  for (int32_t frame = 0; frame < 3000 && game_.Count("obj_orb_projectile") > 0; ++frame) {
    game_.Set(body_, "x", 640);  // the body stays out of its way
    game_.Set(body_, "y", 700);
    game_.Run(1);
    if (game_.Count("obj_orb_projectile") > 0 && game_.Real(orb, "rad") != radii.back())
      radii.push_back(game_.Real(orb, "rad"));
  }
  EXPECT_EQ(game_.Count("obj_orb_projectile"), 0);
  EXPECT_EQ(radii, (std::vector<double>{8, 6, 4, 2}));
  ExpectNoErrors();
}

TEST_F(BulletScripts, TheTriangleLosesASideAtATimeFrom24To3) {
  game_.Set(body_, "invulnerability", 1);
  Fire(18);
  CInstance* triangle = game_.First("obj_triangle_projectile");
  ASSERT_NE(triangle, nullptr);
  double sides = game_.Real(triangle, "sides");
  EXPECT_EQ(sides, 24);
  EXPECT_EQ(game_.Call("path_get_number", {game_.Real(triangle, "path")}), 26);
  for (int32_t frame = 0; frame < 600 && game_.Real(triangle, "mode") == 1; ++frame) {
    game_.Run(1);
    const double now = game_.Real(triangle, "sides");
    ASSERT_TRUE(now == sides || now == sides - 1) << now;
    sides = now;
  }
  EXPECT_EQ(game_.Real(triangle, "mode"), 2);
  EXPECT_EQ(sides, 3);
  EXPECT_NEAR(game_.Real(triangle, "length"), 15, 1e-9);
  EXPECT_EQ(game_.Call("path_get_number", {game_.Real(triangle, "path")}), 5);
  ExpectNoErrors();
}

TEST_F(BulletScripts, TheSeekerGivesUpOnceThePlayerHasComeNearAndGoneAway) {
  game_.Set(body_, "invulnerability", 1);
  Fire(17);
  CInstance* seeker = game_.First("obj_projectileSeeking");
  ASSERT_NE(seeker, nullptr);
  EXPECT_EQ(game_.Real(seeker, "mode"), 1);
  // The body waits to the side of its path until the seeker is at half its top speed and close,
  // then jumps away.
  for (int32_t frame = 0; frame < 300 && game_.Real(seeker, "in_radius") == 0; ++frame) game_.Run(1);
  ASSERT_EQ(game_.Real(seeker, "in_radius"), 1);
  EXPECT_EQ(game_.Real(seeker, "juked"), 0);
  game_.Set(body_, "x", 100);
  game_.Set(body_, "y", 650);
  // It counts a quarter of the room's 60 steps a second, 15 of its Steps, which it runs twice a frame:
  // an eighth of a second.
  game_.Run(6);
  EXPECT_EQ(game_.Real(seeker, "juked"), 0);  // not before it has counted past 15
  game_.Run(4);
  EXPECT_EQ(game_.Real(seeker, "juked"), 1);
  EXPECT_EQ(game_.Real(seeker, "mode"), 0);
  ExpectNoErrors();
}

TEST_F(BulletScripts, AnUnpaintingBulletGivesAPaintedWallBackToBothOwners) {
  CInstance* wall = game_.First("obj_wall32_both_multi");
  ASSERT_NE(wall, nullptr);
  CInstance* level = game_.First("obj_level_controller");
  // The wall counts for the level controller and the shooter, painted.
  game_.Set(wall, "layerID", game_.Real(level, "id"));
  game_.Set(wall, "groupID", game_.Real(shooter_, "id"));
  game_.Set(level, "totalObjects", 4);
  game_.Set(shooter_, "totalObjects", 7);
  game_.Set(wall, "painted", 1);
  game_.Set(shooter_, "x", game_.Real(wall, "x") + 16);
  game_.Set(shooter_, "y", game_.Real(wall, "y") + 100);
  game_.Set(body_, "x", game_.Real(wall, "x") + 16);  // the shooter aims at the wall's middle
  game_.Set(body_, "y", game_.Real(wall, "y") - 60);
  game_.Set(body_, "invulnerability", 1);
  Fire(11);
  for (int32_t frame = 0; frame < 120 && game_.Real(wall, "painted") == 1; ++frame) game_.Run(1);
  EXPECT_EQ(game_.Real(wall, "painted"), 0);
  EXPECT_EQ(game_.Real(level, "totalObjects"), 5);
  EXPECT_EQ(game_.Real(shooter_, "totalObjects"), 8);
  EXPECT_EQ(game_.Count("obj_projectile_unpaint"), 0);  // parked: out of play
  ExpectNoErrors();
}

// The surface-trail bullet's alarms 1 and 2 and the pool bullet's alarm 4 are events of theirs that
// do nothing: they count down and fire without effect.
TEST_F(BulletScripts, TheSurfaceTrailAndPoolBulletsEmptyAlarmsRunDown) {
  CInstance* trail = FireUnharmed(13, "obj_projectile_surfaceTrail");
  ASSERT_NE(trail, nullptr);
  const double armed = game_.Real(trail, "alarm", 2);
  EXPECT_NEAR(armed, kSecond * 8 * 0.95, 1);
  game_.Set(trail, "alarm", 3, 1);
  game_.Run(3);
  EXPECT_EQ(game_.Real(trail, "alarm", 2), armed - 3);
  EXPECT_LE(game_.Real(trail, "alarm", 1), 0);
  SelfCall(trail, fn::instance_destroy);
  CInstance* bullet = FireUnharmed(19, "obj_projectile_pool");
  ASSERT_NE(bullet, nullptr);
  game_.Set(bullet, "alarm", 3, 4);
  game_.Run(2);
  EXPECT_EQ(game_.Real(bullet, "alarm", 4), 1);
  ExpectNoErrors();
}

// The large projectile's Create sets the trail values it never reads as well, and leaves its loop
// variable past the last trail point.
TEST_F(BulletScripts, TheLargeProjectileStartsWithItsCreationValues) {
  CInstance* comet = FireUnharmed(15, "obj_largeProjectile");
  ASSERT_NE(comet, nullptr);
  const std::pair<const char*, double> values[] = {
      {"trailNum", 0},     {"trailEveryNumFrames", 20},
      {"maxTrailNum", 15}, {"trailMaxed", 0},
      {"trailSize", 1},    {"particle", 0},
      {"size", 19},        {"surfaceDraw", 0},
      {"partMax", 8},      {"i", 8},
  };
  for (const auto& [name, value] : values) EXPECT_EQ(game_.Real(comet, name), value) << name;
  ExpectNoErrors();
}

TEST_F(BulletScripts, APoolBulletParksAndParksAgainWhenWoken) {
  game_.Set(body_, "invulnerability", 1);
  Fire(19);
  CInstance* bullet = game_.First("obj_projectile_pool");
  ASSERT_NE(bullet, nullptr);
  const double y = game_.Real(bullet, "y");
  game_.Run(2);
  EXPECT_GT(game_.Real(bullet, "y"), y);  // woken by the shooter, it flies towards the body
  for (int32_t frame = 0; frame < 600 && game_.Count("obj_projectile_pool") > 0; ++frame) game_.Run(1);
  EXPECT_EQ(game_.Count("obj_projectile_pool"), 0);  // parked beyond the room's bottom
  EXPECT_EQ(game_.Real(bullet, "x"), -200);
  EXPECT_EQ(game_.Real(bullet, "y"), -200);
  // Woken, it runs one step, out of the room, and parks again: its life's alarm ran that step.
  const double life = game_.Real(bullet, "alarm", 0);
  game_.Call("instance_activate_all", {});
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_projectile_pool"), 0);
  EXPECT_EQ(game_.Real(bullet, "x"), -200);
  EXPECT_EQ(game_.Real(bullet, "alarm", 0), life - 1);
  ExpectNoErrors();
}

}  // namespace
