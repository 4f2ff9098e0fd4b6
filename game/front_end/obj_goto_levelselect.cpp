// The return to the level select. The pause menu's Level Select sets `goto_levelselect` and goes to
// the title room; there this object walks the menus as a player would have (new game, the mode, the
// chapter) to the screen of the chapter last played, with the chapter maps' marker on the level last
// played. The level comes from the save file, so it is kept within its map.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/level_select.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kChapter1Levels = 15, kChapter2Levels = 11;

pvl::Value Map(pvl::Ctx& chapters, int32_t k) { return chapters[iv::drawing][k].Get(); }

void ToNewGameMenu(pvl::Ctx& c) {
  c[gv::goto_levelselect] = 0;
  c.of(obj::obj_newgame_select, iv::active) = 1;
  c.with(obj::obj_title, [](pvl::Ctx& title) {
    title[iv::screenPos] = 1;
    title[iv::currentScreen] = title[iv::screen][1].Get();
  });
  c.of(obj::obj_quorrin_title, iv::fade_out) = 1;
}

void ChapterShown(pvl::Ctx& c) {
  c.of(obj::obj_newgame_select, iv::chapter_active) = 1;
  c.of(obj::obj_title, iv::currentScreen) = "nothing";
}

void ToChapterMap(pvl::Ctx& c, int32_t chapter) {
  if (c.call(fn::instance_exists, {obj::obj_softmode_chapter_controller})) {
    c.with(obj::obj_softmode_chapter_controller, [chapter](pvl::Ctx& chapters) {
      chapters[iv::active] = 1;
      if (chapter == 1) chapters[iv::chap_select] = 1;
      const pvl::Value at = chapters[iv::current_pos];
      chapters.of(chapters[iv::drawing][at].Get(), iv::chapter) = 1;
      levelselect::RunPalette(chapters, chapters[iv::chap_room_type][at].Get());
    });
  } else {
    c.call(fn::instance_create, {0, 0, obj::obj_softmode_chapter_controller});
  }
  if (chapter != 3) ChapterShown(c);
  const int32_t k = chapter - 1;
  c.with(obj::obj_softmode_chapter_controller, [chapter, k](pvl::Ctx& chapters) {
    if (chapter != 1) chapters.of(Map(chapters, 0), iv::chapter) = 0;
    chapters[iv::current_pos] = k;
    chapters.of(Map(chapters, k), iv::chapter) = 1;
    if (chapter == 1) {
      chapters.of(Map(chapters, 0), iv::current_marker_pos) =
          levelselect::Clamped(chapters[gv::last_level], kChapter1Levels);
    } else if (chapter == 2) {
      // The marker stands on the level last played, or on the one before when that level is not
      // yet reached by the completed ones.
      pvl::Value level = chapters[gv::last_level];
      if (!(level < chapters[gv::softgame_chapter2_levels_complete])) level = level - 1;
      chapters.of(Map(chapters, 1), iv::current_marker_pos) = levelselect::Clamped(level, kChapter2Levels);
      if (chapters[gv::last_level] < pvl::Value(0)) chapters[gv::last_level] = 0;
    }
    if (chapters[gv::ngp_active]) chapters[iv::ngp] = 1;
    chapters.of(Map(chapters, k), iv::active) = 1;
    chapters[iv::active] = 0;
  });
  if (chapter == 3) ChapterShown(c);
  c.of(obj::obj_newgame_select, iv::active) = 0;
}

void ToHardList(pvl::Ctx& c) {
  if (c.call(fn::instance_exists, {obj::obj_hardgame_select})) {
    c.with(obj::obj_hardgame_select, [](pvl::Ctx& list) {
      list[iv::active] = 1;
      levelselect::RunPalette(list, list[iv::ngp] ? 9 : 8);
    });
  } else {
    c.call(fn::instance_create, {0, 0, obj::obj_hardgame_select});
  }
  c.of(obj::obj_newgame_select, iv::chapter_active) = 1;
  c.of(obj::obj_title, iv::currentScreen) = "nothing2";
  c.of(obj::obj_newgame_select, iv::active) = 0;
}

}  // namespace

void code::pvl_Object_obj_goto_levelselect_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::alarm, 0) = 3;
}

void code::pvl_Object_obj_goto_levelselect_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[gv::goto_levelselect]) {
    c.call(fn::instance_destroy);
    return;
  }
  ToNewGameMenu(c);
  // The chapter as a whole number; anything outside the modes stays on the new-game menu.
  const double last = c[gv::last_chapter].Real();
  const int32_t chapter = last >= 0 && last < 6 ? int32_t(last) : 0;
  if (chapter >= 1 && chapter <= 3)
    ToChapterMap(c, chapter);
  else if (chapter == 4 || chapter == 5)
    ToHardList(c);
}
