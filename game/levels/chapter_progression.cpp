// Where the soft game goes between levels: the choice of the next chapter-3 level (the chapter's
// levels may be played in any order), the active walls of a chapter map's marker position, read from
// the map file the global controller keeps, and the opening of the whole game at once.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "levels/map_wall_file.h"
#include "levels/progress_globals.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using levels::MapWallFile;
using levels::ProgressGlobals;

// The chapter-3 levels by position: room 62 is not one of them; position 8 leads to the rooster
// level at position 9.
constexpr int32_t ChapterThreeRoomList[] = {54, 55, 56, 57, 58, 59, 60, 61, 63, 64};
constexpr int32_t kChapterThreeLevels = int32_t(sizeof(ChapterThreeRoomList) / sizeof(ChapterThreeRoomList[0]));
constexpr int32_t kRoomBeforeRooster = 63, kRoomRooster = 64, kRoomChapterThreeMap = 53;
// A bound for the loops over a chapter's level count, should a count be unset or absurd.
constexpr int32_t kMaxChapterLevels = 1000;

int32_t Cell(int32_t row, int32_t column) { return row * ARRAY_ROW_STRIDE + column; }

bool RoomIs(pvl::Ctx& c, int32_t room) { return c[bv::room] == pvl::Value(room); }

pvl::Value Beaten(pvl::Ctx& c, const pvl::Value& n) { return c[gv::chap_room].Get().At(Cell(3, n.Int())); }

// The position after n in a search that wraps: the last position of the chapter (and anything past
// the room list) goes on at position 0, so a wrapping search never stops at the rooster level.
pvl::Value Wrap(pvl::Ctx& c, const pvl::Value& n) {
  if (n >= c[iv::max_levels] - 1 || n.Int() >= kChapterThreeLevels - 1 || n < pvl::Value(0)) return 0;
  return n;
}

// Steps on from the current `next_level` while its level is beaten. A search that has visited every
// position once without finding an unbeaten level stops at `first`, the position it started from.
void SkipBeaten(pvl::Ctx& c, const pvl::Value& first) {
  c[iv::level_beaten_bool] = Beaten(c, c[iv::next_level]);
  for (int32_t visited = 0; c[iv::level_beaten_bool] == pvl::Value(1); ++visited) {
    if (visited >= kChapterThreeLevels) {
      c[iv::next_level] = first;
      return;
    }
    c[iv::next_level] = Wrap(c, c[iv::next_level] + 1);
    c[iv::level_beaten_bool] = Beaten(c, c[iv::next_level]);
  }
}

// Enters the level at `next_level` (a position outside the room list enters the first level).
void GoTo(pvl::Ctx& c) {
  int32_t n = c[iv::next_level].Get().Int();
  if (n < 0 || n >= kChapterThreeLevels) n = 0;
  c.call(fn::room_goto, {c[iv::level][n]});
  c[gv::current_level] = n;
}

// One level left and this is the level before the rooster level: back to the chapter's map, the
// play position kept.
bool BackToTheMap(pvl::Ctx& c) {
  if (!RoomIs(c, kRoomBeforeRooster)) return false;
  c.call(fn::room_goto, {kRoomChapterThreeMap});
  return true;
}

void SetChapterLevels(pvl::Ctx& c, GlobalSlot complete, GlobalSlot maxLevels, int32_t row) {
  c[complete] = c[maxLevels];
  for (c[iv::i] = 0; c[iv::i] < c[maxLevels] && c[iv::i] < pvl::Value(kMaxChapterLevels); c[iv::i] += 1)
    c[gv::chap_room][Cell(row, c[iv::i].Get().Int())] = 1;
}

}  // namespace

RValue& code::pvl_Script_chapter3_next_level(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                             RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  for (int32_t k = kChapterThreeLevels - 1; k >= 0; --k) c[iv::level][k] = ChapterThreeRoomList[k];
  c[iv::levels_completed] = c[gv::softgame_chapter3_levels_complete];
  c[iv::max_levels] = c[gv::chap3_max_levels];
  c[iv::next_level] = c[gv::current_level];
  c[iv::level_beaten_bool] = Beaten(c, c[iv::next_level]);
  const pvl::Value done = c[iv::levels_completed], m = c[iv::max_levels];

  if (c[gv::dmg] == pvl::Value(0) && RoomIs(c, kRoomBeforeRooster)) {
    c.call(fn::room_goto, {kRoomRooster});
    c[gv::current_level] = c[iv::next_level];
    return c.ret();
  }
  if (c[iv::level_beaten_bool] == pvl::Value(1)) {
    if (done <= m - 2) {
      if (c[iv::next_level] != m - 1) {
        // The first step is not wrapped: from position 8 it reaches the rooster level.
        c[iv::next_level] += 1;
        if (c[iv::next_level].Get().Int() >= kChapterThreeLevels) c[iv::next_level] = 0;
        const pvl::Value first = c[iv::next_level];
        c[iv::level_beaten_bool] = Beaten(c, first);
        if (c[iv::level_beaten_bool] == pvl::Value(1)) {
          c[iv::next_level] = Wrap(c, first + 1);
          SkipBeaten(c, first);
        }
      } else {
        c[iv::next_level] = 0;
        SkipBeaten(c, 0);
      }
      GoTo(c);
    } else if (done > m - 1 || !BackToTheMap(c)) {
      GoTo(c);
    }
    return c.ret();
  }
  if (done <= m - 2) {
    if (c[iv::next_level] == m - 1) {
      c[iv::next_level] = 0;
      SkipBeaten(c, 0);
    }
    GoTo(c);
  } else if (!BackToTheMap(c)) {
    GoTo(c);
  }
  return c.ret();
}

// The map's walls of the current marker position, read from the map wall file that the global
// controller keeps: their count, and the grid column and row of each, in pixels.
RValue& code::pvl_Script_chapter1_grid_active_controller(CInstance* self, CInstance* other, RValue& result,
                                                         int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::ds_list_clear, {c[iv::grid_active_x]});
  c.call(fn::ds_list_clear, {c[iv::grid_active_y]});
  c.call(fn::ini_open_from_string, {c.of(obj::obj_globalvars, iv::chap1_temp_ini)});
  const pvl::Value marker = c.call(fn::string, {c[iv::current_marker_pos]});
  c[iv::max_wall] = c.call(fn::ini_read_real, {MapWallFile::kCountSection, MapWallFile::CountKey(marker), 0});
  const pvl::Value columns = MapWallFile::ColumnSection(marker), rows = MapWallFile::RowSection(marker);
  for (c[iv::i] = 0; c[iv::i] < c[iv::max_wall]; c[iv::i] += 1) {
    const pvl::Value key = c.call(fn::string, {c[iv::i]});
    const pvl::Value column = c.call(fn::ini_read_real, {columns, key, 0});
    const pvl::Value row = c.call(fn::ini_read_real, {rows, key, 0});
    c.call(fn::ds_list_add, {c[iv::grid_active_x], column * c[iv::grid_size]});
    c.call(fn::ds_list_add, {c[iv::grid_active_y], row * c[iv::grid_size]});
    c[iv::grid_alpha] = 0;
  }
  c.call(fn::ini_close);
  return c.ret();
}

RValue& code::pvl_Script_unlock_everything(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                           RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[gv::no_trophy] = 1;
  c[gv::total_levels_complete] = ProgressGlobals::kTotalLevels;
  // Chapter by chapter: a soft chapter is unlocked first, then every level is marked complete.
  for (const ProgressGlobals::Chapter& chapter : ProgressGlobals::kChapters) {
    if (chapter.unlockKey) c[chapter.unlocked] = 1;
    SetChapterLevels(c, chapter.complete, chapter.maxLevels, chapter.row);
  }
  for (GlobalSlot flag : ProgressGlobals::kUnlockedNotices) c[flag] = 1;
  return c.ret();
}
