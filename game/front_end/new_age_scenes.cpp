// The secret chapter's scenes: its introduction (obj_spooky_control: three texts, the title and the
// picture, skippable with two presses), the black cover that closes it or, where no introduction
// runs, counts in to the chapter (obj_spooky_control_2), the chapter's completion with its three
// captions (obj_newage_complete), the view that darkens as the body descends (obj_secret_gradient_
// controller), and the fade of a sound left playing by the room before (obj_whatisthislevel).
#include <utility>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/scene_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

// Drives its scenes with alpha counters that grow a little per step: several start below zero, so
// items sharing one rate appear in turn, and thresholds on the counters move the scene on. The
// introduction creates the black cover once its picture has faded in, and the cover, when fully
// black, sends the room to the chapter if the introduction still exists. Without an introduction
// the cover goes on to its count-in, which ends in the same room change. Step events advance the
// counters; Draw events paint from them and leave them alone. The completion and the descent
// follow the same pattern with their own counters.
constexpr double kWhite = 16777215;
constexpr int32_t kSoundMusic = 164, kSoundHeart = 106, kSoundLeftOver = 109;
constexpr int32_t kSpritePicture = 286;
constexpr int32_t kFontTitle = 12, kFontCaption = 14, kFontNumbers = 19, kFontFigures = 20;
constexpr int32_t kRoomChapter = 4, kRoomTitle = 1;
constexpr int32_t kButtonFirst = 32769, kButtonThird = 32771;
constexpr int32_t kSquares = 5;
constexpr int32_t kFigures = 5;
constexpr int32_t kRoomLineDescent = 38, kRoomArtDescent = 51, kRoomFirstBrain = 121, kRoomSecondBrain = 122;
constexpr double kDescentDepth = 4500;

// Fills with whatever colour and alpha are current, so callers set both first.
void CoverRoom(pvl::Ctx& c) { c.call(fn::draw_rectangle, {0, 0, c[bv::room_width], c[bv::room_height], false}); }

}  // namespace

// ---- The introduction ----

void code::pvl_Object_obj_spooky_control_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::audio_is_playing, {kSoundMusic})) c.call(fn::audio_stop_sound, {kSoundMusic});
  // Other_5 and the cover fade this sound through its asset, and that gain outlasts the voice.
  // Without this reset a second visit to the scene would start with silent music.
  c.call(fn::audio_sound_gain, {kSoundMusic, 1, 0});
  c[bv::x] = c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0) * 0.5;
  c[gv::g_room_type] = 8;
  // At a room speed of 60 the music starts after 12 steps and the texts begin to rise after 180.
  c.at(bv::alarm, 2) = c[bv::room_speed] * 0.2;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 3;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 18;
  // The texts and the frame rise by 1 in 30 seconds, so each 0.2 below zero is a delay of 6
  // seconds: alpha3 shows 6 seconds after alpha2, alpha4 after 12 and alpha5 after 18.
  c[iv::alpha2] = 0;
  c[iv::alpha3] = -0.2;
  c[iv::alpha4] = -0.4;
  c[iv::alpha5] = -0.6;
  c[iv::alpha6] = -0.05;
  c[iv::alpha] = 0;
  c[iv::alpha2_cue] = 0;
  c[iv::alpha_fade] = 0;
  c[iv::alpha6_cue] = 0;
  c[iv::text_scale] = 0.8;
  c[iv::text_0] = "The last bodies have reformed the Great Figures \r\nand reestablished their connection to the Five.";
  c[iv::text_1] =
      "Now is a time of wild energy -- a delayed metamorphosis\r\nnow speeding toward newness and immediacy.";
  c[iv::text_2] = "Great Bodies, bereft of doubt, are on the horizon. \r\nThey will lead us to a new age.";
  c[iv::title_text] = "NEW\r\nAGE";
  c[iv::warning] = 0;
  c[iv::warning_alpha] = 1;
}

void code::pvl_Object_obj_spooky_control_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha2_cue] = 1;
}

void code::pvl_Object_obj_spooky_control_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

// The chapter's music, from its start, fading in over five seconds.
void code::pvl_Object_obj_spooky_control_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::audio_is_playing, {kSoundMusic})) c.call(fn::audio_stop_sound, {kSoundMusic});
  const Value voice = c.call(fn::audio_play_sound, {kSoundMusic, 1, false});
  // A fade time of 0 silences the new voice at once, which gives the five-second rise below its
  // starting point.
  c.call(fn::audio_sound_gain, {voice, 0, 0});
  c.call(fn::audio_sound_gain, {voice, 1, 5000});
}

void code::pvl_Object_obj_spooky_control_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::warning] = 0;
}

void code::pvl_Object_obj_spooky_control_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::gamepad_button_check_pressed, {0, kButtonFirst}) ||
      c.call(fn::gamepad_button_check_pressed, {0, kButtonThird})) {
    // The first press puts up the notice and arms alarm 3, which takes it down after three
    // seconds; a second press within that time skips to the chapter. This runs ahead of the early
    // return below, so skipping works in all phases of the introduction.
    if (c[iv::warning]) {
      c.call(fn::room_goto, {kRoomChapter});
    } else {
      c[iv::warning] = 1;
      c.at(bv::alarm, 3) = c[bv::room_speed] * 3;
    }
  }
  // At a room speed of 60 this is 1/1800 per step.
  const Value ramp = Value(1) / (c[bv::room_speed] * 30);
  if (c[iv::alpha2_cue] && c[iv::alpha2] < Value(1))
    for (InstanceSlot a : {iv::alpha2, iv::alpha3, iv::alpha4, iv::alpha5}) c[a] += ramp;
  // Reached about 27 seconds after the cue, when alpha3, alpha4 and alpha5 stand near 0.7, 0.5 and
  // 0.3. alpha_fade stays set, so the fall of alpha2 below 0.9 does not undo the switch, and
  // clearing the cue stops the rise from working against the decay.
  if (!c[iv::alpha_fade] && c[iv::alpha2] >= Value(0.9)) {
    c[iv::alpha_fade] = 1;
    c[iv::alpha2_cue] = 0;
  }
  if (!c[iv::alpha_fade]) return;
  if (c[iv::alpha2] > Value(0)) {
    c[iv::_lerp] = 0.95;
    // Interpolating from 0 by 0.95 keeps 95 percent of the value per step: 0.9 becomes 0.855, then
    // about 0.812. alpha5 is left out, so the frame stays at about 0.3 around the title.
    for (InstanceSlot a : {iv::alpha2, iv::alpha3, iv::alpha4}) c[a] = c.call(fn::lerp, {0, c[a], c[iv::_lerp]});
  }
  if (c[iv::alpha] < Value(1)) {
    c[iv::alpha] += ramp;
    // Closes 0.05 percent of the remaining gap per step. At a room speed of 60 the title grows
    // from 0.8 to roughly 0.92 during its 30-second fade, slowing as it goes.
    c[iv::text_scale] = c.call(fn::lerp, {c[iv::text_scale], 1, 0.0005});
  }
  if (c[iv::alpha6] < Value(1)) {
    c[iv::alpha6] += ramp;
  } else if (!c[iv::alpha6_cue]) {
    // alpha6 starts at -0.05, so this comes about 31.5 seconds after the texts begin to fade. The
    // cue limits the creation to one try, and the existence check avoids a second cover where the
    // room already has one.
    c[iv::alpha6_cue] = 1;
    if (!c.call(fn::instance_exists, {obj::obj_spooky_control_2}))
      c.call(fn::instance_create, {0, 0, obj::obj_spooky_control_2});
  }
}

void code::pvl_Object_obj_spooky_control_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Room End in GameMaker. The gain is set on the sound asset because the voice started in alarm 2
  // is not kept, and the fade carries on into the next room.
  c.call(fn::audio_sound_gain, {kSoundMusic, 0, 5000});
}

void code::pvl_Object_obj_spooky_control_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetColour(kWhite);
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_22)});
  c.call(fn::draw_set_halign, {1});
  c.call(fn::draw_set_valign, {1});
  // Holds the height of the view, not a position. The text rows are fractions of it measured from
  // room y 0, while x was centred on the view in Create.
  c[iv::_y] = c.at(bv::view_hview, 0);
  const Value y = c[iv::_y];
  pvl::DrawSetAlpha(c[iv::alpha2].Real());
  c.call(fn::draw_text, {c.x(), y * 0.25, c[iv::text_0]});
  pvl::DrawSetAlpha(c[iv::alpha3].Real());
  c.call(fn::draw_text, {c.x(), y * 0.5, c[iv::text_1]});
  pvl::DrawSetAlpha(c[iv::alpha4].Real());
  c.call(fn::draw_text, {c.x(), y * 0.75, c[iv::text_2]});
  pvl::DrawSetAlpha(c[iv::alpha6].Real());
  // draw_sprite_ext takes its own alpha, so the picture peaks at 0.3 however high the drawing
  // alpha set above goes.
  c.call(fn::draw_sprite_ext, {kSpritePicture, 0, 0, 0, 1, 1, 0, kWhite, c[iv::alpha6] * 0.3});
  pvl::DrawSetAlpha(c[iv::alpha5].Real());
  c[iv::_space] = 100;
  // 9/16, so the frame's inset of 100 at the sides becomes 56.25 at top and bottom.
  c[iv::_ydim] = 0.5625;
  const Value space = c[iv::_space], ydim = c[iv::_ydim];
  c.script(code::pvl_Script_draw_rectangle_width,
           {space, space * ydim, c[bv::room_width] - space, c[bv::room_height] - space * ydim, 3});
  c.call(fn::draw_set_font, {kFontTitle});
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  const Value scale = c[iv::text_scale];
  // string_height measures in the current font, so the title font has to be set first. Taking 80
  // off the line height pulls the two words closer together.
  c.call(fn::draw_text_ext_transformed,
         {c.x(), y * 0.45, c[iv::title_text], c.call(fn::string_height, {"NEW"}) - 80, 1280, scale, scale, 0});
  if (!c[iv::warning]) return;
  // Blend mode 1 is additive. It has to be put back to the shared mode afterwards, or later
  // drawing would be added as well.
  c.call(fn::draw_set_blend_mode, {1});
  c.call(fn::draw_set_halign, {0});
  c.call(fn::draw_set_valign, {1});
  pvl::DrawSetAlpha(c[iv::warning_alpha].Real());
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_36)});
  pvl::DrawSetColour(kWhite);
  c.script(code::pvl_Script_draw_im_text,
           {c[bv::room_width] * 0.7, c[bv::room_height] * 0.9, c.of(obj::obj_languages, iv::notification_text_6)});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// ---- The black cover and the count-in ----

void code::pvl_Object_obj_spooky_control_2_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::state] = "inactive";
  c[iv::alpha] = 0;
  // Full black after 5 seconds. alpha2 grows at half this rate, 0.1 per second, so from -0.2 the
  // squares begin to show 2 seconds after the black is complete.
  c[iv::alpha_amt] = Value(1) / (c[bv::room_speed] * 5);
  c[iv::alpha2] = -0.2;
  c[iv::square_size] = 128;
  c[iv::square_spacing] = c[iv::square_size] / 6;
  c[iv::max_squares] = kSquares;
  const Value d = c[iv::square_size] + c[iv::square_spacing];
  const Value w = c[bv::room_width], h = c[bv::room_height];
  // Index 0 above the centre square, 1 left of it, 2 right, 3 below, 4 the centre itself.
  const double dx[kSquares] = {0, -1, 1, 0, 0}, dy[kSquares] = {-1, 0, 0, 1, 0};
  for (int32_t i = 0; i < kSquares; ++i) {
    // Two equal crosses, centred at a quarter and three quarters of the width. The step d is 128 +
    // 128 / 6, about 149.3, so in a room 1920 wide the left cross has its centre at 480 and its
    // left arm at about 330.7.
    c[iv::square_x][i] = w * 0.25 + d * dx[i];
    c[iv::square_y][i] = h * 0.45 + d * dy[i];
    c[iv::square_xx][i] = w * 0.75 + d * dx[i];
    c[iv::square_yy][i] = h * 0.45 + d * dy[i];
  }
  c[iv::heart_sound] = 0;
  c[iv::count_cue] = c[bv::room_speed];
  // One short of the cue, so the step that turns the state active raises it to the cue and ticks
  // at once instead of a second later.
  c[iv::count] = c[iv::count_cue] - 1;
  c[iv::number] = 0;
  c[iv::number_max] = 6;
  c[iv::current_square] = 0;
  for (int32_t i = 0; i < kSquares; ++i) {
    // -1 marks an empty square; the drawing code skips it.
    c[iv::number_pos][i] = -1;
    c[iv::number_num][i] = -1;
  }
  const char* figures[kFigures] = {"5", "4", "3", "2", "1"};
  for (int32_t i = 0; i < kFigures; ++i) {
    c[iv::text][i] = figures[i];
    c[iv::text_active][i] = 0;
    c[iv::text_alpha][i] = 0;
  }
  c[iv::text_max] = kFigures;
  c[iv::text_num] = -1;
  c[iv::fade_out] = 0;
  c[iv::fade_out_alpha] = 0;
  c[gv::g_room_type] = 8;
}

namespace {

// One second of the count-in: the next number into the next square, and every sixth tick the next
// countdown figure, which clears the squares; the last figure leaves for the chapter.
void Tick(pvl::Ctx& c) {
  c[iv::number] += 1;
  // Advancing before use puts the first number in square 1. The numbers 1 to 5 go to squares 1, 2,
  // 3, 4 and 0; the sixth tick moves on to square 1 without a number, so the next round starts at
  // square 2.
  c[iv::current_square] += 1;
  if (c[iv::current_square] == c[iv::max_squares]) c[iv::current_square] = 0;
  if (c[iv::number] == c[iv::number_max]) {
    c[iv::number] = 0;
    c[iv::text_num] += 1;
    // text_num starts at -1, so ticks 6, 12, 18, 24 and 30 light figures 0 to 4. The bound keeps a
    // later tick from writing past the last figure.
    if (c[iv::text_num] < c[iv::text_max]) {
      c[iv::text_active][c[iv::text_num]] = 1;
      if (c[iv::text_active][4]) {
        c.call(fn::room_goto, {kRoomChapter});
        c.call(fn::audio_sound_gain, {kSoundHeart, 0, 5000});
      }
      // Figure 0 stays active for the rest of the count, so fade_out is what keeps the 20-second
      // music fade from being restarted by later figures.
      if (c[iv::text_active][0] && !c[iv::fade_out]) {
        c.call(fn::audio_sound_gain, {kSoundMusic, 0, 20000});
        c[iv::fade_out] = 1;
      }
    }
    for (int32_t i = 0; i < kSquares; ++i) {
      c[iv::number_pos][i] = -1;
      c[iv::number_num][i] = -1;
    }
  }
  // On a sixth tick the number is back at 0, and the squares just cleared stay empty until the
  // next tick.
  if (c[iv::number] != Value(0)) {
    c[iv::number_pos][c[iv::current_square]] = c[iv::current_square];
    c[iv::number_num][c[iv::current_square]] = c[iv::number];
  }
  c[iv::count] = 0;
}

}  // namespace

void code::pvl_Object_obj_spooky_control_2_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::alpha] < Value(1) && c[iv::state] == "inactive") {
    c[iv::alpha] += c[iv::alpha_amt];
  } else {
    // Runs in the first step at full black, while the state is still inactive. The rest of the
    // branch still executes in that step, so the heart sound starts even when the room is about to
    // change.
    if (c[iv::state] == "inactive" && c.call(fn::instance_exists, {obj::obj_spooky_control}))
      c.with(obj::obj_spooky_control, [](pvl::Ctx& intro) { intro.call(fn::room_goto, {kRoomChapter}); });
    // The flag lets one voice start; without it a new one would be played per step. The heart
    // rises over 20 seconds while the music sinks over 10.
    if (!c[iv::heart_sound]) {
      c[iv::heart_sound] = 1;
      c[iv::heart_voice] = c.call(fn::audio_play_sound, {kSoundHeart, 20, false});
      c.call(fn::audio_sound_gain, {c[iv::heart_voice], 0, 0});
      c.call(fn::audio_sound_gain, {c[iv::heart_voice], 1, 20000});
      c.call(fn::audio_sound_gain, {kSoundMusic, 0, 10000});
    }
    if (c[iv::alpha2] < Value(1)) {
      c[iv::alpha2] += c[iv::alpha_amt] * 0.5;
      // Crossed about 4 seconds after full black. The zoom then lasts until alpha2 reaches 1,
      // about 8 seconds more.
      if (c[iv::alpha2] > Value(0.2)) {
        c[iv::state] = "active";
        c[iv::zoom] = 0.2;
        const Value zoom = c[iv::zoom];
        // Moving the corner by 0.2 and narrowing the view by 0.4 trims both sides equally, so the
        // centre holds still. The factor 0.5625 keeps the trimming in 16:9 proportion.
        c.at(bv::view_xview, 0) += zoom;
        c.at(bv::view_yview, 0) += zoom * 0.5625;
        c.at(bv::view_wview, 0) -= zoom * 2;
        c.at(bv::view_hview, 0) -= zoom * 2 * 0.5625;
      }
    }
  }
  // Black after 22 seconds. The last figure comes 24 seconds after the first, so the fade is
  // complete just before the room changes.
  if (c[iv::fade_out]) c[iv::fade_out_alpha] += Value(1) / (c[bv::room_speed] * 22);
  if (c[iv::state] != "inactive") c[iv::count] += 1;
  if (c[iv::state] == "active" && scene::MultipleOf(c[iv::count].Real(), c[iv::count_cue].Real())) Tick(c);
  // A figure takes 5 seconds to appear and the next follows after 6, so it is fully visible by
  // then.
  const Value rise = Value(1) / (c[bv::room_speed] * 5);
  for (int32_t i = 0; Value(i) < c[iv::text_max]; ++i)
    if (c[iv::text_active][i] && c[iv::text_alpha][i] < Value(1))
      c[iv::text_alpha][i] = c[iv::text_alpha][i].Get() + rise;
}

void code::pvl_Object_obj_spooky_control_2_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  pvl::DrawSetColour(0);
  CoverRoom(c);
  c.call(fn::draw_set_valign, {1});
  c.call(fn::draw_set_halign, {1});
  pvl::DrawSetColour(kWhite);
  c[iv::ss] = c[iv::square_size] * 0.5;
  const Value ss = c[iv::ss];
  pvl::DrawSetAlpha(c[iv::alpha2].Real());
  for (int32_t i = 0; i < kSquares; ++i) {
    for (auto [xs, ys] : {std::pair{iv::square_x, iv::square_y}, std::pair{iv::square_xx, iv::square_yy}}) {
      const Value x = c[xs][i], y = c[ys][i];
      c.script(code::pvl_Script_draw_rectangle_width, {x - ss, y - ss, x + ss, y + ss, 3});
    }
  }
  if (c[iv::state] != "inactive") {
    pvl::DrawSetColour(kWhite);
    c.call(fn::draw_set_font, {kFontNumbers});
    for (int32_t i = 0; i < kSquares; ++i) {
      // Must come before the lookups below, which use the stored position as an index into the
      // square coordinates.
      if (c[iv::number_pos][i] == Value(-1)) continue;
      c[iv::_num] = c[iv::number_pos][i];
      const Value n = c[iv::_num];
      const Value label = c.call(fn::string, {c[iv::number_num][i]});
      c.call(fn::draw_text, {c[iv::square_x][n], c[iv::square_y][n], label});
      c.call(fn::draw_text, {c[iv::square_xx][n], c[iv::square_yy][n], label});
    }
  }
  c[iv::_yheight] = 0.2;
  c.call(fn::draw_set_font, {kFontFigures});
  for (int32_t i = 0; i < kFigures; ++i) {
    if (c[iv::text_active][i]) {
      pvl::DrawSetAlpha(c[iv::text_alpha][i].Get().Real());
      c.call(fn::draw_text, {c[bv::room_width] * 0.5, c[bv::room_height] * c[iv::_yheight], c[iv::text][i]});
    }
    // Advances for inactive figures too, so the rows are fixed at 0.2, 0.325, 0.45, 0.575 and 0.7
    // of the room height.
    c[iv::_yheight] += 0.125;
  }
  // Drawn last so that it also darkens the squares, numbers and figures.
  if (c[iv::fade_out_alpha] > Value(0)) {
    pvl::DrawSetAlpha(c[iv::fade_out_alpha].Real());
    pvl::DrawSetColour(0);
    CoverRoom(c);
  }
}

void code::pvl_Object_obj_spooky_control_2_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_sound_gain, {kSoundHeart, 0, 5000});
}

// ---- The chapter's completion ----

void code::pvl_Object_obj_newage_complete_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 0;
  // At 1 per 15 seconds the captions start to show after 3, 6 and 9 seconds, the picture after
  // 13.5 and the closing black after 15. alpha5 runs from -1 to 1, so the title room follows about
  // 30 seconds after activation.
  c[iv::alpha1] = -0.2;
  c[iv::alpha2] = -0.4;
  c[iv::alpha3] = -0.6;
  c[iv::alpha4] = -0.9;
  c[iv::alpha5] = -1;
  c[iv::alpha_add] = Value(1) / (c[bv::room_speed] * 15);
  c[iv::text1] = "Great bodies";
  c[iv::text2] = "Soft and thoughtful";
  c[iv::text3] = "Changing for the future";
}

// Once the level is complete the captions take the completion prompt's place, and the black cover
// leads to the title.
void code::pvl_Object_obj_newage_complete_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active] == Value(1)) {
    for (InstanceSlot a : {iv::alpha1, iv::alpha2, iv::alpha3, iv::alpha4, iv::alpha5}) c[a] += c[iv::alpha_add];
    // Checked on all active steps, so a prompt that appears later is removed as well.
    if (c.call(fn::instance_exists, {obj::obj_pressA}))
      c.with(obj::obj_pressA, [](pvl::Ctx& prompt) { prompt.call(fn::instance_destroy); });
  } else if (c[gv::gameState] == "complete") {
    c[iv::active] = 1;
  }
  if (c[iv::alpha5] >= Value(1)) c.call(fn::room_goto, {kRoomTitle});
}

void code::pvl_Object_obj_newage_complete_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Draw_64 is GameMaker's Draw GUI event, so the positions are fractions of the window size and
  // do not depend on the view.
  const Value w = c[gv::game_window_width], h = c[gv::game_window_height];
  pvl::DrawSetColour(kWhite);
  c.call(fn::draw_set_font, {kFontCaption});
  c.call(fn::draw_set_halign, {1});
  c.call(fn::draw_set_valign, {1});
  c[iv::xx] = w * 0.5;
  c[iv::yy] = h * 0.25;
  const InstanceSlot alphas[] = {iv::alpha1, iv::alpha2, iv::alpha3}, texts[] = {iv::text1, iv::text2, iv::text3};
  for (int32_t i = 0; i < 3; ++i) {
    pvl::DrawSetAlpha(c[alphas[i]].Real());
    c.call(fn::draw_text, {c[iv::xx], c[iv::yy], c[texts[i]]});
    c[iv::yy] += i == 2 ? h * 0.2 : h * 0.25;
  }
  // Scaled as a 1920 by 1080 image: a window of 1280 by 720 gives 2/3 in both directions.
  c.call(fn::draw_sprite_ext, {kSpritePicture, 1, 0, 0, w / 1920, h / 1080, 0, kWhite, c[iv::alpha4]});
  pvl::DrawSetAlpha(c[iv::alpha5].Real());
  pvl::DrawSetColour(0);
  c.call(fn::draw_rectangle, {0, 0, w, h, false});
}

// ---- The descent's darkening ----

void code::pvl_Object_obj_secret_gradient_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 0;
  c[iv::gain] = 1;
  c[iv::emitter_spawned] = 0;
}

// The deeper the body, the darker the view; at full black the descent leads on. In the line room the
// path creature's sound fades out over six seconds.
void code::pvl_Object_obj_secret_gradient_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // A y of 2250 gives 0.5 and 4500 gives full black. While no player exists the last value is
  // kept, so the view does not jump back to bright.
  if (c.call(fn::instance_exists, {obj::obj_player})) c[iv::alpha] = c.of(obj::obj_player, bv::y) / kDescentDepth;
  const Value room = c[bv::room];
  if (c[iv::alpha] >= Value(1)) {
    if (room == Value(kRoomLineDescent)) c.call(fn::room_goto, {kRoomFirstBrain});
    if (room == Value(kRoomArtDescent)) c.call(fn::room_goto, {kRoomSecondBrain});
  }
  if (room != Value(kRoomLineDescent) || c[iv::emitter_spawned] != Value(1)) return;
  // s_emit is read from this object, so its existence is checked before the emitter's.
  if (!c.call(fn::instance_exists, {obj::obj_path_multi})) return;
  const Value emitter = c.of(obj::obj_path_multi, iv::s_emit);
  if (c.call(fn::audio_emitter_exists, {emitter}) && c[iv::gain] > Value(0)) {
    // 1/360 per step at a room speed of 60.
    c[iv::gain] -= Value(1) / (c[bv::room_speed] * 6);
    c.call(fn::audio_emitter_gain, {emitter, c[iv::gain]});
  }
}

void code::pvl_Object_obj_secret_gradient_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Black adds nothing under an additive mode, so the darkening needs normal blending, mode 0. The
  // shared mode and full alpha are put back because both settings carry over to whatever is drawn
  // next.
  c.call(fn::draw_set_blend_mode, {0});
  pvl::DrawSetColour(0);
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
  c.call(fn::draw_rectangle, {vx, vy, vx + c.at(bv::view_wview, 0), vy + c.at(bv::view_hview, 0), false});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  pvl::DrawSetAlpha(1);
}

// ---- A sound left over from the room before ----

void code::pvl_Object_obj_whatisthislevel_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Room Start in GameMaker: a sound that is still playing sinks to silence over ten seconds
  // instead of being cut off.
  if (c.call(fn::audio_is_playing, {kSoundLeftOver})) c.call(fn::audio_sound_gain, {kSoundLeftOver, 0, 10000});
}

void code::pvl_Object_obj_whatisthislevel_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}
