// The obstacles: the parent that clears its children (they shrink away in three seconds and fade in
// half a second once told to clear); the pair of circles that follow the first body (the first body
// must keep out of the outer circle, the hard body stay in the inner one that faces the first body,
// or faces away from it); the lethal boundary that closes in while the first body is left of the
// hard body and opens again otherwise; and the safe circle that bounces off the view's edges with the
// first body inside it.
#include "hazards/hazard_common.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace hazard;

constexpr double kFollowRadius = 192;
constexpr double kBoundaryLeft = 288, kBoundaryTop = 160, kBoundaryExtraBottom = 8, kBoundaryClose = 0.8;
// The boundary's lethal edges lie this far inside the drawn rectangle.
constexpr double kBoundaryInset = 4;
constexpr double kBounceSpeed = 1.6, kBounceRadius = 128, kBounceNudge = 2;
constexpr int32_t kFlashObject = 37;
constexpr int32_t kPlayerCamera = 168;

// ---- The following circles ----

Value InnerX(pvl::Ctx& c) { return c.x() + c.call(fn::lengthdir_x, {c[iv::rad], c[iv::dir]}); }
Value InnerY(pvl::Ctx& c) { return c.y() + c.call(fn::lengthdir_y, {c[iv::rad], c[iv::dir]}); }

void FollowerCreate(pvl::Ctx& c) {
  c[iv::rad] = kFollowRadius;
  c[iv::dir] = 0;
  c.call(fn::event_inherited);
}

void FollowerStep(pvl::Ctx& c, double turn) {
  if (c[iv::state] == "active") {
    if (Exists(c, obj::obj_player)) {
      c[iv::dir] =
          c.call(fn::point_direction, {c.x(), c.y(), c.of(obj::obj_player, bv::x), c.of(obj::obj_player, bv::y)}) +
          turn;
      if (c.call(fn::distance_to_object, {obj::obj_player}) < c[iv::rad] * 2) KillFirstBody(c);
    }
    if (Exists(c, obj::obj_quorrin_2) &&
        c.call(fn::point_distance,
               {InnerX(c), InnerY(c), c.of(obj::obj_quorrin_2, bv::x), c.of(obj::obj_quorrin_2, bv::y)}) > c[iv::rad])
      PopHardBody(c);
  }
  c.call(fn::event_inherited);
}

void FollowerDraw(pvl::Ctx& c) {
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  pvl::DrawSetColour(Value(c[gv::bulletColor]).Int());
  CircleOutline(c, InnerX(c), InnerY(c), c[iv::rad], 5, 120);
  CircleOutline(c, c.x(), c.y(), c[iv::rad] * 2, 9, 120);
}

// ---- The lethal boundary ----

// Each side of the rectangle, tested against the first instance of the body.
template <class Hit>
void OutsideBoundary(pvl::Ctx& c, ObjectIndex body, Hit&& hit) {
  const Value bx = c.of(body, bv::x), by = c.of(body, bv::y), m = c[iv::moveSpeed];
  if (bx < c[iv::x1] + m) hit();
  if (bx > c[iv::x2] - m) hit();
  if (by < c[iv::y1] + m) hit();
  if (by > c[iv::y2] - m) hit();
}

void BoundaryRelease(pvl::Ctx& c) { c[gv::drawn_bound] = 0; }

}  // namespace

// ---- obj_obstacle_parent ----

void code::pvl_Object_obj_obstacle_parent_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::state] = "active";
  c[iv::rad_shrink] = c[iv::rad] / (c[bv::room_speed] * 3);
  c[iv::alpha_fade] = Value(1) / (c[bv::room_speed] * 0.5);
  c[iv::alpha] = 1;
}

void code::pvl_Object_obj_obstacle_parent_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::state] != "destroy") return;
  c[iv::rad] -= c[iv::rad_shrink];
  if (c[iv::rad] <= 0) c.call(fn::instance_destroy);
  c[iv::alpha] -= c[iv::alpha_fade];
}

// ---- obj_circ_follows_soft and obj_circ_follows_soft180 ----

void code::pvl_Object_obj_circ_follows_soft_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FollowerCreate(c);
}
void code::pvl_Object_obj_circ_follows_soft_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FollowerStep(c, 0);
}
void code::pvl_Object_obj_circ_follows_soft_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FollowerDraw(c);
}
void code::pvl_Object_obj_circ_follows_soft180_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FollowerCreate(c);
}
void code::pvl_Object_obj_circ_follows_soft180_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FollowerStep(c, 180);
}
void code::pvl_Object_obj_circ_follows_soft180_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FollowerDraw(c);
}

// ---- obj_lethal_boundary ----

void code::pvl_Object_obj_lethal_boundary_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 0;
  c[iv::x1] = kBoundaryLeft;
  c[iv::x2] = c[bv::room_width] - c[iv::x1];
  c[iv::y1] = kBoundaryTop;
  c[iv::y2] = c[bv::room_height] - c[iv::y1] + kBoundaryExtraBottom;
  c[iv::x1_max] = c[iv::x1];
  c[iv::x2_max] = c[iv::x2];
  c[iv::y1_max] = c[iv::y1];
  c[iv::y2_max] = c[iv::y2];
  c[iv::shrink_x] = kBoundaryClose;
  c[iv::shrink_y] = c[iv::shrink_x] * 9 / 16;
  c[iv::grow_x] = c[iv::shrink_x] * 0.5;
  c[iv::grow_y] = c[iv::shrink_y] * 0.5;
  // The lethal edges' inset from the drawn rectangle, read by every body test.
  c[iv::moveSpeed] = kBoundaryInset;
}

void code::pvl_Object_obj_lethal_boundary_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::alpha] < 1) c[iv::alpha] += 0.01;
  if (LevelComplete(c)) c[iv::alpha] -= 0.02;
  // The rectangle moves only while both bodies are there to compare.
  if (Exists(c, obj::obj_player) && Exists(c, obj::obj_quorrin_2)) {
    if (c.of(obj::obj_player, bv::x) < c.of(obj::obj_quorrin_2, bv::x)) {
      c[iv::x1] += c[iv::shrink_x];
      c[iv::x2] -= c[iv::shrink_x];
      c[iv::y1] += c[iv::shrink_y];
      c[iv::y2] -= c[iv::shrink_y];
    } else if (c[iv::x1] <= c[iv::x1_max]) {
      c[iv::x1] = c[iv::x1_max];
      c[iv::x2] = c[iv::x2_max];
      c[iv::y1] = c[iv::y1_max];
      c[iv::y2] = c[iv::y2_max];
    } else {
      c[iv::x1] -= c[iv::grow_x];
      c[iv::x2] += c[iv::grow_x];
      c[iv::y1] -= c[iv::grow_y];
      c[iv::y2] += c[iv::grow_y];
    }
  }
  if (Exists(c, obj::obj_player)) {
    c[iv::player] = kFirstBody;
    OutsideBoundary(c, obj::obj_player, [&] { c.script(code::pvl_Script_player_death); });
  }
  if (Exists(c, obj::obj_quorrin_2)) {
    c[iv::player] = obj::obj_quorrin_2;
    OutsideBoundary(c, obj::obj_quorrin_2, [&] { PopHardBody(c); });
  }
}

void code::pvl_Object_obj_lethal_boundary_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BoundaryRelease(c);
}
void code::pvl_Object_obj_lethal_boundary_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BoundaryRelease(c);
}
void code::pvl_Object_obj_lethal_boundary_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  pvl::DrawSetColour(Value(c[gv::railColor]).Int());
  c.call(fn::draw_rectangle, {c[iv::x1], c[iv::y1], c[iv::x2], c[iv::y2], true});
}

// ---- obj_bouncing_circ ----

void code::pvl_Object_obj_bouncing_circ_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::move_speed] = kBounceSpeed;
  c[bv::hspeed] = c.call(fn::choose, {c[iv::move_speed], -c[iv::move_speed]});
  c[bv::vspeed] = c.call(fn::choose, {c[iv::move_speed], -c[iv::move_speed]});
  c[iv::count] = 0;
  c[iv::rad] = kBounceRadius;
  const Value flash = c.call(fn::instance_create, {c.x(), c.y(), ObjectIndex{kFlashObject}});
  c.of(flash, iv::size) = 30;
  c.of(flash, iv::color) = 16777215;
  c.script(code::pvl_Script_particle_burst,
           {c.x(), c.y(), c[iv::rad], c[gv::numParticlePaint] * 4, c[gv::player1Color]});
  c[iv::player] = kFirstBody;
}

void code::pvl_Object_obj_bouncing_circ_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::count] += 1;
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
  // The first body must stay inside; with no first body there is nothing to test.
  if (Exists(c, obj::obj_player) && Value(DistanceTo(c, obj::obj_player)) > c[iv::rad]) KillFirstBody(c);
  const Value followed = c.at(bv::view_object, 0);
  const bool roomBounds = followed == obj::obj_player || followed == Value(kPlayerCamera);
  const Value left = roomBounds ? Value(0) : Value(c.at(bv::view_xview, 0));
  const Value top = roomBounds ? Value(0) : Value(c.at(bv::view_yview, 0));
  const Value right = roomBounds ? Value(c[bv::room_width]) : c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0);
  const Value bottom = roomBounds ? Value(c[bv::room_height]) : c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0);
  const Value rad = c[iv::rad];
  auto bounce = [&](const VariableRef& axis, const VariableRef& speed, double nudge) {
    c[axis] += nudge;
    c[speed] = c[speed] * -1;
    c.script(code::pvl_Script_bouncingcirc_audio);
  };
  if (Value(c.y()) + rad > bottom) bounce(bv::y, bv::vspeed, -kBounceNudge);
  if (Value(c.y()) < top + rad) bounce(bv::y, bv::vspeed, kBounceNudge);
  if (Value(c.x()) + rad > right) bounce(bv::x, bv::hspeed, -kBounceNudge);
  if (Value(c.x()) < left + rad) bounce(bv::x, bv::hspeed, kBounceNudge);
}

void code::pvl_Object_obj_bouncing_circ_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetAlpha(1);
  c.call(fn::draw_set_blend_mode, {0});
  pvl::DrawSetColour(Value(c[gv::dots_lines_color]).Int());
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::rad] + c.call(fn::random, {3}), true});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}
