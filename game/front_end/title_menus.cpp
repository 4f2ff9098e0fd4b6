// The menus of the title room: the title menu `obj_title` (its list of new game, options and quit,
// the opening of the two screens that live in the same room, the way back, the room keys and its
// drawing) and the options screen `obj_options_select` (its item list and value tables, the cursor,
// and every option change written at once into the game-wide option globals).
#include <cmath>
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/options_values.h"
#include "front_end/scene_steps.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

// ---- Input and sounds shared by the two menus ----

// Gamepad 0's buttons and left-stick axes.
constexpr int32_t kPad = 0;
constexpr int32_t kFace1 = 32769, kFace2 = 32770, kStart = 32778;
constexpr int32_t kPadUp = 32781, kPadDown = 32782, kPadLeft = 32783, kPadRight = 32784;
constexpr int32_t kStickX = 32785, kStickY = 32786;
// Keys.
constexpr int32_t kEnter = 13, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
// Platform codes.
constexpr int32_t kOsWindows = 0, kOsMac = 1, kOsPsVita = 12, kOsPs4 = 14;
// Sounds: the cursor blip, the back and confirm sounds, the sound of leaving for a special room.
constexpr int32_t kBlipSound = 1, kBackSound = 24, kConfirmSound = 43, kLeaveSound = 22;

bool PadPressed(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::gamepad_button_check_pressed, {kPad, button})); }
bool PadHeld(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::gamepad_button_check, {kPad, button})); }
bool KeyPressed(pvl::Ctx& c, int32_t key) { return bool(c.call(fn::keyboard_check_pressed, {key})); }
pvl::Value Stick(pvl::Ctx& c, int32_t axis) { return c.call(fn::gamepad_axis_value, {kPad, axis}); }
void PlaySound(pvl::Ctx& c, int32_t sound, int32_t priority = 0) {
  c.call(fn::audio_play_sound, {sound, priority, false});
}
int32_t Os(pvl::Ctx& c) { return c[bv::os_type].Get().Int(); }
bool Is(const pvl::Value& v, const char* text) { return v == pvl::Value(text); }
// A variable of another object that its own code may not have given a value yet reads as 0.
bool HasValue(const pvl::Value& v) { return v.Raw().Kind() != KIND_UNSET && !v.IsUndefined(); }
pvl::Value Known(const pvl::Value& v) { return HasValue(v) ? v : pvl::Value(0); }

// ---- The title menu ----

// The title sprite (frames 0 to 9), the background decoration the palette shows or hides, the
// language holder whose variables hold the labels and fonts.
constexpr int32_t kTitleSprite = 120;
constexpr int32_t kBlendAdd = 1, kSrcAlphaSat = 11, kSrcColour = 3;
constexpr int32_t kAlignCentre = 1, kAlignTop = 0;
// The step counter wraps from its ceiling back to its floor, so it stays bounded.
constexpr double kCountCeiling = 1002, kCountFloor = 102;
// The title list's fade offset when hidden: the list is drawn at `alpha` + 1.25.
constexpr double kListHidden = -1.25;
constexpr int32_t kLastFrame = 9;

const char* const kTitleItems[] = {"new game", "options", "quit"};
constexpr int32_t kSelectionFlags = 5;

void ResetTitleItems(pvl::Ctx& c) {
  for (int32_t k = 0; k < 3; ++k) c[iv::position][k] = kTitleItems[k];
}

pvl::Value ScreenName(pvl::Ctx& c, int32_t entry) { return c[iv::screen][entry].Get(); }

// One move of the highlight through the title list, down (+1) or up (-1), wrapping at both ends.
void MoveTitleCursor(pvl::Ctx& c, int32_t direction) {
  const pvl::Value last = c[iv::maxPosNumScreen][0].Get();
  c[iv::count] = 0;
  if (direction > 0)
    c[iv::posNum] = c[iv::posNum] < last ? c[iv::posNum] + 1 : pvl::Value(0);
  else
    c[iv::posNum] = c[iv::posNum] > pvl::Value(0) ? c[iv::posNum] - 1 : last;
  c[iv::currentPosition] = c[iv::position][c[iv::posNum]].Get();
  for (int32_t k = 0; k <= last.Int(); ++k) c[iv::selection][k] = 0;
  c[iv::selection][c[iv::posNum]] = 1;
  PlaySound(c, kBlipSound);
}

// A confirmed screen (1 the new-game menu, 4 the options) opens half a second later, by the alarm
// given, while the title list fades out.
void OpenScreen(pvl::Ctx& c, int32_t screenPos, int32_t screenEntry, int32_t openAlarm) {
  c[iv::screenPos] = screenPos;
  c[iv::currentScreen] = ScreenName(c, screenEntry);
  c.at(bv::alarm, openAlarm) = c[bv::room_speed] / 2;
  PlaySound(c, kConfirmSound);
  c[iv::wait] = 1;
  c.at(bv::alarm, 11) = c[bv::room_speed] / 2;
}

void TitleConfirm(pvl::Ctx& c) {
  if (!(PadPressed(c, kStart) || PadPressed(c, kFace1) || KeyPressed(c, kEnter))) return;
  const bool complete = Is(c[gv::gameState], "complete");
  if (!complete && Is(c[iv::currentPosition], "new game") && Is(c[iv::currentScreen], "title")) OpenScreen(c, 1, 1, 8);
  if (!complete && Is(c[iv::currentPosition], "options") && Is(c[iv::currentScreen], "title")) OpenScreen(c, 4, 3, 7);
  if (Is(c[iv::currentPosition], "quit") && Is(c[iv::currentScreen], "title")) c.call(fn::game_end);
}

// Leaving the options screen: the save request, then a pending window change applied in windowed
// mode (the options screen's alarm 1 restores the full-screen mode one step later).
void LeaveOptions(pvl::Ctx& c) {
  c.of(obj::obj_load_save, iv::game_saving) = 1;
  c.with(obj::obj_options_select, [](pvl::Ctx& o) {
    if (!o[iv::resolution_changed]) return;
    const pvl::Value width = o[gv::game_window_width], height = o[gv::game_window_height];
    o.call(fn::window_set_size, {width, height});
    o.call(fn::display_set_gui_size, {width, height});
    o.at(bv::view_wport, 0) = width;
    o.at(bv::view_hport, 0) = height;
    o.call(fn::window_set_fullscreen, {false});
    o.call(fn::surface_resize, {o[bv::application_surface], width, height});
    o.at(bv::alarm, 1) = 1;
  });
}

void TitleBack(pvl::Ctx& c) {
  if (Is(c[gv::gameState], "complete")) return;
  if (Known(c.of(obj::obj_newgame_select, iv::chapter_active))) return;
  if (c[iv::wait] || c[iv::currentScreen] == ScreenName(c, 0)) return;
  if (!(PadPressed(c, kFace2) || KeyPressed(c, kEscape))) return;
  const bool options = Is(c[iv::currentScreen], "options");
  if (!options && !Is(c[iv::currentScreen], "new game")) return;
  if (options) LeaveOptions(c);
  PlaySound(c, kBackSound);
  c[iv::screenPos] = 0;
  c[iv::currentScreen] = ScreenName(c, 0);
  ResetTitleItems(c);
  c.of(c[iv::options_select], iv::active) = 0;
  c.of(c[iv::newgame_select], iv::active) = 0;
  c[iv::currentPosition] = c[iv::position][c[iv::posNum]].Get();
  c[iv::count] = 0;
}

// The stick and the held d-pad repeat once the counter has passed the repeat threshold; the arrow
// keys move on a press, but not within the threshold of the last move.
void TitleNavigate(pvl::Ctx& c) {
  if (c[iv::screenPos] != pvl::Value(0)) return;
  auto ready = [&] { return c[iv::count] > c[iv::count_timer]; };
  const pvl::Value stick = Stick(c, kStickY);
  if (stick > pvl::Value(0.5) && ready()) MoveTitleCursor(c, 1);
  if (stick < pvl::Value(-0.5) && ready()) MoveTitleCursor(c, -1);
  if (PadHeld(c, kPadDown) && ready()) MoveTitleCursor(c, 1);
  if (PadHeld(c, kPadUp) && ready()) MoveTitleCursor(c, -1);
  const int32_t os = Os(c);
  if (os == kOsPsVita || os == kOsPs4) return;
  if (KeyPressed(c, kDown) && ready()) MoveTitleCursor(c, 1);
  if (KeyPressed(c, kUp) && ready()) MoveTitleCursor(c, -1);
}

// A screen's draw alpha moves by 0.01 per drawn frame towards 1 while it is current, towards 0
// otherwise.
void FadeScreen(pvl::Ctx& c, const pvl::Value& screen, bool current) {
  const pvl::Value alpha = Known(c.of(screen, iv::alpha));
  if (current) {
    if (alpha < pvl::Value(1)) c.of(screen, iv::alpha) = alpha + 0.01;
  } else if (alpha > pvl::Value(0)) {
    c.of(screen, iv::alpha) = alpha - 0.01;
  }
}

// ---- The options screen ----

const char* const kDesktopItems[] = {"res",     "fullscreen", "aa",    "left_dz",  "right_dz", "music",
                                     "effects", "difficulty", "timer", "language", "unlock",   "credits"};
const char* const kConsoleItems[] = {"difficulty", "timer", "language", "credits"};
using options::kAaLevels;
using options::kResHeights;
using options::kResWidths;
const char* const kLanguageNames[] = {"english", "spanish",  "italian", "french", "german",
                                      "dutch",   "brazport", "polish",  "russian"};
// The repeat interval in steps per step of room speed: one sixth, to 15 decimal places.
constexpr double kRepeatFactor = 0.166666666666667;
constexpr int32_t kReinitSteps = 40;
constexpr int32_t kCreditsRoom = 128;
constexpr int32_t kMusicGroup = 1;
constexpr int32_t kSilentTrack = 10;
using options::kDeadzoneMax;
using options::kDeadzoneStep;
using options::kVolumeStep;

template <typename T, int32_t N>
constexpr int32_t Count(const T (&)[N]) {
  return N;
}

// The index of `wanted` in a table of widths, else the table width nearest to it, so that a window
// width outside the table still shows and changes from a sensible entry.
int32_t ResolutionIndex(double wanted) {
  int32_t best = 0;
  for (int32_t i = 0; i < Count(kResWidths); ++i)
    if (std::fabs(kResWidths[i] - wanted) < std::fabs(kResWidths[best] - wanted)) best = i;
  return best;
}

// The item list, the value tables and the working copies, from the globals as they are now.
void InitOptions(pvl::Ctx& c) {
  c[iv::current_pos] = 0;
  const int32_t os = Os(c);
  const bool desktop = os == kOsWindows || os == kOsMac;
  c[iv::pos] = 0;
  const int32_t items = desktop ? Count(kDesktopItems) : Count(kConsoleItems);
  for (int32_t k = 0; k < items; ++k) c[iv::pos][k] = desktop ? kDesktopItems[k] : kConsoleItems[k];
  c[iv::max_pos] = items;
  c[iv::os_pc] = desktop;
  c[iv::fullscreen] = c.call(fn::window_get_fullscreen);
  c[iv::aa] = 0;
  for (int32_t k = 0; k < Count(kAaLevels); ++k)
    if (c[gv::anti_aliasing] == pvl::Value(kAaLevels[k])) c[iv::aa] = k;
  c[iv::controls] = true;
  c[iv::aa_max] = Count(kAaLevels);
  for (int32_t k = 0; k < Count(kAaLevels); ++k) c[iv::aa_current][k] = kAaLevels[k];
  c[iv::deadzone_left_current] = c[gv::left_stick_deadzone];
  c[iv::deadzone_right_current] = c[gv::right_stick_deadzone];
  for (int32_t k = 0; k < Count(kResWidths); ++k) {
    c[iv::current_res][k] = kResWidths[k];
    c[iv::res_h][k] = kResHeights[k];
  }
  c[iv::max_res] = Count(kResWidths);
  c[iv::res_w] = ResolutionIndex(c[gv::game_window_width].Real());
  for (int32_t k = 0; k < Count(kLanguageNames); ++k) c[iv::languages][k] = kLanguageNames[k];
  c[iv::max_languages] = Count(kLanguageNames);
  c[iv::g_lan] = c[gv::language];
  // A language outside the nine shows as the first.
  c[iv::current_language] = 0;
  for (int32_t k = 0; k < Count(kLanguageNames); ++k)
    if (c[iv::languages][k].Get() == c[iv::g_lan].Get()) c[iv::current_language] = k;
  c[iv::counter] = 0;
  c[iv::counter_time] = c[bv::room_speed] * kRepeatFactor;
  c[iv::moved_stick] = false;
}

// The input groups of one step.
struct OptionInput {
  bool back, forward, confirm;
  bool any() const { return back || forward || confirm; }
  // The direction of a change when back and forward come in the same step: the resolution steps
  // back, the anti-aliasing, the difficulty and the language step forward.
  int32_t backFirst() const { return back ? -1 : 1; }
  int32_t forwardFirst() const { return forward || confirm ? 1 : -1; }
};

// One step forward (+1) or back (-1) through `count` entries, wrapping at both ends.
pvl::Value Wrap(const pvl::Value& index, int32_t direction, const pvl::Value& count) {
  if (direction > 0) return index == count - 1 ? pvl::Value(0) : index + 1;
  return index == pvl::Value(0) ? count - 1 : index - 1;
}

void MoveOptionsCursor(pvl::Ctx& c, int32_t direction) {
  c[iv::counter] = 0;
  c[iv::current_pos] = Wrap(c[iv::current_pos], direction, c[iv::max_pos]);
  PlaySound(c, kBlipSound);
}

bool OnItem(pvl::Ctx& c, const char* key) { return Is(c[iv::pos][c[iv::current_pos]].Get(), key); }
// Single-step items change once per stick push; repeating items once per repeat interval.
bool Once(pvl::Ctx& c, bool input) { return input && !c[iv::moved_stick]; }
bool Repeat(pvl::Ctx& c, bool input) { return input && c[iv::counter] > c[iv::counter_time]; }

// A stick dead zone moves by 0.01 within 0 to 0.5 (the global is written even when the bound held).
void ChangeDeadzone(pvl::Ctx& c, const OptionInput& in, InstanceSlot working, GlobalSlot global) {
  if (!Repeat(c, in.back || in.forward)) return;
  if (in.back) {
    if (c[working] > pvl::Value(0)) c[working] -= kDeadzoneStep;
  } else if (c[working] < pvl::Value(kDeadzoneMax)) {
    c[working] += kDeadzoneStep;
  }
  c[global] = c[working];
  c[iv::counter] = 0;
  PlaySound(c, kBlipSound);
}

// A volume moves by 0.05 within 0 to 1, clamped at the ends; answers the direction of the change
// (0 when there was none).
int32_t ChangeVolume(pvl::Ctx& c, const OptionInput& in, GlobalSlot volume) {
  if (!Repeat(c, in.back || in.forward)) return 0;
  if (in.back) {
    if (c[volume] > pvl::Value(0)) {
      c[volume] -= kVolumeStep;
      if (c[volume] <= pvl::Value(0)) c[volume] = 0;
    } else {
      c[volume] = 0;
    }
  } else if (c[volume] < pvl::Value(1)) {
    c[volume] += kVolumeStep;
    if (c[volume] >= pvl::Value(1)) c[volume] = 1;
  } else {
    c[volume] = 1;
  }
  c[iv::counter] = 0;
  PlaySound(c, kBlipSound);
  return in.back ? -1 : 1;
}

void RefreshLanguage(pvl::Ctx& c) {
  c.with(obj::obj_languages, [](pvl::Ctx& l) { l.script(code::pvl_Script_language_refresh); });
}

// The handlers of the items, in the order the Step runs them; only the one under the cursor acts.
void OptionItems(pvl::Ctx& c, const OptionInput& in) {
  if (OnItem(c, "credits") && in.confirm) {
    c[iv::controls] = false;
    PlaySound(c, kLeaveSound, 10);
    c.at(bv::alarm, 2) = c[bv::room_speed] * 1.5;
    c.with(obj::obj_quorrin_title, [](pvl::Ctx& t) {
      t[iv::b_alpha] = 0;
      t[iv::b_alpha_cue] = 0;
      t[iv::fade_from_black] = true;
    });
    c.of(obj::obj_title, iv::controls) = false;
    c[iv::blacking_out] = true;
    c.script(code::pvl_Script_music_change_track, {c[gv::music_track].Get().At(kSilentTrack), 1500, 1, 0});
  }
  if (OnItem(c, "res") && Once(c, in.any())) {
    c[iv::res_w] = Wrap(c[iv::res_w], in.backFirst(), c[iv::max_res]);
    c[iv::moved_stick] = true;
    c[gv::game_window_width] = c[iv::current_res][c[iv::res_w]].Get();
    c[gv::game_window_height] = c[iv::res_h][c[iv::res_w]].Get();
    c[iv::resolution_changed] = true;
  }
  if (OnItem(c, "fullscreen") && Once(c, in.any())) {
    c[iv::resolution_changed] = true;
    c[iv::fullscreen] = !c[iv::fullscreen];
    PlaySound(c, kBlipSound);
    c[gv::fullscreen_mode] = c[iv::fullscreen];
    c[iv::moved_stick] = true;
  }
  if (OnItem(c, "timer") && Once(c, in.any())) {
    PlaySound(c, kBlipSound);
    c[iv::moved_stick] = true;
    if (c[gv::time_mode]) {
      c[gv::time_mode] = 0;
      c[gv::anti_aliasing] = 4;
    } else {
      c[gv::time_mode] = 1;
      if (Os(c) == kOsPs4) c[gv::anti_aliasing] = 0;
    }
  }
  if (OnItem(c, "aa") && Once(c, in.any())) {
    c[iv::aa] = Wrap(c[iv::aa], in.forwardFirst(), c[iv::aa_max]);
    c[iv::moved_stick] = true;
    c[gv::anti_aliasing] = c[iv::aa_current][c[iv::aa]].Get();
    PlaySound(c, kBlipSound);
  }
  if (OnItem(c, "left_dz")) ChangeDeadzone(c, in, iv::deadzone_left_current, gv::left_stick_deadzone);
  if (OnItem(c, "music")) {
    // Lowering sets the music group's gain, raising the playing track's own gain.
    const int32_t change = ChangeVolume(c, in, gv::music_volume);
    if (change < 0) c.call(fn::audio_group_set_gain, {kMusicGroup, c[gv::music_volume], 0});
    // Before any music has started there is no track to set.
    const pvl::Value track = c[gv::music_current_track];
    if (change > 0 && HasValue(track)) c.call(fn::audio_sound_gain, {track, c[gv::music_volume], 0});
  }
  // The effects volume is the master gain: every sound, the music too, under the music's own gains.
  if (OnItem(c, "effects") && ChangeVolume(c, in, gv::effects_volume) != 0)
    c.call(fn::audio_master_gain, {c[gv::effects_volume]});
  if (OnItem(c, "right_dz")) ChangeDeadzone(c, in, iv::deadzone_right_current, gv::right_stick_deadzone);
  if (OnItem(c, "unlock") && in.confirm) {
    c[iv::controls] = false;
    c.of(obj::obj_title, iv::controls) = false;
    c.call(fn::instance_create, {0, 0, obj::obj_unlock_everything});
    PlaySound(c, kBlipSound);
  }
  if (OnItem(c, "difficulty") && Once(c, in.any())) {
    if (in.forwardFirst() > 0)
      c[gv::difficulty] =
          c[gv::difficulty] < pvl::Value(options::kDifficultyMax) ? c[gv::difficulty] + 1 : pvl::Value(1);
    else
      c[gv::difficulty] =
          c[gv::difficulty] > pvl::Value(1) ? c[gv::difficulty] - 1 : pvl::Value(options::kDifficultyMax);
    PlaySound(c, kBlipSound);
    c[iv::moved_stick] = true;
  }
  if (OnItem(c, "language") && Once(c, in.any())) {
    c[iv::current_language] = Wrap(c[iv::current_language], in.forwardFirst(), c[iv::max_languages]);
    c[gv::language] = c[iv::languages][c[iv::current_language]].Get();
    RefreshLanguage(c);
    c[iv::moved_stick] = true;
    PlaySound(c, kBlipSound);
  }
}

}  // namespace

// ---- obj_title ----

void code::pvl_Object_obj_title_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::controls] = 1;
  c[iv::wait] = 0;
  c[iv::count] = 0;
  c[iv::count_timer] = c[bv::room_speed] * 0.2;
  c[gv::gameState] = "pause";
  c[iv::alpha] = 0;
  c[iv::screen][0] = "title";
  c[iv::screen][1] = "new game";
  c[iv::screen][3] = "options";
  c[iv::screen][5] = "quit";
  c[iv::spooky_secret] = 0;
  c[iv::keyboard_inputs] = "";
  c[iv::anim_pos] = 0;
  c[iv::screenPos] = 0;
  c.at(bv::alarm, 9) = 1;
  // The first title after the game starts opens later, with the sprite climbing from frame 5.
  if (c[gv::first_launch] == pvl::Value(0)) {
    c[iv::anim_pos] = 5;
    c.at(bv::alarm, 9) = 20;
  }
  c[iv::currentScreen] = "nothing";
  ResetTitleItems(c);
  c[iv::posNum] = 0;
  for (int32_t k = 0; k < kSelectionFlags; ++k) c[iv::selection][k] = k == 0 ? 1 : 0;
  c[iv::currentPosition] = c[iv::position][c[iv::posNum]].Get();
  // The PS4 list ends at options.
  c[iv::maxPosNumScreen][0] = Os(c) == kOsPs4 ? 1 : 2;
  c.call(fn::instance_create, {0, 0, obj::obj_quorrin_title});
  const pvl::Value x = c[bv::room_width] / 2 - 200, y = c[bv::room_height] / 2;
  c[iv::newgame_select] = c.call(fn::instance_create, {x, y, obj::obj_newgame_select});
  c[iv::options_select] = c.call(fn::instance_create, {x, y, obj::obj_options_select});
  c.at(bv::alarm, 10) = 1;
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c[iv::text] = obj::obj_languages;
}

namespace {

// The hidden code, typed from its last digit to its first: each digit goes to the front of
// `keyboard_inputs`. In every step in which `count` is a multiple of 60 a text of two or more digits
// loses its oldest one (its last character), after the comparison, so that stray digits are
// forgotten over time and a code typed after them is accepted once they are gone.
constexpr const char* kHiddenCode = "913";
constexpr int32_t kSecretRoom = 120;
constexpr int32_t kSecretSteps = 5;
constexpr double kForgetEvery = 60;

void AcceptHiddenCode(pvl::Ctx& c) {
  c[iv::spooky_secret] = 1;
  c[gv::new_age] = 1;
  PlaySound(c, kLeaveSound, 10);
  c.at(bv::alarm, 5) = c[bv::room_speed] * kSecretSteps;
  c.with(obj::obj_quorrin_title, [](pvl::Ctx& card) {
    card[iv::b_alpha] = 0;
    card[iv::b_alpha_cue] = 0;
    card[iv::fade_from_black] = 1;
  });
  c.of(obj::obj_globalvars, iv::long_blackout) = 1;
  c.of(obj::obj_title, iv::controls) = 0;
  c.script(code::pvl_Script_music_change_track, {c[gv::music_track].Get().At(kSilentTrack), 5000, 1, 0});
}

void HiddenCode(pvl::Ctx& c) {
  for (const char* digit : {"1", "3", "9"}) {
    if (!c.call(fn::keyboard_check_pressed, {pvl::Value(int32_t(digit[0]))})) continue;
    c[iv::keyboard_inputs] = c.call(fn::string_insert, {digit, c[iv::keyboard_inputs], 0});
  }
  if (c[iv::keyboard_inputs] == pvl::Value(kHiddenCode) && !c[iv::spooky_secret]) AcceptHiddenCode(c);
  if (!scene::MultipleOf(c[iv::count].Real(), kForgetEvery)) return;
  const pvl::Value length = c.call(fn::string_length, {c[iv::keyboard_inputs]});
  if (length >= pvl::Value(2)) c[iv::keyboard_inputs] = c.call(fn::string_delete, {c[iv::keyboard_inputs], length, 1});
}

}  // namespace

void code::pvl_Object_obj_title_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::room_goto, {kSecretRoom});
}

void code::pvl_Object_obj_title_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::count] += 1;
  if (c[iv::count] >= pvl::Value(kCountCeiling)) c[iv::count] = kCountFloor;
  HiddenCode(c);

  // The list fades in over a quarter of a second while the title list is the screen, out otherwise.
  const bool onList = c[iv::screenPos] == pvl::Value(0);
  if (onList && c[iv::alpha] < pvl::Value(0)) c[iv::alpha] += pvl::Value(5) / c[bv::room_speed];
  if (!onList && c[iv::alpha] > pvl::Value(kListHidden)) c[iv::alpha] -= pvl::Value(5) / c[bv::room_speed];

  // The title sprite climbs to its last frame while no menu screen shows and falls back to frame 0
  // while one does, a frame every second step.
  if (std::fmod(c[iv::count].Real(), 2.0) == 0) {
    const pvl::Value now = c[iv::currentScreen];
    const bool menu = now == ScreenName(c, 0) || now == ScreenName(c, 1) || now == ScreenName(c, 3);
    if (!menu && c[iv::anim_pos] != pvl::Value(kLastFrame)) c[iv::anim_pos] += 1;
    if (menu && c[iv::anim_pos] != pvl::Value(0)) c[iv::anim_pos] -= 1;
  }

  if (!c[iv::controls]) return;
  TitleConfirm(c);
  TitleBack(c);
  TitleNavigate(c);
}

void code::pvl_Object_obj_title_Alarm_7(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.of(c[iv::options_select], iv::active) = 1;
}

void code::pvl_Object_obj_title_Alarm_8(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.of(c[iv::newgame_select], iv::active) = 1;
}

// The opening ends: the title palette, then the title list.
void code::pvl_Object_obj_title_Alarm_9(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::g_room_type] = 0;
  c.with(obj::obj_globalvars, [](pvl::Ctx& g) { g.script(code::pvl_Script_color_palettes); });
  c[iv::currentScreen] = ScreenName(c, 0);
  c[gv::first_launch] = 1;
}

void code::pvl_Object_obj_title_Alarm_10(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {0, 0, obj::obj_goto_levelselect});
}

void code::pvl_Object_obj_title_Alarm_11(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::wait] = 0;
}

// Room End: the background decoration shows again and the display settings are applied.
void code::pvl_Object_obj_title_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(obj::obj_bgCircles, [](pvl::Ctx& b) { b[bv::visible] = 1; });
  c.call(fn::display_reset, {c[gv::anti_aliasing], c[gv::vertical_sync]});
}

// The room keys: R restarts the room, N goes to the next room of the room order, B to the previous.
void code::pvl_Object_obj_title_KeyPress_82(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::room_restart);
}

void code::pvl_Object_obj_title_KeyPress_78(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::room_next, {c[bv::room]}) != pvl::Value(-1)) c.call(fn::room_goto_next);
}

// The room before the title is the first room, which leads on to the title only while the program
// starts (once the save file has been read); entered again it would hold the player in an empty
// room, so the key does not go there.
void code::pvl_Object_obj_title_KeyPress_66(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value previous = c.call(fn::room_previous, {c[bv::room]});
  if (previous != pvl::Value(-1) && previous != c[bv::room_first]) c.call(fn::room_goto_previous);
}

void code::pvl_Object_obj_title_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::depth] = 1;
  c.call(fn::draw_set_blend_mode_ext, {kSrcAlphaSat, kSrcColour});
  c.call(fn::draw_sprite, {kTitleSprite, c[iv::anim_pos].Get().Int(), 0, 0});
  c[bv::depth] = 0;
  c.call(fn::draw_set_blend_mode, {kBlendAdd});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignTop});
  const pvl::Value texts = c[iv::text];
  const pvl::Value font = c.of(texts, iv::font_60);
  if (HasValue(font)) c.call(fn::draw_set_font, {font});
  c.call(fn::draw_set_alpha, {c[iv::alpha] + 1.25});
  const InstanceSlot labels[] = {iv::title_text_0, iv::title_text_1, iv::title_text_2};
  const int32_t items = Os(c) == kOsPs4 ? 2 : 3;
  for (int32_t k = 0; k < items; ++k) {
    const bool lit = c[iv::selection][k].Get() == pvl::Value(1);
    c.call(fn::draw_set_colour, {lit ? c[gv::wallPaintedColor] : c[gv::wallColor]});
    const pvl::Value label = c.of(texts, labels[k]);
    c.call(fn::draw_text, {c[bv::room_width] * 0.5, c[bv::room_height] * 0.5 + (80 + 100 * k),
                           HasValue(label) ? label : pvl::Value("")});
  }
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_colour, {c[gv::wallColor]});
  FadeScreen(c, c[iv::newgame_select], Is(c[iv::currentScreen], "new game"));
  FadeScreen(c, c[iv::options_select], Is(c[iv::currentScreen], "options"));
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// ---- obj_options_select ----

void code::pvl_Object_obj_options_select_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = false;
  c[iv::resolution_changed] = false;
  c[iv::alpha] = 0;
  c[iv::blacking_out] = false;
  InitOptions(c);
  c.at(bv::alarm, 0) = kReinitSteps;
  c.at(bv::alarm, 1) = kReinitSteps;
  c.call(fn::audio_master_gain, {c[gv::effects_volume]});
}

// Forty steps on, the screen takes the globals again (a save loaded meanwhile shows).
void code::pvl_Object_obj_options_select_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  InitOptions(c);
  c[iv::active] = false;
  c[iv::alpha] = 0;
}

// A window change the title menu applied in windowed mode gets its full-screen mode back.
void code::pvl_Object_obj_options_select_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::resolution_changed]) {
    c.call(fn::window_set_fullscreen, {c[gv::fullscreen_mode]});
    c[iv::resolution_changed] = false;
  }
  RefreshLanguage(c);
}

void code::pvl_Object_obj_options_select_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::room_goto, {kCreditsRoom});
}

void code::pvl_Object_obj_options_select_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::counter] += 1;
  if (c[iv::counter] >= c[bv::room_speed] * 15) c[iv::counter] = c[bv::room_speed] * 4;
  if (!c[iv::active] || !c[iv::controls]) return;

  const pvl::Value stickX = Stick(c, kStickX), stickY = Stick(c, kStickY);
  auto ready = [&] { return c[iv::counter] > c[iv::counter_time]; };
  if (stickY > pvl::Value(0.5) && ready()) MoveOptionsCursor(c, 1);
  if (stickY < pvl::Value(-0.5) && ready()) MoveOptionsCursor(c, -1);
  if (PadPressed(c, kPadDown) || (KeyPressed(c, kDown) && ready())) MoveOptionsCursor(c, 1);
  if (PadPressed(c, kPadUp) || (KeyPressed(c, kUp) && ready())) MoveOptionsCursor(c, -1);

  OptionInput in;
  in.back = stickX < pvl::Value(-0.5) || PadPressed(c, kPadLeft) || KeyPressed(c, kLeft);
  in.forward = stickX > pvl::Value(0.5) || PadPressed(c, kPadRight) || KeyPressed(c, kRight);
  in.confirm = PadPressed(c, kFace1) || PadPressed(c, kStart) || KeyPressed(c, kEnter);
  OptionItems(c, in);

  // The latch of the single-step items lets go once the stick rests.
  const pvl::Value low(-0.5), high(0.5);
  if (stickX > low && stickX < high && stickY > low && stickY < high) c[iv::moved_stick] = false;
}

void code::pvl_Object_obj_options_select_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active]) {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    const pvl::Value font = c.of(obj::obj_languages, iv::font_16);
    if (HasValue(font)) c.call(fn::draw_set_font, {font});
    c.call(fn::draw_set_alpha, {c[iv::alpha]});
    if (c[iv::os_pc])
      c.script(code::pvl_Script_options_draw_pc);
    else
      c.script(code::pvl_Script_options_draw_console);
  }
  // The title card's black cover rises to opaque in one second while the exit to the credits runs.
  if (c[iv::blacking_out])
    c.of(obj::obj_quorrin_title, iv::b_alpha) =
        Known(c.of(obj::obj_quorrin_title, iv::b_alpha)) + pvl::Value(1) / c[bv::room_speed];
}
