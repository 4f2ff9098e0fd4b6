// The roaming enemies played in levels that place them: the bouncing orbs against the room's borders
// and the layer's square walls, their cooldown, rings and contacts and their fade at the level's end;
// the straight shooter's spawn, charge, cue and seeking shot, its crush and its kill; the triangle
// goon's collapse to a triangle, its charge and regrowth, its kill and its end with the level.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "content/Game_Code.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

constexpr int32_t kSmallOrb = 5, kLargeOrb = 6, kShooter = 7, kGoon = 8;  // the layout's enemy types
constexpr int32_t kSquareWall = 0, kSmallCircleWall = 1;
constexpr double kSmallBullet = 2, kNormalBullet = 0;

class RoamingEnemy : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("numParticlePaint", 10);
    for (const char* colour :
         {"seeker_color1", "seeker_color2", "seeker_color3", "seeker_color4", "dots_lines_color", "dots_lines_bgColor"})
      game_.SetGlobal(colour, 0x00FF00);
    SetLevelFlowGlobals();
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  // Pool bullets in flight of one kind.
  int32_t PoolBullets(double kind) {
    CInstance* pool = game_.First("obj_projectile_controller");
    int32_t n = 0;
    for (int32_t s = 0; pool && s < int32_t(game_.Real(pool, "projs_max")); ++s)
      if (game_.Real(pool, "projs_active", s) == 1 && game_.Real(pool, "projs_type", s) == kind) ++n;
    return n;
  }
  // Puts the instance at (x, y) with velocity (h, v) and the bounce cooldown spent.
  void Place(CInstance* i, double x, double y, double h, double v) {
    game_.Set(i, "x", x);
    game_.Set(i, "y", y);
    game_.Set(i, "hspeed", h);
    game_.Set(i, "vspeed", v);
    game_.Set(i, "count", 20);
  }
  // Paints the level's walls by taking the first body over each listed point, then back away.
  void PaintAt(std::initializer_list<std::pair<double, double>> points) {
    CInstance* body = game_.First("obj_player");
    for (const auto& [x, y] : points) {
      game_.Set(body, "x", x);
      game_.Set(body, "y", y);
      game_.Run(2);
    }
  }
};

// ---- Orbs ----

// The square walls of the orb's cell turn it by the first probe that touches (up, right, left, down),
// each wall once; walls of other kinds and of inactive groups pass through. Each case is one step
// from a standstill at (x, y) with the velocity (1.5, 1.5).
TEST_F(RoamingEnemy, OrbsBounceOffTheLayersSquareWallsByProbeOrder) {
  struct Case {
    const char* what;
    double wallX, wallY, wallType;
    double x, y;
    double hspeed, vspeed;  // after the step
  };
  const Case cases[] = {
      {"a wall above", 320, 256, kSquareWall, 336, 318, 1.5, -1.5},
      {"a wall above and to the right: the upward probe only", 352, 256, kSquareWall, 336, 316, 1.5, -1.5},
      {"a wall to the right", 384, 320, kSquareWall, 351, 336, -1.5, 1.5},
      {"a wall to the left", 256, 320, kSquareWall, 321, 336, -1.5, 1.5},
      {"a wall below", 320, 384, kSquareWall, 336, 351, 1.5, -1.5},
      {"a circular wall passes through", 336, 256, kSmallCircleWall, 336, 318, 1.5, 1.5},
      {"no wall near", 640, 256, kSquareWall, 336, 318, 1.5, 1.5},
  };
  for (const Case& k : cases) {
    game_.Call("random_set_seed", {1});
    CInstance* layer =
        PlayLevel(Layout().Body(1200, 680).Wall(0, 0, k.wallX, k.wallY, k.wallType).Enemy(0, 0, 900, 500, kSmallOrb));
    ASSERT_NE(layer, nullptr) << k.what;
    CInstance* orb = game_.First("obj_orb64_multi");
    ASSERT_NE(orb, nullptr) << k.what;
    Place(orb, k.x, k.y, 1.5, 1.5);
    game_.Set(orb, "j", -1);
    game_.Run(1);
    EXPECT_EQ(game_.Real(orb, "hspeed"), k.hspeed) << k.what;
    EXPECT_EQ(game_.Real(orb, "vspeed"), k.vspeed) << k.what;
    // The test's index into its cell's list is the orb's own `j`, left at the size of that list.
    const double cell =
        game_.Real(layer, "grid_num", int32_t(game_.Real(orb, "grid_x")) * 32000 + int32_t(game_.Real(orb, "grid_y")));
    EXPECT_EQ(game_.Real(orb, "j"), game_.Call("ds_list_size", {cell})) << k.what;
  }
  ExpectNoErrors();
}

// A bounce past the cooldown plays its sound and restarts the count; the ring of six small bullets
// leaves only a fully faded-in orb. The large orb's bounce at the room's border fires eight bullets.
// An orb whose cell lies beyond the grid's edge finds no walls there.
TEST_F(RoamingEnemy, OrbBouncesFireRingsOnlyAtFullAlphaAndPastTheCooldown) {
  game_.Call("random_set_seed", {1});
  PlayLevel(Layout().Body(1200, 680).Wall(0, 0, 160, 160, kSquareWall).Enemy(0, 0, 640, 360, kSmallOrb));
  CInstance* orb = game_.First("obj_orb64_multi");
  ASSERT_NE(orb, nullptr);
  EXPECT_EQ(game_.Real(orb, "pitch"), 1);
  // Fading in: the border bounce sounds and restarts the count but fires nothing.
  ASSERT_LT(game_.Real(orb, "alpha"), 1);
  Place(orb, 20, 360, -1.5, 1.5);
  game_.Run(1);
  ASSERT_EQ(game_.Count("obj_orb64_multi"), 1);
  EXPECT_EQ(game_.Real(orb, "hspeed"), 1.5);
  EXPECT_LT(game_.Real(orb, "count"), 3);
  EXPECT_EQ(PoolBullets(kSmallBullet), 0);
  game_.Run(60);
  EXPECT_NEAR(game_.Real(orb, "alpha"), 1, 1e-9);
  // Within the cooldown: the orb turns without a ring.
  Place(orb, 640, 20, 1.5, -1.5);
  game_.Set(orb, "count", 5);
  game_.Run(1);
  EXPECT_EQ(game_.Real(orb, "vspeed"), 1.5);
  EXPECT_EQ(PoolBullets(kSmallBullet), 0);
  // Past it, in view: six bullets. Beyond the right edge (its cell outside the grid) it just turns.
  Place(orb, 1270, 360, 1.5, 1.5);
  game_.Run(1);
  EXPECT_EQ(game_.Real(orb, "hspeed"), -1.5);
  EXPECT_EQ(PoolBullets(kSmallBullet), 6);

  PlayLevel(Layout().Body(1200, 680).Wall(0, 0, 160, 160, kSquareWall).Enemy(0, 0, 640, 360, kLargeOrb));
  CInstance* large = game_.First("obj_orb128_multi");
  ASSERT_NE(large, nullptr);
  game_.Run(61);
  Place(large, 640, 700, 1.6, 1.6);
  game_.Run(1);
  EXPECT_FLOAT_EQ(game_.Real(large, "vspeed"), -1.6);
  EXPECT_EQ(PoolBullets(kNormalBullet), 8);
  ExpectNoErrors();
}

// Touching a small orb hurts the first body at once, though no bullet has named its body yet; the
// large orb is harmless while it fades in. When the level completes the orbs fade out and go.
TEST_F(RoamingEnemy, OrbsHurtTheFirstBodyAndFadeOutWhenTheLevelIsComplete) {
  for (int32_t type : {kSmallOrb, kLargeOrb}) {
    game_.Call("random_set_seed", {1});
    PlayLevel(Layout().Body(1200, 680).Wall(0, 0, 160, 160, kSquareWall).Enemy(0, 0, 640, 360, type));
    const char* object = type == kSmallOrb ? "obj_orb64_multi" : "obj_orb128_multi";
    CInstance* orb = game_.First(object);
    ASSERT_NE(orb, nullptr);
    CInstance* body = game_.First("obj_player");
    const double life = game_.Real(body, "life");
    game_.Set(orb, "hspeed", 0);
    game_.Set(orb, "vspeed", 0);
    game_.Set(body, "x", game_.Real(orb, "x") + 10);
    game_.Set(body, "y", game_.Real(orb, "y"));
    game_.Run(1);
    EXPECT_EQ(game_.Real(body, "life"), type == kSmallOrb ? life - 1 : life) << object;
    game_.Set(body, "x", 1200);
    game_.Set(body, "y", 680);
    game_.Set(body, "stun", 0);
    game_.Set(body, "invulnerability", 0);
    game_.Run(70);
    ASSERT_NEAR(game_.Real(orb, "alpha"), 1, 1e-9) << object;
    if (type == kLargeOrb) {
      game_.Set(body, "x", game_.Real(orb, "x") + 10);
      game_.Set(body, "y", game_.Real(orb, "y"));
      game_.Run(1);
      EXPECT_EQ(game_.Real(body, "life"), life - 1) << object;
    }
    if (type == kLargeOrb) continue;
    // The level completes once its one wall is painted; the orb fades for 60 steps, then goes.
    PaintAt({{176, 176}});
    game_.Set(body, "x", 1200);
    for (int32_t f = 0; f < 200 && game_.GlobalText("gameState") != "complete"; ++f) game_.Run(1);
    ASSERT_EQ(game_.GlobalText("gameState"), "complete") << object;
    EXPECT_EQ(game_.Count(object), 1);
    game_.Run(65);
    EXPECT_EQ(game_.Count(object), 0) << object;
  }
  ExpectNoErrors();
}

// The small orb's bounce burst counts its ring in `i` and keeps each bullet's angle where the code
// that runs it names it: the bounce action in `tempx`, the orb's own collision with a placed wall in
// `dir`. (No room of the game places walls beside an orb; the collision event is run here as the
// engine runs it when the orb overlaps one.)
TEST_F(RoamingEnemy, TheSmallOrbsRingAnglesGoWhereTheirCodeKeepsThem) {
  game_.Call("random_set_seed", {1});
  PlayLevel(Layout().Body(1200, 680).Wall(0, 0, 160, 160, kSquareWall).Enemy(0, 0, 640, 360, kSmallOrb));
  CInstance* orb = game_.First("obj_orb64_multi");
  ASSERT_NE(orb, nullptr);
  game_.Run(61);
  ASSERT_NEAR(game_.Real(orb, "alpha"), 1, 1e-9);
  const struct {
    bool border;
    const char* kept;
    const char* untouched;
  } cases[] = {{false, "dir", "tempx"}, {true, "tempx", "dir"}};
  for (const auto& k : cases) {
    game_.Set(orb, "tempx", -1);
    game_.Set(orb, "dir", -1);
    game_.Set(orb, "i", -1);
    const int32_t before = PoolBullets(kSmallBullet);
    if (k.border) {
      Place(orb, 1270, 360, 1.5, 1.5);
      game_.Set(orb, "count", 20);
      game_.Run(1);
    } else {
      Place(orb, 640, 360, 1.5, 1.5);
      game_.Set(orb, "count", 20);
      code::pvl_Object_obj_orb64_multi_Collision_214(orb, orb);
    }
    EXPECT_EQ(PoolBullets(kSmallBullet) - before, 6) << k.kept;
    EXPECT_EQ(game_.Real(orb, "i"), 6) << k.kept;
    EXPECT_EQ(game_.Real(orb, k.kept), 300) << k.kept;
    EXPECT_EQ(game_.Real(orb, k.untouched), -1) << k.kept;
  }
  ExpectNoErrors();
}

// ---- Straight shooter ----

// It stands through its 100-step spawn, starts charging at once with the body within 500 pixels,
// shows the cue 0.9 seconds into the charge and fires one seeking bullet just past a second: it steps
// once a frame, so in a level at 60 frames a second on the 54th and the 61st frame. The second body
// destroys it with a white flash and a burst of particleAmount x 4 particles, as it came in, and the
// level, its wall painted, completes.
TEST_F(RoamingEnemy, TheStraightShooterChargesCuesFiresAndIsCrushed) {
  game_.SetGlobal("numParticlePaint", 1);  // another particle count, which the shooter does not take
  game_.SetGlobal("particleAmount", 10);
  game_.Call("random_set_seed", {1});
  CInstance* layer =
      PlayLevel(Layout().Body(640, 620).Wall(0, 0, 160, 160, kSquareWall).Enemy(0, 0, 640, 300, kShooter));
  ASSERT_NE(layer, nullptr);
  CInstance* shooter = game_.First("obj_straightshot_multi");
  ASSERT_NE(shooter, nullptr);
  CInstance* level = game_.First("obj_level_controller");
  EXPECT_EQ(game_.Real(level, "enemy_count"), 1);
  int32_t steps = 0;
  while (game_.Real(shooter, "mode") != 1 && steps < 200) {
    EXPECT_EQ(game_.Real(shooter, "speed"), 0);
    game_.Run(1);
    ++steps;
  }
  ASSERT_EQ(game_.Real(shooter, "mode"), 1);
  const int32_t cues = game_.Count("obj_wall_growfade");
  game_.Run(53);
  EXPECT_EQ(game_.Count("obj_wall_growfade"), cues);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_wall_growfade"), cues + 1);
  game_.Run(6);
  EXPECT_EQ(game_.Count("obj_projectileSeeking"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_projectileSeeking"), 1);
  EXPECT_EQ(game_.Real(shooter, "mode"), 0);
  EXPECT_NEAR(game_.Real(shooter, "grow"), 61 * 0.4 + 0.4 - 1, 1.5);

  for (CInstance* bullet : game_.Instances("obj_projectileSeeking")) Command_InstanceDestroy(bullet);
  PaintAt({{176, 176}});
  CInstance* body = game_.First("obj_player");
  game_.Set(body, "x", 1200);
  game_.Set(body, "y", 680);
  // Once the swell of the shot has gone down, the diamond is at its full size again.
  game_.Run(60);
  game_.Set(body, "player2_powerup", 1);
  CInstance* second = game_.Find(game_.Real(body, "player2"));
  ASSERT_NE(second, nullptr);
  game_.SetText(second, "state", "free");
  game_.Set(second, "x", game_.Real(shooter, "x") + 10);
  game_.Set(second, "y", game_.Real(shooter, "y"));
  const int32_t particles = game_.Count("obj_wallParticles");
  std::set<double> flashesBefore;
  for (CInstance* f : game_.Instances("obj_flashWall")) flashesBefore.insert(game_.Real(f, "id"));
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_straightshot_multi"), 0);
  EXPECT_GT(game_.Count("obj_wallParticles") - particles, 30);  // 40 new, less any that ended
  std::vector<CInstance*> deathFlashes;
  for (CInstance* f : game_.Instances("obj_flashWall"))
    if (!flashesBefore.count(game_.Real(f, "id"))) deathFlashes.push_back(f);
  ASSERT_EQ(deathFlashes.size(), 1u);
  EXPECT_EQ(game_.Real(deathFlashes[0], "color"), 16777215);
  game_.SetGlobal("numParticlePaint", 10);
  EXPECT_EQ(game_.Real(level, "enemy_count"), 0);
  for (int32_t f = 0; f < 200 && game_.GlobalText("gameState") != "complete"; ++f) game_.Run(1);
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  ExpectNoErrors();
}

// The first body dies in the diamond by rule A (its second body free, whatever kind of number names
// it) or B (no power-up), never when stunned.
TEST_F(RoamingEnemy, TheStraightShooterKillsTheFirstBody) {
  struct Case {
    const char* name;
    double stun, powerup;
    const char* secondState;
    bool wholeNumberId, dies;
  };
  const Case cases[] = {
      {"rule B: no power-up", 0, 0, "touchingPlayer", false, true},
      {"stunned", 1, 0, "touchingPlayer", false, false},
      {"rule A: second body free", 0, 1, "free", false, true},
      {"rule A: second body free, named by a whole number", 0, 1, "free", true, true},
      {"neither rule", 0, 1, "touchingPlayer", false, false},
  };
  for (const Case& k : cases) {
    game_.Call("random_set_seed", {1});
    PlayLevel(Layout().Body(1100, 620).Wall(0, 0, 160, 160, kSquareWall).Enemy(0, 0, 400, 300, kShooter));
    CInstance* shooter = game_.First("obj_straightshot_multi");
    ASSERT_NE(shooter, nullptr);
    game_.Run(100);
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "stun", k.stun);
    game_.Set(first, "player2_powerup", k.powerup);
    game_.SetText(game_.Find(game_.Real(first, "player2")), "state", k.secondState);
    if (k.wholeNumberId) SecondBodyByWholeNumber(first);
    const double life = game_.Real(first, "life");
    game_.Set(first, "x", game_.Real(shooter, "x") + 10);
    game_.Set(first, "y", game_.Real(shooter, "y"));
    game_.Run(1);
    EXPECT_EQ(game_.Real(first, "life"), k.dies ? life - 1 : life) << k.name;
  }
  ExpectNoErrors();
}

// ---- Triangle goon ----

// The goon roams for 120 steps (two seconds at the level's 60 frames a second, where it takes its
// times from the room speed: four at 120), then with the body within 400 pixels sheds its sides one
// by one (the radius shrinking with them) to a triangle, charges, and grows its 24 sides back before
// it roams again; its body path always holds the reference point, the vertices and the closing point.
TEST_F(RoamingEnemy, TheGoonCollapsesToATriangleChargesAndGrowsBack) {
  game_.Call("random_set_seed", {1});
  PlayLevel(Layout().Body(1000, 360).Wall(0, 0, 160, 160, kSquareWall).Enemy(0, 0, 700, 360, kGoon));
  CInstance* goon = game_.First("obj_triangle_goon_multi");
  ASSERT_NE(goon, nullptr);
  EXPECT_EQ(game_.Object("obj_triangle_goon_multi"), 241);
  EXPECT_EQ(game_.Real(goon, "mode_1_count_end"), 120);
  EXPECT_EQ(game_.Real(goon, "count_end_min"), 2);
  CInstance* body = game_.First("obj_player");
  auto keepBodyNear = [&] {
    game_.Set(body, "x", game_.Real(goon, "x") + 250);
    game_.Set(body, "y", game_.Real(goon, "y"));
    game_.Set(body, "stun", 0);
  };
  int32_t steps = 0;
  for (; game_.Real(goon, "mode") == 0 && steps < 600; ++steps) {
    keepBodyNear();
    game_.Run(1);
    EXPECT_EQ(game_.Real(goon, "sides"), 24);
  }
  ASSERT_EQ(game_.Real(goon, "mode"), 1);
  EXPECT_GE(steps, 120);
  double lastSides = 24;
  for (; game_.Real(goon, "mode") == 1 && steps < 1000; ++steps) {
    keepBodyNear();
    game_.Run(1);
    const double sides = game_.Real(goon, "sides");
    EXPECT_GE(lastSides - sides, 0);
    EXPECT_LE(lastSides - sides, 1);
    lastSides = sides;
    EXPECT_EQ(game_.Call("path_get_number", {game_.Real(goon, "path")}), sides + 2);
  }
  ASSERT_EQ(game_.Real(goon, "mode"), 2);
  EXPECT_EQ(game_.Real(goon, "sides"), 3);
  EXPECT_NEAR(game_.Real(goon, "length"), 15, 1e-9);
  for (; game_.Real(goon, "mode") != 0 && steps < 3000; ++steps) {
    game_.Set(body, "x", 1200);
    game_.Set(body, "y", 40);
    game_.Run(1);
  }
  EXPECT_EQ(game_.Real(goon, "mode"), 0);
  EXPECT_EQ(game_.Real(goon, "sides"), 24);
  EXPECT_EQ(game_.Real(goon, "length"), 30);
  ExpectNoErrors();
}

// Touching the goon hurts the first body; the goon goes when the level completes, its path with it.
TEST_F(RoamingEnemy, TheGoonKillsTheFirstBodyAndGoesWithTheLevel) {
  game_.Call("random_set_seed", {1});
  PlayLevel(Layout().Body(1000, 360).Wall(0, 0, 160, 160, kSquareWall).Enemy(0, 0, 700, 360, kGoon));
  CInstance* goon = game_.First("obj_triangle_goon_multi");
  ASSERT_NE(goon, nullptr);
  const double path = game_.Real(goon, "path");
  CInstance* body = game_.First("obj_player");
  const double life = game_.Real(body, "life");
  game_.Set(body, "x", game_.Real(goon, "x") + 5);
  game_.Set(body, "y", game_.Real(goon, "y"));
  game_.Run(1);
  EXPECT_EQ(game_.Real(body, "life"), life - 1);
  game_.Set(body, "stun", 0);
  game_.Set(body, "invulnerability", 0);
  PaintAt({{176, 176}});
  game_.Set(body, "x", 1200);
  game_.Set(body, "y", 40);
  for (int32_t f = 0; f < 200 && game_.GlobalText("gameState") != "complete"; ++f) game_.Run(1);
  ASSERT_EQ(game_.GlobalText("gameState"), "complete");
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_triangle_goon_multi"), 0);
  EXPECT_EQ(game_.Call("path_exists", {path}), 0);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
