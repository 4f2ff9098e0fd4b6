// The straight-line and potential-field planners in a real room (walls of 16 x 16 solid boxes at
// y 64 from x 64), the potential settings, the planners' builtins, and grids marked by the space
// that instances take.
#include <gtest/gtest.h>

#include <cmath>

#include "function/FunctionRoomFixture.h"
#include "motion/Motion_Grid.h"
#include "motion/Motion_Planner.h"
#include "path/Path_Class.h"
#include "path/Path_Main.h"

namespace {

using roomworld::kMoverId;
using roomworld::kWall;
using roomworld::kWedgeId;

class Planners : public roomworld::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Path_Init();
    mover = I(kMoverId);
  }
  void TearDown() override {
    Motion_PotentialSettings(30, 10, 3, true);
    Motion_Grid_FreeAll();
    Path_FreeAll();
    WorldFixture::TearDown();
  }
  void Place(float x, float y, float direction) {
    mover->SetPosition(x, y);
    mover->SetDirection(direction);
  }
  CInstance* mover = nullptr;
};

}  // namespace

TEST_F(Planners, StraightLineSteps) {
  const struct {
    const char* what;
    float x, y, direction;  // the mover before
    float gx, gy, step;
    bool reached;
    float nx, ny, nd;  // the mover after
  } cases[] = {
      {"goal within a step", 0, 0, 0, 0, 3, 4, true, 0, 3, 270},
      {"down", 0, 0, 0, 0, 100, 4, false, 0, 4, 270},
      {"up", 0, 100, 0, 0, 0, 4, false, 0, 96, 90},
      {"along the diagonal", 0, 0, 0, 30, 40, 5, false, 3, 4, 306.869904f},
      {"already there", 7, 7, 12, 7, 7, 4, true, 7, 7, 12},
      {"goal within a step on a wall", 64, 40, 12, 64, 60, 30, true, 64, 40, 12},
      {"next step on a wall", 64, 40, 12, 64, 200, 30, false, 64, 40, 12},
  };
  for (const auto& c : cases) {
    Place(c.x, c.y, c.direction);
    EXPECT_EQ(Motion_LinearStep(mover, c.gx, c.gy, c.step, -3, false), c.reached) << c.what;
    EXPECT_FLOAT_EQ(mover->i_x, c.nx) << c.what;
    EXPECT_FLOAT_EQ(mover->i_y, c.ny) << c.what;
    EXPECT_NEAR(mover->i_direction, c.nd, 1e-3) << c.what;
  }
}

TEST_F(Planners, StraightLineRoutesAndTheMoverGoesBack) {
  CPath path;
  path.AddPoint(1, 1, 1);
  Place(0, 0, 45);
  EXPECT_FALSE(Motion_LinearPath(mover, &path, 10, 0, 0, -3, false));  // step size 0
  EXPECT_EQ(path.GetNumber(), 1);

  EXPECT_TRUE(Motion_LinearPath(mover, &path, 10, 0, 4, -3, false));
  const float xs[] = {0, 4, 8, 10};
  ASSERT_EQ(path.GetNumber(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(path.GetPoint(i).x, xs[i]);
    EXPECT_EQ(path.GetPoint(i).y, 0);
    EXPECT_EQ(path.GetPoint(i).speed, 100);
  }
  EXPECT_EQ(path.GetKind(), 0);
  EXPECT_FALSE(path.GetClosed());
  EXPECT_EQ(mover->i_x, 0);
  EXPECT_EQ(mover->i_y, 0);
  EXPECT_FLOAT_EQ(mover->i_direction, 45);

  // Down towards the row of walls: the route stops at y 48, the last place clear of them.
  Place(64, 0, 0);
  EXPECT_FALSE(Motion_LinearPath(mover, &path, 64, 200, 4, -3, false));
  ASSERT_EQ(path.GetNumber(), 13);
  EXPECT_EQ(path.GetPoint(12).y, 48);
  EXPECT_EQ(mover->i_y, 0);
  // Against another object the walls do not count.
  EXPECT_TRUE(Motion_LinearPath(mover, &path, 64, 200, 4, roomworld::kMarker, true));
  EXPECT_EQ(path.GetPoint(path.GetNumber() - 1).y, 200);
}

// A goal far beyond any room, as a script can give: each planner gives up once its route holds
// kMaxRoutePoints points (the start and the places after the steps) instead of stepping on for
// millions of steps; the mover is back where it was.
TEST_F(Planners, ARouteToAFarGoalEndsAtItsLongestLength) {
  for (const bool potential : {false, true}) {
    CPath path;
    Place(0, 300, 90);
    const bool reached = potential ? Motion_PotentialPath(mover, &path, 0, 2147483647.0f, 4, 2, -3, false)
                                   : Motion_LinearPath(mover, &path, 0, 2147483647.0f, 4, -3, false);
    EXPECT_FALSE(reached) << (potential ? "potential" : "straight");
    EXPECT_EQ(path.GetNumber(), kMaxRoutePoints) << (potential ? "potential" : "straight");
    // Steps of 4 down (a few hundredths off each, in single precision so far from the origin).
    EXPECT_NEAR(path.GetPoint(kMaxRoutePoints - 1).y, 300 + 4.0 * (kMaxRoutePoints - 1), 100);
    EXPECT_EQ(mover->i_y, 300);
    EXPECT_EQ(mover->i_direction, 90);
  }
}

TEST_F(Planners, PotentialSettingsAreAtLeastOne) {
  Motion_PotentialSettings(0, -5, 0.5f, false);
  const PotentialSettings& s = Motion_GetPotentialSettings();
  EXPECT_EQ(s.maxRotation, 1);
  EXPECT_EQ(s.rotationStep, 1);
  EXPECT_EQ(s.lookAhead, 1);
  EXPECT_FALSE(s.onSpot);
  call("mp_potential_settings", {45, 0, 2, 1});
  EXPECT_EQ(s.maxRotation, 45);
  EXPECT_EQ(s.rotationStep, 1);
  EXPECT_EQ(s.lookAhead, 2);
  EXPECT_TRUE(s.onSpot);
}

TEST_F(Planners, PotentialStepsTurnNoFurtherThanAllowed) {
  EXPECT_FLOAT_EQ(Motion_AngleDifference(350, 10), 20);
  EXPECT_FLOAT_EQ(Motion_AngleDifference(-90, 540), 90);
  EXPECT_EQ(Motion_PointDirection(0, 0, 0, 5), 270);
  EXPECT_EQ(Motion_PointDirection(0, 0, -5, 0), 180);

  // The goal lies behind: the first allowed try is 180 − 150 = 30 degrees.
  Place(300, 150, 0);
  EXPECT_FALSE(Motion_PotentialStep(mover, 100, 150, 4, -3, false));
  EXPECT_NEAR(mover->i_direction, 30, 1e-4);
  EXPECT_NEAR(mover->i_x, 300 + 4 * std::cos(30 * 0.017453292), 1e-4);
  EXPECT_NEAR(mover->i_y, 148, 1e-4);
  // Within a step the mover lands on the goal.
  Place(300, 150, 0);
  EXPECT_TRUE(Motion_PotentialStep(mover, 302, 150, 4, -3, false));
  EXPECT_EQ(mover->i_x, 302);

  // Inside a wall every way is blocked: it turns on the spot when allowed, else nothing changes.
  for (bool onSpot : {true, false}) {
    Motion_PotentialSettings(30, 10, 3, onSpot);
    Place(64, 64, 100);
    EXPECT_FALSE(Motion_PotentialStep(mover, 300, 200, 1, kWall, true));
    EXPECT_EQ(mover->i_x, 64);
    EXPECT_FLOAT_EQ(mover->i_direction, onSpot ? 130 : 100);
  }
}

TEST_F(Planners, PotentialRoutes) {
  CPath path;
  path.AddPoint(1, 1, 1);
  Place(300, 150, 180);
  EXPECT_FALSE(Motion_PotentialPath(mover, &path, 200, 150, 4, 0.5f, -3, false));
  EXPECT_EQ(path.GetNumber(), 1);

  EXPECT_TRUE(Motion_PotentialPath(mover, &path, 200, 150, 4, 2, -3, false));
  EXPECT_EQ(path.GetNumber(), 26);  // the start, then the places after each of 25 steps of 4
  EXPECT_FLOAT_EQ(path.GetPoint(24).x, 204);
  EXPECT_EQ(path.GetPoint(25).x, 200);
  EXPECT_FLOAT_EQ(path.GetLength(), 100);
  EXPECT_EQ(mover->i_x, 300);
  EXPECT_EQ(mover->i_direction, 180);

  // Stuck and not turning: the length stays 0, and the route gives up after 101 rounds.
  Motion_PotentialSettings(30, 10, 3, false);
  Place(64, 64, 0);
  EXPECT_FALSE(Motion_PotentialPath(mover, &path, 300, 200, 1, 2, kWall, true));
  EXPECT_EQ(path.GetNumber(), 102);
  EXPECT_EQ(path.GetLength(), 0);
}

TEST_F(Planners, BuiltinsActOnSelfAndCheckThePath) {
  Place(0, 0, 0);
  EXPECT_EQ(call("mp_linear_step", {0, 10, 4, 0}, mover).Real(), 0);
  EXPECT_EQ(mover->i_y, 4);
  EXPECT_EQ(call("mp_linear_step_object", {0, 6, 4, kWall}, mover).Real(), 1);
  EXPECT_EQ(mover->i_y, 6);
  BuiltinCall missing = call("mp_linear_path", {9, 0, 0, 4, 0}, mover);
  EXPECT_TRUE(missing.Reported("Trying to assign to a non-existing path.")) << missing.Describe();
  EXPECT_TRUE(call("mp_potential_path_object", {9, 0, 0, 4, 2, kWall}, mover)
                  .Reported("Trying to assign to a non-existing path."));
  const double p = call("path_add").Real();
  EXPECT_EQ(call("mp_linear_path", {p, 0, 20, 4, 0}, mover).Real(), 1);
  EXPECT_EQ(call("path_get_number", {p}).Real(), 5);
  EXPECT_EQ(call("mp_potential_path", {p, 0, 20, 4, 2, 0}, mover).Real(), 1);
  EXPECT_EQ(call("mp_potential_step", {0, 20, 4, 0}, mover).Real(), 0);
  EXPECT_EQ(mover->i_y, 10);
}

TEST_F(Planners, GridsMarkTheSpaceInstancesTake) {
  // Cells of 32: the twelve walls (x 64 + 32 k, y 64, 16 x 16) fill columns 2 to 13 of row 2.
  const double g = call("mp_grid_create", {0, 0, 15, 8, 32, 32}).Real();
  call("mp_grid_add_instances", {g, kWall, 0});
  for (int32_t h = 0; h < 15; ++h) EXPECT_EQ(Motion_Grid_GetCell(int32_t(g), h, 2), h >= 2 && h <= 13 ? -1 : 0) << h;
  EXPECT_EQ(Motion_Grid_GetCell(int32_t(g), 2, 1), 0);

  // Cells of 8 over the wedge at (64, 128), solid where x <= y: precisely, the upper-right cell
  // stays free.
  for (bool precise : {false, true}) {
    const double fine = call("mp_grid_create", {0, 0, 60, 30, 8, 8}).Real();
    call("mp_grid_add_instances", {fine, kWedgeId, precise ? 1 : 0});
    EXPECT_EQ(Motion_Grid_GetCell(int32_t(fine), 8, 16), -1) << precise;
    EXPECT_EQ(Motion_Grid_GetCell(int32_t(fine), 9, 16), precise ? 0 : -1) << precise;
    EXPECT_EQ(Motion_Grid_GetCell(int32_t(fine), 9, 17), -1) << precise;
    EXPECT_EQ(Motion_Grid_GetCell(int32_t(fine), 10, 16), 0) << precise;
  }

  // Self: the mover's cell.
  Place(100, 180, 0);
  const double own = call("mp_grid_create", {0, 0, 15, 8, 32, 32}).Real();
  call("mp_grid_add_instances", {own, -1, 0}, mover);
  EXPECT_EQ(Motion_Grid_GetCell(int32_t(own), 3, 5), -1);
  EXPECT_EQ(Motion_Grid_GetCell(int32_t(own), 3, 2), 0);
}

// Instances follow the paths of the table: path_start moves the mover onto the path and each
// movement step advances it by its path speed.
TEST_F(Planners, InstancesFollowTablePaths) {
  const double p = call("path_add").Real();
  call("path_set_closed", {p, 0});
  call("path_add_point", {p, 10, 20, 100});
  call("path_add_point", {p, 50, 20, 100});
  call("path_add_point", {p, 50, 60, 50});
  call("path_start", {p, 4, 0, 1}, mover);
  EXPECT_EQ(mover->i_pathindex, int32_t(p));
  EXPECT_EQ(mover->i_x, 10);
  EXPECT_EQ(mover->i_y, 20);
  for (int step = 0; step < 10; ++step) EXPECT_FALSE(mover->AdvancePath());
  EXPECT_FLOAT_EQ(mover->i_x, 50);  // 40 pixels at speed 4
  EXPECT_FLOAT_EQ(mover->i_y, 20);
  // The speed where the mover stands scales its next step: 100 at the corner, then slowing
  // towards 50 at the end.
  mover->AdvancePath();
  EXPECT_NEAR(mover->i_y, 24, 1e-4);
  EXPECT_NEAR(call("path_get_speed", {p, mover->i_pathposition}).Real(), 95, 1e-3);
  mover->AdvancePath();
  EXPECT_NEAR(mover->i_y, 27.8, 1e-4);
  call("path_delete", {p});
  EXPECT_FALSE(mover->AdvancePath());  // the path is gone: the mover stays
  EXPECT_NEAR(mover->i_y, 27.8, 1e-4);
}
