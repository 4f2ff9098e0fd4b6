// The painted path of a level: its points come from the layout and are revealed one a step; the
// first body paints them last point first, each from within 96 pixels; painted through, the path
// ends after its finale and its group, and here the level, is complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "LevelRoom.h"

namespace gametest {
namespace {

constexpr double kPaintPath = 8;  // the layout's path type of the painted path

class PaintPath : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    SetLevelFlowGlobals();
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }
  CInstance* PathLevel(const std::vector<std::pair<double, double>>& points) {
    PlayLevel(Layout().Body(1100, 650).Path(0, 0, points, kPaintPath));
    CInstance* path = game_.First("obj_paintpath");
    EXPECT_NE(path, nullptr);
    return path;
  }
  void BodyAt(double x, double y) {
    CInstance* body = game_.First("obj_player");
    game_.Set(body, "x", x);
    game_.Set(body, "y", y);
  }
};

// The layout's points are the path's, each revealed in its own step; the next point to paint is the
// last one, painted from 95.9 pixels but not from 96; a body on the first point paints nothing
// while others are left; near both, one point goes a step; the path then ends and the level is
// complete.
TEST_F(PaintPath, PointsArePaintedLastFirstFromWithinTheDistance) {
  CInstance* path = PathLevel({{300, 300}, {400, 300}, {500, 300}});
  ASSERT_NE(path, nullptr);
  for (int32_t f = 0; f < 10 && game_.Real(path, "coll_active") != 1; ++f) game_.Run(1);
  ASSERT_EQ(game_.Real(path, "coll_active"), 1);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(game_.Real(path, "pointX", i), 300 + 100 * i);
    EXPECT_EQ(game_.Real(path, "draw", i), 1);
    EXPECT_EQ(game_.Real(path, "active", i), 1);
  }
  struct Case {
    double x, y;
    double left;  // points left to paint after one step there
  } cases[] = {{596, 300, 3}, {595.9, 300, 2}, {300, 300, 2}, {350, 300, 1}, {350, 300, 0}};
  for (const Case& k : cases) {
    BodyAt(k.x, k.y);
    game_.Run(1);
    EXPECT_EQ(game_.Real(path, "active_num"), k.left) << k.x;
  }
  EXPECT_EQ(game_.Real(path, "active", 2), 0);
  EXPECT_EQ(game_.Real(path, "active", 0), 0);
  BodyAt(1100, 650);
  // Half a second to the fireworks, a tenth more to the end: the path's alarms count the frames of
  // the level, which plays at 60 a second, and the second one, set as the first rings, counts its
  // first frame in the same pass.
  game_.Run(29);
  EXPECT_EQ(game_.Count("obj_fireworks"), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_fireworks"), 36);
  // Each spark's loops over its twelve trail points, in its Create and its drawing, end in its `i`.
  for (CInstance* spark : game_.Instances("obj_fireworks")) EXPECT_EQ(game_.Real(spark, "i"), 12);
  game_.Run(4);
  EXPECT_EQ(game_.Count("obj_paintpath"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_paintpath"), 0);
  for (int32_t f = 0; f < 200 && game_.GlobalText("gameState") != "complete"; ++f) game_.Run(1);
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  ExpectNoErrors();
}

// The finale draws for each point whether it bursts, keeping the draw in `a`, which a burst's growing
// fade then takes over; its loop over the points ends in `i`. A path of one point, painted: when its
// draw gives no burst, the step's only fade is the paint's and `a` holds the 0 drawn.
TEST_F(PaintPath, TheFinaleKeepsItsDrawInAAndItsLoopInI) {
  bool noBurst = false, burst = false;
  for (int32_t seed = 1; seed <= 8 && !(noBurst && burst); ++seed) {
    CInstance* path = PathLevel({{300, 300}});
    ASSERT_NE(path, nullptr);
    for (int32_t f = 0; f < 10 && game_.Real(path, "coll_active") != 1; ++f) game_.Run(1);
    double newest = 0;
    for (CInstance* fade : game_.Instances("obj_wall_growfade")) newest = std::max(newest, game_.Real(fade, "id"));
    game_.Call("random_set_seed", {double(seed)});
    BodyAt(300, 300);
    game_.Run(1);
    ASSERT_EQ(game_.Real(path, "destroy"), 1);
    std::vector<double> fresh;
    for (CInstance* fade : game_.Instances("obj_wall_growfade"))
      if (game_.Real(fade, "id") > newest) fresh.push_back(game_.Real(fade, "id"));
    ASSERT_GE(fresh.size(), 1u);
    ASSERT_LE(fresh.size(), 2u);
    EXPECT_EQ(game_.Real(path, "i"), 1);
    if (fresh.size() == 1) {
      noBurst = true;
      EXPECT_EQ(game_.Real(path, "a"), 0) << seed;
    } else {
      burst = true;
      EXPECT_EQ(game_.Real(path, "a"), *std::max_element(fresh.begin(), fresh.end())) << seed;
    }
    BodyAt(1100, 650);
  }
  EXPECT_TRUE(noBurst);
  EXPECT_TRUE(burst);
  ExpectNoErrors();
}

// A path longer than the path can hold keeps its first thousand points.
TEST_F(PaintPath, ALongPathIsHeldToAThousandPoints) {
  std::vector<std::pair<double, double>> points;
  for (int32_t i = 0; i < 1200; ++i) points.emplace_back(100 + i % 1000, 100 + i / 1000);
  CInstance* path = PathLevel(points);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(game_.Real(path, "max_path"), 1000);
  EXPECT_EQ(game_.Real(path, "active_num"), 1000);
  game_.Run(3);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
