// The wall controller played in the real game: its lists and groups after Create, the collision
// grid and the walls to paint at Alarm 0, the records spawned group by group while its layer is
// active, the paths of a layer, what its room events free and renew, and how it draws its walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "base/RValue.h"
#include "content/Game_Code.h"
#include "object/Object_Instance.h"
#include "variable/Variable_Main.h"

namespace {

using gametest::GameHarness;

// One record of a layer as the level reader appends it.
struct Record {
  double x, y, type;
  double group = 0;
  double subgroup = 0;
  double painted = 0;
};

class WallController : public gametest::LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("editor_maxgroups", 16);
    game_.SetGlobal("outline_walls", 0);
  }

  CInstance* MakeController() { return Make("obj_wall_controller", 100, 100); }
  // The wall controller the level makes for the first layer of the layout, in the step it is made:
  // the level reader has filed its records, its Alarm 0 is still to come.
  CInstance* MadeLayer(const gametest::Layout& layout) {
    CInstance* level = EnterLevel(layout);
    for (int32_t i = 0; i < 10 && game_.Count("obj_wall_controller") == 0; ++i) game_.Run(1);
    EXPECT_EQ(game_.Count("obj_wall_controller"), 1);
    return level ? Layer(level, 0) : nullptr;
  }
  // The record of the layer at (x, y).
  int32_t RecordAt(CInstance* wc, double x, double y) {
    for (int32_t r = 0; r < Size(game_.Real(wc, "elem_x")); ++r)
      if (Entry(wc, "elem_x", r) == x && Entry(wc, "elem_y", r) == y) return r;
    ADD_FAILURE() << "no record at " << x << "," << y;
    return -1;
  }

  // Appends a record to every list, then counts it, as the level reader does.
  void Append(CInstance* wc, const Record& r) {
    const double values[] = {r.x, r.y, 0, r.painted, r.type, 0, r.group, 0, r.subgroup};
    const char* lists[] = {"elem_x",  "elem_y", "draw",    "painted",      "wall_type",
                           "outline", "group",  "spawned", "subgroup_bool"};
    for (size_t i = 0; i < 9; ++i) game_.Call("ds_list_add", {game_.Real(wc, lists[i]), values[i]});
    game_.Set(wc, "num", game_.Real(wc, "num") + 1);
  }

  // Paints the record at (x, y) with the first body as a player would, moving onto it; answers the
  // spawn count at the step it was painted.
  double PaintWithTheBody(CInstance* wc, int32_t record, double x, double y) {
    CInstance* body = game_.First("obj_player");
    EXPECT_NE(body, nullptr);
    for (int32_t i = 0; body && i < 30 && Entry(wc, "painted", record) == 0; ++i) {
      Place(body, x, y);
      game_.Run(1);
    }
    EXPECT_EQ(Entry(wc, "painted", record), 1);
    return game_.Real(wc, "spawn_count");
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
  void SetText(CInstance* instance, const char* name, const char* text) {
    const int32_t slot = Variable_FindInstanceSlot(name);
    ASSERT_GE(slot, 0) << name;
    RValue v{};
    v.kind = KIND_UNDEFINED;
    RValue_SetString(&v, text);
    RValue_SetIndexed(instance->GetSlot(slot), &v, ARRAY_INDEX_NONE);
    RValue_Free(&v);
  }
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
};

const char* const kRecordLists[] = {"elem_x",    "elem_y",  "draw",  "painted", "collision",    "collision_type",
                                    "wall_type", "outline", "group", "spawned", "subgroup_bool"};

// A layer holding only the body: the level makes its controller, which has no records.
TEST_F(WallController, CreateMakesEmptyListsGroupsAndGrid) {
  gametest::Layout layout;
  layout.Body(640, 360);
  CInstance* wc = MadeLayer(layout);
  ASSERT_NE(wc, nullptr);
  for (const char* list : kRecordLists) EXPECT_EQ(Size(game_.Real(wc, list)), 0) << list;
  EXPECT_EQ(game_.Text(wc, "state"), "queue");
  EXPECT_DOUBLE_EQ(game_.Real(wc, "fade_in_increment"), 1.0 / (2 * game_.Real(wc, "room_speed")));
  EXPECT_EQ(game_.Real(wc, "hardmode"), 0);
  EXPECT_EQ(game_.Real(wc, "alarm", 0), 4);
  EXPECT_EQ(game_.Real(wc, "alarm", 1), 30);
  EXPECT_EQ(game_.Real(wc, "num"), 0);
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
  gametest::Layout layout;
  layout
      .Wall(0, 0, 0, 0, 0)            // a square in cell (0, 0)
      .Wall(0, 0, 48, 80, 1)          // a circle in cell (2, 2): 1.5 and 2.5 both round to 2
      .Wall(0, 0, 1248, 704, 2)       // a circle in the last cell (39, 22)
      .Enemy(0, 0, 16, 16, 0)         // an enemy in cell (0, 0), not counted
      .Triangle(0, 0, "up", 64, 64);  // a triangle in cell (2, 2)
  CInstance* wc = MadeLayer(layout);
  ASSERT_NE(wc, nullptr);
  ASSERT_EQ(game_.Real(wc, "num"), 5);
  const double r0 = RecordAt(wc, 0, 0), r1 = RecordAt(wc, 48, 80), r2 = RecordAt(wc, 1248, 704),
               r3 = RecordAt(wc, 16, 16), r4 = RecordAt(wc, 64, 64);
  auto sorted = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  const double counted = game_.Real(wc, "active_walls");
  game_.Run(3);
  EXPECT_EQ(Cell(wc, 0, 0).size(), 0u);
  game_.Run(1);
  EXPECT_EQ(game_.Real(wc, "active_walls"), counted + 4);
  EXPECT_EQ(Cell(wc, 0, 0), sorted({r0, r1, r3, r4}));
  EXPECT_EQ(Cell(wc, 2, 2), sorted({r0, r1, r3, r4}));
  EXPECT_EQ(Cell(wc, 3, 3), sorted({r1, r4}));
  EXPECT_EQ(Cell(wc, 4, 4), sorted({r1, r4}));
  EXPECT_EQ(Cell(wc, 5, 0), (std::vector<double>{}));
  EXPECT_EQ(Cell(wc, 37, 20), (std::vector<double>{r2}));
  EXPECT_EQ(Cell(wc, 36, 22), (std::vector<double>{}));
  // The record at (0, 0) is in the nine cells of columns and rows 0 to 2 and nowhere else.
  int32_t cellsWithFirst = 0;
  for (int32_t gx = 0; gx < 40; ++gx)
    for (int32_t gy = 0; gy < 23; ++gy) {
      const std::vector<double> cell = Cell(wc, gx, gy);
      if (std::find(cell.begin(), cell.end(), r0) != cell.end()) ++cellsWithFirst;
    }
  EXPECT_EQ(cellsWithFirst, 9);
  ExpectNoErrors();
}

TEST_F(WallController, AnEmptyLayerGoesAtAlarmZeroAndFreesItsLists) {
  gametest::Layout layout;
  layout.Body(640, 360);
  CInstance* wc = MadeLayer(layout);
  ASSERT_NE(wc, nullptr);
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

TEST_F(WallController, ActiveStepsFileOneRecordPerStepAndHoldSubgroupsBack) {
  // Group 0: a square, a circle and an enemy outside subgroups (not counted); group 1 waits for
  // group 0 with two squares and a triangle. The layout reader files them in that order.
  gametest::Layout layout;
  layout.Wall(0, 0, 100, 100, 0).Wall(0, 0, 200, 100, 1).Enemy(0, 0, 300, 100, 1);
  layout.Wall(0, 1, 400, 100, 0).Wall(0, 1, 600, 100, 0).Triangle(0, 1, "up", 500, 100);
  layout.Group("subgroup", 0, 1, 1).Group("subgroup master", 0, 1, 0);
  layout.Group("tri subgroup", 0, 1, 1).Group("tri subgroup master", 0, 1, 0);
  CInstance* level = EnterLevel(layout);
  game_.Run(5);  // the layout is read, the layer's grid made
  CInstance* wc = CurrentLayer(level);
  ASSERT_NE(wc, nullptr);
  EXPECT_EQ(game_.Text(wc, "state"), "queue");
  EXPECT_EQ(game_.Real(wc, "spawn_count"), 0);  // queued: nothing is filed
  // Play starts a quarter second after the room: the layer is made active, one record per step.
  for (int32_t i = 0; i < 40 && game_.Real(wc, "spawn_count") == 0; ++i) game_.Run(1);
  EXPECT_EQ(game_.Real(wc, "spawn_count"), 1);
  EXPECT_EQ(game_.Text(wc, "state"), "active");
  EXPECT_EQ(Entry(wc, "spawned", 0), 1);
  EXPECT_EQ(game_.Real(wc, "group_num", 0), 1);
  EXPECT_EQ(game_.Real(wc, "group_active", 0), 1);
  const int32_t flashes = game_.Count("obj_flashCircle");
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_flashCircle"), flashes + 1);  // the circle's spawn
  EXPECT_EQ(game_.Count("obj_turtle_multi"), 1);
  EXPECT_EQ(Container(wc, 0), (std::vector<double>{0, 1}));
  EXPECT_EQ(game_.Real(wc, "group_num", 0), 2);
  game_.Run(3);
  EXPECT_EQ(game_.Real(wc, "spawn_count"), 6);
  EXPECT_EQ(game_.Real(wc, "spawn_cycle_complete"), 0);
  EXPECT_EQ(Container(wc, 1), (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(game_.Real(wc, "group_num", 1), 3);
  EXPECT_EQ(Values(game_.Real(wc, "group_sub", 0)), (std::vector<double>{1}));  // entered once
  for (int32_t r : {3, 4, 5}) EXPECT_EQ(Entry(wc, "spawned", r), 0) << r;
  EXPECT_EQ(game_.Real(wc, "group_active", 1), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Real(wc, "spawn_cycle_complete"), 1);

  // The two walls of group 0 die as enemy walls would, on the level's current layer: the group is
  // cleared and releases group 1.
  const double activeBefore = game_.Real(wc, "active_walls");
  for (double spot : {0, 1}) {
    CInstance* enemy = Make("obj_turtle_multi");
    game_.Set(enemy, "spawn_spot", spot);
    RunScript(code::pvl_Script_enemy_wall_destroy_logic, enemy);
  }
  EXPECT_EQ(game_.Real(wc, "active_walls"), activeBefore - 2);
  EXPECT_EQ(game_.Real(wc, "group_num", 0), 0);
  EXPECT_EQ(game_.Real(wc, "group_active", 0), 0);
  EXPECT_EQ(game_.Real(wc, "group_active", 1), 1);
  for (int32_t r : {3, 4, 5}) EXPECT_EQ(Entry(wc, "spawned", r), 1) << r;
  // The finished group is taken apart one record per step, in filing order.
  game_.Run(1);
  EXPECT_EQ(Container(wc, 0), (std::vector<double>{1}));
  EXPECT_EQ(Entry(wc, "spawned", 0), 0);
  EXPECT_EQ(Entry(wc, "spawned", 1), 1);
  game_.Run(1);
  EXPECT_EQ(Container(wc, 0), (std::vector<double>{}));
  EXPECT_EQ(Container(wc, 1), (std::vector<double>{3, 4, 5}));  // still counted
  ExpectNoErrors();
}

TEST_F(WallController, AnEnemyWaitingInAGroupOfPlainWallsComesOnceWhenTheWallsArePainted) {
  // Group 1: a square outside subgroups and a turtle, which waits for its group's walls.
  gametest::Layout layout;
  layout.Body(640, 360).Wall(0, 1, 1000, 600, 0).Enemy(0, 1, 200, 600, 1);
  CInstance* wc = PlayLevel(layout);
  ASSERT_NE(wc, nullptr);
  EXPECT_EQ(game_.Real(wc, "group_active", 1), 1);  // the square is in play
  EXPECT_EQ(Entry(wc, "spawned", 1), 0);
  EXPECT_EQ(game_.Count("obj_turtle_multi"), 0);
  PaintWithTheBody(wc, 0, 1016, 616);
  EXPECT_EQ(Entry(wc, "spawned", 1), 1);
  EXPECT_EQ(game_.Count("obj_turtle_multi"), 1);
  game_.Run(5);
  EXPECT_EQ(game_.Count("obj_turtle_multi"), 1);
  ExpectNoErrors();
}

TEST_F(WallController, ASubgroupReleasedWhileItIsFiledTakesItsLaterRecordsIntoPlay) {
  // Group 0: one square, painted once group 1, which waits for it, has its first record filed.
  gametest::Layout layout;
  layout.Body(640, 360).Wall(0, 0, 1000, 600, 0);
  for (double x : {100, 140, 180, 220, 260, 300}) layout.Wall(0, 1, x, 100, 0);
  layout.Group("subgroup", 0, 1, 1).Group("subgroup master", 0, 1, 0);
  CInstance* level = EnterLevel(layout);
  CInstance* wc = nullptr;
  for (int32_t i = 0; i < 120; ++i) {
    wc = level ? CurrentLayer(level) : nullptr;
    if (wc && game_.Real(wc, "spawn_count") >= 2) break;
    game_.Run(1);
  }
  ASSERT_NE(wc, nullptr);
  EXPECT_EQ(Entry(wc, "spawned", 1), 0);
  EXPECT_LT(PaintWithTheBody(wc, 0, 1016, 616), 7);  // released before the last came in
  for (int32_t i = 0; i < 20 && game_.Real(wc, "spawn_cycle_complete") != 1; ++i) game_.Run(1);
  for (int32_t r = 1; r <= 6; ++r) EXPECT_EQ(Entry(wc, "spawned", r), 1) << r;
  ExpectNoErrors();
}

TEST_F(WallController, AnimatedGroupsGetTheirDelaySoundsAndFadeIn) {
  // Group 1 comes in animated, with a delay and a lead-up and their sounds.
  gametest::Layout layout;
  layout.Wall(0, 0, 100, 100, 0).Wall(0, 1, 200, 100, 0);
  layout.Group("wall animation type", 0, 1, 1).Group("wall delay", 0, 1, 500).Group("wall delay sound", 0, 1, 3);
  layout.Group("wall delay leadup", 0, 1, 260).Group("wall delay leadup sound", 0, 1, 4);
  CInstance* wc = MadeLayer(layout);
  ASSERT_NE(wc, nullptr);
  EXPECT_EQ(game_.Real(wc, "group_anim_type", 1), 1);
  for (int32_t i = 0; i < 60 && game_.Text(wc, "state") != "active"; ++i) game_.Run(1);  // play starts
  ASSERT_EQ(game_.Text(wc, "state"), "active");
  // Group 0, spawned first, has no animation; group 1's record, a step later, starts its sounds.
  const int32_t group1 = RecordAt(wc, 200, 100);
  for (int32_t i = 0; i < 10 && Entry(wc, "spawned", group1) == 0; ++i) {
    EXPECT_EQ(game_.Count("obj_delay_sound"), 0);
    game_.Run(1);
  }
  ASSERT_EQ(game_.Count("obj_delay_sound"), 1);
  ASSERT_EQ(game_.Count("obj_wall_fadein_timer"), 1);
  CInstance* sound = game_.First("obj_delay_sound");
  CInstance* timer = game_.First("obj_wall_fadein_timer");
  // The global controller runs the room at 60 steps per second, and the alarms count steps.
  EXPECT_EQ(game_.Real(sound, "alarm", 9), 30);   // 500 ms
  EXPECT_EQ(game_.Real(sound, "alarm", 10), 16);  // 260 ms: 15.6 steps
  EXPECT_EQ(game_.Real(sound, "delay_sound_index"), 3);
  EXPECT_EQ(game_.Real(sound, "leadup_sound_index"), 4);
  EXPECT_EQ(game_.Real(timer, "alarm", 0), 30);
  EXPECT_EQ(game_.Real(timer, "ID"), game_.Real(wc, "id"));
  EXPECT_EQ(game_.Real(timer, "_spawned"), 1);
  game_.Run(3);
  EXPECT_EQ(game_.Count("obj_delay_sound"), 1);  // started once
  EXPECT_EQ(game_.Real(wc, "group_alpha", 1), 0);
  // The fade starts as the timer's alarm starts it: the opacity rises over two seconds, by 1 / 120
  // per step at the room's 60 steps per second, and stops past 1.
  game_.Set(wc, "group_fade", 1, 1);
  const double started = game_.Real(wc, "group_alpha", 1);
  game_.Run(60);
  EXPECT_NEAR(game_.Real(wc, "group_alpha", 1), started + 0.5, 1e-9);
  game_.Run(61);
  EXPECT_EQ(game_.Real(wc, "group_fade", 1), 0);
  EXPECT_NEAR(game_.Real(wc, "group_alpha", 1), 1, 1e-9);
  EXPECT_EQ(game_.Real(wc, "group_alpha", 0), 0);
  ExpectNoErrors();
}

TEST_F(WallController, RoomEndEmptiesTheListsAndRoomStartRenewsTheGrid) {
  CInstance* wc = MakeController();
  Append(wc, {100, 100, 33});
  Append(wc, {200, 100, 33});
  game_.Run(4);
  const double oldCell = game_.Real(wc, "grid_num", 4 * 32000 + 3);
  ASSERT_EQ(Size(oldCell), 2);
  SetText(wc, "state", "complete");
  game_.Set(wc, "spawn_count", 2);
  game_.Set(wc, "group_anim_type", 1, 4);
  game_.Set(wc, "persistent", 1);
  // The controller lives on into the next room of the same size (the menu test room: the player
  // test room's creation code removes whatever a level left behind).
  const double id = game_.Real(wc, "id");
  ASSERT_TRUE(game_.Start("room_menus_test"));
  ASSERT_EQ(game_.Count("obj_wall_controller"), 1);
  wc = game_.First("obj_wall_controller");
  ASSERT_EQ(game_.Real(wc, "id"), id);
  for (const char* list : kRecordLists) {
    EXPECT_TRUE(ListExists(game_.Real(wc, list))) << list;
    EXPECT_EQ(Size(game_.Real(wc, list)), 0) << list;
  }
  EXPECT_EQ(Size(game_.Real(wc, "group_container", 0)), 0);
  EXPECT_EQ(game_.Text(wc, "state"), "queue");
  EXPECT_EQ(game_.Real(wc, "num"), 0);
  EXPECT_EQ(game_.Real(wc, "spawn_count"), 0);
  EXPECT_EQ(game_.Real(wc, "group_anim_type", 4), 0);
  EXPECT_EQ(game_.Real(wc, "grid_width"), 40);
  EXPECT_EQ(Size(game_.Real(wc, "grid_num", 4 * 32000 + 3)), 0);
  EXPECT_EQ(game_.Real(wc, "alarm", 0), 3);
  const double recordList = game_.Real(wc, "elem_x");
  const double newCell = game_.Real(wc, "grid_num", 39 * 32000 + 22);
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_wall_controller"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_wall_controller"), 0);
  EXPECT_FALSE(ListExists(recordList));
  EXPECT_FALSE(ListExists(newCell));
  ExpectNoErrors();
}

TEST_F(WallController, DestroyAfterRoomEndFreesEachListOnce) {
  gametest::Layout layout;
  layout.Wall(0, 0, 100, 100, 0);
  CInstance* wc = MadeLayer(layout);
  ASSERT_NE(wc, nullptr);
  code::pvl_Object_obj_wall_controller_Other_5(wc, wc);
  // A list made now may take a handle the grid had; destroying the controller leaves it alone.
  std::vector<double> made;
  for (int32_t n = 0; n < 1000; ++n) made.push_back(game_.Call("ds_list_create", {}));
  code::pvl_Object_obj_wall_controller_Destroy_0(wc, wc);
  for (double list : made) ASSERT_TRUE(ListExists(list)) << list;
  EXPECT_FALSE(ListExists(game_.Real(wc, "elem_x")));
  for (double list : made) game_.Call("ds_list_destroy", {list});
  ExpectNoErrors();
}

TEST_F(WallController, PathsReadTheirPointsFromTheLevelText) {
  // A paint path in group 3, another in group 4 and a rail path in group 5 of the first layer.
  const std::string layout =
      "[max path]\nmax path 0,3=3\nmax path 0,4=1\nmax path 0,5=3\n"
      "[x path 0,3]\n0=100\n1=150\n2=200\n[y path 0,3]\n0=50\n1=60\n2=70\n[path type 0,3]\n0=8\n"
      "[x path 0,4]\n0=10\n[y path 0,4]\n0=20\n[path type 0,4]\n0=8\n"
      "[x path 0,5]\n0=100\n1=150\n2=200\n[y path 0,5]\n0=50\n1=60\n2=70\n[path type 0,5]\n0=2\n";
  CInstance* level = EnterLevel(layout);
  game_.Run(2);  // the layout is read into the layer's records
  CInstance* wc = CurrentLayer(level);
  ASSERT_NE(wc, nullptr);
  // The spawners read the points from the text the level controller keeps, which may hold a damaged
  // point count by the time they run.
  std::string text = game_.Text(level, "temp_ini");
  const std::string count = "max path 0,4=\"1\"";
  ASSERT_NE(text.find(count), std::string::npos) << text;
  text.replace(text.find(count), count.size(), "max path 0,4=\"1000000000\"");
  game_.SetText(level, "temp_ini", text);
  for (int32_t i = 0; i < 60 && game_.Real(wc, "spawn_cycle_complete") != 1; ++i) game_.Run(1);
  ASSERT_EQ(game_.Count("obj_paintpath"), 2);
  CInstance* paint = game_.Instances("obj_paintpath")[0];
  EXPECT_EQ(game_.Real(paint, "x"), 100);
  EXPECT_EQ(game_.Real(paint, "y"), 50);
  EXPECT_EQ(game_.Real(paint, "max_path"), 3);
  EXPECT_EQ(game_.Real(paint, "active_num"), 3);
  EXPECT_EQ(game_.Real(paint, "pointX", 2), 200);
  EXPECT_EQ(game_.Real(paint, "pointY", 1), 60);
  EXPECT_EQ(game_.Real(paint, "active", 2), 1);
  EXPECT_EQ(game_.Real(paint, "spawn_spot"), 0);
  EXPECT_EQ(game_.Real(paint, "spawned"), 1);
  EXPECT_NEAR(game_.Real(paint, "pitch_increment"), 2.0 / 3, 1e-12);
  // A damaged point count reads no more points than the text can name, and is held to the 1,000
  // points a path keeps.
  CInstance* damaged = game_.Instances("obj_paintpath")[1];
  EXPECT_EQ(game_.Real(damaged, "x"), 10);
  EXPECT_EQ(game_.Real(damaged, "max_path"), 1000);
  ASSERT_EQ(game_.Count("obj_path_multi"), 1);
  CInstance* rail = game_.First("obj_path_multi");
  EXPECT_EQ(game_.Real(rail, "x"), 100);
  EXPECT_EQ(game_.Real(rail, "path_type"), 2);
  const double railPath = game_.Real(rail, "path_main");
  EXPECT_EQ(game_.Call("path_get_number", {railPath}), 3);
  EXPECT_EQ(game_.Call("path_get_point_x", {railPath, 2}), 200);
  EXPECT_EQ(game_.Real(rail, "spawn_spot"), 2);
  EXPECT_EQ(game_.Real(wc, "max_path"), 3);
  ExpectNoErrors();
}

// A layer whose records are all spawned and on screen, drawn in both palette styles.
TEST_F(WallController, DrawsSpawnedWallsOnScreenInThePalettesStyle) {
  CInstance* wc = MakeController();
  struct Shown {
    Record record;
    double outline, spawned = 1, draw = 1;
  };
  const Shown records[] = {
      {{100, 100, 33}, 1},           // 0: unpainted square
      {{200, 100, 33, 0, 0, 1}, 0},  // 1: painted square
      {{500, 150, 1}, 1},            // 2: small circle
      {{700, 100, 3}, 1},            // 3: unpainted triangle, apex up
      {{800, 100, 3, 0, 0, 1}, 0},   // 4: painted triangle
      {{900, 100, 33}, 1, 1, 0},     // 5: spawned, off screen
      {{1000, 100, 33}, 1, 0, 1},    // 6: on screen, not spawned
      {{1100, 100, 7}, 1},           // 7: not a wall
      {{100, 300, 33, 2}, 1},        // 8: unpainted, group 2 fades in
      {{200, 300, 33, 2, 0, 1}, 0},  // 9: painted, group 2
      {{300, 300, 2}, 1},            // 10: large circle
  };
  for (size_t r = 0; r < sizeof records / sizeof records[0]; ++r) {
    Append(wc, records[r].record);
    for (auto [list, value] : {std::pair{"outline", records[r].outline}, std::pair{"spawned", records[r].spawned},
                               std::pair{"draw", records[r].draw}})
      game_.Call("ds_list_replace", {game_.Real(wc, list), double(r), value});
  }
  game_.Set(wc, "group_anim_type", 1, 2);
  game_.Set(wc, "group_alpha", 0.25, 2);
  // The global controller's level title, shown as the game starts, fades out in half a second and
  // leaves its own opacity to the drawing after it: the frames read here come after it is gone.
  CInstance* controller = game_.First("obj_globalvars");
  for (int32_t i = 0; i < 60 && game_.Real(controller, "draw_level_title") != 0; ++i) game_.Run(1);
  // The game's particle system lives from room to room: the square flashes of walls that an earlier
  // room spawned last live a few steps into this one.
  const double particles = game_.GlobalReal("P_System");
  for (int32_t i = 0; i < 60 && game_.Call("part_particles_count", {particles}) > 0; ++i) game_.Run(1);
  ASSERT_EQ(game_.Call("part_particles_count", {particles}), 0);
  // What a probe shows: the wall colour, the painted colour or the room's background.
  enum Colour { kWall, kPainted, kBack };
  struct Probe {
    int32_t x, y;
    Colour fill, outline;
  };
  const Probe probes[] = {
      {116, 116, kWall, kBack},     // unpainted square: solid, then an outline
      {100, 116, kWall, kWall},     // its left edge
      {216, 116, kPainted, kWall},  // painted square: solid in either style
      {500, 150, kWall, kBack},     // small circle: disc, then ring
      {500, 178, kWall, kBack},     // inside the disc near its ring
      {500, 185, kBack, kBack},     // beyond radius 32
      {700, 130, kWall, kBack},     // unpainted triangle: filled, then outline only
      {800, 130, kPainted, kWall},  // painted triangle: filled either way
      {916, 116, kBack, kBack},     // off screen
      {1016, 116, kBack, kBack},    // not spawned
      {1116, 116, kBack, kBack},    // code 7
      {216, 316, kPainted, kWall},  // painted record of the fading group: opaque
      {300, 300 + 60, kWall, kBack}, {300, 300 + 70, kBack, kBack},
  };
  for (double style : {0.0, 1.0}) {
    game_.SetGlobal("outline_walls", style);
    game_.Run(1);
    const uint32_t shown[] = {OnScreen("wallColor"), OnScreen("wallPaintedColor"), OnScreen("bgColor")};
    for (const Probe& p : probes)
      EXPECT_EQ(game_.Pixel(p.x, p.y), shown[style > 0.5 ? p.outline : p.fill]) << style << " at " << p.x << "," << p.y;
    // The unpainted record of the fading group is a quarter opaque over the background (its
    // inside is the background alone when only outlines are drawn).
    const double wallRed = shown[kWall] >> 24, backRed = shown[kBack] >> 24;
    EXPECT_NEAR(double(game_.Pixel(116, 316) >> 24), style > 0.5 ? backRed : 0.25 * wallRed + 0.75 * backRed, 1.5)
        << style;
    EXPECT_NE(game_.Pixel(100, 316), shown[kBack]) << style;
    // The ring of the small circle lies about 32 pixels from its centre.
    int32_t ringPixels = 0;
    for (int32_t y = 179; y <= 184; ++y) ringPixels += game_.Pixel(500, y) == shown[kWall];
    EXPECT_GE(ringPixels, 1) << style;
    EXPECT_EQ(game_.Call("draw_get_alpha", {}), 1);
  }
  ExpectNoErrors();
}

// The triangle scripts put the other two corners 45 pixels from the apex; type 6 mirrors type 5.
TEST_F(WallController, TrianglesPointTheirApexUpDownLeftAndRight) {
  struct Case {
    double type;
    int32_t inX, inY, outX, outY;  // a pixel inside the filled triangle and one beside it
  };
  const Case cases[] = {
      {3, 300, 135, 300, 95}, {4, 300, 65, 300, 105}, {5, 335, 100, 295, 100}, {6, 265, 100, 305, 100}};
  for (const Case& k : cases) {
    Restart();
    // After some rooms (a chapter-three level entered from its completion screen) the next room's
    // first frames are black: the shapes are read once the palette has blended in.
    RunUntilPaletteSettled();
    game_.SetGlobal("outline_walls", 0);
    game_.SetGlobal("editor_maxgroups", 16);
    CInstance* wc = MakeController();
    Append(wc, {300, 100, k.type});
    for (const char* list : {"spawned", "draw"}) game_.Call("ds_list_replace", {game_.Real(wc, list), 0, 1});
    game_.Run(1);
    const uint32_t wall = OnScreen("wallColor"), back = OnScreen("bgColor");
    EXPECT_EQ(game_.Pixel(k.inX, k.inY), wall) << k.type;
    EXPECT_EQ(game_.Pixel(k.outX, k.outY), back) << k.type;
    // The base lies 40.25 pixels from the apex along the triangle's axis.
    const int32_t dx = k.type == 5 ? 1 : k.type == 6 ? -1 : 0, dy = k.type == 3 ? 1 : k.type == 4 ? -1 : 0;
    EXPECT_EQ(game_.Pixel(300 + dx * 38, 100 + dy * 38), wall) << k.type;
    EXPECT_EQ(game_.Pixel(300 + dx * 43, 100 + dy * 43), back) << k.type;
  }
  ExpectNoErrors();
}

// A room-placed square wall makes its appearance effect once, the first time it is drawn visible
// (the scripts run on an instance of an object with no events of its own).
TEST_F(WallController, ASquareWallAppearsOnceWhenFirstDrawnVisible) {
  struct Case {
    double visible, draw, eDrawn;
  };
  const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 0, 1}};
  for (const Case& k : cases) {
    CInstance* wall = Make("obj_shadow_wall", 100, 100);
    game_.Set(wall, "visible", k.visible);
    game_.Set(wall, "draw", k.draw);
    for (const char* flag : {"painted", "drawn", "subgroupID", "outline"}) game_.Set(wall, flag, 0);
    game_.Set(wall, "alpha", 1);
    RunScript(code::pvl_Script_wall32_draw, wall);
    EXPECT_EQ(game_.Real(wall, "drawn"), k.eDrawn) << k.visible << " " << k.draw;
    if (k.eDrawn > 0.5) {
      const double roll = game_.Real(wall, "f");
      EXPECT_TRUE(roll >= 0 && roll <= 10) << roll;  // outside any subgroup
    }
  }
  ExpectNoErrors();
}

// The delay scripts of room-placed walls arm their alarms once.
TEST_F(WallController, DelayScriptsArmTheWallsAlarmsOnce) {
  game_.SetGlobal("outline_walls", 1);
  CInstance* wall = Make("obj_shadow_wall", 100, 100);
  for (auto [name, value] : {std::pair{"delay_cue", 0.0}, std::pair{"painted", 0.0}, std::pair{"delay", 500.0},
                             std::pair{"delay_leadup", 0.0}, std::pair{"animation_type", 1.0},
                             std::pair{"delay_destroy", 0.0}, std::pair{"outline", 0.0}})
    game_.Set(wall, name, value);
  game_.Set(wall, "alarm", 7, 10);
  RunScript(code::pvl_Script_wall_delay, wall);
  // Half a second at the room's 60 steps per second.
  EXPECT_EQ(game_.Real(wall, "alarm", 9), 30);
  EXPECT_EQ(game_.Real(wall, "alarm", 10), 7);  // no lead-up: left alone
  EXPECT_EQ(game_.Real(wall, "outline"), 1);
  EXPECT_EQ(game_.Real(wall, "alpha"), 0);
  game_.Set(wall, "delay", 1000);
  RunScript(code::pvl_Script_wall_delay, wall);
  EXPECT_EQ(game_.Real(wall, "alarm", 9), 30);
  RunScript(code::pvl_Script_wall_delay_destroy, wall);
  EXPECT_EQ(game_.Real(wall, "alarm", 11), 1);
  game_.Set(wall, "alarm", 5, 11);
  RunScript(code::pvl_Script_wall_delay_destroy, wall);
  EXPECT_EQ(game_.Real(wall, "alarm", 11), 5);
  ExpectNoErrors();
}

}  // namespace
