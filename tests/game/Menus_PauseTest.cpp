// The pause menu played in the real game: Start, Select or Escape freezes the room and shows the
// items that fit the chapter and the room; the cursor moves by keys, D-pad and stick; the items
// resume, restart or leave for the title room.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "MenuRoom.h"
#include "buffer/Buffer_SaveArea.h"
#include "room/Room_RunState.h"

namespace {

using gametest::Input;
using gametest::Keys;
using gametest::Pad;

constexpr int32_t kEscape = 27, kEnter = 13, kUp = 38, kDown = 40;
constexpr int32_t kGpFace1 = 32769, kGpSelect = 32777, kGpStart = 32778, kGpPadU = 32781, kGpPadD = 32782;

class PauseMenu : public gametest::MenuRoom {
 protected:
  static constexpr double kMusic = 2;
  void SetUp() override {
    MenuRoom::SetUp();
    music_ = game_.GlobalReal("music_current_track");
    game_.SetGlobal("music_current_track", kMusic);
  }
  // A test that leaves the game paused hands it on resumed, as a player resumes before the game
  // goes on to another room; the track the game was playing is its current one again.
  void TearDown() override {
    if (game_.GlobalReal("paused") == 1 && game_.Count("obj_pause_control") > 0) Resume();
    game_.SetGlobal("music_current_track", music_);
  }
  double music_ = 0;
  // The pause menu a level room holds: the level test room's (a level of one wall far from
  // everything, which stays in play) or that of the room of that index; with `level` false the
  // level's controllers are gone. The chapter of the level being played.
  CInstance* MakeMenu(double chapter, bool level, int32_t room = -1) {
    if (room < 0) {
      std::ofstream(LoadSave_SaveDirectory() + "room_level_test.ini", std::ios::binary | std::ios::trunc)
          << "[max wall]\nmax wall 0,0=1\n[x wall 0,0]\n0=1216\n[y wall 0,0]\n0=672\n[wall type 0,0]\n0=0\n";
      game_.RemoveLevelLeftovers();
      EXPECT_TRUE(game_.Start("room_level_test"));
    } else {
      game_.RemoveLevelLeftovers();
      EnterRoom(room);
    }
    if (!level) game_.RemoveLevelLeftovers();
    level_ = level && game_.Count("obj_level_controller") > 0 ? game_.First("obj_level_controller") : nullptr;
    game_.SetGlobal("current_chapter", chapter);
    EXPECT_EQ(game_.Count("obj_pause_control"), 1);
    return game_.First("obj_pause_control");
  }
  // Opens the menu with a press of Escape (released in the next frame).
  void Open() {
    game_.Run(1, Keys({kEscape}));
    game_.Run(1);
  }
  // Resumes with the same press.
  void Resume() { Open(); }
  std::vector<std::string> Items(CInstance* menu) {
    std::vector<std::string> items;
    for (int32_t k = 0; k < int32_t(game_.Real(menu, "max_pos")); ++k) items.push_back(Element(menu, k));
    return items;
  }
  std::string Element(CInstance* menu, int32_t k) { return game_.Text(menu, "pos", k); }
  CInstance* level_ = nullptr;
};

// A blur that covers the window leaves out the application surface's draw under it in each step;
// a pause in any step of it, whichever of the two steps first, gives the draw back, so the paused
// level shows under the menu and not the window's clear colour.
TEST_F(PauseMenu, APauseUnderACoveringBlurShowsTheLevelUnderTheMenu) {
  MakeMenu(1, true);
  CInstance* blur = Make("obj_radial_blur_completion", 0, 0);
  for (int32_t f = 0; f < 120 && game_.Real(blur, "covers_window") != 1; ++f) game_.Run(1);
  ASSERT_EQ(game_.Real(blur, "covers_window"), 1);
  game_.Run(1, Keys({kEscape}));
  EXPECT_EQ(game_.GlobalReal("paused"), 1);
  EXPECT_TRUE(RunState_DrawAppSurface) << "the paused level never reaches the window";
  game_.Run(1);
  EXPECT_TRUE(RunState_DrawAppSurface) << "the paused level never reaches the window";
}

TEST_F(PauseMenu, EachPauseInputFreezesTheRoomAndTheSameInputResumesIt) {
  for (const Input& toggle : {Keys({kEscape}), Pad({kGpStart}), Pad({kGpSelect})}) {
    CInstance* menu = MakeMenu(1, true);
    CInstance* mover = Make("obj_editor_group", 100, 100);
    game_.Set(mover, "hspeed", 2);
    game_.Run(1);
    const double x = game_.Real(mover, "x");
    game_.Run(1, toggle);
    EXPECT_EQ(game_.GlobalReal("paused"), 1);
    EXPECT_EQ(game_.Count("obj_editor_group"), 0);  // deactivated: no events, not found
    EXPECT_EQ(game_.Count("obj_level_controller"), 0);
    EXPECT_EQ(game_.Count("obj_languages"), 1);  // stays active
    // The overlay grows by 1 / (room_speed x 0.5) a step, opaque after half a second: at the 60
    // steps per second the global controller sets, half of it after a quarter second, 15 steps.
    game_.Run(14);
    EXPECT_NEAR(game_.Real(menu, "alpha"), 15.0 / 30, 1e-9);
    game_.Run(1, toggle);
    EXPECT_EQ(game_.GlobalReal("paused"), 0);
    EXPECT_EQ(game_.Real(menu, "alpha"), 0);
    EXPECT_EQ(game_.Count("obj_editor_group"), 1);
    EXPECT_EQ(game_.Real(mover, "x"), x + 2);  // frozen while paused, moving again from the resume
    game_.Run(1);
    ASSERT_TRUE(game_.Start("room_menus_test"));
  }
  ExpectNoErrors();
}

TEST_F(PauseMenu, ItemsFollowTheChapterTheLevelControllerAndTheRoom) {
  struct Case {
    double chapter;
    bool level;
    int32_t room;  // -1: the test room
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {1, true, -1, {"Resume", "Restart", "Level Select", "Exit to Menu"}},
      {5, true, -1, {"Resume", "Restart", "Level Select", "Exit to Menu"}},
      {0, true, -1, {"Resume", "Restart", "Exit to Menu"}},
      {2, false, -1, {"Resume", "Exit to Menu"}},
      {0, false, -1, {"Resume", "Exit to Menu"}},
      {2, false, 36, {"Resume", "Restart", "Level Select", "Exit to Menu"}},
      {0, false, 64, {"Resume", "Restart", "Exit to Menu"}},
  };
  for (const Case& k : cases) {
    CInstance* menu = MakeMenu(k.chapter, k.level, k.room);
    Open();
    EXPECT_EQ(Items(menu), k.items) << k.chapter << " " << k.level << " " << k.room;
    // The labels are the language holder's, parallel to the ids.
    const std::string exitLabel = game_.Text(game_.First("obj_languages"), "pause_text_3");
    EXPECT_EQ(game_.Text(menu, "text", int32_t(k.items.size()) - 1), exitLabel);
    Resume();  // before the next case's room
  }
  ExpectNoErrors();
}

TEST_F(PauseMenu, CursorMovesAndWrapsByKeysPadAndStick) {
  CInstance* menu = MakeMenu(1, true);
  Open();
  struct Step {
    Input input;
    double pos;
  };
  const Step steps[] = {
      {Keys({kDown}), 1},  {Keys({}), 1}, {Keys({kDown}), 2}, {Keys({}), 2}, {Pad({kGpPadD}), 3}, {Pad({}), 3},
      {Pad({kGpPadD}), 0}, {Pad({}), 0},  {Keys({kUp}), 3},   {Keys({}), 3}, {Pad({kGpPadU}), 2}, {Pad({}), 2},
  };
  for (const Step& s : steps) {
    game_.Run(1, s.input);
    EXPECT_EQ(game_.Real(menu, "current_pos"), s.pos);
  }
  // A held stick moves at once once the delay has passed, then every 21 steps.
  game_.Run(25, Pad({}));
  game_.Run(1, Pad({}, 1));
  EXPECT_EQ(game_.Real(menu, "current_pos"), 3);
  game_.Run(20, Pad({}, 1));
  EXPECT_EQ(game_.Real(menu, "current_pos"), 3);
  game_.Run(1, Pad({}, 1));
  EXPECT_EQ(game_.Real(menu, "current_pos"), 0);
  game_.Run(21, Pad({}, -1));
  EXPECT_EQ(game_.Real(menu, "current_pos"), 3);
  ExpectNoErrors();
}

TEST_F(PauseMenu, ResumeLevelSelectAndExitEndThePause) {
  struct Case {
    int32_t downs;
    int32_t room;  // -1: stays in the test room
    double levelSelect;
  };
  const Case cases[] = {{0, -1, 0}, {2, 1, 1}, {3, 1, 0}};
  for (const Case& k : cases) {
    game_.SetGlobal("goto_levelselect", 0);
    CInstance* menu = MakeMenu(1, true);
    const int32_t testRoom = game_.Room();
    Open();
    for (int32_t d = 0; d < k.downs; ++d) {
      game_.Run(1, Keys({kDown}));
      game_.Run(1);
    }
    game_.Run(1, Pad({kGpFace1}));
    EXPECT_EQ(game_.GlobalReal("paused"), 0) << k.downs;
    EXPECT_EQ(game_.GlobalReal("goto_levelselect"), k.levelSelect) << k.downs;
    if (k.room < 0) EXPECT_EQ(game_.Real(menu, "current_pos"), 0);
    game_.Run(1, Pad({}));
    EXPECT_EQ(game_.Room(), k.room < 0 ? testRoom : k.room) << k.downs;
  }
  ExpectNoErrors();
}

TEST_F(PauseMenu, RestartFixesTheBookkeepingAndHandsOverToTheLevelController) {
  struct Case {
    int32_t room;  // -1: the level test room
    const char* state;
    double restarts, secret;
    double level, chapter, restartsAfter;  // 99 (or the kept count), then one more for the restart
  };
  const Case cases[] = {
      {-1, "active", 4, 35, 5, 1, 100},   {-1, "complete", 35, 35, 4, 1, 36}, {35, "complete", 4, 35, 14, 1, 100},
      {20, "complete", 4, 35, 9, 0, 100}, {49, "active", 4, 35, 10, 2, 100},
  };
  for (const Case& k : cases) {
    const double menu = game_.Real(MakeMenu(1, true, k.room), "id");
    // Room 49's own creation code, which starts its level, is not written yet: its level controller
    // is made here.
    if (!level_) level_ = Make("obj_level_controller");
    const double level = game_.Real(level_, "id");
    game_.SetGlobal("current_level", 5);
    game_.SetGlobal("gameState", k.state);
    game_.Set(level_, "num_of_restarts", k.restarts);
    game_.Set(level_, "opera_secret_restart_num", k.secret);
    Open();
    game_.Run(1, Keys({kDown}));
    game_.Run(1, Keys({kEnter}));
    EXPECT_EQ(game_.GlobalReal("paused"), 0) << k.room;
    // The level's restart starts the room afresh, which removes the menu it placed; one that is
    // still there was reset by the resume.
    if (CInstance* still = game_.Find(menu)) EXPECT_EQ(game_.Real(still, "current_pos"), 0);
    EXPECT_EQ(game_.GlobalReal("current_level"), k.level) << k.room << " " << k.state;
    EXPECT_EQ(game_.GlobalReal("current_chapter"), k.chapter) << k.room << " " << k.state;
    // The restart moves the persistent controller into the restarted room: it is looked up again.
    ASSERT_NE(game_.Find(level), nullptr) << k.room << " " << k.state;
    EXPECT_EQ(game_.Real(game_.Find(level), "num_of_restarts"), k.restartsAfter) << k.room << " " << k.state;
  }
  ExpectNoErrors();
}

TEST_F(PauseMenu, WithoutLevelControllerRestartRestartsTheRoom) {
  MakeMenu(0, false, 36);
  Make("obj_editor_group");
  Open();
  game_.Run(1, Keys({kDown}));
  game_.Run(1, Keys({kEnter}));
  game_.Run(1);
  EXPECT_EQ(game_.Room(), 36);
  EXPECT_EQ(game_.Count("obj_editor_group"), 0);  // the room started afresh, with a pause menu of its own
  EXPECT_EQ(game_.Count("obj_pause_control"), 1);
  ExpectNoErrors();
}

// The title room, reached through the menu's exit, holds no pause menu: Escape there pauses nothing.
TEST_F(PauseMenu, TheTitleReachedThroughTheExitHasNoPause) {
  MakeMenu(1, true);
  Open();
  for (int32_t d = 0; d < 3; ++d) {
    game_.Run(1, Keys({kDown}));
    game_.Run(1);
  }
  game_.Run(1, Keys({kEnter}));
  game_.Run(1);
  ASSERT_EQ(game_.Room(), 1);
  EXPECT_EQ(game_.Count("obj_pause_control"), 0);
  game_.Run(1, Keys({kEscape}));
  game_.Run(1);
  EXPECT_EQ(game_.GlobalReal("paused"), 0);
  EXPECT_EQ(game_.Count("obj_level_controller"), 0);  // the title removed the level's controller
  ExpectNoErrors();
}

}  // namespace

namespace {

TEST_F(PauseMenu, OverlayDarkensTheScreenOverHalfASecond) {
  MakeMenu(1, true);
  AfterThePaletteBlend();
  game_.SetBuiltIn("background_colour", 0xFFFFFF);  // after the level controller set its own
  game_.Run(1);
  EXPECT_EQ(game_.Pixel(20, 700), 0xFFFFFFFFu);
  // The overlay is opaque after half a second; 16 steps of the 30 at 60 steps per second.
  game_.Run(1, Keys({kEscape}));
  game_.Run(15, Keys({}));
  const uint32_t half = game_.Pixel(20, 700) >> 24;  // red channel
  EXPECT_GT(half, 0x40u);
  EXPECT_LT(half, 0xC0u);
  game_.Run(40, Keys({}));
  EXPECT_LT(game_.Pixel(20, 700) >> 24, 0x10u);
  game_.SetBuiltIn("background_colour", 0);
  ExpectNoErrors();
}

}  // namespace
