// Rail riders and path enemies played in levels: a rail of the level file grows point by point and
// its rider rides it to the far end by its kind; the second body's blobs push a rider back to the
// rail's start, where it is defeated, its rail shrinks and it dies; the path enemy rides path 0,
// holds at its far end, is pushed back while it shoots, and dies. The line room's path creature waits
// without a rail while its sound fades. In the spawner test room the rail circle-burst spawner rides
// path 2, spawns circle bursts at its rail's start, is pushed back firing and explodes; the spinning
// turret's block moves the first body back out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "LevelRoom.h"
#include "base/RValue.h"
#include "object/Object_Instance.h"
#include "object/Object_VariableNames.h"
#include "room/Room_Command.h"

namespace {

using gametest::Layout;

class Rails : public gametest::LevelRoom {
 protected:
  // A level with the first body, a far wall, and a rail of the kind: 1100 pixels along y = 600, then
  // 500 up to (1200, 100).
  static std::string RailLevel(double kind) {
    Layout layout;
    layout.Body(640, 200).Wall(0, 0, 64, 64, 0);
    return layout.Text() +
           "[max path]\nmax path 0,1=3\n[x path 0,1]\n0=100\n1=1200\n2=1200\n[y path 0,1]\n0=600\n1=600\n2=100\n"
           "[path type 0,1]\n0=" +
           std::to_string(kind) + "\n";
  }
  // The second body in play; its blobs are the ones that push.
  void SecondBodyIn() {
    CInstance* first = game_.First("obj_player");
    ASSERT_NE(first, nullptr);
    game_.Set(first, "player2_powerup", 1);
    game_.Run(1);
    ASSERT_GT(game_.Count("obj_body2"), 0);
  }
  // One frame with the second body's blobs on (x, y) and the first body unharmed.
  void PushAt(double x, double y) {
    for (CInstance* blob : game_.Instances("obj_body2")) {
      game_.Set(blob, "x", x);
      game_.Set(blob, "y", y);
    }
    game_.Set(game_.First("obj_player"), "invulnerability", 1);
    game_.Run(1);
  }
  // Plays until an instance of the object is there; answers it (or null).
  CInstance* WaitFor(const char* object) {
    for (int32_t i = 0; i < 120 && game_.Count(object) == 0; ++i) game_.Run(1);
    return game_.Count(object) > 0 ? game_.First(object) : nullptr;
  }
  // The paths alive now. A path made for the count shows where the table ends; it goes again.
  int32_t LivePaths() {
    const int32_t end = int32_t(game_.Call("path_add", {}));
    int32_t live = 0;
    for (int32_t p = 0; p < end; ++p) live += game_.Call("path_exists", {double(p)}) != 0 ? 1 : 0;
    game_.Call("path_delete", {double(end)});
    return live;
  }
  // A level with the first body and a far wall.
  static Layout PlainLevel() {
    Layout layout;
    layout.Body(640, 200).Wall(0, 0, 64, 64, 0);
    return layout;
  }
  // A level with the first body, a far wall and a path enemy of the element type at (300, 500).
  static Layout PathEnemyLevel(double type) { return PlainLevel().Enemy(0, 0, 300, 500, type); }
  // Pushes the enemy back with the blobs until it is defeated (its flag `dead` set); answers whether
  // it was.
  bool PushToDefeat(CInstance* enemy, const char* dead = "defeated") {
    for (int32_t i = 0; i < 900 && game_.Real(enemy, dead) == 0; ++i)
      PushAt(game_.Real(enemy, "x"), game_.Real(enemy, "y"));
    return game_.Real(enemy, dead) == 1;
  }
  // Plays until the rider holds at its far end or `frames` have run.
  void RideOut(CInstance* rider, int32_t frames = 300) {
    for (int32_t i = 0; i < frames && game_.Real(rider, "attack") != 1; ++i) game_.Run(1);
  }
};

TEST_F(Rails, ARailGrowsFromTheLevelsPointsAndItsRiderRidesItByKind) {
  struct Case {
    double kind;
    double alpha, growth;  // growth: frames between two points of the growing rail
    bool holds;            // rides out to the far end and holds there
  };
  // The growth is a twelfth of a second (a thirty-sixth for kind 7) by the growth alarm, which counts
  // the level's frames, 60 a second.
  constexpr double kLevelSpeed = 60;
  const Case cases[] = {
      {0, 1, kLevelSpeed * 0.083333, true}, {1, 1, kLevelSpeed * 0.083333, true},  {2, 1, kLevelSpeed * 0.083333, true},
      {3, 1, kLevelSpeed * 0.083333, true}, {4, 1, kLevelSpeed * 0.083333, false}, {5, 0, kLevelSpeed * 0.083333, true},
      {7, 1, kLevelSpeed * 0.02777, true},
  };
  for (const Case& c : cases) {
    EnterLevel(RailLevel(c.kind));
    CInstance* rider = WaitFor("obj_path_multi");
    ASSERT_NE(rider, nullptr) << c.kind;
    game_.Run(1);
    EXPECT_EQ(game_.Real(rider, "path_type"), c.kind);
    EXPECT_EQ(game_.Real(rider, "spawned"), 1);
    EXPECT_EQ(game_.Real(rider, "pathNumber"), 3) << c.kind;
    EXPECT_NEAR(game_.Real(rider, "time_between_points_spawn"), c.growth, 1e-9) << c.kind;
    const double path = game_.Real(rider, "path");
    EXPECT_LT(game_.Call("path_get_number", {path}), 3) << c.kind;
    // The auto rider clears the bullets around it: its collider and the pool's flag.
    EXPECT_EQ(game_.Real(game_.First("obj_projectile_controller"), "auto_rail"), c.kind == 5 ? 1 : 0) << c.kind;
    EXPECT_EQ(game_.Count("obj_collider_circ128"), c.kind == 5 ? 1 : 0) << c.kind;
    RideOut(rider);
    EXPECT_EQ(game_.Call("path_get_number", {path}), 3) << c.kind;
    EXPECT_EQ(game_.Real(rider, "spawning"), 0) << c.kind;
    if (c.holds) {
      EXPECT_EQ(game_.Real(rider, "attack"), 1) << c.kind;
      EXPECT_GT(game_.Real(rider, "path_position"), 0.98) << c.kind;
      game_.Run(60);
      EXPECT_NEAR(game_.Real(rider, "x"), 1200, 1) << c.kind;  // untouched, it holds for ever
      EXPECT_LT(game_.Real(rider, "y"), 100 + 1600 * 0.011) << c.kind;
      EXPECT_EQ(game_.Real(rider, "defeated"), 0) << c.kind;
    } else {
      // The shooter rides to and fro, and fires rings of six bullets (see its volleys below).
      EXPECT_EQ(game_.Real(rider, "attack"), 0) << c.kind;
      EXPECT_EQ(game_.Real(rider, "path_endaction"), 3) << c.kind;
      double newest = 0;
      for (CInstance* bullet : game_.Instances("obj_projectile")) newest = std::max(newest, game_.Real(bullet, "id"));
      int32_t fresh = 0;
      for (int32_t i = 0; i < 120 && fresh == 0; ++i) {
        game_.Run(1);
        for (CInstance* bullet : game_.Instances("obj_projectile")) fresh += game_.Real(bullet, "id") > newest ? 1 : 0;
      }
      EXPECT_EQ(fresh, 6) << c.kind;
    }
    if (c.kind != 5) EXPECT_EQ(game_.Real(rider, "alpha"), c.alpha) << c.kind;
  }
  ExpectNoErrors();
}

// The auto rider (kind 5) raises the global mark auto_rail_active as it sets up, and the bullet pool's own
// mark with it. A rider's death lowers both; so does the end of the room, whose pool, travelling on,
// then finds the global mark down at the next room's start.
TEST_F(Rails, TheAutoRiderRaisesTheGlobalRailMarkUntilItDiesOrTheRoomEnds) {
  for (const bool dies : {true, false}) {
    SCOPED_TRACE(dies ? "the rider dies" : "the room ends");
    EnterLevel(RailLevel(5));
    CInstance* rider = WaitFor("obj_path_multi");
    ASSERT_NE(rider, nullptr);
    game_.Run(1);  // the rider's first step sets it up
    ASSERT_EQ(game_.Real(rider, "spawned"), 1);
    EXPECT_EQ(game_.GlobalReal("auto_rail_active"), 1);
    CInstance* pool = game_.First("obj_projectile_controller");
    EXPECT_EQ(game_.Real(pool, "auto_rail"), 1);
    if (dies) {
      Command_InstanceDestroy(rider);
      game_.Run(1);
    } else {
      ASSERT_TRUE(game_.Enter("room_player_test"));
      ASSERT_EQ(game_.Count("obj_projectile_controller"), 1);
      pool = game_.First("obj_projectile_controller");
    }
    EXPECT_EQ(game_.GlobalReal("auto_rail_active"), 0);
    EXPECT_EQ(game_.Real(pool, "auto_rail"), 0);
  }
  ExpectNoErrors();
}

// A new rider is not yet active (a real 0, not a missing variable) and its first alarm, a frame
// later, makes it active. Its disc has the radius half_size, 64, which the bullet pool reads too:
// the auto rider's disc takes the pool bullets within half_size and the pool's size of it.
TEST_F(Rails, ARiderTurnsActiveAFrameOnAndTheAutoRidersDiscTakesTheBulletsNearIt) {
  EnterLevel(RailLevel(5));
  CInstance* rider = WaitFor("obj_path_multi");
  ASSERT_NE(rider, nullptr);
  const int32_t active = Variable_FindInstanceSlot("active");
  ASSERT_GE(active, 0);
  EXPECT_EQ(rider->GetSlot(active)->Kind(), KIND_REAL);
  EXPECT_EQ(game_.Real(rider, "active"), 0);
  EXPECT_EQ(game_.Real(rider, "half_size"), 64);
  game_.Run(1);
  EXPECT_EQ(game_.Real(rider, "active"), 1);
  RideOut(rider);
  ASSERT_EQ(game_.Real(rider, "attack"), 1);
  CInstance* pool = game_.First("obj_projectile_controller");
  ASSERT_EQ(game_.Real(pool, "auto_rail"), 1);
  const double reach = 64 + game_.Real(pool, "size");
  const double x = game_.Real(rider, "x"), y = game_.Real(rider, "y");
  auto spawn = [&](double dx) {
    game_.RunScriptByName(pool, "projectile_spawn_life", {x + dx, y, 0, 0, 600});
    return int32_t(game_.Real(pool, "num"));
  };
  const int32_t inside = spawn(-(reach - 4)), outside = spawn(-(reach + 40));
  ASSERT_EQ(game_.Real(pool, "projs_active", inside), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(pool, "projs_active", inside), 0);
  EXPECT_EQ(game_.Real(pool, "projs_active", outside), 1);
  ExpectNoErrors();
}

TEST_F(Rails, ARiderPushedBackToTheRailsStartIsDefeatedAndDies) {
  CInstance* level = EnterLevel(RailLevel(0));
  CInstance* rider = WaitFor("obj_path_multi");
  ASSERT_NE(rider, nullptr);
  SecondBodyIn();
  RideOut(rider);
  ASSERT_EQ(game_.Real(rider, "attack"), 1);
  const double enemies = game_.Real(level, "enemy_count");
  // The blobs follow the rider back along its rail.
  double lastX = game_.Real(rider, "x");
  int32_t frames = 0;
  while (frames < 600 && game_.Real(rider, "defeated") == 0) {
    PushAt(game_.Real(rider, "x"), game_.Real(rider, "y"));
    EXPECT_LE(game_.Real(rider, "x"), lastX + 1e-9);
    lastX = game_.Real(rider, "x");
    ++frames;
  }
  ASSERT_EQ(game_.Real(rider, "defeated"), 1) << "after " << frames << " frames";
  EXPECT_LT(game_.Real(rider, "x"), 100 + 20);
  // Defeated: the drawn rail shrinks a point at a time, then the death alarm ends it. The ring of
  // sparks counts in the rider's `i` and keeps the spark it made last in `a`.
  double points = game_.Real(rider, "pathNumber");
  bool sparks = false;
  for (int32_t i = 0; i < 600 && game_.Count("obj_path_multi") > 0; ++i) {
    game_.Run(1);
    if (game_.Count("obj_path_multi") == 0) break;
    const double now = game_.Real(rider, "pathNumber");
    EXPECT_TRUE(now == points || now == points - 1) << now;
    points = now;
    if (sparks || game_.Count("obj_fireworks") == 0) continue;
    sparks = true;
    double last = 0;
    for (CInstance* spark : game_.Instances("obj_fireworks")) last = std::max(last, game_.Real(spark, "id"));
    EXPECT_EQ(game_.Real(rider, "i"), 36);
    EXPECT_EQ(game_.Real(rider, "a"), last);
  }
  EXPECT_TRUE(sparks);
  EXPECT_EQ(game_.Count("obj_path_multi"), 0);
  EXPECT_EQ(points, 1);
  EXPECT_LE(game_.Real(level, "enemy_count"), enemies);
  ExpectNoErrors();
}

// A rider's death keeps its handles in its own variables: the screen shake in `f`, the four flash
// circles in `a` to `d`, largest last.
TEST_F(Rails, ARidersDeathKeepsItsShakeAndFlashesInItsVariables) {
  EnterLevel(RailLevel(0));
  CInstance* rider = WaitFor("obj_path_multi");
  ASSERT_NE(rider, nullptr);
  for (int32_t i = 0; i < 10 && game_.Real(rider, "spawned") != 1; ++i) game_.Run(1);
  ASSERT_EQ(game_.Real(rider, "spawned"), 1);
  Command_InstanceDestroy(rider);  // the Destroy event runs; the instance goes at the frame's end
  CInstance* shake = game_.Find(game_.Real(rider, "f"));
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(game_.Real(shake, "alarm", 0), 20);
  const std::pair<const char*, double> flashes[] = {{"a", 32}, {"b", 64}, {"c", 90}, {"d", 200}};
  for (const auto& [handle, size] : flashes) {
    CInstance* flash = game_.Find(game_.Real(rider, handle));
    ASSERT_NE(flash, nullptr) << handle;
    EXPECT_EQ(game_.Real(flash, "size"), size) << handle;
    EXPECT_EQ(game_.Real(flash, "color"), 16777215) << handle;
  }
  game_.Run(1);
  ExpectNoErrors();
}

TEST_F(Rails, APathEnemyHoldsAtItsFarEndIsPushedBackShootingAndDies) {
  Layout layout;
  layout.Body(640, 200).Wall(0, 0, 64, 64, 0).Enemy(0, 0, 300, 500, 103);
  CInstance* level = EnterLevel(layout);
  CInstance* enemy = WaitFor("obj_pathEnemy_multi");
  ASSERT_NE(enemy, nullptr);
  const double counted = game_.Real(level, "enemy_count");
  EXPECT_GE(counted, 1);
  SecondBodyIn();
  // The free ride of its first second only reverses at the ends: half-way through it, in a level at
  // 60 frames a second.
  game_.Run(30);
  EXPECT_EQ(game_.Real(enemy, "paused"), 1);
  EXPECT_EQ(game_.Real(enemy, "attack"), 0);
  EXPECT_EQ(game_.Real(enemy, "defeated"), 0);
  for (int32_t i = 0; i < 240 && game_.Real(enemy, "attack") == 0 && game_.Real(enemy, "defeated") == 0; ++i)
    game_.Run(1);
  ASSERT_EQ(game_.Real(enemy, "attack"), 1);
  EXPECT_NEAR(game_.Real(enemy, "x"), 300 + 256 * 0.98, 12);
  // Pushed back, it shoots trail bullets from its rail's start at the second body.
  CInstance* pool = game_.First("obj_projectile_controller");
  const double shotsBefore = game_.Real(pool, "num");
  for (int32_t i = 0; i < 600 && game_.Real(enemy, "defeated") == 0; ++i)
    PushAt(game_.Real(enemy, "x"), game_.Real(enemy, "y"));
  ASSERT_EQ(game_.Real(enemy, "defeated"), 1);
  EXPECT_GT(game_.Real(pool, "num"), shotsBefore);
  const int32_t last = int32_t(game_.Real(pool, "num"));
  EXPECT_EQ(game_.Real(pool, "projs_speed", last), 4);
  EXPECT_EQ(game_.Real(pool, "projs_trail_active", last), 1);
  for (int32_t i = 0; i < 600 && game_.Count("obj_pathEnemy_multi") > 0; ++i) game_.Run(1);
  EXPECT_EQ(game_.Count("obj_pathEnemy_multi"), 0);
  EXPECT_EQ(game_.Real(level, "enemy_count"), counted - 1);
  ExpectNoErrors();
}

// The element types of the two path enemies and the objects they make.
struct PathEnemyKind {
  double type;
  const char* object;
  double perSecondRatio;  // distance a second at room speed 60 against 120
  const char* dead;       // the flag of its defeat: the shared rail scripts' name, or its own
};
const PathEnemyKind kPathEnemies[] = {{103, "obj_pathEnemy_multi", 1, "defeated"},
                                      {107, "obj_pathEnemy_30deg_multi", 0.5, "dead"}};

// The path enemy rides 20 pixels a frame at 60 frames a second and 10 at 120, so it covers the same
// distance each second; the thirty-degree one rides 20 at both. Neither reaches its far end nor dies
// in its first second, even pushed at its start the whole time.
TEST_F(Rails, PathEnemiesRideByTheRoomSpeedAndCannotDieInTheirFirstSecond) {
  for (const PathEnemyKind& kind : kPathEnemies) {
    double perSecond[2] = {0, 0};
    for (int32_t s = 0; s < 2; ++s) {
      const double speed = s == 0 ? 60 : 120;
      EnterLevel(PathEnemyLevel(kind.type));
      game_.SetBuiltIn("room_speed", speed);
      CInstance* enemy = WaitFor(kind.object);
      ASSERT_NE(enemy, nullptr) << kind.object;
      game_.Run(1);
      ASSERT_EQ(game_.Real(enemy, "spawned"), 1) << kind.object;
      const double x0 = game_.Real(enemy, "x"), y0 = game_.Real(enemy, "y");
      game_.Run(3);
      const double moved = std::hypot(game_.Real(enemy, "x") - x0, game_.Real(enemy, "y") - y0);
      perSecond[s] = moved / 3 * speed;
      game_.SetBuiltIn("room_speed", 120);
    }
    EXPECT_NEAR(perSecond[0] / perSecond[1], kind.perSecondRatio, 1e-6) << kind.object;
    EXPECT_NEAR(perSecond[1], kind.type == 103 ? 1200 : 2400, 1e-3) << kind.object;

    // Pushed at its start from its first frame on: nothing ends it before a second has passed, 60
    // frames of the level.
    EnterLevel(PathEnemyLevel(kind.type));
    CInstance* enemy = WaitFor(kind.object);
    ASSERT_NE(enemy, nullptr);
    SecondBodyIn();
    for (int32_t i = 0; i < 55; ++i) {
      PushAt(300, 500);
      ASSERT_EQ(game_.Real(enemy, kind.dead), 0) << kind.object << " frame " << i;
      ASSERT_EQ(game_.Real(enemy, "attack"), 0) << kind.object << " frame " << i;
    }
  }
  ExpectNoErrors();
}

// A defeated path enemy's death alarm, due while the game is not active, plays the explosion (the
// path enemy also bursts at its start) but leaves the enemy standing, counted, and is not armed
// again: the dead enemy stays, stopped, for as long as the room lasts.
TEST_F(Rails, APathEnemysDeathOutsidePlayExplodesAndLeavesItStanding) {
  constexpr double kExplosion = 18;
  for (const PathEnemyKind& kind : kPathEnemies) {
    CInstance* level = EnterLevel(PathEnemyLevel(kind.type));
    CInstance* enemy = WaitFor(kind.object);
    ASSERT_NE(enemy, nullptr);
    const double counted = game_.Real(level, "enemy_count");
    SecondBodyIn();
    // Past its first second it holds at the far end, or is defeated at once where it was back at its
    // start.
    for (int32_t i = 0; i < 300 && game_.Real(enemy, "attack") == 0 && game_.Real(enemy, kind.dead) == 0; ++i)
      game_.Run(1);
    ASSERT_TRUE(PushToDefeat(enemy, kind.dead)) << kind.object;
    for (int32_t i = 0; i < 300 && game_.Real(enemy, "pathNumber") > 1; ++i) game_.Run(1);
    ASSERT_EQ(game_.Real(enemy, "pathNumber"), 1) << kind.object;
    game_.Call("audio_stop_sound", {kExplosion});
    game_.SetGlobal("gameState", "paused");
    bool exploded = false;
    int32_t burst = 0;  // the particles made in the frame of the explosion
    for (int32_t i = 0; i < 120 * 2 && !exploded; ++i) {
      const int32_t particles = game_.Count("obj_wallParticles");
      game_.Run(1);
      exploded = game_.Call("audio_is_playing", {kExplosion}) > 0.5;
      burst = game_.Count("obj_wallParticles") - particles;
    }
    EXPECT_TRUE(exploded) << kind.object;
    // The path enemy's 128 particles at its start; the thirty-degree one makes none.
    EXPECT_EQ(burst >= 128, kind.type == 103) << kind.object << " " << burst;
    game_.SetGlobal("gameState", "active");
    game_.Run(120 * 2);
    EXPECT_EQ(game_.Count(kind.object), 1) << kind.object;
    EXPECT_LE(game_.Real(enemy, "alarm", 0), 0) << kind.object;
    EXPECT_EQ(game_.Real(level, "enemy_count"), counted) << kind.object;
  }
  ExpectNoErrors();
}

// Pushed by the first body's own colliders once the second body has gone, the rail's start has
// nothing to aim at and holds its fire.
// Without a second or third body the shots aim at that body's position read as nothing, the room's
// origin.
TEST_F(Rails, APathEnemyWithNoBodyToAimAtFiresAtTheRoomsOrigin) {
  EnterLevel(PathEnemyLevel(103));
  CInstance* enemy = WaitFor("obj_pathEnemy_multi");
  ASSERT_NE(enemy, nullptr);
  RideOut(enemy);
  ASSERT_EQ(game_.Real(enemy, "attack"), 1);
  for (CInstance* body : game_.Instances("obj_player2")) Command_InstanceDestroy(body);
  game_.Run(1);
  ASSERT_EQ(game_.Count("obj_player2"), 0);
  ASSERT_EQ(game_.Count("obj_quorrin_2"), 0);
  CInstance* pool = game_.First("obj_projectile_controller");
  const double shots = game_.Real(pool, "num");
  for (int32_t i = 0; i < 30; ++i) PushAt(game_.Real(enemy, "x"), game_.Real(enemy, "y"));
  EXPECT_EQ(game_.Real(enemy, "collision"), 1);  // it is being pushed
  const double last = game_.Real(pool, "num");
  ASSERT_GT(last, shots);
  const double sx = game_.Real(enemy, "pathStartX"), sy = game_.Real(enemy, "pathStartY");
  EXPECT_EQ(game_.Real(pool, "projs_dir", int32_t(last)), game_.Call("point_direction", {sx, sy, 0, 0}));
  ExpectNoErrors();
}

// The back-and-forth shooter fires its rings when its count of steps reaches 3, 6, 9, 12 and 15 times
// the room speed; the count then wraps to 4 times it, so the next ring follows at 6. It steps twice a
// frame in a level at 60 frames a second, so its rings come 90 frames apart (60 after the wrap).
TEST_F(Rails, TheShooterRidersVolleysFollowItsCount) {
  EnterLevel(RailLevel(4));
  CInstance* rider = WaitFor("obj_path_multi");
  ASSERT_NE(rider, nullptr);
  // The count as the volley's step left it, and the frame of each volley.
  std::vector<double> counts;
  std::vector<int32_t> frames;
  double newest = 0;  // the highest bullet id seen
  for (CInstance* bullet : game_.Instances("obj_projectile")) newest = std::max(newest, game_.Real(bullet, "id"));
  for (int32_t frame = 0; frame < 120 * 18 && counts.size() < 6; ++frame) {
    game_.Set(game_.First("obj_player"), "invulnerability", 1);  // the rings pass the body by
    game_.Run(1);
    int32_t fresh = 0;
    double top = newest;
    for (CInstance* bullet : game_.Instances("obj_projectile")) {
      const double id = game_.Real(bullet, "id");
      if (id > newest) ++fresh;
      top = std::max(top, id);
    }
    newest = top;
    if (fresh == 0) continue;
    EXPECT_EQ(fresh, 6) << frame;
    // The volley's loop counts in the rider's `i` and keeps the bullet it made last in `a`.
    EXPECT_EQ(game_.Real(rider, "i"), 6) << frame;
    EXPECT_EQ(game_.Real(rider, "a"), top) << frame;
    counts.push_back(game_.Real(rider, "step_counter"));
    frames.push_back(frame);
  }
  ASSERT_EQ(counts.size(), 6u);
  // 15 wraps to 4 in the step of the volley.
  constexpr int32_t kLevelSpeed = 60, kStepsAFrame = 2;
  const double expected[] = {3, 6, 9, 12, 4, 6};
  for (size_t v = 0; v < counts.size(); ++v) EXPECT_EQ(counts[v], expected[v] * kLevelSpeed) << v;
  const int32_t gaps[] = {3, 3, 3, 3, 2};
  for (size_t v = 0; v < 5; ++v) EXPECT_EQ(frames[v + 1] - frames[v], gaps[v] * kLevelSpeed / kStepsAFrame) << v;
  ExpectNoErrors();
}

// A rail of one point is grown and started but has no length: the rider stays at its start. A rail of
// two points keeps the death alarm renewed while both are there: the rider, pushed back, dies only
// after its rail has collapsed to one point, with the ring of sparks from the rail's start and its
// flashes, and its three paths go with it.
TEST_F(Rails, RidersOfShortRails) {
  EnterLevel(PlainLevel());
  const int32_t before = LivePaths();
  for (int32_t points : {1, 2}) {
    Layout layout;
    layout.Body(640, 200).Wall(0, 0, 64, 64, 0);
    std::vector<std::pair<double, double>> rail = {{200, 600}};
    if (points == 2) rail.push_back({1100, 600});
    layout.Path(0, 1, rail, 0);
    EnterLevel(layout);
    CInstance* rider = WaitFor("obj_path_multi");
    ASSERT_NE(rider, nullptr);
    game_.Run(60);
    EXPECT_EQ(game_.Real(rider, "spawning"), 0) << points;
    EXPECT_EQ(game_.Real(rider, "pathNumber"), points);
    if (points == 1) {
      EXPECT_EQ(game_.Real(rider, "x"), 200);
      EXPECT_EQ(game_.Real(rider, "y"), 600);
      // On a rail of no length every position lies within 200 pixels of its end: the speed eases
      // towards 2, which moves nothing without a path.
      EXPECT_GT(game_.Real(rider, "path_speed"), 1.9);
      EXPECT_EQ(LivePaths(), before + 3);
      continue;
    }
    SecondBodyIn();
    RideOut(rider);
    ASSERT_TRUE(PushToDefeat(rider));
    int32_t sparks = 0;
    for (int32_t i = 0; i < 600 && game_.Count("obj_path_multi") > 0; ++i) {
      EXPECT_TRUE(game_.Real(rider, "pathNumber") == 1 || game_.Real(rider, "alarm", 0) <= 0 ||
                  game_.Real(rider, "alarm", 0) == 120)
          << "the alarm runs free with two points";
      game_.Run(1);
      sparks = std::max(sparks, game_.Count("obj_fireworks"));
    }
    EXPECT_EQ(game_.Count("obj_path_multi"), 0);
    EXPECT_EQ(sparks, 36);
    EXPECT_GE(game_.Count("obj_flashCircle"), 4);
    EXPECT_EQ(LivePaths(), before);
  }
  ExpectNoErrors();
}

// Riders free their own paths when a level is entered again, and riders and path enemies when they
// die; ten of them make no path in a thousand frames of play. The path enemies have no Room End
// event: the rail copy of one alive when its room ends stays behind.
TEST_F(Rails, RailEnemiesFreeTheirPaths) {
  Layout layout;
  layout.Body(640, 200).Wall(0, 0, 64, 64, 0);
  for (int32_t n = 0; n < 4; ++n) layout.Enemy(0, 0, 100 + 250 * n, 400, 103);
  for (int32_t n = 0; n < 4; ++n) layout.Enemy(0, 0, 100 + 250 * n, 650, 107);
  layout.Path(0, 1, {{100, 300}, {600, 300}, {1100, 300}}, 0);
  layout.Path(0, 2, {{100, 100}, {600, 100}}, 4);
  EnterLevel(PlainLevel());
  const int32_t before = LivePaths();
  auto pathEnemies = [this] { return game_.Count("obj_pathEnemy_multi") + game_.Count("obj_pathEnemy_30deg_multi"); };
  int32_t leftBehind = 0;  // the copies of path enemies alive at a room end
  for (int32_t round = 0; round < 3; ++round) {
    EnterLevel(layout);
    for (int32_t i = 0; i < 120 && game_.Count("obj_path_multi") < 2; ++i) game_.Run(1);
    game_.Run(30);
    ASSERT_EQ(pathEnemies(), 8);
    ASSERT_EQ(game_.Count("obj_path_multi"), 2);
    EXPECT_EQ(LivePaths(), before + leftBehind + 8 + 2 * 3) << round;
    // Each path enemy owns its rail copy, each rider three paths; a path enemy that its first end
    // test finds back at its start dies, and its copy goes with it.
    auto owned = [&] { return pathEnemies() + 3 * game_.Count("obj_path_multi"); };
    EXPECT_EQ(LivePaths(), before + leftBehind + owned()) << round;
    if (round == 0) {
      game_.Run(1000);
      EXPECT_EQ(game_.Count("obj_path_multi"), 2);
      EXPECT_EQ(LivePaths(), before + leftBehind + owned());
    }
    leftBehind += pathEnemies();
  }
  EnterLevel(PlainLevel());
  EXPECT_EQ(LivePaths(), before + leftBehind);
  ExpectNoErrors();
}

// ---- What rooms place: the line room's path creature, the spawner and the turret block ----

constexpr int32_t kTitleRoom = 1;

// A real start up to the title room; the global controller and its palette travel on from there.
class LineRoom : public gametest::PlayerRoom {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    for (int32_t f = 0; f < 2400 && game_.Room() != kTitleRoom; ++f) game_.Run(1);
    ASSERT_EQ(game_.Room(), kTitleRoom);
  }
};

// The line room places its path creature above the body's start. With no level to lay a rail it has
// nothing to ride and waits where it stands; its sound starts with its first step, which flags the
// descent's darkening, and that fades the sound out over six seconds at the room's speed.
TEST_F(LineRoom, ThePathCreatureWaitsAboveTheBodyAndItsSoundFadesOutOverSixSeconds) {
  ASSERT_TRUE(game_.Enter("room_lineplay"));
  ASSERT_EQ(game_.Count("obj_path_multi"), 1);
  ASSERT_EQ(game_.Count("obj_level_controller"), 0);
  CInstance* creature = game_.First("obj_path_multi");
  CInstance* body = game_.First("obj_player");
  CInstance* darkening = game_.First("obj_secret_gradient_controller");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(darkening, nullptr);
  const double x = game_.Real(creature, "x"), y = game_.Real(creature, "y");
  EXPECT_EQ(x, game_.Real(body, "x"));
  EXPECT_LT(y, game_.Real(body, "y"));
  EXPECT_GT(y, game_.Real(body, "y") - 360);  // in the first view
  game_.Run(1);
  EXPECT_EQ(game_.Real(creature, "spawned"), 1);
  EXPECT_EQ(game_.Real(creature, "pathNumber"), 0);
  const double emitter = game_.Real(creature, "s_emit");
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 1);
  EXPECT_EQ(game_.Real(darkening, "emitter_spawned"), 1);
  // The fade: six seconds at the room's speed, from the step that flagged it on.
  const int32_t fade = int32_t(game_.Real(darkening, "room_speed")) * 6;
  ASSERT_GT(fade, 0);
  const double step = 1.0 / fade;
  int32_t ran = 1;
  for (int32_t until : {fade / 6, fade / 2, fade - 1}) {
    game_.Run(until - ran);
    ran = until;
    EXPECT_NEAR(game_.Real(darkening, "gain"), 1 - ran * step, 1.5 * step) << ran;
  }
  game_.Run(3);
  // Silent: at 0 within the comparison epsilon, where the fade stops.
  const double gain = game_.Real(darkening, "gain");
  EXPECT_LT(gain, 1e-9);
  EXPECT_GE(gain, -1.01 * step);
  game_.Run(60);
  EXPECT_EQ(game_.Real(darkening, "gain"), gain);  // silent, it fades no further
  // The creature grew its empty rail at once and never moved.
  EXPECT_EQ(game_.Real(creature, "spawning"), 0);
  EXPECT_EQ(game_.Real(creature, "attack"), 0);
  EXPECT_EQ(game_.Real(creature, "x"), x);
  EXPECT_EQ(game_.Real(creature, "y"), y);
  EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 1);
  ExpectNoErrors();
}

// The spawner test room played as a level: its layout places the first body low in the middle and a
// far wall; the room places the spawner at (320, 160) and the spinning turret at (960, 360).
class SpawnerRoom : public Rails {
 protected:
  static constexpr double kStartX = 320, kStartY = 160, kRailLength = 320;
  void EnterSpawnerRoom() {
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_spawner_test"));
    for (int32_t i = 0; i < 240 && game_.GlobalText("gameState") != "active"; ++i) game_.Run(1);
    ASSERT_EQ(game_.GlobalText("gameState"), "active");
    spawner_ = game_.First("obj_pathEnemy_circleBurst");
    body_ = game_.First("obj_player");
    ASSERT_NE(spawner_, nullptr);
    ASSERT_NE(body_, nullptr);
  }
  // Frames in which nothing takes the first body's life.
  void Safe(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
      game_.Set(body_, "invulnerability", 1);
      game_.Run(1);
    }
  }
  // Plays until the spawner parks at its rail's far end.
  void Park() {
    for (int32_t i = 0; i < 120 && game_.Real(spawner_, "path_speed") != 0; ++i) Safe(1);
    ASSERT_EQ(game_.Real(spawner_, "path_speed"), 0);
  }
  // The highest instance id among the object's instances (0 when there is none).
  double Newest(const char* object) {
    double id = 0;
    for (CInstance* i : game_.Instances(object)) id = std::max(id, game_.Real(i, "id"));
    return id;
  }
  CInstance* spawner_ = nullptr;
  CInstance* body_ = nullptr;
};

// It rides path 2 down from where the room placed it at 10 pixels a step and parks at the far end;
// its spawn box grows a 2400th of its size a step, and every twenty seconds a circle burst appears at
// the rail's start and the box starts again from its first increment.
TEST_F(SpawnerRoom, TheSpawnerRidesOutParksAndSpawnsCircleBurstsAtItsRailsStart) {
  // The spawner counts itself into the global tally of live enemies on top of what the tally held:
  // the game clears it only in its intro, and a room left with a triangle prince alive leaves it one
  // lower. An empty room ends first, so no room end of the spawner room's forerunner moves it.
  ASSERT_TRUE(game_.Start("room_player_test"));
  // Both rooms run as a player's do: the one global controller alive and travelling with the game,
  // its Room Start setting the game's speed over the rooms' own 120.
  CInstance* controller = game_.First("obj_globalvars");
  ASSERT_NE(controller, nullptr);
  const double controllerId = game_.Real(controller, "id");
  EXPECT_EQ(game_.Real(controller, "room_speed"), 60);
  const double tally = game_.GlobalReal("totalEnemies");
  EnterSpawnerRoom();
  controller = game_.First("obj_globalvars");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(game_.Count("obj_globalvars"), 1);
  EXPECT_EQ(game_.Real(controller, "id"), controllerId);
  EXPECT_EQ(game_.Real(controller, "room_speed"), 60);
  EXPECT_EQ(game_.Real(spawner_, "pathStartX"), kStartX);
  EXPECT_EQ(game_.Real(spawner_, "pathStartY"), kStartY);
  EXPECT_EQ(game_.Real(spawner_, "pathNumber"), 5);
  EXPECT_EQ(game_.GlobalReal("totalEnemies"), tally + 1);
  Park();
  EXPECT_GT(game_.Real(spawner_, "path_position"), 0.98);
  EXPECT_EQ(game_.Real(spawner_, "paused"), 1);
  EXPECT_EQ(game_.Real(spawner_, "x"), kStartX);
  const double parked = game_.Real(spawner_, "y");
  EXPECT_NEAR(parked, kStartY + kRailLength * game_.Real(spawner_, "path_position"), 0.01);
  Safe(30);
  EXPECT_EQ(game_.Real(spawner_, "y"), parked);
  const double grown = game_.Real(spawner_, "spawnGrow");
  Safe(1);
  EXPECT_NEAR(game_.Real(spawner_, "spawnGrow") - grown, 30.0 / 2400, 1e-12);
  // The spawn alarm counts down from twenty seconds at its creation; the test brings it to its last
  // step.
  const double left = game_.Real(spawner_, "alarm", 1);
  EXPECT_LT(left, 2400);
  EXPECT_GT(left, 2400 - 400);
  for (int32_t spawn = 0; spawn < 2; ++spawn) {
    const int32_t bursts = game_.Count("obj_circleBurst_multi");
    const double newest = Newest("obj_circleBurst_multi");
    game_.Set(spawner_, "alarm", 1, 1);
    Safe(1);
    ASSERT_EQ(game_.Count("obj_circleBurst_multi"), bursts + 1) << spawn;
    CInstance* burst = game_.Find(Newest("obj_circleBurst_multi"));
    ASSERT_GT(game_.Real(burst, "id"), newest);
    EXPECT_EQ(game_.Real(burst, "x"), kStartX) << spawn;
    EXPECT_EQ(game_.Real(burst, "y"), kStartY) << spawn;
    EXPECT_NEAR(game_.Real(spawner_, "spawnGrow"), 30.0 / 2400, 1e-12) << spawn;
    EXPECT_EQ(game_.Real(spawner_, "alarm", 1), 2400) << spawn;
  }
  ExpectNoErrors();
}

// The second body's blobs push the parked spawner back at 4 pixels a step while its rail's start
// fires bullets of speed 4 at the first body; back at the start it is dead: no more shots, its rail
// copy loses its last point every fourth step, and a second and a half after the step that left two
// points it explodes, uncounted, and its copy of the rail goes. An explosion due while the game is
// not active sounds but leaves the spawner standing, counted, its alarm not armed again.
TEST_F(SpawnerRoom, APushedBackSpawnerFiresFromItsRailsStartThenCollapsesAndExplodes) {
  for (bool pause : {false, true}) {
    EnterSpawnerRoom();
    const double enemies = game_.GlobalReal("totalEnemies");
    const int32_t paths = LivePaths();
    SecondBodyIn();
    Park();
    PushAt(game_.Real(spawner_, "x"), game_.Real(spawner_, "y"));
    EXPECT_EQ(game_.Real(spawner_, "path_speed"), -4);
    EXPECT_EQ(game_.Real(spawner_, "paused"), 0);
    EXPECT_EQ(game_.Real(spawner_, "collision"), 1);
    EXPECT_EQ(game_.Real(spawner_, "counter"), 0);  // the first contact's hit sound starts the count again
    double newest = Newest("obj_projectile");
    int32_t shots = 0;
    for (int32_t i = 0; i < 300 && game_.Real(spawner_, "dead") == 0; ++i) {
      PushAt(game_.Real(spawner_, "x"), game_.Real(spawner_, "y"));
      for (CInstance* bullet : game_.Instances("obj_projectile")) {
        if (game_.Real(bullet, "id") <= newest) continue;
        ++shots;
        EXPECT_EQ(game_.Real(bullet, "speed"), 4);
        // Made at the rail's start and moved once, towards the first body.
        const double bx = game_.Real(bullet, "x"), by = game_.Real(bullet, "y");
        EXPECT_NEAR(std::hypot(bx - kStartX, by - kStartY), 4, 1e-3);
        const double aim =
            game_.Call("point_direction", {kStartX, kStartY, game_.Real(body_, "x"), game_.Real(body_, "y")});
        EXPECT_NEAR(game_.Real(bullet, "direction"), aim, 1e-3);
      }
      newest = Newest("obj_projectile");
    }
    ASSERT_EQ(game_.Real(spawner_, "dead"), 1) << pause;
    EXPECT_LT(game_.Real(spawner_, "path_position"), 0.02);
    EXPECT_GT(shots, 10) << pause;
    // Dead, it is still pushed but fires no more.
    for (int32_t i = 0; i < 12; ++i) PushAt(game_.Real(spawner_, "x"), game_.Real(spawner_, "y"));
    EXPECT_EQ(Newest("obj_projectile"), newest);
    // The rail copy collapses a point at a time, at most one every fourth step.
    double points = game_.Real(spawner_, "pathNumber");
    int32_t sinceLast = 4, lastTwo = -1, frame = 0;
    for (; frame < 600 && game_.Count("obj_pathEnemy_circleBurst") > 0 && points > 1; ++frame) {
      Safe(1);
      const double now = game_.Real(spawner_, "pathNumber");
      ++sinceLast;
      if (now != points) {
        EXPECT_EQ(now, points - 1);
        EXPECT_GE(sinceLast, 4);
        sinceLast = 0;
      }
      if (now == 2) lastTwo = frame;
      points = now;
    }
    ASSERT_EQ(points, 1) << pause;
    const double delay = 1.5 * game_.Real(spawner_, "room_speed");
    EXPECT_EQ(game_.Call("path_get_number", {game_.Real(spawner_, "pathClone")}), 1);
    if (pause) {
      constexpr double kExplosion = 18;
      game_.Call("audio_stop_sound", {kExplosion});
      game_.SetGlobal("gameState", "paused");
      game_.Run(120 * 2);
      EXPECT_GT(game_.Call("audio_is_playing", {kExplosion}), 0.5);
      game_.SetGlobal("gameState", "active");
      Safe(120 * 2);
      EXPECT_EQ(game_.Count("obj_pathEnemy_circleBurst"), 1);
      EXPECT_LE(game_.Real(spawner_, "alarm", 0), 0);
      EXPECT_EQ(game_.GlobalReal("totalEnemies"), enemies);
      continue;
    }
    for (; frame < 900 && game_.Count("obj_pathEnemy_circleBurst") > 0; ++frame) Safe(1);
    EXPECT_EQ(game_.Count("obj_pathEnemy_circleBurst"), 0);
    EXPECT_NEAR(frame - lastTwo, delay, 2);
    EXPECT_GE(game_.Count("obj_bombCircle"), 1) << pause;
    EXPECT_EQ(game_.GlobalReal("totalEnemies"), enemies - 1) << pause;
    EXPECT_EQ(LivePaths(), paths - 1) << pause;
  }
  ExpectNoErrors();
}

// With the first body gone (the level plays on) the second body's blobs still push the spawner; its
// rail's start has no body to aim at (the position reads as undefined, which the aim cannot take)
// and holds its fire, without an error.
TEST_F(SpawnerRoom, WithoutAFirstBodyTheRailsStartHoldsItsFire) {
  EnterSpawnerRoom();
  SecondBodyIn();
  Park();
  for (CInstance* first : game_.Instances("obj_player")) Command_InstanceDestroy(first);
  game_.Run(1);
  ASSERT_EQ(game_.Count("obj_player"), 0);
  ASSERT_GT(game_.Count("obj_body2"), 0);
  const double newest = Newest("obj_projectile");
  for (int32_t i = 0; i < 30; ++i) {
    game_.SetGlobal("gameState", "active");
    for (CInstance* blob : game_.Instances("obj_body2")) {
      game_.Set(blob, "x", game_.Real(spawner_, "x"));
      game_.Set(blob, "y", game_.Real(spawner_, "y"));
    }
    game_.Run(1);
  }
  EXPECT_EQ(game_.Real(spawner_, "collision"), 1);  // it is being pushed
  EXPECT_EQ(game_.Real(spawner_, "paused"), 0);
  EXPECT_EQ(Newest("obj_projectile"), newest);
  ExpectNoErrors();
}

// The spinning turret makes its block with the top-left corner half its size up and to the left of
// it, drawn at alpha 0.35. A first body that has moved into the block is moved back out by whole
// steps of its own on the axis it came in by, and not along the other; in a corner, where both sides
// of each axis meet it, it is moved out and back again; a body whose step is 0 is not moved.
TEST_F(SpawnerRoom, TheTurretBlockMovesTheFirstBodyBackOut) {
  EnterSpawnerRoom();
  ASSERT_EQ(game_.Count("obj_spin_multi"), 1);
  ASSERT_EQ(game_.Count("obj_turretParent"), 1);
  CInstance* block = game_.First("obj_turretParent");
  EXPECT_EQ(game_.Real(block, "x"), 960 - 32);
  EXPECT_EQ(game_.Real(block, "y"), 360 - 32);
  EXPECT_NEAR(game_.Real(block, "image_alpha"), 0.35, 1e-6);
  // The block spans (928, 328) to (992, 392); the body's mask is a disc of radius 8. The places keep
  // the body off the turret's own disc of radius 32.
  struct Case {
    const char* where;
    double x, y, step, endX, endY;
  };
  const Case cases[] = {
      {"left edge", 923, 336, 4, 919, 336}, {"right edge", 997, 336, 4, 1001, 336},
      {"top edge", 940, 323, 4, 940, 319},  {"bottom edge", 940, 397, 4, 940, 401},
      {"corner", 931, 331, 4, 931, 331},    {"no step", 923, 336, 0, 923, 336},
  };
  for (const Case& c : cases) {
    game_.Set(body_, "moveSpeed", c.step);
    Place(body_, c.x, c.y);
    Safe(1);
    const double dx = game_.Real(body_, "x") - c.x, dy = game_.Real(body_, "y") - c.y;
    const double wantX = c.endX - c.x, wantY = c.endY - c.y;
    for (auto [moved, want] : {std::pair{dx, wantX}, std::pair{dy, wantY}}) {
      if (want == 0) {
        EXPECT_EQ(moved, 0) << c.where;
        continue;
      }
      // Out by one step at least, in whole steps, the way it came in.
      EXPECT_GE(moved / want, 1) << c.where;
      EXPECT_EQ(std::fmod(moved, c.step), 0) << c.where;
    }
  }
  ExpectNoErrors();
}

}  // namespace
