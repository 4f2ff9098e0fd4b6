// The level flow played through the harness: the layout file read into the layers' lists, damaged
// layouts, the layers made current in turn, death and restart, completion, pause and the music.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LevelRoom.h"
#include "PlatformCalls.h"
#include "base/RValue.h"
#include "content/Game_Code.h"
#include "object/Object_Base.h"
#include "object/Object_Instance.h"
#include "room/Room_Command.h"
#include "support/Support_Console.h"
#include "variable/Variable_Main.h"

namespace gametest {
namespace {

constexpr int32_t kEnter = 13, kEscape = 27;

class Level : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    SetLevelGlobals();
  }
  void SetLevelGlobals() {
    game_.SetGlobal("gameState", "pause");
    for (const char* flag :
         {"time_mode", "outline_walls", "ghost_spawn_swap", "opera_secret", "no_trophy", "current_chapter",
          "current_level", "last_chapter", "last_level", "path_type", "softgame_chapter1_levels_complete",
          "softgame_chapter2_levels_complete", "softgame_chapter3_levels_complete", "chap4_levels_complete",
          "chap5_levels_complete", "ngp_active", "rooster100", "room_type"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("editor_maxlayers", 16);
    game_.SetGlobal("editor_maxgroups", 16);
    game_.SetGlobal("wallColor", 0x6D009E);
    game_.SetGlobal("wallPaintedColor", 0x2DE9EA);
    game_.SetGlobal("game_window_width", 1280);
    game_.SetGlobal("game_window_height", 720);
    game_.SetGlobal("music_volume", 1);
  }
  void TearDown() override {
    for (const char* object : {"obj_level_controller", "obj_globalvars", "obj_languages", "obj_bgCircles"})
      for (CInstance* i : game_.Instances(object)) Command_InstanceDestroy(i);
    game_.SetBuiltIn("background_colour", 0);
  }

  // The test room's level from the layout text; its layout load runs two steps after the room starts.
  CInstance* MakeLevel(const std::string& layout) { return EnterLevel(layout); }
  void SetText(CInstance* instance, const char* name, const std::string& text) {
    RValue v{};
    v.kind = KIND_UNDEFINED;
    RValue_SetString(&v, text.c_str());
    RValue_SetIndexed(instance->GetSlot(Variable_FindInstanceSlot(name)), &v, ARRAY_INDEX_NONE);
    RValue_Free(&v);
  }
  void RunScript(RValue& (*f)(CInstance*, CInstance*, RValue&, int32_t, RValue**), CInstance* self,
                 std::vector<double> args = {}) {
    std::vector<RValue> values;
    for (double a : args) values.push_back(RValue_MakeReal(a));
    std::vector<RValue*> pointers;
    for (RValue& v : values) pointers.push_back(&v);
    RValue result{};
    result.kind = KIND_UNDEFINED;
    f(self, self, result, int32_t(args.size()), pointers.data());
    RValue_Free(&result);
  }
  std::vector<double> ListOf(double list) {
    std::vector<double> out;
    const int32_t n = int32_t(game_.Call("ds_list_size", {list}));
    for (int32_t i = 0; i < n; ++i) out.push_back(game_.Call("ds_list_find_value", {list, double(i)}));
    return out;
  }
  // The game started afresh, its first room's controllers (the global controller, the save
  // controller, the language holder) taken along into the test room, which starts anew with the
  // globals of a level. Answers the global controller.
  CInstance* FrontEnd() {
    EXPECT_TRUE(game_.Boot());
    EXPECT_TRUE(game_.Enter("room_player_test"));
    Restart();
    SetLevelGlobals();
    EXPECT_EQ(game_.Count("obj_globalvars"), 1);
    return game_.First("obj_globalvars");
  }
};

// ---- The layout file ----

struct LayoutCase {
  const char* name;
  const char* text;
  std::vector<double> layers;   // the layer list
  std::vector<double> types;    // wall_type of every record, layer after layer
  std::vector<double> painted;  // painted of every record, likewise
  std::vector<double> xs;       // elem_x of every record, likewise
};

TEST_F(Level, LayoutElementLinesGoIntoTheLayersLists) {
  const LayoutCase cases[] = {
      {"two walls and an enemy in one group",
       "[max wall]\nmax wall 0,0=2\n[max enemy]\nmax enemy 0,0=1\n[x wall 0,0]\n0=32\n1=64\n[y wall 0,0]\n0=96\n1=96\n"
       "[wall type 0,0]\n0=0\n1=1\n[x enemy 0,0]\n0=640\n[y enemy 0,0]\n0=360\n[enemy type 0,0]\n0=3\n",
       {0},
       {33, 1, 103},
       {0, 0, 1},
       {32, 64, 640}},
      {"enemies in layer 4, walls in layer 1",
       "[max enemy]\nmax enemy 4,0=1\n[x enemy 4,0]\n0=100\n[y enemy 4,0]\n0=100\n"
       "[max wall]\nmax wall 1,2=1\n[x wall 1,2]\n0=200\n[y wall 1,2]\n0=200\n[wall type 1,2]\n0=0\n",
       {1, 4},
       {33, 107},
       {0, 1},
       {200, 100}},
      {"wall type 8 by layer",
       "[max wall]\nmax wall 0,0=1\nmax wall 1,0=1\n[x wall 0,0]\n0=10\n[y wall 0,0]\n0=10\n[wall type 0,0]\n0=8\n"
       "[x wall 1,0]\n0=20\n[y wall 1,0]\n0=20\n[wall type 1,0]\n0=8\n",
       {0, 1},
       {38, 8},
       {0, 0},
       {10, 20}},
      {"a path of three points is one record at its first point",
       "[max path]\nmax path 0,3=3\n[x path 0,3]\n0=300\n1=400\n2=500\n[y path 0,3]\n0=50\n1=60\n2=70\n",
       {0},
       {57},
       {1},
       {300}},
      {"triangles up and right",
       "[max triangle vert]\nmax tri up 2,0=1\n[max triangle hor]\nmax tri right 2,0=1\n[x tri up 2,0]\n0=64\n"
       "[y tri up 2,0]\n0=64\n[x tri right 2,0]\n0=128\n[y tri right 2,0]\n0=128\n",
       {2},
       {3, 6},
       {0, 0},
       {64, 128}},
      {"types 3 and 4 register the layer and file nothing",
       "[max wall]\nmax wall 3,0=2\n[x wall 3,0]\n0=1\n1=2\n[y wall 3,0]\n0=1\n1=2\n[wall type 3,0]\n0=3\n1=4.5\n",
       {3},
       {},
       {},
       {}},
      {"a negative count registers the layer and files nothing", "[max enemy]\nmax enemy 5,5=-2\n", {5}, {}, {}, {}},
      {"no counts: no layer", "[room type 0]\n0=3\n; the editor's own\n[tool sizes]\nwidth=4\n", {}, {}, {}, {}},
      // Keys the file lacks take their defaults: a wall beyond its lists is of type 7 at the origin,
      // which makes no record; a path without its first point starts at the origin.
      {"a count beyond its lists",
       "[max wall]\nmax wall 0,0=3\n[x wall 0,0]\n0=1\n1=2\n[y wall 0,0]\n0=1\n1=2\n[wall type 0,0]\n0=0\n1=0\n",
       {0},
       {33, 33},
       {0, 0},
       {1, 2}},
      {"a path without its first point",
       "[max path]\nmax path 0,0=2\n[x path 0,0]\n1=5\n[y path 0,0]\n1=5\n",
       {0},
       {57},
       {1},
       {0}},
      // Types outside the tables are filed by the tables' rules: a wall type below 3 other than 0 is
      // its own code, one whose whole part lies beyond 18 makes nothing; an enemy of type e is 100 + e,
      // a path of type p is 50 + p.
      {"wall types outside the tables",
       "[max wall]\nmax wall 0,0=3\n[x wall 0,0]\n0=1\n1=2\n2=3\n[y wall 0,0]\n0=1\n1=2\n2=3\n"
       "[wall type 0,0]\n0=42\n1=-3\n2=1.5\n",
       {0},
       {-3, 1.5},
       {0, 0},
       {2, 3}},
      {"an enemy type outside the table",
       "[max enemy]\nmax enemy 0,0=1\n[x enemy 0,0]\n0=1\n[y enemy 0,0]\n0=1\n[enemy type 0,0]\n0=50\n",
       {0},
       {150},
       {1},
       {1}},
      {"a path type outside the table",
       "[max path]\nmax path 0,0=1\n[x path 0,0]\n0=1\n[y path 0,0]\n0=1\n[path type 0,0]\n0=12\n",
       {0},
       {62},
       {1},
       {1}},
      // Coordinates are taken as they stand.
      {"a wall outside the room",
       "[max wall]\nmax wall 0,0=1\n[x wall 0,0]\n0=5000\n[y wall 0,0]\n0=1\n[wall type 0,0]\n0=0\n",
       {0},
       {33},
       {0},
       {5000}},
  };
  for (const LayoutCase& c : cases) {
    Restart();
    CInstance* level = MakeLevel(c.text);
    game_.Run(2);
    EXPECT_EQ(ListOf(game_.Real(level, "wall_list")), c.layers) << c.name;
    EXPECT_EQ(game_.Count("obj_wall_controller"), int32_t(c.layers.size())) << c.name;
    std::vector<double> types, painted, xs;
    for (double k : c.layers) {
      CInstance* wall = Layer(level, int32_t(k));
      ASSERT_NE(wall, nullptr) << c.name;
      EXPECT_EQ(game_.Real(level, "wall_check", int32_t(k)), 1) << c.name;
      for (double t : ListOf(game_.Real(wall, "wall_type"))) types.push_back(t);
      for (double p : ListOf(game_.Real(wall, "painted"))) painted.push_back(p);
      for (double x : ListOf(game_.Real(wall, "elem_x"))) xs.push_back(x);
    }
    EXPECT_EQ(types, c.types) << c.name;
    EXPECT_EQ(painted, c.painted) << c.name;
    EXPECT_EQ(xs, c.xs) << c.name;
    if (!c.layers.empty()) EXPECT_EQ(game_.Real(level, "wall_controller"), c.layers.front()) << c.name;
  }
  ExpectNoErrors();
}

TEST_F(Level, LayoutGroupFieldsKeepTheLastRecordThatWroteThem) {
  CInstance* level = MakeLevel(
      "[room type 1]\n0=4\n[max wall]\nmax wall 1,5=2\n[max enemy]\nmax enemy 1,5=1\n"
      "[x wall 1,5]\n0=32\n1=64\n[y wall 1,5]\n0=32\n1=32\n[wall type 1,5]\n0=0\n1=9\n"
      "[x enemy 1,5]\n0=90\n[y enemy 1,5]\n0=90\n[enemy type 1,5]\n0=2\n"
      "[subgroup 1,5]\n0=1\n[subgroup master 1,5]\n0=3\n[wall delay 1,5]\n0=500\n[wall animation type 1,5]\n0=1\n");
  game_.Run(2);
  CInstance* wall = Layer(level, 1);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(game_.Real(wall, "layer_room_type"), 4);
  EXPECT_EQ(game_.Real(wall, "num"), 3);
  EXPECT_EQ(ListOf(game_.Real(wall, "wall_type")), (std::vector<double>{33, 9, 102}));
  EXPECT_EQ(ListOf(game_.Real(wall, "subgroup_bool")), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(ListOf(game_.Real(wall, "group")), (std::vector<double>{5, 5, 5}));
  EXPECT_EQ(game_.Real(wall, "group_master", 5), 5);  // the enemy makes its group its own master
  EXPECT_EQ(game_.Real(wall, "group_delay_time", 5), 500);
  EXPECT_EQ(game_.Real(wall, "group_anim_type", 5), 1);
  EXPECT_EQ(game_.Real(wall, "group_subgroup_bool", 5), 1);
  ExpectNoErrors();
}

TEST_F(Level, DamagedValuesAreRefusedOneByOneWithALine) {
  const struct {
    const char* name;
    std::string text;
    std::vector<double> layers, types;
    const char* line;  // the console line that names the damage
  } cases[] = {
      {"a line that is no INI line",
       "[max wall]\nmax wall 0,0=1\nthis is not ini\n",
       {0},
       {},
       "1 of them have no position in [x wall 0,0] and [y wall 0,0]"},
      {"an unclosed section", "[max wall\nmax wall 0,0=1\n", {}, {}, "holds no count of walls"},
      {"a control character after the number",
       std::string("[max wall]\nmax wall 0,0=1\x01\n[x wall 0,0]\n0=4\n"
                   "[y wall 0,0]\n0=4\n[wall type 0,0]\n0=0\n"),
       {0},
       {33},
       nullptr},
      {"a count that is no number",
       "[max wall]\nmax wall 0,0=many\n",
       {},
       {},
       "[max wall] max wall 0,0 = \"many\" is not a number; 0 is used"},
      {"an infinite count", "[max wall]\nmax wall 0,0=1e999\n", {}, {}, "max wall 0,0 = \"1e999\" is out of range"},
      {"a count of the word inf",
       "[max wall]\nmax wall 0,0=inf\n",
       {},
       {},
       "max wall 0,0 = \"inf\" is not a number; 0 is used"},
      {"a huge count",
       "[max wall]\nmax wall 0,0=1e12\n[x wall 0,0]\n0=1\n[y wall 0,0]\n0=1\n",
       {},
       {},
       "max wall 0,0 = \"1e12\" is more than any level holds"},
      {"a count of 2147483647 beside a good one",
       "[max wall]\nmax wall 0,0=2147483647\nmax wall 0,1=1\n[x wall 0,1]\n0=7\n[y wall 0,1]\n0=7\n"
       "[wall type 0,1]\n0=1\n",
       {0},
       {1},
       "max wall 0,0 = \"2147483647\" is more than any level holds"},
      {"a huge group value, which is still a number",
       "[max wall]\nmax wall 0,0=1\n[x wall 0,0]\n0=1\n[y wall 0,0]\n0=1\n[wall type 0,0]\n0=0\n"
       "[wall delay 0,0]\n0=1e300\n",
       {0},
       {33},
       nullptr},
      {"an infinite group value",
       "[max wall]\nmax wall 0,0=1\n[x wall 0,0]\n0=1\n[y wall 0,0]\n0=1\n[wall type 0,0]\n0=0\n"
       "[wall delay 0,0]\n0=-1e999\n",
       {0},
       {33},
       "[wall delay 0,0] 0 = \"-1e999\" is out of range; 0 is used"},
      {"a damaged room type",
       "[room type 0]\n0=blue\n[max enemy]\nmax enemy 0,0=1\n[x enemy 0,0]\n0=1\n[y enemy 0,0]\n0=1\n",
       {0},
       {107},
       "[room type 0] 0 = \"blue\" is not a number; 0 is used"},
      {"a master that names no group",
       "[max wall]\nmax wall 0,1=1\n[x wall 0,1]\n0=1\n[y wall 0,1]\n0=1\n[wall type 0,1]\n0=0\n"
       "[subgroup 0,1]\n0=1\n[subgroup master 0,1]\n0=40\n",
       {0},
       {33},
       "[subgroup master 0,1] 0 = 40 names no group; 0 is used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text reaches the reader as the level controller keeps it (lines a file could not hold
    // included): it is given to the room's controller before its layout load.
    ConsoleCapture console;
    Restart();
    CInstance* level = MakeLevel("");
    SetText(level, "temp_ini", c.text);
    game_.Run(31);
    EXPECT_EQ(ListOf(game_.Real(level, "wall_list")), c.layers);
    std::vector<double> types;
    for (double k : c.layers)
      if (CInstance* wall = Layer(level, int32_t(k)))
        for (double t : ListOf(game_.Real(wall, "wall_type"))) types.push_back(t);
    EXPECT_EQ(types, c.types);
    if (c.line) EXPECT_TRUE(console.Has(c.line)) << console.Text();
    if (c.line && std::string(c.line).find("holds no") == std::string::npos)
      EXPECT_TRUE(console.Has("is damaged: ")) << console.Text();
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
  }
  // A master group is held to the groups of the layer; the wall of group 1 waits for group 0.
  CInstance* level = Layer(game_.First("obj_level_controller"), 0);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(game_.Real(level, "group_master", 1), 0);
}

// Every value is what ini_read_real gives: a real number in full, and 0 for text without a number
// (so a wall type of no number is a square wall, not the default 7), with a line for the latter.
TEST_F(Level, LayoutValuesAreTheRealsTheIniReadGives) {
  ConsoleCapture console;
  CInstance* level = MakeLevel(
      "[max wall]\nmax wall 0,0=1\n[x wall 0,0]\n0=100.1\n[y wall 0,0]\n0=64.7\n[wall type 0,0]\n0=stone\n"
      "[max enemy]\nmax enemy 0,0=1\n[x enemy 0,0]\n0=0.3\n[y enemy 0,0]\n0=9\n[enemy type 0,0]\n0=?\n"
      "[max path]\nmax path 0,0=1\n[x path 0,0]\n0=20\n[y path 0,0]\n0=20\n[path type 0,0]\n0=none\n"
      "[wall delay 0,0]\n0=1e300\n");
  game_.Run(2);
  CInstance* wall = Layer(level, 0);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(ListOf(game_.Real(wall, "wall_type")), (std::vector<double>{33, 100, 50}));
  EXPECT_EQ(ListOf(game_.Real(wall, "elem_x")), (std::vector<double>{100.1, 0.3, 20}));
  EXPECT_EQ(ListOf(game_.Real(wall, "elem_y")), (std::vector<double>{64.7, 9, 20}));
  EXPECT_EQ(game_.Real(wall, "group_delay_time", 0), 1e300);
  EXPECT_EQ(game_.Count("obj_ghostbody_powerup"), 0);
  EXPECT_TRUE(console.Has("[wall type 0,0] 0 = \"stone\" is not a number; 0 is used")) << console.Text();
  EXPECT_TRUE(console.Has("[path type 0,0] 0 = \"none\" is not a number; 0 is used")) << console.Text();
  ExpectNoErrors();
}

TEST_F(Level, AThirdBodyWallMakesAHardBodyAlsoBesideAnother) {
  // Type 6 sets the hard mode and makes the third body; type 17 then makes another.
  Restart();
  game_.SetGlobal("hard_mode", 0);
  game_.SetGlobal("coop_mode", 0);
  CInstance* level = MakeLevel(
      "[max wall]\nmax wall 0,0=3\n[x wall 0,0]\n0=100\n1=200\n2=300\n[y wall 0,0]\n0=100\n1=100\n2=100\n"
      "[wall type 0,0]\n0=0\n1=6\n2=17\n");
  ASSERT_NE(level, nullptr);
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_quorrin_2"), 2);
  EXPECT_EQ(game_.GlobalReal("hard_mode"), 1);
  game_.SetGlobal("hard_mode", 0);
}

TEST_F(Level, SpawnReadsTheRoomsFileOnceAndAMissingOneGivesAnEmptyLevel) {
  CInstance* globals = FrontEnd();
  RunScript(code::pvl_Script_level_controller_spawn, globals);
  ASSERT_EQ(game_.Count("obj_level_controller"), 1);
  CInstance* level = game_.First("obj_level_controller");
  EXPECT_EQ(game_.Text(level, "file"), "room_player_test.ini");
  EXPECT_EQ(game_.Text(level, "temp_ini"), "");
  // A second spawn in the same room keeps the text it has.
  SetText(level, "temp_ini", "[max enemy]\nmax enemy 0,0=1\n[x enemy 0,0]\n0=5\n[y enemy 0,0]\n0=5\n");
  RunScript(code::pvl_Script_level_controller_spawn, globals);
  EXPECT_EQ(game_.Count("obj_level_controller"), 1);
  game_.Run(2);
  EXPECT_EQ(ListOf(game_.Real(level, "wall_list")), std::vector<double>{0});
  ExpectNoErrors();
}

TEST_F(Level, TheFirstLevelsOfChapterOneLoadTheirLayoutFilesWithTheBody) {
  for (const char* room : {"room_art", "room_slow_tide", "room_fader"}) {
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start(room));
    CInstance* level = game_.First("obj_level_controller");
    EXPECT_EQ(game_.Text(level, "file"), std::string(room) + ".ini");
    EXPECT_EQ(game_.GlobalReal("current_chapter"), 1) << room;
    game_.Run(2);
    EXPECT_EQ(ListOf(game_.Real(level, "wall_list")), (std::vector<double>{0, 1, 2})) << room;
    for (int32_t k = 0; k < 3; ++k) EXPECT_GT(game_.Real(Layer(level, k), "num"), 0) << room << " layer " << k;
    EXPECT_EQ(game_.Count("obj_player"), 1) << room;
    game_.Run(30);
    EXPECT_EQ(game_.Text(Layer(level, 0), "state"), "active") << room;
    EXPECT_EQ(game_.GlobalText("gameState"), "active") << room;  // in play, not over at once
    EXPECT_TRUE(game_.Errors().messages.empty()) << room << ": " << game_.Errors().messages.front();
  }
}

// Every record of the tutorials' first layer is drawn once it is spawned, the last ones too: the view
// covers the whole room.
TEST_F(Level, TheTutorialsFirstLayersAreDrawnWhole) {
  for (auto [room, records] : {std::pair{"room_paint_walls_tut", 4}, {"room_turret_tut", 4}}) {
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start(room));
    CInstance* level = game_.First("obj_level_controller");
    game_.Run(40);
    CInstance* layer = Layer(level, 0);
    ASSERT_NE(layer, nullptr) << room;
    std::vector<double> drawn;
    for (int32_t i = 0; i < records; ++i)
      drawn.push_back(game_.Call("ds_list_find_value", {game_.Real(layer, "draw"), double(i)}));
    EXPECT_EQ(drawn, std::vector<double>(size_t(records), 1)) << room;
  }
  ExpectNoErrors();
}

// ---- Layers, death, completion ----

TEST_F(Level, LayersBecomeCurrentOneAfterAnotherAtTheirSteps) {
  CInstance* level = MakeLevel(
      "[max enemy]\nmax enemy 0,0=1\nmax enemy 2,0=1\n[x enemy 0,0]\n0=100\n[y enemy 0,0]\n0=100\n"
      "[x enemy 2,0]\n0=200\n[y enemy 2,0]\n0=200\n");
  game_.Run(2);
  CInstance* first = Layer(level, 0);
  CInstance* second = Layer(level, 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(game_.Text(first, "state"), "queue");
  // A quarter second after creation play starts with the first layer: 15 frames in the room the
  // global controller runs at 60.
  game_.Run(12);
  EXPECT_EQ(game_.GlobalText("gameState"), "pause");
  game_.Run(1);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  EXPECT_EQ(game_.Text(first, "state"), "active");
  EXPECT_EQ(game_.Text(second, "state"), "queue");
  // The first layer is done once it has spawned all its records and has no wall left to paint.
  game_.Set(first, "spawn_cycle_complete", 1);
  game_.Set(first, "active_walls", 0);
  game_.Run(1);
  EXPECT_NE(game_.Text(first, "state"), "active");
  EXPECT_EQ(game_.Real(level, "wall_controller"), 2);
  EXPECT_EQ(game_.Text(second, "state"), "queue");
  game_.Run(1);
  EXPECT_EQ(game_.Text(second, "state"), "active");
  // The last layer done with an enemy alive: not complete until the enemy is gone.
  game_.Set(level, "enemy_count", 1);
  game_.Set(second, "spawn_cycle_complete", 1);
  game_.Set(second, "active_walls", 0);
  game_.Run(2);
  EXPECT_EQ(game_.Real(level, "walls_complete"), 1);
  EXPECT_EQ(game_.Text(level, "state"), "active");
  game_.Set(level, "enemy_count", 0);
  game_.Run(1);
  EXPECT_EQ(game_.Text(level, "state"), "complete");
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  ExpectNoErrors();
}

TEST_F(Level, DeathThenRestartRestoresTheLevel) {
  const std::string layout =
      "[max enemy]\nmax enemy 1,0=1\nmax enemy 3,0=1\n[x enemy 1,0]\n0=100\n[y enemy 1,0]\n0=100\n"
      "[x enemy 3,0]\n0=200\n[y enemy 3,0]\n0=200\n";
  CInstance* level = MakeLevel(layout);
  const std::string read = game_.Text(level, "temp_ini");
  EXPECT_NE(read.find("max enemy 3,0"), std::string::npos);
  game_.Run(30);
  ASSERT_EQ(game_.GlobalText("gameState"), "active");
  game_.SetGlobal("gameState", "dead");
  game_.Run(20);
  // The death effects run once per life, however long it lasts.
  EXPECT_EQ(game_.Count("obj_youDied"), 1);
  EXPECT_EQ(game_.Count("obj_screenShake"), 1);
  EXPECT_EQ(game_.Real(level, "dead"), 1);
  EXPECT_EQ(game_.Real(level, "num_of_restarts"), 0);
  // The death screen's sound controller holds four emitters; the restart frees them.
  ASSERT_EQ(game_.Count("obj_level_complete_controller"), 1);
  CInstance* sounds = game_.First("obj_level_complete_controller");
  std::vector<double> emitters;
  for (const char* name : {"s_emit1", "s_emit2", "s_emit3", "s_emit4"}) {
    emitters.push_back(game_.Real(sounds, name));
    EXPECT_EQ(game_.Call("audio_emitter_exists", {emitters.back()}), 1) << name;
  }
  // Enter restarts the room once; the level is built again from the text it kept.
  Input enter;
  enter.keys = {kEnter};
  game_.Run(1, enter);
  level = game_.First("obj_level_controller");  // persistent instances move into the restarted room
  EXPECT_EQ(game_.Real(level, "num_of_restarts"), 1);
  EXPECT_EQ(game_.Text(level, "temp_ini"), read);
  EXPECT_EQ(game_.GlobalText("gameState"), "pause");
  EXPECT_EQ(game_.Real(level, "dead"), 0);
  EXPECT_EQ(game_.Count("obj_youDied"), 0);
  for (double emitter : emitters) EXPECT_EQ(game_.Call("audio_emitter_exists", {emitter}), 0) << emitter;
  game_.Run(2);
  EXPECT_EQ(ListOf(game_.Real(level, "wall_list")), (std::vector<double>{1, 3}));
  EXPECT_EQ(game_.Count("obj_wall_controller"), 2);
  game_.Run(28);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  EXPECT_EQ(game_.Real(level, "restarting"), 0);
  EXPECT_EQ(game_.Real(level, "num_of_restarts"), 1);
  ExpectNoErrors();
}

TEST_F(Level, ASecondRestartInputBeforeTheRestartCountsOnce) {
  CInstance* level = MakeLevel("");
  game_.Run(30);
  game_.SetGlobal("gameState", "dead");
  game_.Run(1);
  RunScript(code::pvl_Script_level_controller_gamestate_dead, level);  // no input: nothing
  EXPECT_EQ(game_.Real(level, "restarting"), 0);
  game_.Set(level, "restarting", 1);  // a restart already asked for
  Input enter;
  enter.keys = {kEnter};
  game_.Run(1, enter);
  EXPECT_EQ(game_.Real(level, "num_of_restarts"), 0);
  ExpectNoErrors();
}

TEST_F(Level, CompletionAfterTheLastLayerRecordsItAndEnterLeadsOn) {
  // A player's first game, with no level of the first chapter beaten, whatever earlier games of the
  // process saved.
  game_.ForgetTheSavedGame();
  const double globals = game_.Real(FrontEnd(), "id");
  game_.SetGlobal("current_chapter", 1);
  game_.SetGlobal("current_level", 3);
  CInstance* level = MakeLevel("");
  game_.Run(30);
  // No layer: the level is complete in its first step of play.
  EXPECT_EQ(game_.Text(level, "state"), "complete");
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  EXPECT_EQ(game_.Count("obj_pressA"), 1);
  EXPECT_EQ(game_.Count("obj_vibration"), 1);
  EXPECT_EQ(game_.GlobalReal("softgame_chapter1_levels_complete"), 1);
  EXPECT_EQ(game_.GlobalReal("current_level"), 4);
  EXPECT_EQ(game_.GlobalReal("last_level"), 4);
  EXPECT_EQ(game_.GlobalReal("last_chapter"), 1);
  game_.Run(10);
  EXPECT_EQ(game_.Count("obj_pressA"), 1);  // the sequence starts once
  // No room follows the test room: Enter goes to the game's first room at once.
  Input enter;
  enter.keys = {kEnter};
  game_.Run(1, enter);
  // (Persistent instances move into the new room: they are looked up again. The first room places
  // a global controller of its own, so the one that travelled is found by its id.)
  ASSERT_NE(game_.Find(globals), nullptr);
  EXPECT_EQ(game_.Real(game_.Find(globals), "blackout"), 1);
  level = game_.First("obj_level_controller");
  EXPECT_EQ(game_.Real(level, "room"), game_.Real(level, "room_first"));
  ExpectNoErrors();
}

TEST_F(Level, CompletionKeepsTheBestTimeAndCountsAFirstCompletionOnce) {
  game_.SetGlobal("current_chapter", 2);
  game_.SetGlobal("current_level", 5);
  game_.SetGlobal("chap2_max_levels", 11);
  // The soft game, with no level of the second chapter beaten and no time kept for this one, whatever
  // earlier games of the process played.
  game_.SetGlobal("hard_mode", 0);
  game_.SetGlobal("softgame_chapter2_levels_complete", 0);
  game_.SetGlobalElement("chap_room", 2 * ARRAY_ROW_STRIDE + 5, 0);
  game_.SetGlobalElement("best_time", 2 * ARRAY_ROW_STRIDE + 5, 0);
  CInstance* level = MakeLevel("");
  game_.Set(level, "current_level_timer", 600);
  RunScript(code::pvl_Script_level_controller_complete_controller, level);
  RunScript(code::pvl_Script_level_controller_complete_controller, level);  // once only
  EXPECT_EQ(game_.GlobalReal("softgame_chapter2_levels_complete"), 1);
  EXPECT_EQ(game_.GlobalReal("current_level"), 6);
  // The same level again, slower: the counter and the best time stay.
  game_.SetGlobal("current_level", 5);
  game_.Set(level, "shake", 0);
  game_.Set(level, "current_level_timer", 900);
  RunScript(code::pvl_Script_level_controller_complete_controller, level);
  EXPECT_EQ(game_.GlobalReal("softgame_chapter2_levels_complete"), 1);
  EXPECT_EQ(game_.GlobalReal("current_level"), 6);
  // Faster: a new best time.
  game_.SetGlobal("current_level", 5);
  game_.Set(level, "shake", 0);
  game_.Set(level, "current_level_timer", 300);
  RunScript(code::pvl_Script_level_controller_complete_controller, level);
  RValue out{};
  out.kind = KIND_UNDEFINED;
  RValue_GetArrayElement(&out, Run_GlobalObject->GetSlot(Variable_FindGlobalSlot("best_time")),
                         2 * ARRAY_ROW_STRIDE + 5);
  EXPECT_EQ(RValue_ToReal(&out), 5);
  RValue_Free(&out);
  ExpectNoErrors();
}

// A hard chapter's tally that reaches a mark awards its achievement and, on the consoles, the trophy
// that goes with it (the achievement script asks no service there): the 15th level of chapter 4
// trophy 3, its 25th trophy 4, the 25th of chapter 5 trophy 5; a tally between marks awards nothing.
TEST_F(Level, AHardChaptersTallyAtAMarkAwardsItsTrophyOnTheConsoles) {
  struct Case {
    double os;
    int32_t chapter, done;  // levels of the chapter completed before this one
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {14, 4, 14, {"psn_unlock_trophy 0 3"}},
      {12, 4, 24, {"psn_unlock_trophy 0 4"}},
      {14, 5, 24, {"psn_unlock_trophy 0 5"}},
      {1, 4, 14, {"steam_get_achievement HG15", "steam_set_achievement HG15"}},
      {1, 5, 24, {"steam_get_achievement HGPLUS25", "steam_set_achievement HGPLUS25"}},
      {14, 4, 9, {}},
  };
  CInstance* level = MakeLevel("");
  ASSERT_NE(level, nullptr);
  auto setChapter = [&](int32_t chapter, int32_t done) {
    for (int32_t i = 0; i < 25; ++i) game_.SetGlobalElement("chap_room", chapter * ARRAY_ROW_STRIDE + i, i < done);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "os_type " << k.os << ", chapter " << k.chapter << ", " << k.done
                                    << " levels done before");
    ReplacedBuiltin trophy("psn_unlock_trophy", RecordTrophy), up("steam_initialised", ServiceUp),
        stats("steam_stats_ready", ServiceUp), get("steam_get_achievement", RecordGet),
        set("steam_set_achievement", RecordSet);
    PlatformCode os(k.os);
    game_.SetGlobal("hard_mode", 0);
    game_.SetGlobal("chap4_max_levels", 25);
    game_.SetGlobal("chap5_max_levels", 25);
    setChapter(k.chapter, k.done);
    game_.SetGlobal("current_chapter", k.chapter);
    game_.SetGlobal("current_level", k.done);
    game_.Set(level, "shake", 0);
    g_platformCalls.clear();
    RunScript(code::pvl_Script_level_controller_complete_controller, level);
    EXPECT_EQ(g_platformCalls, k.calls);
    EXPECT_EQ(game_.GlobalReal(k.chapter == 4 ? "chap4_levels_complete" : "chap5_levels_complete"), k.done + 1);
  }
  // No later award from the global controller's alarm, and no hard chapter left completed.
  for (CInstance* globals : game_.Instances("obj_globalvars")) game_.Set(globals, "alarm", -1, 10);
  setChapter(4, 0);
  setChapter(5, 0);
  ExpectNoErrors();
}

TEST_F(Level, PauseFreezesTheLevelAndUnpauseResumesIt) {
  FrontEnd();  // with the language holder, whose texts and fonts the pause menu draws with
  CInstance* level = MakeLevel("");
  game_.Set(level, "mode", 0);  // keeps the empty level from completing
  game_.Run(10);
  EXPECT_EQ(game_.Real(level, "current_level_timer"), 0);  // the timer waits while the level is set up
  game_.Run(21);
  EXPECT_GT(game_.Real(level, "current_level_timer"), 0);
  // Each step of play adds the room's speed times the step's length in seconds.
  const double step = game_.Real(level, "room_speed") * game_.GlobalReal("dt_steady");
  EXPECT_GT(step, 0);
  // The room's pause menu freezes every instance but itself; Escape again resumes the level.
  CInstance* menu = game_.First("obj_pause_control");
  game_.Run(1, KeysHeld({kEscape}));
  const double running = game_.Real(level, "current_level_timer");
  EXPECT_EQ(game_.GlobalReal("paused"), 1);
  EXPECT_EQ(game_.Count("obj_level_controller"), 0);  // deactivated
  game_.Run(60);
  EXPECT_EQ(game_.Real(level, "current_level_timer"), running);
  game_.Run(1, KeysHeld({kEscape}));
  EXPECT_EQ(game_.GlobalReal("paused"), 0);
  EXPECT_EQ(game_.Text(menu, "state"), "paused");
  EXPECT_EQ(game_.Count("obj_level_controller"), 1);
  const double resumed = game_.Real(level, "current_level_timer");
  game_.Run(1);
  EXPECT_NEAR(game_.Real(level, "current_level_timer"), resumed + step, 1e-9);
  ExpectNoErrors();
}

// ---- Music ----

TEST_F(Level, MusicChangesScheduleTheOldTracksStopAtTheEndOfItsFade) {
  // The global controller fills the music table when it is made.
  CInstance* globals = FrontEnd();
  EXPECT_EQ(game_.GlobalReal("music_current_track"), 139);
  EXPECT_EQ(game_.GlobalReal("stop_sound"), 139);
  const double soundList = game_.Real(globals, "sound_list"), timers = game_.Real(globals, "sound_list_timer");
  // The level rooms' track, entry 2 of the table.
  RunScript(code::pvl_Script_music_change_track, globals, {112, 0, 0, 1});
  EXPECT_EQ(game_.GlobalReal("music_current_track"), 112);
  EXPECT_EQ(ListOf(soundList), std::vector<double>{139});
  EXPECT_EQ(ListOf(timers), std::vector<double>{0});
  RunScript(code::pvl_Script_music_change_track, globals, {109, 1500, 2000, 1});
  EXPECT_EQ(game_.GlobalReal("music_current_track"), 109);
  EXPECT_EQ(ListOf(soundList), (std::vector<double>{139, 112}));
  const double delay = 1.5 * game_.Real(globals, "room_speed");  // the fade-out's steps
  EXPECT_EQ(ListOf(timers), (std::vector<double>{0, delay}));
  // The global controller stops each old track when its delay is over.
  game_.Run(2);
  EXPECT_EQ(ListOf(soundList), std::vector<double>{112});
  EXPECT_EQ(game_.Call("audio_is_playing", {112}), 1);  // fading out
  game_.Run(int32_t(delay));
  EXPECT_TRUE(ListOf(soundList).empty());
  // The stopped track's voice goes with the frame after its decoding thread has let the sound go.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (game_.Call("audio_is_playing", {112}) == 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    game_.Run(1);
  }
  EXPECT_EQ(game_.Call("audio_is_playing", {112}), 0);
  EXPECT_EQ(game_.Call("audio_is_playing", {109}), 1);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
