// The new-age levels and the third chapter's levels after its first, each entered as the game enters
// it: its creation code (level file, room type, one-room flags, music, the hazards or pick-ups it
// places), then its level played through: the first body is moved onto every unpainted wall of the
// layer in play and every snake is ended by its own death, until the level is complete.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "LevelRoom.h"
#include "base/RValue.h"
#include "object/Object_Instance.h"
#include "room/Room_Command.h"
#include "variable/Variable_Main.h"

namespace gametest {
namespace {

// Set before a room starts, so that a room that keeps the room type of the one before shows it.
constexpr double kRoomTypeBefore = 7;
constexpr int32_t kPlayFrames = 1500;

struct RoomCase {
  const char* room;
  double roomType;         // g_room_type once the level plays (the first layer's, the same as the code's)
  double roomTypeAtStart;  // g_room_type right after the creation code
  int32_t track;           // element of the music table playing
  double ghostSwap;        // ghost_spawn_swap during the room
  bool newAge;             // chapter 0, level 0 and new_age 1
  int32_t layers;          // layers of the level file; 0 for a room without a level
  std::vector<std::pair<const char*, int32_t>> made;  // objects the code places, with their counts
  // Variables written on every instance of an object: object, variable, value.
  std::vector<std::tuple<const char*, const char*, double>> set;
  bool lineRides = false;  // the line rides on the circle made with it
  bool coop = false;       // played in co-op mode, which makes it hard play
};

void PrintTo(const RoomCase& c, std::ostream* out) { *out << c.room; }

class LevelRooms : public LevelRoom, public ::testing::WithParamInterface<RoomCase> {
 protected:
  // No track of these rooms plays on into a later test, and no level machinery stays.
  void TearDown() override {
    game_.SetGlobal("coop_mode", 0);
    game_.Call("audio_stop_all", {});
    game_.RemoveLevelLeftovers();
  }
  void SetLevelGlobals() {
    for (const char* flag : {"time_mode", "outline_walls", "ghost_spawn_swap", "opera_secret", "no_trophy",
                             "last_chapter", "last_level", "path_type", "ngp_active", "rooster100", "room_type",
                             "current_chapter", "current_level", "softgame_chapter3_levels_complete"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("chap3_max_levels", 10);
    for (int32_t k = 0; k < 10; ++k) game_.SetGlobalElement("chap_room", 3 * ARRAY_ROW_STRIDE + k, 0);
    game_.SetGlobal("music_volume", 1);
    game_.SetGlobal("g_room_type", kRoomTypeBefore);
  }

  // Whether the level is in play with its current layer's records all brought in.
  bool InPlay(CInstance* level) {
    CInstance* layer = CurrentLayer(level);
    return game_.GlobalText("gameState") == "active" && layer && game_.Real(layer, "spawn_cycle_complete") == 1;
  }

  // One frame of play: every snake ends by its own death and the lines that chase the first body
  // are taken away (a path that does not look at them cannot dodge them), then the first body goes
  // onto the next unpainted wall of the layer in play (a square at its middle, a circle or a triangle
  // at its point).
  void PlayFrame(CInstance* level) {
    for (const char* object : {"obj_threesnake", "obj_line_end_2", "obj_line_enemy_end"})
      for (CInstance* i : game_.Instances(object)) Command_InstanceDestroy(i);
    CInstance* layer = CurrentLayer(level);
    CInstance* body = game_.Instances("obj_player").empty() ? nullptr : game_.First("obj_player");
    if (layer && body) {
      const double num = game_.Real(layer, "num");
      auto entry = [&](const char* list, double i) {
        return game_.Call("ds_list_find_value", {game_.Real(layer, list), i});
      };
      for (double i = 0; i < num; ++i) {
        const double type = entry("wall_type", i);
        const bool wall = type == 33 || (type >= 1 && type <= 6);
        if (!wall || entry("spawned", i) != 1 || entry("painted", i) != 0) continue;
        const double middle = type == 33 ? 16 : 0;
        game_.Set(body, "x", entry("elem_x", i) + middle);
        game_.Set(body, "y", entry("elem_y", i) + middle);
        break;
      }
    }
    game_.Run(1);
  }
};

TEST_P(LevelRooms, StartsItsLevelAndPlaysToItsEnd) {
  const RoomCase& c = GetParam();
  ASSERT_TRUE(game_.Start("room_start"));  // the global controller fills the music table
  SetBodyGlobals();
  SetLevelGlobals();
  game_.SetGlobal("coop_mode", c.coop);
  game_.SetGlobal("gameState", "pause");
  const double musicBefore = game_.GlobalReal("music_current_track");
  game_.Call("audio_stop_all", {});  // the music of the first room ends
  ASSERT_TRUE(game_.Start(c.room));

  EXPECT_EQ(game_.GlobalReal("g_room_type"), c.roomTypeAtStart);
  EXPECT_EQ(game_.GlobalReal("ghost_spawn_swap"), c.ghostSwap);
  const double music = c.track < 0 ? musicBefore : game_.GlobalElement("music_track", c.track);
  EXPECT_EQ(game_.GlobalReal("music_current_track"), music);
  if (c.track >= 0) EXPECT_EQ(game_.Call("audio_is_playing", {music}), 1);
  if (c.newAge) {
    for (const char* global : {"current_chapter", "current_level"}) EXPECT_EQ(game_.GlobalReal(global), 0) << global;
    EXPECT_EQ(game_.GlobalReal("new_age"), 1);
  }
  for (const auto& [object, count] : c.made) EXPECT_EQ(game_.Count(object), count) << object;
  for (const auto& [object, variable, value] : c.set)
    for (CInstance* i : game_.Instances(object)) EXPECT_EQ(game_.Real(i, variable), value) << object << "." << variable;
  // A line that rides on a circle holds the id of the first circle, the one made with it.
  if (c.lineRides)
    EXPECT_EQ(game_.Real(game_.First("obj_line_end_2"), "followID"),
              game_.Real(game_.First("obj_electriccircle_follows"), "id"));
  ExpectNoErrors();
  if (c.layers == 0) {
    EXPECT_EQ(game_.Count("obj_level_controller"), 0);
    return;
  }

  CInstance* level = game_.First("obj_level_controller");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(game_.Text(level, "file"), std::string(c.room) + ".ini");
  int32_t frame = 0;
  for (; frame < 240 && !InPlay(level); ++frame) game_.Run(1);
  ASSERT_TRUE(InPlay(level)) << "the level did not start";
  EXPECT_EQ(game_.Call("ds_list_size", {game_.Real(level, "wall_list")}), c.layers) << "a damaged or short level file";
  const double records = game_.Real(CurrentLayer(level), "num");
  EXPECT_GT(records, 0);
  EXPECT_EQ(game_.Count("obj_player"), 1) << "the first layer places the first body";
  EXPECT_EQ(game_.GlobalReal("g_room_type"), c.roomType);

  for (; frame < kPlayFrames && game_.GlobalText("gameState") != "complete"; ++frame) {
    ASSERT_NE(game_.GlobalText("gameState"), "dead") << "layer " << game_.Real(level, "wall_num");
    PlayFrame(level);
  }
  EXPECT_EQ(game_.GlobalText("gameState"), "complete") << "layer " << game_.Real(level, "wall_num");
  EXPECT_EQ(game_.Real(level, "wall_num"), c.layers - 1);
  std::printf("%s: %g records in the first layer, complete at frame %d\n", c.room, records, frame);
  ExpectNoErrors();
}

const char* const kCircle = "obj_electriccircle_follows";
const char* const kLine = "obj_line_end_2";

INSTANTIATE_TEST_SUITE_P(
    PlayThroughNewAgeAndChapterThree, LevelRooms,
    ::testing::Values(
        RoomCase{"room_newage_level1", 8, 8, -1, 0, true, 2, {{kCircle, 2}, {kLine, 0}}, {}},
        RoomCase{"room_newage_level2", 8, 8, 29, 0, true, 2, {{kCircle, 2}}, {{kCircle, "player_speed", 1}}},
        RoomCase{"room_newage_level3", 8, 8, -1, 0, true, 3, {{kCircle, 2}, {kLine, 1}}, {}, true},
        RoomCase{"room_newage_level4", 8, 8, 29, 0, true, 2, {{kCircle, 1}}, {{kCircle, "follows", 0}}},
        RoomCase{
            "room_newage_level5", 8, 8, -1, 0, true, 3, {{kCircle, 1}, {kLine, 1}}, {{kCircle, "follows", 0}}, true},
        RoomCase{"room_newage_level6",
                 8,
                 8,
                 -1,
                 0,
                 true,
                 3,
                 {{"obj_line_enemy_end", 1}, {kLine, 1}},
                 {{kLine, "rot_hasten_circ", 1}}},
        RoomCase{"room_newage_level7",
                 8,
                 8,
                 -1,
                 0,
                 true,
                 4,
                 {{kLine, 1}},
                 {{kLine, "rot_hasten_circ", 1}, {kLine, "follows", 1}, {kLine, "quick_circ_rad", 208}}},
        RoomCase{"room_foldinghands", 2, 2, 2, 1, false, 3, {}, {}},
        RoomCase{"room_beautifulmusic", 6, 6, 2, 1, false, 4, {{"obj_dots_drawing", 1}}, {}},
        RoomCase{"room_6layers", 3, 3, 2, 0, false, 6, {{"obj_dots_drawing", 1}}, {}},
        RoomCase{"room_gleamofbrillianttwilight", 8, 8, 1, 0, false, 3, {}, {}},
        RoomCase{"room_wayoflife", 8, 8, 1, 0, false, 3, {}, {}},
        RoomCase{"room_newrose", 2, 2, 0, 1, false, 3, {}, {}},
        RoomCase{"room_cross_sadness", 0, 0, 2, 0, false, 3, {}, {}},
        RoomCase{"room_ilookedaway", 5, kRoomTypeBefore, 0, 0, false, 3, {}, {}},
        RoomCase{"room_big_what", 3, kRoomTypeBefore, 0, 0, false, 3, {}, {}},
        RoomCase{
            "rooster",
            95,
            95,
            4,
            0,
            false,
            0,
            {{"obj_rooster_death_control", 1}, {"obj_ghostbody_powerup", 1}, {"obj_quorrin_2", 0}, {"obj_player", 1}},
            {{"obj_ghostbody_powerup", "x", 1280}, {"obj_ghostbody_powerup", "y", 1088}}},
        // In co-op play the rooster level is hard: the third body instead of the pick-up.
        RoomCase{"rooster",
                 95,
                 95,
                 4,
                 0,
                 false,
                 0,
                 {{"obj_ghostbody_powerup", 0}, {"obj_quorrin_2", 1}},
                 {{"obj_quorrin_2", "x", 1280}, {"obj_quorrin_2", "y", 1088}},
                 false,
                 true}),
    [](const ::testing::TestParamInfo<RoomCase>& info) {
      return std::string(info.param.room) + (info.param.coop ? "_coop" : "");
    });

}  // namespace
}  // namespace gametest
