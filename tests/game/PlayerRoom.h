// A fixture for the player bodies: the small test room (one 1280 x 720 view at 120 steps per
// second), started afresh with the globals the global controller and the options would set.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "object/Object_Class.h"
#include "room/Room_Command.h"

namespace gametest {

class PlayerRoom : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void Restart() {
    // A level's controllers live on from room to room; each test starts without them.
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Start("room_player_test"));
    SetBodyGlobals();
  }
  // The globals the global controller and the options would set for the player bodies.
  void SetBodyGlobals() {
    game_.SetGlobal("gameState", "active");
    game_.SetGlobal("difficulty", 1);
    game_.SetGlobal("editor_maxlayers", 16);
    game_.SetGlobal("editor_maxgroups", 16);
    for (const char* flag : {"hard_mode", "coop_mode", "new_age", "global_blend_mode", "drawn_bound", "dmg",
                             "g_room_type", "x1_bound", "y1_bound"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("x2_bound", 1280);
    game_.SetGlobal("y2_bound", 720);
    game_.SetGlobal("left_stick_deadzone", 0.2);
    game_.SetGlobal("right_stick_deadzone", 0.2);
    game_.SetGlobal("ghost_lock", 0);
    game_.SetGlobal("difficulty_mode", "normal");
    game_.SetGlobal("dt_steady", 1.0 / 60);
    game_.SetGlobal("player1Color", kPlayer1Colour);
    game_.SetGlobal("player2Color", 0x00FF00);
    game_.SetGlobal("player3Color", 0xFF0000);
    game_.SetGlobal("bulletColor", 0xFFFFFF);
    game_.SetGlobal("bulletTrailColor", 0x808080);
    game_.SetGlobal("coop_lives", game_.Call("ds_list_create", {}));
    // The wall controllers' group count and the palette's wall colours and style.
    game_.SetGlobal("editor_maxgroups", 16);
    game_.SetGlobal("wallColor", 0xFFFFFF);
    game_.SetGlobal("wallPaintedColor", 0x00FFFF);
    game_.SetGlobal("bulletColor", 0xFF00FF);
    game_.SetGlobal("outline_walls", 0);
  }
  // Runs frames until the global controller has blended the palette into the room's: after every
  // room start it writes the palette's colours (the bodies', the background colour) each step until
  // the blend is over. A test that reads colours off the screen starts once they have settled.
  void RunUntilPaletteSettled() { ASSERT_TRUE(game_.RunUntilThePaletteIsBlended()); }
  // A colour of the game (blue, green, red from the high byte down) as the screen's RGBA pixel.
  static uint32_t ScreenColour(double colour) {
    const uint32_t c = uint32_t(colour);
    return (c & 0xFFu) << 24 | (c >> 8 & 0xFFu) << 16 | (c >> 16 & 0xFFu) << 8 | 0xFFu;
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
  // The screen pixel (RGBA, as GameHarness::Pixel reads it) of a colour global as the game holds it
  // now: in every room the global controller's palette sets the colours of the walls, the bullets
  // and the room's background.
  uint32_t OnScreen(const char* colour) const { return ScreenColour(game_.GlobalReal(colour)); }
  // The same colour drawn adding itself to the room's background (each channel at most 255), as
  // the palettes whose blend mode adds draw it.
  uint32_t OnScreenAdded(const char* colour) const {
    const uint32_t shown = OnScreen(colour), back = OnScreen("bgColor");
    uint32_t out = 0xFFu;
    for (int32_t shift : {8, 16, 24})
      out |= std::min(0xFFu, (shown >> shift & 0xFFu) + (back >> shift & 0xFFu)) << shift;
    return out;
  }
  void ExpectNoErrors() {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }

  // A bullet pool (bullets' size 6) whose candidate list `list` holds one entry per slot given
  // (kind, x, y), active and drawn; the other body's candidate list is empty.
  CInstance* MakePool(const std::vector<std::array<double, 3>>& slots, const char* list = "projs_collision_list") {
    CInstance* pool = Make("obj_projectile_controller");
    game_.Set(pool, "size", 6);
    const double candidates = List({});
    for (size_t s = 0; s < slots.size(); ++s) {
      for (const char* flag : {"projs_active", "projs_draw"}) game_.Set(pool, flag, 1, int32_t(s));
      game_.Set(pool, "projs_type", slots[s][0], int32_t(s));
      game_.Set(pool, "projs_x", slots[s][1], int32_t(s));
      game_.Set(pool, "projs_y", slots[s][2], int32_t(s));
      game_.Call("ds_list_add", {candidates, double(s)});
    }
    for (const char* name : {"projs_collision_list", "projs_collision2_list"})
      game_.Set(pool, name, std::string(name) == list ? candidates : List({}));
    return pool;
  }

  static constexpr double kPlayer1Colour = 0x0000FF;  // red
  GameHarness& game_ = GameHarness::Get();
};

}  // namespace gametest
