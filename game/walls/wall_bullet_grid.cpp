// Bullets against the wall records: each bullet of the pool is binned into a 32-pixel cell of the
// collision grid and tested against the walls of the current layer listed in that cell. A hit stops
// the bullet with a burst at it and an effect at the wall; the walls never change.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/element_types.h"
#include "walls/wall_grid.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using enum walls::ElementTypeCode;

constexpr double kSquareSide = 32, kHalfSquare = 16, kSmallRadius = 32, kLargeRadius = 64, kTriangleSide = 45;
// The two edge directions of each triangle, apex up, down, left and right.
constexpr double kTriangleAngles[4][2] = {{296.56, 243.44}, {63.44, 116.56}, {26.56, 333.44}, {206.56, 153.44}};

// The effect of a bullet at a circular wall: a flash on a painted one, a bullet circle otherwise.
void CircleHit(pvl::Ctx& c, const pvl::Value& ex, const pvl::Value& ey, bool painted, bool large) {
  c[iv::b] = c.call(fn::instance_create, {ex, ey, painted ? obj::obj_flashCircle : obj::obj_bulletCircle});
  c.with(c[iv::b], [&](pvl::Ctx& flash) {
    flash[iv::growRate] = 0.5;
    if (painted) flash[iv::bullet] = 1;
    if (large) flash[iv::size] = kLargeRadius;
    flash[iv::growMax] = 2;
  });
}

}  // namespace

RValue& code::pvl_Script_collision_grid_controller(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                   RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value i = c[iv::i];
  c[iv::projs_grid_x][i] = c.call(fn::round, {c[iv::projs_x][i].Get() / c[iv::grid_size]});
  c[iv::projs_grid_y][i] = c.call(fn::round, {c[iv::projs_y][i].Get() / c[iv::grid_size]});
  return c.ret();
}

RValue& code::pvl_Script_collisions_wall_test(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c.of(obj::obj_level_controller, iv::walls_complete)) return c.ret();
  // The current layer's wall controller: the level controller keeps the controllers by layer
  // (`current_wall`) and the number of the layer in play (`wall_controller`).
  const pvl::Value layer = c.of(obj::obj_level_controller, iv::wall_controller);
  const pvl::Value w = c.of(obj::obj_level_controller, iv::current_wall).Get().At(layer.Int());
  // Without a level, or with a layer whose controller is gone, there are no walls to meet.
  if (w.Raw().Kind() != KIND_REAL || !(w > pvl::Value(0)) || !c.call(fn::instance_exists, {w})) return c.ret();
  const pvl::Value bullet = c[iv::i];
  const pvl::Value gx = c[iv::projs_grid_x][bullet].Get(), gy = c[iv::projs_grid_y][bullet].Get();
  // A bullet outside the grid (beyond the room's last cells) has no walls to meet.
  const walls::CollisionGrid grid(c, w);
  if (gx < 0 || gy < 0 || gx >= grid.width || gy >= grid.height) return c.ret();
  const pvl::Value cell = grid.Near(gx, gy);
  pvl::List listed(cell), groups(c.of(w, iv::group)), xs(c.of(w, iv::elem_x)), ys(c.of(w, iv::elem_y)),
      types(c.of(w, iv::wall_type)), painted(c.of(w, iv::painted));
  const pvl::Value active = c.of(w, iv::group_active);
  const pvl::Value px = c[iv::projs_x][bullet].Get(), py = c[iv::projs_y][bullet].Get();
  const pvl::Value h = c[iv::size] * 0.5;
  const pvl::Value x1 = px - h, y1 = py - h, x2 = px + h, y2 = py + h;
  const int32_t n = listed.Size();
  for (c[iv::j] = 0; c[iv::j] < n; c[iv::j] += 1) {
    const int32_t e = listed.Get(pvl::Value(c[iv::j]).Int()).Int();
    if (!active.At(groups.Get(e).Int())) continue;
    const pvl::Value ex = xs.Get(e), ey = ys.Get(e);
    const int32_t t = types.Get(e).Int();
    const bool p = painted.Real(e) > 0.5;
    bool hit = false;
    if (t == kSquare) {
      hit = c.call(fn::rectangle_in_rectangle, {x1, y1, x2, y2, ex, ey, ex + kSquareSide, ey + kSquareSide}) != 0;
    } else if (t == kSmallCircle) {
      hit = c.call(fn::point_in_circle, {px, py, ex, ey, kSmallRadius + c[iv::size]}) != 0;
    } else if (t == kLargeCircle) {
      hit = c.call(fn::rectangle_in_circle, {x1, y1, x2, y2, ex, ey, kLargeRadius}) != 0;
    } else if (t >= kTriangleUp && t <= kTriangleRight) {
      c[iv::angle1] = kTriangleAngles[t - kTriangleUp][0];
      c[iv::angle2] = kTriangleAngles[t - kTriangleUp][1];
      const pvl::Value bx = ex + c.call(fn::lengthdir_x, {kTriangleSide, c[iv::angle1]});
      const pvl::Value by = ey + c.call(fn::lengthdir_y, {kTriangleSide, c[iv::angle1]});
      const pvl::Value cx = ex + c.call(fn::lengthdir_x, {kTriangleSide, c[iv::angle2]});
      const pvl::Value cy = ey + c.call(fn::lengthdir_y, {kTriangleSide, c[iv::angle2]});
      hit = c.call(fn::rectangle_in_triangle, {x1, y1, x2, y2, ex, ey, bx, by, cx, cy}) != 0;
    }
    if (!hit) continue;
    c.script(code::pvl_Script_projectile_deactivate_projectile, {bullet});
    c.script(code::pvl_Script_particle_burst, {px, py, 16, 2, c[gv::bulletColor]});
    if (t == kSquare) {
      c.script(code::pvl_Script_particle_burst_square,
               {ex + kHalfSquare, ey + kHalfSquare, 0.35, p ? c[gv::wallPaintedColor] : c[gv::wallColor]});
    } else if (t == kSmallCircle || t == kLargeCircle) {
      CircleHit(c, ex, ey, p, t == kLargeCircle);
    }
  }
  return c.ret();
}
