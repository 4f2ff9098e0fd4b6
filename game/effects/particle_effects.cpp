// The game's small explosions, sparks and cues: one engine particle system with a disk type and a
// square type and an emitter each, built once by the global controller; bursts and trails of wall
// particles thrown at a point; a square flash; and the growing shape put on an enemy about to fire.
// Only on the handheld platform do the bursts and trails use the engine particle system; elsewhere
// each particle is an instance of the wall-particle object.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kOsPsVita = 12;
constexpr int32_t kShapeDisk = 1, kShapeSquare = 2;
constexpr int32_t kRegionEllipse = 1, kDistributionGaussian = 1;
constexpr int32_t kRed = 255;
constexpr int32_t kBlendAdd = 1;

bool OnVita(pvl::Ctx& c) { return c[bv::os_type] == pvl::Value(kOsPsVita); }

// On the handheld: `count` disk particles of the system from the box that starts at (x, y) and
// reaches `spread` right and down, with the colour, speed and life of this burst.
void BurstDisks(pvl::ScriptCtx& c, double speedMin, double speedMax, double lifeMin, double lifeMax) {
  const pvl::Value x = c.arg(0), y = c.arg(1), spread = c.arg(2);
  c.call(fn::part_type_color1, {c[gv::particle1], c.arg(4)});
  c.call(fn::part_type_speed, {c[gv::particle1], speedMin, speedMax, 0, 0.1});
  c.call(fn::part_type_life, {c[gv::particle1], lifeMin, lifeMax});
  c.call(fn::part_emitter_region,
         {c[gv::P_System], c[gv::emitter1], x, x + spread, y, y + spread, kRegionEllipse, kDistributionGaussian});
  c.call(fn::part_emitter_burst, {c[gv::P_System], c[gv::emitter1], c[gv::particle1], c.arg(3)});
}

// `count` wall particles at (x, y) in `colour` (count truncated towards zero, none when it is below
// 1); `dress` finishes each new one. The caller's `a` keeps the last one.
template <typename Dress>
void ThrowWallParticles(pvl::ScriptCtx& c, Dress&& dress) {
  const double count = c.arg(3).Real();
  for (int32_t k = 0; k + 1 <= count; ++k) {
    c[iv::a] = c.call(fn::instance_create, {c.arg(0), c.arg(1), obj::obj_wallParticles});
    const pvl::Value particle = c[iv::a];
    c.of(particle, iv::color) = c.arg(4);
    dress(particle);
  }
}

}  // namespace

RValue& code::pvl_Script_particle_system(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[gv::P_System] = c.call(fn::part_system_create);

  struct TypeSettings {
    GlobalSlot type, emitter;
    int32_t shape;
    double sizeMin, sizeMax, sizeIncrease, sizeWiggle;
    bool paletteColour;
    double alphaEnd;
    double speedMin, speedMax, speedWiggle;
    double directionMax;
    double lifeMin, lifeMax;
  };
  const TypeSettings types[] = {
      {gv::particle1, gv::emitter1, kShapeDisk, 0.02, 0.1, 0, 0, true, 0, 0, 6, 0.1, 359, 20, 80},
      {gv::particle2, gv::emitter2, kShapeSquare, 0.5, 0.5, 0.1, 0.25, false, 0.5, 1, 1, 0, 0, 4, 7},
  };
  for (const TypeSettings& t : types) {
    c[t.type] = c.call(fn::part_type_create);
    const pvl::Value type = c[t.type];
    c.call(fn::part_type_shape, {type, t.shape});
    c.call(fn::part_type_size, {type, t.sizeMin, t.sizeMax, t.sizeIncrease, t.sizeWiggle});
    c.call(fn::part_type_scale, {type, 1, 1});
    c.call(fn::part_type_color1, {type, t.paletteColour ? c[gv::player1Color].Get() : pvl::Value(kRed)});
    c.call(fn::part_type_alpha2, {type, 1, t.alphaEnd});
    c.call(fn::part_type_speed, {type, t.speedMin, t.speedMax, 0, t.speedWiggle});
    c.call(fn::part_type_direction, {type, 0, t.directionMax, 0, 0});
    c.call(fn::part_type_orientation, {type, 0, 0, 0, 0, true});
    c.call(fn::part_type_blend, {type, false});
    c.call(fn::part_type_life, {type, t.lifeMin, t.lifeMax});
    c[t.emitter] = c.call(fn::part_emitter_create, {c[gv::P_System]});
    c.call(fn::part_emitter_region,
           {c[gv::P_System], c[t.emitter], c.x(), c.x(), c.y(), c.y(), kRegionEllipse, kDistributionGaussian});
  }
  return c.ret();
}

RValue& code::pvl_Script_particle_burst(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (OnVita(c)) {
    BurstDisks(c, 0, 6, 20, 80);
  } else {
    ThrowWallParticles(c, [](const pvl::Value&) {});
  }
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  return c.ret();
}

// The slow, long-lived variant: particles that drift and fade over 200 steps.
RValue& code::pvl_Script_particle_trail(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (OnVita(c)) {
    BurstDisks(c, -0.5, 0.5, 100, 100);
  } else {
    ThrowWallParticles(c, [&c](const pvl::Value& particle) {
      c.of(particle, bv::hspeed) = c.call(fn::random_range, {-0.1, 0.1});
      c.of(particle, bv::vspeed) = c.call(fn::random_range, {-0.1, 0.1});
      c.of(particle, iv::alphaDecrease) = -0.005;
      c.of(particle, iv::size) = c.call(fn::random_range, {1, 5});
    });
  }
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  return c.ret();
}

// One square flash of the particle system, additive exactly when the game draws additively.
RValue& code::pvl_Script_particle_burst_square(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                               RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value x = c.arg(0), y = c.arg(1), size = c.arg(2);
  c.call(fn::part_type_blend, {c[gv::particle2], c[gv::global_blend_mode] == pvl::Value(kBlendAdd)});
  c.call(fn::part_type_color1, {c[gv::particle2], c.arg(3)});
  c.call(fn::part_type_size, {c[gv::particle2], size, size, 0.1, 0.15});
  c.call(fn::part_emitter_region,
         {c[gv::P_System], c[gv::emitter2], x, x, y, y, kRegionEllipse, kDistributionGaussian});
  c.call(fn::part_emitter_burst, {c[gv::P_System], c[gv::emitter2], c[gv::particle2], 1});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  return c.ret();
}

// A growing, fading shape on an enemy about to fire; the caller's `shot_cue` keeps it.
RValue& code::pvl_Script_enemy_particle_shotcue(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::shot_cue] = c.call(fn::instance_create, {c.arg(0), c.arg(1), obj::obj_wall_growfade});
  const pvl::Value cue = c[iv::shot_cue];
  c.of(cue, iv::size) = c.arg(2);
  c.of(cue, iv::grow_size) = c.arg(3);
  c.of(cue, bv::speed) = 0;
  c.of(cue, iv::alpha_fade) = pvl::Value(1.0) / (pvl::Value(1.0) * c[bv::room_speed]);
  c.of(cue, iv::shape) = c.arg(4);
  return c.ret();
}
