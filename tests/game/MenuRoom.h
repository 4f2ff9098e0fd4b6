// A fixture for the menus, screens and effects: the small menu test room (one 1280 x 720 view at
// 120 steps per second), started afresh with the globals the global controller would set.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>
#include "GameHarness.h"

namespace gametest {

// Keys held for a frame, with the gamepad unplugged.
inline Input Keys(std::set<int32_t> keys) {
  Input in;
  in.keys = std::move(keys);
  return in;
}
// Gamepad 0's buttons and left stick (vertical) held for a frame.
inline Input Pad(std::set<int32_t> buttons, float leftY = 0) {
  Input in;
  in.padConnected = true;
  in.padButtons = std::move(buttons);
  in.leftY = leftY;
  return in;
}

class MenuRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_menus_test"));
    // A room takes the palette of the room type its start finds: a game an earlier test left in a
    // level's type comes to the room again in the front end's, and its colours blend in first.
    if (game_.GlobalReal("g_room_type") != 0) {
      game_.SetGlobal("g_room_type", 0);
      ASSERT_TRUE(game_.Start("room_menus_test"));
      ASSERT_TRUE(game_.RunUntilThePaletteIsBlended());
    }
    game_.SetGlobal("gameState", "active");
    for (const char* flag :
         {"hard_mode", "new_age", "time_mode", "current_chapter", "current_level", "paused", "goto_levelselect",
          "chapter1_unlocked", "chapter3_unlocked", "hard_game_opening", "last_chapter", "room_type"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("global_blend_mode", 1);
    game_.SetGlobal("game_window_width", 1280);
    game_.SetGlobal("game_window_height", 720);
    game_.SetGlobal("player1Color", 0x0000FF);
    game_.SetGlobal("text_color", 0xFFFFFF);
    game_.SetGlobal("wallColor", 0x6D009E);
    game_.SetGlobal("wallPaintedColor", 0x2DE9EA);
    game_.SetGlobal("language", "english");
    // What a level controller some tests make reads in its steps.
    for (const char* flag : {"g_room_type", "no_trophy", "ngp_active", "opera_secret", "coop_mode", "outline_walls",
                             "path_type", "rooster100", "last_level"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("dt_steady", 1.0 / 60);
    game_.SetGlobal("editor_maxlayers", 16);
    game_.SetGlobal("editor_maxgroups", 16);
    game_.SetGlobal("music_volume", 1);
  }
  // The test room afresh, or the room of that index when it is not negative; the room has run a
  // frame.
  void EnterRoom(int32_t room) {
    ASSERT_TRUE(game_.Start("room_menus_test"));
    if (room < 0) return;
    game_.Call("room_goto", {double(room)});
    game_.Run(1);
    ASSERT_EQ(game_.Room(), room);
  }
  // Colours a test sets itself hold once the room's palette is blended in.
  void AfterThePaletteBlend() { game_.RunUntilThePaletteIsBlended(); }
  // The language holder (persistent: made once for the process).
  void MakeLanguages() {
    if (game_.Count("obj_languages") == 0) Make("obj_languages");
  }
  // A new instance at (x, y); its Create has run.
  CInstance* Make(const char* object, double x = 0, double y = 0) {
    return game_.Find(game_.Call("instance_create", {x, y, double(game_.Object(object))}));
  }
  double RunScript(GameHarness::Script f, CInstance* self, std::initializer_list<double> args = {}) {
    return game_.RunScript(f, self, args);
  }
  void ExpectNoErrors() {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }

  GameHarness& game_ = GameHarness::Get();
};

}  // namespace gametest
