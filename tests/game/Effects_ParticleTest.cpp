// The particle effects played in the real game: the particle system the global controller builds,
// bursts and trails of wall particles, the square flash and the enemy's shot cue.
#include <gtest/gtest.h>

#include <cmath>

#include "MenuRoom.h"
#include "content/Game_Code.h"

namespace {

using Particles = gametest::MenuRoom;

constexpr double kOrange = 0x0080FF;

// Wall particles and view shakes end by themselves: painting and hits do not pile them up.
TEST_F(Particles, WallParticlesAndShakesEndByThemselves) {
  CInstance* caller = Make("obj_editor_group");
  RunScript(code::pvl_Script_particle_burst, caller, {100, 200, 10, 6, kOrange});
  CInstance* shake = Make("obj_screenShake");
  game_.Set(shake, "alarm", 20, 0);  // as a death sets it
  // Its own duration is a twelfth of a second: 5 frames in a room the global controller runs at 60.
  CInstance* shortShake = Make("obj_screenShake");
  EXPECT_EQ(game_.Real(shortShake, "alarm", 0), 5);
  EXPECT_EQ(game_.Count("obj_wallParticles"), 6);
  game_.Run(19);
  EXPECT_EQ(game_.Count("obj_screenShake"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_screenShake"), 0);
  game_.Run(200);  // five steps at full alpha and at most about 200 steps of fading
  EXPECT_EQ(game_.Count("obj_wallParticles"), 0);
  ExpectNoErrors();
}

TEST_F(Particles, BurstMakesOneWallParticlePerWholeCountInTheColour) {
  struct Case {
    double count;
    int32_t made;
  };
  const Case cases[] = {{0, 0}, {-3, 0}, {0.9, 0}, {1, 1}, {2.9, 2}, {6, 6}};
  CInstance* caller = Make("obj_editor_group");
  for (const Case& k : cases) {
    game_.Set(caller, "a", -7);
    const int32_t before = game_.Count("obj_wallParticles");
    RunScript(code::pvl_Script_particle_burst, caller, {100, 200, 10, k.count, kOrange});
    const auto all = game_.Instances("obj_wallParticles");
    ASSERT_EQ(int32_t(all.size()) - before, k.made) << k.count;
    if (k.made == 0) {
      EXPECT_EQ(game_.Real(caller, "a"), -7) << k.count;
      continue;
    }
    EXPECT_EQ(game_.Real(caller, "a"), game_.Real(all.back(), "id")) << k.count;
    for (size_t i = before; i < all.size(); ++i) {
      EXPECT_EQ(game_.Real(all[i], "color"), kOrange);
      EXPECT_EQ(game_.Real(all[i], "x"), 100);
      EXPECT_EQ(game_.Real(all[i], "y"), 200);
    }
  }
  ExpectNoErrors();
}

TEST_F(Particles, TrailParticlesDriftSlowlyAndFadeOverTwoHundredSteps) {
  CInstance* caller = Make("obj_editor_group");
  RunScript(code::pvl_Script_particle_trail, caller, {50, 60, 0, 20, kOrange});
  const auto all = game_.Instances("obj_wallParticles");
  ASSERT_EQ(all.size(), 20u);
  for (CInstance* p : all) {
    EXPECT_EQ(game_.Real(p, "color"), kOrange);
    EXPECT_EQ(game_.Real(p, "alphaDecrease"), -0.005);
    EXPECT_LE(std::abs(game_.Real(p, "hspeed")), 0.1);
    EXPECT_LE(std::abs(game_.Real(p, "vspeed")), 0.1);
    EXPECT_GE(game_.Real(p, "size"), 1);
    EXPECT_LE(game_.Real(p, "size"), 5);
  }
  EXPECT_EQ(game_.Real(caller, "a"), game_.Real(all.back(), "id"));
  ExpectNoErrors();
}

TEST_F(Particles, SystemIsBuiltOnceAndTheSquareFlashUsesIt) {
  CInstance* controller = Make("obj_editor_group", 30, 40);
  RunScript(code::pvl_Script_particle_system, controller);
  const double system = game_.GlobalReal("P_System");
  EXPECT_EQ(game_.Call("part_system_exists", {system}), 1);
  EXPECT_EQ(game_.Call("part_type_exists", {game_.GlobalReal("particle1")}), 1);
  EXPECT_EQ(game_.Call("part_type_exists", {game_.GlobalReal("particle2")}), 1);
  EXPECT_NE(game_.GlobalReal("particle1"), game_.GlobalReal("particle2"));
  EXPECT_EQ(game_.Call("part_emitter_exists", {system, game_.GlobalReal("emitter1")}), 1);
  EXPECT_EQ(game_.Call("part_emitter_exists", {system, game_.GlobalReal("emitter2")}), 1);
  // Off the handheld the bursts leave the system alone; the square always flashes one particle.
  RunScript(code::pvl_Script_particle_burst, controller, {100, 100, 5, 4, kOrange});
  EXPECT_EQ(game_.Call("part_particles_count", {system}), 0);
  for (double blend : {1.0, 0.0}) {
    game_.SetGlobal("global_blend_mode", blend);
    RunScript(code::pvl_Script_particle_burst_square, controller, {100, 100, 2, kOrange});
  }
  EXPECT_EQ(game_.Call("part_particles_count", {system}), 2);
  // They live 4 to 7 steps.
  game_.Run(8);
  EXPECT_EQ(game_.Call("part_particles_count", {system}), 0);
  ExpectNoErrors();
}

TEST_F(Particles, ShotCueGrowsAndFadesOverOneSecond) {
  CInstance* enemy = Make("obj_editor_group");
  RunScript(code::pvl_Script_enemy_particle_shotcue, enemy, {300, 310, 25, 1, 7});
  CInstance* cue = game_.First("obj_wall_growfade");
  ASSERT_NE(cue, nullptr);
  EXPECT_EQ(game_.Real(enemy, "shot_cue"), game_.Real(cue, "id"));
  EXPECT_EQ(game_.Real(cue, "x"), 300);
  EXPECT_EQ(game_.Real(cue, "y"), 310);
  EXPECT_EQ(game_.Real(cue, "size"), 25);
  EXPECT_EQ(game_.Real(cue, "grow_size"), 1);
  EXPECT_EQ(game_.Real(cue, "speed"), 0);
  // A second's fade: a sixtieth per frame at the room speed of 60 the global controller sets.
  EXPECT_DOUBLE_EQ(game_.Real(cue, "alpha_fade"), 1.0 / 60);
  EXPECT_EQ(game_.Real(cue, "shape"), 7);
  ExpectNoErrors();
}

}  // namespace
