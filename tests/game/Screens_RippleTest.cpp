// The level-complete overlay and the death screen played in the real game: their fades, their
// ripple controllers, the time mode's texts and the death screen's fade-out on a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuRoom.h"
#include "function/Function_Game.h"

namespace {

using gametest::Pad;

constexpr int32_t kGpFace1 = 32769, kGpFace3 = 32771;
constexpr int32_t kRow = 32000;

using DeathScreen = gametest::MenuRoom;
using PressAScreen = gametest::MenuRoom;
constexpr int32_t kSpeed = 60;  // the room speed the global controller sets

TEST_F(DeathScreen, FadesInAtTheViewCentreWithItsRippleAndSoundSequence) {
  CInstance* died = Make("obj_youDied", 5, 5);
  EXPECT_EQ(game_.Real(died, "x"), 640);
  EXPECT_EQ(game_.Real(died, "y"), 360);
  EXPECT_EQ(game_.Real(died, "alpha"), -0.5);
  EXPECT_EQ(game_.Count("obj_level_complete_controller"), 1);
  CInstance* con = game_.Find(game_.Real(died, "con"));
  ASSERT_NE(con, nullptr);
  EXPECT_EQ(game_.Real(con, "shader_enabled"), 1);
  // Invisible for 32 steps, opaque after 94, then held.
  game_.Run(31);
  EXPECT_LT(game_.Real(died, "alpha"), 0);
  game_.Run(1);
  EXPECT_GT(game_.Real(died, "image_alpha"), 0);
  game_.Run(62);
  EXPECT_NEAR(game_.Real(died, "alpha"), 1.004, 1e-9);
  game_.Run(10);
  EXPECT_NEAR(game_.Real(died, "image_alpha"), 1.004, 1e-6);
  // The anchor follows the centre of view 0.
  game_.SetBuiltIn("view_xview", 200);
  game_.Run(1);
  EXPECT_EQ(game_.Real(died, "x"), 840);
  ExpectNoErrors();
}

// The picture is placed by the window-size setting, its origin 100 pixels of the 1920-pixel design
// right of the middle; the picture's origin stands as far right of its own middle, so with the setting
// the window's size the picture stands in the window's middle.
TEST_F(DeathScreen, ThePictureIsPlacedByTheWindowSizeSetting) {
  for (double setting : {1280.0, 1920.0}) {
    game_.SetGlobal("game_window_width", setting);
    game_.SetGlobal("game_window_height", setting * 9 / 16);
    game_.SetGlobal("room_type", 0);  // added to the black room
    CInstance* died = Make("obj_youDied");
    EXPECT_EQ(game_.Real(died, "width"), setting);
    EXPECT_EQ(game_.Real(died, "height"), setting * 9 / 16);
    EXPECT_EQ(game_.Real(died, "x"), setting / 2);
    game_.Run(100);
    if (setting != gametest::GameHarness::kScreenWidth) {
      F_InstanceDestroy(died);
      game_.Run(1);
      continue;
    }
    // The pixels the picture lights: those not of the background the palette gives (the corner's).
    const uint32_t background = game_.Pixel(0, 0) & 0xFFFFFF00u;
    int32_t left = -1, right = -1, top = -1, bottom = -1;
    for (int32_t y = 0; y < gametest::GameHarness::kScreenHeight; y += 2)
      for (int32_t x = 0; x < gametest::GameHarness::kScreenWidth; x += 2)
        if ((game_.Pixel(x, y) & 0xFFFFFF00u) != background) {
          if (left < 0 || x < left) left = x;
          right = std::max(right, x);
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(left, 0) << setting;
    const double sprite = game_.Real(died, "sprite_index");
    const double originRight =
        game_.Call("sprite_get_xoffset", {sprite}) - game_.Call("sprite_get_width", {sprite}) / 2;
    EXPECT_NEAR(originRight, 100, 1);
    EXPECT_NEAR((left + right) / 2.0, 640 + (100 - originRight) * 1280.0 / 1920, 12) << setting;
    EXPECT_NEAR((top + bottom) / 2.0, 360, 12) << setting;
    F_InstanceDestroy(died);
    game_.Run(1);
  }
  ExpectNoErrors();
}

TEST_F(DeathScreen, RestartRequestFadesItOutQuickly) {
  CInstance* level = Make("obj_level_controller");
  game_.Set(level, "restarting", 0);
  CInstance* died = Make("obj_youDied");
  game_.Run(100);
  game_.Set(level, "restarting", 1);
  game_.Run(4);
  EXPECT_GT(game_.Real(died, "alpha"), 0);
  game_.Run(1);
  EXPECT_LT(game_.Real(died, "alpha"), 0);
  EXPECT_NEAR(game_.Real(died, "alpha"), 1.004 - 5 * 0.21, 1e-9);
  ExpectNoErrors();
}

TEST_F(DeathScreen, DrawsInEveryKindOfRoom) {
  struct Case {
    int32_t room;  // -1: the test room
    double newAge, palette;
  };
  const Case cases[] = {{-1, 0, 0}, {-1, 0, 2}, {-1, 1, 8}, {-1, 0, 12}, {64, 0, 0}};
  for (const Case& k : cases) {
    EnterRoom(k.room);
    game_.SetGlobal("new_age", k.newAge);
    game_.SetGlobal("room_type", k.palette);
    Make("obj_youDied");
    game_.Run(40);
    ExpectNoErrors();
  }
}

TEST_F(PressAScreen, GraphicModeRipplesAndEasesTheWavesTowardItsGoals) {
  CInstance* pressA = Make("obj_pressA");
  EXPECT_EQ(game_.Real(pressA, "x"), 640);
  EXPECT_EQ(game_.Real(pressA, "y"), 0);
  EXPECT_EQ(game_.Real(pressA, "text_active"), 0);
  EXPECT_EQ(game_.Real(pressA, "aud"), 0);
  EXPECT_EQ(game_.Count("obj_radial_blur_moving"), 0);
  // The prompt's alarm: 1.4 seconds of the room the level controller makes the screen in.
  constexpr int32_t kPrompt = kSpeed * 14 / 10;
  EXPECT_EQ(game_.Real(pressA, "alarm", 1), kPrompt);
  CInstance* con = game_.Find(game_.Real(pressA, "con"));
  ASSERT_NE(con, nullptr);
  const double amount = game_.Real(con, "var_wave_amount"), speed = game_.Real(con, "var_wave_speed");
  EXPECT_GE(amount, 80);
  EXPECT_LE(amount, 120);
  EXPECT_GE(game_.Real(con, "var_wave_distortion"), 300);
  EXPECT_LE(game_.Real(con, "var_wave_distortion"), 400);
  EXPECT_GE(speed, 50);
  EXPECT_LE(speed, 60);
  const double goal = game_.Real(pressA, "wave_amt_goal"), speedGoal = game_.Real(pressA, "wave_speed_goal");
  EXPECT_GE(goal, 100);
  EXPECT_LE(goal, 145);
  EXPECT_GE(speedGoal, -3);
  EXPECT_LE(speedGoal, -2);
  game_.Run(1);
  EXPECT_NEAR(game_.Real(con, "var_wave_amount"), amount + (goal - amount) * 0.025, 1e-9);
  EXPECT_NEAR(game_.Real(con, "var_wave_speed"), speed + (speedGoal - speed) * 0.025, 1e-9);
  // The result fades in from the start, the prompt from alarm 1 on.
  EXPECT_NEAR(game_.Real(pressA, "congrats_alpha"), -0.245, 1e-9);
  game_.Run(kPrompt - 2);
  EXPECT_EQ(game_.Real(pressA, "continue_alpha"), -0.25);
  game_.Run(1);
  EXPECT_NEAR(game_.Real(pressA, "continue_alpha"), -0.24, 1e-9);
  game_.Run(25);
  EXPECT_GT(game_.Real(pressA, "continue_alpha"), 0);
  EXPECT_NEAR(game_.Real(pressA, "music_alpha"), 0.26, 1e-9);
  ExpectNoErrors();
}

TEST_F(PressAScreen, TimeModeNeedsTheTimerAChapterAndARoomOtherThanTheMedley) {
  struct Case {
    double timeMode, chapter;
    int32_t room;  // -1: the test room
    double textActive;
  };
  const Case cases[] = {{1, 1, -1, 1}, {1.7, 4, -1, 1}, {0, 1, -1, 0}, {0.6, 1, -1, 0}, {1, 0, -1, 0}, {1, 2, 20, 0}};
  for (const Case& k : cases) {
    EnterRoom(k.room);
    game_.SetGlobal("time_mode", k.timeMode);
    game_.SetGlobal("current_chapter", k.chapter);
    CInstance* pressA = Make("obj_pressA");
    EXPECT_EQ(game_.Real(pressA, "text_active"), k.textActive) << k.timeMode << " " << k.chapter << " " << k.room;
    EXPECT_EQ(game_.Count("obj_radial_blur_moving"), int32_t(k.textActive));
    if (k.textActive) {
      const double amount = game_.Real(game_.Find(game_.Real(pressA, "con")), "var_wave_amount");
      EXPECT_GE(amount, 32);
      EXPECT_LE(amount, 45);
    }
  }
  ExpectNoErrors();
}

TEST_F(PressAScreen, TimeModeLooksUpTheBestTimeOfTheLevelJustFinished) {
  struct Case {
    int32_t room;  // -1: the test room
    double hardMode, chapter;
    double gChapter, gLevel;
  };
  const Case cases[] = {{-1, 0, 1, 1, 4}, {49, 0, 2, 2, 10}, {91, 0, 4, 1, 5}, {-1, 1, 2, 1, 4}};
  for (const Case& k : cases) {
    EnterRoom(k.room);
    game_.SetGlobal("time_mode", 1);
    game_.SetGlobal("current_chapter", k.chapter);
    game_.SetGlobal("hard_mode", k.hardMode);
    game_.SetGlobal("last_chapter", 1);
    game_.SetGlobal("last_level", 5);
    for (const char* table : {"best_time", "best_time_ngp"})
      for (int32_t row : {1, 2}) game_.SetGlobalElement(table, row * kRow + 10, 30);
    CInstance* level = Make("obj_level_controller");
    game_.Set(level, "current_level_timer", 600);
    CInstance* pressA = Make("obj_pressA");
    game_.Run(2);
    EXPECT_EQ(game_.Real(pressA, "g_chapter"), k.gChapter) << k.room;
    EXPECT_EQ(game_.Real(pressA, "g_level"), k.gLevel) << k.room;
    EXPECT_GT(game_.Real(pressA, "str_w"), 0);
    EXPECT_EQ(game_.Text(pressA, "text").rfind("[[PS4_SQUARE]] ", 0), 0u);
    ExpectNoErrors();
  }
}

TEST_F(PressAScreen, FaceButtonFadesItOutOnlyInTheLongRoom) {
  for (int32_t room : {-1, 43}) {
    EnterRoom(room);
    CInstance* pressA = Make("obj_pressA");
    game_.Run(200, Pad({}));
    const double before = game_.Real(pressA, "congrats_alpha");
    game_.Run(1, Pad({room < 0 ? kGpFace1 : kGpFace3}));
    EXPECT_EQ(game_.Real(pressA, "alpha_minus"), room < 0 ? 0 : 1) << room;
    // The rise of the step comes first, then the fall.
    EXPECT_NEAR(game_.Real(pressA, "congrats_alpha"), before + 0.005 - (room < 0 ? 0 : 0.04), 1e-9) << room;
    game_.Run(200, Pad({}));
    if (room >= 0) EXPECT_LT(game_.Real(pressA, "continue_alpha"), -0.45);
    ExpectNoErrors();
  }
}

}  // namespace
