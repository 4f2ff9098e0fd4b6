// A fixture for the menus, screens and effects: the small menu test room (one 1280 x 720 view at
// 120 steps per second), started afresh with the globals the global controller would set.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include "GameHarness.h"

namespace gametest {

class MenuRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Start("room_menus_test"));
    game_.SetGlobal("gameState", "active");
    for (const char* flag : {"hard_mode", "new_age", "time_mode", "current_chapter", "current_level", "paused",
                             "goto_levelselect", "chapter1_unlocked", "chapter3_unlocked", "hard_game_opening",
                             "last_chapter", "room_type"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("global_blend_mode", 1);
    game_.SetGlobal("game_window_width", 1280);
    game_.SetGlobal("game_window_height", 720);
    game_.SetGlobal("player1Color", 0x0000FF);
    game_.SetGlobal("text_color", 0xFFFFFF);
    game_.SetGlobal("language", "english");
  }
  // A new instance at (x, y); its Create has run.
  CInstance* Make(const char* object, double x = 0, double y = 0) {
    return game_.Find(game_.Call("instance_create", {x, y, double(game_.Object(object))}));
  }
  double RunScript(GameHarness::Script f, CInstance* self, std::initializer_list<double> args = {}) {
    return game_.RunScript(f, self, args);
  }
  void ExpectNoErrors() {
    EXPECT_TRUE(game_.Errors().messages.empty())
        << game_.Errors().messages.front() << "\n" << game_.Errors().reports.front();
  }

  GameHarness& game_ = GameHarness::Get();
};

}  // namespace gametest
