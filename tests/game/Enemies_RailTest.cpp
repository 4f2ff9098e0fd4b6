// Rail riders and path enemies played in levels: a rail of the level file grows point by point and
// its rider rides it to the far end by its kind; the second body's blobs push a rider back to the
// rail's start, where it is defeated, its rail shrinks and it dies; the path enemy rides path 0,
// holds at its far end, is pushed back while it shoots, and dies.
#include <gtest/gtest.h>

#include <string>

#include "LevelRoom.h"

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
  // Plays until the rider holds at its far end or `frames` have run.
  void RideOut(CInstance* rider, int32_t frames = 300) {
    for (int32_t i = 0; i < frames && game_.Real(rider, "attack") != 1; ++i) game_.Run(1);
  }
};

TEST_F(Rails, ARailGrowsFromTheLevelsPointsAndItsRiderRidesItByKind) {
  struct Case {
    double kind;
    double alpha, growth;  // growth: steps between two points of the growing rail
    bool holds;            // rides out to the far end and holds there
  };
  const Case cases[] = {
      {0, 1, 120 * 0.083333, true}, {1, 1, 120 * 0.083333, true},  {2, 1, 120 * 0.083333, true},
      {3, 1, 120 * 0.083333, true}, {4, 1, 120 * 0.083333, false}, {5, 0, 120 * 0.083333, true},
      {7, 1, 120 * 0.02777, true},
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
      // The shooter rides to and fro, and every three seconds fires a ring of six bullets.
      EXPECT_EQ(game_.Real(rider, "attack"), 0) << c.kind;
      EXPECT_EQ(game_.Real(rider, "path_endaction"), 3) << c.kind;
      for (int32_t i = 0; i < 120 && game_.Count("obj_projectile") == 0; ++i) game_.Run(1);
      EXPECT_EQ(game_.Count("obj_projectile"), 6) << c.kind;
    }
    if (c.kind != 5) EXPECT_EQ(game_.Real(rider, "alpha"), c.alpha) << c.kind;
  }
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
  // Defeated: the drawn rail shrinks a point at a time, then the death alarm ends it.
  double points = game_.Real(rider, "pathNumber");
  for (int32_t i = 0; i < 600 && game_.Count("obj_path_multi") > 0; ++i) {
    game_.Run(1);
    if (game_.Count("obj_path_multi") == 0) break;
    const double now = game_.Real(rider, "pathNumber");
    EXPECT_TRUE(now == points || now == points - 1) << now;
    points = now;
  }
  EXPECT_EQ(game_.Count("obj_path_multi"), 0);
  EXPECT_EQ(points, 1);
  EXPECT_LE(game_.Real(level, "enemy_count"), enemies);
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
  // The free ride of its first second only reverses at the ends.
  game_.Run(60);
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

}  // namespace
