// The circle-burst enemies played in levels that place them: the moving burst's spawn, charge and
// two bursts, its pop by the second body and kill of the first, its ring shapes freed with it; the
// stationary burst's clock, proximity ring, kill square and its place in its wall group, through to
// the level's completion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelRoom.h"

namespace gametest {
namespace {

constexpr int32_t kCircleBurst = 3;      // the layout's enemy type of the moving burst
constexpr int32_t kStationaryWall = 11;  // the wall type of the stationary burst
constexpr int32_t kSquareWall = 0;
constexpr double kSmallBullet = 2;

class BurstEnemy : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("numParticlePaint", 10);
    // The globals the global controller sets at the game's start.
    game_.SetGlobal("particleAmount", 10);
    game_.SetGlobal("totalEnemies", 0);
    game_.SetGlobal("circle_burst_color", 0x5500DE);
    SetLevelFlowGlobals();
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  CInstance* BurstLevel(const Layout& layout, const char* object) {
    game_.Call("random_set_seed", {1});
    PlayLevel(layout);
    ExpectNoErrors();
    CInstance* enemy = game_.First(object);
    EXPECT_NE(enemy, nullptr);
    return enemy;
  }
  // Small pool bullets in flight, optionally only those of one speed.
  int32_t SmallBullets(double speed = -1) {
    CInstance* pool = game_.First("obj_projectile_controller");
    if (!pool) return 0;
    int32_t n = 0;
    for (int32_t s = 0; s < int32_t(game_.Real(pool, "projs_max")); ++s)
      if (game_.Real(pool, "projs_active", s) == 1 && game_.Real(pool, "projs_type", s) == kSmallBullet &&
          (speed < 0 || std::abs(game_.Real(pool, "projs_speed", s) - speed) < 1e-9))
        ++n;
    return n;
  }
  CInstance* SecondBody() {
    CInstance* first = game_.First("obj_player");
    return first ? game_.Find(game_.Real(first, "player2")) : nullptr;
  }
  // The second body, out with the first body's power-up, let loose where a player steers it: it
  // stays there for its rest time.
  void Loose(CInstance* second, double x, double y) {
    game_.Set(game_.First("obj_player"), "player2_powerup", 1);
    game_.SetText(second, "state", "free");
    game_.Set(second, "player_return_counter", 0);
    Place(second, x, y);
  }
  void Place(CInstance* body, double x, double y) {
    game_.Set(body, "x", x);
    game_.Set(body, "y", y);
  }
};

// ---- The moving burst ----

// The burst stands through its 300-step spawn; a body 350 to 500 pixels away then starts a charge at
// once (its counter starts at two seconds), which fires past a second: five bullets of one of the
// two patterns. It steps once a frame and counts its seconds by the room speed, so in a level at 60
// frames a second the charge fires on its 61st frame, the swell grown by 62 steps of 0.2.
TEST_F(BurstEnemy, TheBurstStandsThenChargesInTheBandAndFiresFive) {
  CInstance* burst = BurstLevel(Layout().Body(640, 640).Enemy(0, 0, 640, 100, kCircleBurst), "obj_circleBurst_multi");
  ASSERT_NE(burst, nullptr);
  int32_t steps = 0;
  for (; game_.Real(burst, "mode") != 1 && steps < 400; ++steps) {
    EXPECT_EQ(game_.Real(burst, "speed"), 0);
    game_.Run(1);
  }
  ASSERT_EQ(game_.Real(burst, "mode"), 1);
  EXPECT_GE(steps, 280);
  EXPECT_NEAR(game_.Real(burst, "spawnGrow"), 0, 1e-6);
  const int32_t small = SmallBullets(), plain = game_.Count("obj_projectile");
  game_.Run(60);
  EXPECT_EQ(game_.Real(burst, "mode"), 1);
  EXPECT_EQ(SmallBullets() + game_.Count("obj_projectile"), small + plain);
  game_.Run(1);
  EXPECT_EQ(game_.Real(burst, "mode"), 0);
  EXPECT_EQ(SmallBullets() - small + game_.Count("obj_projectile") - plain, 5);
  EXPECT_NEAR(game_.Real(burst, "grow"), 62 * 0.2, 1e-6);
  ExpectNoErrors();
}

// At 120 steps a second the built-in speed is the move speed, at any other room speed twice it.
TEST_F(BurstEnemy, TheSpeedDoublesBelowOneHundredTwenty) {
  for (double rs : {120.0, 60.0}) {
    CInstance* burst =
        BurstLevel(Layout().Body(1200, 680).Enemy(0, 0, 640, 360, kCircleBurst), "obj_circleBurst_multi");
    ASSERT_NE(burst, nullptr);
    const double levelSpeed = game_.Real(burst, "room_speed");
    game_.SetBuiltIn("room_speed", rs);
    game_.Set(burst, "spawnGrow", 0);
    game_.Run(2);
    EXPECT_EQ(game_.Real(burst, "speed"), game_.Real(burst, "moveSpeed") * (rs == 120 ? 1 : 2)) << rs;
    game_.SetBuiltIn("room_speed", levelSpeed);
  }
  ExpectNoErrors();
}

// The second body pops the burst, also during its spawn (the level's count goes down); the first
// body dies in its square unless already stunned; the square is a point at first and 60 x 60 once
// the spawn is over.
TEST_F(BurstEnemy, TheSecondBodyPopsAndTheFirstDiesInTheSquare) {
  for (bool spawning : {true, false}) {
    CInstance* burst =
        BurstLevel(Layout().Body(1100, 620).Enemy(0, 0, 400, 300, kCircleBurst), "obj_circleBurst_multi");
    ASSERT_NE(burst, nullptr);
    if (!spawning) game_.Run(320);
    CInstance* level = game_.First("obj_level_controller");
    const double enemies = game_.Real(level, "enemy_count");
    CInstance* second = SecondBody();
    ASSERT_NE(second, nullptr);
    Loose(second, game_.Real(burst, "x"), game_.Real(burst, "y"));
    game_.Run(1);
    EXPECT_EQ(game_.Count("obj_circleBurst_multi"), 0) << spawning;
    EXPECT_EQ(game_.Real(level, "enemy_count"), enemies - 1) << spawning;
  }
  struct Case {
    int32_t frames;
    double stun, offset;
    bool dies;
  } cases[] = {{320, 0, 20, true}, {320, 1, 20, false}, {20, 0, 26, false}};
  for (const Case& k : cases) {
    CInstance* burst =
        BurstLevel(Layout().Body(1100, 620).Enemy(0, 0, 400, 300, kCircleBurst), "obj_circleBurst_multi");
    game_.Run(k.frames);
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "stun", k.stun);
    const double life = game_.Real(first, "life");
    // The body's box edge lies `offset` pixels right of the centre: inside the grown square only.
    Place(first, game_.Real(burst, "x") + k.offset + (game_.Real(first, "x") - game_.Real(first, "bbox_left")),
          game_.Real(burst, "y"));
    game_.Run(1);
    EXPECT_EQ(game_.Real(first, "life"), k.dies ? life - 1 : life) << k.frames << " " << k.stun;
  }
  ExpectNoErrors();
}

// A popped burst leaves no ring shape behind. The burst has no Room End event: one whose room ends
// while it lives leaves its shapes as they are.
TEST_F(BurstEnemy, TheRingShapesGoWithAPoppedBurstAndStayAtARoomEnd) {
  auto paths = [&](CInstance* burst) {
    std::vector<double> ids;
    for (int32_t k = 0; k < 5; ++k) ids.push_back(game_.Real(burst, "path", k));
    return ids;
  };
  auto allGone = [&](const std::vector<double>& ids) {
    for (double id : ids)
      if (game_.Call("path_exists", {id}) > 0.5) return false;
    return true;
  };
  CInstance* burst = BurstLevel(Layout().Body(1100, 620).Enemy(0, 0, 400, 300, kCircleBurst), "obj_circleBurst_multi");
  ASSERT_NE(burst, nullptr);
  std::vector<double> ids = paths(burst);
  for (double id : ids) EXPECT_GT(game_.Call("path_exists", {id}), 0.5);
  Loose(SecondBody(), game_.Real(burst, "x"), game_.Real(burst, "y"));
  game_.Run(1);
  EXPECT_TRUE(allGone(ids));

  burst = BurstLevel(Layout().Body(1100, 620).Enemy(0, 0, 400, 300, kCircleBurst), "obj_circleBurst_multi");
  ids = paths(burst);
  BurstLevel(Layout().Body(1100, 620).Enemy(0, 0, 400, 300, kCircleBurst), "obj_circleBurst_multi");
  for (double id : ids) EXPECT_GT(game_.Call("path_exists", {id}), 0.5) << "the room ended with the burst alive";
  ExpectNoErrors();
}

// ---- The stationary burst ----

// Its clock, counted in its steps, one a frame, against the room speed: the first timed burst (eight
// bullets at 3 and six at 0.4) comes three seconds after creation, Alarm 2's eight follow 15 steps
// later, and the clock restarts a second after the burst; in a level at 60 frames a second the burst
// comes at count 300 and the restart 60 frames after it.
TEST_F(BurstEnemy, TheStationaryBurstFiresOnItsClock) {
  CInstance* burst =
      BurstLevel(Layout().Body(1200, 680).Wall(0, 0, 400, 300, kStationaryWall), "obj_motionless_circleBurst");
  ASSERT_NE(burst, nullptr);
  for (int32_t f = 0; f < 400 && game_.Real(burst, "counter") < 299; ++f) game_.Run(1);
  ASSERT_EQ(game_.Real(burst, "counter"), 299);
  const int32_t fast = SmallBullets(3), slow = SmallBullets(0.4);
  game_.Run(1);
  EXPECT_EQ(SmallBullets(3), fast + 8);
  EXPECT_EQ(SmallBullets(0.4), slow + 6);
  game_.Run(14);
  EXPECT_EQ(SmallBullets(3), fast + 8);
  game_.Run(1);
  EXPECT_EQ(SmallBullets(3), fast + 16);
  game_.Run(44);
  EXPECT_EQ(game_.Real(burst, "counter"), 359);
  game_.Run(1);
  EXPECT_EQ(game_.Real(burst, "counter"), 0);
  ExpectNoErrors();
}

// The second body coming near one stationary burst makes both fire their rings of 20 once; it
// pops the one it touches, and the first body dies in the grown square.
TEST_F(BurstEnemy, TheStationaryBurstsRingOnceAndArePopped) {
  CInstance* burst =
      BurstLevel(Layout().Body(1200, 680).Wall(0, 0, 300, 300, kStationaryWall).Wall(0, 0, 800, 300, kStationaryWall),
                 "obj_motionless_circleBurst");
  ASSERT_NE(burst, nullptr);
  ASSERT_EQ(game_.Count("obj_motionless_circleBurst"), 2);
  // The bursts' timed rings of their first seconds pass the first body by in its corner.
  CInstance* first = game_.First("obj_player");
  auto safe = [&](int32_t frames) {
    for (int32_t f = 0; f < frames; ++f) {
      game_.Set(first, "invulnerability", 1);
      game_.Run(1);
    }
  };
  safe(310);
  CInstance* second = SecondBody();
  const int32_t fast = SmallBullets(3);
  Loose(second, game_.Real(burst, "x") + 80, game_.Real(burst, "y"));
  safe(1);
  EXPECT_EQ(SmallBullets(3), fast + 40);
  for (CInstance* each : game_.Instances("obj_motionless_circleBurst")) EXPECT_EQ(game_.Real(each, "player_near"), 1);
  safe(1);
  EXPECT_EQ(SmallBullets(3), fast + 40);

  game_.Set(first, "invulnerability", 0);
  const double life = game_.Real(first, "life");
  CInstance* other = game_.Instances("obj_motionless_circleBurst").back();
  Place(first, game_.Real(other, "x") + 20, game_.Real(other, "y"));
  game_.Run(1);
  EXPECT_EQ(game_.Real(first, "life"), life - 1);

  Loose(second, game_.Real(burst, "x"), game_.Real(burst, "y"));
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_motionless_circleBurst"), 1);
  ExpectNoErrors();
}

// The stationary burst's kill rules read the first obj_player and the first obj_player2, whatever
// partner the body names: a body carrying its power-up dies in the square while the second body is
// free, also when its own partner link names no instance.
TEST_F(BurstEnemy, TheStationaryBurstsKillRulesReadTheFirstBodyOfEachKind) {
  CInstance* burst =
      BurstLevel(Layout().Body(1200, 680).Wall(0, 0, 400, 300, kStationaryWall), "obj_motionless_circleBurst");
  ASSERT_NE(burst, nullptr);
  CInstance* first = game_.First("obj_player");
  for (int32_t f = 0; f < 310; ++f) {
    game_.Set(first, "invulnerability", 1);
    game_.Run(1);
  }
  ASSERT_LE(game_.Real(burst, "spawnGrow"), 1e-9);
  CInstance* second = SecondBody();
  ASSERT_NE(second, nullptr);
  game_.SetText(second, "state", "free");
  game_.Set(first, "player2_powerup", 1);
  game_.Set(first, "player2", -4);
  game_.Set(first, "invulnerability", 0);
  ASSERT_EQ(game_.Real(first, "stun"), 0);
  const double life = game_.Real(first, "life");
  Place(first, game_.Real(burst, "x") + 20, game_.Real(burst, "y"));
  game_.Run(1);
  EXPECT_EQ(game_.Real(first, "life"), life - 1);
  ExpectNoErrors();
}

// A level of a stationary burst and a square wall plays to its end: the square painted and the
// burst popped by the second body, the level is complete.
TEST_F(BurstEnemy, ALevelWithAStationaryBurstCompletes) {
  CInstance* burst =
      BurstLevel(Layout().Body(1200, 680).Wall(0, 0, 300, 300, kStationaryWall).Wall(0, 0, 640, 500, kSquareWall),
                 "obj_motionless_circleBurst");
  ASSERT_NE(burst, nullptr);
  CInstance* first = game_.First("obj_player");
  Place(first, 656, 516);
  game_.Run(30);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  Loose(SecondBody(), game_.Real(burst, "x"), game_.Real(burst, "y"));
  Place(first, 1200, 680);
  for (int32_t f = 0; f < 300 && game_.GlobalText("gameState") != "complete"; ++f) game_.Run(1);
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
