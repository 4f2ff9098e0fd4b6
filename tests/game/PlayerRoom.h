// A fixture for the player bodies: the small test room (one 1280 x 720 view at 120 steps per
// second), started afresh with the globals the global controller and the options would set.
#pragma once
#include <gtest/gtest.h>

#include "GameHarness.h"

namespace gametest {

class PlayerRoom : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void Restart() {
    ASSERT_TRUE(game_.Start("room_player_test"));
    game_.SetGlobal("gameState", "active");
    game_.SetGlobal("difficulty", 1);
    for (const char* flag : {"hard_mode", "coop_mode", "new_age", "global_blend_mode", "drawn_bound", "dmg",
                             "g_room_type", "x1_bound", "y1_bound"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("x2_bound", 1280);
    game_.SetGlobal("y2_bound", 720);
    game_.SetGlobal("left_stick_deadzone", 0.2);
    game_.SetGlobal("dt_steady", 1.0 / 60);
    game_.SetGlobal("player1Color", kPlayer1Colour);
    game_.SetGlobal("player2Color", 0x00FF00);
    game_.SetGlobal("player3Color", 0xFF0000);
    game_.SetGlobal("bulletColor", 0xFFFFFF);
    game_.SetGlobal("bulletTrailColor", 0x808080);
    game_.SetGlobal("coop_lives", game_.Call("ds_list_create", {}));
  }
  // A new body at (x, y); its Create has run.
  CInstance* MakePlayer(double x = 640, double y = 360) { return Make("obj_player", x, y); }
  CInstance* Make(const char* object, double x = 0, double y = 0) {
    return game_.Find(game_.Call("instance_create", {x, y, double(game_.Object(object))}));
  }
  // A new ds_list holding the values.
  double List(std::initializer_list<double> values) {
    const double list = game_.Call("ds_list_create", {});
    for (double v : values) game_.Call("ds_list_add", {list, v});
    return list;
  }
  void ExpectNoErrors() {
    EXPECT_TRUE(game_.Errors().messages.empty())
        << game_.Errors().messages.front() << "\n" << game_.Errors().reports.front();
  }

  static constexpr double kPlayer1Colour = 0x0000FF;  // red
  GameHarness& game_ = GameHarness::Get();
};

}  // namespace gametest
