// The enemies that aim at the first body, played in levels that place them, once both bodies are
// gone while the level plays on: each keeps the heading it had, fires nothing and runs without an
// error. (The orange, which turns toward its chase point, is played in the turtle suite.)
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "LevelRoom.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

struct WithoutABodyCase {
  const char* name;
  const char* object;
  double type;             // the layout's enemy type
  double x, y;             // where the layout places it
  double bodyX, bodyY;     // and the first body
  bool squareWall;         // the level holds a square wall too
  const char* spawnInset;  // a variable that falls to 0 over the enemy's spawn (or none)
  int32_t spawnSteps;      // the steps it is given to do so, or that its spawn takes
  double mode, counter;    // set as the bodies go (-1: left as they are)
  int32_t steps;           // then played
  double modeAfter;        // the mode it is in then
  double counterAfter;     // and its counter (-1: not looked at)
};
void PrintTo(const WithoutABodyCase& k, std::ostream* out) { *out << k.name; }

// The turtle of the multi-layer levels, the straight shooter (low in the room, so
// that its heading up keeps it clear of the top edge, which would turn it) and the moving burst (in
// the middle of a charge when the bodies go).
const WithoutABodyCase kCases[] = {
    {"Turtle", "obj_turtle_multi", 1, 500, 296, 1200, 680, false, "grow", 100, -1, 0, 300, 0, 300},
    {"StraightShooter", "obj_straightshot_multi", 7, 400, 660, 1100, 620, true, nullptr, 0, -1, -1, 200, 0, -1},
    {"Burst", "obj_circleBurst_multi", 3, 400, 300, 1100, 620, false, nullptr, 305, 1, 200, 2, 0, -1},
};

class EnemyWithoutABody : public LevelRoom, public ::testing::WithParamInterface<WithoutABodyCase> {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    // No voice left sounding by earlier tests takes the place of the enemies' sounds.
    game_.Call("audio_stop_all", {});
    // The globals the global controller sets at the game's start.
    game_.SetGlobal("numParticlePaint", 10);
    game_.SetGlobal("particleAmount", 10);
    game_.SetGlobal("totalEnemies", 0);
    game_.SetGlobal("circle_burst_color", 0x5500DE);
    for (const char* colour :
         {"seeker_color1", "seeker_color2", "seeker_color3", "seeker_color4", "dots_lines_color", "dots_lines_bgColor"})
      game_.SetGlobal(colour, 0x00FF00);
    SetLevelFlowGlobals();
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  // The bullets of the pool in flight, of any kind.
  int32_t PoolBullets() {
    CInstance* pool = game_.First("obj_projectile_controller");
    int32_t n = 0;
    for (int32_t s = 0; pool && s < int32_t(game_.Real(pool, "projs_max")); ++s)
      n += game_.Real(pool, "projs_active", s) == 1;
    return n;
  }
};

TEST_P(EnemyWithoutABody, KeepsItsHeadingAndHoldsItsFire) {
  const WithoutABodyCase& k = GetParam();
  game_.Call("random_set_seed", {1});
  Layout layout;
  layout.Body(k.bodyX, k.bodyY);
  if (k.squareWall) layout.Wall(0, 0, 160, 160, 0);
  PlayLevel(layout.Enemy(0, 0, k.x, k.y, k.type));
  CInstance* enemy = game_.First(k.object);
  ASSERT_NE(enemy, nullptr);
  for (int32_t f = 0; f < k.spawnSteps && !(k.spawnInset && game_.Real(enemy, k.spawnInset) <= 1e-9); ++f) game_.Run(1);
  if (k.spawnInset) ASSERT_LE(game_.Real(enemy, k.spawnInset), 1e-9) << "the spawn has not ended";

  for (const char* body : {"obj_player", "obj_player2"})
    for (CInstance* i : game_.Instances(body)) Command_InstanceDestroy(i);
  game_.Set(enemy, "direction", 90);
  if (k.mode >= 0) game_.Set(enemy, "mode", k.mode);
  if (k.counter >= 0) game_.Set(enemy, "counter", k.counter);
  const int32_t bullets = PoolBullets();
  for (int32_t f = 0; f < k.steps; ++f) {
    // The level plays on: with both bodies gone it is over ("dead"), and its enemies stand still.
    game_.SetGlobal("gameState", "active");
    game_.Run(1);
    ASSERT_EQ(game_.Real(enemy, "direction"), 90) << "step " << f;
  }
  EXPECT_EQ(game_.Real(enemy, "mode"), k.modeAfter);
  if (k.counterAfter >= 0) EXPECT_EQ(game_.Real(enemy, "counter"), k.counterAfter);
  EXPECT_EQ(PoolBullets(), bullets);
  EXPECT_EQ(game_.Count("obj_projectile"), 0);
  EXPECT_EQ(game_.Count("obj_projectileSeeking"), 0);
  ExpectNoErrors();
}

INSTANTIATE_TEST_SUITE_P(Enemies, EnemyWithoutABody, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WithoutABodyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace gametest
