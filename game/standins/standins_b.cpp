// Stand-ins for what the bullets call and other groups own: the orb's wall tests against the level's
// grid (the orb then bounces off the play area's sides only) and the count of an orb's hits.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr int32_t kOrbHitSound = 42;

}  // namespace

#define QUORRIN_SCRIPT(name)                                                                               \
  RValue& code::name(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) { \
    pvl::ScriptCtx c(__func__, self, other, result, argCount, args);

// (radius, column, row): the orb's tests against the square walls of a grid cell.
QUORRIN_SCRIPT(pvl_Script_orbProj_wall_collisions)
if (c[iv::hit]) return c.ret();
c[iv::grid_x] = c.arg(1);
c[iv::grid_y] = c.arg(2);
return c.ret();
}

// An orb's hit counts when more than 10 steps followed the last: a sound, and the orb shrinks; it is
// gone once its radius is spent.
QUORRIN_SCRIPT(pvl_Script_orbProj_colllision_action)
if (!(c[iv::count] > 10)) return c.ret();
const pvl::Value voice = c.call(fn::audio_play_sound, {kOrbHitSound, 5, false});
c.call(fn::audio_sound_pitch, {voice, c[iv::pitch] * c.call(fn::random_range, {0.5, 1.5})});
c[iv::count] = 0;
c[iv::bounce_count] += 1;
c[iv::rad] -= c[iv::rad_decrease];
if (c[iv::rad] <= 0) c.call(fn::instance_destroy);
return c.ret();
}

#undef QUORRIN_SCRIPT
