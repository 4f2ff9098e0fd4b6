// Particle builtins: types, systems, particles, emitters and the preset effects. Each reads its
// arguments and calls the particle core of the same meaning, which ignores indices that name nothing.
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Particle.h"
#include "object/Object_Room.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_System.h"
#include "room/Room_Class.h"
#include "variable/Variable_BuiltIn.h"

// Carries script calls over to the particle core: each builtin picks its arguments by position,
// passes them on in the order given, and writes a result only when it creates, counts or tests
// something. The two effect builtins also need the surroundings of the call, so they take a new
// snapshot from this function each time and hand it to Effect_Create. Nothing is stored here:
// types, systems and emitters are plain indices that the core resolves. Scripts reach the builtins
// once Function_Particle_Register has registered the table, where some functions appear under
// several names.
EffectStage Effect_CurrentStage() {
  EffectStage stage;
  // Without a room, the size and speed stay as EffectStage itself initialises them, while the
  // frame rate below is still filled in.
  if (Run_Room) {
    stage.roomWidth = float(Run_Room->width);
    stage.roomHeight = float(Run_Room->height);
    stage.roomSpeed = Run_Room->speed;
  }
  stage.fps = Run_Fps;
  return stage;
}

namespace {

using Args = RValue*;

// These short readers each fetch one argument by its index. C++ does not fix the order in which
// the arguments of a call are evaluated, but with explicit indices that order cannot put a value
// in the wrong place.
inline int32_t I(Args a, int i) { return Arg_GetInt32(a, i); }
inline float F(Args a, int i) { return Arg_GetFloat(a, i); }
inline bool B(Args a, int i) { return Arg_GetBool(a, i); }

// Gives every builtin the signature the table expects but names only the result and the arguments,
// so a body cannot use the calling instances or the argument count.
#define PARTICLE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t, Args a)

// ---- Types ----

PARTICLE_BUILTIN(F_part_type_create) { RValue_SetReal(&result, ParticleType_Create()); }
// Like the other builtins without an answer, it leaves the result untouched, so whatever the
// caller put there stays.
PARTICLE_BUILTIN(F_part_type_destroy) { ParticleType_Destroy(I(a, 0)); }
// Scripts receive a real, so the truth value goes out as 1.0 or 0.0.
PARTICLE_BUILTIN(F_part_type_exists) { RValue_SetReal(&result, ParticleType_Exists(I(a, 0)) ? 1.0 : 0.0); }
PARTICLE_BUILTIN(F_part_type_clear) { ParticleType_Clear(I(a, 0)); }
PARTICLE_BUILTIN(F_part_type_shape) { ParticleType_Shape(I(a, 0), I(a, 1)); }
PARTICLE_BUILTIN(F_part_type_sprite) { ParticleType_Sprite(I(a, 0), I(a, 1), B(a, 2), B(a, 3), B(a, 4)); }
PARTICLE_BUILTIN(F_part_type_size) { ParticleType_Size(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
PARTICLE_BUILTIN(F_part_type_scale) { ParticleType_Scale(I(a, 0), F(a, 1), F(a, 2)); }
PARTICLE_BUILTIN(F_part_type_life) { ParticleType_Life(I(a, 0), I(a, 1), I(a, 2)); }
PARTICLE_BUILTIN(F_part_type_step) { ParticleType_Step(I(a, 0), I(a, 1), I(a, 2)); }
PARTICLE_BUILTIN(F_part_type_death) { ParticleType_Death(I(a, 0), I(a, 1), I(a, 2)); }
PARTICLE_BUILTIN(F_part_type_speed) { ParticleType_Speed(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
PARTICLE_BUILTIN(F_part_type_direction) { ParticleType_Direction(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
PARTICLE_BUILTIN(F_part_type_orientation) {
  ParticleType_Orientation(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), B(a, 5));
}
PARTICLE_BUILTIN(F_part_type_gravity) { ParticleType_Gravity(I(a, 0), F(a, 1), F(a, 2)); }
PARTICLE_BUILTIN(F_part_type_colour_mix) { ParticleType_ColourMix(I(a, 0), I(a, 1), I(a, 2)); }
// After the type come six integers, handed on without a range test here; the hsv variant reads its
// arguments in the same way.
PARTICLE_BUILTIN(F_part_type_colour_rgb) {
  ParticleType_ColourRGB(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6));
}
PARTICLE_BUILTIN(F_part_type_colour_hsv) {
  ParticleType_ColourHSV(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6));
}
// The digit is the number of colours after the type, so this one takes 2 arguments in all and
// colour3 takes 4. Colours are read as integers, whereas the alpha builtins below read floats.
PARTICLE_BUILTIN(F_part_type_colour1) { ParticleType_Colour1(I(a, 0), I(a, 1)); }
PARTICLE_BUILTIN(F_part_type_colour2) { ParticleType_Colour2(I(a, 0), I(a, 1), I(a, 2)); }
PARTICLE_BUILTIN(F_part_type_colour3) { ParticleType_Colour3(I(a, 0), I(a, 1), I(a, 2), I(a, 3)); }
PARTICLE_BUILTIN(F_part_type_alpha1) { ParticleType_Alpha1(I(a, 0), F(a, 1)); }
PARTICLE_BUILTIN(F_part_type_alpha2) { ParticleType_Alpha2(I(a, 0), F(a, 1), F(a, 2)); }
PARTICLE_BUILTIN(F_part_type_alpha3) { ParticleType_Alpha3(I(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
PARTICLE_BUILTIN(F_part_type_blend) { ParticleType_Blend(I(a, 0), B(a, 1)); }

// ---- Systems and particles ----

PARTICLE_BUILTIN(F_part_system_create) { RValue_SetReal(&result, ParticleSystem_Create()); }
PARTICLE_BUILTIN(F_part_system_destroy) { ParticleSystem_Destroy(I(a, 0)); }
PARTICLE_BUILTIN(F_part_system_exists) { RValue_SetReal(&result, ParticleSystem_Exists(I(a, 0)) ? 1.0 : 0.0); }
PARTICLE_BUILTIN(F_part_system_clear) { ParticleSystem_Clear(I(a, 0)); }
PARTICLE_BUILTIN(F_part_system_draw_order) { ParticleSystem_DrawOrder(I(a, 0), B(a, 1)); }
// Read as a float, so a fractional depth such as 0.5 reaches the core.
PARTICLE_BUILTIN(F_part_system_depth) { ParticleSystem_Depth(I(a, 0), F(a, 1)); }
PARTICLE_BUILTIN(F_part_system_position) { ParticleSystem_Position(I(a, 0), F(a, 1), F(a, 2)); }
PARTICLE_BUILTIN(F_part_system_automatic_update) { ParticleSystem_AutomaticUpdate(I(a, 0), B(a, 1)); }
PARTICLE_BUILTIN(F_part_system_automatic_draw) { ParticleSystem_AutomaticDraw(I(a, 0), B(a, 1)); }
PARTICLE_BUILTIN(F_part_system_update) { ParticleSystem_Update(I(a, 0)); }
PARTICLE_BUILTIN(F_part_system_drawit) { ParticleSystem_Draw(I(a, 0)); }
PARTICLE_BUILTIN(F_part_particles_create) {
  ParticleSystem_CreateParticles(I(a, 0), F(a, 1), F(a, 2), I(a, 3), I(a, 4));
}
// Takes one integer more than part_particles_create, so its row in the table counts 6 arguments
// instead of 5.
PARTICLE_BUILTIN(F_part_particles_create_colour) {
  ParticleSystem_CreateParticlesColour(I(a, 0), F(a, 1), F(a, 2), I(a, 3), I(a, 4), I(a, 5));
}
PARTICLE_BUILTIN(F_part_particles_clear) { ParticleSystem_ClearParticles(I(a, 0)); }
PARTICLE_BUILTIN(F_part_particles_count) { RValue_SetReal(&result, ParticleSystem_ParticleCount(I(a, 0))); }

// ---- Emitters ----

PARTICLE_BUILTIN(F_part_emitter_create) { RValue_SetReal(&result, ParticleEmitter_Create(I(a, 0))); }
// An emitter is named by two numbers, first its system and then the emitter. Every emitter builtin
// except create and destroy_all takes both, in this order.
PARTICLE_BUILTIN(F_part_emitter_destroy) { ParticleEmitter_Destroy(I(a, 0), I(a, 1)); }
PARTICLE_BUILTIN(F_part_emitter_destroy_all) { ParticleEmitter_DestroyAll(I(a, 0)); }
PARTICLE_BUILTIN(F_part_emitter_exists) {
  RValue_SetReal(&result, ParticleEmitter_Exists(I(a, 0), I(a, 1)) ? 1.0 : 0.0);
}
PARTICLE_BUILTIN(F_part_emitter_clear) { ParticleEmitter_Clear(I(a, 0), I(a, 1)); }
// The longest argument list in the table: system and emitter, four floats for the region, then two
// integers.
PARTICLE_BUILTIN(F_part_emitter_region) {
  ParticleEmitter_Region(I(a, 0), I(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), I(a, 6), I(a, 7));
}
// Burst and stream read the same four integers and differ only in the core function they call.
PARTICLE_BUILTIN(F_part_emitter_burst) { ParticleEmitter_Burst(I(a, 0), I(a, 1), I(a, 2), I(a, 3)); }
PARTICLE_BUILTIN(F_part_emitter_stream) { ParticleEmitter_Stream(I(a, 0), I(a, 1), I(a, 2), I(a, 3)); }

// ---- Effects ----

PARTICLE_BUILTIN(F_effect_create_below) {
  // The leading flag is true for below and false for above, the only difference between the two
  // builtins. The stage is taken at the moment of the call, so a change of room or speed between
  // two effects is picked up.
  Effect_Create(true, I(a, 0), F(a, 1), F(a, 2), I(a, 3), I(a, 4), Effect_CurrentStage());
}
PARTICLE_BUILTIN(F_effect_create_above) {
  Effect_Create(false, I(a, 0), F(a, 1), F(a, 2), I(a, 3), I(a, 4), Effect_CurrentStage());
}
PARTICLE_BUILTIN(F_effect_clear) { Effect_Clear(); }

#undef PARTICLE_BUILTIN

// Each row gives the script name, the function and the argument count. The functions never look at
// how many arguments arrived, so the count has to be one above the highest index read:
// part_emitter_region reads 0 to 7 and has 8. Both spellings of colour lead to the same function,
// and the names without a digit, such as part_type_color and part_type_alpha, lead to the
// three-value versions.
const BuiltinTableEntry kParticleBuiltins[] = {
    {"part_type_create", F_part_type_create, 0, 1},
    {"part_type_destroy", F_part_type_destroy, 1, 1},
    {"part_type_exists", F_part_type_exists, 1, 1},
    {"part_type_clear", F_part_type_clear, 1, 1},
    {"part_type_shape", F_part_type_shape, 2, 1},
    {"part_type_sprite", F_part_type_sprite, 5, 1},
    {"part_type_size", F_part_type_size, 5, 1},
    {"part_type_scale", F_part_type_scale, 3, 1},
    {"part_type_life", F_part_type_life, 3, 1},
    {"part_type_step", F_part_type_step, 3, 1},
    {"part_type_death", F_part_type_death, 3, 1},
    {"part_type_speed", F_part_type_speed, 5, 1},
    {"part_type_direction", F_part_type_direction, 5, 1},
    {"part_type_orientation", F_part_type_orientation, 6, 1},
    {"part_type_gravity", F_part_type_gravity, 3, 1},
    {"part_type_color_mix", F_part_type_colour_mix, 3, 1},
    {"part_type_colour_mix", F_part_type_colour_mix, 3, 1},
    {"part_type_color_rgb", F_part_type_colour_rgb, 7, 1},
    {"part_type_colour_rgb", F_part_type_colour_rgb, 7, 1},
    {"part_type_color_hsv", F_part_type_colour_hsv, 7, 1},
    {"part_type_colour_hsv", F_part_type_colour_hsv, 7, 1},
    {"part_type_color1", F_part_type_colour1, 2, 1},
    {"part_type_colour1", F_part_type_colour1, 2, 1},
    {"part_type_color2", F_part_type_colour2, 3, 1},
    {"part_type_colour2", F_part_type_colour2, 3, 1},
    {"part_type_color3", F_part_type_colour3, 4, 1},
    {"part_type_color", F_part_type_colour3, 4, 1},
    {"part_type_colour3", F_part_type_colour3, 4, 1},
    {"part_type_colour", F_part_type_colour3, 4, 1},
    {"part_type_alpha1", F_part_type_alpha1, 2, 1},
    {"part_type_alpha2", F_part_type_alpha2, 3, 1},
    {"part_type_alpha3", F_part_type_alpha3, 4, 1},
    {"part_type_alpha", F_part_type_alpha3, 4, 1},
    {"part_type_blend", F_part_type_blend, 2, 1},
    {"part_system_create", F_part_system_create, 0, 1},
    {"part_system_destroy", F_part_system_destroy, 1, 1},
    {"part_system_exists", F_part_system_exists, 1, 1},
    {"part_system_clear", F_part_system_clear, 1, 1},
    {"part_system_draw_order", F_part_system_draw_order, 2, 1},
    {"part_system_depth", F_part_system_depth, 2, 1},
    {"part_system_position", F_part_system_position, 3, 1},
    {"part_system_automatic_update", F_part_system_automatic_update, 2, 1},
    {"part_system_automatic_draw", F_part_system_automatic_draw, 2, 1},
    {"part_system_update", F_part_system_update, 1, 1},
    {"part_system_drawit", F_part_system_drawit, 1, 1},
    {"part_particles_create", F_part_particles_create, 5, 1},
    {"part_particles_create_color", F_part_particles_create_colour, 6, 1},
    {"part_particles_create_colour", F_part_particles_create_colour, 6, 1},
    {"part_particles_clear", F_part_particles_clear, 1, 1},
    {"part_particles_count", F_part_particles_count, 1, 1},
    {"part_emitter_create", F_part_emitter_create, 1, 1},
    {"part_emitter_destroy", F_part_emitter_destroy, 2, 1},
    {"part_emitter_destroy_all", F_part_emitter_destroy_all, 1, 1},
    {"part_emitter_exists", F_part_emitter_exists, 2, 1},
    {"part_emitter_clear", F_part_emitter_clear, 2, 1},
    {"part_emitter_region", F_part_emitter_region, 8, 1},
    {"part_emitter_burst", F_part_emitter_burst, 4, 1},
    {"part_emitter_stream", F_part_emitter_stream, 4, 1},
    {"effect_create_below", F_effect_create_below, 5, 1},
    {"effect_create_above", F_effect_create_above, 5, 1},
    {"effect_clear", F_effect_clear, 0, 1},
};

}  // namespace

// The table and its functions sit in an unnamed namespace, so this is the way for other code to
// get them registered.
void Function_Particle_Register() { Builtin_RegisterTable(kParticleBuiltins); }
