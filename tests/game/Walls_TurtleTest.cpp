// The turtles against the current layer's wall records, played in a level the layout places them
// in: the probe cells around a turtle, the side probes of each wall shape and their responses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelRoom.h"
#include "content/Game_Code.h"

namespace gametest {
namespace {

// The probe tables: the ring of a 4 x 4 block (small turtle) and of an 8 x 8 block (big turtle).
std::vector<std::pair<int32_t, int32_t>> Ring(int32_t n) {
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (int32_t x = 0; x < n; ++x) cells.push_back({x, 0});
  for (int32_t y = 1; y < n - 1; ++y) {
    cells.push_back({0, y});
    cells.push_back({n - 1, y});
  }
  for (int32_t x = 0; x < n; ++x) cells.push_back({x, n - 1});
  return cells;
}

class Turtles : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    // The palette's seeker colours, which the turtle's centre pulses between.
    game_.SetGlobal("seeker_color1", 0x0000FF);
    game_.SetGlobal("seeker_color2", 0xFF0000);
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  // The turtle's grid fields and probe table, as its Create sets them up.
  void SetUpProbes(CInstance* turtle, bool big) {
    game_.Set(turtle, "grid_size", 32);
    game_.Set(turtle, "grid_width", std::ceil(1280 / 32.0));
    game_.Set(turtle, "grid_height", std::ceil(720 / 32.0));
    const auto ring = Ring(big ? 8 : 4);
    game_.Set(turtle, "max_grid", double(ring.size()));
    for (size_t k = 0; k < ring.size(); ++k) {
      game_.Set(turtle, "grid_x_mod", ring[k].first, int32_t(k));
      game_.Set(turtle, "grid_y_mod", ring[k].second, int32_t(k));
    }
  }
};

struct ProbeCase {
  const char* name;
  bool big;
  double panic;
  double x, y;  // the turtle's origin
  double toX, toY, direction, moveSpeed;
};

TEST_F(Turtles, TheSideProbesTurnATurtleAwayFromTheWallsOfActiveGroups) {
  // A square wall at (320, 320), a small circle about (640, 360), a square in the last column, and a
  // square of a group that waits for the first: all in the first layer.
  Layout layout;
  layout.Body(100, 600)
      .Wall(0, 0, 320, 320, 0)
      .Wall(0, 0, 640, 360, 1)
      .Wall(0, 0, 1248, 320, 0)
      .Wall(0, 1, 320, 480, 0)
      .Group("subgroup", 0, 1, 1)
      .Group("subgroup master", 0, 1, 0)
      .Enemy(0, 0, 900, 100, 1)
      .Enemy(0, 0, 900, 200, 2);
  CInstance* level = EnterLevel(layout);
  for (int32_t i = 0; i < 120 && game_.Count("obj_bigTurtle_multi") == 0; ++i) game_.Run(1);
  CInstance* small = game_.First("obj_turtle_multi");
  CInstance* big = game_.First("obj_bigTurtle_multi");
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  SetUpProbes(small, false);
  SetUpProbes(big, true);

  // The small turtle's box is its 128-pixel shell: its probe ring of cells lies on the shell, so the
  // walls it meets already overlap it and every side probe fires, the last one deciding the heading.
  // The big turtle's box is its 256-pixel shell, which the probe ring of an 8 x 8 block outlines.
  const ProbeCase cases[] = {
      {"a square in the shell's top-left cell, step 1 in a panic", false, 1, 319.5, 320, 319.5, 320, 90, 1},
      {"the same without panic: step 0.3", false, 0, 319.5, 320, 319.5, 320, 90, 0.3},
      {"its shell 0.2 to the square's left, step 0.3", true, 0, 63.8, 200, 63.5, 200, 180, 0.3},
      {"the big turtle's step is 0.3 whatever its panic", true, 1, 63.8, 200, 63.5, 200, 180, 0.3},
      {"its shell 0.2 above a square", true, 0, 200, 63.8, 200, 63.5, 90, 0.3},
      {"deep in a circle: the pushes cancel, heading down", false, 1, 640, 360, 640, 360, 270, 1},
      {"deep in a square: heading up", false, 1, 330, 330, 330, 330, 90, 1},
      {"the grid's last column is never probed", false, 1, 1247.5, 320, 1247.5, 320, -1, -1},
      {"a square of a waiting group", false, 1, 319.5, 480, 319.5, 480, -1, -1},
  };
  for (const ProbeCase& c : cases) {
    CInstance* turtle = c.big ? big : small;
    game_.Set(turtle, "panic", c.panic);
    game_.Set(turtle, "x", c.x);
    game_.Set(turtle, "y", c.y);
    game_.Set(turtle, "direction", 45);
    game_.Set(turtle, "moveSpeed", 5);
    game_.Set(turtle, "mode", 1);
    game_.Set(turtle, "counter", 7);
    game_.RunScript(c.big ? code::pvl_Script_bigturtle_wall_collision_controller
                          : code::pvl_Script_turtle_wall_collision_controller,
                    turtle);
    // (Positions are single precision: steps of 0.3 there and back land within a float's step.)
    EXPECT_NEAR(game_.Real(turtle, "x"), c.toX, 1e-4) << c.name;
    EXPECT_NEAR(game_.Real(turtle, "y"), c.toY, 1e-4) << c.name;
    const bool turned = c.direction >= 0;
    EXPECT_EQ(game_.Real(turtle, "direction"), turned ? c.direction : 45) << c.name;
    EXPECT_NEAR(game_.Real(turtle, "moveSpeed"), turned ? c.moveSpeed : 5, 1e-9) << c.name;
    EXPECT_EQ(game_.Real(turtle, "mode"), turned ? 3 : 1) << c.name;
    EXPECT_EQ(game_.Real(turtle, "counter"), turned ? 0 : 7) << c.name;
    EXPECT_EQ(game_.Real(turtle, "i"), c.big ? 28 : 12) << c.name;
  }
  ExpectNoErrors();

  // The cell test's counter ends at the size of the last cell list tested: the ring's last cell,
  // three columns and rows on from the turtle's own cell (8, 8), where the square's block lies.
  game_.Set(small, "x", 256);
  game_.Set(small, "y", 256);
  game_.Set(small, "j", -1);
  game_.RunScript(code::pvl_Script_turtle_wall_collision_controller, small);
  const double lastCell = game_.Real(Layer(level, 0), "grid_num", 11 * 32000 + 11);
  EXPECT_GT(game_.Call("ds_list_size", {lastCell}), 0);
  EXPECT_EQ(game_.Real(small, "j"), game_.Call("ds_list_size", {lastCell}));

  // A layer number without a wall controller (as in a room without a level): no walls to meet.
  game_.Set(level, "wall_controller", 9);
  game_.Set(small, "x", 319.5);
  game_.Set(small, "y", 320);
  game_.Set(small, "direction", 45);
  game_.RunScript(code::pvl_Script_turtle_wall_collision_controller, small);
  EXPECT_EQ(game_.Real(small, "direction"), 45);
  EXPECT_EQ(game_.Real(small, "x"), 319.5);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
