// The third chapter's progression played through the harness: the choice of the next level after a
// finished one, a level played to its end and on into the chosen room, the chapter map's active
// walls read from the map file, and the unlocking of the whole game.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "base/RValue.h"
#include "content/Game_Code.h"
#include "object/Object_Instance.h"
#include "room/Room_Main.h"
#include "variable/Variable_Main.h"

namespace gametest {
namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kRoomMap = 53, kRoomFirst = 54, kRoomRooster = 64;
// The rooms of the chapter's levels by position.
constexpr int32_t kLevelRooms[] = {54, 55, 56, 57, 58, 59, 60, 61, 63, 64};

class ChapterThree : public LevelRoom {
 protected:
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  // The chapter's flags: the positions given are beaten, the others not.
  void SetBeaten(const std::set<int32_t>& beaten) {
    for (int32_t k = 0; k < 10; ++k) game_.SetGlobalElement("chap_room", 3 * ARRAY_ROW_STRIDE + k, beaten.count(k));
  }
  double Element(const char* global, int32_t index) {
    RValue out{};
    out.kind = KIND_UNDEFINED;
    RValue_GetArrayElement(&out, Run_GlobalObject->GetSlot(Variable_FindGlobalSlot(global)), index);
    const double v = RValue_ToReal(&out);
    RValue_Free(&out);
    return v;
  }
  // Frames until the game is in another room than `from` (at most `limit`); answers the room.
  int32_t RunUntilRoomChanges(int32_t from, int32_t limit, const Input& input = Input{}) {
    for (int32_t i = 0; i < limit && game_.Room() == from; ++i) game_.Run(1, input);
    return game_.Room();
  }
};

// ---- The choice of the next level ----

struct ChoiceCase {
  const char* name;
  const char* room;          // the room of the finished level
  std::set<int32_t> beaten;  // the chapter's flags
  double completed;          // the chapter's completed-level counter
  double position;           // current_level: the position after the finished level
  double dmg;                // 1 when a body was hit in the level
  int32_t room_after;        // the room entered
  double position_after;     // current_level afterwards
};

TEST_F(ChapterThree, TheChoiceEntersTheNextUnbeatenLevel) {
  const ChoiceCase cases[] = {
      {"the level at the position beaten: the following one", "room_prayinghands", {0}, 1, 0, 1, 55, 1},
      {"from position 8 the following one is the rooster level", "room_big_what", {8}, 1, 8, 1, kRoomRooster, 9},
      {"from position 9 the search starts again at 0", "rooster", {9, 0, 1}, 3, 9, 1, 56, 2},
      {"a search that passes position 8 goes on at 0, not 9", "room_6layers", {5, 6, 7, 8, 0}, 5, 5, 1, 55, 1},
      {"an unbeaten level at the position is entered", "room_foldinghands", {1}, 1, 2, 1, 56, 2},
      {"an unbeaten rooster position searches from 0", "room_big_what", {0}, 1, 9, 1, 55, 1},
      {"nine done, hit, before the rooster: back to the map",
       "room_big_what",
       {0, 1, 2, 4, 5, 6, 7, 8, 9},
       9,
       8,
       1,
       kRoomMap,
       8},
      {"nine done, hit, the position unbeaten: back to the map",
       "room_big_what",
       {0, 1, 2, 3, 4, 5, 6, 7, 9},
       9,
       8,
       1,
       kRoomMap,
       8},
      {"nine done elsewhere: the level at the position", "room_newrose", {0, 1, 2, 4, 5, 6, 7, 8, 9}, 9, 3, 1, 57, 3},
      {"all ten done: the level at the position", "room_wayoflife", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 4, 1, 58, 4},
      {"unhit before the rooster: the rooster level", "room_big_what", {8}, 1, 8, 0, kRoomRooster, 8},
      {"unhit before the rooster with nine done",
       "room_big_what",
       {0, 1, 2, 3, 4, 5, 6, 7, 9},
       9,
       8,
       0,
       kRoomRooster,
       8},
      // Levels first completed in hard mode are flagged without being counted: every position
      // flagged while the counter is low ends the search after one pass, at the next position.
      {"every level flagged, the counter low", "room_6layers", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 3, 1, 58, 4},
      {"every level flagged, from position 9", "rooster", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 9, 1, kRoomFirst, 0},
  };
  for (const ChoiceCase& c : cases) {
    ASSERT_TRUE(game_.Start(c.room)) << c.name;
    const int32_t from = game_.Room();
    SetBeaten(c.beaten);
    game_.SetGlobal("softgame_chapter3_levels_complete", c.completed);
    game_.SetGlobal("chap3_max_levels", 10);
    game_.SetGlobal("current_level", c.position);
    game_.SetGlobal("dmg", c.dmg);
    CInstance* self = game_.First("obj_pause_control");
    game_.RunScript(code::pvl_Script_chapter3_next_level, self);
    EXPECT_EQ(game_.GlobalReal("current_level"), c.position_after) << c.name;
    EXPECT_EQ(game_.Room(), from) << c.name << ": the room changes at the end of the step";
    game_.Run(1);
    EXPECT_EQ(game_.Room(), c.room_after) << c.name;
    ExpectNoErrors();
  }
}

// ---- A level played to its end ----

// The first level of the chapter, entered as the chapter's rooms are and started by its own creation
// code, played by the stick: the body paints the row above it, then the round wall below it; Enter
// leaves the completed level for the level the choice names.
TEST_F(ChapterThree, ACompletedFirstLevelLeadsToTheLevelTheChoiceNames) {
  ASSERT_TRUE(game_.Boot());
  SetBodyGlobals();
  game_.SetGlobal("chap3_max_levels", 10);
  game_.SetGlobal("softgame_chapter3_levels_complete", 0);
  for (const char* flag : {"time_mode", "outline_walls", "ghost_spawn_swap", "opera_secret", "no_trophy",
                           "last_chapter", "last_level", "path_type", "ngp_active", "rooster100", "room_type"})
    game_.SetGlobal(flag, 0);
  SetBeaten({});
  game_.SetGlobal("gameState", "pause");
  ASSERT_TRUE(game_.Enter("room_prayinghands"));
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 3);
  EXPECT_EQ(game_.GlobalReal("current_level"), 0);
  EXPECT_EQ(game_.GlobalReal("g_room_type"), 5);
  CInstance* level = game_.First("obj_level_controller");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(game_.Text(level, "file"), "room_prayinghands.ini");

  const std::vector<ReplayStep> replay = {
      {60, Input{}},       // the layout load and the start of play
      {90, Stick(0, -1)},  // up through the row of squares
      {150, Stick(0, 1)},  // down onto the round wall of the second layer
      {60, Input{}},
  };
  game_.Play(replay);
  ASSERT_EQ(game_.GlobalText("gameState"), "complete") << "layer " << game_.Real(level, "wall_num");
  EXPECT_EQ(game_.GlobalReal("softgame_chapter3_levels_complete"), 1);
  EXPECT_EQ(Element("chap_room", 3 * ARRAY_ROW_STRIDE + 0), 1);
  EXPECT_EQ(game_.GlobalReal("current_level"), 1);

  Input enter;
  enter.keys = {kEnter};
  game_.Run(1, enter);
  EXPECT_EQ(RunUntilRoomChanges(kRoomFirst, 120), kLevelRooms[1]);
  EXPECT_EQ(Room_GetName(game_.Room()), std::string("room_foldinghands"));
  EXPECT_EQ(game_.GlobalReal("current_level"), 1);
  ExpectNoErrors();
}

// ---- The chapter map's active walls ----

// The values of a section of the chapter-1 map's file as it ships, in file order.
std::vector<double> ChapterOneCells(const std::string& section) {
  std::ifstream file(std::string(QUORRIN_CONTENT_DIR) + "/levels/chapter1.ini");
  std::vector<double> values;
  bool in = false;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      in = line == "[" + section + "]";
      continue;
    }
    const size_t eq = line.find("=\"");
    if (in && eq != std::string::npos) values.push_back(std::stod(line.substr(eq + 2)));
  }
  return values;
}

TEST_F(ChapterThree, TheMapReadsTheActiveWallsOfAMarkerPosition) {
  ASSERT_TRUE(game_.Boot());
  CInstance* globals = game_.First("obj_globalvars");
  ASSERT_NE(game_.Text(globals, "chap1_temp_ini"), "");
  // The cells of level 2 as the file lists them, at 10 pixels a cell.
  std::vector<double> xs2 = ChapterOneCells("width wall 2,0 active"), ys2 = ChapterOneCells("height wall 2,0 active");
  ASSERT_FALSE(xs2.empty());
  for (double& v : xs2) v *= 10;
  for (double& v : ys2) v *= 10;
  struct MapCase {
    double marker;
    std::vector<double> xs, ys;
    double alpha;  // grid_alpha afterwards, from 1
  };
  const MapCase cases[] = {
      {2, xs2, ys2, 0}, {99, {}, {}, 1},  // no entry: empty lists, the alpha untouched
  };
  for (const MapCase& c : cases) {
    const double xs = List({-1}), ys = List({-1});  // emptied first
    game_.Set(globals, "grid_active_x", xs);
    game_.Set(globals, "grid_active_y", ys);
    game_.Set(globals, "current_marker_pos", c.marker);
    game_.Set(globals, "grid_size", 10);
    game_.Set(globals, "grid_alpha", 1);
    game_.RunScript(code::pvl_Script_chapter1_grid_active_controller, globals);
    std::vector<double> gotX, gotY;
    for (int32_t i = 0; i < int32_t(game_.Call("ds_list_size", {xs})); ++i) {
      gotX.push_back(game_.Call("ds_list_find_value", {xs, double(i)}));
      gotY.push_back(game_.Call("ds_list_find_value", {ys, double(i)}));
    }
    EXPECT_EQ(gotX, c.xs) << "marker " << c.marker;
    EXPECT_EQ(gotY, c.ys) << "marker " << c.marker;
    EXPECT_EQ(game_.Real(globals, "grid_alpha"), c.alpha) << "marker " << c.marker;
  }
  ExpectNoErrors();
}

// ---- Unlocking everything ----

TEST_F(ChapterThree, UnlockingEverythingFillsEveryChapterAndTheChoiceSeesItBeaten) {
  ASSERT_TRUE(game_.Start("room_newrose"));
  const int32_t counts[] = {15, 11, 10, 25, 25};
  for (int32_t ch = 1; ch <= 5; ++ch) {
    game_.SetGlobal("chap" + std::to_string(ch) + "_max_levels", counts[ch - 1]);
    for (int32_t l = 0; l < 30; ++l) game_.SetGlobalElement("chap_room", ch * ARRAY_ROW_STRIDE + l, 0);
  }
  for (const char* flag : {"no_trophy", "unlock_1_notice", "unlock_2_notice", "unlock_3_notice", "unlock_hardgame",
                           "unlock_timetrail", "rooster_return", "unlock_chap3_title"})
    game_.SetGlobal(flag, 0);
  CInstance* self = game_.First("obj_pause_control");
  game_.RunScript(code::pvl_Script_unlock_everything, self);

  EXPECT_EQ(game_.GlobalReal("total_levels_complete"), 70);
  for (const char* flag :
       {"no_trophy", "chapter1_unlocked", "chapter2_unlocked", "chapter3_unlocked", "unlock_1_notice",
        "unlock_2_notice", "unlock_3_notice", "unlock_hardgame", "unlock_timetrail", "rooster_return"})
    EXPECT_EQ(game_.GlobalReal(flag), 1) << flag;
  EXPECT_EQ(game_.GlobalReal("unlock_chap3_title"), 0);  // left as it was
  const char* counters[] = {"softgame_chapter1_levels_complete", "softgame_chapter2_levels_complete",
                            "softgame_chapter3_levels_complete", "chap4_levels_complete", "chap5_levels_complete"};
  for (int32_t ch = 1; ch <= 5; ++ch) {
    EXPECT_EQ(game_.GlobalReal(counters[ch - 1]), counts[ch - 1]);
    for (int32_t l = 0; l < counts[ch - 1]; ++l)
      EXPECT_EQ(Element("chap_room", ch * ARRAY_ROW_STRIDE + l), 1) << "chapter " << ch << " level " << l;
    EXPECT_EQ(Element("chap_room", ch * ARRAY_ROW_STRIDE + counts[ch - 1]), 0) << "chapter " << ch;
  }
  EXPECT_EQ(game_.Real(self, "i"), 25);

  // Every chapter-3 level now counts as beaten: the choice enters the level at the position.
  game_.SetGlobal("current_level", 6);
  game_.SetGlobal("dmg", 1);
  game_.RunScript(code::pvl_Script_chapter3_next_level, self);
  game_.Run(1);
  EXPECT_EQ(game_.Room(), kLevelRooms[6]);

  // A level count of 0 writes nothing and leaves the counter at 0.
  game_.SetGlobal("chap1_max_levels", 0);
  game_.SetGlobalElement("chap_room", 1 * ARRAY_ROW_STRIDE, 0);
  game_.RunScript(code::pvl_Script_unlock_everything, game_.First("obj_pause_control"));
  EXPECT_EQ(game_.GlobalReal("softgame_chapter1_levels_complete"), 0);
  EXPECT_EQ(Element("chap_room", 1 * ARRAY_ROW_STRIDE), 0);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
