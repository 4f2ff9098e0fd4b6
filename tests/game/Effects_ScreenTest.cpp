// The screen effects and cameras played through the harness: the shake and rumble of a hit, the
// boundaries that rooms and layouts make, wall groups that fade in after their delay (in a test
// layout and in room_art), the follow cameras that layouts place and the positional camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameRoom.h"
#include "LevelRoom.h"
#include "content/Game_Code.h"
#include "io/IO_Gamepad.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

double Red(uint32_t pixel) { return pixel >> 24; }

class Screen : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("view_width", 1280);
    game_.SetGlobal("view_height", 720);
    game_.SetGlobal("railColor", 0x0000FF);  // red
    for (const char* flag : {"outline_walls", "room_type", "time_mode", "current_chapter", "current_level"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("game_window_width", 1280);
    game_.SetGlobal("game_window_height", 720);
    game_.SetGlobal("music_volume", 1);
  }
  // A level waits, paused, until its controller starts play.
  CInstance* StartLevel(const Layout& layout) {
    game_.SetGlobal("gameState", "pause");
    return EnterLevel(layout);
  }
  CInstance* PlayLayout(const Layout& layout) {
    game_.SetGlobal("gameState", "pause");
    return PlayLevel(layout);
  }
  double Vibration() { return Gamepad_Get(0)->vibrationLeft; }
  // A first body with a life to spare, hit once.
  CInstance* HitPlayer() {
    game_.SetGlobal("difficulty", 2);
    CInstance* player = MakePlayer();
    game_.Set(player, "player", game_.Real(player, "id"));
    game_.RunScript(code::pvl_Script_player_death, player);
    return player;
  }
};

// A hit on the first body shakes view 0 by up to 15 pixels for a fifth of a second, then puts back
// the base view size; pad 0 rumbles at 0.5 from the step after the hit until a quarter of a second
// after it. The global controller runs the room at 60 steps per second: 12 and 15 frames.
TEST_F(Screen, AHitShakesTheViewForAFifthOfASecondAndRumblesPadZeroForAQuarter) {
  constexpr int32_t kShakeFrames = 12, kRumbleFrames = 15;
  const Input pad = PadHeld({});
  game_.Run(1, pad);
  CInstance* player = HitPlayer();
  ASSERT_EQ(game_.Count("obj_screenShake"), 1);
  ASSERT_EQ(game_.Count("obj_vibration"), 1);
  bool varied = false;
  for (int32_t step = 1; step <= kRumbleFrames; ++step) {
    game_.Run(1, pad);
    const double w = game_.Real(player, "view_wview", 0), h = game_.Real(player, "view_hview", 0);
    if (step < kShakeFrames) {
      EXPECT_EQ(game_.Count("obj_screenShake"), 1) << step;
      EXPECT_LE(std::fabs(w - 1280), 15) << step;
      EXPECT_LE(std::fabs(h - 720), 15) << step;
      varied = varied || w != 1280 || h != 720;
    } else {
      EXPECT_EQ(game_.Count("obj_screenShake"), 0) << step;
      EXPECT_EQ(w, 1280) << step;
      EXPECT_EQ(h, 720) << step;
    }
    EXPECT_FLOAT_EQ(Vibration(), step < kRumbleFrames ? 0.5f : 0.0f) << step;
    EXPECT_FLOAT_EQ(Gamepad_Get(0)->vibrationRight, Vibration()) << step;
  }
  EXPECT_TRUE(varied);
  EXPECT_EQ(game_.Count("obj_vibration"), 0);
  ExpectNoErrors();
}

// The motors never stay on across rooms.
TEST_F(Screen, ARumbleStopsWhenItsRoomEnds) {
  const Input pad = PadHeld({});
  game_.Run(1, pad);
  HitPlayer();
  game_.Run(5, pad);
  ASSERT_FLOAT_EQ(Vibration(), 0.5f);
  ASSERT_TRUE(game_.Start("room_player_test"));
  game_.Run(1, pad);
  EXPECT_FLOAT_EQ(Vibration(), 0.0f);
  EXPECT_EQ(game_.Count("obj_vibration"), 0);
  ExpectNoErrors();
}

// room_circlesblocks confines the bodies to its drawn boundary, whose bottom edge its creation code
// moves 16 pixels up; the outline fades in by 0.01 a step and, once the level is complete, loses
// 0.02 a step.
TEST_F(Screen, TheCirclesRoomDrawsAndPublishesItsBoundary) {
  game_.SetGlobal("gameState", "pause");
  ASSERT_TRUE(game_.Start("room_circlesblocks"));
  ASSERT_EQ(game_.Count("obj_draw_boundary"), 1);
  CInstance* bound = game_.First("obj_draw_boundary");
  EXPECT_EQ(game_.GlobalReal("drawn_bound"), 1);
  const double want[] = {288, 992, 160, 552};
  const char* globals[] = {"x1_bound", "x2_bound", "y1_bound", "y2_bound"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(game_.GlobalReal(globals[i]), want[i]) << globals[i];
  game_.Run(20);
  EXPECT_NEAR(game_.Real(bound, "alpha"), 0.2, 0.011);
  // The outline in the rail colour the palette holds at the alpha reached, added to the room's
  // picture just inside it (whose shade varies across the room): the room draws additively.
  const double rail = double(int64_t(game_.GlobalReal("railColor")) & 0xFF);
  struct Edge {
    int32_t x, y, inX, inY;
  };
  const Edge edges[] = {{288, 400, 304, 400}, {992, 300, 976, 300}, {640, 160, 640, 176}, {640, 552, 640, 536}};
  auto expectOutline = [&](double alpha) {
    for (const Edge& e : edges) {
      const double inside = Red(game_.Pixel(e.inX, e.inY));
      EXPECT_NEAR(Red(game_.Pixel(e.x, e.y)), std::min(255.0, alpha * rail + inside), 2) << e.x << "," << e.y;
    }
  };
  expectOutline(game_.Real(bound, "alpha"));
  game_.Set(bound, "alpha", 1);
  game_.SetGlobal("gameState", "complete");
  game_.Run(1);
  EXPECT_NEAR(game_.Real(bound, "alpha"), 0.98, 1e-9);
  expectOutline(0.98);
  Command_InstanceDestroy(bound);
  EXPECT_EQ(game_.GlobalReal("drawn_bound"), 0);
  ExpectNoErrors();
}

// A layout's boundary element closes in from the room's edges to 160 pixels inside them in half a
// second (30 steps in the room the global controller runs at 60), snaps to its goals in the step
// after; the bodies' bounds follow it.
TEST_F(Screen, ALayoutsBoundaryClosesInOverHalfASecond) {
  Layout layout;
  layout.Body(640, 360).Wall(0, 0, 64, 64, 18).Wall(0, 0, 320, 320, 0);
  StartLevel(layout);
  for (int32_t i = 0; i < 120 && game_.Count("obj_draw_boundary_fade") == 0; ++i) game_.Run(1);
  ASSERT_EQ(game_.Count("obj_draw_boundary_fade"), 1);
  CInstance* bound = game_.First("obj_draw_boundary_fade");
  const double share = 160.0 / 30;
  const double moved = game_.GlobalReal("x1_bound") / share;  // steps it has closed in so far
  EXPECT_NEAR(moved, std::round(moved), 1e-6);
  EXPECT_NEAR(game_.GlobalReal("y2_bound"), 720 - game_.GlobalReal("x1_bound"), 1e-6);
  int32_t steps = int32_t(std::round(moved));
  while (steps < 100 && game_.Real(bound, "setup_complete") == 0) {
    game_.Run(1);
    ++steps;
  }
  EXPECT_EQ(steps, 31);
  const double want[] = {160, 1120, 160, 560};
  const char* globals[] = {"x1_bound", "x2_bound", "y1_bound", "y2_bound"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(game_.GlobalReal(globals[i]), want[i], 1e-9) << globals[i];
  ExpectNoErrors();
}

// An animated group with a delay starts fading in when its delay is over: the timer the wall
// controller makes for it raises the group's fade flag, and its walls become visible.
TEST_F(Screen, ADelayedWallGroupFadesInAtItsDelay) {
  Layout layout;
  layout.Body(640, 600).Wall(0, 0, 96, 96, 0).Wall(0, 1, 192, 96, 0);
  layout.Group("wall animation type", 0, 1, 1).Group("wall delay", 0, 1, 500);
  CInstance* wc = PlayLayout(layout);
  ASSERT_NE(wc, nullptr);
  for (int32_t i = 0; i < 10 && game_.Count("obj_wall_fadein_timer") == 0; ++i) game_.Run(1);
  ASSERT_EQ(game_.Count("obj_wall_fadein_timer"), 1);
  CInstance* timer = game_.First("obj_wall_fadein_timer");
  const double remaining = game_.Real(timer, "alarm", 0);
  // 500 ms at the 60 steps per second the global controller sets, set a step or two ago.
  EXPECT_GE(remaining, 28);
  const uint32_t before = game_.Pixel(208, 112);
  int32_t steps = 0;
  while (steps < 100 && game_.Real(wc, "group_fade", 1) == 0) {
    game_.Run(1);
    ++steps;
  }
  EXPECT_EQ(steps, remaining);
  game_.Run(300);
  EXPECT_NEAR(game_.Real(wc, "group_alpha", 1), 1, 0.01);
  EXPECT_EQ(game_.Real(wc, "group_fade", 1), 0);
  EXPECT_NE(game_.Pixel(208, 112), before);
  EXPECT_EQ(game_.Count("obj_wall_fadein_timer"), 1);  // the timer stays, idle, until the room ends
  ExpectNoErrors();
}

// The layout's follow camera: on the first layer the faster one, which snaps the player camera onto
// the first body; on a later layer the slow one. Either makes the player camera follow, and the
// view's speed limit ramps from 1 to 8 in 70 or 350 steps.
TEST_F(Screen, FollowCamerasRampTheViewsSpeedLimit) {
  struct Case {
    int32_t layer;
    const char* camera;
    int32_t rampSteps;
  };
  for (const Case& c : {Case{0, "obj_camera_follow_multi_faster", 70}, Case{1, "obj_camera_follow_multi", 350}}) {
    Layout layout;
    layout.Body(500, 400).Wall(c.layer, 0, 64, 64, 8).Wall(c.layer, 0, 320, 320, 0);
    CInstance* level = StartLevel(layout);
    CInstance* camera = nullptr;
    for (int32_t i = 0; i < 200 && !camera; ++i) {
      game_.Run(1);
      CInstance* first = Layer(level, 0);
      if (c.layer > 0 && first && game_.Text(first, "state") == "active") {
        game_.Set(first, "spawn_cycle_complete", 1);
        game_.Set(first, "active_walls", 0);
      }
      if (game_.Count(c.camera) > 0) camera = game_.First(c.camera);
    }
    ASSERT_NE(camera, nullptr) << c.camera;
    CInstance* follower = game_.First("obj_player_camera");
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(game_.Real(follower, "t"), 1) << c.camera;
    if (c.layer == 0) {
      CInstance* body = game_.First("obj_player");
      EXPECT_EQ(game_.Real(follower, "lerpAmt"), 1);
      EXPECT_EQ(game_.Real(follower, "targetX"), game_.Real(body, "x"));
      EXPECT_EQ(game_.Real(follower, "targetY"), game_.Real(body, "y"));
    }
    EXPECT_EQ(game_.Real(camera, "view_hborder", 0), 640);
    EXPECT_EQ(game_.Real(camera, "view_object", 0), game_.Object("obj_player_camera"));
    // From its first step the limit rises by a fixed amount a step, from 1 to 8 in rampSteps steps;
    // the view keeps whole pixels of it.
    game_.Run(1);
    const double perStep = 7.0 / c.rampSteps;
    double limit = game_.Real(camera, "view_speed");
    int32_t steps = int32_t(std::round((limit - 1) / perStep));
    EXPECT_LE(steps, 3) << c.camera;
    while (steps < 1000 && limit < 8 - 1e-6) {
      game_.Run(1);
      ++steps;
      EXPECT_NEAR(game_.Real(camera, "view_hspeed", 0), limit, 0.5 + 1e-9) << c.camera << " " << steps;
      limit = game_.Real(camera, "view_speed");
      ASSERT_NEAR(limit, 1 + steps * perStep, 1e-6) << c.camera;
    }
    EXPECT_EQ(steps, c.rampSteps) << c.camera;
    game_.Run(5);
    EXPECT_NEAR(game_.Real(camera, "view_vspeed", 0), 8, 0.1) << c.camera;
  }
  ExpectNoErrors();
}

// A layout's camera element makes the multi camera and is one more thing for its layer to finish:
// the camera zooms view 0 out to 1920 x 1080 once the layer has one thing left (the camera itself),
// then takes its count away, and the level can complete.
TEST_F(Screen, ALayoutsCameraZoomsOutWhenItsLayerIsOtherwiseDoneAndEndsIt) {
  Layout layout;
  layout.Body(640, 360).Wall(0, 0, 960, 576, 0).Wall(0, 0, 128, 128, 10);
  CInstance* layer = PlayLayout(layout);
  ASSERT_EQ(game_.Count("obj_camera_1280to1920_multi"), 1);
  CInstance* camera = game_.First("obj_camera_1280to1920_multi");
  EXPECT_EQ(game_.Real(layer, "active_walls"), 2);
  game_.Run(1);
  const double shut = game_.Real(camera, "view_wview", 0);
  game_.Run(80);
  EXPECT_EQ(game_.Real(camera, "active"), 0);  // the gate stays shut while the wall is unpainted
  EXPECT_EQ(game_.Real(camera, "view_wview", 0), shut);
  CInstance* body = game_.First("obj_player");
  game_.Set(body, "x", 976);
  game_.Set(body, "y", 592);
  for (int32_t i = 0; i < 30 && game_.Real(layer, "active_walls") > 1; ++i) game_.Run(1);
  ASSERT_EQ(game_.Real(layer, "active_walls"), 1);
  game_.Run(2);
  EXPECT_EQ(game_.Real(camera, "active"), 1);
  EXPECT_EQ(game_.GlobalReal("view_width"), 1280);
  for (int32_t i = 0; i < 1000 && game_.Count("obj_camera_1280to1920_multi") > 0; ++i) game_.Run(1);
  EXPECT_EQ(game_.Count("obj_camera_1280to1920_multi"), 0);
  EXPECT_EQ(game_.Real(body, "view_wview", 0), 1920);
  EXPECT_EQ(game_.Real(body, "view_hview", 0), 1080);
  EXPECT_EQ(game_.GlobalReal("view_width"), 1920);
  game_.Run(5);
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  ExpectNoErrors();
}

// Two rail riders that die in one step give one blur pulse, not two: the second finds the first
// running. The pulse ends after 0.4 seconds and frees its surface.
TEST_F(Screen, OneBlurPulseAtATime) {
  Layout layout;
  layout.Body(640, 200).Wall(0, 0, 64, 64, 0);
  layout.Path(0, 1, {{100, 300}, {600, 300}, {1100, 300}}, 0);
  layout.Path(0, 2, {{100, 500}, {600, 500}, {1100, 500}}, 0);
  PlayLayout(layout);
  auto spawned = [this] {
    std::vector<CInstance*> riders = game_.Instances("obj_path_multi");
    return riders.size() == 2 && std::all_of(riders.begin(), riders.end(),
                                             [this](CInstance* rider) { return game_.Real(rider, "spawned") > 0.5; });
  };
  for (int32_t i = 0; i < 600 && !spawned(); ++i) game_.Run(1);
  ASSERT_TRUE(spawned());
  ASSERT_EQ(game_.Count("obj_radial_blur"), 0);
  for (CInstance* rider : game_.Instances("obj_path_multi")) Command_InstanceDestroy(rider);
  ASSERT_EQ(game_.Count("obj_radial_blur"), 1);
  CInstance* blur = game_.First("obj_radial_blur");
  const double surface = game_.Real(blur, "surf");
  EXPECT_EQ(game_.Call("surface_exists", {surface}), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_radial_blur"), 1);
  game_.Run(int32_t(game_.Real(blur, "room_speed") * 0.4));
  EXPECT_EQ(game_.Count("obj_radial_blur"), 0);
  EXPECT_EQ(game_.Call("surface_exists", {surface}), 0);
  ExpectNoErrors();
}

// The positional camera of room_positional_zoom_test sizes view 0 each step to hold both bodies with
// a margin of 960 x 540, in 16:9: by their horizontal distance unless they are spread more
// vertically than the screen; the layout's follow camera moves the view. In the room's hard level
// the second body is the hard body; without hard mode it is the second body of the first, from the
// next step on.
TEST_F(Screen, ThePositionalCameraSizesTheViewToHoldBothBodies) {
  game_.SetGlobal("difficulty_mode", "normal");
  ASSERT_NO_FATAL_FAILURE(StartRoom("room_positional_zoom_test", "obj_camera_follow_multi_faster"));
  ASSERT_EQ(game_.Count("obj_camera_positionalzoom"), 1);
  ASSERT_EQ(game_.GlobalReal("hard_mode"), 1);
  CInstance* camera = game_.First("obj_camera_positionalzoom");
  CInstance* first = game_.First("obj_player");
  CInstance* hard = game_.First("obj_quorrin_2");
  // The layout's bodies, 640 apart side by side.
  game_.Run(1);
  EXPECT_EQ(game_.Real(camera, "view_wview", 0), 1600);
  EXPECT_EQ(game_.Real(camera, "view_hview", 0), 900);
  // The view's centre, to the whole pixel the bodies are placed at.
  auto centreX = [&] {
    return std::round(game_.Real(camera, "view_xview", 0) + game_.Real(camera, "view_wview", 0) / 2);
  };
  auto centreY = [&] {
    return std::round(game_.Real(camera, "view_yview", 0) + game_.Real(camera, "view_hview", 0) / 2);
  };
  struct Case {
    const char* name;
    double dx, dy;  // the hard body's offset from the first body
    double w, h;
  };
  // Each pair, placed about the view's centre, fits in the view the case before left, so no body is
  // held back by its edge.
  const Case cases[] = {
      {"side by side 1000 apart", 1000, 0, 1960, 1102.5},
      {"one above the other 1000 apart", 0, -1000, 2737.77658, 1540},
      {"exactly 16:9 apart: by the horizontal distance", -1600, 900, 2560, 1440},
      {"a little more vertical than 16:9", 1600, 901, 1441 * 1.777777, 1441},
      {"on one spot", 0, 0, 960, 540},
  };
  for (const Case& c : cases) {
    const double x = centreX() - c.dx / 2, y = centreY() - c.dy / 2;
    Place(first, x, y);
    Place(hard, x + c.dx, y + c.dy);
    game_.Run(1);
    EXPECT_EQ(game_.Real(camera, "x_dist"), std::fabs(c.dx)) << c.name;
    EXPECT_EQ(game_.Real(camera, "y_dist"), std::fabs(c.dy)) << c.name;
    // The view keeps its size in single precision.
    EXPECT_NEAR(game_.Real(camera, "view_wview", 0), c.w, 1e-3) << c.name;
    EXPECT_NEAR(game_.Real(camera, "view_hview", 0), c.h, 1e-3) << c.name;
  }
  // Out of hard mode the second body of the first is measured instead, from the next step; back in
  // it, the hard body again.
  Place(first, centreX(), centreY());
  Place(hard, centreX() + 200, centreY());
  game_.Run(1);
  ASSERT_EQ(game_.Real(camera, "x_dist"), 200);
  CInstance* second = game_.First("obj_player2");
  ASSERT_NE(second, nullptr);
  game_.SetGlobal("hard_mode", 0);
  game_.Run(1);
  const double apart = std::fabs(game_.Real(first, "x") - game_.Real(second, "x"));
  EXPECT_NE(apart, 200);
  EXPECT_EQ(game_.Real(camera, "x_dist"), apart);
  game_.SetGlobal("hard_mode", 1);
  game_.Run(1);
  EXPECT_EQ(game_.Real(camera, "x_dist"), 200);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

class ArtRoom : public GameRoom {};

// room_art played to its third layer: its first group comes in animated after half a second, its
// walls fading in from nothing to their full colour over the next two seconds.
TEST_F(ArtRoom, TheThirdLayersDelayedGroupFadesIn) {
  EnterLevel("room_art", [this] {
    game_.SetGlobal("game_window_width", 1280);
    game_.SetGlobal("game_window_height", 720);
  });
  ASSERT_EQ(game_.Count("obj_level_controller"), 1);
  CInstance* level = game_.First("obj_level_controller");
  // The first two layers are played out as the tests of the level flow do: done once spawned with no
  // wall left to paint.
  CInstance* third = nullptr;
  for (int32_t i = 0; i < 600 && !third; ++i) {
    game_.Run(1);
    const int32_t current = int32_t(game_.Real(level, "wall_controller"));
    CInstance* layer = game_.Find(game_.Real(level, "current_wall", current));
    if (!layer || game_.Text(layer, "state") != "active") continue;
    if (current == 2) {
      third = layer;
    } else if (game_.Real(layer, "spawn_cycle_complete") == 1) {
      game_.Set(layer, "active_walls", 0);
    }
  }
  ASSERT_NE(third, nullptr);
  const uint32_t background = game_.Pixel(400, 176);
  for (int32_t i = 0; i < 10 && game_.Count("obj_wall_fadein_timer") == 0; ++i) game_.Run(1);
  ASSERT_GE(game_.Count("obj_wall_fadein_timer"), 1);
  EXPECT_EQ(game_.Real(third, "group_alpha", 0), 0);
  EXPECT_EQ(game_.Pixel(400, 176), background);  // the group is there but not yet seen
  // The global controller runs the room at 60: the half-second delay is 30 frames, and the fade
  // adds a hundred-and-twentieth a frame, two seconds to full.
  game_.Run(40);
  EXPECT_EQ(game_.Real(third, "group_fade", 0), 1);
  const double partly = game_.Real(third, "group_alpha", 0);
  EXPECT_GT(partly, 0);
  EXPECT_LT(partly, 0.2);
  game_.Run(250);
  EXPECT_NEAR(game_.Real(third, "group_alpha", 0), 1, 0.01);
  EXPECT_NE(game_.Pixel(400, 176), background);
  ExpectNoErrors();
}

}  // namespace
}  // namespace gametest
