// The game's room numbers: every room that the game code reaches by a fixed number sits at that
// index, the rooms the menus and the level flow name by number are the rooms they mean, and the room
// order runs through the indices one by one (so the next room of a level is the next index), but for
// the secret chapter's two levels that stand at the end of the indices.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "code/Code_Entry.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

namespace {

using gametest::GameHarness;

class RoomIndices : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.Start("room_start")); }
  GameHarness& game_ = GameHarness::Get();
};

TEST_F(RoomIndices, EveryNumberedRoomSitsAtItsIndex) {
  const std::pair<const char*, int32_t> rooms[] = {
      {"room_turtles_tut", 19},
      {"room_altogether", 20},
      {"room_art", 21},
      {"room_slow_tide", 22},
      {"room_fader", 23},
      {"room_aim_multi", 24},
      {"room_circlesblocks", 25},
      {"room_turret_tower", 26},
      {"room_parallels", 27},
      {"room_nothingness", 28},
      {"room_glidearoundtheroom", 29},
      {"room_easydecisions", 30},
      {"room_knowledgeispower", 31},
      {"room_pingding", 32},
      {"room_spin_turret_wtf", 33},
      {"room_turtle2", 34},
      {"room_big", 35},
      {"room_8layer_easier", 39},
      {"room_thinkingaboutmoneyproblems", 40},
      {"room_trianglegoons", 41},
      {"room_thinkingofyou", 42},
      {"room_longg", 43},
      {"room_snakedate", 44},
      {"room_meditation_multi", 45},
      {"room_badmemory", 46},
      {"room_youretrapped", 47},
      {"room_middlespirit", 48},
      {"room_triangleprince", 49},
      {"room_hardmode", 67},
      {"room_totheleft_easier", 68},
      {"room_niceslowline", 69},
      {"room_turnthecrystal_easy", 70},
      {"room_four_humors", 71},
      {"room_slowrot_circs", 72},
      {"room_four_horsemen", 73},
      {"room_insidetwocircles", 74},
      {"room_essentialpedagogy", 75},
      {"room_evil_line", 76},
      {"room_lethal_circle", 77},
      {"room_spitter_split_tut", 78},
      {"room_soughtafter", 79},
      {"room_fat_ball", 80},
      {"room_evil_lines_3against5", 81},
      {"room_pizza", 82},
      {"room_snakemate", 83},
      {"room_checkboxes", 84},
      {"room_machine_water", 85},
      {"room_quotingourselves", 86},
      {"room_stareatthecircle", 87},
      {"room_threecircles", 88},
      {"room_dorvelshermits", 89},
      {"room_goodlovin", 90},
      {"room_electricfence", 91},
      {"room_hardmode_ngp", 93},
      {"room_totheleft_easier_ngp", 94},
      {"room_niceslowline_ngp", 95},
      {"room_turnthecrystal_ngp", 96},
      {"room_four_humors_ngp", 97},
      {"room_slowrot_circs_ngp", 98},
      {"room_four_horsemen_ngp", 99},
      {"room_insidetwocircles_ngp", 100},
      {"room_essentialpedagogy_ngp", 101},
      {"room_evil_line_ngp", 102},
      {"room_lethal_circle_ngp", 103},
      {"room_spitter_split_tut_ngp", 104},
      {"room_soughtafter_ngp", 105},
      {"room_fat_ball_ngp", 106},
      {"room_evil_lines_3against5_ngp", 107},
      {"room_pizza_ngp", 108},
      {"room_snakemate_ngp", 109},
      {"room_checkboxes_ngp", 110},
      {"room_machine_water_ngp", 111},
      {"room_quotingourselves_ngp", 112},
      {"room_stareatthecircle_ngp", 113},
      {"room_threecircles_ngp", 114},
      {"room_dorvelshermits_ngp", 115},
      {"room_goodlovin_ngp", 116},
      {"room_electricfence_ngp", 117},
  };
  for (const auto& [name, index] : rooms) EXPECT_EQ(Room_Find(name), index) << name;
}

TEST_F(RoomIndices, TheNumbersTheFrontEndAndTheFlowUseNameTheirRooms) {
  const std::pair<int32_t, const char*> rooms[] = {
      {0, "room_start"},               // the first room: the save and global controllers
      {1, "room_intro"},               // the front-end room, hub of the menus
      {4, "room_trapped1"},            // the secret chapter's first level, where its introduction leads
      {10, "room_whoami"},             // the secret chapter's last room, whose captions lead to the title
      {11, "room_paint_walls_tut"},    // the first tutorial room, where a new game starts
      {17, "room_detach_ghost"},       // where the second body is released from the first
      {20, "room_altogether"},         // the last tutorial room
      {36, "room_shmupsnake"},         // the big-snake room after the first chapter's boss
      {53, "room_softgame_chapter3"},  // where the long blackout leads
      {54, "room_prayinghands"},       // the first level of the third chapter
      {63, "room_big_what"},           // the level before the rooster level
      {64, "rooster"},                 // the rooster level
      {66, "room_vibrating_square"},   // the hard mode's opening scene
      {120, "room_newage"},            // the opening room of the secret chapter
      {123, "opera_scene1"},           // the secret scene that a hard level's completion leads to
      {125, "room_hardgame_ending"},   // the hard-mode ending room
      {128, "room_menu_credits"},      // the credits room
  };
  for (const auto& [index, name] : rooms) EXPECT_STREQ(Room_GetName(index), name) << index;
}

// The placed instances that carry creation code run it under the name the game's code gives it:
// the room and the number of its code unit.
TEST_F(RoomIndices, InstanceCreationCodeBearsItsNames) {
  const std::pair<const char*, const char*> named[] = {
      {"room_detach_ghost", "pvl_RoomCC_room_detach_ghost_1899_Create"},
      {"room_niceslowline", "pvl_RoomCC_room_niceslowline_1952_Create"},
      {"room_incomplete_game_hardmode", "pvl_RoomCC_room_incomplete_game_hardmode_1976_Create"},
      {"room_dorvelshermits_ngp", "pvl_RoomCC_room_dorvelshermits_ngp_2000_Create"},
      {"room_incomplete_game_hardmodeplus", "pvl_RoomCC_room_incomplete_game_hardmodeplus_2004_Create"},
      {"room_brain_exploration_2", "pvl_RoomCC_room_brain_exploration_2_2008_Create"},
      {"room_brain_exploration_2", "pvl_RoomCC_room_brain_exploration_2_2009_Create"},
      {"room_brain_exploration_3", "pvl_RoomCC_room_brain_exploration_3_2014_Create"},
  };
  for (const auto& [room, name] : named) {
    const CRoom* data = Room_Data(Room_Find(room));
    ASSERT_NE(data, nullptr) << room;
    const RoomTemplate* layout = data->roomTemplate;
    bool found = false;
    for (int32_t n = 0; layout && n < layout->instanceCount; ++n) {
      const int32_t code = layout->instances[n].creationCode;
      const CCode* entry = code >= 0 ? CodeList_Get(code) : nullptr;
      found = found || (entry && std::string(entry->m_name) == name);
    }
    EXPECT_TRUE(found) << room << ": " << name;
  }
}

// The secret chapter's sixth and seventh new-age levels stand at the end of the indices and are
// played between its room 9 and its last room; the rooms made for the tests, which fill indices the
// game leaves free, are not in the order.
TEST_F(RoomIndices, TheRoomOrderRunsThroughTheIndices) {
  const int32_t sixth = Room_Find("room_newage_level6"), seventh = Room_Find("room_newage_level7");
  EXPECT_GT(sixth, 128);
  EXPECT_EQ(seventh, sixth + 1);
  std::vector<int32_t> expected;
  for (int32_t room = 0; room <= 128; ++room) {
    if (room == 10) expected.insert(expected.end(), {sixth, seventh});
    const std::string name = Room_GetName(room);
    const bool madeForTests = name.size() > 5 && name.compare(name.size() - 5, 5, "_test") == 0;
    if (Room_Exists(room) && !madeForTests) expected.push_back(room);
  }
  std::vector<int32_t> order{Room_First()};
  while (order.back() != Room_Last() && order.size() <= expected.size()) order.push_back(Room_Next(order.back()));
  EXPECT_EQ(order, expected);
}

}  // namespace
