// The hard mode's level list: 25 nested squares around the room's centre, the highlighted level's
// name, number and best time, a cursor moved left and right, the switch between the hard and the
// hard-plus list, the start of the chosen level and the way back to the new-game menu.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/level_select.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kLevels = 25;
// Level k opens the room at first + k, so each list needs 25 consecutive rooms: 67 to 91 for hard
// and 93 to 117 for hard-plus.
constexpr int32_t kFirstHardRoom = 67, kFirstHardPlusRoom = 93;
constexpr int32_t kHardRoomType = 8, kHardPlusRoomType = 9;
// These numbers also select the row in `best_time` and the level names, so they must match the
// rows used elsewhere.
constexpr int32_t kHardChapter = 4, kHardPlusChapter = 5;
constexpr double kThreshold = 0.4;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1, kAlignMiddle = 1;
// The hard list's header begins with an inline button marker of this many characters.
constexpr int32_t kMarkerLength = 16;

// Entry k has to be the name of level k, because the draw event shows the text at the cursor's
// position.
const InstanceSlot kNames[kLevels] = {
    iv::hardgame_level_0,  iv::hardgame_level_1,  iv::hardgame_level_2,  iv::hardgame_level_3,  iv::hardgame_level_4,
    iv::hardgame_level_5,  iv::hardgame_level_6,  iv::hardgame_level_7,  iv::hardgame_level_8,  iv::hardgame_level_9,
    iv::hardgame_level_10, iv::hardgame_level_11, iv::hardgame_level_12, iv::hardgame_level_13, iv::hardgame_level_14,
    iv::hardgame_level_15, iv::hardgame_level_16, iv::hardgame_level_17, iv::hardgame_level_18, iv::hardgame_level_19,
    iv::hardgame_level_20, iv::hardgame_level_21, iv::hardgame_level_22, iv::hardgame_level_23, iv::hardgame_level_24,
};

// Reads the highlighted level's cell from a table flattened by rows, with the chapter as the row.
// The draw event takes 0 to mean that there is no time to show.
pvl::Value BestTime(pvl::Ctx& c, int32_t chapter) {
  return c[gv::best_time][chapter * ARRAY_ROW_STRIDE + c[iv::current_pos].Get().Int()].Get();
}

}  // namespace

void code::pvl_Object_obj_hardgame_select_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The number of steps the cursor rests between moves: a move needs `counter` above 10, and each
  // move sets the counter back to 0, so a held direction advances every 11 steps.
  c[iv::moved_stick] = 10;
  c[iv::counter] = 0;
  c[iv::active] = 1;
  c[iv::check_levels] = 0;
  c[iv::current_pos] = 0;
  c[iv::controls] = 1;
  c[iv::alpha] = 0;
  // Growth targets by place: 280 for the highlighted square, 384 for those before it and 0 for
  // those after it. With the cursor on 10, square 9 settles at a half-width of 50 + 384 = 434,
  // square 10 at 280 and square 11 at 60, so passed levels lie outside and later ones inside.
  c[iv::current_level_grow_value] = 280;
  c[iv::previous_level_grow_value] = 384;
  c[iv::future_level_grow_value] = 0;
  c[iv::ngp] = 0;
  levelselect::RunPalette(c, kHardRoomType);
  c[bv::x] = c[bv::room_width] * 0.5;
  c[bv::y] = c[bv::room_height] * 0.5;
  c[iv::max_levels] = kLevels;
  for (int32_t k = 0; k < kLevels; ++k) {
    c[iv::size][k] = 5 + 5 * k;
    c[iv::grow][k] = 0;
    // Each step covers a twentieth of the distance left: from 0 towards 280 that gives 14, then
    // 27.3, and so on, fast at first and then slowing.
    c[iv::lerp_amt][k] = 0.05;
  }
  // The level last played, as the save file has it: kept within the list.
  const int32_t chapter = c[gv::last_chapter].Get().Int();
  // The hard palette has already been run above, so only the hard-plus list needs another call.
  // With any other chapter the cursor stays on the first level of the hard list.
  if (chapter == kHardPlusChapter) {
    c[iv::current_pos] = levelselect::Clamped(c[gv::last_level], kLevels);
    c[iv::ngp] = 1;
    levelselect::RunPalette(c, kHardPlusRoomType);
  } else if (chapter == kHardChapter) {
    c[iv::current_pos] = levelselect::Clamped(c[gv::last_level], kLevels);
  }
  for (int32_t k = 0; k < kLevels; ++k) c[iv::level][k] = kFirstHardRoom + k;
  levelselect::CopyNames(c, iv::level_text, kNames, kLevels);
  for (int32_t k = 0; k < kLevels; ++k) c[iv::level_ngp][k] = kFirstHardPlusRoom + k;
}

void code::pvl_Object_obj_hardgame_select_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Input needs both flags, while the growth of the squares and the fade further down depend on
  // `active` alone.
  const bool focused = c[iv::active].Get().Int() > 0 && c[iv::controls].Get().Int() > 0;
  if (focused) {
    c[iv::counter] += 1;
    // Keeps the counter bounded while the list is idle. It drops back to 10 rather than 0, so the
    // cursor is blocked for just one step.
    if (c[iv::counter] - 1000 > pvl::Value(0)) c[iv::counter] = c[iv::moved_stick];
    // The flag makes the names be copied once when focus is gained and once when it is lost,
    // instead of on each step.
    if (!c[iv::check_levels]) {
      levelselect::CopyNames(c, iv::level_text, kNames, kLevels);
      c[iv::check_levels] = 1;
    }
    const levelselect::Input in = levelselect::Read(c, kThreshold);
    if (in.right && c[iv::moved_stick] < c[iv::counter] && c[iv::current_pos] < c[iv::max_levels] - 1) {
      c[iv::current_pos] += 1;
      c[iv::counter] = 0;
      levelselect::Blip(c, c[iv::current_pos], c[iv::max_levels]);
    }
    // A move to the right has just zeroed the counter, so with both directions held only the right
    // one counts.
    if (in.left && c[iv::moved_stick] < c[iv::counter] && c[iv::current_pos] > pvl::Value(0)) {
      c[iv::current_pos] -= 1;
      c[iv::counter] = 0;
      levelselect::Blip(c, c[iv::current_pos], c[iv::max_levels]);
    }
    // In the hard-plus list an entry with room 0 can't be started; the hard list has no such test.
    if (in.choose && (!c[iv::ngp] || c[iv::level_ngp][c[iv::current_pos]].Get() != pvl::Value(0)))
      levelselect::Choose(c);
    if (in.back) levelselect::BackToNewGameMenu(c);
    if (in.swap) {
      // The cursor position is kept, so the swap shows the same level number in the other list.
      const bool plus = !c[iv::ngp];
      c[iv::ngp] = plus ? 1 : 0;
      levelselect::RunPalette(c, plus ? kHardPlusRoomType : kHardRoomType);
    }
  } else if (c[iv::check_levels]) {
    levelselect::CopyNames(c, iv::level_text, kNames, kLevels);
    c[iv::check_levels] = 0;
  }

  if (c[iv::active]) {
    const int32_t at = c[iv::current_pos].Get().Int();
    const int32_t count = c[iv::max_levels].Get().Int();
    for (int32_t k = 0; k < count && k < kLevels; ++k) {
      // A cursor move changes only the targets, which is why the squares glide to their new sizes
      // instead of jumping.
      const pvl::Value target = k == at  ? c[iv::current_level_grow_value].Get()
                                : k < at ? c[iv::previous_level_grow_value].Get()
                                         : c[iv::future_level_grow_value].Get();
      c[iv::grow][k] = c.call(fn::lerp, {c[iv::grow][k].Get(), target, c[iv::lerp_amt][k].Get()});
    }
  }

  // At 60 steps a second the list takes ten seconds to reach full opacity and a quarter of a
  // second to lose it. Nothing is drawn while inactive, but the falling value decides where the
  // next fade-in begins.
  if (c[iv::active] && c[iv::alpha] < pvl::Value(1))
    c[iv::alpha] += 1 / (c[bv::room_speed] * 10);
  else if (!c[iv::active] && c[iv::alpha] > pvl::Value(0))
    c[iv::alpha] -= 1 / (c[bv::room_speed] * 0.25);
}

void code::pvl_Object_obj_hardgame_select_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // List and position are read when the alarm fires. Position 4 gives room 71 with chapter 4, or
  // room 97 with chapter 5 in the hard-plus list.
  const bool plus = bool(c[iv::ngp]);
  const pvl::Value pos = c[iv::current_pos];
  levelselect::StartLevel(c, plus ? c[iv::level_ngp][pos].Get() : c[iv::level][pos].Get(),
                          plus ? kHardPlusChapter : kHardChapter, pos, plus);
}

void code::pvl_Object_obj_hardgame_select_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  levelselect::ConsoleBlackout(c);
}

void code::pvl_Object_obj_hardgame_select_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::active]) return;
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[gv::wallColor].Get().Int()});
  const int32_t at = c[iv::current_pos].Get().Int();
  const int32_t count = c[iv::max_levels].Get().Int();
  const double x = c.x(), y = c.y();
  for (int32_t k = 0; k < count && k < kLevels; ++k) {
    // The highlighted square leaves out its own base size, so it settles at the same half-width of
    // 280 for every level.
    const double h = k == at ? c[iv::grow][k].Get().Real() : (c[iv::size][k].Get() + c[iv::grow][k].Get()).Real();
    c.call(fn::draw_rectangle, {x - h, y - h, x + h, y + h, true});
  }
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_60).Get()});
  c.call(fn::draw_text, {c[bv::room_width] * 0.5, 720, c[iv::level_text][at].Get()});
  // Positions count from 0, but the player sees 1 to 25.
  c.call(fn::draw_text, {c[bv::room_width] * 0.5, 810, c.call(fn::string, {at + 1})});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  const pvl::Value caption = c.of(obj::obj_languages, iv::hardgame_text_2).Get();
  if (c[iv::ngp]) {
    c.call(fn::draw_set_valign, {kAlignMiddle});
    c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_22).Get()});
    c.call(fn::draw_text, {x, y - 350, c.of(obj::obj_languages, iv::hardgame_text_0).Get()});
    const pvl::Value best = BestTime(c, kHardPlusChapter);
    if (best != pvl::Value(0)) c.call(fn::draw_text, {x, 710, caption + " " + c.call(fn::string, {best})});
    return;
  }
  // The header contains a button marker, so it is drawn from its left edge and centred by hand
  // below.
  c.call(fn::draw_set_halign, {kAlignLeft});
  c.call(fn::draw_set_valign, {kAlignMiddle});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_22).Get()});
  const pvl::Value header = c.of(obj::obj_languages, iv::hardgame_text_1).Get();
  c[iv::str] = c.call(fn::string_copy, {header, 0, c.call(fn::string_length, {header})});
  // String positions start at 1. The marker's characters are removed from the copy so that only
  // the visible words are measured; the full header is still what gets drawn.
  c[iv::str] = c.call(fn::string_delete, {c[iv::str], 1, kMarkerLength});
  // The width depends on the font set at that moment, so the header's font has to be chosen before
  // this line.
  c[iv::str_w] = c.call(fn::string_width, {c[iv::str]}) * 0.5;
  c[bv::image_alpha] = c[iv::alpha];
  c.script(code::pvl_Script_draw_im_text, {pvl::Value(x) - c[iv::str_w], y - 350, header});
  const pvl::Value best = BestTime(c, kHardChapter);
  // Centring has to return before the best time is drawn, because the header switched it to left.
  c.call(fn::draw_set_halign, {kAlignCentre});
  if (best != pvl::Value(0)) c.call(fn::draw_text, {x, 710, caption + " " + c.call(fn::string, {best})});
}
