// Preset effects: their systems above and below, the step factor from the room speed and the frames
// counted, the presets' particles, sizes and clearing; and the builtins over the particle cores.
#include <cmath>

#include "ParticleTestSupport.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "base/Base_GamePath.h"
#include "support/BuiltinHarness.h"
#include "variable/Variable_BuiltIn.h"

namespace {

// Runs preset effects in a room of its own, 200 x 100 at speed 30 with 30 frames counted. The step
// factor is then 1, so the presets' speeds and lives show unscaled. Tests that need another pace
// change the room speed and the frame count, and Stage() passes both on.
class ParticleEffects : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    savedRoom_ = Run_Room;
    savedFps_ = Run_Fps;
    Run_SetRoom(&room_);
    room_.speed = 30;
    room_.width = 200;
    room_.height = 100;
    Variable_SetFps(30);
  }
  void TearDown() override {
    // The room is a member and dies with the fixture, so the global pointer must let go of it
    // first.
    Run_SetRoom(savedRoom_);
    Variable_SetFps(savedFps_);
    ParticleTest::TearDown();
  }
  // What the effect builtins pass for the room and the frames counted.
  EffectStage Stage() const { return {float(room_.width), float(room_.height), room_.speed, Run_Fps}; }
  CRoom room_;

 private:
  CRoom* savedRoom_ = nullptr;
  int32_t savedFps_ = 0;
};

TEST_F(ParticleEffects, ASmallExplosionAboveMakesTwentyFlamesAndADarkCore) {
  // The first argument picks the system: true the one below, false the one above. The call makes
  // both systems, whichever it fills.
  Effect_Create(false, ef_explosion, 10, 20, 0, 0x00FFFF, Stage());
  const int32_t above = Effect_AboveSystem();
  ASSERT_TRUE(ParticleSystem_Exists(above));
  // Lower depths are drawn later, so -100000 lies over the instances at usual depths and 100000
  // under them.
  EXPECT_EQ(ParticleSystem_Get(above)->depth, -100000.0f);
  EXPECT_EQ(ParticleSystem_Get(Effect_BelowSystem())->depth, 100000.0f);
  ASSERT_EQ(ParticleSystem_ParticleCount(above), 21);
  for (int i = 0; i < 21; ++i) {
    const Particle& p = At(above, i);
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, 20.0f);
    // The 20 flames take the colour passed in; the core comes last and is black.
    EXPECT_EQ(p.colour, i < 20 ? 0x00FFFF : 0) << i;
    if (i < 20) {
      EXPECT_FLOAT_EQ(p.speed, 2.0f);
    }
  }
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 0);
  ParticleSystem_Update(above);
  // One step takes 0.1 from a flame's speed: 2 becomes 1.9.
  EXPECT_NEAR(At(above, 0).speed, 1.9f, 1e-6);
}

TEST_F(ParticleEffects, TheStepFactorKeepsEffectsAtTheirRealTimePace) {
  const struct {
    int32_t roomSpeed, fps;
    float factor;
  } cases[] = {{30, 30, 1}, {60, 60, 0.5f}, {60, 40, 0.75f}, {60, 20, 1}, {100, 90, 0.3f}, {25, 60, 1}};
  // A room speed of 60 kept up gives 30 / 60, or 0.5. With 40 frames counted in that room the
  // frames decide, 30 / 40 being 0.75, while 90 in a room of 100 leaves the room speed in charge,
  // 0.3. The factor stays at 1 for 20 frames, where 30 / 20 would be 1.5, and for a room speed of
  // 25.
  for (const auto& c : cases) {
    room_.speed = c.roomSpeed;
    Variable_SetFps(c.fps);
    EXPECT_FLOAT_EQ(Effect_SpeedFactor(Stage()), c.factor) << c.roomSpeed << " " << c.fps;
  }
  // At half the pace the small explosion moves out at speed 1 and lives 20 to 30 steps.
  room_.speed = 60;
  Variable_SetFps(60);
  Effect_Create(true, ef_explosion, 0, 0, 0, 0, Stage());
  const int32_t below = Effect_BelowSystem();
  // The factor halves the speed and stretches the lives to match, so the flames get as far in the
  // same real time.
  for (int i = 0; i < 20; ++i) {
    EXPECT_FLOAT_EQ(At(below, i).speed, 1.0f);
    EXPECT_GE(At(below, i).life, 20);
    EXPECT_LE(At(below, i).life, 30);
  }
  EXPECT_EQ(At(below, 20).life, 30);
}

TEST_F(ParticleEffects, SizesOtherThanSmallAndLargeAreMedium) {
  const struct {
    int32_t size;
    int32_t smokes;
  } cases[] = {{0, 6}, {1, 11}, {5, 11}, {-1, 11}, {2, 16}};
  // Sizes 5 and -1 give the 11 particles of size 1. The large case has to stay last, because the
  // check after the loop reads its 16 particles.
  for (const auto& c : cases) {
    Effect_Clear();
    Effect_Create(true, ef_smoke, 50, 50, c.size, 0x808080, Stage());
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), c.smokes) << c.size;
  }
  // Smoke lies within its radius of the point: 15 for medium, 30 for large.
  for (int i = 0; i < 16; ++i) {
    EXPECT_LE(std::fabs(At(Effect_BelowSystem(), i).x - 50), 30.0f);
    EXPECT_LE(std::fabs(At(Effect_BelowSystem(), i).y - 50), 30.0f);
  }
}

TEST_F(ParticleEffects, EachPresetStartsItsParticlesAsItsTableSays) {
  const struct {
    int32_t kind, size;
    float sizeMin, sizeMax, speedMin, speedMax;
  } cases[] = {
      {ef_star, 0, 0.4f, 0.4f, 0, 0},         // the small star's range runs backwards
      {ef_spark, 2, 1.2f, 1.2f, 0, 0},        //
      {ef_ring, 1, 0, 0, 0, 0},               //
      {ef_firework, 0, 0.1f, 0.2f, 0.5f, 3},  //
      {ef_smokeup, 2, 0.4f, 1, 6, 7},         //
      {ef_cloud, 2, 8, 8, 0, 0},              //
      {ef_snow, 2, 0.1f, 0.25f, 2.5f, 3},     //
      {ef_rain, 0, 0.2f, 0.3f, 7, 7},         //
  };
  for (const auto& c : cases) {
    Effect_Clear();
    Effect_Create(true, c.kind, 40, 40, c.size, 0xFFFFFF, Stage());
    const int32_t s = Effect_BelowSystem();
    // With no particles the loop below would check nothing and pass.
    ASSERT_GT(ParticleSystem_ParticleCount(s), 0) << c.kind;
    for (int i = 0; i < ParticleSystem_ParticleCount(s); ++i) {
      const Particle& p = At(s, i);
      EXPECT_GE(p.size, c.sizeMin - 1e-6f) << c.kind;
      EXPECT_LE(p.size, c.sizeMax + 1e-6f) << c.kind;
      EXPECT_GE(p.speed, c.speedMin - 1e-6f) << c.kind;
      EXPECT_LE(p.speed, c.speedMax + 1e-6f) << c.kind;
      // The point (40, 40) is passed in but does not place the weather, which starts above the
      // room at y from -30 to -10. Snow may start up to 60 pixels left of the room, rain no
      // further left than 0.
      if (c.kind == ef_rain || c.kind == ef_snow) {
        // Weather falls over the room's width from just above it, living for part of its height.
        EXPECT_GE(p.x, c.kind == ef_snow ? -60.0f : 0.0f);
        EXPECT_LT(p.x, 240.0f);
        EXPECT_GE(p.y, -30.0f);
        EXPECT_LT(p.y, -10.0f);
        EXPECT_EQ(p.life, c.kind == ef_rain ? 20 : 50);
      }
    }
  }
}

TEST_F(ParticleEffects, ClearingEmptiesBothSystemsAndFreedTablesAreMadeAgain) {
  Effect_Clear();  // before any effect: nothing to do, nothing made
  EXPECT_FALSE(ParticleSystem_Exists(Effect_BelowSystem()));
  EXPECT_EQ(ParticleSystem_TableLength(), 0);
  Effect_Create(true, 12, 0, 0, 0, 0, Stage());  // no such kind: nothing made, the systems are ready
  EXPECT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 0);
  Effect_Create(true, ef_rain, 0, 0, 2, 0, Stage());
  Effect_Create(false, ef_flare, 0, 0, 1, 0, Stage());
  Effect_Clear();
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 0);
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 0);
  EXPECT_TRUE(ParticleSystem_Exists(Effect_AboveSystem()));

  // A script's system made in the slot of a destroyed or freed effect system stays the script's.
  const int32_t below = Effect_BelowSystem();
  ParticleSystem_Destroy(below);
  // The index is handed out again, so the handle the effects had now names a system that is not
  // theirs. Checking merely that it exists would put the ring into the script's system.
  EXPECT_EQ(ParticleSystem_Create(), below);
  Effect_Create(true, ef_ring, 0, 0, 0, 0, Stage());
  EXPECT_NE(Effect_BelowSystem(), below);
  EXPECT_EQ(ParticleSystem_ParticleCount(below), 0);
  Particle_FreeAll();
  // Freeing the tables releases the indices too, so this system can land on one that an effect
  // system had.
  const int32_t own = ParticleSystem_Create();
  Effect_Create(false, ef_ring, 0, 0, 0, 0, Stage());
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 1);
  EXPECT_EQ(ParticleSystem_ParticleCount(own), 0);
  EXPECT_TRUE(Console().empty());
}

// ---- Builtins ----

class ParticleBuiltins : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    Harness_RegisterBuiltins();
  }
  static double Real(const char* name, std::initializer_list<BuiltinArg> args = {}) { return call(name, args).Real(); }
};

TEST_F(ParticleBuiltins, ScriptsReachTypesSystemsAndEmittersByIndex) {
  // Scripts hold handles as doubles, so they are cast back to int32_t for the core functions
  // below.
  const double t = Real("part_type_create");
  EXPECT_EQ(Real("part_type_exists", {t}), 1);
  call("part_type_alpha2", {t, 1, 0});
  // A fade from 1 to 0 is kept with a middle value too, here halfway at 0.5.
  EXPECT_FLOAT_EQ(ParticleType_Get(int32_t(t))->alphaMiddle, 0.5f);
  call("part_type_color", {t, 1, 2, 3});
  EXPECT_EQ(ParticleType_Get(int32_t(t))->colourMode, kColourThree);
  EXPECT_EQ(ParticleType_Get(int32_t(t))->colour[2], 3u);
  call("part_type_speed", {t, 2, 2, 0, 0});

  const double s = Real("part_system_create");
  const double e = Real("part_emitter_create", {s});
  call("part_emitter_region", {s, e, 0, 10, 0, 10, kEmitterDiamond, kDistributionGaussian});
  call("part_emitter_burst", {s, e, t, 7});
  call("part_particles_create_colour", {s, 1, 2, t, 0x123, 2});
  EXPECT_EQ(Real("part_particles_count", {s}), 9);
  // The burst made particles 0 to 6, so index 8 is the second of the two made with a colour.
  EXPECT_EQ(At(int32_t(s), 8).colour, 0x123);
  call("part_system_update", {s});
  // The speed is exactly 2, so one update takes x from 1 to 3.
  EXPECT_FLOAT_EQ(At(int32_t(s), 8).x, 3.0f);

  call("part_emitter_destroy", {s, e});
  EXPECT_EQ(Real("part_emitter_exists", {s, e}), 0);
  EXPECT_EQ(Real("part_emitter_create", {s}), e);
  call("part_type_destroy", {t});
  EXPECT_EQ(Real("part_type_exists", {t}), 0);
  call("part_system_destroy", {s});
  EXPECT_EQ(Real("part_system_exists", {s}), 0);
  // A handle that names no system any more still gets an answer: 0 for the count, -1 for a new
  // emitter.
  EXPECT_EQ(Real("part_particles_count", {s}), 0);
  EXPECT_EQ(Real("part_emitter_create", {s}), -1);

  call("effect_create_below", {ef_spark, 5, 6, 0, 0xFF});
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 1);
  call("effect_clear");
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 0);
}

}  // namespace
