// The opera scene (obj_opera_scene1: the black cover, the scene clock, the decor brought in one after
// the other, the dark second half and the hand-over after 90 seconds), its decor (the woman, the black
// hole, the stars, the triangle, the chandelier and the houses), and the caption that offers or
// refuses the secret that leads to it (obj_opera_secret).
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "levels/achievements.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr double kWhite = 16777215;
constexpr int32_t kSoundEarly = 119, kSoundMiddle = 120, kSoundLate = 121;
constexpr int32_t kOsPsVita = 12, kOsPs4 = 14;
constexpr int32_t kRoomTitle = 1;
constexpr int32_t kBlendNormal = 0, kBlendSubtract = 3;
constexpr double kDesignWidth = 1920, kDesignHeight = 1080;

Value Speed(pvl::Ctx& c) { return c[bv::room_speed]; }

// A number that can name a room: a whole-number kind, or a finite real in the index range.
bool NamesARoom(pvl::Ctx& c, const Value& room) {
  const uint32_t kind = room.Raw().Kind();
  if (kind != KIND_REAL && kind != KIND_INT32 && kind != KIND_INT64 && kind != KIND_BOOL) return false;
  const double index = room.Real();
  if (!std::isfinite(index) || index < 0 || index > 2147483647.0) return false;
  return bool(c.call(fn::room_exists, {room}));
}

// Outside the third chapter the scene goes on to the room after the level that led to it; when that
// names no room (the chapter's last level, or nothing recorded) it goes to the title instead of
// asking for a room that is not there.
void HandOver(pvl::Ctx& c) {
  if (c[gv::current_chapter] == Value(3)) {
    c.script(code::pvl_Script_chapter3_next_level);
    return;
  }
  const Value next = c[gv::next_room];
  c.call(fn::room_goto, {NamesARoom(c, next) ? next : Value(kRoomTitle)});
}

void CoverTheRoom(pvl::Ctx& c, double alpha) {
  pvl::DrawSetAlpha(alpha);
  pvl::DrawSetColour(0);
  c.call(fn::draw_rectangle, {0, 0, c[bv::room_width], c[bv::room_height], false});
}

// The decor's fade in: `alpha` climbs to `cap` in 50 seconds and is what the sprite is drawn at.
void FadeInTo(pvl::Ctx& c, double cap) {
  if (!(c[iv::alpha] < Value(cap))) return;
  c[iv::alpha] += Value(cap) / (Speed(c) * 50);
  c[bv::image_alpha] = c[iv::alpha].Get();
}

// The black hole and the triangle fade out on the scene's order, from wherever they stand.
void FadeInOrOut(pvl::Ctx& c, double cap) {
  if (c[iv::fade_out])
    c[bv::image_alpha] -= Value(0.1) / (Speed(c) * 10);
  else
    FadeInTo(c, cap);
}

}  // namespace

// ---- The scene ----

void code::pvl_Object_obj_opera_scene1_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Value rs = Speed(c);
  c[bv::image_alpha] = 0;
  c.at(bv::alarm, 0) = rs;
  c[iv::active] = 0;
  c[bv::image_index] = 1;
  c[bv::image_speed] = 0;
  c[iv::fade_alpha] = 1.5;
  c[iv::fade_out] = 0;
  c.at(bv::alarm, 1) = rs * 5;
  if (c[bv::os_type] == Value(kOsPs4) || c[bv::os_type] == Value(kOsPsVita))
    achievements::UnlockTrophy(c, achievements::AchievementId::kOpera);
  achievements::Award(c, achievements::AchievementId::kOpera);
  c.at(bv::alarm, 2) = rs * 50;
  c.at(bv::alarm, 6) = rs * 55;
  c.at(bv::alarm, 3) = rs * 10;
  c.at(bv::alarm, 4) = rs * 20;
  c.at(bv::alarm, 5) = rs * 60;
  c.at(bv::alarm, 7) = rs * 90;
}

void code::pvl_Object_obj_opera_scene1_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_opera_scene1_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {kSoundEarly, 10, false});
}

void code::pvl_Object_obj_opera_scene1_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {kSoundMiddle, 10, false});
}

void code::pvl_Object_obj_opera_scene1_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {c[bv::room_width] / 2 - 18, c[bv::room_height] / 3, obj::obj_blackhole_new});
}

void code::pvl_Object_obj_opera_scene1_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {0, 0, obj::obj_stars});
  c.call(fn::instance_create, {0, 0, obj::obj_tri});
}

void code::pvl_Object_obj_opera_scene1_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {0, 0, obj::obj_chand});
}

void code::pvl_Object_obj_opera_scene1_Alarm_6(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {kSoundLate, 10, false});
}

void code::pvl_Object_obj_opera_scene1_Alarm_7(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  HandOver(c);
}

// The scene clock rises for a minute, then the second half turns dark and the clock runs back.
void code::pvl_Object_obj_opera_scene1_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active]) {
    if (c[iv::fade_out])
      c[bv::image_alpha] -= Value(1) / (Speed(c) * 10);
    else
      c[bv::image_alpha] += Value(1) / (Speed(c) * 60);
  }
  if (c[bv::image_alpha] > Value(1)) {
    c[iv::fade_out] = 1;
    c.with(obj::obj_blackhole_new, [](pvl::Ctx& hole) { hole[iv::fade_out] = 1; });
    c.with(obj::obj_tri, [](pvl::Ctx& tri) { tri[iv::fade_out] = 1; });
    c[bv::background_colour] = 0;
  }
  CoverTheRoom(c, c[iv::fade_alpha].Real());
}

void code::pvl_Object_obj_opera_scene1_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  for (int32_t sound : {kSoundLate, kSoundMiddle, kSoundEarly})
    if (c.call(fn::audio_is_playing, {sound})) c.call(fn::audio_stop_sound, {sound});
}

// The black cover clears in five seconds once its alpha is below 1.
void code::pvl_Object_obj_opera_scene1_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::fade_alpha] > Value(0)) c[iv::fade_alpha] -= Value(1) / (Speed(c) * 5);
  CoverTheRoom(c, c[iv::fade_alpha].Real());
}

// ---- The decor ----

void code::pvl_Object_obj_blackhole_new_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] = 0;
  c[iv::alpha] = 0;
  c[iv::fade_out] = 0;
}

void code::pvl_Object_obj_blackhole_new_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FadeInOrOut(c, 0.1);
}

void code::pvl_Object_obj_chand_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] = 0;
  c[bv::image_speed] = 0;
  c[iv::active] = 0;
  c.at(bv::alarm, 0) = Speed(c);
}

void code::pvl_Object_obj_chand_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_chand_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active]) c[bv::image_alpha] += Value(1) / (Speed(c) * 60);
}

void code::pvl_Object_obj_houses_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] = 0;
  c[iv::alpha] = 0;
}

void code::pvl_Object_obj_houses_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FadeInTo(c, 1);
}

void code::pvl_Object_obj_stars_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] = 0;
  c[iv::alpha] = 0;
  c[bv::image_index] = 0;
  c.at(bv::alarm, 0) = Speed(c) * 40;
}

void code::pvl_Object_obj_stars_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {0, 0, obj::obj_houses});
}

void code::pvl_Object_obj_stars_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FadeInTo(c, 0.15);
}

void code::pvl_Object_obj_tri_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] = 0;
  c[iv::alpha] = 0;
  c[bv::image_index] = 0;
  c[iv::fade_out] = 0;
  c.at(bv::alarm, 0) = Speed(c) * 30;
}

void code::pvl_Object_obj_tri_Alarm_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_tri_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FadeInOrOut(c, 0.15);
}

void code::pvl_Object_obj_woman_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] = 0;
  c[iv::scale] = 1;
}

void code::pvl_Object_obj_woman_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] += Value(1) / (Speed(c) * 60);
}

void code::pvl_Object_obj_woman_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Value scale = c[iv::scale];
  c.call(fn::draw_sprite_ext, {c[bv::sprite_index], 0, c.x(), c.y(), scale, scale, 0, kWhite, c[bv::image_alpha]});
}

// ---- The secret's caption ----

void code::pvl_Object_obj_opera_secret_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::sorry] = 0;
  c[iv::alpha] = 0;
  c[iv::alpha_switch] = 0;
  c[iv::alpha_growth] = Value(1) / (Speed(c) * 0.25);
  c[iv::alpha_shrink] = Value(1) / Speed(c);
  c.at(bv::alarm, 0) = Speed(c) * 4;
}

void code::pvl_Object_obj_opera_secret_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha_switch] = 1;
}

// A quarter of a second in, held until the alarm, a second out; then it is gone.
void code::pvl_Object_obj_opera_secret_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::alpha_switch] == Value(1)) {
    if (c[iv::alpha] > Value(0))
      c[iv::alpha] -= c[iv::alpha_shrink];
    else
      c.call(fn::instance_destroy);
  } else if (c[iv::alpha] < Value(1)) {
    c[iv::alpha] += c[iv::alpha_growth];
  }
}

// The caption in the middle of the view, scaled from the full-size screen; a subtractive room draws
// it with normal blending and gets its own mode back.
void code::pvl_Object_obj_opera_secret_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const bool subtractive = c[gv::global_blend_mode] == Value(kBlendSubtract);
  if (subtractive) c.call(fn::draw_set_blend_mode, {kBlendNormal});
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  pvl::DrawSetColour(c[gv::player3Color].Get());
  c.call(fn::draw_set_halign, {1});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_60).Get()});
  c.call(fn::draw_set_valign, {1});
  const Value w = c.at(bv::view_wview, 0), h = c.at(bv::view_hview, 0);
  const Value cx = c.at(bv::view_xview, 0) + w / 2, cy = c.at(bv::view_yview, 0) + h / 2;
  const Value sx = w / kDesignWidth, sy = h / kDesignHeight;
  const bool english = pvl::IsText(c[gv::language].Get(), "english");
  if (c[iv::sorry] == Value(0)) {
    if (english) {
      c.call(fn::draw_text_transformed, {cx, cy - 40, "If you can beat the level this time,", sx, sy, 0});
      c.call(fn::draw_text_transformed, {cx, cy + 40, "you will receive a special surprise!", sx, sy, 0});
    } else {
      c.call(fn::draw_text, {cx, cy - 40, "?"});
    }
  } else if (c[iv::sorry] == Value(1)) {
    if (english)
      c.call(fn::draw_text_transformed, {cx, cy, "Sorry", sx, sy, 0});
    else
      c.call(fn::draw_text, {cx, cy - 40, "!"});
  }
  if (subtractive) c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}
