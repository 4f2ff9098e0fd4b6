// The new-game menu of the title room: the tutorial, the soft mode (once the first chapter is
// unlocked) and the hard mode (once the third is). The tutorial and the hard mode's first visit
// leave the title room; the soft mode and the later hard-mode visits hand over to the chapter
// choice and the hard list, screens of the same room. The title menu shows and hides it.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/level_select.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kGpFace1 = 32769, kGpStart = 32778, kGpPadU = 32781, kGpPadD = 32782;
constexpr int32_t kVkEnter = 13, kVkUp = 38, kVkDown = 40;
constexpr int32_t kGpAxisLV = 32786;
// The repeat delay in seconds: one sixth, rounded to 15 decimal places.
constexpr double kRepeatSeconds = 0.166666666666667;

constexpr int32_t kTutorialRoom = 11, kHardOpeningRoom = 66;
constexpr int32_t kMoveSound = 1, kSubScreenSound = 43, kLeaveSound = 151;
constexpr int32_t kOsPsVita = 12, kOsPs4 = 14;
constexpr int32_t kLockSprite = 125;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kAlignCentre = 1, kAlignTop = 0;

bool Pressed(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::gamepad_button_check_pressed, {0, button})); }
bool KeyPressed(pvl::Ctx& c, int32_t key) { return bool(c.call(fn::keyboard_check_pressed, {key})); }
pvl::Value Stick(pvl::Ctx& c) { return c.call(fn::gamepad_axis_value, {0, kGpAxisLV}); }

bool Is(const pvl::Value& v, double n) { return v == pvl::Value(n); }

// The selectable items, counted from the top, by what is unlocked.
void CountUnlocked(pvl::Ctx& c) {
  c[iv::max_pos] = 1;
  if (Is(c[gv::chapter1_unlocked], 1)) {
    c[iv::max_pos] = 2;
    if (Is(c[gv::chapter3_unlocked], 1)) c[iv::max_pos] = 3;
  }
}

void Move(pvl::Ctx& c, int32_t by) {
  c[iv::counter] = 0;
  const pvl::Value last = c[iv::max_pos] - 1;
  if (by > 0)
    c[iv::current_pos] = c[iv::current_pos] < last ? c[iv::current_pos] + 1 : pvl::Value(0);
  else
    c[iv::current_pos] = c[iv::current_pos] > pvl::Value(0) ? c[iv::current_pos] - 1 : last;
  c.call(fn::audio_play_sound, {kMoveSound, 0, false});
}

// A confirm that leaves the title room when the alarm fires: the transition effect, the fade to
// black on the consoles, and no more input from this menu or the title menu.
void Leave(pvl::Ctx& c, int32_t alarm) {
  c.at(bv::alarm, alarm) = c[bv::room_speed] * 1.5;
  c.at(bv::alarm, 5) = c[bv::room_speed] * 0.8;
  c.call(fn::instance_create, {0, 0, obj::obj_radial_blur_completion});
  c.call(fn::audio_play_sound, {kLeaveSound, 1, false});
  c[iv::controls] = 0;
  c.of(obj::obj_title, iv::controls) = 0;
}

// A confirm that opens a screen of the title room when the alarm fires.
void OpenSubScreen(pvl::Ctx& c, int32_t alarm, const char* titleScreen) {
  c.at(bv::alarm, alarm) = c[iv::alarm_timer];
  c.of(obj::obj_quorrin_title, iv::fade_out) = 1;
  c.of(obj::obj_title, iv::currentScreen) = titleScreen;
  c[iv::active] = 0;
  c.call(fn::audio_play_sound, {kSubScreenSound, 0, false});
}

void Confirm(pvl::Ctx& c) {
  const pvl::Value pos = c[iv::current_pos];
  if (Is(pos, 0)) {
    Leave(c, 0);
  } else if (Is(pos, 1)) {
    if (Is(c[gv::chapter1_unlocked], 1)) OpenSubScreen(c, 1, "nothing");
  } else if (Is(pos, 2) && Is(c[gv::chapter3_unlocked], 1)) {
    if (Is(c[gv::hard_game_opening], 1))
      OpenSubScreen(c, 2, "nothing2");
    else
      Leave(c, 3);
  }
}

// Starts a mode in its first room.
void StartMode(pvl::Ctx& c, int32_t room, double hardMode, double chapter) {
  c.call(fn::room_goto, {room});
  c[gv::hard_mode] = hardMode;
  c[gv::current_chapter] = chapter;
  c[gv::current_level] = 0;
}

}  // namespace

void code::pvl_Object_obj_newgame_select_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::font_16] = c.of(obj::obj_languages, iv::font_16);
  c[iv::font_60] = c.of(obj::obj_languages, iv::font_60);
  c[iv::active] = 0;
  c[iv::controls] = 1;
  c[iv::counter] = 0;
  c[iv::counter_time] = c[bv::room_speed] * kRepeatSeconds;
  c[iv::notice_spawn] = 0;
  c[iv::chapter_active] = 0;
  c[iv::current_pos] = 0;
  CountUnlocked(c);
  c[iv::check_unlocks] = 0;
  c[iv::text] = obj::obj_languages;
  c[iv::screen][0] = "new game";
  c[iv::screen][1] = "nothing";
  c[iv::screen][2] = "nothing2";
  c[iv::alpha] = 0;
  c[iv::alarm_timer] = c[bv::room_speed] * 0.2;
  if (c[gv::last_chapter] > pvl::Value(0)) c[iv::current_pos] = c[gv::last_chapter] < pvl::Value(4) ? 1 : 2;
}

void code::pvl_Object_obj_newgame_select_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::counter] += 1;
  if (c[iv::counter] >= c[bv::room_speed] * 15) c[iv::counter] = c[bv::room_speed] * 4;

  if (Is(c[iv::active], 1) && Is(c[iv::controls], 1)) {
    if (!c.call(fn::instance_exists, {obj::obj_notification_controller}) && Is(c[iv::notice_spawn], 0)) {
      c.call(fn::instance_create, {0, 0, obj::obj_notification_controller});
      c[iv::notice_spawn] = 1;
      c[iv::controls] = 0;
    }
    const pvl::Value stick = Stick(c);
    if (stick > pvl::Value(0.5) && c[iv::counter] > c[iv::counter_time]) Move(c, 1);
    if (stick < pvl::Value(-0.5) && c[iv::counter] > c[iv::counter_time]) Move(c, -1);
    if (Pressed(c, kGpPadD) || (KeyPressed(c, kVkDown) && c[iv::counter] > c[iv::counter_time])) Move(c, 1);
    if (Pressed(c, kGpPadU) || (KeyPressed(c, kVkUp) && c[iv::counter] > c[iv::counter_time])) Move(c, -1);
    if (Pressed(c, kGpFace1) || Pressed(c, kGpStart) || KeyPressed(c, kVkEnter)) Confirm(c);
  }

  if (!c[iv::active] && !c[iv::check_unlocks]) c[iv::check_unlocks] = 1;
  if (Is(c[iv::active], 1) && Is(c[iv::check_unlocks], 1)) {
    CountUnlocked(c);
    c[iv::check_unlocks] = 0;
  }
}

void code::pvl_Object_obj_newgame_select_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartMode(c, kTutorialRoom, 0, 0);
}

// The soft mode's chapter choice takes over, on the chapter map under its cursor.
void code::pvl_Object_obj_newgame_select_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::instance_exists, {obj::obj_softmode_chapter_controller})) {
    c.with(obj::obj_softmode_chapter_controller, [](pvl::Ctx& chapters) {
      chapters[iv::active] = 1;
      const pvl::Value at = chapters[iv::current_pos];
      chapters.of(chapters[iv::drawing][at].Get(), iv::chapter) = 1;
      levelselect::RunPalette(chapters, chapters[iv::chap_room_type][at].Get());
    });
  } else {
    c.call(fn::instance_create, {0, 0, obj::obj_softmode_chapter_controller});
  }
  c[iv::chapter_active] = 1;
}

// The hard list takes over, in the palette of hard or hard-plus.
void code::pvl_Object_obj_newgame_select_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::instance_exists, {obj::obj_hardgame_select})) {
    c.with(obj::obj_hardgame_select, [](pvl::Ctx& list) {
      list[iv::active] = 1;
      levelselect::RunPalette(list, list[iv::ngp] ? 9 : 8);
    });
  } else {
    c.call(fn::instance_create, {0, 0, obj::obj_hardgame_select});
  }
  c[iv::chapter_active] = 1;
}

void code::pvl_Object_obj_newgame_select_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  StartMode(c, kHardOpeningRoom, 1, 4);
}

void code::pvl_Object_obj_newgame_select_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::chapter_active] = 0;
}

// The consoles fade to black before the room changes.
void code::pvl_Object_obj_newgame_select_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (Is(c[bv::os_type], kOsPsVita) || Is(c[bv::os_type], kOsPs4)) c.of(obj::obj_globalvars, iv::blackout) = 1;
}

namespace {

// One item of the menu: its index, its title and description texts and their nominal rows.
struct Item {
  int32_t index;
  InstanceSlot title, description;
  double titleRow;
};
const Item kMenuItems[] = {
    {0, iv::newgame_text_0, iv::newgame_text_3, 50},
    {1, iv::newgame_text_1, iv::newgame_text_4, 205},
    {2, iv::newgame_text_2, iv::newgame_text_5, 360},
};

// The description's nominal row: 80 below the title, lower for languages with taller texts (the
// tutorial's only for Dutch, Polish and Russian).
double DescriptionRow(const Item& item, const pvl::Value& language) {
  auto is = [&language](const char* name) { return language == pvl::Value(name); };
  const bool tall = is("dutch") || is("polish") || is("russian");
  double row = item.titleRow + 80;
  if (item.index == 0) return tall ? row + 7 : row;
  return tall || is("french") || is("german") ? row + 8 : row;
}

bool Locked(pvl::Ctx& c, const Item& item) {
  if (item.index == 1) return Is(c[iv::max_pos], 1);
  if (item.index == 2) return !Is(c[iv::max_pos], 3);
  return false;
}

}  // namespace

void code::pvl_Object_obj_newgame_select_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::font_60] = c.of(obj::obj_languages, iv::font_60);
  c[iv::font_16] = c.of(obj::obj_languages, iv::font_16);
  c[iv::big_font] = c[iv::font_60];
  c[iv::small_font] = c[iv::font_16];
  c[iv::_language] = c[gv::language];
  // Every row is drawn 30 pixels above its nominal offset below the menu's y.
  const pvl::Value top = pvl::Value(c.y()) - 30;
  c.call(fn::draw_set_valign, {kAlignTop});
  if (!c[iv::active]) return;

  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_font, {c[iv::big_font]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_halign, {kAlignCentre});
  const pvl::Value centre = c[bv::room_width] / 2;
  const pvl::Value languages = c[iv::text];
  for (const Item& item : kMenuItems) {
    const bool highlighted = Is(c[iv::current_pos], item.index);
    c.call(fn::draw_set_colour, {highlighted ? c[gv::wallPaintedColor] : c[gv::wallColor]});
    const pvl::Value title = c.of(languages, item.title);
    if (Locked(c, item)) {
      c.call(fn::draw_set_font, {c[iv::big_font]});
      c[iv::t_width] = c.call(fn::string_width, {title}) * 0.5;
      const pvl::Value dimmed = c[iv::alpha] / 5;
      c.call(fn::draw_set_alpha, {dimmed});
      c.call(fn::draw_sprite_ext,
             {kLockSprite, 0, c[bv::room_width] * 0.5 - c[iv::t_width] - 60, top + (item.titleRow + 60),
              c[gv::game_window_width] / 1920, c[gv::game_window_height] / 1080, 0, kWhite, dimmed});
    } else {
      c.call(fn::draw_set_alpha, {c[iv::alpha]});
    }
    c.call(fn::draw_set_font, {c[iv::big_font]});
    c.call(fn::draw_text, {centre, top + item.titleRow, title});
    c.call(fn::draw_set_font, {c[iv::small_font]});
    c.call(fn::draw_text, {centre, top + DescriptionRow(item, c[iv::_language]), c.of(languages, item.description)});
  }
}
