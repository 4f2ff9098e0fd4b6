// The pause menu: Start or Select on gamepad 0, or Escape, freezes the room (every instance but a
// few kinds deactivated, every sound but the music paused) and shows up to four items over a
// darkening screen; the same input or Resume goes back to play, Restart restarts the level, Level
// Select and Exit to Menu go back to the title room.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kGpFace1 = 32769, kGpSelect = 32777, kGpStart = 32778, kGpPadU = 32781, kGpPadD = 32782;
constexpr int32_t kVkEnter = 13, kVkEscape = 27, kVkUp = 38, kVkDown = 40;
constexpr int32_t kGpAxisLV = 32786;
// The repeat delay in seconds: one sixth, rounded to 15 decimal places.
constexpr double kRepeatSeconds = 0.166666666666667;

constexpr int32_t kTitleRoom = 1, kAltogetherRoom = 20, kBigRoom = 35, kBigEndRoom = 36, kTrianglePrinceRoom = 49,
                  kRoosterRoom = 64;
constexpr int32_t kBlipSound = 4;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kAlignCentre = 1;

// The item ids and the language holder's labels they show, in the order of the full set.
const char* const kItems[] = {"Resume", "Restart", "Level Select", "Exit to Menu"};
// Index k must mean the same item here as in kItems, because ShowItem reads both arrays with one
// k.
const InstanceSlot kLabels[] = {iv::pause_text_0, iv::pause_text_1, iv::pause_text_2, iv::pause_text_3};

bool Pressed(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::gamepad_button_check_pressed, {0, button})); }
bool KeyPressed(pvl::Ctx& c, int32_t key) { return bool(c.call(fn::keyboard_check_pressed, {key})); }
pvl::Value Stick(pvl::Ctx& c) { return c.call(fn::gamepad_axis_value, {0, kGpAxisLV}); }

bool RoomIs(pvl::Ctx& c, int32_t room) { return c[bv::room] == pvl::Value(room); }

// The font and the four labels, read from the language holder.
void ReadTexts(pvl::Ctx& c) {
  c[iv::font_36] = c.of(obj::obj_languages, iv::font_36);
  for (int32_t k = 0; k < 4; ++k) c[iv::text][k] = c.of(obj::obj_languages, kLabels[k]);
}

// Shows item k of the full set at position at.
void ShowItem(pvl::Ctx& c, int32_t at, int32_t k) {
  c[iv::pos][at] = kItems[k];
  c[iv::text][at] = c.of(obj::obj_languages, kLabels[k]);
}

// Instances that are deactivated are not found by instance_exists or with, so Open calls this
// before it freezes the room and Step calls it after the unpause script.
void SetPathRiderGain(pvl::Ctx& c, double gain) {
  if (!c.call(fn::instance_exists, {obj::obj_path_multi})) return;
  c.with(obj::obj_path_multi, [gain](pvl::Ctx& rider) {
    rider.call(fn::audio_emitter_gain, {rider[iv::s_emit], gain});
  });
}

void Open(pvl::Ctx& c) {
  // Whether a level controller exists has to be noted before the deactivation below, after which
  // instance_exists would no longer find it. The choice of items further down relies on this
  // value.
  c[iv::_level] = 0;
  if (c.call(fn::instance_exists, {obj::obj_level_controller})) c[iv::_level] = 1;
  // Reading the texts on each opening picks up a font or label that has changed in the language
  // holder since Create.
  ReadTexts(c);
  SetPathRiderGain(c, 0);
  // A blur that left out the application surface's draw in this step gives it back before it is
  // deactivated: its Draw GUI, which gives it back, does not run while the game is paused.
  for (ObjectIndex blur : {obj::obj_radial_blur_completion, obj::obj_radial_blur_moving}) {
    c.with(blur, [](pvl::Ctx& b) {
      if (!b[iv::app_surface_hidden]) return;
      b.call(fn::application_surface_draw_enable, {true});
      b[iv::app_surface_hidden] = 0;
    });
  }
  // The argument true spares the calling instance, so this menu keeps running its own Step and
  // Draw. The language holder is brought back because ShowItem reads labels from it below.
  c.call(fn::instance_deactivate_all, {true});
  for (ObjectIndex kept : {obj::obj_bgCircles, obj::obj_languages, obj::obj_load_save})
    c.call(fn::instance_activate_object, {kept});
  // Vibration lasts until it is set again, and the instances that might stop it are now frozen.
  c.call(fn::gamepad_set_vibration, {0, 0, 0});
  // The blur is activated only so that with can reach it and destroy it.
  c.call(fn::instance_activate_object, {obj::obj_radial_blur});
  c.with(obj::obj_radial_blur, [](pvl::Ctx& blur) { blur.call(fn::instance_destroy); });
  // The order matters: everything is paused first, then the current music track alone is resumed.
  c.call(fn::audio_pause_all);
  c.call(fn::audio_resume_sound, {c[gv::music_current_track]});
  c[gv::paused] = 1;

  // Chapter 0 offers no Level Select, so position 2 shows item 3 of the full set, Exit to Menu.
  if (c[gv::current_chapter] != pvl::Value(0)) {
    c[iv::max_pos] = 4;
    for (int32_t k = 0; k < 4; ++k) ShowItem(c, k, k);
  } else {
    c[iv::max_pos] = 3;
    ShowItem(c, 0, 0);
    ShowItem(c, 1, 1);
    ShowItem(c, 2, 3);
  }
  // This overrides the choice above when there is no level controller, except in two rooms.
  // Entries left at positions 2 and 3 do no harm to the list, since max_pos bounds both the
  // cursor's wrap and the drawing.
  if (c[iv::_level] == pvl::Value(0) && !RoomIs(c, kBigEndRoom) && !RoomIs(c, kRoosterRoom)) {
    c[iv::max_pos] = 2;
    ShowItem(c, 0, 0);
    ShowItem(c, 1, 3);
  }
}

// Wraps at both ends: with max_pos 3 the last position is 2, so down from 2 gives 0 and up from 0
// gives 2.
void Move(pvl::Ctx& c, int32_t by) {
  const pvl::Value last = c[iv::max_pos] - 1;
  if (by > 0)
    c[iv::current_pos] = c[iv::current_pos] < last ? c[iv::current_pos] + 1 : pvl::Value(0);
  else
    c[iv::current_pos] = c[iv::current_pos] > pvl::Value(0) ? c[iv::current_pos] - 1 : last;
  c[iv::audio] = c.call(fn::audio_play_sound, {kBlipSound, 0, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], 0.8});
}

void Navigate(pvl::Ctx& c) {
  // Counts steps since the last move. Past 1000 it drops back to the delay itself, so a held stick
  // has to wait just one more step rather than the whole delay.
  c[iv::counter] += 1;
  if (c[iv::counter] > pvl::Value(1000)) c[iv::counter] = c[iv::counter_time];
  const pvl::Value stick = Stick(c);
  if (stick > pvl::Value(0.5) && c[iv::counter] > c[iv::counter_time]) {
    c[iv::counter] = 0;
    Move(c, 1);
  }
  if (stick < pvl::Value(-0.5) && c[iv::counter] > c[iv::counter_time]) {
    c[iv::counter] = 0;
    Move(c, -1);
  }
  // Buttons and keys skip the delay because a press is reported for one step only. Resetting the
  // counter still holds the stick back after them.
  if (Pressed(c, kGpPadD) || KeyPressed(c, kVkDown)) {
    c[iv::counter] = 0;
    Move(c, 1);
  }
  if (Pressed(c, kGpPadU) || KeyPressed(c, kVkUp)) {
    c[iv::counter] = 0;
    Move(c, -1);
  }
}

// The unpause script runs first, since the level controller looked up below was deactivated by
// Open.
void Restart(pvl::Ctx& c) {
  c.script(code::pvl_Script_unpause_game);
  if (c[gv::gameState] == pvl::Value("complete")) {
    if (RoomIs(c, kAltogetherRoom)) {
      c[gv::current_level] = 9;
      c[gv::current_chapter] = 0;
    } else if (RoomIs(c, kBigRoom) || RoomIs(c, kBigEndRoom)) {
      c[gv::current_level] = 14;
      c[gv::current_chapter] = 1;
    } else {
      // Elsewhere a completed level steps the number back by one, so 7 becomes 6.
      c[gv::current_level] -= 1;
    }
  }
  // Checked whatever the game state is, and after the block above, so these values replace a
  // decrement made there.
  if (RoomIs(c, kTrianglePrinceRoom)) {
    c[gv::current_level] = 10;
    c[gv::current_chapter] = 2;
  }
  if (c.call(fn::instance_exists, {obj::obj_level_controller})) {
    c.with(obj::obj_level_controller, [](pvl::Ctx& level) {
      // The restart count survives only if it equals opera_secret_restart_num; otherwise it
      // becomes 99 before the script runs.
      if (level[iv::num_of_restarts] != level[iv::opera_secret_restart_num]) level[iv::num_of_restarts] = 99;
      level.script(code::pvl_Script_level_controller_gamestate_dead);
    });
  } else {
    c.call(fn::room_restart);
  }
}

// Back to the title room with a save requested.
void LeaveToTitle(pvl::Ctx& c) {
  // The room does not change until the event has finished, so the save request on the next line is
  // still made from this room.
  c.call(fn::room_goto, {kTitleRoom});
  c.of(obj::obj_load_save, iv::game_saving) = 1;
}

// Items are matched by id, not by position, so one set of tests serves every menu length: position
// 1 is Restart in the longer menus but Exit to Menu in the two-item one.
void Confirm(pvl::Ctx& c) {
  auto chosen = [&c](const char* item) {
    return c[iv::pos][c[iv::current_pos]].Get() == pvl::Value(item) &&
           (Pressed(c, kGpFace1) || KeyPressed(c, kVkEnter));
  };
  if (chosen("Resume")) c.script(code::pvl_Script_unpause_game);
  if (chosen("Restart")) Restart(c);
  if (chosen("Level Select")) {
    c.script(code::pvl_Script_unpause_game);
    // This global is the only difference from Exit to Menu.
    c[gv::goto_levelselect] = 1;
    LeaveToTitle(c);
  }
  if (chosen("Exit to Menu")) {
    c.script(code::pvl_Script_unpause_game);
    LeaveToTitle(c);
  }
}

}  // namespace

void code::pvl_Object_obj_pause_control_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::paused] = 0;
  c[iv::font_36] = c.of(obj::obj_languages, iv::font_36);
  for (int32_t k = 0; k < 4; ++k) c[iv::pos][k] = kItems[k];
  ReadTexts(c);
  c[iv::max_pos] = 4;
  c[iv::alpha] = 0;
  c[iv::current_pos] = 0;
  // At a room speed of 60 this is 10 steps, so a held stick moves the cursor every 11th step.
  c[iv::counter_time] = c[bv::room_speed] * kRepeatSeconds;
  c[iv::state] = "paused";
  c[iv::_level] = 0;
  c[iv::counter] = 0;
}

void code::pvl_Object_obj_pause_control_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (Pressed(c, kGpStart) || Pressed(c, kGpSelect) || KeyPressed(c, kVkEscape)) {
    // In the title room the input never opens the menu; it takes the other branch even when
    // nothing is paused.
    if (c[gv::paused] == pvl::Value(0) && !RoomIs(c, kTitleRoom)) {
      Open(c);
    } else {
      c.script(code::pvl_Script_unpause_game);
      SetPathRiderGain(c, 1);
    }
  }
  // Open has already set paused to 1, so the step that opens the menu also starts the fade and
  // reads input.
  if (c[gv::paused] != pvl::Value(1)) {
    if (c[gv::paused] == pvl::Value(0)) c[iv::alpha] = 0;
    return;
  }
  // The fade takes half a second: at a room speed of 60 it adds 1/30 per step.
  if (c[iv::alpha] < pvl::Value(1)) c[iv::alpha] += pvl::Value(1.0) / (c[bv::room_speed] * 0.5);
  if (c[iv::state] != pvl::Value("paused")) return;
  Navigate(c);
  Confirm(c);
}

void code::pvl_Object_obj_pause_control_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[gv::paused] != pvl::Value(1)) return;
  const pvl::Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
  const pvl::Value vw = c.at(bv::view_wview, 0), vh = c.at(bv::view_hview, 0);
  // This alpha stays in force for the item texts, which fade in with the black; the sprite passes
  // its own 0.2.
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {0});
  c.call(fn::draw_rectangle, {vx, vy, vx + vw, vy + vh, false});
  if (c[iv::state] != pvl::Value("paused")) return;
  // The layout is for 1920 by 1080, so a view 960 wide gives a scale of 0.5.
  const pvl::Value xscale = vw / 1920, yscale = vh / 1080;
  c.call(fn::draw_sprite_ext, {c[bv::sprite_index], 0, vx, vy, xscale, yscale, 0, kWhite, 0.2});
  c.call(fn::draw_set_font, {c[iv::font_36]});
  c.call(fn::draw_set_halign, {kAlignCentre});
  for (c[iv::i] = 0; c[iv::i] < c[iv::max_pos]; c[iv::i] += 1) {
    const bool highlighted = c[iv::i] == c[iv::current_pos];
    c.call(fn::draw_set_colour, {highlighted ? c.call(fn::make_colour_rgb, {100, 100, 100}) : pvl::Value(kWhite)});
    // Rows are fractions of the view's height: 0.3, 0.42, 0.54 and 0.66 for four items.
    c.call(fn::draw_text_transformed, {vx + vw * 0.5, vy + vh * (pvl::Value(0.3) + pvl::Value(0.12) * c[iv::i]),
                                       c[iv::text][c[iv::i]], xscale, yscale, 0});
  }
}
