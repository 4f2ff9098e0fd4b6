// Grids and paths drawn for real on the offscreen context.
#include <gtest/gtest.h>

#include "../graphics/DrawTestSupport.h"
#include "motion/Motion_Grid.h"
#include "path/Path_Main.h"
#include "support/BuiltinHarness.h"

namespace {

class GridAndPathDraws : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Path_Init();
  }
  void TearDown() override {
    Motion_Grid_FreeAll();
    Path_FreeAll();
    DrawTest::TearDown();
  }
};

}  // namespace

TEST_F(GridAndPathDraws, ForbiddenCellsRedOthersGreen) {
  const double g = callReals("mp_grid_create", {0, 0, 2, 1, 20, 20}).Real();
  callReals("mp_grid_add_cell", {g, 1, 0});
  EXPECT_TRUE(callReals("mp_grid_draw", {g}).Quiet());
  GR_Batch_Flush();
  EXPECT_EQ(drawtest::Pixel(10, 10), (std::vector<uint8_t>{0, 128, 0, 255}));
  EXPECT_EQ(drawtest::Pixel(30, 10), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(drawtest::Pixel(30, 30), (std::vector<uint8_t>{0, 0, 0, 255}));  // outside the grid
}

TEST_F(GridAndPathDraws, PathsDrawInTheCurrentColour) {
  const double p = call("path_add").Real();
  callReals("path_set_closed", {p, 0});
  callReals("path_add_point", {p, 4, 30.5, 100});
  callReals("path_add_point", {p, 60, 30.5, 100});
  GR_Draw_Set_Colour(0xFF0000);  // blue
  EXPECT_TRUE(callReals("draw_path", {p, 0, 0, 1}).Quiet());
  EXPECT_TRUE(callReals("draw_path", {p, 4, 50.5, 0}).Quiet());  // moved to start at (4, 50.5)
  GR_Batch_Flush();
  EXPECT_EQ(drawtest::Pixel(30, 30), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(drawtest::Pixel(30, 50), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(drawtest::Pixel(30, 40), (std::vector<uint8_t>{0, 0, 0, 255}));
}
