// The rooms' creation code played in the real game: every room starts and plays ten frames without
// an error; the front end resets the game's globals and removes the level machinery; the editor
// rooms; the tutorials' level files, room type, chapter and level, and their hard-mode skip; the
// placed prompt of the ghost tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerRoom.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_State.h"

namespace {

class Rooms : public gametest::PlayerRoom {
 protected:
  void Enter(const std::string& room) {
    ASSERT_TRUE(game_.Start(room));
    ExpectNoErrors();
  }
  CInstance* Level() { return game_.First("obj_level_controller"); }
};

// Past a quarter second, so that a level room has read its layout and started play.
TEST_F(Rooms, EveryRoomStartsAndPlaysPastTheStartOfItsLevel) {
  int32_t played = 0;
  for (int32_t index = 0; index < Room_Count(); ++index) {
    if (!Room_Exists(index)) continue;
    const std::string name = Room_GetName(index);
    Restart();  // the globals a level expects, and no level machinery
    ASSERT_TRUE(game_.Start(name)) << name;
    game_.Run(32);
    ASSERT_TRUE(GameRunning) << name;
    EXPECT_EQ(Run_RoomIndex, index) << name;
    ASSERT_TRUE(game_.Errors().messages.empty()) << name << ": " << game_.Errors().messages.front();
    if (game_.Count("obj_level_controller") > 0 && Run_RoomIndex == index)
      EXPECT_NE(game_.GlobalText("gameState"), "pause") << name << " has not started its level";
    ++played;
  }
  EXPECT_GE(played, 130);
}

TEST_F(Rooms, TheFrontEndResetsTheGameAndRemovesTheLevelMachinery) {
  Enter("room_turret_tut");
  game_.Run(3);  // the level builds its layers; the bullet pool came with the room start
  for (const char* machinery : {"obj_level_controller", "obj_wall_controller", "obj_projectile_controller"})
    ASSERT_GT(game_.Count(machinery), 0) << machinery;
  game_.SetGlobal("coop_mode", 1);  // the second gamepad is missing
  for (const char* flag : {"hard_mode", "new_age", "rooster100"}) game_.SetGlobal(flag, 1);
  game_.SetGlobal("current_level", 4);
  game_.SetGlobal("totalEnemies", 3);
  Enter("room_intro");
  for (const char* machinery :
       {"obj_level_controller", "obj_wall_controller", "obj_projectile_controller", "obj_projectile_trail_controller"})
    EXPECT_EQ(game_.Count(machinery), 0) << machinery;
  const std::pair<const char*, double> globals[] = {{"player", -1},          {"g_room_type", 1}, {"rooster100", 0},
                                                    {"hard_mode", 0},        {"new_age", 0},     {"current_level", -1},
                                                    {"current_chapter", -1}, {"coop_mode", 0}};
  for (const auto& [global, value] : globals) EXPECT_EQ(game_.GlobalReal(global), value) << global;
  // No title music plays: the start music and its sound object begin.
  for (const char* object : {"obj_SteadyDeltaTime", "obj_start_sound"}) EXPECT_EQ(game_.Count(object), 1) << object;
  EXPECT_EQ(game_.GlobalReal("totalEnemies"), 0);  // the reset object has done its work and gone
}

TEST_F(Rooms, TheEditorRoomsSetUpTheirPlayerLineAndWorkingFile) {
  Enter("room_turret_tut");
  Enter("room_level_editor");
  EXPECT_EQ(game_.Count("obj_level_controller"), 0);
  EXPECT_EQ(game_.Count("obj_control_paintAllSurfaces"), 1);
  CInstance* player = game_.First("obj_player");
  EXPECT_EQ(game_.Real(player, "x"), 640);
  EXPECT_EQ(game_.Real(player, "y"), 360);
  EXPECT_EQ(game_.Real(player, "moveSpeed"), 20);
  // The room hides its background circles through their object: it holds one.
  EXPECT_EQ(game_.Real(game_.First("obj_bgCircles"), "visible"), 0);
  EXPECT_EQ(game_.GlobalReal("editor_room_width"), 1280);
  EXPECT_EQ(game_.GlobalReal("editor_room_height"), 720);

  for (int32_t start = 0; start < 2; ++start) {  // a restart reads the file again
    Enter("room_level_editor_build");
    EXPECT_EQ(game_.Count("obj_level_controller"), 1);
    EXPECT_EQ(game_.Text(Level(), "file"), "room_test_group.ini");
    EXPECT_EQ(game_.Real(game_.First("obj_bgCircles"), "visible"), 1);
    for (const char* global : {"g_room_type", "current_chapter", "current_level"})
      EXPECT_EQ(game_.GlobalReal(global), 0) << global;
    EXPECT_EQ(game_.GlobalReal("new_age"), 1);
    CInstance* line = game_.First("obj_line_end_2");
    EXPECT_EQ(game_.Real(line, "x"), 640);
    EXPECT_EQ(game_.Real(line, "hasten_active"), 1);
    EXPECT_EQ(game_.Real(line, "move_toggle"), 1);
    EXPECT_EQ(game_.Real(line, "circ_width"), 208);
  }
}

TEST_F(Rooms, TutorialsStartTheirLevelFileAndSetTheRoomType) {
  const char* const tutorials[] = {
      "room_paint_walls_tut", "room_ghost_push_tut", "room_turret_tut", "room_pop_tut",     "room_kill_enemies",
      "room_tut_halfway",     "room_detach_ghost",   "room_pop_things", "room_turtles_tut", "room_altogether"};
  for (const char* room : tutorials) {
    game_.SetGlobal("g_room_type", 5);
    Enter(room);
    EXPECT_EQ(game_.Text(Level(), "file"), std::string(room) + ".ini") << room;
    // The ghost tutorial keeps the room type of the one before it.
    EXPECT_EQ(game_.GlobalReal("g_room_type"), std::string(room) == "room_detach_ghost" ? 5 : 0) << room;
  }
  EXPECT_EQ(game_.GlobalReal("ghost_spawn_swap"), 1);
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 0);
  EXPECT_EQ(game_.GlobalReal("current_level"), 9);
  // A restart keeps the level text loaded at the room's first start.
  Enter("room_turret_tut");
  const std::string text = game_.Text(Level(), "temp_ini");
  EXPECT_NE(text.find('['), std::string::npos);
  game_.Set(Level(), "temp_ini", 0);
  Enter("room_turret_tut");
  EXPECT_EQ(game_.Real(Level(), "temp_ini"), 0);
}

TEST_F(Rooms, InCoopPlayTwoTutorialsPassOnAndCountALevel) {
  struct Case {
    const char* room;
    double coop, levelAfter;
  };
  const Case cases[] = {
      {"room_detach_ghost", 1, 7}, {"room_pop_things", 1, 7}, {"room_detach_ghost", 0, 6}, {"room_turtles_tut", 1, 6}};
  for (const Case& c : cases) {
    game_.SetGlobal("coop_mode", c.coop);
    game_.SetGlobal("hard_mode", 0);
    game_.SetGlobal("current_level", 6);
    Enter(c.room);  // the room order does not go on from here yet: the room stays
    EXPECT_EQ(game_.GlobalReal("hard_mode"), c.coop) << c.room;
    EXPECT_EQ(game_.GlobalReal("current_level"), c.levelAfter) << c.room << " " << c.coop;
  }
  game_.SetGlobal("coop_mode", 0);
}

TEST_F(Rooms, TheGhostPromptMovesDownOutsideEnglish) {
  struct Case {
    const char* language;
    double y;
  };
  for (const Case& c : {Case{"english", 600}, Case{"polish", 540}, Case{"English", 540}}) {
    game_.SetGlobal("language", c.language);
    Enter("room_detach_ghost");
    EXPECT_EQ(game_.Real(game_.First("obj_tut_detach"), "y"), c.y) << c.language;
  }
  game_.SetGlobal("language", 0);  // not a string
  Enter("room_detach_ghost");
  EXPECT_EQ(game_.Real(game_.First("obj_tut_detach"), "y"), 540);
  game_.SetGlobal("language", "english");
}

TEST_F(Rooms, TheFirstChapterStartsItsLevelsAndMusicAndTheBigSnakeRoomItsBodies) {
  ASSERT_TRUE(game_.Start("room_start"));  // the global controller fills the music table
  game_.Call("audio_stop_all", {});        // no track of an earlier room plays on
  const double chapterTrack = 112;         // track 2
  struct Case {
    const char* room;
    double ghostSwap;
  };
  const Case cases[] = {
      {"room_art", 0},
      {"room_slow_tide", 0},
      {"room_fader", 0},
      {"room_aim_multi", 0},
      {"room_circlesblocks", 0},
      {"room_turret_tower", 0},
      {"room_parallels", 0},
      {"room_nothingness", 1},
      {"room_glidearoundtheroom", 0},
      {"room_easydecisions", 1},
      {"room_knowledgeispower", 1},
      {"room_pingding", 0},
      {"room_spin_turret_wtf", 0},
      {"room_turtle2", 1},
      {"room_big", 0},
  };
  for (const Case& c : cases) {
    game_.SetGlobal("g_room_type", 5);
    game_.SetGlobal("ghost_spawn_swap", 0);
    Enter(c.room);
    EXPECT_EQ(game_.Text(Level(), "file"), std::string(c.room) + ".ini") << c.room;
    EXPECT_EQ(game_.GlobalReal("g_room_type"), 0) << c.room;
    EXPECT_EQ(game_.GlobalReal("ghost_spawn_swap"), c.ghostSwap) << c.room;
    EXPECT_EQ(game_.GlobalReal("music_current_track"), chapterTrack) << c.room;
    EXPECT_EQ(game_.Call("audio_is_playing", {chapterTrack}), 1) << c.room;
    if (std::string(c.room) == "room_art") EXPECT_EQ(game_.GlobalReal("current_chapter"), 1);
    if (std::string(c.room) == "room_circlesblocks") EXPECT_EQ(game_.GlobalReal("y2_bound"), 720 - 160 + 8 - 16);
  }
  // The boundary of one room does not hold the bodies in the next.
  EXPECT_EQ(game_.GlobalReal("drawn_bound"), 0);

  // The big-snake room: no level, the boss controller, the first body with its second, two line drawers.
  game_.SetGlobal("coop_mode", 0);
  game_.SetGlobal("hard_mode", 0);
  Enter("room_shmupsnake");
  EXPECT_EQ(game_.Count("obj_level_controller"), 0);
  EXPECT_EQ(game_.Count("obj_big_shmupsnake_controller"), 1);
  ASSERT_EQ(game_.Count("obj_player"), 1);
  EXPECT_EQ(game_.Real(game_.First("obj_player"), "player2_powerup"), 1);
  EXPECT_EQ(game_.Count("obj_quorrin_2"), 0);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 3);
  const auto lines = game_.Instances("obj_dots_drawing");
  ASSERT_EQ(lines.size(), 2u);
  // Bands of 0.1 to 0.4 and 0.6 to 0.9 of the view's width and of the room's height.
  EXPECT_GE(game_.Real(lines[0], "x"), 128);
  EXPECT_LE(game_.Real(lines[0], "x"), 512);
  EXPECT_GE(game_.Real(lines[1], "y"), 432);
  EXPECT_LE(game_.Real(lines[1], "y"), 648);
}

}  // namespace
