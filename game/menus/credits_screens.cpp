// The two credits screens: the end credits after the rooster room and the credits screen of the
// menus. Both roll the credits text upward by the engine's motion with two pictures that move with
// it; the menus' screen adds a dotted tail, its own music, a skip button and the history text.
#include <algorithm>
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "menus/credits_text.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kTitleRoom = 1;
constexpr int32_t kViewPicture = 105, kClosingPicture = 130, kHistoryPicture = 60, kHistoryFont = 13;
constexpr int32_t kRoosterMusic = 140, kHistoryMusic = 113, kUsualCreditsMusic = 147;
constexpr int32_t kSilentTrack = 17, kFirstTrack = 24, kUsualTrack = 23, kAltTrackA = 26, kAltTrackB = 27;
constexpr int32_t kHistoryTrack = 25;
constexpr int32_t kAfterCredits = 31;
constexpr int32_t kGpFace1 = 32769, kGpStart = 32778, kVkEscape = 27;
constexpr int32_t kWhite = 16777215, kBlack = 0, kBlendNormal = 0, kAlignCentre = 1, kAlignTop = 0;
constexpr double kMoveSpeed = 0.75;
// The history text stands this far under its picture, and stops 30 pixels above the room's top.
constexpr double kHistoryTextOffset = 800, kHistoryStop = 830;

// The screen's phases, made once: a frame compares with them without making a text.
const pvl::Value& CreditsState() {
  static const pvl::Value state("credits");
  return state;
}
const pvl::Value& HistoryState() {
  static const pvl::Value state("history");
  return state;
}

pvl::Value Track(pvl::Ctx& c, int32_t entry) { return c[gv::music_track].Get().At(entry); }

// The set-up both screens share: position, motion, fonts, the credits text and its measured height.
void SetUp(pvl::Ctx& c) {
  c[bv::x] = c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0) * 0.5;
  c[bv::y] = c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0) * 0.6;
  c[bv::direction] = 90;
  c[iv::move_speed] = kMoveSpeed;
  c[bv::speed] = 0;
  c[iv::font_22] = c.of(obj::obj_languages, iv::font_22);
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_60)});
}

void StartFades(pvl::Ctx& c) {
  c[iv::alpha] = 0;
  c[iv::alpha2] = 0;
  c[iv::alpha_fade] = 0;
  c[iv::alpha2_cue] = 0;
}

void MeasureText(pvl::Ctx& c) {
  c[iv::text] = credits::Text().c_str();
  c[iv::text_height] = c.call(fn::string_height, {c[iv::text]}) * 0.42;
}

// The rooster room's music, faded to silence, stops with its gain put back for the next time.
void StopSilentRoosterMusic(pvl::Ctx& c) {
  if (c.call(fn::audio_is_playing, {kRoosterMusic}) &&
      c.call(fn::audio_sound_get_gain, {kRoosterMusic}) == pvl::Value(0)) {
    c.call(fn::audio_sound_gain, {kRoosterMusic, 1, 0});
    c.call(fn::audio_stop_sound, {kRoosterMusic});
  }
}

// The end is reached when the measured bottom of the text passes the middle of the view.
void EndTest(pvl::Ctx& c) {
  if (c[bv::y] + c[iv::text_height] < c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0) * 0.5 && !c[iv::alpha_fade])
    c[iv::alpha_fade] = 1;
}

void TextSettings(pvl::Ctx& c) {
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_alpha, {c[iv::alpha2]});
  c.call(fn::draw_set_font, {c[iv::font_22]});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignTop});
}

void DrawViewPicture(pvl::Ctx& c) {
  c.call(fn::draw_sprite_ext, {kViewPicture, 1, c[bv::x] - c.at(bv::view_wview, 0) * 0.5,
                               c[bv::y] - c.at(bv::view_hview, 0) * 0.6, 1, 1, 0, kWhite, c[iv::alpha]});
}

// An alarm of n seconds that fires even for a sound shorter than the time it subtracts: at least
// one step.
pvl::Value Seconds(pvl::Ctx& c, const pvl::Value& seconds) {
  const double steps = (c[bv::room_speed] * seconds).Real();
  return std::max(1.0, steps == steps ? steps : 1.0);
}

}  // namespace

// ---- The end credits ----

void code::pvl_Object_obj_credits_control_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SetUp(c);
  c.at(bv::alarm, 0) = c[bv::room_speed] * 8;
  c.call(fn::audio_sound_gain, {kRoosterMusic, 0, 7000});
  StartFades(c);
  MeasureText(c);
}

void code::pvl_Object_obj_credits_control_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::speed] = c[iv::move_speed];
  c[iv::alpha2_cue] = 1;
}

void code::pvl_Object_obj_credits_control_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::alpha2_cue] == pvl::Value(1) && c[iv::alpha2] < pvl::Value(1))
    c[iv::alpha2] += pvl::Value(1) / c[bv::room_speed];
  if (c[iv::alpha_fade] == pvl::Value(1) && c[iv::alpha] > pvl::Value(0))
    c[iv::alpha] -= pvl::Value(1) / (c[bv::room_speed] * 6);
  if (c[iv::alpha_fade] == pvl::Value(0) && c[iv::alpha] < pvl::Value(1))
    c[iv::alpha] += pvl::Value(1) / (c[bv::room_speed] * 8);
  StopSilentRoosterMusic(c);
  EndTest(c);
  if (c[iv::alpha_fade] == pvl::Value(1) && c[iv::alpha] <= pvl::Value(0) &&
      !c.call(fn::instance_exists, {kAfterCredits}))
    c.call(fn::instance_create, {0, 0, kAfterCredits});
}

void code::pvl_Object_obj_credits_control_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  TextSettings(c);
  c.call(fn::draw_text, {c[bv::x], c[bv::y], c[iv::text]});
  DrawViewPicture(c);
  c.call(fn::draw_sprite_ext,
         {kClosingPicture, 0, c[bv::x], c[bv::y] + c[iv::text_height], c[gv::game_window_width] / 1920,
          c[gv::game_window_height] / 1080, 0, kWhite, c[iv::alpha]});
}

// ---- The credits screen of the menus ----

void code::pvl_Object_obj_menu_credits_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SetUp(c);
  c[iv::track] = 0;
  c.at(bv::alarm, 4) = c[bv::room_speed] * 4;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 8;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 30;
  c.at(bv::alarm, 2) = c[bv::room_speed] * 193;
  c.at(bv::alarm, 3) = c[bv::room_speed] * 356;
  c[iv::fade_dots] = 0;
  c[iv::state] = CreditsState();
  c.script(code::pvl_Script_music_change_track, {Track(c, kSilentTrack), 1, 1, 0});
  c[iv::b_alpha] = 1;
  StartFades(c);
  c[iv::skip_secret] = 0;
  if (c.call(fn::instance_exists, {obj::obj_hardgame_ending_emitter})) c[iv::skip_secret] = 1;
  MeasureText(c);
  c[iv::text_fill] = credits::Tail().c_str();
  // The credits and their tail are drawn as one text; joined once here rather than in every frame.
  c[iv::text_scroll] = c[iv::text] + c[iv::text_fill];
  c[iv::alpha_history] = 1;
  c[iv::text_history] = credits::History().c_str();
}

void code::pvl_Object_obj_menu_credits_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::speed] = c[iv::move_speed];
  c[iv::alpha2_cue] = 1;
}

void code::pvl_Object_obj_menu_credits_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c.call(fn::instance_exists, {obj::obj_hardgame_ending_emitter}))
    c.script(code::pvl_Script_music_change_track, {Track(c, kFirstTrack), 1, 1, 1});
}

// The credits music: the usual track fading in over 20 seconds, or now and then an alternative at
// full volume whose end starts the history part. The text fades one second before the track ends.
void code::pvl_Object_obj_menu_credits_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::rand] = c.call(fn::irandom, {100});
  c[iv::track] = Track(c, kUsualTrack);
  c[iv::fade_in_time] = 20000;
  c[iv::_len] = c.call(fn::audio_sound_length, {c[iv::track]});
  if (c[iv::skip_secret] == pvl::Value(0) && c[iv::rand] > pvl::Value(70)) {
    c[iv::track] = c.call(fn::choose, {Track(c, kAltTrackA), Track(c, kAltTrackB)});
    c[iv::fade_in_time] = 1;
    c[iv::_len] = c.call(fn::audio_sound_length, {c[iv::track]});
    c.at(bv::alarm, 2) = Seconds(c, c[iv::_len]);
  }
  c.at(bv::alarm, 5) = Seconds(c, c[iv::_len] - 1);
  c.script(code::pvl_Script_music_change_track, {c[iv::track], 1, c[iv::fade_in_time], 1});
}

void code::pvl_Object_obj_menu_credits_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_dots] = 1;
}

// The history part starts, or after the hard-mode ending the screen returns to the title room.
void code::pvl_Object_obj_menu_credits_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::skip_secret] == pvl::Value(1)) c.call(fn::room_goto, {kTitleRoom});
  c.call(fn::audio_stop_sound, {kUsualCreditsMusic});
  c[iv::state] = HistoryState();
  c[bv::y] = c.at(bv::view_hview, 0) + 25;
  c[bv::speed] = c[iv::move_speed] * 0.5;
  c.script(code::pvl_Script_music_change_track, {Track(c, kHistoryTrack), 5000, 1, 1});
  c.call(fn::audio_stop_sound, {c[iv::track]});
}

// The time limit of the whole screen.
void code::pvl_Object_obj_menu_credits_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_stop_sound, {kHistoryMusic});
  c.call(fn::room_goto, {kTitleRoom});
}

void code::pvl_Object_obj_menu_credits_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::gamepad_button_check_pressed, {0, kGpFace1}) ||
      c.call(fn::gamepad_button_check_pressed, {0, kGpStart}) || c.call(fn::keyboard_check_pressed, {kVkEscape}))
    c.call(fn::room_goto, {kTitleRoom});
  const pvl::Value step = pvl::Value(1) / c[bv::room_speed];
  if (c[iv::alpha2_cue] == pvl::Value(1) && c[iv::fade_dots] == pvl::Value(0) && c[iv::alpha2] < pvl::Value(1))
    c[iv::alpha2] += step;
  if (c[iv::fade_dots] == pvl::Value(1) && c[iv::alpha2] > pvl::Value(0)) c[iv::alpha2] -= step;
  if (c[iv::alpha_fade] == pvl::Value(1)) {
    if (c[iv::alpha] > pvl::Value(0)) c[iv::alpha] -= pvl::Value(1) / (c[bv::room_speed] * 6);
    if (c[iv::alpha] <= pvl::Value(0) && c[iv::skip_secret] == pvl::Value(1)) c.call(fn::room_goto, {kTitleRoom});
  } else if (c[iv::alpha] < pvl::Value(1)) {
    c[iv::alpha] += pvl::Value(1) / (c[bv::room_speed] * 8);
  }
  StopSilentRoosterMusic(c);
  EndTest(c);
  if (c[iv::state] == HistoryState()) {
    if (c[bv::y] + kHistoryStop <= pvl::Value(0)) {
      c[bv::speed] = 0;
      c[iv::alpha_history] -= pvl::Value(1) / (c[bv::room_speed] * 40);
    }
    if (c[iv::alpha_history] <= pvl::Value(0)) c.call(fn::room_goto, {kTitleRoom});
  }
  if (c[iv::b_alpha] > pvl::Value(0)) c[iv::b_alpha] -= step;
}

void code::pvl_Object_obj_menu_credits_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  TextSettings(c);
  const pvl::Value state = c[iv::state];
  if (state == CreditsState()) {
    c.call(fn::draw_text, {c[bv::x], c[bv::y], c[iv::text_scroll]});
    DrawViewPicture(c);
    c.call(fn::draw_sprite_ext,
           {kClosingPicture, 0, c[bv::x], c[bv::y] + c[iv::text_height], 1, 1, 0, kWhite, c[iv::alpha]});
  } else if (state == HistoryState()) {
    c.call(fn::draw_sprite_ext, {kHistoryPicture, 0, c[bv::x], c[bv::y], 1, 1, 0, kWhite, 1});
    c.call(fn::draw_set_font, {kHistoryFont});
    c.call(fn::draw_set_alpha, {c[iv::alpha_history]});
    c.call(fn::draw_text, {c[bv::x], c[bv::y] + kHistoryTextOffset, c[iv::text_history]});
  }
  c.call(fn::draw_set_colour, {kBlack});
  c.call(fn::draw_set_alpha, {c[iv::b_alpha]});
  c.call(fn::draw_rectangle, {0, 0, c.at(bv::view_wview, 0), c.at(bv::view_hview, 0), false});
}
