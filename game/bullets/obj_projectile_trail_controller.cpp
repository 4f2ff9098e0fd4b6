// obj_projectile_trail_controller, the comet tails of the pooled bullets: 1000 trail slots, each a
// short chain of points following one bullet slot. Each drawn frame the head jumps onto its bullet,
// every later point closes 60 % of the way to the one before, and the chain is drawn as shrinking,
// fading circles.
#include <algorithm>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kSlots = 1000;
constexpr int32_t kDefaultPoints = 8;

// Element (t, k) of a two-dimensional array variable.
int32_t Point(int32_t t, int32_t k) { return t * ARRAY_ROW_STRIDE + k; }
}  // namespace

void code::pvl_Object_obj_projectile_trail_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::max_array] = kSlots;
  for (InstanceSlot field : {iv::proj_id, iv::active, iv::draw, iv::part_max}) c[field][kSlots - 1] = 0;
  c[iv::num] = 0;
  c[iv::lerpAmt] = 0.6;
  c[iv::half_size] = 6;
  c[iv::num_of_max_parts] = kDefaultPoints;
  c[iv::part_x][Point(kSlots - 1, kDefaultPoints - 1)] = 0;  // sizes the rows once
  c[iv::part_y][Point(kSlots - 1, kDefaultPoints - 1)] = 0;
  for (int32_t t = 0; t < kSlots; ++t) {
    c[iv::proj_id][t] = 0;
    c[iv::active][t] = 0;
    c[iv::draw][t] = 0;
    c[iv::part_max][t] = kDefaultPoints;
    for (int32_t k = 0; k < kDefaultPoints; ++k) {
      c[iv::part_x][Point(t, k)] = 0;
      c[iv::part_y][Point(t, k)] = 0;
    }
  }
  c[iv::projectile_controller] = obj::obj_projectile_controller;
  if (c.call(fn::instance_number, {obj::obj_projectile_trail_controller}) > 1) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_projectile_trail_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  const pvl::Value pool = c[iv::projectile_controller];
  const pvl::Value bulletsX = c.of(pool, iv::projs_x), bulletsY = c.of(pool, iv::projs_y);
  const pvl::Value lerpAmt = c[iv::lerpAmt], halfSize = c[iv::half_size];
  const pvl::Value bullet = c[gv::bulletColor], trail = c[gv::bulletTrailColor];
  for (int32_t t = 0; t < kSlots; ++t) {
    if (!c[iv::active][t] || !c[iv::draw][t]) continue;
    const int32_t b = pvl::Value(c[iv::proj_id][t]).Int();
    c[iv::part_x][Point(t, 0)] = bulletsX.At(b);
    c[iv::part_y][Point(t, 0)] = bulletsY.At(b);
    const pvl::Value points = c[iv::part_max][t];
    c[iv::alphaVar] = 1;
    c[iv::draw_num] = 0;
    c[iv::jGrow] = 0;
    c[iv::alphaVar_increment] = pvl::Value(1) / points;
    c[iv::draw_num_increment] = pvl::Value(8) / points;
    // A row holds at most ARRAY_ROW_STRIDE points: a longer trail draws that many.
    const double last = std::min(points.Real(), double(ARRAY_ROW_STRIDE));
    for (int32_t j = 1; j < last; ++j) {
      c[iv::j] = j;
      c[iv::jGrow] += c[iv::alphaVar_increment];
      c[iv::alphaVar] = pvl::Value(1) - c[iv::jGrow];
      c[iv::draw_num] += c[iv::draw_num_increment];
      for (InstanceSlot part : {iv::part_x, iv::part_y})
        c[part][Point(t, j)] = c.call(fn::lerp, {c[part][Point(t, j)], c[part][Point(t, j - 1)], lerpAmt});
      c[iv::time_to_alpha] = c.call(fn::random_range, {1.3, 2});
      c[iv::col] = c.call(fn::merge_colour, {trail, bullet, c[iv::alphaVar]});
      c.call(fn::draw_set_colour, {c[iv::col]});
      c.call(fn::draw_set_alpha, {c[iv::alphaVar]});
      c.call(fn::draw_circle, {c[iv::part_x][Point(t, j)], c[iv::part_y][Point(t, j)],
                               halfSize - c[iv::draw_num] + c[iv::time_to_alpha], false});
    }
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_set_colour, {bullet});
    c[iv::time_to_alpha] = c.call(fn::random_range, {3, 4});
    c.call(fn::draw_circle,
           {c[iv::part_x][Point(t, 0)], c[iv::part_y][Point(t, 0)], halfSize + c[iv::time_to_alpha] - 1, false});
  }
}
