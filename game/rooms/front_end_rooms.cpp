// The creation code of the rooms before the chapters (the front end, the two level-editor rooms and
// the ten tutorial rooms) and of the first chapter (its fifteen levels and the big-snake room).
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace roomstep;

constexpr int32_t kTitleTrack = 18, kChapterOneTrack = 2;

// A level of the first chapter: its level, the room type, its music (track 2 faded in over the
// times given), and the one-room flag that keeps the level's ghost element from making a third body.
void ChapterOneLevel(pvl::Ctx& c, const char* file, double fadeOut = 3000, double fadeIn = 2500, bool swap = false) {
  Level(c, file);
  c[gv::g_room_type] = 0;
  Music(c, kChapterOneTrack, fadeOut, fadeIn, 1);
  if (swap) c[gv::ghost_spawn_swap] = 1;
}

}  // namespace

void code::pvl_Room_room_intro_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CirclesVisible(c, true);
  c[gv::player] = -1;
  c.call(fn::instance_create, {0, 0, obj::obj_control_reset_globals});
  c.call(fn::instance_create, {0, 0, obj::obj_SteadyDeltaTime});
  if (!Playing(c, kTitleTrack)) {
    Music(c, 0, 5000, 5000, 1);
    c.call(fn::instance_create, {0, 0, obj::obj_start_sound});
  }
  c[gv::g_room_type] = 1;
  c[gv::rooster100] = 0;
  c[gv::hard_mode] = 0;
  c[gv::new_age] = 0;
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::current_level] = -1;
  c[gv::current_chapter] = -1;
  if (c[gv::coop_mode] && !c.call(fn::gamepad_is_connected, {1})) c[gv::coop_mode] = 0;
}

void code::pvl_Room_room_level_editor_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(obj::obj_level_controller, [&](pvl::Ctx& level) { level.call(fn::instance_destroy); });
  c.call(fn::instance_create, {-500, -500, obj::obj_control_paintAllSurfaces});
  const Value player = c.call(fn::instance_create, {c[bv::room_width] / 2, c[bv::room_height] / 2, obj::obj_player});
  c.of(player, iv::moveSpeed) = 20;
  CirclesVisibleWrite(c, false);
  c[gv::editor_room_width] = c[bv::room_width];
  c[gv::editor_room_height] = c[bv::room_height];
}

// Plays the editor's working level file, read afresh on every start.
void code::pvl_Room_room_level_editor_build_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c.call(fn::instance_exists, {obj::obj_level_controller}))
    c.call(fn::instance_create, {-500, -500, obj::obj_level_controller});
  c.with(obj::obj_level_controller, [&](pvl::Ctx& level) {
    level[iv::file] = "room_test_group.ini";
    level.call(fn::ini_open, {level[iv::file]});
    level[iv::temp_ini] = level.call(fn::ini_close);
  });
  CirclesVisibleWrite(c, true);
  Music(c, 1, 4000, 1, 1);
  c[gv::g_room_type] = 0;
  c[gv::current_chapter] = 0;
  c[gv::current_level] = 0;
  c[gv::new_age] = 1;
  const Value line =
      c.call(fn::instance_create, {c[bv::room_width] * 0.5, c[bv::room_height] * 0.5, obj::obj_line_end_2});
  c.of(line, iv::rot_hasten_circ) = 1;
  c.of(line, iv::follows) = 1;
  c.of(line, iv::quick_circ_rad) = 208;
}

void code::pvl_Room_room_paint_walls_tut_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 0;
  Music(c, 0, 20000, 10000, 1);
}

void code::pvl_Room_room_ghost_push_tut_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 0;
}

void code::pvl_Room_room_turret_tut_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, "room_turret_tut.ini");
  c[gv::g_room_type] = 0;
}

void code::pvl_Room_room_pop_tut_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 0;
  if (!HardMode(c)) return;
  if (Playing(c, kTitleTrack)) c.call(fn::audio_sound_gain, {TrackSound(c, kTitleTrack), 0, 10000});
  Music(c, 0, 1000, 1000, 1);
}

void code::pvl_Room_room_kill_enemies_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, "room_kill_enemies.ini");
  c[gv::g_room_type] = 0;
}

void code::pvl_Room_room_tut_halfway_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 0;
}

// Keeps the room type of the tutorials before it.
void code::pvl_Room_room_detach_ghost_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, "room_detach_ghost.ini");
  SkipInHardMode(c);
}

// The placed prompt moves down when its text is not English.
void code::pvl_RoomCC_room_detach_ghost_1899_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[gv::language] != "english") c[bv::y] = 540;
}

void code::pvl_Room_room_pop_things_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, "room_pop_things.ini");
  c[gv::g_room_type] = 0;
  SkipInHardMode(c);
}

void code::pvl_Room_room_turtles_tut_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, "room_turtles_tut.ini");
  c[gv::g_room_type] = 0;
  if (!HardMode(c)) Music(c, 1, 10000, 10000, 1);
}

void code::pvl_Room_room_altogether_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, "room_altogether.ini");
  c[gv::g_room_type] = 0;
  if (!HardMode(c)) Music(c, 1, 10000, 10000, 1);
  c[gv::ghost_spawn_swap] = 1;
  c[gv::current_chapter] = 0;
  c[gv::current_level] = 9;
}

// ---- The first chapter ----

void code::pvl_Room_room_art_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::current_chapter] = 1;
  c[gv::current_level] = 0;
  Level(c, "room_art.ini");
  Music(c, kChapterOneTrack, 4000, 1, 1);
  c[gv::g_room_type] = 0;
  c[gv::player] = 0;
}

void code::pvl_Room_room_slow_tide_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, "room_slow_tide.ini");
  CirclesVisibleWrite(c, true);
  Music(c, kChapterOneTrack, 4000, 1, 1);
  c[gv::g_room_type] = 0;
}

void code::pvl_Room_room_fader_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  Music(c, kChapterOneTrack, 3000, 2500, 1);
  c[gv::g_room_type] = 0;
}

void code::pvl_Room_room_aim_multi_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, "room_aim_multi.ini");
}

// The play area's bottom edge moves 16 pixels up.
void code::pvl_Room_room_circlesblocks_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, nullptr);
  c[iv::a] = c.call(fn::instance_create, {0, 0, obj::obj_draw_boundary});
  c.of(c[iv::a], iv::y2) = c[bv::room_height] - c.of(c[iv::a], iv::y1) + 8 - 16;
  c[gv::y2_bound] = c.of(c[iv::a], iv::y2);
}

void code::pvl_Room_room_turret_tower_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, "room_turret_tower.ini");
}

// Its own level start, without the scattering of the circles.
void code::pvl_Room_room_parallels_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  LevelControllerWhenMissing(c);
  ReadRoomFile(c, true);
  c[gv::g_room_type] = 0;
  Music(c, kChapterOneTrack, 3000, 2500, 1);
}

void code::pvl_Room_room_nothingness_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, nullptr, 3000, 2500, true);
}

void code::pvl_Room_room_glidearoundtheroom_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, "room_glidearoundtheroom.ini");
}

void code::pvl_Room_room_easydecisions_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, nullptr, 3000, 2500, true);
  ScatterCircles(c);
}

void code::pvl_Room_room_knowledgeispower_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, nullptr, 3000, 2500, true);
}

void code::pvl_Room_room_pingding_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, nullptr);
}

void code::pvl_Room_room_spin_turret_wtf_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, nullptr);
}

void code::pvl_Room_room_turtle2_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, nullptr, 3000, 2500, true);
}

void code::pvl_Room_room_big_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterOneLevel(c, nullptr);
}

// The big-snake room runs without a level: its boss controller and the bodies, with two background
// line drawers.
void code::pvl_Room_room_shmupsnake_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_big_shmupsnake_controller});
  c.script(code::pvl_Script_level_controller_destroy);
  c[gv::g_room_type] = 3;
  Music(c, kChapterOneTrack, 3000, 2500, 1);
  c[bv::background_colour] = c[gv::bgColor];
  c[iv::player] = c.call(fn::instance_create, {c[bv::room_width] / 2, c[bv::room_height] / 2, obj::obj_player});
  if (c[gv::coop_mode]) c[gv::hard_mode] = 1;
  if (HardMode(c))
    c.call(fn::instance_create, {c[bv::room_width] / 2, c[bv::room_height] / 2, obj::obj_quorrin_2});
  else
    c.of(c[iv::player], iv::player2_powerup) = 1;
  c.script(code::pvl_Script_bg_spawn_lines, {0.1, 0.4, 0});
  c.script(code::pvl_Script_bg_spawn_lines, {0.6, 0.9, 0});
}

// ---- The test room ----

// The level of the room's own layout file.
void code::pvl_Room_room_level_test_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 0;
}

// The first two rooms of hard-plus mode: their levels load from the files named after them, with
// the first chapter's track; entering hard-plus mode makes the run chapter 5, level 0.
void code::pvl_Room_room_hardmode_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  Music(c, 0, 10000, 1000, 1);
  c[gv::g_room_type] = 8;
  c[gv::current_chapter] = 5;
  c[gv::current_level] = 0;
}

void code::pvl_Room_room_totheleft_easier_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 2;
  Music(c, 0, 10000, 1000, 1);
}

// The third chapter's first level: the run is chapter 3, level 0 before its level loads; the
// second track comes in at once while the last one fades out over four seconds.
void code::pvl_Room_room_prayinghands_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::current_chapter] = 3;
  c[gv::current_level] = 0;
  Level(c);
  Music(c, 1, 4000, 1, 1);
  c[gv::g_room_type] = 5;
}

// The snake levels: the second chapter's starts the sixth track silent, so no music is heard once
// the last track has faded out; hard mode's fades the second track in.
void code::pvl_Room_room_snakedate_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 1;
  Music(c, 6, 1000, 0, 0);
}

void code::pvl_Room_room_snakemate_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c[gv::g_room_type] = 6;
  Music(c, 1, 4000, 4000, 1);
}
