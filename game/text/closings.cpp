// The closing animations that take over a room's end: the shrinking ring and growing triangle of
// the long level, the turning triangle whose zoom carries the prince's room into the next, the
// end credits' zoom, and the shaking square of the hard-mode opening.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "text/drawn_text.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kLeaveSound = 131, kPrinceSound = 146;
constexpr int32_t kTrianglePrinceRoom = 49, kArtRoom = 50, kEndingRoom = 65;
constexpr int32_t kCreditsFollowed = 161, kBackgroundCircles = 70;
constexpr int32_t kGpFace1 = 32769;
constexpr int32_t kLineStrip = 3;

// A point `length` from (x, y) at `angle` degrees.
struct Corner {
  pvl::Value x, y;
};
Corner At(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& length, const pvl::Value& angle) {
  return {x + c.call(fn::lengthdir_x, {length, angle}), y + c.call(fn::lengthdir_y, {length, angle})};
}

// One zoom step of a view shrinking towards nothing in the 16:9 shape; true once the width given
// to the view is below 5 pixels.
bool ZoomStep(pvl::Ctx& c) {
  c.at(bv::view_wview, 0) = c[iv::wv];
  c.at(bv::view_hview, 0) = c[iv::hv];
  c[iv::wv] -= c[iv::width_growth];
  c[iv::hv] -= c[iv::height_growth];
  return c.at(bv::view_wview, 0).Get() < pvl::Value(5);
}

void SetGrowth(pvl::Ctx& c) {
  c[iv::width_growth] = c[iv::zoom_multiplier] * 0.08;
  c[iv::height_growth] = c[iv::zoom_multiplier] * 0.045;
}

}  // namespace

// The circle ender: the ring shrinks, a triangle grows and turns, the window goes black and the
// game moves on after five and a half seconds.
void code::pvl_Object_obj_circle_ender_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::rad_1] = c.at(bv::view_wview, 0) * 0.5;
  c[iv::rad_2] = 0;
  c[iv::rot] = 0;
  c[iv::rot_speed] = 0.4;
  c[iv::grow_increment] = 4;
  c[iv::grow_increment_2] = 1;
  c[iv::alpha] = 1;
  c[iv::switch_trigger] = 0;
  c[iv::active] = 0;
  c.at(bv::alarm, 0) = 1;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 5;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 5.5;
  c.at(bv::alarm, 3) = c[bv::room_speed] * 3;
  c[iv::alpha2] = 0;
  c[iv::fade_out] = 0;
}

void code::pvl_Object_obj_circle_ender_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_circle_ender_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::room_type] = 1;
}

void code::pvl_Object_obj_circle_ender_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::room_goto_next);
  c[iv::audio] = c.call(fn::audio_play_sound, {kLeaveSound, 10, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], 0.5});
  c.script(code::pvl_Script_music_change_track, {c[gv::music_track].Get().At(0), 1, 2000, 1});
}

void code::pvl_Object_obj_circle_ender_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_out] = 1;
}

void code::pvl_Object_obj_circle_ender_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active]) {
    if (!c[iv::switch_trigger]) {
      c[iv::rad_1] -= c[iv::grow_increment];
      if (c[iv::rad_1] <= pvl::Value(0)) c[iv::switch_trigger] = 1;
    }
    if (c[iv::switch_trigger]) {
      if (c[iv::rad_2] < pvl::Value(270)) c[iv::rad_2] += c[iv::grow_increment_2] * 4;
      c[iv::rot] += c[iv::rot_speed];
    }
  }
  if (c[iv::rot] > pvl::Value(360)) c[iv::rot] -= 360;
  if (c[iv::rot] < pvl::Value(-360)) c[iv::rot] += 360;
  if (c[iv::fade_out] && c[iv::alpha2] < pvl::Value(1)) c[iv::alpha2] += pvl::Value(1) / (c[bv::room_speed] * 1.5);
}

void code::pvl_Object_obj_circle_ender_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::active]) return;
  const pvl::Value cx = c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0) * 0.5;
  const pvl::Value cy = c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0) * 0.5;
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  if (!c[iv::switch_trigger]) {
    c.call(fn::draw_set_colour, {drawn::kWhite});
    c.call(fn::draw_circle, {cx, cy, c[iv::rad_1], true});
    return;
  }
  c.call(fn::draw_set_colour, {c.call(fn::make_colour_rgb, {227, 254, 202})});
  const pvl::Value rot = c[iv::rot], length = c[iv::rad_2];
  const Corner a = At(c, cx, cy, length, rot + 90), b = At(c, cx, cy, length, rot + 210),
               d = At(c, cx, cy, length, rot + 330);
  c.call(fn::draw_triangle, {a.x, a.y, b.x, b.y, d.x, d.y, false});
}

void code::pvl_Object_obj_circle_ender_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_alpha, {c[iv::alpha2]});
  c.call(fn::draw_set_colour, {drawn::kBlack});
  c.call(fn::draw_rectangle, {0, 0, c[gv::game_window_width], c[gv::game_window_height], false});
}

// The growing triangle: it grows and turns where the prince fell; once the level is complete the
// view shrinks around it into the next room, where it stands in the centre until its sound ends.
void code::pvl_Object_obj_growing_triangle_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::length] = 0;
  c[iv::alpha] = 1;
  c[iv::rot] = 0;
  c[iv::rot_speed] = 0.4;
  c[iv::grow_max] = 200;
  c[iv::grow_increment] = c[iv::grow_max] / (c[bv::room_speed] * 10);
  c[iv::tri_outline] = 0;
  c[iv::max_vertices] = 3;
  c[iv::complete] = 0;
  c[iv::zoom_multiplier] = 1;
  SetGrowth(c);
  c[iv::wv] = 1920;
  c[iv::hv] = 1080;
}

void code::pvl_Object_obj_growing_triangle_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const bool art = c[bv::room] == pvl::Value(kArtRoom);
  if (!art) c.call(fn::instance_destroy);
  c[bv::x] = c[bv::room_width] * 0.5;
  c[bv::y] = c[bv::room_height] * 0.5;
  c[iv::length] = 0;
  if (art) c.at(bv::alarm, 1) = c[bv::room_speed] * 5;
}

void code::pvl_Object_obj_growing_triangle_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {kPrinceSound, 50, false});
  c.call(fn::instance_create, {0, 0, obj::obj_radial_blur_completion});
}

void code::pvl_Object_obj_growing_triangle_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::tri_outline] = 1;
}

void code::pvl_Object_obj_growing_triangle_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::length] < c[iv::grow_max]) c[iv::length] += c[iv::grow_increment];
  c[iv::rot] += c[iv::rot_speed];
  if (c[iv::rot] >= pvl::Value(360)) c[iv::rot] -= 360;
  if (c[iv::rot] <= pvl::Value(-360)) c[iv::rot] += 360;
  if (c[iv::complete].Get().Int() >= 1 && c[bv::room] == pvl::Value(kTrianglePrinceRoom)) {
    SetGrowth(c);
    c[iv::zoom_multiplier] += 0.026;
    if (ZoomStep(c)) c.call(fn::room_goto_next);
  }
  if (c[bv::room] == pvl::Value(kArtRoom) && !c.call(fn::audio_is_playing, {kPrinceSound})) c.call(fn::room_goto_next);
}

void code::pvl_Object_obj_growing_triangle_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  const pvl::Value x = c.x(), y = c.y(), length = c[iv::length], rot = c[iv::rot];
  const int32_t corners = c[iv::max_vertices].Get().Int();
  const pvl::Value turn = pvl::Value(360) / c[iv::max_vertices];
  c.call(fn::draw_primitive_begin, {kLineStrip});
  c[iv::i] = 0;
  for (int32_t k = 0; k < corners; ++k) {
    const Corner p = At(c, x, y, length, rot + c[iv::i]);
    c.call(fn::draw_vertex, {p.x, p.y});
    c[iv::i] += turn;
    if (c[iv::tri_outline]) {
      const Corner next = At(c, x, y, length, rot + c[iv::i]);
      c.call(fn::draw_line, {x, y, next.x, next.y});
    }
  }
  const Corner first = At(c, x, y, length, rot);
  c.call(fn::draw_vertex, {first.x, first.y});
  c.call(fn::draw_primitive_end);
  if (c[bv::room] == pvl::Value(kArtRoom)) {
    c[iv::i] = 0;
    for (int32_t k = 0; k < corners; ++k) {
      const Corner p = At(c, x, y, length, rot + c[iv::i]);
      c.call(fn::draw_line, {x, y, p.x, p.y});
      c[iv::i] += turn;
    }
  }
  if (c[iv::complete]) c.call(fn::draw_set_alpha, {0});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// The end credits' zoom: the view follows the credits' focus and shrinks ever faster into the
// ending room.
void code::pvl_Object_obj_camera_zoom_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::zoom_multiplier] = 1;
  c[iv::counter] = 0;
  SetGrowth(c);
  c[iv::wv] = 1920;
  c[iv::hv] = 1080;
  c[iv::active] = 0;
  c.at(bv::alarm, 0) = 1;
  c.at(bv::view_object, 0) = kCreditsFollowed;
  c.at(bv::view_hspeed, 0) = 1;
  c.at(bv::view_vspeed, 0) = 1;
}

void code::pvl_Object_obj_camera_zoom_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_camera_zoom_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::active]) return;
  c[iv::counter] += 1;
  if (c[iv::counter] >= c[bv::room_speed] * 15) c[iv::counter] = c[bv::room_speed] * 4;
  SetGrowth(c);
  if (c[iv::counter].Get().Int() % 2 == 0) c[iv::zoom_multiplier] += 0.1;
  if (ZoomStep(c)) c.call(fn::room_goto, {kEndingRoom});
}

// The hard-mode opening: the square fades in with its music, shakes ever harder, washes the room
// white and moves on after 24 seconds; two presses of A skip it.
void code::pvl_Object_obj_drawn_vibrating_square_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_stop_sound, {c[gv::music_current_track]});
  c[iv::vibration] = 0;
  c[iv::vib_increment] = 0.02;
  c[bv::visible] = 1;
  c[iv::active] = 0;
  c[iv::alpha_active] = 0;
  c[iv::alpha] = 0;
  const pvl::Value speed = c[bv::room_speed];
  c.at(bv::alarm, 0) = speed * 24;
  c.at(bv::alarm, 1) = speed * 1;
  c.at(bv::alarm, 2) = speed * 1.5;
  c.at(bv::alarm, 3) = speed * 19;
  c.at(bv::alarm, 4) = speed * 17.5;
  c[iv::img_alpha_fade_trigger] = 0;
  c[bv::image_alpha] = 0;
  c[iv::warning] = 0;
  c[iv::warning_alpha] = 1;
}

void code::pvl_Object_obj_drawn_vibrating_square_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::room_goto_next);
}

void code::pvl_Object_obj_drawn_vibrating_square_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_music_change_track, {c[gv::music_track].Get().At(10), 1, 20000, 1});
  c[iv::img_alpha_fade_trigger] = 1;
}

void code::pvl_Object_obj_drawn_vibrating_square_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_drawn_vibrating_square_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha_active] = 1;
}

void code::pvl_Object_obj_drawn_vibrating_square_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::vib_increment] = 0.1;
}

void code::pvl_Object_obj_drawn_vibrating_square_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::warning] = 0;
}

void code::pvl_Object_obj_drawn_vibrating_square_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active]) {
    c[iv::vib_increment] = -c[iv::vib_increment].Get();
    c[iv::vibration] += c[iv::vib_increment];
    c[iv::vibration] = -c[iv::vibration].Get();
    c[bv::x] += c[iv::vibration];
    if (c.call(fn::gamepad_button_check_pressed, {0, kGpFace1})) {
      if (c[iv::warning]) {
        c.call(fn::room_goto_next);
      } else {
        c[iv::warning] = 1;
        c.at(bv::alarm, 5) = c[bv::room_speed] * 3;
      }
    }
  }
  if (c[iv::alpha_active]) c[iv::alpha] += pvl::Value(1) / (c[bv::room_speed] * 7);
}

void code::pvl_Object_obj_drawn_vibrating_square_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::image_alpha].Get() < pvl::Value(1) && c[iv::img_alpha_fade_trigger].Get().Int() > 0)
    c[bv::image_alpha] += pvl::Value(1) / (c[bv::room_speed] * 5);
  c.call(fn::draw_self);
  c.call(fn::draw_set_colour, {drawn::kWhite});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_rectangle, {0, 0, c[bv::room_width], c[bv::room_height], false});
  if (!c[iv::warning]) return;
  c.call(fn::draw_set_blend_mode, {drawn::kBlendAdd});
  c.call(fn::draw_set_halign, {drawn::kAlignLeft});
  c.call(fn::draw_set_valign, {drawn::kAlignMiddle});
  c.call(fn::draw_set_alpha, {c[iv::warning_alpha]});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_36)});
  c.call(fn::draw_set_colour, {drawn::kWhite});
  c.script(code::pvl_Script_draw_im_text,
           {c[bv::room_width] * 0.7, c[bv::room_height] * 0.9, c.of(obj::obj_languages, iv::notification_text_6)});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

void code::pvl_Object_obj_drawn_vibrating_square_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_stop_sound, {c[gv::music_current_track]});
  c.with(kBackgroundCircles, [](pvl::Ctx& circles) { circles[bv::visible] = 1; });
  c[gv::hard_game_opening] = 1;
}
