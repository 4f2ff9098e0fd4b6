// Motion-planning grids: the table, range-checked cells and rectangles, routes through mazes with
// and without diagonal moves (and no route), the cells set back after every search, the copy into
// a ds_grid, and the builtins' checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motion/Motion_Grid.h"
#include "path/Path_Class.h"
#include "path/Path_Main.h"
#include "support/BuiltinHarness.h"

namespace {

struct Pt {
  float x, y;
};

// Grids and paths live in global tables. Freeing both after each test lets the next one count its
// indices from 0 again.
class Grids : public ::testing::Test {
 protected:
  void SetUp() override { Path_Init(); }
  void TearDown() override {
    Motion_Grid_FreeAll();
    Path_FreeAll();
  }

  // A grid of 10 x 10 cells at (0, 0) from rows of text: '#' forbidden; 'S' and 'G' give the cells
  // whose centres are the start and the goal.
  int32_t Maze(const std::vector<std::string>& rows, Pt* start, Pt* goal) {
    // The first row sets the column count, so the rows should be equally long. Text columns run
    // along x and text rows along y: a 'G' in column 4 of row 2 puts the goal at (45, 25).
    const int32_t g = Motion_Grid_Create(0, 0, int32_t(rows[0].size()), int32_t(rows.size()), 10, 10);
    for (int32_t v = 0; v < int32_t(rows.size()); ++v) {
      for (int32_t h = 0; h < int32_t(rows[size_t(v)].size()); ++h) {
        const char c = rows[size_t(v)][size_t(h)];
        if (c == '#') Motion_Grid_AddCell(g, h, v);
        if (c == 'S') *start = {5.0f + 10 * h, 5.0f + 10 * v};
        if (c == 'G') *goal = {5.0f + 10 * h, 5.0f + 10 * v};
      }
    }
    return g;
  }

  static std::vector<Pt> Points(const CPath& path) {
    std::vector<Pt> out;
    for (int32_t i = 0; i < path.GetNumber(); ++i) out.push_back({path.GetPoint(i).x, path.GetPoint(i).y});
    return out;
  }

  // Every cell 0 or −1.
  static bool Settled(int32_t g) {
    const CGrid* grid = Motion_Grid_Data(g);
    for (int32_t i = 0; i < grid->cellTotal; ++i)
      if (grid->cells[i] != 0 && grid->cells[i] != -1) return false;
    return true;
  }
};

void ExpectPoints(const std::vector<Pt>& got, const std::vector<Pt>& want, const char* what) {
  // The assertion leaves this helper before the loop could index past the shorter list; the
  // calling test carries on. The coordinates are small whole numbers, so comparing floats exactly
  // is sound.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << what << " point " << i;
    EXPECT_EQ(got[i].y, want[i].y) << what << " point " << i;
  }
}

}  // namespace

TEST_F(Grids, RoutesThroughMazes) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    bool diagonals;
    std::vector<Pt> route;  // empty: no route
  } cases[] = {
      {"winding",
       {"S#...", ".#.#.", "...#G"},
       false,
       {{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}, {25, 15}, {25, 5}, {35, 5}, {45, 5}, {45, 15}, {45, 25}}},
      // Diagonal moves never cut the corner of a forbidden cell: the same route.
      {"winding with diagonals",
       {"S#...", ".#.#.", "...#G"},
       true,
       {{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}, {25, 15}, {25, 5}, {35, 5}, {45, 5}, {45, 15}, {45, 25}}},
      {"walled off", {"S.#..", "..#..", "..#.G"}, true, {}},
      {"open, straight moves",
       {"S..", "...", "..G"},
       false,
       // Back from the goal each step takes the first of left, right, up, down one move nearer.
       {{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}}},
      {"open, diagonal moves",
       {"S....", ".....", ".....", ".....", "....G"},
       true,
       {{5, 5}, {15, 15}, {25, 25}, {35, 35}, {45, 45}}},
      {"corners forbidden", {"S#", "#G"}, true, {}},
      {"corners free", {"S.", ".G"}, true, {{5, 5}, {15, 15}}},
  };
  // Each maze gets its own grid and path. An empty route in the table stands for an expected
  // failure, which must leave the path as it was.
  for (const auto& c : cases) {
    Pt start{}, goal{};
    const int32_t g = Maze(c.rows, &start, &goal);
    CPath path;
    // The speed of 7 differs from the 100 that a found route gives its points, and the count shows
    // whether this point was replaced or merely added to.
    path.AddPoint(-1, -1, 7);  // kept when there is no route
    const bool found =
        Motion_Grid_Path(g, &path, int32_t(start.x), int32_t(start.y), int32_t(goal.x), int32_t(goal.y), c.diagonals);
    EXPECT_EQ(found, !c.route.empty()) << c.what;
    if (found) {
      ExpectPoints(Points(path), c.route, c.what);
      EXPECT_EQ(path.GetKind(), 0) << c.what;
      EXPECT_FALSE(path.GetClosed()) << c.what;
      for (int32_t i = 0; i < path.GetNumber(); ++i) EXPECT_EQ(path.GetPoint(i).speed, 100) << c.what;
    } else {
      ExpectPoints(Points(path), {{-1, -1}}, c.what);
    }
    // Checked after failed searches as well, since "walled off" has also spread values over the
    // cells it could reach.
    EXPECT_TRUE(Settled(g)) << c.what;
    Motion_Grid_Destroy(g);
  }
}

// Only the cells between the two ends contribute their centres. From (1, 5) to (25, 5) the path
// goes through (15, 5) alone, and within one cell it is just the start and the goal. With cells 5
// wide from x = 100, 114 lies in column 2 and 100 in column 0; the centre between them is 105 + 5
// / 2 = 107 in whole numbers. A start at −1 is refused, although −1 / 10 truncates to column 0, so
// the sign needs its own check. Width 0 must fail without a division.
TEST_F(Grids, RoutesRunFromTheExactStartThroughCellCentresToTheExactGoal) {
  const struct {
    const char* what;
    int32_t left, columns, cellWidth;
    int32_t xs, ys, xg, yg;
    bool found;
    std::vector<Pt> route;
  } cases[] = {
      {"three cells", 0, 3, 10, 1, 5, 25, 5, true, {{1, 5}, {15, 5}, {25, 5}}},
      {"one cell", 0, 3, 10, 1, 5, 8, 2, true, {{1, 5}, {8, 2}}},
      {"odd cell width: the half is whole", 100, 3, 5, 114, 2, 100, 2, true, {{114, 2}, {107, 5}, {100, 2}}},
      {"start left of the grid", 0, 3, 10, -1, 5, 25, 5, false, {}},
      {"goal past the right edge", 0, 3, 10, 1, 5, 30, 5, false, {}},
      {"start below the grid", 0, 3, 10, 1, 10, 25, 5, false, {}},
      {"start on a forbidden cell", 0, 3, 10, 15, 5, 25, 5, false, {}},
      {"goal on a forbidden cell", 0, 3, 10, 1, 5, 19, 9, false, {}},
      {"cells without width", 0, 3, 0, 0, 5, 0, 5, false, {}},
  };
  for (const auto& c : cases) {
    const int32_t g = Motion_Grid_Create(c.left, 0, c.columns, 1, c.cellWidth, 10);
    // Forbids column 1 for the failing cases with cells 10 wide; it holds both x = 15 and x = 19.
    // The width test keeps the case without width out of this.
    if (c.left == 0 && c.cellWidth == 10 && !c.found) Motion_Grid_AddCell(g, 1, 0);
    CPath path;
    path.AddPoint(3, 3, 3);
    EXPECT_EQ(Motion_Grid_Path(g, &path, c.xs, c.ys, c.xg, c.yg, false), c.found) << c.what;
    ExpectPoints(Points(path), c.found ? c.route : std::vector<Pt>{{3, 3}}, c.what);
    Motion_Grid_Destroy(g);
  }
  // The loop has destroyed its grids, so this call has neither a grid nor a path and still just
  // returns false.
  EXPECT_FALSE(Motion_Grid_Path(0, nullptr, 0, 0, 0, 0, false));
  CPath path;
  EXPECT_FALSE(Motion_Grid_Path(5, &path, 0, 0, 0, 0, false));  // no such grid
}

TEST_F(Grids, CellsAndRectanglesStayInsideTheGrid) {
  const int32_t g = Motion_Grid_Create(0, 0, 3, 2, 32, 32);
  EXPECT_EQ(Motion_Grid_GetCell(g, 0, 0), 0);
  // Out of range reads as −1, the same value as a forbidden cell, so callers cannot tell the two
  // apart.
  EXPECT_EQ(Motion_Grid_GetCell(g, 3, 0), -1);  // column = columns
  EXPECT_EQ(Motion_Grid_GetCell(g, 0, -1), -1);
  EXPECT_EQ(Motion_Grid_GetCell(g + 1, 0, 0), -1);
  Motion_Grid_AddCell(g, 3, 0);  // ignored
  Motion_Grid_AddCell(g, -1, 5);
  Motion_Grid_AddCell(g, 2, 1);
  EXPECT_EQ(Motion_Grid_GetCell(g, 2, 1), -1);
  Motion_Grid_ClearCell(g, 2, 1);
  EXPECT_EQ(Motion_Grid_GetCell(g, 2, 1), 0);

  // Truncation toward zero: less than a cell left of the grid still reaches column 0.
  Motion_Grid_AddRectangle(g, -20, 0, -5, 0);
  EXPECT_EQ(Motion_Grid_GetCell(g, 0, 0), -1);
  Motion_Grid_ClearAll(g);
  Motion_Grid_AddRectangle(g, -40, 0, -33, 0);
  EXPECT_EQ(Motion_Grid_GetCell(g, 0, 0), 0);
  // x from 40 to 90 covers columns 1 and 2. y starts in row 1 and its far end is clipped to the
  // last row, also 1, so exactly (1, 1) and (2, 1) become forbidden.
  Motion_Grid_AddRectangle(g, 90, 40, 40, INT32_MAX);  // corners in any order, clipped
  for (int32_t h = 0; h < 3; ++h)
    for (int32_t v = 0; v < 2; ++v) EXPECT_EQ(Motion_Grid_GetCell(g, h, v), h >= 1 && v == 1 ? -1 : 0) << h << v;
  // The extreme corners cover the whole grid. Their distance does not fit in 32 bits, so the
  // result must not depend on subtracting them.
  Motion_Grid_ClearRectangle(g, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(Motion_Grid_GetCell(g, 2, 1), 0);

  // Sizes that cannot hold cells make grids without cells; nothing reaches a cell.
  for (auto size : {std::pair{-3, 4}, std::pair{100000, 100000}, std::pair{0, 0}}) {
    const int32_t bad = Motion_Grid_Create(0, 0, size.first, size.second, 10, 10);
    Motion_Grid_AddRectangle(bad, 0, 0, 100, 100);
    Motion_Grid_AddCell(bad, 0, 0);
    EXPECT_EQ(Motion_Grid_GetCell(bad, 0, 0), -1);
    CPath path;
    EXPECT_FALSE(Motion_Grid_Path(bad, &path, 1, 1, 2, 2, true));
  }
  // Unlike the grids above this one has cells, which read as 0. It is the cell size of 0 that
  // makes the rectangle do nothing, where dividing by it would crash.
  const int32_t flat = Motion_Grid_Create(0, 0, 2, 2, 0, 0);
  Motion_Grid_AddRectangle(flat, 0, 0, 10, 10);
  EXPECT_EQ(Motion_Grid_GetCell(flat, 0, 0), 0);
}

TEST_F(Grids, SlotsAreReused) {
  EXPECT_EQ(Motion_Grid_Create(0, 0, 1, 1, 1, 1), 0);
  EXPECT_EQ(Motion_Grid_Create(0, 0, 1, 1, 1, 1), 1);
  Motion_Grid_Destroy(0);
  // Destroying an empty slot or a negative index does nothing, so slot 0 is not offered twice.
  Motion_Grid_Destroy(0);
  Motion_Grid_Destroy(-1);
  EXPECT_EQ(Motion_Grid_Data(0), nullptr);
  // The lowest free slot is taken first: 0 again, then 2, because 1 is still in use.
  EXPECT_EQ(Motion_Grid_Create(0, 0, 1, 1, 1, 1), 0);
  EXPECT_EQ(Motion_Grid_Create(0, 0, 1, 1, 1, 1), 2);
}

TEST_F(Grids, BuiltinsCheckPathsAndCopyIntoDsGrids) {
  const int32_t g = int32_t(callReals("mp_grid_create", {0, 0, 3, 2, 10, 10}).Real());
  callReals("mp_grid_add_cell", {double(g), 1, 1});
  // No path exists yet, so index 4 is reported and the call returns undefined instead of a number.
  BuiltinCall missing = callReals("mp_grid_path", {double(g), 4, 1, 1, 25, 15, 0});
  EXPECT_TRUE(missing.Reported("Trying to assign to a non-existing path.")) << missing.Describe();
  EXPECT_EQ(missing.Kind(), KIND_UNDEFINED);
  const double p = call("path_add").Real();
  EXPECT_EQ(callReals("mp_grid_path", {double(g), p, 1, 1, 25, 15, 0}).Real(), 1);
  // Without diagonals and with (1, 1) forbidden, the one shortest way is (0, 0), (1, 0), (2, 0),
  // (2, 1): four points.
  EXPECT_EQ(callReals("path_get_number", {p}).Real(), 4);  // round the forbidden cell
  EXPECT_EQ(callReals("mp_grid_get_cell", {double(g), 1, 1}).Real(), -1);
  EXPECT_EQ(callReals("mp_grid_get_cell", {double(g), 3, 0}).Real(), -1);

  const double ds = callReals("ds_grid_create", {3, 2}).Real();
  // Both ds_grids have six cells, so comparing totals would let this one through; width and height
  // must each match. The 5 shows that a refused copy writes nothing.
  const double other = callReals("ds_grid_create", {2, 3}).Real();
  callReals("ds_grid_set", {other, 0, 0, 5});
  EXPECT_TRUE(callReals("mp_grid_to_ds_grid", {double(g), other})
                  .Reported("Error, grid sizes do not match (mp_grid_to_ds_grid) "));
  EXPECT_EQ(callReals("ds_grid_get", {other, 0, 0}).Real(), 5);
  // In turn a missing source, a missing destination and a negative source index, all reported with
  // the same message.
  for (const std::vector<double>& args : {std::vector<double>{double(g) + 7, ds}, {double(g), 99}, {-1, ds}})
    EXPECT_TRUE(callReals("mp_grid_to_ds_grid", args).Reported("Invalid source or destination grid"));
  EXPECT_TRUE(callReals("mp_grid_to_ds_grid", {double(g), ds}).Quiet());
  // Column comes before row in both kinds of grid, so the forbidden cell stays at (1, 1) and (2,
  // 1) is free.
  EXPECT_EQ(callReals("ds_grid_get", {ds, 1, 1}).Real(), -1);
  EXPECT_EQ(callReals("ds_grid_get", {ds, 2, 1}).Real(), 0);
  // The fixture frees only motion grids and paths, so the ds_grids have to be destroyed here.
  callReals("ds_grid_destroy", {ds});
  callReals("ds_grid_destroy", {other});
}
