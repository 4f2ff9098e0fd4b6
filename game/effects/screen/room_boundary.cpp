// The drawn boundaries of the rooms that confine the bodies to a rectangle: obj_draw_boundary, a fixed
// rectangle that fades in, and obj_draw_boundary_fade, which closes in from the room's edges to its
// goal in half a second. Both publish the rectangle in the bound globals the player movement reads,
// and fade out once the level is complete.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

void Publish(pvl::Ctx& c) {
  c[gv::x1_bound] = c[iv::x1];
  c[gv::x2_bound] = c[iv::x2];
  c[gv::y1_bound] = c[iv::y1];
  c[gv::y2_bound] = c[iv::y2];
}

// Fades in by 0.01 a step up to 1; while the level is complete it loses 0.02 a step.
void StepAlpha(pvl::Ctx& c) {
  if (c[iv::alpha] < 1) c[iv::alpha] += 0.01;
  if (c[gv::gameState] == "complete") c[iv::alpha] -= 0.02;
}

// The outline in the rail colour; the alpha and colour are left as set.
void DrawOutline(pvl::Ctx& c) {
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[gv::railColor]});
  c.call(fn::draw_rectangle, {c[iv::x1], c[iv::y1], c[iv::x2], c[iv::y2], true});
}

void Withdraw(pvl::Ctx& c) { c[gv::drawn_bound] = 0; }
}  // namespace

void code::pvl_Object_obj_draw_boundary_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 0;
  c[iv::x1] = 288;
  c[iv::x2] = c[bv::room_width] - c[iv::x1];
  c[iv::y1] = 160;
  c[iv::y2] = c[bv::room_height] - c[iv::y1] + 8;
  Publish(c);
  c[gv::drawn_bound] = 1;
}

void code::pvl_Object_obj_draw_boundary_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StepAlpha(c);
}

void code::pvl_Object_obj_draw_boundary_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawOutline(c);
}

void code::pvl_Object_obj_draw_boundary_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Withdraw(c);
}

void code::pvl_Object_obj_draw_boundary_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Withdraw(c);
}

void code::pvl_Object_obj_draw_boundary_fade_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 0;
  c[iv::x1_goal] = 160;
  c[iv::x2_goal] = c[bv::room_width] - c[iv::x1_goal];
  c[iv::y1_goal] = 160;
  c[iv::y2_dist_to_goal] = c[bv::room_height] - c[iv::y1_goal];
  c[iv::x1] = 0;
  c[iv::x2] = c[bv::room_width];
  c[iv::y1] = 0;
  c[iv::y2] = c[bv::room_height];
  Publish(c);
  c[gv::drawn_bound] = 1;
  c[iv::fade_time] = c[bv::room_speed] * 0.5;
  c[iv::setup_complete] = 0;
}

// Each edge moves a fixed share of its way each step; the left edge decides when the goals are
// reached, and then every edge snaps to its goal.
void code::pvl_Object_obj_draw_boundary_fade_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StepAlpha(c);
  if (c[iv::setup_complete]) return;
  if (c[iv::x1] < c[iv::x1_goal]) {
    c[iv::x1] += c[iv::x1_goal] / c[iv::fade_time];
    c[iv::x2] -= (c[bv::room_width] - c[iv::x2_goal]) / c[iv::fade_time];
    c[iv::y1] += c[iv::y1_goal] / c[iv::fade_time];
    c[iv::y2] -= (c[bv::room_height] - c[iv::y2_dist_to_goal]) / c[iv::fade_time];
    Publish(c);
  } else {
    c[iv::x1] = c[iv::x1_goal];
    c[iv::x2] = c[iv::x2_goal];
    c[iv::y1] = c[iv::y1_goal];
    c[iv::y2] = c[iv::y2_dist_to_goal];
    Publish(c);
    c[iv::setup_complete] = 1;
  }
}

void code::pvl_Object_obj_draw_boundary_fade_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawOutline(c);
}

void code::pvl_Object_obj_draw_boundary_fade_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Withdraw(c);
}

void code::pvl_Object_obj_draw_boundary_fade_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Withdraw(c);
}
