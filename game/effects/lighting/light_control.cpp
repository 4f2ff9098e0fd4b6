// obj_light_control runs the dark rooms lit by moving lights: it makes the light map, fades the room
// in from black, lets the select button leave for the title, ends room 121 by time and the worm room
// once all its shadow walls have burst (a fade to black with a slow zoom into the view's centre),
// and frames the worm room's view with black bars.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kTitleRoom = 1, kTimedRoom = 121, kTimedRoomNext = 39, kWormRoom = 126, kWormRoomNext = 127;
constexpr int32_t kOsPs4 = 14;
constexpr int32_t kSelect = 32777;
constexpr int32_t kBlack = 0, kBmNormal = 0;

bool InRoom(pvl::Ctx& c, int32_t room) { return c[bv::room] == room; }

void CoverRoom(pvl::Ctx& c, const pvl::Value& alpha) {
  c.call(fn::draw_set_alpha, {alpha});
  c.call(fn::draw_set_colour, {kBlack});
  c.call(fn::draw_rectangle, {0, 0, c[bv::room_width], c[bv::room_height], false});
}
}  // namespace

void code::pvl_Object_obj_light_control_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {0, 0, obj::obj_lightmap});
  c.at(bv::alarm, 0) = c[bv::room_speed] * 40;
  c[iv::fade_in] = 1;
  c[iv::fade_in_alpha] = 1;
  c[iv::fade_in_alpha_shrink] = pvl::Value(1) / (c[bv::room_speed] * 3);
  if (InRoom(c, kWormRoom)) c[iv::fade_in_alpha_shrink] = pvl::Value(1) / (c[bv::room_speed] * 10);
  c[iv::fade] = 0;
  c[iv::alpha] = 0;
  c[iv::alpha_shrink] = pvl::Value(1) / (c[bv::room_speed] * 8);
  c[iv::room_3_complete] = 0;
  // The count of shadow walls not yet burst: each wall adds itself when it is made, so the rooms
  // place this controller before their walls.
  c[iv::painted] = 0;
  c[iv::timer_active] = 0;
  if (c[bv::os_type] == kOsPs4) c.call(fn::display_reset, {0, 0});
}

void code::pvl_Object_obj_light_control_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::os_type] != kOsPs4 && c.call(fn::gamepad_button_check_pressed, {0, kSelect}))
    c.call(fn::room_goto, {kTitleRoom});
  if (c[iv::fade]) c[iv::alpha] += c[iv::alpha_shrink];
  if (c[iv::alpha] > 1.2 && InRoom(c, kTimedRoom)) c.call(fn::room_goto, {kTimedRoomNext});
  if (c[iv::alpha] > 1.2 && InRoom(c, kWormRoom)) c.call(fn::room_goto, {kWormRoomNext});
  if (c[iv::fade_in]) {
    if (c[iv::fade_in_alpha] > 0)
      c[iv::fade_in_alpha] -= c[iv::fade_in_alpha_shrink];
    else
      c[iv::fade_in] = 0;
  }
  if (InRoom(c, kWormRoom) && c[iv::painted] <= 0) {
    if (!c[iv::timer_active]) {
      c[iv::timer_active] = 1;
      c.at(bv::alarm, 1) = c[bv::room_speed] * 6;
    }
    const pvl::Value fade = pvl::Value(1) / (c[bv::room_speed] * 4);
    c.with(obj::obj_shadowcaster, [&](pvl::Ctx& caster) { caster[iv::alpha] -= fade; });
    c.with(obj::obj_player_worm, [&](pvl::Ctx& worm) { worm[iv::alpha] -= fade; });
  }
  if (c[iv::room_3_complete]) {
    c.at(bv::view_wview, 0) -= 0.32;
    c.at(bv::view_hview, 0) -= 0.18;
    c.at(bv::view_xview, 0) += 0.16;
    c.at(bv::view_yview, 0) += 0.09;
  }
}

// Forty seconds in: room 121 starts fading out, and its zoom follows eight seconds later.
void code::pvl_Object_obj_light_control_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!InRoom(c, kTimedRoom)) return;
  c[iv::fade] = 1;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 8;
}

void code::pvl_Object_obj_light_control_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::room_3_complete] = 1;
  c[iv::fade] = 1;
  c[iv::alpha_shrink] = pvl::Value(1) / (c[bv::room_speed] * 12);
}

void code::pvl_Object_obj_light_control_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::fade_in]) CoverRoom(c, c[iv::fade_in_alpha]);
  if (c[iv::fade]) {
    c.call(fn::draw_set_blend_mode, {kBmNormal});
    CoverRoom(c, c[iv::alpha]);
  }
  if (!InRoom(c, kWormRoom)) return;
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_blend_mode, {kBmNormal});
  c.call(fn::draw_set_colour, {kBlack});
  const pvl::Value left = c.at(bv::view_xview, 0), top = c.at(bv::view_yview, 0);
  const pvl::Value right = left + c.at(bv::view_wview, 0), bottom = top + c.at(bv::view_hview, 0);
  c.call(fn::draw_rectangle, {left - 2, 0, left + 2, c[bv::room_height], false});
  c.call(fn::draw_rectangle, {right - 2, 0, right + 2, c[bv::room_height], false});
  c.call(fn::draw_rectangle, {0, top - 2, c[bv::room_width], top + 2, false});
  c.call(fn::draw_rectangle, {0, bottom - 2, c[bv::room_width], bottom + 2, false});
}

void code::pvl_Object_obj_light_control_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::os_type].Get().Int() == kOsPs4) c.call(fn::display_reset, {c[gv::anti_aliasing], 0});
}
