// The faint rings (triangles in one room) that float behind every arena: they drift upwards with a
// parallax offset against the view, spin up and scatter while a level is complete or the game is
// paused, and rush upwards once the next room begins.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "levels/ring_path.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

using pvl::Value;

constexpr int32_t kRoomTriangles = 49, kRoomFirst = 1;

Value Range(pvl::Ctx& c, double low, double high) { return c.call(fn::random_range, {low, high}); }

// Spinning up as in a completion: faster spin, a quicker rise and a sideways wander, new each step.
void SpinUp(pvl::Ctx& c) {
  if (c[iv::side_length] >= 30) return;
  c[iv::side_length] += 0.05;
  c[bv::vspeed] = Range(c, -1, -0.1);
  c[bv::hspeed] = Range(c, -0.3, 0.7);
}

}  // namespace

void code::pvl_Object_obj_bgCircles_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::path] = c.call(fn::path_add);
  const Value path = c[iv::path];
  c.call(fn::path_set_closed, {path, false});
  c[iv::len] = Range(c, 10, 100);
  ring::AddPoints(c, path, c[iv::len].Real());
  c[iv::complete] = 0;
  c[iv::level_complete_spreadout] = 1;
  c[iv::triangle] = 0;
  c[iv::rotation] = c.call(fn::random, {360});
  c[iv::side_length] = Range(c, -0.2, 0.2);
  c[bv::vspeed] = Range(c, -0.1, -0.01);
  c[bv::hspeed] = Range(c, -0.02, 0.01);
  c[iv::alpha] = c[gv::g_room_type] == 2 ? Range(c, 0.05, 0.1) : Range(c, 0.05, 0.3);
  c[iv::view_div] = Range(c, 2, 2.25);
  c.call(fn::path_rotate, {path, c.call(fn::random, {360})});
}

void code::pvl_Object_obj_bgCircles_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::triangle] = c[bv::room] == kRoomTriangles ? 1 : 0;
}

void code::pvl_Object_obj_bgCircles_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::path_rotate, {c[iv::path], c[iv::side_length]});
  if (c[bv::y] < -50) c[bv::y] = c[bv::room_height] + 50;
  if (c[iv::triangle] == 1) c[iv::rotation] += c[iv::side_length];
  if (c[bv::x] < -50) c[bv::x] = c[bv::room_width] + 50;
  if (c[bv::x] > c[bv::room_width] + 51) c[bv::x] = -49;
  // Compared in place: a hundred circles make no string for the text every step.
  const bool complete = pvl::IsText(c[gv::gameState], "complete");
  if (complete) {
    c[iv::complete] = 1;
    c[iv::level_complete_spreadout] = 1;
    SpinUp(c);
  }
  // While paused the shapes only spin up: neither the after-completion burst nor the spin's wrap.
  if (c[gv::paused] == 1) {
    SpinUp(c);
    return;
  }
  if (!complete) {
    if (c[iv::complete] == 1) {
      c[bv::vspeed] = Range(c, -5, -0.5);
      if (c[iv::side_length] < 2) c[iv::side_length] = Range(c, 5, 20);
    }
    if (c[iv::complete] == 1 && c[iv::level_complete_spreadout] == 1) {
      c.at(bv::alarm, 0) = c[bv::room_speed] * 0.7;
      c[iv::level_complete_spreadout] = 0;
    }
    if (c[iv::side_length] > 0.2) {
      c[iv::side_length] -= 0.1;
      if (c[iv::side_length] > 2) c[bv::vspeed] = Range(c, -5, -0.5);
      if (c[iv::side_length] < 0.2 && c[iv::complete] == 0) {
        c[iv::side_length] = Range(c, -0.2, 0.2);
        c[bv::vspeed] = Range(c, -0.1, -0.01);
        c[bv::hspeed] = Range(c, -0.02, 0.02);
      }
    }
  }
  if (c[iv::side_length] > 360) c[iv::side_length] -= 360;
  if (c[iv::side_length] < -360) c[iv::side_length] += 360;
}

void code::pvl_Object_obj_bgCircles_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::complete] = 0;
}

void code::pvl_Object_obj_bgCircles_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_blend_mode, {c[gv::paused] == 1 ? Value(0) : c[gv::global_blend_mode].Get()});
  pvl::DrawSetColour(c[gv::bgObjectColor]);
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  const Value view = c[bv::view_current];
  const double div = c[iv::view_div].Real();
  const double ox = c.x() + c.at(bv::view_xview, view).Real() / div;
  const double oy = c.y() + c.at(bv::view_yview, view).Real() / div;
  if (c[iv::triangle] == 1) {
    const double len = c[iv::len].Real(), rot = c[iv::rotation].Real();
    c.call(fn::draw_triangle, {ox + pvl::LengthdirX(len, rot + 90), oy + pvl::LengthdirY(len, rot + 90),
                               ox + pvl::LengthdirX(len, rot + 210), oy + pvl::LengthdirY(len, rot + 210),
                               ox + pvl::LengthdirX(len, rot + 330), oy + pvl::LengthdirY(len, rot + 330), true});
  } else {
    c.call(fn::draw_path, {c[iv::path], ox, oy, false});
  }
  if (c[bv::room] == kRoomFirst && c[gv::g_room_type] == 0) c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  pvl::DrawSetAlpha(1);
}
