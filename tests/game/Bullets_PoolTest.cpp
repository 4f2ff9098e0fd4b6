// The level's bullet pool and its trails played in the real game: the cycle of slots the spawn
// scripts take, what a reused slot keeps, the step's ageing, moving, culling and candidate lists,
// the stop that bursts every live bullet, room end, and the trail chain that follows a bullet.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "PlayerRoom.h"
#include "RunDigest.h"

namespace {

constexpr int32_t kStride = 32000;  // element (row, column) of a two-dimensional array

class Pool : public gametest::PlayerRoom {
 protected:
  void SetUp() override {
    // The test room is a plain arena: the global controller gives it that palette at its start, not
    // the one of a level an earlier test played.
    game_.SetGlobal("g_room_type", 0);
    // The pool and its trails live on from room to room: earlier ones go with the room change.
    Restart();
    for (const char* object : {"obj_projectile_controller", "obj_projectile_trail_controller"})
      for (CInstance* old : game_.Instances(object)) game_.Set(old, "persistent", 0);
    Restart();
    pool_ = Make("obj_projectile_controller");
    trails_ = game_.First("obj_projectile_trail_controller");
  }
  // Runs a spawn script; answers the slot it took.
  double Spawn(const std::string& script, std::vector<double> args) {
    game_.RunScriptByName(pool_, script, args);
    return game_.Real(pool_, "num");
  }
  double Field(const char* name, int32_t slot) { return game_.Real(pool_, name, slot); }
  // The screen pixel (RGBA) of a colour global as the palette holds it now (red + green x 256 +
  // blue x 65536).
  uint32_t PixelOf(const char* colourGlobal) const {
    const auto colour = uint32_t(game_.GlobalReal(colourGlobal));
    return (colour & 0xFF) << 24 | (colour >> 8 & 0xFF) << 16 | (colour >> 16 & 0xFF) << 8 | 0xFF;
  }

  CInstance* pool_ = nullptr;
  CInstance* trails_ = nullptr;
};

// The global controller runs every room at 60 steps per second; a slot's default life is eight
// seconds of them.
constexpr double kDefaultLife = 60 * 8;

TEST_F(Pool, CreateSetsUpOneStoppedPoolThatRunsAStepLater) {
  EXPECT_EQ(game_.Real(pool_, "projs_max"), 1000);
  EXPECT_EQ(game_.Real(pool_, "num"), 0);
  EXPECT_EQ(game_.Real(pool_, "size"), 6);
  EXPECT_EQ(game_.Real(pool_, "grid_size"), 32);
  EXPECT_EQ(game_.Real(pool_, "active"), 0);
  EXPECT_EQ(Field("projs_life", 999), kDefaultLife);
  EXPECT_EQ(Field("projs_active", 999), 0);
  EXPECT_EQ(game_.Real(pool_, "trail_controller"), game_.Real(trails_, "id"));
  EXPECT_EQ(game_.Real(trails_, "part_max", 999), 8);
  // A second pool (and trail controller) goes at once; the first is untouched.
  Make("obj_projectile_controller");
  Make("obj_projectile_trail_controller");
  EXPECT_EQ(game_.Count("obj_projectile_controller"), 1);
  EXPECT_EQ(game_.Count("obj_projectile_trail_controller"), 1);
  EXPECT_EQ(game_.First("obj_projectile_controller"), pool_);
  game_.Run(1);
  EXPECT_EQ(game_.Real(pool_, "active"), 1);
  ExpectNoErrors();
}

TEST_F(Pool, SpawnsTakeTheSlotsInACycleAndAReusedSlotKeepsWhatTheSpawnLeaves) {
  EXPECT_EQ(Spawn("projectile_spawn_life", {100, 100, 0, 0, 50}), 1);
  EXPECT_EQ(Field("projs_life", 1), 50);
  for (int32_t n = 2; n <= 999; ++n) Spawn("projectile_spawn", {200, 100, 0, 0});
  EXPECT_EQ(game_.Real(pool_, "num"), 999);
  Spawn("projectile_spawn", {300, 100, 0, 0});
  EXPECT_EQ(game_.Real(pool_, "num"), 0);
  EXPECT_EQ(Field("projs_life", 0), kDefaultLife);  // a slot never used before
  Spawn("projectile_spawn", {400, 100, 1, 90});
  EXPECT_EQ(game_.Real(pool_, "num"), 1);  // taken over in place
  EXPECT_EQ(Field("projs_x", 1), 400);
  EXPECT_EQ(Field("projs_dir", 1), 90);
  EXPECT_EQ(Field("projs_life", 1), 50);  // the life the slot's last bullet left
  EXPECT_EQ(Field("projs_active", 1), 1);
  ExpectNoErrors();
}

TEST_F(Pool, AStepAgesMovesAndExpiresEachLiveBullet) {
  // At 60 steps per second and a step time of 1/60 (the steady step), one nominal step of age per step.
  Spawn("projectile_spawn_life", {640, 360, 0.1, 0, 480});
  game_.Run(479);  // the first step starts the pool and moves the bullet
  EXPECT_EQ(Field("projs_active", 1), 1);
  EXPECT_NEAR(Field("projs_x", 1), 640 + 0.2 * 479, 1e-6);
  EXPECT_EQ(Field("projs_counter", 1), 479);
  game_.Run(1);  // aged 480: not below its life
  EXPECT_EQ(Field("projs_active", 1), 0);
  EXPECT_EQ(Field("projs_draw", 1), 0);
  EXPECT_NEAR(Field("projs_x", 1), 640 + 0.2 * 479, 1e-6);
  // The age follows the frame time: at 30 steps per second of frame time, 2 a step.
  game_.SetGlobal("dt_steady", 1.0 / 30);
  Spawn("projectile_spawn", {640, 360, 0, 0});
  game_.Run(1);
  EXPECT_EQ(game_.Real(pool_, "move_per_sec_delta"), 2);
  EXPECT_EQ(Field("projs_counter", 2), 2);
  ExpectNoErrors();
}

// Bullets of every kind spread over the room and beyond it, moved, culled, retired and listed near
// the bodies over a fixed run, as one digest: every slot's figures and both candidate lists in every
// frame, bit for bit, in a room at the 60 steps per second the global controller sets.
TEST_F(Pool, AFixedRunIsKeptBitForBit) {
  CInstance* body = MakePlayer(640, 360);
  game_.Set(body, "invulnerability", 1);
  game_.Run(1);
  constexpr int32_t kShots = 120;
  for (int32_t n = 0; n < kShots; ++n) {
    const double x = -60 + (n % 24) * 60.5, y = -40 + (n / 24) * 166.5, dir = (n * 37) % 360;
    const double speed = 0.05 + (n % 7) * 0.35;
    switch (n % 6) {
      case 0:
        Spawn("projectile_spawn", {x, y, speed, dir});
        break;
      case 1:
        Spawn("projectile_spawn_speedup", {x, y, 0.2, double(3 + n % 4), dir});
        break;
      case 2:
        Spawn("projectile_spawn_small", {x, y, speed, dir});
        break;
      case 3:
        Spawn("projectile_spawn_player1mine", {x, y, speed, dir});
        break;
      case 4:
        Spawn("projectile_spawn_player2mine", {x, y, speed, dir});
        break;
      default:
        Spawn("projectile_spawn_mine", {x, y, speed, dir, 300});
        break;
    }
  }
  gametest::RunDigest digest;
  for (int32_t f = 0; f < 240; ++f) {
    game_.Run(1);
    for (int32_t s = 0; s <= kShots; ++s)
      for (const char* field : {"projs_x", "projs_y", "projs_speed", "projs_active", "projs_draw", "projs_counter"})
        digest.Add(Field(field, s));
    for (const char* list : {"projs_collision_list", "projs_collision2_list"}) {
      const double l = game_.Real(pool_, list);
      const int32_t n = int32_t(game_.Call("ds_list_size", {l}));
      digest.Add(n);
      for (int32_t i = 0; i < n; ++i) digest.Add(game_.Call("ds_list_find_value", {l, double(i)}));
    }
  }
  std::printf("pool digest %016" PRIx64 "\n", digest.Value());
  EXPECT_EQ(digest.Value(), 0x069bcecf510b4312ULL);
  ExpectNoErrors();
}

TEST_F(Pool, BulletsLeaveTheScreenAndUnseenOnesTheRoom) {
  game_.Run(1);
  struct Case {
    const char* name;
    double viewX, x;  // the bullet moves half a pixel a step to the left from x
    bool drawnBefore, drawn, active;
  };
  // The view widened by 32 keeps a bullet drawn, strictly; an unseen one goes beyond the room widened
  // by 10.
  const Case cases[] = {
      {"in view at -10", 0, -9.5, true, true, true},
      {"in view at -10.5", 0, -10, true, true, true},
      {"drawn, onto the widened view's border", 100, 68.5, true, true, true},
      {"undrawn, onto the widened view's border", 100, 68.5, false, false, true},
      {"drawn, past the widened view", 100, 68, true, false, true},
      {"unseen at -10", 100, -9.5, false, false, true},
      {"unseen at -10.5", 100, -10, false, false, false},
  };
  for (const Case& c : cases) {
    game_.SetBuiltIn("view_xview", c.viewX);
    const int32_t slot = int32_t(Spawn("projectile_spawn", {c.x, 100, 0.25, 180}));
    game_.Set(pool_, "projs_draw", c.drawnBefore ? 1 : 0, slot);
    game_.Run(1);
    EXPECT_EQ(Field("projs_draw", slot), c.drawn ? 1 : 0) << c.name;
    EXPECT_EQ(Field("projs_active", slot), c.active ? 1 : 0) << c.name;
    game_.RunScriptByName(pool_, "projectile_deactivate_projectile", {double(slot)});
  }
  game_.SetBuiltIn("view_xview", 0);
  ExpectNoErrors();
}

TEST_F(Pool, OnScreenBulletsNearABodyAreItsCandidates) {
  CInstance* first = MakePlayer(640, 360);
  game_.Set(first, "player2_powerup", 1);  // the second body in play, docked on the first
  game_.Run(1);
  struct Case {
    double x, hardMode;
    bool first, second;
  };
  const Case cases[] = {{640 + 31, 0, true, true},
                        {640 - 31, 0, true, true},
                        {640 + 32, 0, false, false},
                        {640 + 10, 1, true, false}};  // hard mode: the third body, here none (x 0)
  for (const Case& c : cases) {
    game_.Set(pool_, "hardmode", c.hardMode);
    const double slot = Spawn("projectile_spawn", {c.x, 600, 0, 0});
    game_.Set(pool_, "projs_draw", 1, int32_t(slot));
    // The bodies' Step runs after the pool's: the lists are read back before the next step.
    game_.Run(1);
    const double first = game_.Real(pool_, "projs_collision_list"), second = game_.Real(pool_, "projs_collision2_list");
    EXPECT_EQ(game_.Call("ds_list_find_index", {first, slot}) >= 0, c.first) << c.x;
    EXPECT_EQ(game_.Call("ds_list_find_index", {second, slot}) >= 0, c.second) << c.x;
    game_.RunScriptByName(pool_, "projectile_deactivate_projectile", {slot});
  }
  ExpectNoErrors();
}

TEST_F(Pool, StoppingBurstsEveryLiveBulletAndRoomEndClearsTheSlotsAndTheirTrails) {
  game_.Run(1);
  Spawn("projectile_spawn", {100, 100, 0, 0});
  Spawn("projectile_spawn_trail", {200, 100, 0, 0, 8});
  EXPECT_EQ(Field("projs_trail_id", 2), 1);
  EXPECT_EQ(game_.Real(trails_, "active", 1), 1);
  game_.Run(1);
  game_.Set(pool_, "active", 0);
  game_.Run(1);
  for (int32_t s : {1, 2}) {
    EXPECT_EQ(Field("projs_active", s), 0) << s;
    EXPECT_EQ(Field("projs_x", s), s * 100) << s;  // not moved
  }
  EXPECT_EQ(game_.Real(trails_, "active", 1), 0);  // freed on screen: its trail goes too
  EXPECT_EQ(game_.Real(pool_, "active"), 0);       // stays stopped
  // A new trail bullet off screen: the stop frees it silently and its trail stays on.
  game_.Set(pool_, "active", 1);
  Spawn("projectile_spawn_trail", {300, 100, 0, 0, 4});
  game_.Run(1);
  game_.Set(pool_, "projs_draw", 0, 3);
  game_.Set(pool_, "active", 0);
  game_.Run(1);
  EXPECT_EQ(Field("projs_active", 3), 0);
  EXPECT_EQ(game_.Real(trails_, "active", 2), 1);
  // Room end switches off every linked trail and clears the links; room start runs the pool again.
  ASSERT_TRUE(game_.Start("room_6layers"));  // a level room: the pool lives on
  // Persistent instances travel to the next room as copies.
  ASSERT_EQ(game_.Count("obj_projectile_trail_controller"), 1);
  pool_ = game_.First("obj_projectile_controller");
  trails_ = game_.First("obj_projectile_trail_controller");
  EXPECT_EQ(game_.Real(trails_, "active", 2), 0);
  EXPECT_EQ(Field("projs_trail_active", 3), 0);
  EXPECT_EQ(Field("projs_trail_id", 3), 0);
  EXPECT_EQ(game_.Real(pool_, "active"), 1);
  EXPECT_EQ(game_.Real(pool_, "num"), 3);  // the cycle goes on
  // The level plays on a frame, as a player's would: its palette takes its drawing mode in that room.
  game_.Run(1);
  ExpectNoErrors();
}

// Freeing a slot switches off the trail slot the pool slot names, trail slot 0 for a slot that never
// carried a trail bullet.
TEST_F(Pool, FreeingABulletSwitchesOffTheTrailSlotItsSlotNames) {
  game_.Set(trails_, "active", 1, 0);
  game_.Set(trails_, "draw", 1, 0);
  Spawn("projectile_spawn", {100, 100, 0, 0});
  game_.RunScriptByName(pool_, "projectile_deactivate_projectile", {1});  // never carried a trail
  EXPECT_EQ(game_.Real(trails_, "active", 0), 0);
  EXPECT_EQ(game_.Real(trails_, "draw", 0), 0);
  Spawn("projectile_spawn_trail", {100, 100, 0, 0, 4});  // slot 2, trail slot 1
  game_.RunScriptByName(pool_, "projectile_deactivate_projectile", {2});
  EXPECT_EQ(game_.Real(trails_, "active", 1), 0);
  EXPECT_EQ(game_.Real(trails_, "draw", 1), 0);
  ExpectNoErrors();
}

TEST_F(Pool, ATrailFollowsItsBulletClosingInEachFrame) {
  Spawn("projectile_spawn_trail", {640, 360, 0, 0, 8});
  EXPECT_EQ(game_.Real(trails_, "num"), 1);
  EXPECT_EQ(game_.Real(trails_, "proj_id", 1), 1);
  EXPECT_EQ(game_.Real(trails_, "part_max", 1), 8);
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(game_.Real(trails_, "part_x", kStride + k), 640) << k;
  game_.Set(pool_, "projs_x", 740, 1);  // the bullet jumps; it stands still from here
  game_.Run(1);
  // Each point moves 60 % of the way to the one before, which has already moved.
  double expected[8] = {740, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t k = 1; k < 8; ++k) expected[k] = 640 + (expected[k - 1] - 640) * 0.6;
  for (int32_t k = 0; k < 8; ++k) EXPECT_NEAR(game_.Real(trails_, "part_x", kStride + k), expected[k], 1e-9) << k;
  EXPECT_EQ(game_.Real(trails_, "part_y", kStride + 7), 360);
  game_.Run(1);
  EXPECT_NEAR(740 - game_.Real(trails_, "part_x", kStride + 1), (740 - expected[1]) * 0.4, 1e-9);
  // The fading: the last point of eight is drawn at an eighth of full opacity.
  EXPECT_NEAR(game_.Real(trails_, "alphaVar"), 1.0 / 8, 1e-9);
  EXPECT_NEAR(game_.Real(trails_, "draw_num"), 7, 1e-9);
  ExpectNoErrors();
}

TEST_F(Pool, TheTrailCycleReachesEverySlot) {
  for (int32_t n = 1; n <= 1000; ++n) Spawn("projectile_spawn_trail", {640, 360, 0, 0, 1});
  EXPECT_EQ(game_.Real(trails_, "num"), 0);
  for (int32_t t : {0, 1, 999}) EXPECT_EQ(game_.Real(trails_, "active", t), 1) << t;
  game_.Run(1);  // a trail of one point draws its head only
  EXPECT_EQ(game_.Real(trails_, "part_x", 999 * kStride), 640);
  ExpectNoErrors();
}

TEST_F(Pool, TheOnScreenBulletsAreDrawnByKind) {
  struct Case {
    const char* name;
    double kind, hardMode;
    const char* centre;  // the colour global drawn at the bullet
  };
  // Each kind in the palette's colour, on the palette's background.
  const Case cases[] = {
      {"plain", 0, 0, "bulletColor"},
      {"small", 2, 0, "bulletColor"},
      {"first body's mine", 3, 0, "player2Color"},
      {"first body's mine, hard mode", 3, 1, "player3Color"},
      {"second body's mine", 4, 0, "player1Color"},
      {"mine", 5, 0, "bulletColor"},
  };
  game_.Run(1);
  for (const Case& c : cases) {
    game_.Set(pool_, "hardmode", c.hardMode);
    const int32_t slot = int32_t(Spawn("projectile_spawn", {300, 200, 0, 0}));
    game_.Set(pool_, "projs_type", c.kind, slot);
    game_.Run(1);
    EXPECT_EQ(game_.Pixel(300, 200), PixelOf(c.centre)) << c.name;
    EXPECT_EQ(game_.Pixel(300, 212), PixelOf("bgColor")) << c.name;  // beyond the largest jitter
    game_.RunScriptByName(pool_, "projectile_deactivate_projectile", {double(slot)});
  }
  // A stopped pool draws nothing, and the next step has freed every bullet.
  Spawn("projectile_spawn", {300, 200, 0, 0});
  game_.Run(1);
  EXPECT_EQ(game_.Pixel(300, 200), PixelOf("bulletColor"));
  game_.Set(pool_, "active", 0);
  game_.Run(1);
  // The rings and sparks the ended bullets left fade by themselves; then nothing is drawn there.
  for (int32_t f = 0; f < 600 && game_.Count("obj_bulletCircle") + game_.Count("obj_wallParticles") > 0; ++f)
    game_.Run(1);
  EXPECT_EQ(game_.Pixel(300, 200), PixelOf("bgColor"));
  ExpectNoErrors();
}

TEST_F(Pool, ATrailIsDrawnBehindItsBullet) {
  game_.SetGlobal("global_blend_mode", 0);
  game_.Run(1);
  Spawn("projectile_spawn_trail", {300, 200, 0, 0, 8});
  game_.Set(pool_, "projs_x", 400, 1);
  game_.Run(1);
  // The first tail point has closed 60 % of the way: at 360, in the bullet's colour near full opacity.
  EXPECT_NE(game_.Pixel(360, 200), PixelOf("bgColor"));
  EXPECT_EQ(game_.Pixel(360, 230), PixelOf("bgColor"));
  ExpectNoErrors();
}

}  // namespace
