// The level editor's rectangle wall tool and enemy tool in the editor room, driven by the mouse and
// the keys as a user drives them: painting and clearing cells, the group settings, the enemy types,
// the working level file F4 writes and the tools read back (also when it is damaged), what the wall
// tool draws; and a level edited from scratch that the build room loads and plays to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "LevelEnemies.h"
#include "LevelRoom.h"
#include "buffer/Buffer_SaveArea.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

constexpr int32_t kF1 = 112, kF3 = 114, kF4 = 115, kF6 = 117, kF7 = 118, kF8 = 119, kF9 = 120, kF10 = 121;
constexpr int32_t kH = 72, kJ = 74, kK = 75, kO = 79, kP = 80, kN = 78, kDelete = 46, kFive = 53;
constexpr int32_t kZ = 90, kSpace = 32;
constexpr int32_t kD = 68, kF = 70, kC = 67, kV = 86, kHome = 36, kPageUp = 33, kEnd = 35, kPageDown = 34;
constexpr int32_t kStride = 32000;
constexpr int32_t kBuildRoom = 3;

// The working level file as sections of keys and their texts (the quotes taken off).
using IniText = std::map<std::string, std::map<std::string, std::string>>;

class EditorWalls : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    SetLevelFlowGlobals();
    std::remove(WorkingFile().c_str());
    StartEditor();
  }
  void TearDown() override {
    std::remove(WorkingFile().c_str());
    game_.SetGlobal("editor_currentlayer", 0.0);
    game_.SetGlobal("editor_currentgroup", 0.0);
    game_.SetGlobal("editor_current_subgroup", 0.0);
    game_.RemoveLevelLeftovers();
  }
  static std::string WorkingFile() { return LoadSave_SaveDirectory() + "room_test_group.ini"; }

  void StartEditor() {
    ASSERT_TRUE(game_.Start("room_level_editor"));
    walls_ = game_.First("obj_rectangle_editor");
    enemies_ = game_.First("obj_enemy_editor_grid");
  }
  // One press: the keys down for a frame, then up for a frame.
  void Press(std::initializer_list<int32_t> keys) {
    game_.Run(1, KeysHeld(keys));
    game_.Run(1);
  }
  void PressTimes(int32_t key, int32_t times) {
    for (int32_t n = 0; n < times; ++n) Press({key});
  }
  // A click at room pixel (x, y) with the view at the room's corner: the buttons down for a frame,
  // then up.
  void Click(int32_t x, int32_t y, uint32_t buttons = kMouseLeft, std::set<int32_t> keys = {}) {
    Input down = Mouse(x, y, buttons);
    down.keys = keys;
    game_.Run(1, down);
    game_.Run(1, Mouse(x, y));
  }
  // The record of layer k, group g of a tool.
  CInstance* Group(CInstance* tool, int32_t k, int32_t g) {
    CInstance* layer = game_.Find(game_.Real(tool, "layer", k));
    return game_.Find(game_.Real(layer, "group", g));
  }
  double CellOf(CInstance* group, const char* array, int32_t j, int32_t i) {
    return game_.Real(group, array, j * kStride + i);
  }
  // The marked cells of a group, [column, row] in reading order.
  std::vector<std::pair<int32_t, int32_t>> Marked(CInstance* group, const char* array) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < 23; ++i)
      for (int32_t j = 0; j < 40; ++j)
        if (CellOf(group, array, j, i) > 0.5) cells.emplace_back(j, i);
    return cells;
  }
  IniText ReadWorkingFile() {
    IniText ini;
    std::ifstream in(WorkingFile());
    std::string line, section;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
        section = line.substr(1, line.size() - 2);
        ini[section];
        continue;
      }
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string value = line.substr(eq + 1);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      ini[section][line.substr(0, eq)] = value;
    }
    return ini;
  }
  void ExpectNoErrorsHere(const char* when) {
    ASSERT_TRUE(game_.Errors().messages.empty()) << when << ": " << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }

  CInstance* walls_ = nullptr;
  CInstance* enemies_ = nullptr;
};

// ---- The rectangle tool ----

TEST_F(EditorWalls, StartsOffWithEmptyRecordsOverTheRoomsGrid) {
  EXPECT_EQ(game_.Real(walls_, "active"), 0);
  EXPECT_EQ(game_.Real(walls_, "num_of_rect_wide"), 40);
  EXPECT_EQ(game_.Real(walls_, "num_of_rect_high"), 22.5);
  EXPECT_EQ(game_.Real(walls_, "current_room_type"), 99);
  EXPECT_EQ(game_.Real(walls_, "audio_delay"), game_.GlobalElement("delay_sound", 0));
  const double images[] = {108, 88, 87, 92, 36, 28, 32, 29, 31, 106, 30, 35, 107, 9, 39, 40, 90, 33, 102};
  for (int32_t t = 0; t < 19; ++t) EXPECT_EQ(game_.Real(walls_, "wall_image", t), images[t]) << t;
  // Its own records and the enemy tool's, each 16 layers of 16 groups.
  for (CInstance* tool : {walls_, enemies_}) {
    CInstance* layer = game_.Find(game_.Real(tool, "layer", 15));
    ASSERT_NE(layer, nullptr);
    CInstance* last = Group(tool, 15, 15);
    ASSERT_NE(last, nullptr);
    // Row 22 is the last of the 22.5 rows, column 39 the last of 40.
    EXPECT_EQ(CellOf(last, "pos_x", 39, 22), 39 * 32);
    EXPECT_EQ(CellOf(last, "pos_y", 39, 22), 22 * 32);
  }
  EXPECT_NE(Group(walls_, 3, 4), Group(enemies_, 3, 4));
  EXPECT_EQ(game_.Real(game_.Find(game_.Real(walls_, "layer", 7)), "room_type"), 99);
  EXPECT_EQ(game_.Real(Group(walls_, 2, 5), "subgroup_master"), 0);
  EXPECT_EQ(game_.Real(enemies_, "grid_w"), 40);
  EXPECT_EQ(game_.Real(enemies_, "grid_h"), 22.5);
  EXPECT_EQ(game_.Real(enemies_, "side_length"), 32);
  EXPECT_EQ(game_.Real(walls_, "enemy_editor"), game_.Real(enemies_, "id"));
  ExpectNoErrorsHere("on start");
}

TEST_F(EditorWalls, TheMousePaintsAndClearsTheCurrentGroupsCellsInsideTheGrid) {
  Press({kF1});
  ASSERT_EQ(game_.Real(walls_, "active"), 1);
  CInstance* g0 = Group(walls_, 0, 0);
  PressTimes(kO, 3);
  Click(70, 10);  // cell [2, 0], wall type 3
  EXPECT_EQ(CellOf(g0, "rect_active", 2, 0), 1);
  EXPECT_EQ(CellOf(g0, "type", 2, 0), 3);
  Click(70, 10, kMouseRight);
  EXPECT_EQ(CellOf(g0, "rect_active", 2, 0), 0);
  EXPECT_EQ(CellOf(g0, "type", 2, 0), 0);
  Click(70, 10, kMouseLeft | kMouseRight);  // both buttons: filled and cleared in one step
  EXPECT_EQ(CellOf(g0, "rect_active", 2, 0), 0);
  // Dragging fills every cell the pointer passes, one a step; in the last row too (row 22 of 22.5).
  for (int32_t x = 0; x < 5 * 32; x += 32) game_.Run(1, Mouse(x + 5, 710, kMouseLeft));
  game_.Run(1, Mouse(300, 710));
  EXPECT_EQ(Marked(g0, "rect_active"),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 22}, {1, 22}, {2, 22}, {3, 22}, {4, 22}}));
  // Only the current group: group 1 of layer 0 is untouched, and so is layer 1.
  Press({kF8});
  Click(100, 100);
  EXPECT_EQ(CellOf(Group(walls_, 0, 1), "rect_active", 3, 3), 1);
  EXPECT_EQ(CellOf(g0, "rect_active", 3, 3), 0);
  EXPECT_EQ(CellOf(Group(walls_, 1, 1), "rect_active", 3, 3), 0);

  // Outside the grid nothing is marked and nothing fails: with the wide view centred on the room
  // (Z, then Space) the window's corners lie left of and above, and right of and below the room.
  Press({kZ});
  Press({kSpace});
  CInstance* g1 = Group(walls_, 0, 1);
  const size_t before = Marked(g1, "rect_active").size();
  for (const auto& [x, y] : {std::pair<int32_t, int32_t>{10, 10}, {1270, 710}, {10, 710}, {1270, 10}}) {
    Click(x, y);
    EXPECT_EQ(Marked(g1, "rect_active").size(), before)
        << x << " " << y << " is room " << game_.Real(walls_, "mouse_x") << " " << game_.Real(walls_, "mouse_y");
  }
  ExpectNoErrorsHere("after the clicks outside");

  // O and P wrap through the 19 wall types; switched off, the tool paints nothing.
  game_.Set(walls_, "current_id", 18);
  Press({kO});
  EXPECT_EQ(game_.Real(walls_, "current_id"), 0);
  Press({kP});
  EXPECT_EQ(game_.Real(walls_, "current_id"), 18);
  Press({kF1});
  Click(200, 200);
  EXPECT_EQ(CellOf(g1, "rect_active", 6, 6), 0);
}

TEST_F(EditorWalls, KeysSetTheCurrentGroupsSettingsWithinTheirRanges) {
  Press({kF1});
  CInstance* g0 = Group(walls_, 0, 0);
  CInstance* layer0 = game_.Find(game_.Real(walls_, "layer", 0));
  struct Case {
    const char* what;
    int32_t key, times;
    const char* variable;
    double start, want;
  };
  const Case cases[] = {
      {"5 runs 1 to 9, then 0", kFive, 10, "current_room_type", 0, 0},
      {"Delete runs 1, then 0", kDelete, 2, "current_animation_type", 0, 0},
      // The delays have no bounds: below 0 they go on negative, and past a million.
      {"D three times from 100 gives -200", kD, 3, "current_delay", 100, -200},
      {"F past a million", kF, 1, "current_delay", 1000000, 1000100},
      {"F adds 100", kF, 2, "current_delay", 100, 300},
      {"C twice from 100 gives -100", kC, 2, "current_leadup", 100, -100},
      {"V adds 100", kV, 1, "current_leadup", 0, 100},
      {"Home wraps to 66", kHome, 1, "current_delay_sound", 0, 66},
      {"Page Up wraps to 0", kPageUp, 1, "current_delay_sound", 66, 0},
      {"End wraps to 66", kEnd, 1, "current_leadup_sound", 0, 66},
      {"Page Down wraps to 0", kPageDown, 1, "current_leadup_sound", 66, 0},
  };
  for (const Case& k : cases) {
    game_.Set(walls_, k.variable, k.start);
    PressTimes(k.key, k.times);
    EXPECT_EQ(game_.Real(walls_, k.variable), k.want) << k.what;
  }
  // Each went into the group or the layer.
  EXPECT_EQ(game_.Real(layer0, "room_type"), 0);
  EXPECT_EQ(game_.Real(g0, "delay"), 300);
  EXPECT_EQ(game_.Real(g0, "delay_leadup"), 100);
  EXPECT_EQ(game_.Real(g0, "delay_sound"), 0);
  EXPECT_EQ(game_.Real(g0, "delay_leadup_sound"), 0);
  EXPECT_GE(game_.Real(walls_, "audio_leadup"), 0);  // the preview's sound instance

  // A subgroup's master stays within 0 to 15; H needs more than one group.
  Press({kF9});
  EXPECT_EQ(game_.Real(g0, "subgroup_master"), 0);  // not a subgroup yet
  Press({kH});
  EXPECT_EQ(game_.Real(g0, "subgroup"), 1);
  Press({kF9});
  EXPECT_EQ(game_.Real(g0, "subgroup_master"), 0);
  PressTimes(kF10, 17);
  EXPECT_EQ(game_.Real(g0, "subgroup_master"), 15);
  EXPECT_EQ(game_.GlobalReal("editor_current_subgroup"), 15);
  Press({kH});
  EXPECT_EQ(game_.Real(g0, "subgroup"), 0);
  EXPECT_EQ(game_.Real(g0, "subgroup_master"), 15);

  // The tool's delay carries to the next group: F there stores 400.
  Press({kF8});
  Press({kF});
  EXPECT_EQ(game_.Real(Group(walls_, 0, 1), "delay"), 400);
  // J switches the enemy tool while this tool is on; once it is off the enemy tool goes off too.
  Press({kJ});
  EXPECT_EQ(game_.Real(enemies_, "active"), 1);
  Press({kF1});
  EXPECT_EQ(game_.Real(enemies_, "active"), 0);
  ExpectNoErrorsHere("after the keys");
}

TEST_F(EditorWalls, F4WritesEachGroupsWallsSettingsAndEveryLayersRoomType) {
  Press({kF1});
  Click(0 * 32 + 5, 1 * 32 + 5);  // [0, 1]
  Click(2 * 32 + 5, 0 * 32 + 5);  // [2, 0]
  Press({kF});                    // 100
  PressTimes(kD, 3);              // -200: the delay goes below 0 and is written so
  Press({kF1});                   // written whether the tool is on or off
  Press({kF4});
  IniText ini = ReadWorkingFile();
  // The group's walls in reading order: [2, 0] is wall 0, [0, 1] wall 1.
  const std::map<std::string, std::map<std::string, std::string>> want = {
      {"width wall 0,0 active", {{"0", "2.000000"}, {"1", "0.000000"}}},
      {"height wall 0,0 active", {{"0", "0.000000"}, {"1", "1.000000"}}},
      {"x wall 0,0", {{"0", "64.000000"}, {"1", "0.000000"}}},
      {"y wall 0,0", {{"0", "0.000000"}, {"1", "32.000000"}}},
      {"wall type 0,0", {{"0", "0.000000"}, {"1", "0.000000"}}},
      {"wall delay 0,0", {{"0", "-200.000000"}}},
      {"subgroup 0,0", {{"0", "0.000000"}}},
      {"subgroup master 0,0", {{"0", "0.000000"}}},
      {"wall delay sound 0,0", {{"0", "0.000000"}}},
      {"wall delay leadup 0,0", {{"0", "0.000000"}}},
      {"wall delay leadup sound 0,0", {{"0", "0.000000"}}},
      {"wall animation type 0,0", {{"0", "0.000000"}}},
  };
  for (const auto& [section, keys] : want) EXPECT_EQ(ini[section], keys) << section;
  EXPECT_EQ(ini["max wall"], (std::map<std::string, std::string>{{"max wall 0,0", "2.000000"}}));
  for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(ini["room type " + std::to_string(k)]["0"], "99.000000") << k;
  // A group without walls has no sections.
  EXPECT_EQ(ini.count("x wall 0,1"), 0u);
  EXPECT_EQ(ini.count("wall delay 0,1"), 0u);

  // A second F4 after a wall is cleared rewrites the group from scratch.
  Press({kF1});
  Click(2 * 32 + 5, 5, kMouseRight);
  Press({kF4});
  ini = ReadWorkingFile();
  EXPECT_EQ(ini["x wall 0,0"], (std::map<std::string, std::string>{{"0", "0.000000"}}));
  EXPECT_EQ(ini["max wall"]["max wall 0,0"], "1.000000");
}

// The walls of the current layer are drawn with their group's number, whether the tool is on or
// not; the grid lines only while it is on. The drawing's loop counters end where their loops do.
TEST_F(EditorWalls, DrawsTheCurrentLayersWallsAndItsGridWhileOn) {
  CInstance* g2 = Group(walls_, 0, 2);
  game_.Set(g2, "rect_active", 1, 3 * kStride + 2);                   // [3, 2], wall type 0
  game_.Set(Group(walls_, 1, 0), "rect_active", 1, 5 * kStride + 2);  // another layer's wall
  game_.SetGlobal("wallColor", 0x0000FF);
  game_.Run(1);
  auto rgb = [&](int32_t x, int32_t y) { return game_.Pixel(x, y) >> 8; };
  // The room's picture under the tool changes its shade from frame to frame: each frame's grid line
  // is told from the picture between the lines of that frame.
  const uint32_t background = rgb(600, 500);
  // Inside the cell, away from the group number at its corner: the wall's white picture.
  EXPECT_EQ(rgb(3 * 32 + 26, 2 * 32 + 26), 0xFFFFFFu);
  EXPECT_EQ(rgb(5 * 32 + 26, 2 * 32 + 26), background);
  auto onLine = [&] { return rgb(32 * 10, 300); };
  auto betweenLines = [&] { return rgb(32 * 10 + 16, 300 + 3); };
  EXPECT_EQ(onLine(), betweenLines());  // off: no grid
  Press({kF1});
  EXPECT_NE(onLine(), betweenLines());
  Press({kF3});
  EXPECT_EQ(onLine(), betweenLines());
  // The loops over the layers, groups, rows and columns leave their counters at their ends.
  for (const char* counter : {"k", "g", "i", "j"}) game_.Set(walls_, counter, -1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(walls_, "k"), game_.Real(walls_, "max_layers"));
  EXPECT_EQ(game_.Real(walls_, "g"), game_.Real(walls_, "max_groups"));
  // A loop from 0 while below its bound ends at the first whole number not below it.
  EXPECT_EQ(game_.Real(walls_, "i"), std::ceil(game_.Real(walls_, "num_of_rect_high")));
  EXPECT_EQ(game_.Real(walls_, "j"), std::ceil(game_.Real(walls_, "num_of_rect_wide")));
  ExpectNoErrorsHere("drawing");
}

// What F4 wrote comes back when the room starts again; a damaged working file loads what it can
// without running long, marking nothing outside the grid and keeping every setting in its range.
TEST_F(EditorWalls, TheWorkingFileComesBackAndADamagedOneLoadsSafely) {
  Press({kF1});
  Press({kF6});  // layer 1
  Press({kFive});
  Press({kO});
  Click(5 * 32 + 1, 7 * 32 + 1);
  Press({kH});
  Press({kF10});
  Press({kF});
  Press({kC});  // a lead-up below 0 comes back as it was written
  Press({kPageUp});
  Press({kJ});
  Press({kK});
  Press({kO});
  Click(9 * 32 + 1, 3 * 32 + 1);  // a turret, id 101, in layer 1, group 0
  Press({kF4});
  StartEditor();
  CInstance* g = Group(walls_, 1, 0);
  EXPECT_EQ(Marked(g, "rect_active"), (std::vector<std::pair<int32_t, int32_t>>{{5, 7}}));
  EXPECT_EQ(CellOf(g, "type", 5, 7), 1);
  EXPECT_EQ(game_.Real(game_.Find(game_.Real(walls_, "layer", 1)), "room_type"), 0);
  EXPECT_EQ(game_.Real(game_.Find(game_.Real(walls_, "layer", 0)), "room_type"), 99);
  for (const auto& [field, value] : std::map<std::string, double>{
           {"subgroup", 1}, {"subgroup_master", 1}, {"delay", 100}, {"delay_sound", 1}, {"delay_leadup", -100}})
    EXPECT_EQ(game_.Real(g, field), value) << field;
  CInstance* e = Group(enemies_, 1, 0);
  EXPECT_EQ(Marked(e, "enemy_active"), (std::vector<std::pair<int32_t, int32_t>>{{9, 3}}));
  EXPECT_EQ(CellOf(e, "enemy_type", 9, 3), 101);
  EXPECT_EQ(CellOf(e, "enemy_draw_image", 9, 3), 1);

  // Counts of a billion and below zero, cells outside the grid, unknown types and settings beyond
  // their ranges.
  std::ofstream(WorkingFile(), std::ios::binary | std::ios::trunc)
      << "[max wall]\nmax wall 0,0=1000000000\nmax wall 0,1=-5\nmax wall 0,2=nan\n"
         "[width wall 0,0 active]\n0=3\n1=-4\n2=40\n3=1e9\n4=6\n5=7\n"
         "[height wall 0,0 active]\n0=4\n1=2\n2=1\n3=1\n4=23\n5=8\n"
         "[wall type 0,0]\n0=5\n5=25\n"
         "[subgroup master 0,0]\n0=99\n[wall delay 0,0]\n0=-300\n[wall delay sound 0,0]\n0=400\n"
         "[room type 0]\n0=1e300\n"
         "[max enemy]\nmax enemy 0,0=1e9\nmax enemy 0,3=2\n"
         "[width enemy 0,0 active]\n0=-1\n1=2\n[height enemy 0,0 active]\n0=0\n1=2\n"
         "[enemy type 0,0]\n1=50\n2=4\n[enemy draw image 0,0]\n2=0\n"
         "[width enemy 0,3 active]\n0=1\n1=39\n[height enemy 0,3 active]\n0=1\n1=22\n"
         "[enemy type 0,3]\n0=115\n1=20\n[enemy draw image 0,3]\n0=1\n1=0\n";
  StartEditor();
  ExpectNoErrorsHere("loading the damaged file");
  g = Group(walls_, 0, 0);
  // Entry 0 is the one sound wall; the missing entries beyond 5 read cell [0, 0] with type 0.
  EXPECT_EQ(Marked(g, "rect_active"), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 4}}));
  EXPECT_EQ(CellOf(g, "type", 3, 4), 5);
  EXPECT_EQ(Marked(Group(walls_, 0, 1), "rect_active").size(), 0u);
  EXPECT_EQ(Marked(Group(walls_, 0, 2), "rect_active").size(), 0u);
  EXPECT_EQ(game_.Real(g, "subgroup_master"), 0);
  EXPECT_EQ(game_.Real(g, "delay"), -300);  // below 0, as the keys can leave a delay
  EXPECT_EQ(game_.Real(g, "delay_sound"), 0);
  EXPECT_EQ(game_.Real(game_.Find(game_.Real(walls_, "layer", 0)), "room_type"), 0);
  // Enemies: the entries beyond the file's read as orange at [0, 0]; the unknown type is skipped.
  EXPECT_EQ(Marked(Group(enemies_, 0, 0), "enemy_active"), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
  CInstance* e3 = Group(enemies_, 0, 3);
  EXPECT_EQ(Marked(e3, "enemy_active"), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {39, 22}}));
  EXPECT_EQ(CellOf(e3, "enemy_type", 39, 22), 20);
  // The enemy tool's column, row and loop counter stay as its loading leaves them: the last entry
  // read (layer 0, group 3, entry 1), and the last group's loop, which had no entry to read.
  EXPECT_EQ(game_.Real(enemies_, "a"), 39);
  EXPECT_EQ(game_.Real(enemies_, "b"), 22);
  EXPECT_EQ(game_.Real(enemies_, "i"), 0);
  // What the tools write from it passes the level reader.
  Press({kF4});
  IniText ini = ReadWorkingFile();
  EXPECT_EQ(ini["max wall"]["max wall 0,0"], "2.000000");
  EXPECT_EQ(ini["subgroup master 0,0"]["0"], "0.000000");
  EXPECT_EQ(ini["max enemy"]["max enemy 0,3"], "2.000000");
}

// ---- The enemy tool ----

TEST_F(EditorWalls, TheEnemyToolChoosesPlacesAndWritesEveryType) {
  Press({kF1});
  Press({kJ});
  ASSERT_EQ(game_.Real(enemies_, "active"), 1);
  // P on orange wraps to the snake, O back to orange; K turns to the turrets and back.
  struct Case {
    std::set<int32_t> keys;
    double selector, id;
  };
  const Case cases[] = {{{kP}, 0, 20},  {{kO}, 0, 0}, {{kK}, 1, 100},     {{kP}, 1, 115},
                        {{kO}, 1, 100}, {{kK}, 0, 0}, {{kK, kO}, 1, 101}, {{kK}, 0, 0}};
  for (const Case& k : cases) {
    game_.Run(1, [&] {
      Input in;
      in.keys = k.keys;
      return in;
    }());
    game_.Run(1);
    EXPECT_EQ(game_.Real(enemies_, "turret_mobile_selector"), k.selector);
    EXPECT_EQ(game_.Real(enemies_, "current_id"), k.id);
  }
  // Every mobile type along row 2, every turret along row 4 of group 2 in layer 1; O and the click
  // in the same step place the next type.
  Press({kF6});
  Press({kF8});
  Press({kF8});
  CInstance* group = Group(enemies_, 1, 2);
  for (int32_t id = 0; id < 21; ++id)
    Click(id * 32 + 8, 2 * 32 + 8, kMouseLeft, id > 0 ? std::set<int32_t>{kO} : std::set<int32_t>{});
  Press({kK});
  for (int32_t id = 100; id < 116; ++id)
    Click((id - 100) * 32 + 8, 4 * 32 + 8, kMouseLeft, id > 100 ? std::set<int32_t>{kO} : std::set<int32_t>{});
  for (int32_t id = 0; id < 21; ++id) {
    EXPECT_EQ(CellOf(group, "enemy_type", id, 2), id);
    EXPECT_EQ(CellOf(group, "enemy_draw_image", id, 2), 0);
  }
  for (int32_t id = 100; id < 116; ++id) {
    EXPECT_EQ(CellOf(group, "enemy_type", id - 100, 4), id);
    EXPECT_EQ(CellOf(group, "enemy_draw_image", id - 100, 4), 1);
  }
  // The walls' cells stay as they were while the enemy tool is on; the right button empties.
  EXPECT_EQ(Marked(Group(walls_, 1, 2), "rect_active").size(), 0u);
  Click(20 * 32 + 8, 2 * 32 + 8, kMouseRight);
  EXPECT_EQ(CellOf(group, "enemy_active", 20, 2), 0);
  Press({kZ});
  Press({kSpace});
  Click(10, 10);
  EXPECT_EQ(Marked(group, "enemy_active").size(), 36u);
  Press({kF4});
  const IniText ini = ReadWorkingFile();
  EXPECT_EQ(ini.at("max enemy").at("max enemy 1,2"), "36.000000");
  EXPECT_EQ(ini.at("enemy type 1,2").at("0"), "0.000000");
  EXPECT_EQ(ini.at("enemy type 1,2").at("20"), "100.000000");
  EXPECT_EQ(ini.at("x enemy 1,2").at("21"), "32.000000");
  EXPECT_EQ(ini.at("y enemy 1,2").at("21"), "128.000000");
  EXPECT_EQ(ini.at("width enemy 1,2 active").at("35"), "15.000000");
  EXPECT_EQ(ini.at("height enemy 1,2 active").at("35"), "4.000000");
  EXPECT_EQ(ini.at("enemy draw image 1,2").at("35"), "1.000000");
  ExpectNoErrorsHere("placing enemies");
}

// A pointer less than a cell left of or above the room lies over the first column or row (the cell
// is the pointer's position over the cell side, cut toward zero), for the walls and for the enemies;
// a whole cell or more outside marks nothing.
TEST_F(EditorWalls, APointerJustOutsideTheRoomMarksTheFirstColumnOrRow) {
  Press({kF1});
  Press({kZ});
  Press({kSpace});  // the wide view centred: the room's edges lie inside the window
  const std::pair<double, double> points[] = {{-10, 100}, {100, -20}, {-31, -5}, {-40, 100}, {100, -33}};
  for (const bool enemies : {false, true}) {
    if (enemies) Press({kJ});
    CInstance* tool = enemies ? enemies_ : walls_;
    const char* marks = enemies ? "enemy_active" : "rect_active";
    for (const auto& [x, y] : points) {
      game_.Run(1, game_.MouseAt(x, y, kMouseLeft));
      game_.Run(1, game_.MouseAt(x, y));
      ASSERT_NEAR(game_.Real(tool, "mouse_x"), x, 1.5) << marks;
      ASSERT_NEAR(game_.Real(tool, "mouse_y"), y, 1.5) << marks;
    }
    // Column 0 row 3, column 3 row 0 and the corner cell; the last two points mark nothing.
    EXPECT_EQ(Marked(Group(tool, 0, 0), marks), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 0}, {0, 3}}))
        << marks;
  }
  ExpectNoErrorsHere("the pointer just outside the room");
}

// ---- End to end ----

// A level edited with the mouse and keys alone: the first body and walls in two groups of layer 0
// (the second a subgroup of the first with a delay), walls of two types and an enemy of every kind
// in layer 1; F4, then N goes on to the build room, which loads every record and is played to its end.
TEST_F(EditorWalls, AnEditedLevelLoadsAndCompletesInTheBuildRoom) {
  Press({kF1});
  Press({kFive});                                                 // layer 0: room type 0
  for (int32_t j = 4; j < 8; ++j) Click(j * 32 + 4, 6 * 32 + 4);  // group 0: [4..7, 6]
  PressTimes(kO, 5);                                              // the first body's type
  Click(10 * 32 + 4, 3 * 32 + 4);
  PressTimes(kP, 5);
  Press({kF8});  // group 1: a subgroup of group 0, 100 ms late
  Press({kH});
  Press({kF});
  for (int32_t j = 4; j < 7; ++j) Click(j * 32 + 4, 12 * 32 + 4);  // [4..6, 12]
  Press({kF6});                                                    // layer 1, group 0
  Press({kF7});
  Press({kFive});
  Click(30 * 32 + 4, 8 * 32 + 4);
  Press({kO});
  Click(34 * 32 + 4, 16 * 32 + 4);  // a small circle wall
  Press({kJ});                      // enemies in layer 1, group 0
  for (int32_t n = 0; n < 37; ++n) {
    std::set<int32_t> keys;
    if (n == 21) keys = {kK};
    if (n > 0 && n != 21) keys = {kO};
    Click((2 + n % 12) * 32 + 4, (3 + 2 * (n / 12)) * 32 + 4, kMouseLeft, keys);
  }
  Press({kF4});
  ExpectNoErrorsHere("editing");

  game_.Run(1, KeysHeld({kN}));
  game_.Run(1);
  ASSERT_EQ(game_.Room(), kBuildRoom);
  CInstance* level = game_.First("obj_level_controller");
  // The room's chasing line ends at once, as in the every-room sweep.
  auto endLines = [&] {
    for (CInstance* line : game_.Instances("obj_line_end_2")) Command_InstanceDestroy(line);
  };
  for (int32_t f = 0; f < 120 && game_.GlobalText("gameState") != "active"; ++f) {
    endLines();
    game_.Run(1);
  }
  ASSERT_EQ(game_.Count("obj_player"), 1);
  ExpectNoErrorsHere("loading the level");
  CInstance* layer0 = Layer(level, 0);
  CInstance* layer1 = Layer(level, 1);
  ASSERT_NE(layer0, nullptr);
  ASSERT_NE(layer1, nullptr);
  EXPECT_EQ(Layer(level, 2), nullptr);
  auto list = [&](CInstance* layer, const char* name, int32_t n) {
    return game_.Call("ds_list_find_value", {game_.Real(layer, name), double(n)});
  };
  // Layer 0: seven square walls in reading order, group by group.
  ASSERT_EQ(game_.Real(layer0, "num"), 7);
  const double xs0[] = {128, 160, 192, 224, 128, 160, 192}, ys0[] = {192, 192, 192, 192, 384, 384, 384};
  for (int32_t n = 0; n < 7; ++n) {
    EXPECT_EQ(list(layer0, "elem_x", n), xs0[n]) << n;
    EXPECT_EQ(list(layer0, "elem_y", n), ys0[n]) << n;
    EXPECT_EQ(list(layer0, "wall_type", n), 33) << n;
    EXPECT_EQ(list(layer0, "group", n), n < 4 ? 0 : 1) << n;
    EXPECT_EQ(list(layer0, "subgroup_bool", n), n < 4 ? 0 : 1) << n;
  }
  EXPECT_EQ(game_.Real(layer0, "group_subgroup_bool", 1), 1);
  EXPECT_EQ(game_.Real(layer0, "group_master", 1), 0);
  EXPECT_EQ(game_.Real(layer0, "group_delay_time", 1), 100);
  // Layer 1: the square and the circle, then the 37 enemies with the codes of their types.
  ASSERT_EQ(game_.Real(layer1, "num"), 39);
  EXPECT_EQ(list(layer1, "wall_type", 0), 33);
  EXPECT_EQ(list(layer1, "elem_x", 0), 960);
  EXPECT_EQ(list(layer1, "wall_type", 1), 1);
  EXPECT_EQ(list(layer1, "elem_y", 1), 512);
  for (int32_t n = 0; n < 37; ++n) {
    EXPECT_EQ(list(layer1, "wall_type", 2 + n), n < 21 ? 100 + n : 200 + (n - 21)) << n;
    EXPECT_EQ(list(layer1, "elem_x", 2 + n), (2 + n % 12) * 32) << n;
  }

  // Played to its end: the first body is put on each released unpainted wall in turn, and each
  // enemy, once it is there, dies its own death.
  std::set<std::string> seen;
  auto complete = [&] { return game_.GlobalText("gameState") == "complete"; };
  int32_t frame = 0;
  for (; frame < 3000 && !complete(); ++frame) {
    endLines();
    for (const char* object : kEnemyTypeObjects)
      for (CInstance* enemy : game_.Instances(object)) {
        seen.insert(object);
        Command_InstanceDestroy(enemy);
      }
    CInstance* layer = CurrentLayer(level);
    if (layer && game_.Real(layer, "spawn_cycle_complete") == 1 && game_.Count("obj_player") > 0) {
      for (int32_t n = 0; n < int32_t(game_.Real(layer, "num")); ++n) {
        const double code = list(layer, "wall_type", n);
        if ((code != 33 && code != 1) || list(layer, "painted", n) > 0.5 || list(layer, "spawned", n) < 0.5) continue;
        if (game_.Real(layer, "group_active", int32_t(list(layer, "group", n))) < 0.5) continue;
        Place(game_.First("obj_player"), list(layer, "elem_x", n) + (code == 33 ? 16 : 0),
              list(layer, "elem_y", n) + (code == 33 ? 16 : 0));
        break;
      }
    }
    game_.Run(1);
    ASSERT_NE(game_.GlobalText("gameState"), "dead") << "the first body died at frame " << frame;
  }
  EXPECT_TRUE(complete()) << "unfinished after " << frame << " frames";
  for (const char* object : kEnemyTypeObjects) EXPECT_EQ(seen.count(object), 1u) << object << " never came";
  ExpectNoErrorsHere("playing the level");
}

}  // namespace
}  // namespace gametest
