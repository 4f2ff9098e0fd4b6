// The hard and hard-plus levels played through the real flow: each room is entered as the run enters
// it, its creation code starts the level from the room's own file, and the first body is moved over
// every unpainted wall of the current layer until the level is complete. Besides, the creation code
// of the rooms that do more than start a level: the run's first room, the slow turret, the placed
// instance that points right and the two end-of-demo rooms.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "LevelRoom.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

// The frames a level may take when every wall is reached at once (twenty seconds of play): the
// spawning of each layer's records one per step, the painting and the removal of each layer. A level
// that the laps of its large lethal circle end lasts those two laps, some 2,450 frames.
constexpr int32_t kFrameBudget = 2700;

// No level machinery and no music left for the tests after these.
void LeaveQuiet(GameHarness& game) {
  game.RemoveLevelLeftovers();
  game.Call("audio_stop_all", {});
}

class HardLevels : public LevelRoom, public ::testing::WithParamInterface<const char*> {
 protected:
  // The game as a player starts it: the front end's controllers (the global controller, the
  // languages and their fonts) travel on into every level and its completion screen.
  void SetUp() override {
    LevelRoom::SetUp();
    // What the save file and the menus would have set before a run.
    for (const char* flag : {"time_mode", "room_type", "no_trophy", "ngp_active", "opera_secret", "ghost_spawn_swap",
                             "chap4_levels_complete", "chap5_levels_complete", "current_chapter", "current_level",
                             "last_chapter", "last_level", "path_type"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("game_window_width", 1280);
    game_.SetGlobal("game_window_height", 720);
    game_.SetGlobal("music_volume", 1);
  }
  void TearDown() override { LeaveQuiet(game_); }

  double Entry(CInstance* layer, const char* list, int32_t i) {
    return game_.Call("ds_list_find_value", {game_.Real(layer, list), double(i)});
  }
  // Where the first body paints the first unpainted wall of a released group of the layer: the
  // middle of a square, the centre of a circle, the apex of a triangle. The records before the
  // first unpainted one stay painted, so the search goes on from there.
  bool NextWall(CInstance* layer, double* x, double* y) {
    if (layer != searched_) {
      searched_ = layer;
      from_ = 0;
    }
    const int32_t records = int32_t(game_.Real(layer, "num"));
    bool allBefore = true;
    for (int32_t i = from_; i < records; ++i) {
      const double code = Entry(layer, "wall_type", i);
      const bool paintable = code == 33 || (code >= 1 && code <= 6);
      if (!paintable || Entry(layer, "painted", i) > 0.5) {
        if (allBefore) from_ = i + 1;
        continue;
      }
      allBefore = false;
      if (game_.Real(layer, "group_active", int32_t(Entry(layer, "group", i))) < 0.5) continue;
      const double middle = code == 33 ? 16 : 0;
      *x = Entry(layer, "elem_x", i) + middle;
      *y = Entry(layer, "elem_y", i) + middle;
      return true;
    }
    return false;
  }
  int32_t Records(CInstance* level) {
    const double layers = game_.Real(level, "wall_list");
    int32_t records = 0;
    for (int32_t k = 0; k < int32_t(game_.Call("ds_list_size", {layers})); ++k)
      records += int32_t(game_.Real(game_.Find(game_.Real(level, "current_wall", k)), "num"));
    return records;
  }

  CInstance* searched_ = nullptr;
  int32_t from_ = 0;
};

TEST_P(HardLevels, TheRoomsLevelLoadsWithBothBodiesAndCanBeFinished) {
  const std::string room = GetParam();
  // A run the new-game menu started in hard mode; a hit stuns the hard body instead of ending the
  // level, and the first body is kept unhurt below.
  game_.SetGlobal("hard_mode", 1);
  game_.SetGlobal("difficulty_mode", "easy");
  ASSERT_TRUE(game_.Start(room));
  ExpectNoErrors();
  CInstance* level = game_.First("obj_level_controller");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(game_.Text(level, "file"), room + ".ini");
  // The layout load and the start of play; the first body is unhurt from its start (a room's
  // bouncing circle drifts away from it at once).
  for (int32_t f = 0; f < 40; ++f) {
    for (CInstance* body : game_.Instances("obj_player")) game_.Set(body, "invulnerability", 1);
    game_.Run(1);
  }
  ASSERT_EQ(game_.GlobalText("gameState"), "active") << room;
  ASSERT_GT(game_.Call("ds_list_size", {game_.Real(level, "wall_list")}), 1) << room << ": one layer or none";
  const int32_t records = Records(level);
  ASSERT_GT(game_.Real(Layer(level, 0), "num"), 0) << room;
  EXPECT_EQ(game_.Count("obj_player"), 1) << room;
  EXPECT_EQ(game_.Count("obj_quorrin_2"), 1) << room << ": the hard body";

  int32_t frame = 0;
  for (; frame < kFrameBudget && game_.GlobalText("gameState") == "active"; ++frame) {
    CInstance* body = game_.First("obj_player");
    ASSERT_NE(body, nullptr) << room;
    game_.Set(body, "invulnerability", 1);
    // The walls of a layer once all its records are filed, as a player meets them; the snakes,
    // which count as the level's live enemies, end by their own step once their health is gone.
    double x = 0, y = 0;
    CInstance* layer = CurrentLayer(level);
    if (layer && game_.Real(layer, "spawn_cycle_complete") > 0.5 && NextWall(layer, &x, &y)) {
      game_.Set(body, "x", x);
      game_.Set(body, "y", y);
    }
    if (game_.Real(level, "walls_complete") > 0.5)
      for (CInstance* snake : game_.Instances("obj_threesnake")) game_.Set(snake, "hp", 0);
    // The rail riders, which a player pushes back to their deaths, die their own deaths at once.
    for (const char* rider : {"obj_path_multi", "obj_pathEnemy_multi", "obj_pathEnemy_30deg_multi"})
      for (CInstance* i : game_.Instances(rider)) Command_InstanceDestroy(i);
    game_.Run(1);
  }
  EXPECT_EQ(game_.GlobalText("gameState"), "complete")
      << room << " at layer " << game_.Real(level, "wall_num") << " after " << frame << " frames";
  std::printf("%s: %d records, complete at frame %d\n", room.c_str(), records, frame);
  ExpectNoErrors();
}

// Every level room of both runs, in the order they are played.
const char* const kRooms[] = {
    "room_hardmode",
    "room_totheleft_easier",
    "room_niceslowline",
    "room_turnthecrystal_easy",
    "room_four_humors",
    "room_slowrot_circs",
    "room_four_horsemen",
    "room_insidetwocircles",
    "room_essentialpedagogy",
    "room_evil_line",
    "room_lethal_circle",
    "room_spitter_split_tut",
    "room_soughtafter",
    "room_fat_ball",
    "room_evil_lines_3against5",
    "room_pizza",
    "room_snakemate",
    "room_checkboxes",
    "room_machine_water",
    "room_quotingourselves",
    "room_stareatthecircle",
    "room_threecircles",
    "room_dorvelshermits",
    "room_goodlovin",
    "room_electricfence",
    "room_hardmode_ngp",
    "room_totheleft_easier_ngp",
    "room_niceslowline_ngp",
    "room_turnthecrystal_ngp",
    "room_four_humors_ngp",
    "room_slowrot_circs_ngp",
    "room_four_horsemen_ngp",
    "room_insidetwocircles_ngp",
    "room_essentialpedagogy_ngp",
    "room_evil_line_ngp",
    "room_lethal_circle_ngp",
    "room_spitter_split_tut_ngp",
    "room_soughtafter_ngp",
    "room_fat_ball_ngp",
    "room_evil_lines_3against5_ngp",
    "room_pizza_ngp",
    "room_snakemate_ngp",
    "room_checkboxes_ngp",
    "room_machine_water_ngp",
    "room_quotingourselves_ngp",
    "room_stareatthecircle_ngp",
    "room_threecircles_ngp",
    "room_dorvelshermits_ngp",
    "room_goodlovin_ngp",
    "room_electricfence_ngp",
};

INSTANTIATE_TEST_SUITE_P(PlayThroughHardRuns, HardLevels, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class HardRooms : public LevelRoom {
 protected:
  void TearDown() override { LeaveQuiet(game_); }
};

TEST_F(HardRooms, TheFirstRoomsOpenTheRunAndTheOthersKeepOrSetTheRoomType) {
  struct Case {
    const char* room;
    double chapter, level, lastChapter, lastLevel, roomType;  // once the room has started
  };
  // Before each room: chapter 2, level 7, last played chapter 1, level 3, room type 7.
  const Case cases[] = {
      {"room_hardmode", 4, 0, 4, 0, 0},       // the run's position as current and last played
      {"room_hardmode_ngp", 5, 0, 1, 3, 8},   // the last played level untouched
      {"room_four_humors", 2, 7, 1, 3, 7},    // no room type of its own
      {"room_evil_line_ngp", 2, 7, 1, 3, 2},  // the room type after the music
      {"room_pizza_ngp", 2, 7, 1, 3, 0},
  };
  for (const Case& c : cases) {
    for (const auto& [global, value] : {std::pair<const char*, double>{"current_chapter", 2},
                                        {"current_level", 7},
                                        {"last_chapter", 1},
                                        {"last_level", 3},
                                        {"g_room_type", 7}})
      game_.SetGlobal(global, value);
    ASSERT_TRUE(game_.Start(c.room));
    EXPECT_EQ(game_.GlobalReal("current_chapter"), c.chapter) << c.room;
    EXPECT_EQ(game_.GlobalReal("current_level"), c.level) << c.room;
    EXPECT_EQ(game_.GlobalReal("last_chapter"), c.lastChapter) << c.room;
    EXPECT_EQ(game_.GlobalReal("last_level"), c.lastLevel) << c.room;
    EXPECT_EQ(game_.GlobalReal("g_room_type"), c.roomType) << c.room;
    game_.RemoveLevelLeftovers();
  }
  ExpectNoErrors();
}

TEST_F(HardRooms, PlacedInstancesTakeTheirOwnValues) {
  ASSERT_TRUE(game_.Start("room_niceslowline"));
  // The placed aimed turret shoots at 6, and one background dots object is made.
  ASSERT_EQ(game_.Count("obj_aim_multi"), 1);
  EXPECT_EQ(game_.Real(game_.First("obj_aim_multi"), "shot_speed"), 6);
  EXPECT_EQ(game_.Count("obj_dots_drawing"), 1);
  game_.RemoveLevelLeftovers();
  // Its twin has neither.
  ASSERT_TRUE(game_.Start("room_niceslowline_ngp"));
  EXPECT_EQ(game_.Count("obj_aim_multi"), 0);
  EXPECT_EQ(game_.Count("obj_dots_drawing"), 0);
  game_.RemoveLevelLeftovers();
  ASSERT_TRUE(game_.Start("room_dorvelshermits_ngp"));
  EXPECT_EQ(game_.Real(game_.First("obj_bgCircles"), "direction"), 0);
  ExpectNoErrors();
}

TEST_F(HardRooms, BothEndOfDemoRoomsRemoveTheLevelAndShowTheMessage) {
  const std::string message =
      "May 2015\n\nCongratulations! You beat the Hard Mode demo!\n\nThis version of Quorrin is incomplete.\n\n"
      "The full release of Quorrin will include:\n\n--more enemies and secrets\n--more visual diversity\n"
      "--new sounds and new music\n--a cooperative play experience\n\n"
      "If you have any feedback, positive or negative, feel free\nto email me at feedback@quorrin.example\n\n"
      "Thank you for playing! I hope you enjoyed the game.\n\nRobin\n";
  for (const char* room : {"room_incomplete_game_hardmode", "room_incomplete_game_hardmodeplus"}) {
    ASSERT_TRUE(game_.Start("room_electricfence"));
    game_.Run(5);  // the level builds its layers
    ASSERT_GT(game_.Count("obj_wall_controller"), 0);
    ASSERT_TRUE(game_.Enter(room));
    for (const char* machinery : {"obj_level_controller", "obj_wall_controller", "obj_projectile_controller",
                                  "obj_projectile_trail_controller"})
      EXPECT_EQ(game_.Count(machinery), 0) << room << ": " << machinery;
    EXPECT_EQ(game_.Text(game_.First("obj_incomplete_game_message"), "text"), message) << room;
  }
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
