// The soft mode's chapter choice: it owns the three chapter maps, moves between the unlocked
// chapters, switches new game plus, hands the focus to the chosen map or back to the new-game menu,
// and draws the room's view through the strength shader, which greys it while new game plus is on.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/level_select.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kChapters = 3;
constexpr int32_t kChapter1Levels = 15, kChapter2Levels = 11;
constexpr double kThreshold = 0.3;
constexpr int32_t kStrengthShader = 0;
constexpr int32_t kOsWindows = 0, kOsMac = 1, kOsPs4 = 14;
constexpr int32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1, kAlignMiddle = 1;
constexpr int32_t kBlendNormal = 0;

pvl::Value Map(pvl::Ctx& c, const pvl::Value& pos) { return c[iv::drawing][pos].Get(); }

void ShowChapter(pvl::Ctx& c) { levelselect::RunPalette(c, c[iv::chap_room_type][c[iv::current_pos]].Get()); }

// The unlocked chapters, counted up to the first locked one; none unlocked leaves the count as it is.
void CountUnlocked(pvl::Ctx& c) {
  if (c[gv::chapter1_unlocked] != pvl::Value(1)) return;
  c[iv::max_pos] = 1;
  if (c[gv::chapter2_unlocked] != pvl::Value(1)) return;
  c[iv::max_pos] = 2;
  if (c[gv::chapter3_unlocked] == pvl::Value(1)) c[iv::max_pos] = 3;
}

void MoveTo(pvl::Ctx& c, int32_t by) {
  c[iv::counter] = 0;
  c[iv::current_pos] += by;
  c.of(Map(c, c[iv::current_pos]), iv::chapter) = 1;
  c.of(Map(c, c[iv::current_pos] - by), iv::chapter) = 0;
  ShowChapter(c);
}

void Back(pvl::Ctx& c) {
  for (int32_t i = 0; c[iv::max_pos] > pvl::Value(i); ++i) {
    const pvl::Value map = Map(c, i);
    c.of(map, iv::active) = 0;
    c.of(map, iv::chapter) = 0;
  }
  levelselect::BackToNewGameMenu(c);
}

// Moves a value toward its end by `step` each step, landing on the end once it is reached.
void Slide(pvl::Ctx& c, InstanceSlot s, bool up, const pvl::Value& step, double low, double high) {
  if (up)
    c[s] = c[s] < pvl::Value(high) ? c[s] + step : pvl::Value(high);
  else
    c[s] = c[s] > pvl::Value(low) ? c[s] - step : pvl::Value(low);
}

bool OnDesktop(pvl::Ctx& c) {
  const int32_t os = c[bv::os_type].Get().Int();
  return os == kOsWindows || os == kOsMac;
}

void MakeSurface(pvl::Ctx& c) {
  c[iv::surf] = c.call(fn::surface_create, {c[gv::game_window_width], c[gv::game_window_height]});
  c.at(bv::view_surface_id, 0) = c[iv::surf];
}

// While view 0 draws into the controller's surface nothing draws into the application surface: what
// it held from the frames before (the title card, the title list, the menus) would show through
// wherever the surface is not opaque (the bands, the captions), so it is cleared every frame.
void ClearTheApplicationSurface(pvl::Ctx& c) {
  if (!c.call(fn::surface_exists, {c[iv::surf]})) return;
  if (!c.call(fn::surface_set_target, {c[bv::application_surface]})) return;
  c.call(fn::draw_clear, {kBlack});
  c.call(fn::surface_reset_target);
}

void FreeSurface(pvl::Ctx& c) {
  if (c.call(fn::surface_exists, {c[iv::surf]})) c.call(fn::surface_free, {c[iv::surf]});
}

// A caption measured without its leading part and drawn so that the rest is centred.
void Caption(pvl::Ctx& c, InstanceSlot text, int32_t cut, const pvl::Value& y) {
  const pvl::Value caption = c.of(c[iv::text], text).Get();
  c[iv::str] = c.call(fn::string_copy, {caption, 0, c.call(fn::string_length, {caption})});
  c[iv::str] = c.call(fn::string_delete, {c[iv::str], 1, cut});
  c[iv::str_w] = c.call(fn::string_width, {c[iv::str]}) * 0.5;
  c.script(code::pvl_Script_draw_im_text, {c[bv::room_width] * 0.5 - c[iv::str_w], y, caption});
}

}  // namespace

void code::pvl_Object_obj_softmode_chapter_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const int32_t maps[kChapters] = {obj::obj_softgame_chapter1_select, obj::obj_softgame_chapter2_select,
                                   obj::obj_softgame_chapter3_select};
  for (int32_t k = 0; k < kChapters; ++k) c[iv::drawing][k] = c.call(fn::instance_create, {0, 0, maps[k]});
  c.of(Map(c, 0), iv::chapter) = 1;
  c[iv::check_unlocks] = 0;
  c[iv::max_pos] = 3;
  CountUnlocked(c);
  c[iv::current_pos] = 0;
  c[iv::chap_room_type][0] = 0;
  c[iv::chap_room_type][1] = 1;
  c[iv::chap_room_type][2] = 40;
  c[iv::ngp] = 0;
  c[iv::moved_stick] = 15;
  c[iv::counter] = 0;
  c[iv::active] = 1;
  c[iv::grow_max] = 192;
  c[iv::alphaDecrease] = c[iv::grow_max];
  c[iv::uni_shader_strength] = c.call(fn::shader_get_uniform, {kStrengthShader, "strength"});
  c[iv::var_shader_strength] = 0;
  c[iv::surf] = 0;
  if (OnDesktop(c)) {
    MakeSurface(c);
    c.call(fn::surface_reset_target);
  }
  // The chapter and level last played, as the save file has them: the cursors stay on their maps.
  // The chapter is 1, 2 or 3 as it stands (within the runtime's tolerance); any other value, one
  // with a fraction too, leaves chapter 1 current.
  const pvl::Value lastChapter = c[gv::last_chapter];
  int32_t last = 0;
  for (int32_t k = 1; k <= 3; ++k)
    if (lastChapter == pvl::Value(k)) last = k;
  if (last != 0) {
    c.of(Map(c, 0), iv::chapter) = 0;
    c[iv::current_pos] = last - 1;
    c.of(Map(c, last - 1), iv::chapter) = 1;
    if (last == 1) {
      c.of(Map(c, 0), iv::current_marker_pos) = levelselect::Clamped(c[gv::last_level], kChapter1Levels);
    } else if (last == 2) {
      pvl::Value level = c[gv::last_level];
      if (level >= c[gv::softgame_chapter2_levels_complete]) level = level - 1;
      c.of(Map(c, 1), iv::current_marker_pos) = levelselect::Clamped(level, kChapter2Levels);
    }
    if (c[gv::ngp_active]) c[iv::ngp] = 1;
  }
  ShowChapter(c);
  c[iv::text] = obj::obj_languages;
}

void code::pvl_Object_obj_softmode_chapter_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::active]) {
    c[iv::counter] += 1;
    if (c[iv::counter] > pvl::Value(1000)) c[iv::counter] = c[iv::moved_stick];
    const levelselect::Input in = levelselect::ReadPressedArrows(c, kThreshold);
    if (in.right && c[iv::counter] > c[iv::moved_stick] && c[iv::current_pos] < c[iv::max_pos] - 1) MoveTo(c, 1);
    if (in.left && c[iv::counter] > c[iv::moved_stick] && c[iv::current_pos] > pvl::Value(0)) MoveTo(c, -1);
    if (in.choose) c.at(bv::alarm, 0) = 2;
    if (in.back) Back(c);
    if (c[iv::max_pos] > pvl::Value(1) && in.swap) c[iv::ngp] = c[iv::ngp] ? 0 : 1;
  }
  if (!c[iv::active] && !c[iv::check_unlocks]) c[iv::check_unlocks] = 1;
  if (c[iv::active] && c[iv::check_unlocks]) {
    c[iv::check_unlocks] = 0;
    CountUnlocked(c);
  }
  Slide(c, iv::alphaDecrease, !c[iv::active], c[iv::grow_max] / (c[bv::room_speed] * 0.25), 0, 192);
  const bool inverted =
      c[iv::ngp] >= pvl::Value(1) && c.of(obj::obj_title, iv::currentScreen).Get() == pvl::Value("nothing");
  Slide(c, iv::var_shader_strength, inverted, 1 / (c[bv::room_speed] * 0.5), 0, 1);
}

// The chosen chapter's map takes the focus.
void code::pvl_Object_obj_softmode_chapter_controller_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.of(Map(c, c[iv::current_pos]), iv::active) = 1;
  c[iv::active] = 0;
}

void code::pvl_Object_obj_softmode_chapter_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ClearTheApplicationSurface(c);
  if (c[bv::os_type].Get().Int() == kOsPs4) return;
  const int32_t layout = c[iv::ngp] ? 3 : 0;
  c[gv::button_layout] += layout;
  c[iv::font_42] = c.of(obj::obj_languages, iv::font_42).Get();
  c.call(fn::draw_set_font, {c[iv::font_42]});
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_colour, {kBlack});
  const pvl::Value w = c[bv::room_width], h = c[bv::room_height], slide = c[iv::alphaDecrease];
  if (c[iv::ngp] >= pvl::Value(1) && c.of(obj::obj_title, iv::currentScreen).Get() == pvl::Value("nothing") &&
      c[iv::active] == pvl::Value(0)) {
    c.call(fn::draw_set_alpha, {0.5});
    c.call(fn::draw_rectangle, {0, h - 176, w, h - 80, false});
    c.call(fn::draw_set_colour, {kWhite});
    c.call(fn::draw_text_transformed, {w * 0.5, h - 128, c.of(c[iv::text], iv::softgame_chapter_text_0).Get(),
                                       c[gv::game_window_width] / 1920, c[gv::game_window_height] / 1080, 0});
  }
  c.call(fn::draw_set_alpha, {0.5});
  c.call(fn::draw_set_colour, {kBlack});
  c.call(fn::draw_rectangle, {0, pvl::Value(80) - slide, w, pvl::Value(176) - slide, false});
  c.call(fn::draw_rectangle, {0, h - 176 + slide, w, h - 80 + slide, false});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_halign, {kAlignLeft});
  if (c[gv::chapter2_unlocked])
    Caption(c, iv::softgame_chapter_text_1, 24, pvl::Value(128) - slide);
  else
    Caption(c, iv::softgame_chapter_text_2, 12, pvl::Value(128) - slide);
  Caption(c, iv::softgame_chapter_text_3, 34, h - 128 + slide);
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c[gv::button_layout] -= layout;
}

void code::pvl_Object_obj_softmode_chapter_controller_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c.call(fn::surface_exists, {c[iv::surf]})) MakeSurface(c);
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  // The surface holds the whole view: it is shown opaque, whatever alpha the room's drawing left.
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::shader_set, {kStrengthShader});
  c.call(fn::shader_set_uniform_f, {c[iv::uni_shader_strength], c[iv::var_shader_strength]});
  c.call(fn::draw_surface, {c[iv::surf], 0, 0});
  c.call(fn::shader_reset);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  const int32_t os = c[bv::os_type].Get().Int();
  if (os == kOsPs4 || OnDesktop(c)) {
    c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_42).Get()});
    c.call(fn::draw_set_halign, {kAlignLeft});
    c.call(fn::draw_set_valign, {kAlignMiddle});
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_set_colour, {kBlack});
  }
}

void code::pvl_Object_obj_softmode_chapter_controller_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}

// A level start leaves the room without a Destroy event: the surface is freed here, and view 0 no
// longer draws into it.
void code::pvl_Object_obj_softmode_chapter_controller_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
  c[iv::surf] = -1;
  c.at(bv::view_surface_id, 0) = -1;
}
