// The level editor's shell in its own room, reached as a player reaches it (N on the title goes to
// the next room of the room order): the tools it makes and switches, the layer, group and subgroup
// keys, the view and room keys, and the playing state it keeps; and the pointer, which the editor's
// tools paint with, reaching the room.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "buffer/Buffer_SaveArea.h"

namespace gametest {
namespace {

constexpr int32_t kF1 = 112, kF2 = 113, kF5 = 116, kF6 = 117, kF7 = 118, kF8 = 119, kF9 = 120, kF10 = 121;
constexpr int32_t kZ = 90, kC = 67, kDown = 40, kRight = 39, kSpace = 32, kN = 78;
constexpr int32_t kTitleRoom = 1, kEditorRoom = 2;
const char* const kTools[] = {"obj_rectangle_editor", "obj_triangle_editor", "obj_triangle_editor_90rotate",
                              "obj_path_editor"};

class EditorShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    for (int32_t f = 0; f < 1200 && game_.Room() != kTitleRoom; ++f) game_.Run(1);
    ASSERT_EQ(game_.Room(), kTitleRoom);
    Press({kN});
    ASSERT_EQ(game_.Room(), kEditorRoom);
    ASSERT_TRUE(game_.Errors().messages.empty()) << game_.Errors().reports.front();
    shell_ = game_.First("obj_editor_controller");
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  // One press: the keys down for a frame, then up for a frame.
  void Press(std::initializer_list<int32_t> keys) {
    game_.Run(1, KeysHeld(keys));
    game_.Run(1);
  }
  std::vector<double> Active() {
    std::vector<double> on;
    for (int32_t t = 0; t < 4; ++t) on.push_back(game_.Real(game_.Find(game_.Real(shell_, "editor", t)), "active"));
    return on;
  }

  GameHarness& game_ = GameHarness::Get();
  CInstance* shell_ = nullptr;
};

TEST_F(EditorShell, MakesItsToolsAllOffAndSwitchesOneAtATime) {
  for (int32_t t = 0; t < 4; ++t) {
    EXPECT_EQ(game_.Count(kTools[t]), 1) << kTools[t];
    EXPECT_EQ(game_.Real(shell_, "editor", t), game_.Real(game_.First(kTools[t]), "id")) << kTools[t];
  }
  ASSERT_EQ(game_.Count("obj_color_editor"), 1);
  EXPECT_EQ(game_.Real(game_.First("obj_color_editor"), "visible"), 0);
  EXPECT_EQ(game_.Count("obj_player"), 1);
  EXPECT_EQ(Active(), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(game_.Real(shell_, "center_screen"), 1);

  Press({kF1});
  EXPECT_EQ(Active(), (std::vector<double>{1, 0, 0, 0}));
  Press({kF1});
  EXPECT_EQ(Active(), (std::vector<double>{0, 0, 0, 0}));
  for (int32_t next : {1, 2, 3, 0}) {
    Press({kF2});
    std::vector<double> want(4, 0);
    want[size_t(next)] = 1;
    EXPECT_EQ(Active(), want) << "current " << next;
    EXPECT_EQ(game_.Real(shell_, "editor_num"), next);
  }
  // F1 and F2 in one step: the old tool toggles, then the next one alone is on.
  Press({kF1, kF2});
  EXPECT_EQ(Active(), (std::vector<double>{0, 1, 0, 0}));
}

TEST_F(EditorShell, LayerAndGroupCycleWhileTheSubgroupStaysInRange) {
  struct Case {
    const char* global;
    int32_t key;
    double from, to;
  };
  const Case cases[] = {
      {"editor_currentlayer", kF5, 0, 15},       {"editor_currentlayer", kF6, 15, 0},
      {"editor_currentlayer", kF6, 7, 8},        {"editor_currentgroup", kF7, 0, 15},
      {"editor_currentgroup", kF8, 15, 0},       {"editor_current_subgroup", kF9, 0, 0},
      {"editor_current_subgroup", kF10, 15, 15}, {"editor_current_subgroup", kF10, 3, 4},
  };
  for (const Case& k : cases) {
    game_.SetGlobal(k.global, k.from);
    Press({k.key});
    EXPECT_EQ(game_.GlobalReal(k.global), k.to) << k.global << " key " << k.key << " from " << k.from;
  }
  game_.SetGlobal("editor_currentlayer", 0.0);
  game_.SetGlobal("editor_currentgroup", 0.0);
  game_.SetGlobal("editor_current_subgroup", 0.0);
}

TEST_F(EditorShell, ZoomsResizesCentresAndKeepsPlaying) {
  CInstance* body = game_.First("obj_player");
  const double width = game_.Real(body, "room_width");
  const double sizes[][2] = {{1920, 1080}, {width, width * 9 / 16}, {1280, 720}};
  for (const auto& size : sizes) {
    Press({kZ});
    EXPECT_EQ(game_.Real(body, "view_wview", 0), size[0]);
    EXPECT_EQ(game_.Real(body, "view_hview", 0), size[1]);
  }
  Press({kC});
  EXPECT_EQ(game_.Real(shell_, "center_screen"), 0);
  Press({kRight});
  Press({kDown});
  EXPECT_EQ(game_.Real(body, "room_width"), width + 32);
  // The third view width stays the width the room had when the shell was made.
  EXPECT_EQ(game_.Real(shell_, "screen_view", 2), width);
  Press({kSpace});
  const double cx = game_.Real(body, "room_width") / 2, cy = game_.Real(body, "room_height") / 2;
  EXPECT_EQ(game_.Real(body, "x"), cx);
  EXPECT_EQ(game_.Real(body, "y"), cy);
  EXPECT_EQ(game_.Real(body, "view_xview", 0) + game_.Real(body, "view_wview", 0) / 2, cx);
  EXPECT_EQ(game_.Real(body, "view_yview", 0) + game_.Real(body, "view_hview", 0) / 2, cy);

  // The room has no walls, yet the ending never plays over the editor.
  game_.Run(120);
  EXPECT_EQ(game_.Count("obj_circle_ender"), 0);
  ASSERT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
}

// The room being edited holds no walls, so the paint-all controller calls it complete in its first
// step and sounds its chord once; the shell, whose Step follows the controller's, puts the game back
// to playing before the body moves and before anything is drawn: the body the user steers moves and
// no completion overlay lies over the editor, whose upper quarter, where the overlay's headline
// would stand, shows the room's ground alone. Face button 1 of the gamepad, which leaves a completed
// room, goes on to the room that plays the working level.
TEST_F(EditorShell, TheEmptyRoomIsCompleteYetTheBodyMovesUnderNoOverlay) {
  constexpr int32_t kD = 68, kFace1 = 32769, kBuildRoom = 3;
  CInstance* control = game_.First("obj_control_paintAllSurfaces");
  EXPECT_EQ(game_.Real(control, "triggerEndSound"), 1) << "the chord of a complete room";
  for (double sound : {22, 23, 24}) EXPECT_EQ(game_.Call("audio_is_playing", {sound}), 1) << "sound " << sound;
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  game_.Run(int32_t(game_.Real(shell_, "room_speed")) * 3);
  EXPECT_EQ(game_.Count("obj_pressA"), 0);
  const uint32_t ground = game_.Pixel(20, 20);
  int32_t drawn = 0;
  for (int32_t y = 140; y < 220; y += 4)
    for (int32_t x = 400; x < 880; x += 4) drawn += game_.Pixel(x, y) != ground;
  EXPECT_EQ(drawn, 0) << "pixels drawn over the ground where the headline stands";
  CInstance* body = game_.First("obj_player");
  const double x = game_.Real(body, "x");
  game_.Run(10, KeysHeld({kD}));
  EXPECT_GT(game_.Real(body, "x"), x + 100);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");
  EXPECT_EQ(game_.Real(control, "triggerEndSound"), 1) << "the chord sounds once";

  game_.Run(1, PadHeld({kFace1}));
  game_.Run(1);
  EXPECT_EQ(game_.Room(), kBuildRoom);
  ASSERT_TRUE(game_.Errors().messages.empty()) << game_.Errors().reports.front();
}

TEST_F(EditorShell, ThePointerAndItsButtonsReachTheRoom) {
  game_.Run(1, game_.MouseAt(300, 200, kMouseLeft));
  CInstance* body = game_.First("obj_player");
  EXPECT_EQ(game_.Real(body, "mouse_x"), 300);
  EXPECT_EQ(game_.Real(body, "mouse_y"), 200);
  EXPECT_EQ(game_.Call("mouse_check_button", {1}), 1);
  EXPECT_EQ(game_.Call("mouse_check_button", {2}), 0);
  game_.Run(1, game_.MouseAt(310, 210, kMouseRight));
  EXPECT_EQ(game_.Real(body, "mouse_x"), 310);
  EXPECT_EQ(game_.Call("mouse_check_button", {1}), 0);
  EXPECT_EQ(game_.Call("mouse_check_button", {2}), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Call("mouse_check_button", {2}), 0);
}

// The room keys of the title and of the editor room as a player meets them. The title goes on at a
// press of N, the editor room's control object at every step in which N is down: a press that ends
// within its step leaves the player in the editor, while N still down in the editor's first step
// takes the player on to the room that plays the working level. That room makes no body of its own:
// a level without a start cell (walls only) has none, and the pause menu is the way out of it.
TEST(EditorRoomKeys, NStillDownInTheEditorGoesOnAndALevelWithoutAStartCellHasNoBody) {
  constexpr int32_t kEnter = 13, kEscape = 27, kDown = 40, kN = 78, kF1 = 112, kF4 = 115, kBuildRoom = 3;
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Boot());
  const std::string workingFile = LoadSave_SaveDirectory() + "room_test_group.ini";
  std::remove(workingFile.c_str());
  auto press = [&](int32_t key) {
    game.Run(1, KeysHeld({key}));
    game.Run(1);
  };
  auto title = [&] {
    for (int32_t f = 0; f < 1200 && game.Room() != kTitleRoom; ++f) game.Run(1);
    ASSERT_EQ(game.Room(), kTitleRoom);
    game.Run(30);
  };
  ASSERT_NO_FATAL_FAILURE(title());

  // N down for two steps: the title's press, then N held in the editor's first step.
  game.Run(2, KeysHeld({kN}));
  game.Run(1);
  EXPECT_EQ(game.Room(), kBuildRoom);
  // Out through the pause menu (a tutorial-chapter menu: Resume, Restart, Exit to Menu).
  for (int32_t f = 0; f < 120 && game.GlobalText("gameState") != "active"; ++f) game.Run(1);
  press(kEscape);
  game.Run(10);
  press(kDown);
  press(kDown);
  press(kEnter);
  ASSERT_NO_FATAL_FAILURE(title());

  // A press of one step: the editor, and there the player stays.
  press(kN);
  game.Run(30);
  ASSERT_EQ(game.Room(), kEditorRoom);
  // One plain wall painted with the rectangle tool and the working file written: no start cell.
  press(kF1);
  game.Run(1, Mouse(100, 100, kMouseLeft));
  game.Run(1, Mouse(100, 100));
  press(kF4);
  press(kN);
  ASSERT_EQ(game.Room(), kBuildRoom);
  for (int32_t f = 0; f < 120 && game.GlobalText("gameState") != "active"; ++f) game.Run(1);
  game.Run(30);
  CInstance* level = game.First("obj_level_controller");
  EXPECT_EQ(game.Call("ds_list_size", {game.Real(level, "wall_list")}), 1) << "the wall's layer";
  EXPECT_EQ(game.Count("obj_player"), 0);
  EXPECT_EQ(game.GlobalText("gameState"), "active");
  press(kEscape);
  EXPECT_EQ(game.GlobalReal("paused"), 1);
  press(kEscape);
  EXPECT_EQ(game.GlobalReal("paused"), 0);
  EXPECT_TRUE(game.Errors().messages.empty()) << game.Errors().reports.front();
  std::remove(workingFile.c_str());
  game.RemoveLevelLeftovers();
}

}  // namespace
}  // namespace gametest
