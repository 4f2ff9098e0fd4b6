// The triangle prince played in levels that place it: its pawn formation turning with it, its corner
// volleys, the pawns painted by the first body waking it with a ring, its spin-down, the second
// body's killing touch with the babies it releases, and the triangle prince's own level played to
// its end.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "RunDigest.h"
#include "enemies/prince_formation.h"
#include "facade/Game_Facade.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

constexpr int32_t kPrince = 4;  // the layout's enemy type of the triangle prince
constexpr double kPlainBullet = 0, kEps = 1e-6;

class Prince : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("numParticlePaint", 10);
    // The globals the global controller sets at the game's start.
    game_.SetGlobal("particleAmount", 10);
    game_.SetGlobal("totalEnemies", 0);
    SetLevelFlowGlobals();
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  CInstance* PrinceLevel(double x = 400, double y = 300) {
    game_.Call("random_set_seed", {1});
    PlayLevel(Layout().Body(1100, 650).Enemy(0, 0, x, y, kPrince));
    CInstance* prince = game_.First("obj_triangle_prince_multi");
    EXPECT_NE(prince, nullptr);
    return prince;
  }
  CInstance* Pawn(CInstance* prince, int32_t k) { return game_.Find(game_.Real(prince, "pawn", k)); }
  // Pool bullets of a kind in flight.
  int32_t Bullets(double kind, double speed) {
    CInstance* pool = game_.First("obj_projectile_controller");
    if (!pool) return 0;
    int32_t n = 0;
    for (int32_t s = 0; s < int32_t(game_.Real(pool, "projs_max")); ++s)
      if (game_.Real(pool, "projs_active", s) == 1 && game_.Real(pool, "projs_type", s) == kind &&
          std::abs(game_.Real(pool, "projs_speed", s) - speed) < kEps)
        ++n;
    return n;
  }
  // Paints every pawn but the top one with the first body, its segments brought onto each anchor.
  void PaintPawns(CInstance* prince) {
    CInstance* body = game_.First("obj_player");
    for (int32_t k = 1; k < 22 && game_.Real(prince, "collision_mask") > 0; ++k) {
      CInstance* pawn = Pawn(prince, k);
      for (int32_t f = 0; f < 4 && game_.Real(pawn, "painted") == 0; ++f) {
        game_.Set(body, "x", game_.Real(pawn, "x"));
        game_.Set(body, "y", game_.Real(pawn, "y"));
        game_.Run(1);
      }
    }
    game_.Set(body, "x", 1100);
    game_.Set(body, "y", 650);
  }
};

// What the placement gives every pawn over a run through the slow turn, the wake-up and the
// spin-down, as one digest: anchors, side directions, places, turns and positions, bit for bit.
TEST_F(Prince, ThePlacementOfAFixedRunIsKeptBitForBit) {
  CInstance* prince = PrinceLevel();
  ASSERT_NE(prince, nullptr);
  const double princeId = game_.Real(prince, "id");
  RunDigest digest;
  auto record = [&] {
    for (int32_t k = 0; k < 22; ++k) {
      CInstance* pawn = game_.Find(princeId) ? Pawn(prince, k) : nullptr;
      if (!pawn) {
        digest.Add(-1);
        continue;
      }
      for (const char* field : {"apex_x", "apex_y", "angle_1", "angle_2", "side_pos", "rot", "image_angle", "x", "y"})
        digest.Add(game_.Real(pawn, field));
    }
  };
  for (int32_t f = 0; f < 60; ++f) {
    game_.Run(1);
    record();
  }
  PaintPawns(prince);
  for (int32_t f = 0; f < 150; ++f) {
    game_.Run(1);
    record();
  }
  std::printf("placement digest %016" PRIx64 "\n", digest.Value());
  EXPECT_EQ(digest.Value(), 0x9b531a2df522d0c9ULL);
  ExpectNoErrors();
}

// Narrower formations place fewer pawns: each placed pawn holds the anchor the builtins give (bit
// for bit) with its side directions and place; every pawn takes the turn and image_angle. An entry
// of the pawn list that names no instance places nothing, and a string held where an anchor goes is
// written over.
TEST_F(Prince, EveryFormationWidthPlacesItsPawnsAndTurnsTheRest) {
  CInstance* prince = PrinceLevel();
  ASSERT_NE(prince, nullptr);
  auto real = [&](const char* name) { return game_.Real(prince, name); };
  const double noone = -4, pawn1 = game_.Real(prince, "pawn", 1);
  for (int32_t sides = 1; sides <= 4; ++sides) {
    game_.Set(prince, "pawn", sides == 2 ? noone : pawn1, 1);
    game_.Set(prince, "max_sides", sides);
    game_.Set(prince, "rot", 0.3 * sides);
    game_.Set(prince, "image_angle", 7.0 * sides);
    for (int32_t k = 0; k < 22; ++k)
      for (const char* field : {"apex_x", "apex_y", "rot"}) game_.Set(Pawn(prince, k), field, -1);
    game_.SetText(Pawn(prince, 5), "apex_x", "written over");
    {
      pvl::Ctx c("placement", prince, prince);
      prince::PlacePawns(c);
    }
    // The formation, worked out with the builtins.
    const double rot = real("rot"), turn = game_.Call("radtodeg", {rot}), side = real("side_length");
    struct Anchor {
      bool placed = false;
      double x = -1, y = -1, first = 0, second = 0, pos = 0;
    } want[22];
    auto put = [&](int32_t k, double x, double y, const char* first, const char* second, int32_t pos) {
      want[k] = {true, x, y, first ? real(first) : 0, second ? real(second) : 0, double(pos)};
    };
    auto along = [&](double from, const char* fn, double len, const char* angle) {
      return from + game_.Call(fn, {len, real(angle) + turn});
    };
    const double ax = real("x") - real("length") * game_.Call("sin", {rot});
    const double ay = real("y") - real("length") * game_.Call("cos", {rot});
    const double bx = real("x") - real("length_2") * game_.Call("sin", {rot});
    const double by = real("y") - real("length_2") * game_.Call("cos", {rot});
    put(0, ax, ay, nullptr, nullptr, 0);
    put(9, bx, by, nullptr, nullptr, 0);
    double x4 = 0, y4 = 0;
    for (int32_t k = 1; k <= sides; ++k) {
      x4 = along(ax, "lengthdir_x", side * k, "angle_4");
      y4 = along(ay, "lengthdir_y", side * k, "angle_4");
      put(k, x4, y4, "angle_4", "angle_3", k);
    }
    for (int32_t m = 1; m < sides; ++m) {
      const double x = along(x4, "lengthdir_x", side * m, "angle_7"), y = along(y4, "lengthdir_y", side * m, "angle_7");
      put(15 + m, x, y, "angle_4", "angle_3", m);
      if (m > 1) put(18 + m, x, y, "angle_4", "angle_6", m);
    }
    for (int32_t k = 1; k <= sides; ++k)
      put(4 + k, along(ax, "lengthdir_x", side * k, "angle_3"), along(ay, "lengthdir_y", side * k, "angle_3"),
          "angle_4", "angle_3", k);
    for (int32_t k = 1; k < sides; ++k) {
      put(9 + k, along(bx, "lengthdir_x", side * k, "angle_4"), along(by, "lengthdir_y", side * k, "angle_4"),
          "angle_2", "angle_1", k);
      put(12 + k, along(bx, "lengthdir_x", side * k, "angle_3"), along(by, "lengthdir_y", side * k, "angle_3"),
          "angle_2", "angle_1", k);
    }
    for (int32_t k = 0; k < 22; ++k) {
      CInstance* pawn = Pawn(prince, k);
      const bool named = k != 1 || sides != 2;
      if (!pawn) {
        EXPECT_FALSE(named) << k;
        continue;
      }
      const Anchor& a = want[k];
      EXPECT_EQ(game_.Real(pawn, "apex_x"), a.placed && named ? a.x : -1) << sides << " sides, pawn " << k;
      EXPECT_EQ(game_.Real(pawn, "apex_y"), a.placed && named ? a.y : -1) << sides << " sides, pawn " << k;
      EXPECT_EQ(game_.Real(pawn, "rot"), named ? rot : -1) << sides << " sides, pawn " << k;
      if (!a.placed || !named) continue;
      EXPECT_EQ(game_.Real(pawn, "side_pos"), a.pos) << sides << " sides, pawn " << k;
      EXPECT_EQ(game_.Real(pawn, "image_angle"), real("image_angle")) << sides << " sides, pawn " << k;
      if (k != 0 && k != 9) {
        EXPECT_EQ(game_.Real(pawn, "angle_1"), a.first) << sides << " sides, pawn " << k;
        EXPECT_EQ(game_.Real(pawn, "angle_2"), a.second) << sides << " sides, pawn " << k;
      }
    }
    EXPECT_EQ(real("i"), sides);
    EXPECT_EQ(real("j"), sides);
  }
  ExpectNoErrors();
}

// Every step the anchors are the unturned formation turned by the prince's `rot` about its centre:
// the apex A, B two rows below, pawn 4 and 8 at the bottom corners, 16 and 12 beside pawn 4.
TEST_F(Prince, PawnAnchorsTurnWithThePrince) {
  CInstance* prince = PrinceLevel();
  ASSERT_NE(prince, nullptr);
  ASSERT_EQ(game_.Count("obj_pawn_up"), 12);
  ASSERT_EQ(game_.Count("obj_pawn_down"), 10);
  struct Anchor {
    int32_t pawn;
    double x, y;  // at rot 0, with the prince at (400, 300)
  } anchors[] = {{0, 400, 170.096}, {9, 400, 248.038},  {4, 310, 325.981},
                 {8, 490, 325.981}, {16, 355, 325.981}, {12, 332.5, 364.952}};
  for (int32_t round = 0; round < 2; ++round) {
    const double rot = game_.Real(prince, "rot");
    EXPECT_GT(rot, 0);
    for (const Anchor& a : anchors) {
      const double dx = a.x - 400, dy = a.y - 300;
      // Counter-clockwise on a screen whose y axis points down.
      const double x = 400 + dx * std::cos(rot) + dy * std::sin(rot);
      const double y = 300 - dx * std::sin(rot) + dy * std::cos(rot);
      CInstance* pawn = Pawn(prince, a.pawn);
      EXPECT_NEAR(game_.Real(pawn, "apex_x"), x, 1e-3) << a.pawn;
      EXPECT_NEAR(game_.Real(pawn, "apex_y"), y, 1e-3) << a.pawn;
      EXPECT_EQ(game_.Real(pawn, "rot"), rot);
    }
    game_.Run(50);
  }
  // Pawn 19's cell is pawn 12's: the prince never places it.
  EXPECT_EQ(game_.Real(Pawn(prince, 19), "apex_x"), 800);
  ExpectNoErrors();
}

// While its pawns are unpainted the prince fires three slow bullets every 20 steps of its two-second
// firing window and starts its cycle again past four and a half seconds; it steps once a frame, so
// in a level at 60 frames a second at counter 20, 40, ... 100, in a cycle of 271 steps.
TEST_F(Prince, VolleysFireInTheWindowOfEachCycle) {
  CInstance* prince = PrinceLevel();
  ASSERT_NE(prince, nullptr);
  std::vector<double> fired;
  double last = game_.Real(prince, "counter");
  int32_t restarts = 0;
  for (int32_t f = 0; f < 550; ++f) {
    const int32_t before = Bullets(kPlainBullet, 0.4);
    game_.Run(1);
    const double counter = game_.Real(prince, "counter");
    if (counter < last) {
      EXPECT_EQ(last, 270);  // 271 is reset within its step
      ++restarts;
    }
    last = counter;
    const int32_t added = Bullets(kPlainBullet, 0.4) - before;
    if (added > 0) {
      EXPECT_EQ(added, 3) << counter;
      if (restarts == 1) fired.push_back(counter);
    }
  }
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(fired, (std::vector<double>{20, 40, 60, 80, 100}));
  ExpectNoErrors();
}

// Painted pawns wake the prince: a ring of ten, a spin-down of 277 steps that leaves it turning a
// hundredth a step; a touch of the second body then kills it, sending three babies out from 100
// pixels around it and leaving the placeholder for three seconds (180 frames of the level's 60 a
// second); the level is complete.
TEST_F(Prince, PaintedPawnsWakeThePrinceAndTheSecondBodyKillsIt) {
  CInstance* prince = PrinceLevel();
  ASSERT_NE(prince, nullptr);
  CInstance* first = game_.First("obj_player");
  const double pitch = game_.Real(prince, "pitch");
  const int32_t ring = Bullets(kPlainBullet, 0.25);
  PaintPawns(prince);
  ASSERT_LE(game_.Real(prince, "collision_mask"), 0);
  EXPECT_GT(game_.Real(prince, "pitch"), pitch);
  int32_t f = 0;
  for (; f < 5 && game_.Text(prince, "state") == "active"; ++f) game_.Run(1);
  ASSERT_EQ(game_.Text(prince, "state"), "prince");
  EXPECT_EQ(Bullets(kPlainBullet, 0.25), ring + 10);
  int32_t spin = 0;
  for (; spin < 400 && game_.Text(prince, "state") == "prince"; ++spin) game_.Run(1);
  EXPECT_EQ(spin, 277);
  EXPECT_NEAR(game_.Real(prince, "prince_side_length"), 45, 0.5);
  EXPECT_NEAR(game_.Real(prince, "prince_side_length_2"), 90, 1);
  const double rot = game_.Real(prince, "rot");
  game_.Run(1);
  EXPECT_NEAR(game_.Real(prince, "rot") - rot, 0.01, 1e-9);

  CInstance* level = game_.First("obj_level_controller");
  const double enemies = game_.Real(level, "enemy_count");
  game_.Set(first, "player2_powerup", 1);
  CInstance* second = game_.Find(game_.Real(first, "player2"));
  game_.SetText(second, "state", "free");
  game_.Set(second, "player_return_counter", 0);
  game_.Set(second, "x", 400);
  game_.Set(second, "y", 300);
  const double total = game_.GlobalReal("totalEnemies");
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_triangle_prince_multi"), 0);
  EXPECT_EQ(game_.Real(level, "enemy_count"), enemies - 1);
  ASSERT_EQ(game_.Count("obj_snake_baby"), 3);
  EXPECT_EQ(game_.Count("obj_triangle_spin"), 1);
  EXPECT_EQ(game_.GlobalReal("totalEnemies"), total + 1);
  std::vector<std::pair<double, double>> starts;
  for (CInstance* baby : game_.Instances("obj_snake_baby")) {
    CInstance* leader = game_.Find(game_.Real(baby, "projectile"));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(game_.Real(leader, "target"), 1);
    const double tx = game_.Real(leader, "target_x") - 400, ty = game_.Real(leader, "target_y") - 300;
    EXPECT_NEAR(std::hypot(tx, ty), 500, 1e-3);
  }
  EXPECT_EQ(game_.Count("obj_pawn_up") + game_.Count("obj_pawn_down"), 0) << "pawns end with their prince";
  for (f = 0; f < 400 && game_.Count("obj_triangle_spin") > 0; ++f) game_.Run(1);
  EXPECT_EQ(f, 180);
  EXPECT_EQ(game_.GlobalReal("totalEnemies"), total);
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  ExpectNoErrors();
}

// The dormant prince cannot be killed by touch, and its inner triangle kills the first body only
// once it is awake.
TEST_F(Prince, OnlyTheAwakePrinceKillsAndDies) {
  CInstance* prince = PrinceLevel();
  ASSERT_NE(prince, nullptr);
  CInstance* first = game_.First("obj_player");
  game_.Set(first, "player2_powerup", 1);
  CInstance* second = game_.Find(game_.Real(first, "player2"));
  game_.SetText(second, "state", "free");
  game_.Set(second, "player_return_counter", 0);
  game_.Set(second, "x", 400);
  game_.Set(second, "y", 300);
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_triangle_prince_multi"), 1);
  game_.Set(second, "x", 1100);
  game_.Set(second, "y", 650);
  game_.Set(first, "player2_powerup", 0);
  const double life = game_.Real(first, "life");
  game_.Set(prince, "collision_mask", 0);
  game_.Run(2);
  ASSERT_EQ(game_.Text(prince, "state"), "prince");
  game_.Set(first, "x", 400);
  game_.Set(first, "y", 300);
  game_.Run(1);
  EXPECT_EQ(game_.Real(first, "life"), life - 1);
  ExpectNoErrors();
}

// The prince's own level entered as the game enters it: the first body paints the pawns (all but the
// one beyond the room's top edge), the second body kills the woken prince, and the walls of every
// layer painted, the level is complete.
TEST_F(Prince, TheTrianglePrincesLevelPlaysToItsEnd) {
  ASSERT_TRUE(game_.Boot());
  SetBodyGlobals();
  SetLevelFlowGlobals();
  game_.SetGlobal("particleAmount", 10);
  game_.SetGlobal("totalEnemies", 0);
  game_.SetGlobal("gameState", "pause");
  ASSERT_TRUE(game_.Enter("room_triangleprince"));
  CInstance* level = game_.First("obj_level_controller");
  ASSERT_NE(level, nullptr);
  for (int32_t f = 0; f < 200 && game_.Count("obj_triangle_prince_multi") == 0; ++f) game_.Run(1);
  CInstance* prince = game_.First("obj_triangle_prince_multi");
  ASSERT_NE(prince, nullptr);
  for (int32_t f = 0; f < 200 && game_.GlobalText("gameState") != "active"; ++f) game_.Run(1);
  PaintPawns(prince);
  ASSERT_LE(game_.Real(prince, "collision_mask"), 0);
  for (int32_t f = 0; f < 400 && game_.Text(prince, "state") != "prince_active"; ++f) game_.Run(1);
  ASSERT_EQ(game_.Text(prince, "state"), "prince_active");
  CInstance* first = game_.First("obj_player");
  game_.Set(first, "player2_powerup", 1);
  CInstance* second = game_.Find(game_.Real(first, "player2"));
  game_.SetText(second, "state", "free");
  game_.Set(second, "player_return_counter", 0);
  game_.Set(second, "x", game_.Real(prince, "x"));
  game_.Set(second, "y", game_.Real(prince, "y"));
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_triangle_prince_multi"), 0);

  auto entry = [&](CInstance* layer, const char* list, int32_t i) {
    return game_.Call("ds_list_find_value", {game_.Real(layer, list), double(i)});
  };
  constexpr int32_t kTriangleUp = 3, kTriangleRight = 6, kSquare = 33, kLargeCircle = 2;
  int32_t frame = 0;
  for (; frame < 1500 && game_.Text(level, "state") != "complete"; ++frame) {
    ASSERT_NE(game_.GlobalText("gameState"), "dead") << frame;
    CInstance* layer = game_.Find(game_.Real(level, "current_wall", int32_t(game_.Real(level, "wall_controller"))));
    for (const char* goon : {"obj_triangle_goon_multi"})
      for (CInstance* i : game_.Instances(goon)) Command_InstanceDestroy(i);
    if (layer && game_.Real(layer, "spawn_cycle_complete") == 1) {
      for (int32_t i = 0; i < int32_t(game_.Real(layer, "num")); ++i) {
        const int32_t code = int32_t(entry(layer, "wall_type", i));
        const bool paintable =
            code == kSquare || code == 1 || code == kLargeCircle || (code >= kTriangleUp && code <= kTriangleRight);
        if (!paintable || entry(layer, "painted", i) > 0.5 || entry(layer, "draw", i) < 0.5) continue;
        // Below a square, beside a circle, on a triangle's touch point.
        const double x = entry(layer, "elem_x", i), y = entry(layer, "elem_y", i);
        const double touch[][2] = {{16, 56}, {0, 60}, {0, 92}, {0, 22}, {0, -22}, {22, 0}, {-22, 0}};
        const int32_t row = code == kSquare ? 0 : code;
        game_.Set(first, "x", x + touch[row][0]);
        game_.Set(first, "y", y + touch[row][1]);
        break;
      }
    }
    game_.Run(1);
  }
  EXPECT_EQ(game_.Text(level, "state"), "complete") << "layer " << game_.Real(level, "wall_controller");
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
