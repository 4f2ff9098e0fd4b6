// A body that comes near an idle electric fence starts the fence's warm-up (a second, or half a
// second for the straight fences), with a zap at a random pitch; with every fence engaged at once,
// touching one warms up all of them. Also the contact of a body with the point list of a
// many-pointed object, which paints the point it reaches.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kSoundZapA = 44, kSoundZapB = 45;
constexpr double kPointReach = 64;

// The touched fence (self) warms up for `seconds` when it is idle.
void WarmUp(pvl::Ctx& c, double seconds) {
  if (c[iv::state] != "active") return;
  c[iv::state] = "warmup";
  c.at(bv::alarm, 0) = c[bv::room_speed] * seconds;
  c[iv::audio] = c.call(fn::audio_play_sound, {c.call(fn::choose, {kSoundZapA, kSoundZapB}), 10, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], c.call(fn::random_range, {0.6, 1.6})});
  if (!c[gv::engage_all_electric_objects]) return;
  c.with(obj::obj_electric_parent, [](pvl::Ctx& fence) {
    fence.at(bv::alarm, 0) = fence[bv::room_speed] * 1;
    fence[iv::state] = "warmup";
  });
}
}  // namespace

RValue& code::pvl_Script_electricfence_playercollision(CInstance* self, CInstance* other, RValue& result,
                                                       int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  WarmUp(c, 1);
  return c.ret();
}

RValue& code::pvl_Script_electricfence_halfsec_playercollision(CInstance* self, CInstance* other, RValue& result,
                                                               int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  WarmUp(c, 0.5);
  return c.ret();
}

// On an object with point lists points_x and points_y, a painted flag per point, the current point
// index i and the body in `player`: the body within reach of the current point paints it.
RValue& code::pvl_Script_three_minds_player_collision(CInstance* self, CInstance* other, RValue& result,
                                                      int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value i = c[iv::i], body = c[iv::player];
  const pvl::Value px = c[iv::points_x][i], py = c[iv::points_y][i];
  if (!(c.call(fn::point_distance, {c.of(body, bv::x), c.of(body, bv::y), px, py}) < kPointReach)) return c.ret();
  c[iv::painted][i] = 1;
  c.script(code::pvl_Script_particle_burst, {px, py, 32, 8, c[gv::wallPaintedColor]});
  c[iv::a] = c.call(fn::instance_create, {px, py, obj::obj_flashCircle});
  c.with(c[iv::a], [](pvl::Ctx& flash) {
    flash[iv::size] = 32;
    flash[iv::growRate] = 1;
    flash[iv::growMax] = 7;
  });
  return c.ret();
}
