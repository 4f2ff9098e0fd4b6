// The first body's wall collision: the walls near the body are records that the current layer's
// wall controller lists every step with their shape codes; probes one push step (plus a gap) away
// from the body move it back out of squares and circles, and a small square around the body does
// so for triangles. The hard body is held out of the same walls.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/element_types.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using enum walls::ElementTypeCode;

constexpr double kGap = 2, kTriangleMargin = 1.4, kTriangleSide = 45;
// The two edge directions of each triangle, apex up, down, left and right.
constexpr double kTriangleAngles[4][2] = {{296.56, 243.44}, {63.44, 116.56}, {26.56, 333.44}, {206.56, 153.44}};
constexpr double kHardBodyTriangleMargin = 2;

// Walks the current layer's near-wall lists and moves the caller back out of every wall that a
// probe one push step (plus a gap) away finds: squares and circles by four probes each, triangles by
// player_tri_wall_collision with the margin given. `squareHit` runs at every square probe that hits.
template <typename SquareHit>
void PushOutOfNearWalls(pvl::Ctx& c, double triangleMargin, SquareHit&& squareHit) {
  const pvl::Value push = c[iv::moveSpeed] * c[bv::room_speed] * c[gv::dt_steady];
  if (!c.call(fn::instance_exists, {obj::obj_wall_controller})) return;
  // The current layer's wall controller: the level controller keeps the controllers by layer and
  // the number of the layer in play. Without either there is nothing to collide with.
  if (!c.call(fn::instance_exists, {obj::obj_level_controller})) return;
  const pvl::Value layer = c.of(obj::obj_level_controller, iv::wall_controller);
  const pvl::Value wc = c.of(obj::obj_level_controller, iv::current_wall).Get().At(layer.Int());
  if (!c.call(fn::instance_exists, {wc}) || c.of(wc, bv::id).Get() != wc) return;
  const pvl::Value near = c.of(wc, iv::collision), types = c.of(wc, iv::collision_type);
  const pvl::Value xs = c.of(wc, iv::elem_x), ys = c.of(wc, iv::elem_y);
  const pvl::Value n = c.call(fn::ds_list_size, {near});
  for (c[iv::i] = 0; c[iv::i] < n; c[iv::i] += 1) {
    const pvl::Value e = c.call(fn::ds_list_find_value, {near, c[iv::i]});
    const pvl::Value wx = c.call(fn::ds_list_find_value, {xs, e}), wy = c.call(fn::ds_list_find_value, {ys, e});
    const int32_t shape = pvl::Value(c.call(fn::ds_list_find_value, {types, c[iv::i]})).Int();
    auto x = [&] { return pvl::Value(c.x()); };
    auto y = [&] { return pvl::Value(c.y()); };
    const pvl::Value reach = push + kGap;
    if (shape == kSquare) {
      auto inside = [&](const pvl::Value& px, const pvl::Value& py) {
        return bool(c.call(fn::point_in_rectangle, {px, py, wx, wy, wx + 32, wy + 32}));
      };
      auto stop = [&](const VariableRef& axis, const pvl::Value& by) {
        c[axis] += by;
        squareHit();
      };
      if (inside(x() + reach, y())) stop(bv::x, -push);
      if (inside(x() - reach, y())) stop(bv::x, push);
      if (inside(x(), y() - reach)) stop(bv::y, push);
      if (inside(x(), y() + reach)) stop(bv::y, -push);
    } else if (shape == kSmallCircle || shape == kLargeCircle) {
      const pvl::Value r = shape == kSmallCircle ? 32 : 64;
      auto inside = [&](const pvl::Value& px, const pvl::Value& py) {
        return bool(c.call(fn::point_in_circle, {px, py, wx, wy, r}));
      };
      if (inside(x() + reach, y())) c[bv::x] -= push;
      if (inside(x() - reach, y())) c[bv::x] += push;
      if (inside(x(), y() + reach)) c[bv::y] -= push;
      if (inside(x(), y() - reach)) c[bv::y] += push;
    } else if (shape >= kTriangleUp && shape <= kTriangleRight) {
      const double* angles = kTriangleAngles[shape - kTriangleUp];
      c.script(code::pvl_Script_player_tri_wall_collision, {wx, wy, angles[0], angles[1], triangleMargin, push * 1});
    }
  }
}
}  // namespace

RValue& code::pvl_Script_player_collision(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                          RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  PushOutOfNearWalls(c, kGap + kTriangleMargin, [&] { c[iv::wall_collision] = 1; });
  return c.ret();
}

// The hard body is held out of the same walls; it records nothing, and its triangle margin is 2.
RValue& code::pvl_Script_hardbody_collision_walls(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  PushOutOfNearWalls(c, kHardBodyTriangleMargin, [] {});
  return c.ret();
}

// player_tri_wall_collision(ax, ay, angle_a, angle_b, m, push): the square of half-size m around
// the body, stretched by push on one side, moves the body back by push when it meets the triangle
// of apex (ax, ay) and 45-pixel edges at the two angles; the four tests run twice.
RValue& code::pvl_Script_player_tri_wall_collision(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                   RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::tri_side] = kTriangleSide;
  const pvl::Value ax = c.arg(0), ay = c.arg(1), m = c.arg(4), push = c.arg(5);
  const pvl::Value bx = ax + c.call(fn::lengthdir_x, {c[iv::tri_side], c.arg(2)});
  const pvl::Value by = ay + c.call(fn::lengthdir_y, {c[iv::tri_side], c.arg(2)});
  const pvl::Value cx = ax + c.call(fn::lengthdir_x, {c[iv::tri_side], c.arg(3)});
  const pvl::Value cy = ay + c.call(fn::lengthdir_y, {c[iv::tri_side], c.arg(3)});
  auto meets = [&](const pvl::Value& x1, const pvl::Value& y1, const pvl::Value& x2, const pvl::Value& y2) {
    return c.call(fn::rectangle_in_triangle, {x1, y1, x2, y2, ax, ay, bx, by, cx, cy}) != 0;
  };
  for (int32_t pass = 0; pass < 2; ++pass) {
    pvl::Value x = c.x(), y = c.y();
    if (meets(x - m, y - m, x + m + push, y + m)) c[bv::x] -= push;
    x = c.x();
    if (meets(x - m - push, y - m, x + m, y + m)) c[bv::x] += push;
    x = c.x();
    if (meets(x - m, y - m, x + m, y + m + push)) c[bv::y] -= push;
    y = c.y();
    if (meets(x - m, y - m - push, x + m, y + m)) c[bv::y] += push;
  }
  return c.ret();
}
