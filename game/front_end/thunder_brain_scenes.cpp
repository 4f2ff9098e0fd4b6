// The thunder scene (obj_room_thunder: a falling line steered left and right, caught by a white
// curtain at the room's bottom) and the brain scenes' pieces: the caption of the brain's progress
// (obj_brain_message) and the closing fade of the brain room the descent leads to (obj_brain2).
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/scene_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr double kWhite = 16777215;
constexpr int32_t kSoundAmbient = 84, kSoundLate = 83, kSoundRain = 154;
constexpr int32_t kThunderTrack = 10;
constexpr int32_t kRoomTitle = 1, kRoomChapterMap = 53;
constexpr int32_t kLinePoints = 600;
constexpr int32_t kAxisLeftH = 32785;
constexpr int32_t kKeyLeft = 37, kKeyA = 65, kKeyRight = 39, kKeyD = 68;
constexpr int32_t kRoomAfterBrain = 52;
constexpr int32_t kBrainTrack = 13, kBrainLateTrack = 14;

// The flag that says where the scene returns to is cleared and the rain stops.
void ThunderLeaves(pvl::Ctx& c) {
  c.with(obj::obj_globalvars, [](pvl::Ctx& g) { g[iv::from_title_to_rain_room] = 0; });
  if (c.call(fn::audio_is_playing, {kSoundRain})) c.call(fn::audio_stop_sound, {kSoundRain});
}

}  // namespace

// ---- Thunder ----

void code::pvl_Object_obj_room_thunder_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_alpha] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1;
  c[iv::fade_in] = 0;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 4;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 6;
  c.script(code::pvl_Script_music_change_track, {c[gv::music_track][kThunderTrack], 5000, 0, 0});
  c[iv::audio1] = c.call(fn::audio_play_sound, {kSoundAmbient, 10, false});
  c.call(fn::audio_sound_gain, {c[iv::audio1], 0, 0});
  c.call(fn::audio_sound_gain, {c[iv::audio1], 1, 5000});
  c[iv::max_coords] = kLinePoints;
  c[iv::x_start] = c[bv::room_width] * 0.5;
  c[iv::y_start] = -72;
  c[iv::y2_start] = -c[bv::room_height] - 144;
  c[iv::y_rect] = c[iv::y2_start];
  c[iv::x_movespeed] = 0.3;
  c[iv::y_movespeed] = 0.2;
  c[iv::lerpAmt] = 0.9;
  pvl::Reals xx(c.self(), iv::xx, kLinePoints), yy(c.self(), iv::yy, kLinePoints);
  const double x = c[iv::x_start].Real(), y = c[iv::y_start].Real();
  for (int32_t i = 0; i < kLinePoints; ++i) {
    xx.Set(i, x);
    yy.Set(i, y);
  }
}

void code::pvl_Object_obj_room_thunder_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_in] = 1;
}

void code::pvl_Object_obj_room_thunder_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {kSoundLate, 10, false});
}

void code::pvl_Object_obj_room_thunder_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {kSoundRain, 0, false});
}

void code::pvl_Object_obj_room_thunder_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::fade_in]) return;
  if (c[iv::fade_alpha] > Value(0)) c[iv::fade_alpha] -= Value(1) / (c[bv::room_speed] * 1);
  const int32_t n = c[iv::max_coords].Get().Int();
  pvl::Reals xx(c.self(), iv::xx, n), yy(c.self(), iv::yy, n);
  const double speed = c[iv::x_movespeed].Real();
  if (c.call(fn::gamepad_is_connected, {0})) {
    xx.Set(0, xx.Get(0) + c.call(fn::gamepad_axis_value, {0, kAxisLeftH}).Real() * speed);
  } else {
    auto held = [&](int32_t key) { return bool(c.call(fn::keyboard_check, {key})); };
    if (held(kKeyLeft) || held(kKeyA)) xx.Set(0, xx.Get(0) - speed);
    if (held(kKeyRight) || held(kKeyD)) xx.Set(0, xx.Get(0) + speed);
  }
  yy.Set(0, yy.Get(0) + c[iv::y_movespeed].Real());
  c[iv::y_rect] += c[iv::y_movespeed] * 2;
  const double keep = c[iv::lerpAmt].Real();
  scene::FollowTrail(xx, yy, n, keep);
  if (Value(yy.Get(0)) > c[bv::room_height]) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_room_thunder_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetAlpha(1);
  pvl::DrawSetColour(kWhite);
  const Value w = c[bv::room_width], h = c[bv::room_height];
  c.call(fn::draw_rectangle, {0, -2, w, c[iv::y_rect], false});
  const int32_t n = c[iv::max_coords].Get().Int();
  pvl::Reals xx(c.self(), iv::xx, n), yy(c.self(), iv::yy, n);
  const Value curtain = c[iv::y_rect];
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (Value(yy.Get(i + 1)) < curtain) {
      pvl::DrawSetColour(0);
      c.call(fn::draw_line_width, {xx.Get(i), yy.Get(i), xx.Get(i + 1), yy.Get(i + 1), 2});
    } else {
      pvl::DrawSetColour(kWhite);
      pvl::DrawLine(xx.Get(i), yy.Get(i), xx.Get(i + 1), yy.Get(i + 1));
    }
  }
  pvl::DrawSetAlpha(c[iv::fade_alpha].Real());
  pvl::DrawSetColour(0);
  c.call(fn::draw_rectangle, {-10, -10, w + 10, h + 10, false});
}

namespace {

// Back to the title when the scene was reached from it, else to the third chapter's map; then the
// flag and the rain go.
void ThunderEnds(pvl::Ctx& c) {
  const bool fromTitle = bool(c.of(obj::obj_globalvars, iv::from_title_to_rain_room));
  c.call(fn::room_goto, {fromTitle ? kRoomTitle : kRoomChapterMap});
  ThunderLeaves(c);
}

}  // namespace

// The line fell out of the room.
void code::pvl_Object_obj_room_thunder_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ThunderEnds(c);
}

// The room ends: the same steps. A room asked for while a room ends is not taken (the room change
// under way keeps its destination), so leaving by a restart or to the title goes where it was going.
void code::pvl_Object_obj_room_thunder_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ThunderEnds(c);
}

// ---- The brain's caption ----

void code::pvl_Object_obj_brain_message_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 0;
  c[iv::shrink] = 0;
  c[iv::alpha_grow] = 0.08;
  c[iv::alpha_shrink] = 0.02;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 2;
  c[iv::window_w] = c.call(fn::window_get_width);
  c[iv::window_h] = c.call(fn::window_get_height);
  if (c.call(fn::instance_number, {obj::obj_brain_message}) > Value(1))
    c.with(c.call(fn::instance_furthest, {c.x(), c.y(), obj::obj_brain_message}),
           [](pvl::Ctx& far) { far.call(fn::instance_destroy); });
  c[iv::text] =
      c.call(fn::choose, {"Uncovering Motivations", "Gathering Knowledge", "Learning Deepest Secrets",
                          "Assimilating With Body", "Possessing Mind", "Occupying Body", "Absorbing Feelings"});
}

void code::pvl_Object_obj_brain_message_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::shrink] = 1;
}

void code::pvl_Object_obj_brain_message_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::shrink]) {
    if (c[iv::alpha] > Value(0)) c[iv::alpha] -= c[iv::alpha_shrink];
  } else if (c[iv::alpha] < Value(1)) {
    c[iv::alpha] += c[iv::alpha_grow];
  }
  if (c[iv::shrink] && c[iv::alpha] <= Value(0)) c.call(fn::instance_destroy);
}

// The caption, white at its alpha, centred in the window (the centre of view 0, which fills it).
void code::pvl_Object_obj_brain_message_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetColour(kWhite);
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  c.call(fn::draw_set_halign, {1});
  c.call(fn::draw_set_valign, {1});
  c.call(fn::draw_text, {c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0) * 0.5,
                         c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0) * 0.5, c[iv::text]});
}

// ---- The close of the brain room the descent leads to ----

void code::pvl_Object_obj_brain2_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::room_speed] = 25;
  c[iv::fadeout] = 0;
  c[iv::blackalpha] = 0;
  c[iv::active] = 0;
  c.script(code::pvl_Script_music_change_track, {c[gv::music_track][kBrainTrack], 4000, 1, 1});
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 30;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 25;
  c.at(bv::alarm, 3) = c[bv::room_speed] * 30;
}

void code::pvl_Object_obj_brain2_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_brain2_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fadeout] = 1;
}

void code::pvl_Object_obj_brain2_Alarm_2(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_brain2_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_music_change_track, {c[gv::music_track][kBrainLateTrack], 15000, 15000, 1});
}

// The lights dim and the view goes black over 25 seconds; then the next room.
void code::pvl_Object_obj_brain2_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::fadeout]) return;
  const Value dim = Value(1) / (c[bv::room_speed] * 60);
  c.with(obj::obj_light, [&](pvl::Ctx& light) {
    if (light[iv::alpha] > Value(0)) light[iv::alpha] -= dim;
  });
  if (c[iv::blackalpha] < Value(1))
    c[iv::blackalpha] += Value(1) / (c[bv::room_speed] * 25);
  else
    c.call(fn::room_goto, {kRoomAfterBrain});
}

void code::pvl_Object_obj_brain2_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetColour(0);
  pvl::DrawSetAlpha(c[iv::blackalpha].Real());
  const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
  c.call(fn::draw_rectangle, {vx, vy, vx + c.at(bv::view_wview, 0), vy + c.at(bv::view_hview, 0), false});
}
