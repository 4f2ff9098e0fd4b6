// The level editor's triangle, rotated-triangle, path, colour and gradient tools in the editor room,
// driven with the mouse and the keys: their grids and records, painting and erasing, the working
// level file F4 writes and the next visit reads back (damaged files included), the palette file,
// the background gradients; and an edit played in the build room, reached with N as a player does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "PlayerRoom.h"
#include "buffer/Buffer_SaveArea.h"
#include "editor/editor_tools.h"
#include "room/Room_Command.h"
#include "support/Support_Console.h"

namespace gametest {
namespace {

constexpr int32_t kF2 = 113, kF4 = 115, kF6 = 117, kF8 = 119, kF10 = 121, kF11 = 122;
constexpr int32_t kF12 = 123, kH = 72, kN = 78, kP = 80, kZ = 90, kSpace = 32, kLeftArrow = 37, kRightArrow = 39;
constexpr int32_t kTitleRoom = 1, kEditorRoom = 2, kBuildRoom = 3, kStride = 32000;
constexpr const char* kWorkingFile = "room_test_group.ini";
constexpr const char* kPaletteFile = "room_new_work.ini";

// The triangle grid's pitches: the up and down tool's columns are a base wide and its rows a
// height high; the rotated tool's the other way round.
constexpr double kBase = 40.242126, kHeight = 40.250996;

using Ini = std::map<std::string, std::map<std::string, std::string>>;

// The sections and keys of an INI text, the quotes taken off the values.
Ini ParseIni(const std::string& text) {
  Ini ini;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line.substr(1, line.size() - 2);
      ini[section];
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    ini[section][line.substr(0, eq)] = value;
  }
  return ini;
}

std::string SavePath(const char* file) { return LoadSave_SaveDirectory() + file; }
void WriteFile(const char* file, const std::string& text) {
  std::ofstream(SavePath(file), std::ios::binary | std::ios::trunc) << text;
}
Ini ReadIni(const char* file) {
  std::ifstream in(SavePath(file), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseIni(text.str());
}
double Number(const Ini& ini, const std::string& section, const std::string& key) {
  const auto s = ini.find(section);
  if (s == ini.end()) return NAN;
  const auto k = s->second.find(key);
  return k == s->second.end() ? NAN : std::stod(k->second);
}

class EditorTools : public PlayerRoom {
 protected:
  void SetUp() override {
    // The save area is the running game's: the program starts, as a player starts it, before a test
    // writes its files there.
    ASSERT_TRUE(game_.Boot());
    std::remove(SavePath(kWorkingFile).c_str());
    std::remove(SavePath(kPaletteFile).c_str());
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  // Enters the editor room afresh with the editor's numbers as the global controller starts them;
  // its tools read the working files as they are.
  void EnterEditor() {
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_player_test"));
    SetBodyGlobals();
    for (const char* global : {"editor_currentlayer", "editor_currentgroup", "editor_current_subgroup"})
      game_.SetGlobal(global, 0);
    for (const char* global : {"editor_maxlayers", "editor_maxgroups", "editor_max_subgroups"})
      game_.SetGlobal(global, 16);
    ASSERT_TRUE(game_.Start("room_level_editor"));
    ASSERT_EQ(game_.Room(), kEditorRoom);
  }
  // Enters the editor room as a player does from the program's start (SetUp): the title, then N.
  // The global controller runs as in play: its room start retargets the palette to the room type,
  // and while that blend lasts (half a second) it sets the palette globals and the background
  // colour every step, over what the colour tools set; this waits for the blend to end.
  void EnterEditorFromTitle() {
    for (int32_t f = 0; f < 1200 && game_.Room() != kTitleRoom; ++f) game_.Run(1);
    ASSERT_EQ(game_.Room(), kTitleRoom);
    Press({kN});
    ASSERT_EQ(game_.Room(), kEditorRoom);
    globals_ = game_.First("obj_globalvars");
    ASSERT_NE(globals_, nullptr);
    ASSERT_TRUE(game_.RunUntilThePaletteIsBlended());
  }
  // One press: the keys down for a frame, then up for a frame.
  void Press(std::initializer_list<int32_t> keys) {
    game_.Run(1, KeysHeld(keys));
    game_.Run(1);
  }
  // The shell's F2 pressed until the tool is the current one, switched on.
  void Reach(const char* tool) {
    for (int32_t n = 0; n < 4 && game_.Real(game_.First(tool), "active") < 0.5; ++n) Press({kF2});
    ASSERT_EQ(game_.Real(game_.First(tool), "active"), 1) << tool;
  }
  // A click: the buttons down over the room point for a frame, then up for a frame.
  void Click(double x, double y, uint32_t buttons) {
    game_.Run(1, game_.MouseAt(x, y, buttons));
    game_.Run(1, game_.MouseAt(x, y, 0));
  }
  CInstance* globals_ = nullptr;
  CInstance* Record(const char* tool, int32_t k, int32_t g) {
    CInstance* layer = game_.Find(game_.Real(game_.First(tool), "layer", k));
    return game_.Find(game_.Real(layer, "group", g));
  }
  double Cell(const char* tool, int32_t k, int32_t g, const char* array, int32_t j, int32_t i) {
    return game_.Real(Record(tool, k, g), array, j * kStride + i);
  }
};

// ---- Triangles ----

TEST_F(EditorTools, EachTriangleToolLaysItsGridAndRecords) {
  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  struct Case {
    const char* tool;
    double wide, high;    // the loop bounds of a 1280 x 720 room
    int32_t j, i;         // a cell
    double x, y;          // its anchor
    const char* anchorX;  // the anchor arrays
  };
  const Case cases[] = {
      {"obj_triangle_editor", 1280 / kBase, 720 / kHeight, 1, 1, kBase * 1.5, kHeight, "triangle_pointup_x"},
      {"obj_triangle_editor", 1280 / kBase, 720 / kHeight, 2, 0, kBase * 2, 0, "triangle_pointdown_x"},
      {"obj_triangle_editor_90rotate", 1536 / kHeight, 720 / kBase, 1, 0, kHeight, kBase / 2, "triangle_left_x"},
      {"obj_triangle_editor_90rotate", 1536 / kHeight, 720 / kBase, 2, 3, kHeight * 2, kBase * 3, "triangle_right_x"},
  };
  for (const Case& k : cases) {
    CInstance* tool = game_.First(k.tool);
    EXPECT_NEAR(game_.Real(tool, "num_of_triangles_wide"), k.wide, 1e-3) << k.tool;
    EXPECT_NEAR(game_.Real(tool, "num_of_triangles_high"), k.high, 1e-3) << k.tool;
    EXPECT_EQ(game_.Real(tool, "active"), 0);
    EXPECT_EQ(game_.Real(tool, "grid"), 1);
    const std::string anchorY = std::string(k.anchorX).replace(std::string(k.anchorX).size() - 1, 1, "y");
    for (int32_t layer : {0, 15}) {
      EXPECT_NEAR(Cell(k.tool, layer, 15, k.anchorX, k.j, k.i), k.x, 1e-3) << k.tool << " " << k.j << "," << k.i;
      EXPECT_NEAR(Cell(k.tool, layer, 15, anchorY.c_str(), k.j, k.i), k.y, 1e-3) << k.tool;
    }
  }
  // Every tool has its own 16 x 16 records.
  std::set<double> records;
  for (const char* tool : {"obj_triangle_editor", "obj_triangle_editor_90rotate", "obj_path_editor"})
    for (int32_t k = 0; k < 16; ++k)
      for (int32_t g = 0; g < 16; ++g) records.insert(game_.Real(Record(tool, k, g), "id"));
  EXPECT_EQ(records.size(), 3u * 256u);
}

// The triangle tools size their grids from the room as it is when they are made (the room above
// is 1280 x 720): a room 1920 wide and 1080 high gives the up and down triangles 48 columns and 27
// rows, the rotated ones 58 columns (1.2 room widths) and 27 rows, at the tools' own pitches.
TEST_F(EditorTools, ARoom1920By1080GivesTheTrianglesA48By27Grid) {
  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  const struct {
    const char* tool;
    bool rotated;
    int32_t columns, rows;
  } cases[] = {{"obj_triangle_editor", false, 48, 27}, {"obj_triangle_editor_90rotate", true, 58, 27}};
  for (const auto& k : cases) {
    CInstance* tool = game_.First(k.tool);
    const editor_tools::TriangleBounds bounds =
        editor_tools::TriangleGridBounds(1920, 1080, game_.Real(tool, "size_x"), game_.Real(tool, "size_y"), k.rotated);
    EXPECT_EQ(editor_tools::Loops(pvl::Value(bounds.wide), editor_tools::kMaxCells), k.columns) << k.tool;
    EXPECT_EQ(editor_tools::Loops(pvl::Value(bounds.high), editor_tools::kMaxCells), k.rows) << k.tool;
  }
}

// The left button paints the triangles under the pointer, the right one erases them, each once a
// press; presses outside the room change nothing.
TEST_F(EditorTools, TheMousePaintsAndErasesTrianglesOncePerPress) {
  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  // Up triangle of cell (5, 3) (an odd row: anchor 2.5 bases right), its middle 27 below the anchor.
  const double upX = kBase * 5.5, upY = kHeight * 3 + 27;
  // Left triangle of cell (4, 2) (an even column), its middle 27 right of the anchor.
  const double leftX = kHeight * 4 + 27, leftY = kBase * 2;
  struct Case {
    const char* tool;
    const char* array;
    int32_t j, i;
    double x, y;
  };
  const Case cases[] = {{"obj_triangle_editor", "triangle_pointup_active", 5, 3, upX, upY},
                        {"obj_triangle_editor_90rotate", "triangle_left_active", 4, 2, leftX, leftY}};
  for (const Case& k : cases) {
    ASSERT_NO_FATAL_FAILURE(Reach(k.tool));
    auto cell = [&] { return Cell(k.tool, 0, 0, k.array, k.j, k.i); };
    // Held over the triangle for several frames, the left button paints it once.
    game_.Run(4, game_.MouseAt(k.x, k.y, kMouseLeft));
    EXPECT_EQ(cell(), 1) << k.tool;
    game_.Run(1, game_.MouseAt(k.x, k.y, 0));
    Click(k.x, k.y, kMouseLeft);
    EXPECT_EQ(cell(), 1) << k.tool << ": the left button leaves a painted triangle";
    // The right button erases it once; held on, it does not paint it back.
    game_.Run(3, game_.MouseAt(k.x, k.y, kMouseRight));
    EXPECT_EQ(cell(), 0) << k.tool;
    game_.Run(1, game_.MouseAt(k.x, k.y, 0));
    Click(k.x, k.y, kMouseRight);
    EXPECT_EQ(cell(), 0) << k.tool;
    // Both buttons: the triangle changes once a press.
    game_.Run(3, game_.MouseAt(k.x, k.y, kMouseLeft | kMouseRight));
    EXPECT_EQ(cell(), 1) << k.tool;
    game_.Run(1, game_.MouseAt(k.x, k.y, 0));
    game_.Run(3, game_.MouseAt(k.x, k.y, kMouseLeft | kMouseRight));
    EXPECT_EQ(cell(), 0) << k.tool;
    game_.Run(1, game_.MouseAt(k.x, k.y, 0));
    // Another group of the layer keeps its own cells.
    EXPECT_EQ(Cell(k.tool, 0, 1, k.array, k.j, k.i), 0);
  }

  // A press on the side a left triangle shares with the next column's right triangle changes both;
  // the right button in the sliver beside the flat side, which the equilateral test leaves out,
  // erases neither.
  Click(kHeight * 4 + 20, kBase * 2 + 10, kMouseLeft);
  EXPECT_EQ(Cell("obj_triangle_editor_90rotate", 0, 0, "triangle_left_active", 4, 2), 1);
  EXPECT_EQ(Cell("obj_triangle_editor_90rotate", 0, 0, "triangle_right_active", 5, 2), 1);
  Click(200, 80, kMouseRight);
  for (const char* array : {"triangle_left_active", "triangle_right_active"})
    for (int32_t j = 3; j <= 6; ++j)
      for (int32_t i = 0; i <= 3; ++i)
        if (!(j == 4 && i == 2 && std::string(array) == "triangle_left_active") &&
            !(j == 5 && i == 2 && std::string(array) == "triangle_right_active"))
          EXPECT_EQ(Cell("obj_triangle_editor_90rotate", 0, 0, array, j, i), 0) << array << " " << j << "," << i;

  // Every triangle of the grid is tested against the pointer wherever it is: with the room made a
  // column narrower than the grid, a press beyond its right edge paints the triangle under it; with
  // the view widened and centred (Z, Space), a press above the room paints a down triangle of row 0,
  // drawn above the room.
  ASSERT_NO_FATAL_FAILURE(Reach("obj_triangle_editor"));
  Press({kLeftArrow});
  const double rowY = kHeight * 4 + 20;  // the middle of row 4's up triangles (an even row)
  Click(1250, rowY, kMouseLeft);
  EXPECT_EQ(Cell("obj_triangle_editor", 0, 0, "triangle_pointup_active", 31, 4), 1);
  Press({kZ});
  Press({kSpace});
  ASSERT_LT(game_.Real(game_.First("obj_editor_controller"), "view_yview", 0), -40);
  Click(kBase * 3, -20, kMouseLeft);
  EXPECT_EQ(Cell("obj_triangle_editor", 0, 0, "triangle_pointdown_active", 3, 0), 1);
  ExpectNoErrors();
}

// F4 writes every group's triangles, numbered per group and side from 0 row by row, with their
// cells, anchors and count, and the group's subgroup settings; groups without triangles get
// nothing. The next visit of the room reads the same triangles and settings back.
TEST_F(EditorTools, F4WritesTheTrianglesAndTheNextVisitReadsThemBack) {
  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  ASSERT_NO_FATAL_FAILURE(Reach("obj_triangle_editor"));
  // Layer 0, group 0: up triangles in cells [2, 0] and [0, 1] (row 1 is shifted half a base).
  Click(kBase * 2, 27, kMouseLeft);
  Click(kBase / 2, kHeight + 27, kMouseLeft);
  // Layer 1, group 2 made a subgroup of group 3: a down triangle of cell [4, 2].
  Press({kF6});
  Press({kF8});
  Press({kF8});
  Press({kH});
  for (int32_t n = 0; n < 3; ++n) Press({kF10});
  Click(kBase * 4, kHeight * 2 - 27, kMouseLeft);
  EXPECT_EQ(game_.GlobalReal("editor_current_subgroup"), 3);
  // The rotated tool, switched off, writes its part on the same key.
  ASSERT_NO_FATAL_FAILURE(Reach("obj_triangle_editor_90rotate"));
  Click(kHeight * 4 + 27, kBase * 2, kMouseLeft);  // a left triangle of layer 1, group 2
  Press({kF4});
  ExpectNoErrors();

  const Ini ini = ReadIni(kWorkingFile);
  EXPECT_EQ(Number(ini, "max triangle vert", "max tri up 0,0"), 2);
  EXPECT_EQ(Number(ini, "width tri up active 0,0", "0"), 2);
  EXPECT_EQ(Number(ini, "width tri up active 0,0", "1"), 0);
  EXPECT_EQ(Number(ini, "height tri up active 0,0", "0"), 0);
  EXPECT_EQ(Number(ini, "height tri up active 0,0", "1"), 1);
  EXPECT_NEAR(Number(ini, "x tri up 0,0", "0"), kBase * 2, 1e-3);
  EXPECT_NEAR(Number(ini, "x tri up 0,0", "1"), kBase / 2, 1e-3);
  EXPECT_NEAR(Number(ini, "y tri up 0,0", "1"), kHeight, 1e-3);
  EXPECT_EQ(Number(ini, "tri subgroup 0,0", "0"), 0);
  EXPECT_EQ(Number(ini, "tri subgroup master 0,0", "0"), 0);
  EXPECT_EQ(ini.count("width tri down active 0,0"), 0u);
  EXPECT_TRUE(std::isnan(Number(ini, "max triangle vert", "max tri down 0,0")));
  EXPECT_EQ(Number(ini, "max triangle vert", "max tri down 1,2"), 1);
  EXPECT_EQ(Number(ini, "width tri down active 1,2", "0"), 4);
  EXPECT_EQ(Number(ini, "height tri down active 1,2", "0"), 2);
  EXPECT_EQ(Number(ini, "tri subgroup 1,2", "0"), 1);
  EXPECT_EQ(Number(ini, "tri subgroup master 1,2", "0"), 3);
  EXPECT_EQ(Number(ini, "max triangle hor", "max tri left 1,2"), 1);
  EXPECT_NEAR(Number(ini, "x tri left 1,2", "0"), kHeight * 4, 1e-3);
  EXPECT_NEAR(Number(ini, "y tri left 1,2", "0"), kBase * 2, 1e-3);
  EXPECT_EQ(Number(ini, "tri90 subgroup 1,2", "0"), 0);
  // Only the groups with triangles have sections.
  for (const auto& [section, keys] : ini)
    EXPECT_TRUE(section.find("tri") == std::string::npos || section.find("0,0") != std::string::npos ||
                section.find("1,2") != std::string::npos || section.rfind("max triangle", 0) == 0)
        << section;

  // A second F4 writes the same file; the next visit reads the triangles and settings back.
  Press({kF4});
  EXPECT_EQ(ReadIni(kWorkingFile), ini);
  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  EXPECT_EQ(Cell("obj_triangle_editor", 0, 0, "triangle_pointup_active", 2, 0), 1);
  EXPECT_EQ(Cell("obj_triangle_editor", 0, 0, "triangle_pointup_active", 0, 1), 1);
  EXPECT_EQ(Cell("obj_triangle_editor", 1, 2, "triangle_pointdown_active", 4, 2), 1);
  EXPECT_EQ(Cell("obj_triangle_editor", 1, 2, "triangle_pointup_active", 4, 2), 0);
  EXPECT_EQ(game_.Real(Record("obj_triangle_editor", 1, 2), "subgroup"), 1);
  EXPECT_EQ(game_.Real(Record("obj_triangle_editor", 1, 2), "subgroup_master"), 3);
  EXPECT_EQ(Cell("obj_triangle_editor_90rotate", 1, 2, "triangle_left_active", 4, 2), 1);
  EXPECT_EQ(game_.Real(Record("obj_triangle_editor_90rotate", 1, 2), "subgroup"), 0);
  Press({kF4});
  EXPECT_EQ(ReadIni(kWorkingFile), ini);
}

// A damaged working file loads without a hang or an error: counts are held to the grid, entries
// outside it and absurd settings are left out, and what F4 then writes the build room reads as a
// sound level.
TEST_F(EditorTools, DamagedWorkingFilesLoadBoundedAndWriteSoundLevels) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<int32_t, int32_t>> up;  // the up triangles of layer 0, group 0 loaded
  };
  const Case cases[] = {
      {"a count of a billion",
       "[max triangle vert]\nmax tri up 0,0=1000000000\n[width tri up active 0,0]\n0=3\n"
       "[height tri up active 0,0]\n0=2\n",
       {{0, 0}, {3, 2}}},
      {"cells outside the grid",
       "[max triangle vert]\nmax tri up 0,0=4\n[width tri up active 0,0]\n0=-5\n1=100000\n2=3\n3=1e300\n"
       "[height tri up active 0,0]\n0=1\n1=1\n2=2\n3=0\n",
       {{3, 2}}},
      {"counts that are no numbers",
       "[max triangle vert]\nmax tri up 0,0=nan\nmax tri down 0,0=inf\n[max path]\nmax path 0,0=-inf\n",
       {}},
      {"a master beyond the groups and a path running off the grid",
       "[tri subgroup 0,0]\n0=1\n[tri subgroup master 0,0]\n0=99\n[max triangle vert]\nmax tri up 0,0=1\n"
       "[max path]\nmax path 0,0=1e9\n[x path 0,0]\n0=48\n1=5000\n2=-16\n[y path 0,0]\n0=32\n1=32\n2=32\n"
       "[path type 0,0]\n0=77\n",
       {{0, 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WriteFile(kWorkingFile, k.text);
    ASSERT_NO_FATAL_FAILURE(EnterEditor());
    ExpectNoErrors();
    std::set<std::pair<int32_t, int32_t>> loaded;
    for (int32_t j = 0; j < 32; ++j)
      for (int32_t i = 0; i < 18; ++i)
        if (Cell("obj_triangle_editor", 0, 0, "triangle_pointup_active", j, i) > 0.5) loaded.insert({j, i});
    const std::set<std::pair<int32_t, int32_t>> want(k.up.begin(), k.up.end());
    EXPECT_EQ(loaded, want);
    Press({kF4});
    ConsoleCapture console;
    Press({kN});
    ASSERT_EQ(game_.Room(), kBuildRoom);
    game_.Run(3);
    EXPECT_FALSE(console.Has("is damaged")) << console.Text();
    ExpectNoErrors();
  }
  const Ini ini = ReadIni(kWorkingFile);
  EXPECT_EQ(Number(ini, "tri subgroup master 0,0", "0"), 15);
  // The path's count is held to the grid's 80 x 45 cells; its points are kept as the file gives them,
  // off the grid too, and those it lacks read as 0; the path's type stays as read.
  EXPECT_EQ(Number(ini, "max path", "max path 0,0"), 80 * 45);
  EXPECT_EQ(Number(ini, "x path 0,0", "0"), 48);
  EXPECT_EQ(Number(ini, "x path 0,0", "1"), 5000);
  EXPECT_EQ(Number(ini, "x path 0,0", "2"), -16);
  EXPECT_EQ(Number(ini, "x path 0,0", "3"), 0);
  EXPECT_EQ(Number(ini, "path type 0,0", "0"), 77);
}

// ---- Paths ----

// Each left click adds the grid point of the cell under the pointer to the current group's path,
// each right click takes the last point away; a click off the grid adds nothing. P chooses the
// path's type. F4 writes the paths, which the next visit reads back.
TEST_F(EditorTools, PathClicksBuildTheGroupsPathWhichF4Writes) {
  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  ASSERT_NO_FATAL_FAILURE(Reach("obj_path_editor"));
  auto points = [&](int32_t k, int32_t g, const char* list) {
    std::vector<double> out;
    const double handle = game_.Real(Record("obj_path_editor", k, g), list);
    for (int32_t i = 0; i < int32_t(game_.Call("ds_list_size", {handle})); ++i)
      out.push_back(game_.Call("ds_list_find_value", {handle, double(i)}));
    return out;
  };
  Click(3 * 16 + 5, 2 * 16 + 9, kMouseLeft);   // cell (3, 2)
  Click(5 * 16 + 15, 2 * 16 + 1, kMouseLeft);  // cell (5, 2)
  EXPECT_EQ(points(0, 0, "path_point_x"), (std::vector<double>{48, 80}));
  EXPECT_EQ(points(0, 0, "path_point_y"), (std::vector<double>{32, 32}));
  EXPECT_EQ(game_.Real(Record("obj_path_editor", 0, 0), "origin"), 1);
  Click(300, 300, kMouseRight);
  EXPECT_EQ(points(0, 0, "path_point_x"), (std::vector<double>{48}));
  Click(300, 300, kMouseRight);
  EXPECT_EQ(game_.Real(Record("obj_path_editor", 0, 0), "origin"), 0);
  Click(300, 300, kMouseRight);  // on an empty path: nothing
  EXPECT_TRUE(points(0, 0, "path_point_x").empty());

  // P steps the type 1, 2, 3, 0 and gives it to a group that has a path.
  for (double want : {1, 2}) {
    Press({kP});
    EXPECT_EQ(game_.Real(game_.First("obj_path_editor"), "current_path"), want);
  }
  EXPECT_EQ(game_.Real(Record("obj_path_editor", 0, 0), "path_type"), 0);
  Click(48, 32, kMouseLeft);
  Click(80, 32, kMouseLeft);
  Press({kP});
  EXPECT_EQ(game_.Real(Record("obj_path_editor", 0, 0), "path_type"), 3);
  // Group 1 of layer 0 a subgroup of group 2, with a path of one point.
  Press({kF8});
  Press({kH});
  Press({kF10});
  Press({kF10});
  Click(640, 352, kMouseLeft);

  // The room grown past the grid and the whole of it in view: a click beyond the grid adds nothing.
  Press({kZ});
  Press({kRightArrow});
  Click(1300, 100, kMouseLeft);
  EXPECT_EQ(points(0, 1, "path_point_x"), (std::vector<double>{640}));
  ExpectNoErrors();

  Press({kF4});
  const Ini ini = ReadIni(kWorkingFile);
  EXPECT_EQ(Number(ini, "max path", "max path 0,0"), 2);
  EXPECT_EQ(Number(ini, "x path 0,0", "0"), 48);
  EXPECT_EQ(Number(ini, "x path 0,0", "1"), 80);
  EXPECT_EQ(Number(ini, "y path 0,0", "1"), 32);
  EXPECT_EQ(Number(ini, "path type 0,0", "0"), 3);
  EXPECT_EQ(Number(ini, "path subgroup 0,0", "0"), 0);
  EXPECT_EQ(Number(ini, "max path", "max path 0,1"), 1);
  EXPECT_EQ(Number(ini, "path subgroup 0,1", "0"), 1);
  EXPECT_EQ(Number(ini, "path subgroup master 0,1", "0"), 2);
  EXPECT_EQ(ini.count("x path 0,2"), 0u);

  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  EXPECT_EQ(points(0, 0, "path_point_x"), (std::vector<double>{48, 80}));
  EXPECT_EQ(points(0, 0, "path_point_y"), (std::vector<double>{32, 32}));
  EXPECT_EQ(game_.Real(Record("obj_path_editor", 0, 0), "path_type"), 3);
  EXPECT_EQ(game_.Real(Record("obj_path_editor", 0, 1), "subgroup_master"), 2);
  EXPECT_EQ(game_.Real(Record("obj_path_editor", 0, 1), "origin"), 1);
  EXPECT_EQ(game_.Real(Record("obj_path_editor", 0, 2), "origin"), 0);
}

// The path tool's 512 lists are freed when the room ends, which runs no Destroy.
TEST_F(EditorTools, LeavingTheRoomFreesThePathLists) {
  auto handles = [&] {
    std::set<double> out;
    for (int32_t k = 0; k < 16; ++k)
      for (int32_t g = 0; g < 16; ++g)
        for (const char* list : {"path_point_x", "path_point_y"})
          out.insert(game_.Real(Record("obj_path_editor", k, g), list));
    return out;
  };
  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  const std::set<double> first = handles();
  ASSERT_EQ(first.size(), 512u);
  // Each list marked, so that a slot the next room takes again for a list of its own tells apart.
  constexpr double kMark = -12345;
  for (double h : first) game_.Call("ds_list_add", {h, kMark});
  Press({kN});
  ASSERT_EQ(game_.Room(), kBuildRoom);
  int32_t kept = 0;
  for (double h : first)
    if (game_.Call("ds_exists", {h, 2}) > 0.5 && game_.Call("ds_list_find_value", {h, 0}) == kMark) ++kept;
  EXPECT_EQ(kept, 0);
  ExpectNoErrors();
}

// ---- Colours and gradients ----

double Rgb(int32_t r, int32_t g, int32_t b) { return r + g * 256.0 + b * 65536.0; }

// Without a palette file group 0 takes the default colours; the other groups are black and the
// gradient is off. Entered from the title, the palette globals are then the room type's palette,
// which the global controller's room start blends them to.
TEST_F(EditorTools, WithoutAPaletteFileTheDefaultColoursApply) {
  ASSERT_NO_FATAL_FAILURE(EnterEditorFromTitle());
  CInstance* colours = game_.First("obj_color_editor");
  EXPECT_EQ(game_.Real(colours, "color", 0), Rgb(234, 233, 45));
  EXPECT_EQ(game_.Real(colours, "color_r", 0), 234);
  EXPECT_EQ(game_.Real(colours, "color_b", 0), 45);
  EXPECT_EQ(game_.Real(colours, "color", 13), 16711680);
  EXPECT_EQ(game_.Real(colours, "color", 2 * kStride + 5), 0);
  for (const char* global : {"player1Color", "wallPaintedColor", "bulletTrailColor", "ropeColor", "bgColor"})
    EXPECT_EQ(game_.GlobalReal(global), game_.Real(globals_, (std::string("m_") + global).c_str())) << global;
  CInstance* gradient = game_.First("obj_gradient_editor");
  EXPECT_EQ(game_.Real(gradient, "gradient_active"), 0);
  EXPECT_EQ(game_.Real(gradient, "gradient_num"), 0);
  EXPECT_EQ(game_.Real(gradient, "color1"), Rgb(128, 128, 24));
  EXPECT_EQ(game_.Real(gradient, "color2"), Rgb(28, 1, 53));
}

// A red of -5 in slot 0 is no 0: the file's palette stands, black in the slots it lacks, and the
// defaults do not come back.
TEST_F(EditorTools, ANegativeRedKeepsTheFilesPalette) {
  WriteFile(kPaletteFile, "[color 0,0]\nred=-5\n");
  ASSERT_NO_FATAL_FAILURE(EnterEditorFromTitle());
  CInstance* colours = game_.First("obj_color_editor");
  EXPECT_EQ(game_.Real(colours, "color_r", 0), -5);
  EXPECT_EQ(game_.Real(colours, "color", 0), game_.Call("make_colour_rgb", {-5, 0, 0}));
  EXPECT_EQ(game_.Real(colours, "color", 4), 0) << "the painted walls' slot took its default";
}

// Components outside 0 to 255 stay in the component arrays as read and reach the colour truncated,
// packed as make_colour_rgb packs any number; a slider dragged with the left button sets its
// component and the palette follows while it is held; the blend button cycles; F4 writes every group
// and the gradient settings.
TEST_F(EditorTools, PaletteComponentsStayAsReadSlidersDragAndF4SavesThem) {
  WriteFile(kPaletteFile,
            "[color 0,0]\nred=300\ngreen=-20\nblue=45.5\n[color 0,1]\nred=127.9\n[color 0,11]\nred=28\n"
            "[color 3,13]\nblue=1e300\n[gradient]\ngradient active=1\ngradient type=2\n");
  ASSERT_NO_FATAL_FAILURE(EnterEditorFromTitle());
  CInstance* colours = game_.First("obj_color_editor");
  EXPECT_EQ(game_.Real(colours, "color_r", 0), 300);
  EXPECT_EQ(game_.Real(colours, "color_g", 0), -20);
  EXPECT_EQ(game_.Real(colours, "color_b", 0), 45.5);
  EXPECT_EQ(game_.Real(colours, "color", 0), game_.Call("make_colour_rgb", {300, -20, 45}));
  EXPECT_EQ(game_.Real(colours, "color_r", 1), 127.9);
  EXPECT_EQ(game_.Real(colours, "color", 1), Rgb(127, 0, 0));
  EXPECT_EQ(game_.Real(colours, "color_b", 3 * kStride + 13), 1e300);
  EXPECT_EQ(game_.Real(colours, "color", 3 * kStride + 13), game_.Call("make_colour_rgb", {0, 0, 1e300}));
  // The room type's palette until a slider is held.
  EXPECT_EQ(game_.GlobalReal("player1Color"), game_.Real(globals_, "m_player1Color"));
  EXPECT_EQ(game_.Real(game_.First("obj_gradient_editor"), "gradient_num"), 2);

  // Slot 1's red knob (at 127) lies from 349.4 to 359.4 across and 61.5 to 71.5 down.
  game_.Run(1, game_.MouseAt(355, 66));
  EXPECT_EQ(game_.Real(colours, "mouse_x"), 355) << game_.Call("window_get_width", {});
  game_.Run(1, game_.MouseAt(355, 66, kMouseLeft));
  EXPECT_EQ(game_.Text(colours, "slider_rgb"), "red");
  game_.Run(1, game_.MouseAt(500, 300, kMouseLeft));
  EXPECT_EQ(game_.Real(colours, "color_r", 1), 255);
  EXPECT_EQ(game_.GlobalReal("player3Color"), Rgb(255, 0, 0));
  game_.Run(1, game_.MouseAt(350, 300, kMouseLeft));
  EXPECT_EQ(game_.Real(colours, "color_r", 1), 127.5);
  EXPECT_EQ(game_.Real(colours, "color", 1), Rgb(127, 0, 0));
  game_.Run(1, game_.MouseAt(600, 300, kMouseLeft));  // past the track's end: no change
  EXPECT_EQ(game_.Real(colours, "color_r", 1), 127.5);
  game_.Run(1, game_.MouseAt(600, 300, 0));
  EXPECT_EQ(game_.Text(colours, "slider_rgb"), "na");
  for (double mode : {1, 3, 2, 0}) {
    Click(950, 650, kMouseLeft);
    EXPECT_EQ(game_.Real(colours, "blend_mode", int32_t(game_.Real(colours, "blend_mode_num"))), mode);
  }

  Press({kF4});
  const Ini ini = ReadIni(kPaletteFile);
  int32_t sections = 0;
  for (const auto& [section, keys] : ini)
    if (section.rfind("color ", 0) == 0 && keys.size() == 3) ++sections;
  EXPECT_EQ(sections, 56);
  EXPECT_EQ(Number(ini, "color 0,0", "red"), 300);
  EXPECT_EQ(Number(ini, "color 0,0", "green"), -20);
  EXPECT_EQ(Number(ini, "color 0,1", "red"), 127.5);
  EXPECT_EQ(Number(ini, "color 3,13", "blue"), 1e300);
  EXPECT_EQ(Number(ini, "gradient", "gradient active"), 1);
  EXPECT_EQ(Number(ini, "gradient", "gradient type"), 2);
  ExpectNoErrors();
}

// F11 shows the kind handed over, then each next kind and the plain colour; F12 makes the kind
// again and flips the switch. Each gradient made replaces the one before, which is deleted.
TEST_F(EditorTools, GradientKeysCycleTheBackgroundAndDeleteTheOneTheyReplace) {
  WriteFile(kPaletteFile, "[color 0,0]\nred=10\n[gradient]\ngradient active=1\ngradient type=4\n");
  ASSERT_NO_FATAL_FAILURE(EnterEditorFromTitle());
  CInstance* gradient = game_.First("obj_gradient_editor");
  std::vector<double> made;
  // (A deleted background's index may serve again for a later one.)
  auto lastMadeIsTheOnlyOne = [&] {
    for (size_t n = 0; n + 1 < made.size(); ++n)
      if (made[n] != made.back())
        EXPECT_EQ(game_.Call("background_exists", {made[n]}), 0) << "background " << made[n] << " was left";
    EXPECT_EQ(game_.Call("background_exists", {made.back()}), 1);
    EXPECT_EQ(game_.Real(gradient, "background_index", 0), made.back());
  };
  for (double kind : {4, 5}) {
    Press({kF11});
    EXPECT_EQ(game_.Real(gradient, "gradient_num"), kind);
    EXPECT_EQ(game_.Real(gradient, "gradient_active"), 1);
    EXPECT_EQ(game_.Real(gradient, "background_showcolor"), 0);
    made.push_back(game_.Real(gradient, "t_back"));
    lastMadeIsTheOnlyOne();
  }
  Press({kF11});
  EXPECT_EQ(game_.Real(gradient, "gradient_num"), 6);
  EXPECT_EQ(game_.Real(gradient, "gradient_active"), 0);
  EXPECT_EQ(game_.Real(gradient, "background_showcolor"), 1);
  EXPECT_EQ(game_.Real(gradient, "background_color"), game_.Real(gradient, "color2"));
  Press({kF11});
  EXPECT_EQ(game_.Real(gradient, "gradient_num"), 0);
  made.push_back(game_.Real(gradient, "t_back"));
  EXPECT_EQ(game_.Real(gradient, "color_switch"), 0);
  Press({kF12});
  made.push_back(game_.Real(gradient, "t_back"));
  lastMadeIsTheOnlyOne();
  // F12 flips its switch each time; both states make the gradient from color1 to color2.
  EXPECT_EQ(game_.Real(gradient, "color_switch"), 1);
  Press({kF12});
  EXPECT_EQ(game_.Real(gradient, "color_switch"), 0);
  made.push_back(game_.Real(gradient, "t_back"));
  lastMadeIsTheOnlyOne();
  ExpectNoErrors();
}

// ---- An edit played ----

// A level made in the editor with the mouse and the keys alone (the first body was placed earlier
// and is in the working file): up, down, left and right triangles in two groups and a rail. F4, then
// N to the build room, which loads every triangle where it was painted and the rail, and is
// completed when the body has touched every triangle; the rail's group makes its rider on the way.
TEST_F(EditorTools, AnEditedLevelPlaysInTheBuildRoom) {
  WriteFile(kWorkingFile,
            "[max wall]\nmax wall 0,0=1\n[x wall 0,0]\n0=640\n[y wall 0,0]\n0=600\n"
            "[wall type 0,0]\n0=5\n");
  ASSERT_NO_FATAL_FAILURE(EnterEditor());
  ASSERT_NO_FATAL_FAILURE(Reach("obj_triangle_editor"));
  Click(kBase * 5.5, kHeight * 3 + 27, kMouseLeft);  // up, cell (5, 3)
  Click(kBase * 8, kHeight * 4 - 27, kMouseLeft);    // down, cell (8, 4)
  Press({kF8});
  Click(kBase * 20, kHeight * 6 + 27, kMouseLeft);  // group 1: up, cell (20, 6)
  Press({kF8 - 1});
  ASSERT_NO_FATAL_FAILURE(Reach("obj_triangle_editor_90rotate"));
  Click(kHeight * 10 + 27, kBase * 4, kMouseLeft);  // left, cell (10, 4)
  Click(kHeight * 14 - 27, kBase * 6, kMouseLeft);  // right, cell (14, 6)
  ASSERT_NO_FATAL_FAILURE(Reach("obj_path_editor"));
  Press({kF8});
  Press({kF8});
  Click(200, 500, kMouseLeft);
  Click(400, 500, kMouseLeft);
  Press({kF4});
  ExpectNoErrors();

  ConsoleCapture console;
  Press({kN});
  ASSERT_EQ(game_.Room(), kBuildRoom);
  CInstance* level = game_.First("obj_level_controller");
  for (int32_t f = 0; f < 120 && game_.GlobalText("gameState") != "active"; ++f) game_.Run(1);
  EXPECT_FALSE(console.Has("is damaged")) << console.Text();
  CInstance* layer = game_.Find(game_.Real(level, "current_wall", 0));
  ASSERT_NE(layer, nullptr);
  // The records by code: 3 up, 4 down, 5 left, 6 right, 50 the rail of type 0; at their anchors.
  auto list = [&](const char* name, int32_t i) {
    return game_.Call("ds_list_find_value", {game_.Real(layer, name), double(i)});
  };
  struct Element {
    double code, x, y, group;
  };
  const Element want[] = {{3, kBase * 5.5, kHeight * 3, 0}, {4, kBase * 8, kHeight * 4, 0},
                          {3, kBase * 20, kHeight * 6, 1},  {5, kHeight * 10, kBase * 4, 0},
                          {6, kHeight * 14, kBase * 6, 0},  {50, 192, 496, 2}};
  ASSERT_EQ(game_.Real(layer, "num"), double(std::size(want)));
  for (const Element& e : want) {
    int32_t found = 0;
    for (int32_t i = 0; i < int32_t(game_.Real(layer, "num")); ++i)
      if (list("wall_type", i) == e.code && list("group", i) == e.group && std::fabs(list("elem_x", i) - e.x) < 1e-3 &&
          std::fabs(list("elem_y", i) - e.y) < 1e-3)
        ++found;
    EXPECT_EQ(found, 1) << "code " << e.code << " at " << e.x << "," << e.y << " group " << e.group;
  }
  EXPECT_EQ(game_.Count("obj_player"), 1);

  // The body touches each triangle of a released group in turn; the rider and the chasing line are
  // ended as the room sweep ends them.
  auto complete = [&] {
    CInstance* now = game_.First("obj_level_controller");
    return game_.GlobalText("gameState") == "complete" || (now && game_.Text(now, "state") == "complete");
  };
  const double offsets[][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 22}, {0, -22}, {22, 0}, {-22, 0}};
  int32_t frame = 0;
  bool rider = false;
  for (; frame < 2000 && !complete(); ++frame) {
    rider = rider || game_.Count("obj_path_multi") > 0;
    for (const char* object : {"obj_line_end_2", "obj_path_multi"})
      for (CInstance* enemy : game_.Instances(object)) Command_InstanceDestroy(enemy);
    CInstance* body = game_.Instances("obj_player").empty() ? nullptr : game_.First("obj_player");
    if (body && game_.Real(layer, "spawn_cycle_complete") == 1) {
      for (int32_t i = 0; i < int32_t(game_.Real(layer, "num")); ++i) {
        const int32_t code = int32_t(list("wall_type", i));
        if (code < 3 || code > 6 || list("painted", i) > 0.5 || list("spawned", i) < 0.5) continue;
        if (game_.Real(layer, "group_active", int32_t(list("group", i))) < 0.5) continue;
        game_.Set(body, "x", list("elem_x", i) + offsets[code][0]);
        game_.Set(body, "y", list("elem_y", i) + offsets[code][1]);
        break;
      }
    }
    game_.Run(1);
    ASSERT_NE(game_.GlobalText("gameState"), "dead") << "frame " << frame;
  }
  EXPECT_TRUE(complete()) << "after " << frame << " frames";
  EXPECT_TRUE(rider) << "the rail's group made no rider";
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
