// Bullets of the pool against the wall records of the current layer, found through the cell of the
// collision grid in which the bullet lies: which bullets are stopped, by shape, and the effect each
// hit leaves at the wall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WallsFixture.h"
#include "content/Game_Code.h"

namespace {

using Record = gametest::WallRecord;

constexpr double kSquare = 33, kSmallCircle = 1, kLargeCircle = 2, kTriUp = 3;

class Bullets : public gametest::WallsRoom {
 protected:
  // A layer of the walls, current in a level, with its grid over the 1280 x 720 room, and the
  // level's bullet pool.
  CInstance* MakeLayer(const std::vector<Record>& walls) {
    CInstance* w = MakeWalls(walls);
    pool_ = game_.First("obj_projectile_controller");
    game_.Set(pool_, "size", 6);
    game_.Set(pool_, "grid_size", 32);
    return w;
  }
  // Bins bullet 0 at (x, y) into its cell and tests it against the walls; true when it was stopped.
  bool Shoot(double x, double y) {
    game_.Set(pool_, "i", 0);
    game_.Set(pool_, "projs_x", x, 0);
    game_.Set(pool_, "projs_y", y, 0);
    game_.Set(pool_, "projs_active", 1, 0);
    game_.Set(pool_, "projs_draw", 1, 0);
    RValue result{};
    code::pvl_Script_collision_grid_controller(pool_, pool_, result, 0, nullptr);
    code::pvl_Script_collisions_wall_test(pool_, pool_, result, 0, nullptr);
    return game_.Real(pool_, "projs_active", 0) < 0.5;
  }
  CInstance* pool_ = nullptr;
};

TEST_F(Bullets, AreStoppedByTheWallsOfTheirCellByShape) {
  struct Case {
    const char* name;
    Record wall;
    double x, y;
    bool stopped;
    int32_t flashes, bulletCircles;
  };
  const Case cases[] = {
      {"square, box overlapping its corner", {320, 320, kSquare}, 318, 318, true, 0, 0},
      {"square, box clear of it", {320, 320, kSquare}, 316.9, 318, false, 0, 0},
      {"unpainted small circle, 38 from its centre", {320, 320, kSmallCircle}, 358, 320, true, 0, 1},
      {"small circle, 38.5 from its centre", {320, 320, kSmallCircle}, 358.5, 320, false, 0, 0},
      {"painted small circle", {320, 320, kSmallCircle, 0, 1, 1}, 350, 320, true, 1, 0},
      {"painted large circle", {320, 320, kLargeCircle, 0, 1, 1}, 386, 320, true, 1, 0},
      {"large circle, box clear of it", {320, 320, kLargeCircle}, 387.5, 320, false, 0, 0},
      {"triangle, below its apex", {320, 320, kTriUp}, 320, 340, true, 0, 0},
      {"triangle, beside its apex", {320, 320, kTriUp}, 300, 318, false, 0, 0},
      {"wall of a group not in play", {320, 320, kSquare, 1}, 330, 330, false, 0, 0},
      {"bullet beyond the grid's last column", {1260, 320, kLargeCircle}, 1290, 320, false, 0, 0},
  };
  for (const Case& c : cases) {
    CInstance* w = MakeLayer({c.wall});
    if (c.wall.group == 1) game_.Set(w, "group_active", 0, 1);
    EXPECT_EQ(Shoot(c.x, c.y), c.stopped) << c.name;
    EXPECT_EQ(game_.Count("obj_flashCircle"), c.flashes) << c.name;
    EXPECT_EQ(game_.Count("obj_bulletCircle"), c.bulletCircles) << c.name;
    if (c.flashes > 0) {
      CInstance* flash = game_.First("obj_flashCircle");
      EXPECT_EQ(game_.Real(flash, "bullet"), 1) << c.name;
      EXPECT_EQ(game_.Real(flash, "growRate"), 0.5) << c.name;
      EXPECT_EQ(game_.Real(flash, "growMax"), 2) << c.name;
      EXPECT_EQ(game_.Real(flash, "size"), c.wall.type == kLargeCircle ? 64 : 32) << c.name;
    }
  }
  ExpectNoErrors();
}

TEST_F(Bullets, AreBinnedByRoundingHalvesToEven) {
  MakeLayer({{320, 320, kSquare}});
  const double xs[] = {47.99, 48, 16, 80};
  const double columns[] = {1, 2, 0, 2};
  for (size_t n = 0; n < 4; ++n) {
    Shoot(xs[n], 100);
    EXPECT_EQ(game_.Real(pool_, "projs_grid_x", 0), columns[n]) << xs[n];
  }
}

TEST_F(Bullets, MeetEveryWallOfTheCellAndNoneOnceTheWallsAreComplete) {
  // Two small circles overlap where the bullet flies: one stop, two effects at the walls.
  MakeLayer({{320, 320, kSmallCircle}, {360, 320, kSmallCircle}});
  EXPECT_TRUE(Shoot(340, 320));
  EXPECT_EQ(game_.Count("obj_bulletCircle"), 2);
  game_.Set(level_, "walls_complete", 1);
  EXPECT_FALSE(Shoot(340, 320));
  ExpectNoErrors();
}

}  // namespace
