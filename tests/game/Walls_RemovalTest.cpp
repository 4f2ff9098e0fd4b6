// Walls leaving play: a layer being removed loses its last record per step with the animation of
// the record's shape and is complete after its last one; a finished group loses its first filed
// record per step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WallsFixture.h"

namespace {

using Walls = gametest::WallsRoom;

constexpr double kSquare = 33, kSmallCircle = 1, kLargeCircle = 2, kTriUp = 3;

TEST_F(Walls, ALayerBeingRemovedTakesOneRecordPerStepFromTheLastWithItsShapesAnimation) {
  // The enemy is in a group of its own, filed after the walls and the triangle.
  CInstance* w = MakeWalls({{300, 100, kSquare, 0, 1, 1},
                            {500, 100, kSmallCircle, 0, 1, 1},
                            {700, 100, kLargeCircle, 0, 1, 1},
                            {900, 100, kTriUp, 0, 1, 1},
                            {1100, 100, 107, 1, 1, 1}},
                           "destroy");
  MakePlayer(100, 650);
  game_.Set(w, "group_active", 0, 0);
  struct Frame {
    double spawnCount;
    int32_t flashes, growFades;
    const char* state;
  };
  // An enemy record leaves without animation; the triangle leaves a grow-fade of its shape, each
  // circle a ring and a grow-fade, the square a grow-fade.
  const Frame frames[] = {
      {4, 0, 0, "destroy"}, {3, 0, 1, "destroy"}, {2, 1, 2, "destroy"}, {1, 2, 3, "destroy"}, {0, 2, 4, "complete"}};
  for (const Frame& f : frames) {
    game_.Run(1);
    EXPECT_EQ(game_.Real(w, "spawn_count"), f.spawnCount);
    EXPECT_EQ(Entries(w, "spawned"), (std::vector<double>{double(f.spawnCount > 0), double(f.spawnCount > 1),
                                                          double(f.spawnCount > 2), double(f.spawnCount > 3), 0}));
    EXPECT_EQ(game_.Count("obj_flashCircle"), f.flashes) << f.spawnCount;
    EXPECT_EQ(game_.Count("obj_wall_growfade"), f.growFades) << f.spawnCount;
    EXPECT_EQ(game_.Text(w, "state"), f.state) << f.spawnCount;
  }
  // The square's grow-fade keeps the object's own defaults; the others are set by shape.
  const std::vector<CInstance*> grows = game_.Instances("obj_wall_growfade");
  std::vector<double> shapes, sizes;
  for (size_t n = 0; n < 3; ++n) shapes.push_back(game_.Real(grows[n], "shape"));
  for (size_t n = 1; n < 3; ++n) sizes.push_back(game_.Real(grows[n], "size"));
  EXPECT_EQ(shapes, (std::vector<double>{kTriUp, 2, 1}));
  EXPECT_EQ(sizes, (std::vector<double>{64, 32}));
  CInstance* ring = game_.First("obj_flashCircle");
  EXPECT_EQ(game_.Real(ring, "size"), 64);
  EXPECT_EQ(game_.Real(ring, "growMax"), 7);
  // The grow-fade of the square starts on its centre, the triangle's on its apex; each drifts by at
  // most half a pixel a step since.
  EXPECT_NEAR(game_.Real(grows[3], "x"), 316, 2.5);
  EXPECT_NEAR(game_.Real(grows[3], "y"), 116, 2.5);
  EXPECT_NEAR(game_.Real(grows[0], "x"), 900, 2.5);
  EXPECT_NEAR(game_.Real(grows[0], "y"), 100, 2.5);
  ExpectNoErrors();
}

TEST_F(Walls, AnEmptyOrAlreadyRemovedLayerIsCompleteWithoutAnimations) {
  for (double spawnCount : {0.0, 2.0}) {
    // Both records were already taken out with their group.
    CInstance* w = MakeWalls({{300, 100, kSquare, 0, 1, 1, 0}, {500, 100, kSquare, 0, 1, 1, 0}}, "destroy");
    MakePlayer(100, 650);
    game_.Set(w, "spawn_count", spawnCount);
    game_.Run(1);
    EXPECT_EQ(game_.Text(w, "state"), spawnCount > 0 ? "destroy" : "complete");
    game_.Run(int32_t(spawnCount));
    EXPECT_EQ(game_.Text(w, "state"), "complete");
    EXPECT_EQ(game_.Count("obj_wall_growfade"), 0);
  }
}

TEST_F(Walls, AFinishedGroupLosesItsFirstFiledRecordPerStep) {
  // Group 1 is finished (its square and circle filed before its triangle); group 2 has been
  // over-counted to -1 and is never taken apart.
  CInstance* w = MakeWalls({{300, 100, kSquare, 1, 1, 1},
                            {700, 100, kSmallCircle, 1, 1, 1},
                            {500, 100, kTriUp, 1, 1, 1},
                            {900, 100, kSquare, 2, 1, 1}});
  MakePlayer(100, 650);
  game_.Set(w, "group_active", 0, 1);
  game_.Set(w, "group_num", -1, 2);
  struct Frame {
    std::vector<double> spawned;
    int32_t flashes, growFades;
  };
  // The triangle leaves without an animation: it made one when it was painted.
  const Frame frames[] = {{{0, 1, 1, 1}, 0, 1}, {{0, 0, 1, 1}, 1, 2}, {{0, 0, 0, 1}, 1, 2}, {{0, 0, 0, 1}, 1, 2}};
  for (const Frame& f : frames) {
    game_.Run(1);
    EXPECT_EQ(Entries(w, "spawned"), f.spawned);
    EXPECT_EQ(game_.Count("obj_flashCircle"), f.flashes);
    EXPECT_EQ(game_.Count("obj_wall_growfade"), f.growFades);
  }
  EXPECT_TRUE(Entries(game_.Real(w, "group_container", 1)).empty());
  EXPECT_EQ(Entries(game_.Real(w, "group_container", 2)), (std::vector<double>{3}));
  ExpectNoErrors();
}

}  // namespace
