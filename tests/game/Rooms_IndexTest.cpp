// The game's room numbers: the game code and its objects name many rooms by their index, and each of
// those indices must hold the room that does what the code expects there. One table gives every room
// the game names by number, with what the game does in it or on its way there; the test walks it
// against the built game data, and the room order runs through the indices one by one (so the next
// room of a level is the next index), but for the secret chapter's two levels that stand at the end
// of the indices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "TitleFlow.h"
#include "code/Code_Entry.h"
#include "object/Object_Class.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

namespace {

using gametest::GameHarness;

// Rooms from `first` on, one index each; `places` is an object the room's data places in each of
// them (nullptr: none checked).
struct NumberedRooms {
  int32_t first;
  std::initializer_list<const char*> rooms;
  const char* places;
  const char* what;
};

const NumberedRooms kNumberedRooms[] = {
    {0, {"room_start"}, "obj_load_save", "the first room: the save controller's load leads on to the title room"},
    {1, {"room_intro"}, "obj_title", "the title room, hub of the menus, where the soft chapters' maps open too"},
    {3,
     {"room_level_editor_build"},
     nullptr,
     "plays the editor's working level; its camera elements make the editor's camera"},
    {4, {"room_trapped1"}, nullptr, "where the secret chapter's introduction leads"},
    {10,
     {"room_whoami"},
     "obj_newage_complete",
     "the secret chapter's last level: no button leads on from its completion"},
    {11,
     {"room_paint_walls_tut", "room_ghost_push_tut", "room_turret_tut", "room_pop_tut", "room_kill_enemies",
      "room_tut_halfway", "room_detach_ghost", "room_pop_things", "room_turtles_tut", "room_altogether"},
     nullptr,
     "the tutorials: a new game's tutorial starts at 11; the second body is locked on the first in 11 to 16 and "
     "free from 17; 19's prompt waits; 20's completion unlocks the first chapter"},
    {21,
     {"room_art", "room_slow_tide", "room_fader", "room_aim_multi", "room_circlesblocks", "room_turret_tower",
      "room_parallels", "room_nothingness", "room_glidearoundtheroom", "room_easydecisions", "room_knowledgeispower",
      "room_pingding", "room_spin_turret_wtf", "room_turtle2", "room_big"},
     "obj_pause_control",
     "the first chapter's map, level k at 21 + k; 28's detach prompt shows in every language; the boss follows 35 in "
     "its room"},
    {36, {"room_shmupsnake"}, nullptr, "where the boss's death leads"},
    {37, {"room_egg_large"}, "obj_egg_large", "where the boss's closing zoom leads: the egg"},
    {38,
     {"room_lineplay"},
     "obj_secret_gradient_controller",
     "where the egg leads: the descent to the first brain room"},
    {39,
     {"room_8layer_easier", "room_thinkingaboutmoneyproblems", "room_trianglegoons", "room_thinkingofyou", "room_longg",
      "room_snakedate", "room_meditation_multi", "room_badmemory", "room_youretrapped", "room_middlespirit",
      "room_triangleprince"},
     "obj_pause_control",
     "the second chapter's map, level k at 39 + k; the first brain room leads to 39; 43 ends in the circle ender; "
     "49's finale keeps the middle spirit's piece sounding and unlocks the third chapter"},
    {50, {"room_art2"}, nullptr, "where the growing triangle carries the second chapter's finale"},
    {51, {"room_art3"}, "obj_secret_gradient_controller", "the descent to the second brain room"},
    {52, {"room_color_change"}, nullptr, "where the second brain room leads: the red scene that fades to black"},
    {53,
     {"room_softgame_chapter3"},
     nullptr,
     "the third chapter's map, where the red scene and the long blackout lead"},
    {54,
     {"room_prayinghands", "room_foldinghands", "room_beautifulmusic", "room_6layers", "room_gleamofbrillianttwilight",
      "room_wayoflife", "room_newrose", "room_cross_sadness", "room_ilookedaway", "room_big_what", "rooster"},
     nullptr,
     "the third chapter's levels: 54 to 61, 63 and the rooster level 64 (62 is none of its levels); 59's spinners "
     "fire slower"},
    {65, {"room_ending"}, nullptr, "where the closing zoom of the rooster level's credits leads: the soft ending"},
    {66, {"room_vibrating_square"}, "obj_drawn_vibrating_square", "the hard mode's opening scene"},
    {67,
     {"room_hardmode",          "room_totheleft_easier", "room_niceslowline",         "room_turnthecrystal_easy",
      "room_four_humors",       "room_slowrot_circs",    "room_four_horsemen",        "room_insidetwocircles",
      "room_essentialpedagogy", "room_evil_line",        "room_lethal_circle",        "room_spitter_split_tut",
      "room_soughtafter",       "room_fat_ball",         "room_evil_lines_3against5", "room_pizza",
      "room_snakemate",         "room_checkboxes",       "room_machine_water",        "room_quotingourselves",
      "room_stareatthecircle",  "room_threecircles",     "room_dorvelshermits",       "room_goodlovin",
      "room_electricfence"},
     "obj_pause_control",
     "the hard list, level k at 67 + k; the soft ending leads to 66 or 67; 91's completion leads to the hard ending"},
    {93,
     {"room_hardmode_ngp",       "room_totheleft_easier_ngp", "room_niceslowline_ngp",
      "room_turnthecrystal_ngp", "room_four_humors_ngp",      "room_slowrot_circs_ngp",
      "room_four_horsemen_ngp",  "room_insidetwocircles_ngp", "room_essentialpedagogy_ngp",
      "room_evil_line_ngp",      "room_lethal_circle_ngp",    "room_spitter_split_tut_ngp",
      "room_soughtafter_ngp",    "room_fat_ball_ngp",         "room_evil_lines_3against5_ngp",
      "room_pizza_ngp",          "room_snakemate_ngp",        "room_checkboxes_ngp",
      "room_machine_water_ngp",  "room_quotingourselves_ngp", "room_stareatthecircle_ngp",
      "room_threecircles_ngp",   "room_dorvelshermits_ngp",   "room_goodlovin_ngp",
      "room_electricfence_ngp"},
     "obj_pause_control",
     "the hard-plus list, level k at 93 + k; 95's tracker moves slower; 117's completion leads to the hard ending"},
    {120, {"room_newage"}, nullptr, "where the title's hidden code leads: the secret chapter's introduction"},
    {121, {"room_brain_exploration_1"}, "obj_light_control", "where 38's descent leads: a lit room that ends by time"},
    {122,
     {"room_brain_exploration_2"},
     "obj_brain2",
     "where 51's descent leads: the room that keeps its own speed, the brain's close at 25 frames a second, the "
     "worm's notes low; it leads to 52"},
    {123, {"opera_scene1"}, "obj_opera_scene1", "the secret scene a hard level's completion leads to"},
    {124, {"room_thunder"}, nullptr, "the secret room over the third chapter's map edge: the thunder scene"},
    {125, {"room_hardgame_ending"}, "obj_hardgame_ending", "where the last hard level's fade leads: the hard ending"},
    {126,
     {"room_brain_exploration_3"},
     "obj_shadow_wall",
     "where the hard ending leads: the worm level that ends once its shadow walls have burst"},
    {127, {"room_hardgame_touch"}, "obj_hardgame_touching", "where the worm level leads: the touching scene"},
    {128, {"room_menu_credits"}, "obj_menu_credits", "where the touching scene and the options' credits lead"},
};

// The room the table gives an index, "" for none.
std::string TableRoom(int32_t index) {
  for (const NumberedRooms& numbered : kNumberedRooms) {
    int32_t at = numbered.first;
    for (const char* room : numbered.rooms)
      if (at++ == index) return room;
  }
  return "";
}

class RoomIndices : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.Start("room_start")); }
  GameHarness& game_ = GameHarness::Get();
};

// Whether the room's data places an instance of the object.
bool Places(int32_t room, const char* object) {
  const CRoom* data = Room_Data(room);
  const RoomTemplate* layout = data ? data->roomTemplate : nullptr;
  const int32_t index = Object_Find(object);
  for (int32_t n = 0; layout && n < layout->instanceCount; ++n)
    if (layout->instances[n].object == index) return true;
  return false;
}

TEST_F(RoomIndices, EveryNumberedRoomIsTheRoomTheGameMeans) {
  for (const NumberedRooms& numbered : kNumberedRooms) {
    int32_t index = numbered.first;
    for (const char* room : numbered.rooms) {
      EXPECT_STREQ(Room_GetName(index), room) << index << ": " << numbered.what;
      if (numbered.places) EXPECT_TRUE(Places(index, numbered.places)) << room << " places no " << numbered.places;
      ++index;
    }
  }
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

// ---- The roads through the numbered rooms, played as a player plays them ----

constexpr int32_t kKeyD = 68, kKeyS = 83;
constexpr int32_t kArtDescent = 51, kSecondBrainRoom = 122, kRedScene = 52, kChapterThreeMap = 53;
constexpr int32_t kThunderRoom = 124, kHardEnding = 125, kWormLevel = 126, kTouchingScene = 127, kCredits = 128;

// A player's save: every soft chapter open, their plus modes noticed, the hidden diamond found, the
// hard mode's opening seen and its list played up to its last level; the window the harness plays at.
std::string PlayersSave() {
  auto value = [](const char* key, double v) { return std::string(key) + "=\"" + std::to_string(v) + "\"\r\n"; };
  std::string save = "[chapter unlocked]\r\n" + value("1", 1) + value("2", 1) + value("3", 1);
  save += "[last played]\r\n" + value("chapter", 4) + value("level", 24);
  save += "[notifications]\r\n" + value("chap1_softgameplus", 1) + value("chap2_softgameplus", 1) +
          value("chap3_softgameplus", 1) + value("chap3_title", 1) + value("hardgame", 1);
  save += "[cutscenes]\r\n" + value("hardgame", 1);
  save += "[options]\r\n" + value("window width", 480) + value("fullscreen", 0);
  return save + std::string(1, '\0');
}

class PlayThroughRoomRoads : public gametest::TitleFlow {
 protected:
  // The program started on the player's save.
  void SetUp() override {
    game_.ForgetTheSavedGame();
    const std::filesystem::path file = game_.SaveFile();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << PlayersSave();
    ASSERT_TRUE(game_.Boot());
  }
  // The next start of the program finds no save of this player's.
  void TearDown() override {
    TitleFlow::TearDown();
    game_.ForgetTheSavedGame();
    EXPECT_TRUE(game_.Boot());
  }
  // Frames with the input that `held` gives while the game stays in `room`, at most `limit`; then
  // the room it went on to must be `next`, the room the table gives that index.
  void OnTo(int32_t room, int32_t next, int32_t limit, const std::function<gametest::Input()>& held) {
    ASSERT_EQ(game_.Room(), room) << Room();
    for (int32_t f = 0; f < limit && game_.Room() == room; ++f) game_.Run(1, held());
    ASSERT_EQ(game_.Room(), next) << "from " << room << " to " << Room();
    EXPECT_EQ(Room(), TableRoom(next)) << next;
  }
  void OnTo(int32_t room, int32_t next, int32_t limit) {
    OnTo(room, next, limit, [] { return gametest::Input{}; });
  }
};

// The soft game's descent: the third art room's body walked down to its depth, the second brain
// room's close, the red scene, and the third chapter's map.
TEST_F(PlayThroughRoomRoads, TheArtDescentLeadsThroughTheSecondBrainRoomAndTheRedSceneToTheMap) {
  ASSERT_NO_FATAL_FAILURE(Title());
  ASSERT_TRUE(game_.Enter("room_art3"));
  ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 120));
  // Between two of the lattice's squares, then down with S.
  Hold(kKeyD, 4);
  ASSERT_NO_FATAL_FAILURE(OnTo(kArtDescent, kSecondBrainRoom, 60 * 60, [] { return gametest::KeysHeld({kKeyS}); }));
  EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "room_speed"), 25);
  ASSERT_NO_FATAL_FAILURE(OnTo(kSecondBrainRoom, kRedScene, 60 * 25));
  ASSERT_NO_FATAL_FAILURE(OnTo(kRedScene, kChapterThreeMap, 90 * 60));
}

// The secret room over the map's edge: from the title through the new-game menu's soft mode to the
// third chapter's map, the body walked off its top edge; five seconds on, the thunder scene, which
// leads back to the title as it was reached from there, and clears the flag that says so.
TEST_F(PlayThroughRoomRoads, TheMapsEdgeLeadsFromTheTitleToTheThunderSceneAndBack) {
  OpenTheThirdChaptersMap();
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(OnTo(kTitleRoom, kThunderRoom, 60 * 20, [] { return gametest::KeysHeld({kUp}); }));
  EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "from_title_to_rain_room"), 1);
  ASSERT_NO_FATAL_FAILURE(OnTo(kThunderRoom, kTitleRoom, 90 * 60));
  EXPECT_EQ(game_.Real(game_.First("obj_globalvars"), "from_title_to_rain_room"), 0);
}

// The hard ending: the hard list's last level painted to its end, the fade to black, the ending's
// picture, the worm level whose shadow walls the worm is steered to in turn, the touching scene, the
// credits.
TEST_F(PlayThroughRoomRoads, TheLastHardLevelLeadsThroughTheEndingTheWormLevelAndTheTouchingToTheCredits) {
  ASSERT_NO_FATAL_FAILURE(OpenMode(2));
  ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_hardgame_select") == 1; }, 60));
  game_.Run(30);
  ASSERT_EQ(game_.Real(game_.First("obj_hardgame_select"), "current_pos"), 24);
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheHardList(kLastHardLevel));
  ASSERT_NO_FATAL_FAILURE(PaintTheLevel());
  ASSERT_NO_FATAL_FAILURE(OnTo(kLastHardLevel, kHardEnding, 10 * 60));
  ASSERT_NO_FATAL_FAILURE(OnTo(kHardEnding, kWormLevel, 150 * 60));
  // The arrow keys towards the nearest wall not yet burst, to a spot within its reach on the side of
  // the room's middle (below a wall of the top rows, beside one of the middle columns), as the
  // burst walls stay in the way; none held once they have all burst.
  auto towardsAWall = [&] {
    CInstance* worm = game_.First("obj_player_worm");
    const double x = game_.Real(worm, "x"), y = game_.Real(worm, "y");
    CInstance* nearest = nullptr;
    double best = 0;
    for (CInstance* wall : game_.Instances("obj_shadow_wall")) {
      if (game_.Real(wall, "painted") > 0.5) continue;
      const double d = std::hypot(game_.Real(wall, "x") + 16 - x, game_.Real(wall, "y") + 16 - y);
      if (!nearest || d < best) nearest = wall, best = d;
    }
    gametest::Input in;
    if (!nearest) return in;
    const double cx = game_.Real(nearest, "x") + 16, cy = game_.Real(nearest, "y") + 16;
    const bool topRow = cy < 300;
    const double dx = (topRow ? cx : cx + (cx < 640 ? 56 : -56)) - x, dy = (topRow ? cy + 56 : cy) - y;
    if (std::fabs(dx) > 2) in.keys.insert(dx < 0 ? kLeft : kRight);
    if (std::fabs(dy) > 2) in.keys.insert(dy < 0 ? kUp : kDown);
    return in;
  };
  ASSERT_NO_FATAL_FAILURE(OnTo(kWormLevel, kTouchingScene, 90 * 60, towardsAWall));
  ASSERT_NO_FATAL_FAILURE(OnTo(kTouchingScene, kCredits, 70 * 60));
}

}  // namespace
