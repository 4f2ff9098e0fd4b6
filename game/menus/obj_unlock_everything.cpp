// The unlock-everything prompt: it fades the options screen and the title card out, shows the
// question and its two answers, moves between them with the stick, D-pad or arrow keys, and closes
// on an answer or a cancel. The right-hand answer unlocks every chapter and level; closing gives the
// options screen and the title menu their input back.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kGpFace1 = 32769, kGpFace2 = 32770, kGpPadL = 32783, kGpPadR = 32784, kGpAxisLH = 32785;
constexpr int32_t kVkEnter = 13, kVkEscape = 27, kVkLeft = 37, kVkRight = 39;
constexpr int32_t kBlipSound = 149, kUnlockSound = 159;
constexpr int32_t kBlendNormal = 0, kAlignCentre = 1, kAlignMiddle = 1;
// The stick counts as a move only past 40% of its travel, so a slight lean does nothing. kLerpAmt
// is the share of the remaining distance covered per step.
constexpr double kStick = 0.4, kLerpAmt = 0.1, kMaxH = 200;
// Offsets from the centre on the 1080-high reference, scaled by h_adjust when drawn: in a 720-high
// window 86 becomes about 57.
constexpr double kQuestionAbove = 86, kAnswersBelow = 97;

bool Pressed(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::gamepad_button_check_pressed, {0, button})); }
bool KeyPressed(pvl::Ctx& c, int32_t key) { return bool(c.call(fn::keyboard_check_pressed, {key})); }

// Each call closes a tenth of the remaining gap, so the size nears its target without landing on
// it: towards 200 the height goes 20, 38, 54.2.
void Approach(pvl::Ctx& c, const pvl::Value& w, const pvl::Value& h) {
  c[iv::grow_w] = c.call(fn::lerp, {c[iv::grow_w], w, c[iv::lerpAmt]});
  c[iv::grow_h] = c.call(fn::lerp, {c[iv::grow_h], h, c[iv::lerpAmt]});
}

// An answer or a cancel: the blip, and the prompt shrinks and closes a quarter of a second later.
void Close(pvl::Ctx& c) {
  // The handle is kept because the pitch is set on this one playing sound, not on the sound asset.
  c[iv::audio] = c.call(fn::audio_play_sound, {kBlipSound, 0, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], 3});
  c[iv::state] = "shrinking";
  c.at(bv::alarm, 1) = c[bv::room_speed] * 0.25;
}

}  // namespace

void code::pvl_Object_obj_unlock_everything_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::width] = c[gv::game_window_width];
  c[iv::height] = c[gv::game_window_height];
  c[iv::font_22] = c.of(obj::obj_languages, iv::font_22);
  // Kept for measuring only; the Draw event reads the question from obj_languages again.
  c[iv::text][0] = c.of(obj::obj_languages, iv::notification_text_0);
  c[iv::state] = "growing";
  c[iv::current_pos] = 0;
  // A count, not the last index: the position runs from 0 (left) to 1 (right).
  c[iv::max_pos] = 2;
  c[iv::grow_w] = 0;
  c[iv::grow_h] = 0;
  // Half the question's width plus 100, so 600 pixels give 400. The added 100 also keeps it above
  // zero, which the divisions in the Draw event need.
  c[iv::grow_max_w] = c.call(fn::string_width, {c.call(fn::string, {c[iv::text][0]})}) * 0.5 + 100;
  c[iv::grow_max_h] = kMaxH;
  c[iv::lerpAmt] = kLerpAmt;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
}

void code::pvl_Object_obj_unlock_everything_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value stick = c.call(fn::gamepad_axis_value, {0, kGpAxisLH});
  // Moves are read in every state and before the answer below, so a move and a confirm in the same
  // step pick the new position. A held stick passes on each step, but the bounds stop it at the
  // end answer.
  if (stick > pvl::Value(kStick) || KeyPressed(c, kVkRight) || Pressed(c, kGpPadR)) {
    if (c[iv::current_pos] < c[iv::max_pos] - 1) c[iv::current_pos] += 1;
  }
  if (stick < pvl::Value(-kStick) || KeyPressed(c, kVkLeft) || Pressed(c, kGpPadL)) {
    if (c[iv::current_pos] > pvl::Value(0)) c[iv::current_pos] -= 1;
  }
  const pvl::Value state = c[iv::state];
  if (pvl::IsText(state, "growing")) {
    Approach(c, c[iv::grow_max_w], c[iv::grow_max_h]);
  } else if (pvl::IsText(state, "shrinking")) {
    Approach(c, 0, 0);
  } else if (pvl::IsText(state, "active")) {
    if (Pressed(c, kGpFace1) || KeyPressed(c, kVkEnter)) {
      Close(c);
      // Position 0 just closes the prompt; only position 1 runs the unlock script.
      if (c[iv::current_pos] == pvl::Value(1)) {
        c.script(code::pvl_Script_unlock_everything);
        c.call(fn::audio_play_sound, {kUnlockSound, 10, false});
      }
    }
    if (Pressed(c, kGpFace2) || KeyPressed(c, kVkEscape)) Close(c);
  }
}

void code::pvl_Object_obj_unlock_everything_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Growth stops here, short of full size: at 60 steps a second, 30 steps reach about 96%. The
  // answers are accepted and the text is drawn only from now on.
  c[iv::state] = "active";
}

void code::pvl_Object_obj_unlock_everything_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Destroying the instance runs the Destroy event, which hands the input back.
  c.call(fn::instance_destroy);
}

// Closing gives the options screen and the title menu their input back at full opacity.
void code::pvl_Object_obj_unlock_everything_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.of(obj::obj_options_select, iv::controls) = 1;
  c.of(obj::obj_title, iv::controls) = 1;
  // The shrink ends before the size reaches zero, so the last Draw leaves these two partly faded;
  // they must be set to 1 here.
  c.of(obj::obj_options_select, iv::alpha) = 1;
  c.of(obj::obj_quorrin_title, iv::alpha) = 1;
}

void code::pvl_Object_obj_unlock_everything_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_alpha, {1});
  c[iv::w_adjust] = c[iv::width] / 1920;
  c[iv::h_adjust] = c[iv::height] / 1080;
  // Opacity of the screens behind: 1 at size zero, 0.25 at three quarters of the full width. It is
  // set before the early return below so that they also fade while the prompt grows and shrinks.
  const pvl::Value behind = pvl::Value(1) - c[iv::grow_w] / c[iv::grow_max_w];
  c.of(obj::obj_quorrin_title, iv::alpha) = behind;
  c.of(obj::obj_options_select, iv::alpha) = behind;
  c.call(fn::draw_set_font, {c[iv::font_22]});
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_colour, {c[gv::wallColor]});
  if (!pvl::IsText(c[iv::state], "active")) return;
  const pvl::Value xs = c[iv::w_adjust] * c[iv::grow_w] / c[iv::grow_max_w];
  const pvl::Value ys = c[iv::h_adjust] * c[iv::grow_h] / c[iv::grow_max_h];
  const pvl::Value cx = c[bv::room_width] * 0.5, cy = c[bv::room_height] * 0.5;
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c.call(fn::draw_set_font, {c[iv::font_22]});
  const pvl::Value top = cy - c[iv::h_adjust] * kQuestionAbove;
  c.call(fn::draw_text_transformed, {cx, top, c.of(obj::obj_languages, iv::notification_text_0), xs, ys, 0});
  c.call(fn::draw_text_transformed, {cx, top + c.call(fn::string_height, {c[iv::text][0]}),
                                     c.of(obj::obj_languages, iv::notification_text_5), xs, ys, 0});
  const pvl::Value answersY = cy + c[iv::h_adjust] * kAnswersBelow;
  const pvl::Value left = c.call(fn::string, {c.of(obj::obj_languages, iv::notification_text_1)});
  const pvl::Value right = c.call(fn::string, {c.of(obj::obj_languages, iv::notification_text_2)});
  c.call(fn::draw_set_colour, {c[iv::current_pos] == pvl::Value(0) ? c[gv::wallPaintedColor] : c[gv::wallColor]});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  // Must come before the string_width calls below, which measure in the current font.
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_36)});
  c.call(fn::draw_text_transformed,
         {cx - c.call(fn::string_width, {left}) * 0.5 * c[iv::w_adjust], answersY, left, xs, ys, 0});
  c.call(fn::draw_set_colour, {c[iv::current_pos] == pvl::Value(1) ? c[gv::wallPaintedColor] : c[gv::wallColor]});
  // The offset is 0.75 of the width, against 0.5 on the left, which opens a gap between the
  // answers: a 200-pixel answer at full scale is centred 150 right and starts 50 right of the
  // centre.
  c.call(fn::draw_text_transformed,
         {cx + c.call(fn::string_width, {right}) * 0.75 * c[iv::w_adjust], answersY, right, xs, ys, 0});
}
