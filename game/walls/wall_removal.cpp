// Taking wall records out of play: a finished group loses its first filed record per step, a layer
// being removed loses its last registered record per step, each with the removal animation of its
// shape (particles in the painted-wall colour and short-lived effects).
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/element_types.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using enum walls::ElementTypeCode;

constexpr int32_t kLightPlatform = 12;
constexpr double kHalfSquare = 16;

// The position of record e.
pvl::Value RecordX(pvl::Ctx& c, int32_t e) { return pvl::List(c[iv::elem_x]).Get(e); }
pvl::Value RecordY(pvl::Ctx& c, int32_t e) { return pvl::List(c[iv::elem_y]).Get(e); }

// The removal animation of record e by its code; triangles only when `triangles` is set.
void RemoveByShape(pvl::Ctx& c, int32_t e, bool triangles) {
  const pvl::Value t = pvl::List(c[iv::wall_type]).Get(e);
  const int32_t code = t.Int();
  if (code == kSquare)
    c.script(code::pvl_Script_wall32_destroy_animation, {e});
  else if (code == kSmallCircle)
    c.script(code::pvl_Script_circWall64_destroy_animation, {e});
  else if (code == kLargeCircle)
    c.script(code::pvl_Script_circWall128_destroy_animation, {e});
  else if (triangles && code >= kTriangleUp && code <= kTriangleRight)
    c.script(code::pvl_Script_tri_wall_destroy_animation, {e, t});
}

// A circle's removal: a burst, a growing ring kept in `a` and a growing, fading copy of the circle.
void CircleRemoval(pvl::Ctx& c, int32_t e, double radius, double shape) {
  const pvl::Value x = RecordX(c, e), y = RecordY(c, e);
  c.script(code::pvl_Script_particle_burst, {x, y, radius, 16, c[gv::wallPaintedColor]});
  c[iv::a] = c.call(fn::instance_create, {x, y, obj::obj_flashCircle});
  c.with(c[iv::a], [&](pvl::Ctx& flash) {
    flash[iv::size] = radius;
    flash[iv::growRate] = 1;
    flash[iv::growMax] = 7;
  });
  c.with(c.call(fn::instance_create, {x, y, obj::obj_wall_growfade}), [&](pvl::Ctx& grow) {
    grow[iv::shape] = shape;
    grow[iv::size] = radius;
  });
}

}  // namespace

// Layer removal: the record below `spawn_count` leaves play.
RValue& code::pvl_Script_wall_destroy_animation_controller(CInstance* self, CInstance* other, RValue& result,
                                                           int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::spawn_count] -= 1;
  const int32_t e = pvl::Value(c[iv::spawn_count]).Int();
  pvl::List spawned(c[iv::spawned]);
  if (!(spawned.Real(e) > 0.5)) return c.ret();
  spawned.Replace(e, 0);
  RemoveByShape(c, e, true);
  return c.ret();
}

// Group removal: the first record still filed in group `k` leaves play.
RValue& code::pvl_Script_wall_destroy_group_controller(CInstance* self, CInstance* other, RValue& result,
                                                       int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const int32_t e = pvl::List(c[iv::group_container][c[iv::k]].Get()).Get(0).Int();
  pvl::List(c[iv::spawned]).Replace(e, 0);
  RemoveByShape(c, e, false);
  return c.ret();
}

// wall32_destroy_animation(record)
RValue& code::pvl_Script_wall32_destroy_animation(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const int32_t e = c.arg(0).Int();
  const pvl::Value cx = RecordX(c, e) + kHalfSquare, cy = RecordY(c, e) + kHalfSquare;
  const bool light = c[bv::os_type] == kLightPlatform;
  c.script(code::pvl_Script_particle_burst_square, {cx, cy, 0.35, c[gv::wallPaintedColor]});
  c.script(code::pvl_Script_particle_burst, {cx, cy, 16, light ? 4 : 6, c[gv::wallPaintedColor]});
  if (!light) c.call(fn::instance_create, {cx, cy, obj::obj_wall_growfade});
  return c.ret();
}

// circWall64_destroy_animation(record)
RValue& code::pvl_Script_circWall64_destroy_animation(CInstance* self, CInstance* other, RValue& result,
                                                      int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  CircleRemoval(c, c.arg(0).Int(), 32, kSmallCircle);
  return c.ret();
}

// circWall128_destroy_animation(record)
RValue& code::pvl_Script_circWall128_destroy_animation(CInstance* self, CInstance* other, RValue& result,
                                                       int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  CircleRemoval(c, c.arg(0).Int(), 64, kLargeCircle);
  return c.ret();
}

// tri_wall_destroy_animation(record, code): a burst by the apex and a growing copy of the triangle.
RValue& code::pvl_Script_tri_wall_destroy_animation(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const int32_t e = c.arg(0).Int();
  const pvl::Value x = RecordX(c, e), y = RecordY(c, e), t = c.arg(1);
  c.script(code::pvl_Script_particle_burst, {x + kHalfSquare, y + kHalfSquare, 16, 4, c[gv::wallPaintedColor]});
  if (c[bv::os_type] == kLightPlatform) return c.ret();
  c[iv::a] = c.call(fn::instance_create, {x, y, obj::obj_wall_growfade});
  c.with(c[iv::a], [&](pvl::Ctx& grow) { grow[iv::shape] = t; });
  return c.ret();
}
