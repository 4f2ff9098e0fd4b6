// The wall controller played in the real game: its lists and groups after Create, the collision
// grid and the walls to paint at Alarm 0, the records spawned group by group while its layer is
// active, the paths of a layer, what its room events free and renew, and how it draws its walls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerRoom.h"
#include "base/RValue.h"
#include "content/Game_Code.h"

namespace {

using gametest::GameHarness;

// One record of a layer as the level reader appends it.
struct Record {
  double x, y, type;
  double group = 0;
  double subgroup = 0;
  double painted = 0;
};

class WallController : public gametest::PlayerRoom {
 protected:
  void SetUp() override {
    PlayerRoom::SetUp();
    game_.SetGlobal("editor_maxgroups", 16);
    game_.SetGlobal("wallColor", kWall);
    game_.SetGlobal("wallPaintedColor", kPainted);
    game_.SetGlobal("outline_walls", 0);
  }

  CInstance* MakeController() { return Make("obj_wall_controller", 100, 100); }

  // Appends a record to every list, then counts it, as the level reader does.
  void Append(CInstance* wc, const Record& r) {
    const double values[] = {r.x, r.y, 0, r.painted, r.type, 0, r.group, 0, r.subgroup};
    const char* lists[] = {"elem_x", "elem_y", "draw", "painted", "wall_type", "outline", "group", "spawned",
                           "subgroup_bool"};
    for (size_t i = 0; i < 9; ++i) game_.Call("ds_list_add", {game_.Real(wc, lists[i]), values[i]});
    game_.Set(wc, "num", game_.Real(wc, "num") + 1);
  }

  double Entry(CInstance* wc, const char* list, int32_t i) {
    return game_.Call("ds_list_find_value", {game_.Real(wc, list), double(i)});
  }
  double Size(double list) { return game_.Call("ds_list_size", {list}); }
  std::vector<double> Values(double list) {
    std::vector<double> out;
    for (int32_t i = 0; i < Size(list); ++i) out.push_back(game_.Call("ds_list_find_value", {list, double(i)}));
    return out;
  }
  // The records listed in the grid cell (column, row).
  std::vector<double> Cell(CInstance* wc, int32_t column, int32_t row) {
    return Values(game_.Real(wc, "grid_num", column * 32000 + row));
  }
  std::vector<double> Container(CInstance* wc, int32_t g) { return Values(game_.Real(wc, "group_container", g)); }
  bool ListExists(double list) { return game_.Call("ds_exists", {list, 2}) > 0.5; }

  static void RunScript(RValue& (*f)(CInstance*, CInstance*, RValue&, int32_t, RValue**), CInstance* self,
                        std::vector<double> args = {}) {
    std::vector<RValue> values;
    for (double a : args) values.push_back(RValue_MakeReal(a));
    std::vector<RValue*> pointers;
    for (RValue& v : values) pointers.push_back(&v);
    RValue result{};
    result.kind = KIND_UNDEFINED;
    f(self, self, result, int32_t(values.size()), pointers.data());
    RValue_Free(&result);
  }

  static constexpr double kWall = 0x0000FF;     // red
  static constexpr double kPainted = 0x00FF00;  // green
};

const char* const kRecordLists[] = {"elem_x",    "elem_y",  "draw",  "painted", "collision",    "collision_type",
                                    "wall_type", "outline", "group", "spawned", "subgroup_bool"};

TEST_F(WallController, CreateMakesEmptyListsGroupsAndGrid) {
  game_.SetBuiltIn("room_speed", 60);
  CInstance* wc = MakeController();
  for (const char* list : kRecordLists) EXPECT_EQ(Size(game_.Real(wc, list)), 0) << list;
  EXPECT_EQ(game_.Text(wc, "state"), "queue");
  EXPECT_DOUBLE_EQ(game_.Real(wc, "fade_in_increment"), 1.0 / 120);
  EXPECT_EQ(game_.Real(wc, "hardmode"), 0);
  EXPECT_EQ(game_.Real(wc, "alarm", 0), 4);
  EXPECT_EQ(game_.Real(wc, "alarm", 1), 30);
  EXPECT_EQ(game_.Real(wc, "size"), 32);
  EXPECT_EQ(game_.Real(wc, "max_groups"), 16);
  EXPECT_EQ(game_.Real(wc, "grid_width"), 40);   // ceil(1280 / 32)
  EXPECT_EQ(game_.Real(wc, "grid_height"), 23);  // ceil(720 / 32)
  EXPECT_EQ(Cell(wc, 39, 22).size(), 0u);
  EXPECT_TRUE(ListExists(game_.Real(wc, "grid_num", 39 * 32000 + 22)));
  for (int32_t g : {0, 15}) {
    EXPECT_TRUE(ListExists(game_.Real(wc, "group_container", g)));
    EXPECT_TRUE(ListExists(game_.Real(wc, "group_sub", g)));
    for (const char* field : {"group_num", "group_master", "group_active", "group_anim_type", "group_alpha",
                              "group_fade_trigger", "group_leadup_time"})
      EXPECT_EQ(game_.Real(wc, field, g), 0) << field;
  }
  // The third body is looked for again at Alarm 1.
  Make("obj_quorrin_2", 640, 360);
  EXPECT_EQ(game_.Real(MakeController(), "hardmode"), 1);
  ExpectNoErrors();
}

TEST_F(WallController, AlarmZeroFilesRecordsInTheBlockAroundTheirCell) {
  CInstance* wc = MakeController();
  Append(wc, {0, 0, 33});         // 0: cell (0, 0)
  Append(wc, {48, 80, 1});        // 1: cell (2, 2): 1.5 and 2.5 both round to 2
  Append(wc, {1248, 704, 2});     // 2: the last cell (39, 22)
  Append(wc, {16, 16, 100});      // 3: an enemy in cell (0, 0), not counted
  Append(wc, {64, 64, 3});        // 4: cell (2, 2)
  game_.Set(wc, "active_walls", 2);  // what the level reader counted
  game_.Run(3);
  EXPECT_EQ(Cell(wc, 0, 0).size(), 0u);
  game_.Run(1);
  EXPECT_EQ(game_.Real(wc, "active_walls"), 2 + 4);
  EXPECT_EQ(Cell(wc, 0, 0), (std::vector<double>{0, 1, 3, 4}));
  EXPECT_EQ(Cell(wc, 2, 2), (std::vector<double>{0, 1, 3, 4}));
  EXPECT_EQ(Cell(wc, 3, 3), (std::vector<double>{1, 4}));
  EXPECT_EQ(Cell(wc, 4, 4), (std::vector<double>{1, 4}));
  EXPECT_EQ(Cell(wc, 5, 0), (std::vector<double>{}));
  EXPECT_EQ(Cell(wc, 37, 20), (std::vector<double>{2}));
  EXPECT_EQ(Cell(wc, 36, 22), (std::vector<double>{}));
  // The record at (0, 0) is in the nine cells of columns and rows 0 to 2 and nowhere else.
  int32_t cellsWithFirst = 0;
  for (int32_t gx = 0; gx < 40; ++gx)
    for (int32_t gy = 0; gy < 23; ++gy) {
      const std::vector<double> cell = Cell(wc, gx, gy);
      if (!cell.empty() && cell.front() == 0) ++cellsWithFirst;
    }
  EXPECT_EQ(cellsWithFirst, 9);
  ExpectNoErrors();
}

TEST_F(WallController, AnEmptyLayerGoesAtAlarmZeroAndFreesItsLists) {
  CInstance* wc = MakeController();
  const double firstList = game_.Real(wc, "elem_x");
  const double cell = game_.Real(wc, "grid_num", 39 * 32000 + 22);
  const double groupSub = game_.Real(wc, "group_sub", 15);
  game_.Run(3);
  EXPECT_EQ(game_.Count("obj_wall_controller"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_wall_controller"), 0);
  for (double list : {firstList, cell, groupSub}) EXPECT_FALSE(ListExists(list)) << list;
  ExpectNoErrors();
}

}  // namespace
