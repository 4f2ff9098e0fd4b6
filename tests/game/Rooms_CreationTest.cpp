// The rooms' creation code played in the real game: the front end resets the game's globals and
// removes the level machinery; the editor rooms; the tutorials' level files, room type, chapter and
// level, and their hard-mode skip; the placed prompt of the ghost tutorial; the first chapter; the
// scene, story and brain rooms. Then every room of the room order in turn: entered after a real
// start, played under scripted input, and a level room's level played to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LevelEnemies.h"
#include "PlayerRoom.h"
#include "base/RValue.h"
#include "code/Code_Entry.h"
#include "code/Code_Profiler.h"
#include "content/Game_Code.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Command.h"
#include "room/Room_Main.h"
#include "run/Run_State.h"
#include "variable/Variable_Main.h"
#include "support/Support_Console.h"

namespace {

class Rooms : public gametest::PlayerRoom {
 protected:
  void Enter(const std::string& room) {
    ASSERT_TRUE(game_.Start(room));
    ExpectNoErrors();
  }
  CInstance* Level() { return game_.First("obj_level_controller"); }
};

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
    // The line's own switches: its reversing ring, waiting for the body, and the ring's radius.
    EXPECT_EQ(game_.Real(line, "rot_hasten_circ"), 1);
    EXPECT_EQ(game_.Real(line, "follows"), 1);
    EXPECT_EQ(game_.Real(line, "quick_circ_rad"), 208);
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

// A tutorial that passes on in hard mode asks for the next room of the order: from the order's last
// room that is the room change's error.
TEST_F(Rooms, ATutorialPassingOnFromTheLastRoomIsTheRoomChangesError) {
  Enter("room_menu_credits");
  ASSERT_EQ(game_.Room(), Room_Last());
  game_.SetGlobal("hard_mode", 1);
  // No room change of the game runs a tutorial's code in the order's last room (the tutorials stand
  // early in the order), so the detach tutorial's creation code is run here, in that room, as the
  // room change would run it.
  code::pvl_Room_room_detach_ghost_Create(game_.First("obj_globalvars"), game_.First("obj_globalvars"));
  const auto& reports = game_.Errors().reports;
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.front().find("Moving to next room after the last room."), std::string::npos) << reports.front();
  game_.SetGlobal("hard_mode", 0);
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
  // A player passes the introduction before any chapter: its step-length object sets the step the
  // bullet pool of every level moves by.
  Enter("room_intro");
  game_.Call("audio_stop_all", {});  // no track of an earlier room plays on
  const double chapterTrack = 112;   // track 2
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

// The triangle goons' frame of placed walls and its camera count on the room's two owners through
// the camera's creation code; the room's own creation code only starts the level with its room
// type and music.
TEST_F(Rooms, TheTriangleGoonsFrameCountsOnItsOwnersThroughTheCamerasSetUp) {
  constexpr double kLayerOwner = 431001, kGroupOwner = 431002;
  Enter("room_trianglegoons");
  const auto walls = game_.Instances("obj_wallParent_multi");
  ASSERT_EQ(walls.size(), 5u);
  for (CInstance* wall : walls) {
    EXPECT_EQ(game_.Real(wall, "layerID"), kLayerOwner);
    EXPECT_EQ(game_.Real(wall, "groupID"), kGroupOwner);
  }
  EXPECT_EQ(game_.Real(game_.First("obj_cameraZoomout_pressA"), "layerID"), kLayerOwner);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 8);
  EXPECT_EQ(game_.Text(Level(), "file"), "room_trianglegoons.ini");
  game_.Set(walls[0], "layerID", 0);
  // The room's own code runs once as the room starts (above); it is run again here, in the room the
  // game reached, to show that it links nothing: the linking is the camera's creation code.
  code::pvl_Room_room_trianglegoons_Create(game_.First("obj_globalvars"), game_.First("obj_globalvars"));
  EXPECT_EQ(game_.Real(walls[0], "layerID"), 0);
  ExpectNoErrors();
}

// ---- The scene, story and brain rooms ----

constexpr int32_t kTitleRoom = 1;

// A real start: the save controller's load leads on to the title room, whose opening ends with the
// title list; the global controller and the background circles travel on from there.
void ReachTheTitle(gametest::GameHarness& game) {
  ASSERT_TRUE(game.Boot());
  int32_t frames = 0;
  for (; frames < 1200 && game.Room() != kTitleRoom; ++frames) game.Run(1);
  ASSERT_EQ(game.Room(), kTitleRoom) << "the game did not reach its title";
  CInstance* title = game.First("obj_title");
  for (; frames < 2400 && game.Text(title, "currentScreen") != "title"; ++frames) game.Run(1);
  ASSERT_EQ(game.Text(title, "currentScreen"), "title");
}

class SceneRooms : public gametest::PlayerRoom {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReachTheTitle(game_));
    game_.SetGlobal("hard_mode", 0);
  }
  void ExpectNoErrorsIn(const char* room) {
    EXPECT_TRUE(game_.Errors().messages.empty()) << room << ": " << game_.Errors().messages.front();
  }
};

TEST_F(SceneRooms, EachRoomSetsItsPaletteMusicAndScene) {
  struct Case {
    const char* room;
    double roomType;    // kept at 5 where the room sets none
    int32_t track;      // the track now current, -1 when the room keeps the music
    const char* scene;  // an object the room makes, with the number of its instances
    int32_t count;
    bool level;  // the room loads its own level file
  };
  const Case cases[] = {
      {"room_egg_large", 98, 3, "obj_player", 1, false},
      {"room_art2", 8, 2, nullptr, 0, true},
      {"room_lineplay", 8, -1, "obj_player", 1, false},
      {"room_art3", 8, 2, "obj_art3_control", 1, true},
      {"room_color_change", -1, -1, "obj_color_changer_control", 1, false},
      {"room_softgame_chapter3", 40, 2, "obj_softgame_chapter3_select", 1, false},
      {"room_ending", 30, -1, "obj_ending1", 1, false},
      {"room_vibrating_square", 8, -1, nullptr, 0, false},
      {"room_newage", 8, -1, "obj_spooky_control", 1, false},
      {"opera_scene1", 8, 6, "obj_opera_scene1", 1, false},
      {"room_thunder", 8, 10, "obj_room_thunder", 1, false},
      {"room_hardgame_touch", 8, 20, nullptr, 0, false},
      {"room_hardgame_ending", 8, 20, nullptr, 0, false},
      {"room_menu_credits", 8, 17, "obj_menu_credits", 1, false},
      {"room_trapped1", 8, -1, nullptr, 0, true},
      {"room_brain_exploration_1", 97, -1, "obj_music_piece", 20, false},
      {"room_brain_exploration_2", 94, 13, "obj_light", 17, false},
      {"room_brain_exploration_3", 97, -1, "obj_light", 8, false},
  };
  for (const Case& c : cases) {
    game_.SetGlobal("g_room_type", 5);
    game_.Call("audio_stop_all", {});
    const double music = game_.GlobalReal("music_current_track");
    ASSERT_TRUE(game_.Enter(c.room)) << c.room;
    if (c.roomType >= 0) EXPECT_EQ(game_.GlobalReal("g_room_type"), c.roomType) << c.room;
    EXPECT_EQ(game_.GlobalReal("music_current_track"),
              c.track < 0 ? music : game_.GlobalElement("music_track", c.track))
        << c.room;
    if (c.scene) EXPECT_EQ(game_.Count(c.scene), c.count) << c.room;
    const int32_t levels = game_.Count("obj_level_controller");
    EXPECT_EQ(levels, c.level ? 1 : 0) << c.room;
    if (c.level && levels)
      EXPECT_EQ(game_.Text(game_.First("obj_level_controller"), "file"), std::string(c.room) + ".ini");
    ExpectNoErrorsIn(c.room);
  }
}

TEST_F(SceneRooms, TheScenesPrepareTheirBodiesMapsAndDrawings) {
  ASSERT_TRUE(game_.Enter("room_egg_large"));  // the placed body, as the snake form at the centre
  CInstance* body = game_.First("obj_player");
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, double>>{{"snake", 1}, {"player2_powerup", 1}, {"moveSpeed", 3}})
    EXPECT_EQ(game_.Real(body, name), value) << name;
  EXPECT_EQ(game_.Real(body, "x"), 2560);
  EXPECT_EQ(game_.Real(body, "y"), 1440);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  // The creation code hides the circles, which came with the game from the title; the room's type
  // is new, so its palette shows them again (drawn in the ground's black) unless the walls are
  // outlined, which keeps them hidden in this type.
  const bool outlined = game_.GlobalReal("outline_walls") > 0.5;
  ASSERT_GT(game_.Count("obj_bgCircles"), 0);
  for (CInstance* circle : game_.Instances("obj_bgCircles")) EXPECT_EQ(game_.Real(circle, "visible"), outlined ? 0 : 1);

  ASSERT_TRUE(game_.Enter("room_lineplay"));
  body = game_.First("obj_player");
  EXPECT_EQ(game_.Real(body, "player2_powerup"), 1);
  EXPECT_EQ(game_.Real(body, "moveSpeed"), 3);

  ASSERT_TRUE(game_.Enter("room_softgame_chapter3"));
  CInstance* map = game_.First("obj_softgame_chapter3_select");
  EXPECT_EQ(game_.Real(map, "active"), 1);
  EXPECT_EQ(game_.Real(map, "chapter"), 1);
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 3);
  EXPECT_EQ(game_.GlobalReal("current_level"), 0);

  ASSERT_TRUE(game_.Enter("room_ending"));
  const auto dots = game_.Instances("obj_dots_drawing");
  ASSERT_EQ(dots.size(), 2u);
  for (CInstance* d : dots) EXPECT_EQ(game_.Real(d, "alpha"), 0.15);

  ASSERT_TRUE(game_.Enter("room_color_change"));
  CInstance* changer = game_.First("obj_color_changer_control");
  EXPECT_EQ(game_.Real(changer, "x"), 640);
  EXPECT_EQ(game_.Real(changer, "y"), 360);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  ExpectNoErrorsIn("the scene rooms");
}

// The egg room writes its bodies' position through their object, which needs a body: its code run
// where there is none is the runtime's error (the room itself holds one).
TEST_F(SceneRooms, TheEggRoomsCodeWithoutABodyIsTheRuntimesError) {
  ASSERT_EQ(game_.Count("obj_player"), 0);
  code::pvl_Room_room_egg_large_Create(game_.First("obj_globalvars"), game_.First("obj_globalvars"));
  const auto& messages = game_.Errors().messages;
  ASSERT_EQ(messages.size(), 2u);  // x and y
  for (const std::string& m : messages) EXPECT_EQ(m.rfind("Unable to find any instance for object index", 0), 0u) << m;
}

TEST_F(SceneRooms, TheSecretChaptersFirstLevelReadsItsFileOnceAndAsksForNoSave) {
  ASSERT_TRUE(game_.Enter("room_trapped1"));
  CInstance* level = game_.First("obj_level_controller");
  EXPECT_EQ(game_.Text(level, "file"), "room_trapped1.ini");
  EXPECT_EQ(game_.Real(game_.First("obj_load_save"), "game_saving"), 0);
  EXPECT_EQ(game_.GlobalReal("new_age"), 1);
  // Started again with the controller kept: the loaded text stays.
  game_.SetText(level, "temp_ini", "kept");
  game_.SetGlobal("new_age", 0);
  ASSERT_TRUE(game_.Enter("room_trapped1"));
  ASSERT_EQ(game_.Count("obj_level_controller"), 1);
  EXPECT_EQ(game_.Text(game_.First("obj_level_controller"), "temp_ini"), "kept");
  EXPECT_EQ(game_.GlobalReal("new_age"), 1);
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 0);
  ExpectNoErrorsIn("room_trapped1");
}

TEST_F(SceneRooms, TheBrainRoomsPlaceTheirPiecesLightsAndWorms) {
  ASSERT_TRUE(game_.Enter("room_brain_exploration_1"));
  for (CInstance* piece : game_.Instances("obj_music_piece"))
    EXPECT_GE(game_.Call("point_distance", {game_.Real(piece, "x"), game_.Real(piece, "y"), 640, 360}), 500 - 64);
  EXPECT_EQ(game_.Count("obj_light"), 13);  // two placed, ten scattered and the light creature

  for (const double hard : {0.0, 1.0}) {
    game_.SetGlobal("hard_mode", hard);
    // Come from a scene whose room type hides the background circles (the hard ending's): the
    // second brain room's code hides them too, last, and then the global controller's room start
    // applies the room's new type, whose palette shows them again.
    ASSERT_TRUE(game_.Enter("room_hardgame_ending"));
    for (CInstance* circle : game_.Instances("obj_bgCircles")) EXPECT_EQ(game_.Real(circle, "visible"), 0);
    ASSERT_TRUE(game_.Enter("room_brain_exploration_2"));
    EXPECT_EQ(game_.GlobalReal("g_room_type"), hard ? 92 : 94);
    for (CInstance* circle : game_.Instances("obj_bgCircles")) EXPECT_EQ(game_.Real(circle, "visible"), 1);
    const auto lights = game_.Instances("obj_light");
    ASSERT_EQ(lights.size(), 17u);
    for (size_t i = 2; i < lights.size(); ++i) {  // after the placed light and the one at the worm's start
      EXPECT_EQ(game_.Real(lights[i], "r") == 0, hard == 1) << i;
      EXPECT_EQ(game_.Real(lights[i], "g") == 0, hard == 0) << i;
    }
  }
  game_.SetGlobal("hard_mode", 0);
  // The worms: 28 segments 10 apart on a vertical line above the body's origin, the last one 270
  // beyond; 16 segments 2 apart, the last 30 beyond; every added caster the player's and black.
  struct WormCase {
    const char* room;
    int32_t segments;
    double spacing, lastGap, x, y;
  };
  for (const WormCase& w : {WormCase{"room_brain_exploration_2", 28, 10, 270, 640, 720 * 0.3974},
                            WormCase{"room_brain_exploration_3", 16, 2, 30, 640, 512}}) {
    ASSERT_TRUE(game_.Enter(w.room));
    CInstance* worm = game_.First("obj_player_worm");
    EXPECT_NEAR(game_.Real(worm, "x"), w.x, 1e-3);
    EXPECT_NEAR(game_.Real(worm, "y"), w.y, 1e-3);
    CInstance* body = game_.Find(game_.Real(worm, "worm_body"));
    ASSERT_EQ(game_.Real(body, "maxCoords"), w.segments) << w.room;
    // The body has stepped once since: its points before the head were laid by the worm's code.
    EXPECT_NEAR(game_.Real(body, "pointY", 0) - game_.Real(body, "pointY", 1), w.spacing, 1e-6) << w.room;
    // The last gap, pulled once towards the chain's spacing since, is still far wider than the others.
    EXPECT_GT(game_.Real(body, "pointY", w.segments - 2) - game_.Real(body, "pointY", w.segments - 1), w.lastGap / 2)
        << w.room;
    for (int32_t i = 0; i < w.segments; ++i) EXPECT_EQ(game_.Real(body, "pointX", i), 640) << w.room << " " << i;
    CInstance* last = game_.Find(game_.Real(body, "shadow_body", w.segments - 1));
    EXPECT_EQ(game_.Real(last, "player"), 1);
    EXPECT_EQ(game_.Real(last, "color"), 0);
  }
  ExpectNoErrorsIn("the brain rooms");
}

// The first brain room moves a piece at most a thousand times to get it away from the worm; where
// no spot is far enough (the worm's mask made as large as the room) each keeps its last spot.
TEST_F(SceneRooms, TheFirstBrainRoomGivesUpOnAPieceWithNoSpotFarEnough) {
  ASSERT_TRUE(game_.Enter("room_brain_exploration_1"));
  CInstance* worm = game_.First("obj_player_worm");
  game_.Set(worm, "image_xscale", 200);
  game_.Set(worm, "image_yscale", 200);
  for (CInstance* piece : game_.Instances("obj_music_piece")) Command_InstanceDestroy(piece);
  code::pvl_Room_room_brain_exploration_1_Create(game_.First("obj_globalvars"), game_.First("obj_globalvars"));
  EXPECT_EQ(game_.Count("obj_music_piece"), 20);
  ExpectNoErrorsIn("room_brain_exploration_1");
}

// ---- The hazards that level rooms place ----

// Each hazard a level room places: the level's bodies come into play where the hazard spares them
// (inside the circles they must stay in, away from the others; a drifting circle leaves it to the
// player to follow it), and a body the hazard holds loses the game once it stands where the hazard
// kills.
TEST_F(SceneRooms, EachPlacedHazardSparesTheStartAndKills) {
  struct Case {
    const char* room;
    const char* hazard;
    const char* body;  // the body taken to the lethal spot
    double dx, dy;     // the lethal spot, from the hazard's position
  };
  const Case cases[] = {
      {"room_checkboxes", "obj_obst_rot_circle_quorrin", "obj_player", 400, 0},           // out of it
      {"room_checkboxes", "obj_obst_rot_circle_hardbody", "obj_player", 0, 0},            // in it
      {"room_threecircles", "obj_obst_rotcirc_slow_quorrin", "obj_player", 500, 200},     // out of it
      {"room_threecircles", "obj_obst_rotcirc_slow_hardbody", "obj_quorrin_2", -500, 0},  // out of it
      {"room_insidetwocircles", "obj_circ_follows_soft", "obj_player", -100, 100},
      {"room_insidetwocircles_ngp", "obj_circ_follows_soft180", "obj_player", -100, 100},
      {"room_soughtafter", "obj_lethal_circle_seeker", "obj_player", 400, -300},
      {"room_soughtafter_ngp", "obj_lethal_seeker_slow", "obj_player", 400, -300},
      {"room_lethal_circle_ngp", "obj_lethal_circle_seeker_line", "obj_player", 600, -300},
      {"room_totheleft_easier", "obj_lethal_boundary", "obj_player", 100, 360},  // left of the boundary
      {"room_electricfence", "obj_electric_rectangle", "obj_player", 0, 0},
      {"room_electricfence", "obj_electricfence_circle_big", "obj_player", 0, 0},
      {"room_quotingourselves", "obj_bouncing_circ", "obj_player", 0, -300},           // out of it
      {"room_youretrapped", "obj_tracker1_circle", "obj_player", 256, 0},              // on the ring's first mine
      {"room_stareatthecircle", "obj_small_lethal_circ", "obj_player", 0, 0},          // in it
      {"room_stareatthecircle_ngp", "obj_small_lethal_circ_ngp", "obj_player", 0, 0},  // in it
      {"room_dorvelshermits", "obj_large_lethal_circ", "obj_player", 0, 300},          // out of it
      {"room_checkboxes_ngp", "obj_large_lethal_circ_ngp", "obj_player", 0, 300},      // out of it
      {"room_lethal_circle_ngp", "obj_lethal_circle_304", "obj_player", -400, 400},    // a far corner
      {"room_goodlovin_ngp", "obj_lethal_circle_avg", "obj_player", -540, -540},       // far from the hard body
      {"room_quotingourselves_ngp", "obj_obst_circ_straight", "obj_player", 0, 0},     // in it
      {"room_niceslowline_ngp", "obj_lethal_line_slower", "obj_player", 0, 0},         // on its pivot
      {"room_pizza", "obj_lethal_line_follow_hard", "obj_player", 0, 0},               // on its pivot
      {"room_pizza_ngp", "obj_line_enemy_cross", "obj_player", 0, 0},                  // on its pivot
      {"room_evil_lines_3against5_ngp", "obj_line_enemy_faster", "obj_player", 0, 0},  // on its pivot
      {"room_turtle2", "obj_turtle", "obj_player", 64, 64},                            // at its centre
      {"room_spin_turret_wtf", "obj_spin_multi", "obj_player", 48, 0},                 // in its spiral
      {"room_spin_turret_wtf", "obj_dual_spin", "obj_player", 48, 0},                  // in its spirals
      {"room_spin_turret_wtf", "obj_slowerspin", "obj_player", -48, 0},                // in its spiral
      {"room_thinkingofyou", "obj_tracker_turret_parent", "obj_player", 200, 0},       // in its reach
      {"room_thinkingofyou", "obj_tracker_anything_slower", "obj_player", -200, 0},    // in its way
      {"room_big_what", "obj_threesnake_old", "obj_player", -100, 0},                  // beside its egg
      {"rooster", "obj_triangle_projectile", "obj_player", 0, 0},                      // where it starts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + " " + c.hazard);
    game_.SetGlobal("hard_mode", 0);
    ASSERT_TRUE(game_.Enter(c.room));
    int32_t frame = 0;
    for (; frame < 120 && (game_.Instances(c.body).empty() || game_.GlobalText("gameState") != "active"); ++frame)
      game_.Run(1);
    ASSERT_EQ(game_.Count(c.hazard), 1);
    ASSERT_FALSE(game_.Instances(c.body).empty());
    // The electric rectangle fires a second after the room starts: the body goes there at once.
    if (std::string(c.hazard) != "obj_electric_rectangle") {
      game_.Run(1);
      ASSERT_EQ(game_.GlobalText("gameState"), "active") << "the start is not safe";
    }
    CInstance* hazard = game_.First(c.hazard);
    const bool fromRoom = std::string(c.hazard) == "obj_lethal_boundary";  // the boundary ignores its position
    const double x = (fromRoom ? 0 : game_.Real(hazard, "x")) + c.dx;
    const double y = (fromRoom ? 0 : game_.Real(hazard, "y")) + c.dy;
    for (frame = 0; frame < 900 && game_.GlobalText("gameState") != "dead"; ++frame) {
      CInstance* body = game_.Instances(c.body).empty() ? nullptr : game_.First(c.body);
      if (!body) break;
      game_.Set(body, "x", x);
      game_.Set(body, "y", y);
      game_.Run(1);
    }
    EXPECT_EQ(game_.GlobalText("gameState"), "dead") << "after " << frame << " frames";
    ExpectNoErrorsIn(c.room);
  }
}

// ---- Every room of the room order ----

// The room order as the game's manifest gives it.
std::vector<std::string> RoomOrder() {
  std::ifstream manifest(std::string(QUORRIN_CONTENT_DIR) + "/game.manifest");
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream words(line);
    std::string key, equals;
    if (!(words >> key >> equals) || key != "room_order" || equals != "=") continue;
    std::vector<std::string> rooms;
    for (std::string room; words >> room;) rooms.push_back(room);
    return rooms;
  }
  return {};
}

// The objects a level's elements make that stand as enemies (or as walls that an enemy's death
// takes away) besides those of the enemy types: the sweep ends each through its own death as soon
// as it is there.
constexpr const char* kEnemyObjects[] = {
    "obj_motionless_circleBurst",
    "obj_rail_wall",
    "obj_path_multi",
};

// The lines that room creation code places to chase the first body, and the ones rooms place to
// sweep the room as they turn: a path that does not look at them cannot dodge them, so the sweep ends
// them as it ends the enemies.
constexpr const char* kChasingLines[] = {"obj_line_end_2",        "obj_line_enemy_end",         "obj_line_enemy_center",
                                         "obj_lethal_line_slow",  "obj_lethal_line_slower",     "obj_line_enemy_cross",
                                         "obj_line_enemy_faster", "obj_lethal_line_follow_hard"};

// The hazards that rooms place in their levels and that the first body must stay inside or away
// from: the orbiting, bouncing, following, seeking and patrolling circles, the lethal circles that
// ride the first body or the bodies' midpoint, the closing boundary and the electric traps. The
// scripted path does not look at them either, so the sweep ends them too.
constexpr const char* kPlacedHazards[] = {
    "obj_bouncing_circ",        "obj_circ_follows_soft",     "obj_circ_follows_soft180",
    "obj_lethal_circle_seeker", "obj_lethal_seeker_slow",    "obj_lethal_circle_seeker_line",
    "obj_lethal_boundary",      "obj_electric_rectangle",    "obj_electricfence_circle_big",
    "obj_small_lethal_circ",    "obj_small_lethal_circ_ngp", "obj_lethal_circle_304",
    "obj_lethal_circle_avg",    "obj_obst_circ_straight"};

// The orbiting circles a body must stay in: the lap-counting circles hold the first body, and their
// laps complete the level; the others hold the hard body. The sweep keeps each body at the centre of
// its circle, as a player rides it.
struct RiddenCircle {
  const char* circle;
  const char* body;
};
constexpr RiddenCircle kRiddenCircles[] = {
    {"obj_obst_rot_circle_quorrin", "obj_player"},     {"obj_obst_rotcirc_slow_quorrin", "obj_player"},
    {"obj_large_lethal_circ", "obj_player"},           {"obj_large_lethal_circ_ngp", "obj_player"},
    {"obj_obst_rot_circle_hardbody", "obj_quorrin_2"}, {"obj_obst_rotcirc_slow_hardbody", "obj_quorrin_2"}};

constexpr int32_t kScriptedFrames = 600;
// Rooms whose play begins after a count-down longer than the scripted frames (the who-am-I level's
// eighteen seconds) play on under the same input until their play has begun, and a few seconds more.
constexpr const char* kCountdownRooms[] = {"room_whoami"};
constexpr int32_t kCountdownBudget = 1800, kAfterTheCountdown = 180;
// Frames for a level to load and come into play, and then to be painted to its end.
constexpr int32_t kStartBudget = 120, kCompletionBudget = 3000;
// How far the scripted path moves the first body in one frame.
constexpr double kPathStep = 48;
constexpr int32_t kEnterKey = 13, kFirstFaceButton = 32769;

// Wall records of a layer by their code: squares, the two circles and the four triangles.
constexpr int32_t kSquare = 33, kTriangleUp = 3, kTriangleDown = 4, kTriangleLeft = 5, kTriangleRight = 6;
bool IsWallCode(int32_t code) { return code == kSquare || code == 1 || code == 2 || (code >= 3 && code <= 6); }

// The object an event's code entry belongs to ("" for other code): entries are named
// pvl_Object_<object>_<event>_<number>.
std::string ObjectOfCode(const char* name) {
  static const std::string kPrefix = "pvl_Object_";
  if (!name || std::string(name).rfind(kPrefix, 0) != 0) return "";
  std::string rest = std::string(name).substr(kPrefix.size());
  for (int32_t part = 0; part < 2; ++part) {
    const size_t cut = rest.rfind('_');
    if (cut == std::string::npos) return "";
    rest.resize(cut);
  }
  return rest;
}

// Which objects ran the code of at least one of their events while the sweep played: the profiler
// samples every code entry run through its entry, and its call tree keeps each one it met. The
// compiled event functions that dispatch calls directly are taken off their events while the sweep
// plays, so that each runs through its code entry (which calls the same function). The profiler's
// clock is held still, as only the entries are wanted, not their times.
class EventCoverage {
 public:
  void Start() {
    for (int32_t object = 0; object < Object_Count(); ++object) {
      const CObjectTL* data = Object_Data(object);
      if (!data) continue;
      for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
        for (int32_t sub = 0; sub < kMaxSubNumber; ++sub)
          if (CEvent* event = data->GetEvent(type, sub); event && event->m_direct) {
            direct_.emplace_back(event, event->m_direct);
            event->m_direct = nullptr;
          }
    }
    Profiler::SetClock(+[]() -> int64_t { return 0; });
    // In dump mode the profiler samples from the first frame and keeps only its call tree (no
    // per-frame stream); it writes no report before Stop ends it.
    const std::string unused = ::testing::TempDir() + "room_sweep_profile.txt";
    Profiler::Init(unused.c_str(), 0);
  }
  void Stop() {
    std::set<int32_t> ran;
    for (const ProfilerNode& node : Profiler::Nodes())
      if ((node.key >> 28) == kProfileCode && node.calls > 0) ran.insert(int32_t(node.key & 0x0FFFFFFFu));
    for (const CCode* code = Code_ListHead(); code; code = code->m_next) {
      const std::string object = ObjectOfCode(code->m_name);
      if (object.empty()) continue;
      withCode_.insert(object);
      if (ran.count(code->m_index)) ran_.insert(object);
    }
    Profiler::Shutdown();
    Profiler::SetClock(nullptr);
    for (const auto& [event, function] : direct_) event->m_direct = function;
    direct_.clear();
  }
  const std::set<std::string>& Ran() const { return ran_; }
  // The report: the objects that ran an event, then those whose code never ran.
  std::string Report() const {
    std::ostringstream out;
    out << "Objects that ran an event (" << ran_.size() << "):";
    for (const std::string& object : ran_) out << ' ' << object;
    std::vector<std::string> never;
    for (const std::string& object : withCode_)
      if (!ran_.count(object)) never.push_back(object);
    out << "\nObjects with code that never ran (" << never.size() << "):";
    for (const std::string& object : never) out << ' ' << object;
    out << '\n';
    return out.str();
  }

 private:
  // Above every sub-number an event of the game uses (keys, collisions with an object index).
  static constexpr int32_t kMaxSubNumber = 1024;
  std::vector<std::pair<CEvent*, PFUNC_PVL>> direct_;
  std::set<std::string> withCode_, ran_;
};

class RoomSweep : public gametest::PlayerRoom, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {}
  // The rooms played in this process share one report, printed when the last has played.
  static EventCoverage& Coverage() {
    static EventCoverage coverage;
    return coverage;
  }
  static void TearDownTestSuite() { std::printf("%s", Coverage().Report().c_str()); }

  // The input of frame f: the left stick circles, a face button is pressed now and then (each in
  // turn), and Enter every two and a half seconds.
  static gametest::Input Scripted(int32_t f) {
    gametest::Input in;
    in.padConnected = true;
    const double turn = f * 0.1;
    in.leftX = float(std::cos(turn));
    in.leftY = float(std::sin(turn));
    if (f % 40 < 2) in.padButtons = {kFirstFaceButton + (f / 40) % 4};
    if (f % 300 == 150) in.keys = {kEnterKey};
    return in;
  }

  double ListValue(double list, int32_t i) { return game_.Call("ds_list_find_value", {list, double(i)}); }
  CInstance* CurrentLayer(CInstance* level) {
    const int32_t k = int32_t(game_.Real(level, "wall_controller"));
    return game_.Find(game_.Real(level, "current_wall", k));
  }
  // Records of every layer the level built.
  int32_t Records(CInstance* level) {
    const double layers = game_.Real(level, "wall_list");
    int32_t records = 0;
    for (int32_t n = 0; n < int32_t(game_.Call("ds_list_size", {layers})); ++n) {
      CInstance* layer = game_.Find(game_.Real(level, "current_wall", int32_t(ListValue(layers, n))));
      records += int32_t(game_.Real(layer, "num"));
    }
    return records;
  }

  // What holds a layer up: its count of walls to go and each unpainted record.
  std::string Unfinished(CInstance* layer) {
    if (!layer) return "";
    std::ostringstream out;
    out << "; " << game_.Real(layer, "active_walls") << " to go";
    const double painted = game_.Real(layer, "painted"), types = game_.Real(layer, "wall_type");
    const double groups = game_.Real(layer, "group"), spawned = game_.Real(layer, "spawned");
    for (int32_t i = 0; i < int32_t(game_.Real(layer, "num")); ++i) {
      if (ListValue(painted, i) > 0.5) continue;
      const int32_t g = int32_t(ListValue(groups, i));
      out << "; record " << i << " code " << ListValue(types, i) << " group " << g << " spawned "
          << ListValue(spawned, i) << " group active " << game_.Real(layer, "group_active", g);
    }
    return out.str();
  }

  void EndEnemies() {
    for (const char* object : kChasingLines)
      for (CInstance* line : game_.Instances(object)) Command_InstanceDestroy(line);
    for (const char* object : kPlacedHazards)
      for (CInstance* hazard : game_.Instances(object)) Command_InstanceDestroy(hazard);
    auto end = [&](const char* object) {
      if (Object_Find(object) < 0) return;
      for (CInstance* enemy : game_.Instances(object)) Command_InstanceDestroy(enemy);
    };
    for (const char* object : gametest::kEnemyTypeObjects) end(object);
    for (const char* object : kEnemyObjects) end(object);
  }

  // Where the first body touches the nearest unpainted wall of the layer's released groups; false
  // when there is none.
  bool NearestUnpainted(CInstance* layer, double fromX, double fromY, double* toX, double* toY) {
    if (!layer) return false;
    const double xs = game_.Real(layer, "elem_x"), ys = game_.Real(layer, "elem_y");
    const double painted = game_.Real(layer, "painted"), types = game_.Real(layer, "wall_type");
    const double groups = game_.Real(layer, "group"), spawned = game_.Real(layer, "spawned");
    const double side = game_.Real(layer, "size");
    bool found = false;
    double best = 0;
    for (int32_t i = 0; i < int32_t(game_.Real(layer, "num")); ++i) {
      const int32_t code = int32_t(ListValue(types, i));
      if (!IsWallCode(code) || ListValue(painted, i) > 0.5 || ListValue(spawned, i) < 0.5) continue;
      if (game_.Real(layer, "group_active", int32_t(ListValue(groups, i))) < 0.5) continue;
      double x = ListValue(xs, i), y = ListValue(ys, i);
      if (code == kSquare) {
        x += side / 2;
        y += side / 2;
      } else if (code == kTriangleUp) {
        y += 22;
      } else if (code == kTriangleDown) {
        y -= 22;
      } else if (code == kTriangleLeft) {
        x += 22;
      } else if (code == kTriangleRight) {
        x -= 22;
      }
      const double d = std::hypot(x - fromX, y - fromY);
      if (!found || d < best) {
        found = true;
        best = d;
        *toX = x;
        *toY = y;
      }
    }
    return found;
  }

  // The next point of a painting path that is open: its points are painted last to first.
  bool NextPaintPoint(double* toX, double* toY) {
    if (Object_Find("obj_paintpath") < 0) return false;
    for (CInstance* paint : game_.Instances("obj_paintpath")) {
      const int32_t left = int32_t(game_.Real(paint, "active_num"));
      if (left <= 0 || game_.Real(paint, "coll_active") < 0.5) continue;
      *toX = game_.Real(paint, "pointX", left - 1);
      *toY = game_.Real(paint, "pointY", left - 1);
      return true;
    }
    return false;
  }

  // Each body that has an orbiting circle to stay in goes to its centre; true when the first body
  // did.
  bool RideTheCircles() {
    bool first = false;
    for (const RiddenCircle& ridden : kRiddenCircles) {
      if (Object_Find(ridden.circle) < 0 || game_.Instances(ridden.circle).empty()) continue;
      if (game_.Instances(ridden.body).empty()) continue;
      CInstance* circle = game_.First(ridden.circle);
      CInstance* body = game_.First(ridden.body);
      game_.Set(body, "x", game_.Real(circle, "x"));
      game_.Set(body, "y", game_.Real(circle, "y"));
      first = first || std::string(ridden.body) == "obj_player";
    }
    return first;
  }

  // The first body one step along the path to the next point of a painting path, or else to the
  // nearest unpainted wall.
  void StepAlongThePath(CInstance* level) {
    if (RideTheCircles()) return;
    CInstance* body = game_.Instances("obj_player").empty() ? nullptr : game_.First("obj_player");
    if (!body) return;
    const double x = game_.Real(body, "x"), y = game_.Real(body, "y");
    // As a player, the path waits until every record of the layer has come in.
    CInstance* layer = CurrentLayer(level);
    if (!layer || game_.Real(layer, "spawn_cycle_complete") != 1) return;
    double tx, ty;
    if (!NextPaintPoint(&tx, &ty) && !NearestUnpainted(layer, x, y, &tx, &ty)) return;
    const double d = std::hypot(tx - x, ty - y);
    const double f = d > kPathStep ? kPathStep / d : 1;
    game_.Set(body, "x", x + (tx - x) * f);
    game_.Set(body, "y", y + (ty - y) * f);
  }

  void ExpectNoErrorsIn(const std::string& room, const char* when) {
    EXPECT_TRUE(game_.Errors().messages.empty())
        << room << " " << when << ": " << game_.Errors().messages.front() << "\n"
        << game_.Errors().reports.front();
  }
};

// Each room entered as the game enters rooms, after a real start: scripted input plays for ten
// seconds without a runtime error. A level room then starts again, loads its own level file (no
// damaged-file line), builds a first layer with records and the first body, and is completed while a
// scripted path takes the body over every unpainted wall and painting path and every enemy dies its own
// death.
TEST_P(RoomSweep, StartsPlaysAndCompletesItsLevel) {
  const std::string room = GetParam();
  ConsoleCapture console;
  ASSERT_NO_FATAL_FAILURE(ReachTheTitle(game_));
  Coverage().Start();
  struct CoverageStop {
    ~CoverageStop() { Coverage().Stop(); }
  } stop;
  ASSERT_TRUE(game_.Enter(room));
  ExpectNoErrorsIn(room, "on entry");
  const bool levelRoom = game_.Count("obj_level_controller") > 0 &&
                         game_.Text(game_.First("obj_level_controller"), "file") == room + ".ini";
  int32_t scripted = 0;
  for (; scripted < kScriptedFrames && GameRunning; ++scripted) game_.Run(1, Scripted(scripted));
  if (std::find(std::begin(kCountdownRooms), std::end(kCountdownRooms), room) != std::end(kCountdownRooms)) {
    const int32_t limit = kScriptedFrames + kCountdownBudget;
    for (; scripted < limit && GameRunning && game_.GlobalText("gameState") == "pause"; ++scripted)
      game_.Run(1, Scripted(scripted));
    EXPECT_NE(game_.GlobalText("gameState"), "pause") << room << ": its count-down never ended";
    for (int32_t f = 0; f < kAfterTheCountdown && GameRunning; ++f, ++scripted) game_.Run(1, Scripted(scripted));
    // Its walls show only once touched: the first body goes to each in turn.
    for (CInstance* wall : game_.Instances("obj_wallParent")) {
      const std::vector<CInstance*> bodies = game_.Instances("obj_player");
      if (bodies.empty() || !GameRunning) break;
      game_.Set(bodies.front(), "x", (game_.Real(wall, "bbox_left") + game_.Real(wall, "bbox_right")) / 2);
      game_.Set(bodies.front(), "y", (game_.Real(wall, "bbox_top") + game_.Real(wall, "bbox_bottom")) / 2);
      game_.Run(10);
    }
  }
  ExpectNoErrorsIn(room, "under scripted input");
  // A room the input leaves for the title (the credits) may go on to the title's Exit, which ends
  // the game as it ends a player's.
  if (!GameRunning) {
    EXPECT_FALSE(levelRoom) << room;
    EXPECT_EQ(game_.Room(), kTitleRoom) << room << ": the game ended in " << Room_GetName(game_.Room());
    return;
  }
  if (!levelRoom) return;

  console.Clear();
  ASSERT_TRUE(game_.Enter(room));
  CInstance* level = game_.First("obj_level_controller");
  const bool hasText = game_.Text(level, "temp_ini").find('[') != std::string::npos;
  ASSERT_TRUE(hasText) << room << " has no level file";
  int32_t frame = 0;
  for (; frame < kStartBudget && game_.GlobalText("gameState") != "active"; ++frame) game_.Run(1);
  EXPECT_FALSE(console.Has("is damaged")) << room << ": " << console.Text();
  CInstance* first = game_.Find(game_.Real(level, "current_wall", 0));
  ASSERT_NE(first, nullptr) << room << " has no first layer";
  EXPECT_GT(game_.Real(first, "num"), 0) << room;
  ASSERT_GT(game_.Count("obj_player"), 0) << room << " has no first body";
  const int32_t records = Records(level);

  // Complete: the completion screen, or, in the chapters' last rooms that go on to their finales
  // instead, the level's own state.
  auto complete = [&] {
    if (game_.GlobalText("gameState") == "complete") return true;
    CInstance* now = game_.First("obj_level_controller");
    return now && game_.Text(now, "state") == "complete";
  };
  for (; frame < kCompletionBudget && !complete(); ++frame) {
    EndEnemies();
    StepAlongThePath(level);
    game_.Run(1);
    ASSERT_NE(game_.GlobalText("gameState"), "dead") << room << ": the first body died at frame " << frame;
  }
  EXPECT_TRUE(complete()) << room << ": layer " << game_.Real(level, "wall_num") << " unfinished after " << frame
                          << " frames" << Unfinished(CurrentLayer(level));
  ExpectNoErrorsIn(room, "in its level");
  std::printf("%s: %d records, complete at frame %d\n", room.c_str(), records, frame);
}

INSTANTIATE_TEST_SUITE_P(PlayThroughEveryRoom, RoomSweep, ::testing::ValuesIn(RoomOrder()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
