// Drawing scripts of walls: a room-placed square wall with its one-time appearance effect, and the
// triangle walls of a layer, outlined or filled, from their apex and orientation.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

// Draws the triangle of a type 3 to 6 with its apex at (x, y); other types draw nothing. The two
// other corners lie 45 pixels away at single-precision angles; type 6 mirrors type 5's offsets.
void Triangle(pvl::ScriptCtx& c, bool outline) {
  const pvl::Value x = c.arg(0), y = c.arg(1);
  float a = 0, b = 0;
  double sign = 1;
  switch (c.arg(2).Int()) {
    case 3:
      a = 296.56f, b = 243.44f;
      break;
    case 4:
      a = 63.44f, b = 116.56f;
      break;
    case 5:
      a = 26.56f, b = 333.44f;
      break;
    case 6:
      a = 26.56f, b = 333.44f, sign = -1;
      break;
    default:
      return;
  }
  auto dx = [&](float angle) { return c.call(fn::lengthdir_x, {45, double(angle)}) * sign; };
  auto dy = [&](float angle) { return c.call(fn::lengthdir_y, {45, double(angle)}) * sign; };
  c.call(fn::draw_triangle, {x, y, x + dx(a), y + dy(a), x + dx(b), y + dy(b), outline});
}

// The appearance sound of a square wall: more likely outside a subgroup, always high-pitched.
void AppearanceSound(pvl::ScriptCtx& c) {
  c[iv::f] = c.call(fn::irandom, {c[iv::subgroupID] == 0 ? 10 : 100});
  if (c[iv::f] > 5) return;
  c[iv::d] = c.call(fn::choose, {0, 1, 2, 3, 4, 5, 6, 7});
  c[iv::audio] = c.call(fn::audio_play_sound, {c[iv::d], 50, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], c.call(fn::random_range, {2, 3})});
}

}  // namespace

RValue& code::pvl_Script_wall_tri_outline(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                          RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  Triangle(c, true);
  return c.ret();
}

RValue& code::pvl_Script_wall_tri_filled(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  Triangle(c, false);
  return c.ret();
}

RValue& code::pvl_Script_wall32_draw(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const bool onScreen = bool(c[iv::draw]);
  if (onScreen) {
    c.call(fn::draw_set_colour, {c[iv::painted] ? c[gv::wallPaintedColor] : c[gv::wallColor]});
    c.call(fn::draw_set_alpha, {c[iv::alpha]});
    const pvl::Value x = c[bv::x], y = c[bv::y];
    c.call(fn::draw_rectangle,
           {x, y, x + c[bv::sprite_width], y + c[bv::sprite_height], pvl::Value(c[iv::outline]).Int() > 0});
  }
  if (c[iv::drawn] || !c[bv::visible]) return c.ret();
  if (!onScreen) {
    c[iv::drawn] = 1;
    AppearanceSound(c);
    return c.ret();
  }
  const pvl::Value cx = c[bv::x] + c[bv::sprite_width] / 2;
  const pvl::Value cy = c[bv::y] + c[bv::sprite_height] / 2;
  const bool vita = c[bv::os_type] == 12;
  if (vita) c[iv::drawn] = 1;
  c.script(code::pvl_Script_particle_burst_square, {cx, cy, 0.35, c[gv::wallColor]});
  c.script(code::pvl_Script_particle_burst, {cx, cy, 16, 4, c[gv::wallColor]});
  if (vita) return c.ret();
  c[iv::drawn] = 1;
  AppearanceSound(c);
  return c.ret();
}
