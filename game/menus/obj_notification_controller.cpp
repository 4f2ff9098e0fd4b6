// The notification queue over the new-game menu: the one-time notices that are due are queued when
// the menu first gets control, shown one at a time (the menu and the title card fade out while a
// notice grows, the texts appear once it is at full size) and dismissed with a gamepad face button, Enter or Escape;
// then the menu gets its input back. When nothing is due control goes straight back.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kGpFace1 = 32769, kGpFace2 = 32770;
constexpr int32_t kEnterKey = 13, kEscapeKey = 27;
constexpr int32_t kBlipSound = 149;
constexpr double kBlipPitch = 3;
constexpr int32_t kBlendNormal = 0, kAlignCentre = 1, kAlignMiddle = 1;
constexpr double kMaxW = 450, kMaxH = 150, kLerpAmt = 0.1;
constexpr double kLineOffset = 54;

bool Pressed(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::gamepad_button_check_pressed, {0, button})); }
bool KeyPressed(pvl::Ctx& c, int32_t key) { return bool(c.call(fn::keyboard_check_pressed, {key})); }

// The size approaches (w, h) by the approach factor.
void Approach(pvl::Ctx& c, const pvl::Value& w, const pvl::Value& h) {
  c[iv::grow_w] = c.call(fn::lerp, {c[iv::grow_w], w, c[iv::lerpAmt]});
  c[iv::grow_h] = c.call(fn::lerp, {c[iv::grow_h], h, c[iv::lerpAmt]});
}

void ReturnControl(pvl::Ctx& c) { c.of(obj::obj_newgame_select, iv::controls) = 1; }

}  // namespace

void code::pvl_Object_obj_notification_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::width] = c[gv::game_window_width];
  c[iv::height] = c[gv::game_window_height];
  c[iv::font_22] = c.of(obj::obj_languages, iv::font_22);
  c[iv::state] = "blank";
  c[iv::title][0] = c.of(obj::obj_languages, iv::notification_text_3);
  c[iv::title][1] = "";
  c[iv::text][0] = c.of(obj::obj_languages, iv::notification_text_7);
  c[iv::text][1] = "";
  c[iv::notice_list] = c.call(fn::ds_list_create);
  // The one producer: the notice of the first unlock, queued once.
  if (c[gv::unlock_1_notice] == pvl::Value(0) && c[gv::chapter2_unlocked] == pvl::Value(1)) {
    c[gv::unlock_1_notice] = 1;
    c.call(fn::ds_list_add, {c[iv::notice_list], 0});
    c[iv::state] = "growing";
  }
  c[iv::grow_w] = 0;
  c[iv::grow_h] = 0;
  c[iv::grow_max_w] = kMaxW;
  c[iv::grow_max_h] = kMaxH;
  c[iv::lerpAmt] = kLerpAmt;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
  c[iv::list_size] = 0;
  const bool empty = bool(c.call(fn::ds_list_empty, {c[iv::notice_list]}));
  if (!empty) c[iv::list_size] = c.call(fn::ds_list_size, {c[iv::notice_list]});
  c[iv::current_pos] = 0;
  if (empty) {
    c.at(bv::alarm, 3) = 1;
    ReturnControl(c);
  }
}

void code::pvl_Object_obj_notification_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value state = c[iv::state];
  if (state == pvl::Value("growing")) {
    Approach(c, c[iv::grow_max_w], c[iv::grow_max_h]);
  } else if (state == pvl::Value("active")) {
    // A player without a gamepad dismisses with Enter or Escape.
    if (Pressed(c, kGpFace1) || Pressed(c, kGpFace2) || KeyPressed(c, kEnterKey) || KeyPressed(c, kEscapeKey)) {
      c[iv::audio] = c.call(fn::audio_play_sound, {kBlipSound, 0, false});
      c.call(fn::audio_sound_pitch, {c[iv::audio], kBlipPitch});
      c[iv::state] = "shrinking";
      // More notices: the next one grows when this one has shrunk; the last one closes the queue.
      c.at(bv::alarm, c[iv::current_pos] < c[iv::list_size] - 1 ? 2 : 1) = c[bv::room_speed] * 0.25;
    }
  } else if (state == pvl::Value("shrinking")) {
    Approach(c, 0, 0);
  }
}

void code::pvl_Object_obj_notification_controller_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::state] = "active";
}

void code::pvl_Object_obj_notification_controller_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_notification_controller_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::current_pos] += 1;
  c[iv::state] = "growing";
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.25;
}

void code::pvl_Object_obj_notification_controller_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::ds_list_destroy, {c[iv::notice_list]});
  ReturnControl(c);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_notification_controller_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::ds_list_destroy, {c[iv::notice_list]});
  ReturnControl(c);
  c.of(obj::obj_newgame_select, iv::alpha) = 1;
  c.of(obj::obj_quorrin_title, iv::alpha) = 1;
}

void code::pvl_Object_obj_notification_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::w_adjust] = c[iv::width] / 1920;
  c[iv::h_adjust] = c[iv::height] / 1080;
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  const pvl::Value behind = pvl::Value(1) - c[iv::grow_w] / c[iv::grow_max_w];
  c.of(obj::obj_quorrin_title, iv::alpha) = behind;
  c.of(obj::obj_newgame_select, iv::alpha) = behind;
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c.call(fn::draw_set_colour, {c[gv::wallPaintedColor]});
  if (c[iv::state] != pvl::Value("active")) return;
  const pvl::Value xscale = c[iv::w_adjust] * c[iv::grow_w] / c[iv::grow_max_w];
  const pvl::Value yscale = c[iv::h_adjust] * c[iv::grow_h] / c[iv::grow_max_h];
  const pvl::Value pos = c[iv::current_pos];
  const pvl::Value cx = c[iv::width] * 0.5;
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_42)});
  c.call(fn::draw_text_transformed,
         {cx, c[iv::height] * 0.5 - c[iv::h_adjust] * kLineOffset, c[iv::title][pos], xscale, yscale, 0});
  c.call(fn::draw_set_font, {c[iv::font_22]});
  c.call(fn::draw_text_transformed,
         {cx, c[iv::height] * 0.5 + c[iv::h_adjust] * kLineOffset, c[iv::text][pos], xscale, yscale, 0});
}
