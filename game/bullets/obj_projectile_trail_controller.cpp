// obj_projectile_trail_controller, the comet tails of the pooled bullets: 1000 trail slots, each a
// short chain of points following one bullet slot. Each drawn frame the head jumps onto its bullet,
// every later point closes 60 % of the way to the one before, and the chain is drawn as shrinking,
// fading circles.
#include <algorithm>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "bullets/bullet_pool.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using bullets::BulletTrailPool;
// Index of point k of trail t in the x and y arrays; point 0 is the head.
constexpr auto Point = BulletTrailPool::Point;
}  // namespace

void code::pvl_Object_obj_projectile_trail_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  constexpr int32_t slots = BulletTrailPool::kSlots, points = BulletTrailPool::kDefaultPoints;
  BulletTrailPool trails(c);
  c[iv::max_array] = slots;
  for (pvl::Var* field : {&trails.bullet, &trails.active, &trails.draw, &trails.points}) (*field)[slots - 1] = 0;
  // ClaimSlot steps this cursor before answering, so the first trail linked takes slot 1, and slot
  // 0 comes after slot 999.
  c[iv::num] = 0;
  c[iv::lerpAmt] = 0.6;
  c[iv::half_size] = 6;
  c[iv::num_of_max_parts] = points;
  trails.x[Point(slots - 1, points - 1)] = 0;  // sizes the rows once
  trails.y[Point(slots - 1, points - 1)] = 0;
  for (int32_t t = 0; t < slots; ++t) {
    trails.bullet[t] = 0;
    trails.active[t] = 0;
    trails.draw[t] = 0;
    trails.points[t] = points;
    for (int32_t k = 0; k < points; ++k) {
      trails.x[Point(t, k)] = 0;
      trails.y[Point(t, k)] = 0;
    }
  }
  c[iv::projectile_controller] = obj::obj_projectile_controller;
  // The count includes this instance, so a second controller removes itself and the first keeps
  // its trails.
  if (c.call(fn::instance_number, {obj::obj_projectile_trail_controller}) > 1) c.call(fn::instance_destroy);
}

// Points move only here and are kept between frames, so a trail skipped for a cleared flag stays
// where it was last drawn.
void code::pvl_Object_obj_projectile_trail_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  const pvl::Value pool = c[iv::projectile_controller];
  const pvl::Value bulletsX = c.of(pool, iv::projs_x), bulletsY = c.of(pool, iv::projs_y);
  const pvl::Value lerpAmt = c[iv::lerpAmt], halfSize = c[iv::half_size];
  const pvl::Value bullet = c[gv::bulletColor], trail = c[gv::bulletTrailColor];
  BulletTrailPool trails(c);
  for (int32_t t = 0; t < BulletTrailPool::kSlots; ++t) {
    if (!trails.active[t] || !trails.draw[t]) continue;
    const int32_t b = pvl::Value(trails.bullet[t]).Int();
    trails.x[Point(t, 0)] = bulletsX.At(b);
    trails.y[Point(t, 0)] = bulletsY.At(b);
    const pvl::Value points = trails.points[t];
    c[iv::alphaVar] = 1;
    c[iv::draw_num] = 0;
    c[iv::jGrow] = 0;
    c[iv::alphaVar_increment] = pvl::Value(1) / points;
    // With 10 points, alpha falls by 0.1 and the radius by 0.8 a point: point 1 has alpha 0.9, and
    // point 9 has alpha 0.1 and radius 6 - 7.2 plus 1.3 to 2, so 0.1 to 0.8.
    c[iv::draw_num_increment] = pvl::Value(8) / points;
    // A row holds at most ARRAY_ROW_STRIDE points: a longer trail draws that many.
    const double last = std::min(points.Real(), double(ARRAY_ROW_STRIDE));
    for (int32_t j = 1; j < last; ++j) {
      c[iv::j] = j;
      c[iv::jGrow] += c[iv::alphaVar_increment];
      c[iv::alphaVar] = pvl::Value(1) - c[iv::jGrow];
      c[iv::draw_num] += c[iv::draw_num_increment];
      // Must run from the head outwards, as each point follows the already moved one before it. If
      // the head jumps from 0 to 100 with the tail at 0, points 1, 2 and 3 go to 60, 36 and 21.6.
      for (pvl::Var* part : {&trails.x, &trails.y})
        (*part)[Point(t, j)] = c.call(fn::lerp, {(*part)[Point(t, j)], (*part)[Point(t, j - 1)], lerpAmt});
      c[iv::time_to_alpha] = c.call(fn::random_range, {1.3, 2});
      // The amount is the point's alpha, so the colour is nearly the bullet's beside the head and
      // nearly the trail's at the tip.
      c[iv::col] = c.call(fn::merge_colour, {trail, bullet, c[iv::alphaVar]});
      c.call(fn::draw_set_colour, {c[iv::col]});
      c.call(fn::draw_set_alpha, {c[iv::alphaVar]});
      c.call(fn::draw_circle,
             {trails.x[Point(t, j)], trails.y[Point(t, j)], halfSize - c[iv::draw_num] + c[iv::time_to_alpha], false});
    }
    // The loop leaves the last point's faint alpha set; the head needs full alpha and is drawn
    // last, over its tail.
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_set_colour, {bullet});
    c[iv::time_to_alpha] = c.call(fn::random_range, {3, 4});
    // The radius is 8 to 9, picked anew each frame, so the head flickers.
    c.call(fn::draw_circle, {trails.x[Point(t, 0)], trails.y[Point(t, 0)], halfSize + c[iv::time_to_alpha] - 1, false});
  }
}
