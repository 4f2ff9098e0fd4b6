// What the level-select screens share.
#include "front_end/level_select.h"

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace levelselect {
namespace {

// Reads gamepad 0 and the keyboard into one Input, then carries out what a level-select screen
// does with it: play the move sound, lock in a choice, start a room or give the focus back to the
// new-game menu. Both readers build on ReadButtons and differ in whether the arrow keys count
// while held or on the press. Choose sets alarms on the calling instance, whose alarm events
// finish the job. StartLevel and RunPalette pass their results on through global slots.
constexpr int32_t kGpFace1 = 32769, kGpFace2 = 32770, kGpFace4 = 32772, kGpPadL = 32783, kGpPadR = 32784;
constexpr int32_t kGpAxisLH = 32785;
constexpr int32_t kVkEnter = 13, kVkEscape = 27, kVkSpace = 32, kVkLeft = 37, kVkRight = 39;
constexpr int32_t kMoveSound = 0, kChooseSound = 151;
constexpr int32_t kOsPsVita = 12, kOsPs4 = 14;

bool Held(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::gamepad_button_check, {0, button})); }
bool Pressed(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::gamepad_button_check_pressed, {0, button})); }
bool Key(pvl::Ctx& c, int32_t key) { return bool(c.call(fn::keyboard_check, {key})); }
bool KeyPressed(pvl::Ctx& c, int32_t key) { return bool(c.call(fn::keyboard_check_pressed, {key})); }

Input ReadButtons(pvl::Ctx& c, double threshold) {
  Input in;
  const pvl::Value stick = c.call(fn::gamepad_axis_value, {0, kGpAxisLH});
  // With a threshold of 0.5, a stick at 0.75 leaves 0.25 and counts as right, while one at exactly
  // 0.5 does not. Left and right can both be true, for instance with the stick one way and the
  // D-pad the other.
  in.right = stick - threshold > pvl::Value(0) || Held(c, kGpPadR);
  in.left = stick + threshold < pvl::Value(0) || Held(c, kGpPadL);
  in.choose = Pressed(c, kGpFace1) || KeyPressed(c, kVkEnter);
  in.back = Pressed(c, kGpFace2) || KeyPressed(c, kVkEscape);
  in.swap = Pressed(c, kGpFace4) || KeyPressed(c, kVkSpace);
  return in;
}

}  // namespace

Input Read(pvl::Ctx& c, double threshold) {
  Input in = ReadButtons(c, threshold);
  in.right = in.right || Key(c, kVkRight);
  in.left = in.left || Key(c, kVkLeft);
  return in;
}

Input ReadPressedArrows(pvl::Ctx& c, double threshold) {
  Input in = ReadButtons(c, threshold);
  in.right = in.right || KeyPressed(c, kVkRight);
  in.left = in.left || KeyPressed(c, kVkLeft);
  return in;
}

void Blip(pvl::Ctx& c, const pvl::Value& pos, const pvl::Value& count) {
  c[iv::audio] = c.call(fn::audio_play_sound, {kMoveSound, 5, false});
  // The sum comes to 2 * (pos + 1) / count: of 4 entries, position 0 sounds at 0.5 and position 3
  // at 2. The count is a divisor, so it must not be zero.
  c.call(fn::audio_sound_pitch, {c[iv::audio], pvl::Value(2) + pvl::Value(2) * ((pos + 1) / count - 1)});
}

void Choose(pvl::Ctx& c) {
  c[iv::controls] = 0;
  // At a room speed of 60, alarm 3 is due after 48 steps and alarm 0 after 90, so the fade is
  // asked for before the room is left.
  c.at(bv::alarm, 0) = c[bv::room_speed] * 1.5;
  c.at(bv::alarm, 3) = c[bv::room_speed] * 0.8;
  c.call(fn::instance_create, {0, 0, obj::obj_radial_blur_completion});
  c[iv::audio] = c.call(fn::audio_play_sound, {kChooseSound, 1, false});
}

void ConsoleBlackout(pvl::Ctx& c) {
  const int32_t os = c[bv::os_type].Get().Int();
  if (os == kOsPsVita || os == kOsPs4) c.with(obj::obj_globalvars, [](pvl::Ctx& g) { g[iv::blackout] = 1; });
}

void RunPalette(pvl::Ctx& c, const pvl::Value& roomType) {
  c[gv::g_room_type] = roomType;
  c.with(obj::obj_globalvars, [](pvl::Ctx& globals) { globals.script(code::pvl_Script_color_palettes); });
}

void CopyNames(pvl::Ctx& c, InstanceSlot into, const InstanceSlot* names, int32_t count) {
  for (int32_t k = 0; k < count; ++k) c[into][k] = c.of(obj::obj_languages, names[k]).Get();
}

pvl::Value Clamped(const pvl::Value& level, int32_t count) {
  const double v = level.Real();
  if (!(v >= 1)) return 0;  // below the list, or not a number
  // Testing the top before the cast keeps large values out of int32_t. For a count of 10, 12 gives
  // 9 and 3.7 gives 3.
  if (v >= count - 1) return count - 1;
  return double(int32_t(v));
}

void StartLevel(pvl::Ctx& c, const pvl::Value& room, int32_t chapter, const pvl::Value& level, bool ngp) {
  c[gv::hard_mode] = ngp ? 1 : 0;
  c[gv::ngp_active] = ngp ? 1 : 0;
  c.call(fn::room_goto, {room});
  // The room changes after the running event has ended, so these globals are in place before the
  // new room starts.
  c[gv::current_level] = level;
  c[gv::current_chapter] = chapter;
  c[gv::last_level] = level;
  c[gv::last_chapter] = chapter;
}

void BackToNewGameMenu(pvl::Ctx& c) {
  c.with(obj::obj_title, [](pvl::Ctx& title) { title[iv::currentScreen] = "new game"; });
  c.with(obj::obj_newgame_select, [](pvl::Ctx& menu) { menu[iv::active] = 1; });
  c.with(obj::obj_quorrin_title, [](pvl::Ctx& card) { card[iv::fade_out] = 0; });
  c.with(obj::obj_newgame_select, [](pvl::Ctx& menu) { menu.at(bv::alarm, 4) = 1; });
  c[iv::active] = 0;
  RunPalette(c, 0);
}

}  // namespace levelselect
