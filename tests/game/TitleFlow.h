// A fixture for the tests that play the front end as a player does, from the start of the program
// with the keyboard only: the game booted afresh, frames run until a condition holds, single key
// presses, and the way from the title list through the new-game menu to a mode.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "GameHarness.h"
#include "room/Room_Main.h"

namespace gametest {

class TitleFlow : public ::testing::Test {
 protected:
  static constexpr int32_t kTitleRoom = 1, kFlowEnter = 13, kFlowEscape = 27, kFlowDown = 40;

  void SetUp() override { ASSERT_TRUE(game_.Boot()); }
  void TearDown() override {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }

  // Frames with nothing pressed until the condition holds, at most `limit`; answers whether it did.
  bool WaitFor(const std::function<bool()>& done, int32_t limit) {
    for (int32_t i = 0; i < limit && !done(); ++i) game_.Run(1);
    return done();
  }
  // One press of a key (held for a frame), then `rest` frames with nothing pressed.
  void Press(int32_t key, int32_t rest = 15) {
    game_.Run(1, KeysHeld({key}));
    game_.Run(rest);
  }
  std::string Room() const { return Room_GetName(game_.Room()); }

  // Everything unlocked and no notice left to show; the chapter and level last played.
  void Progress(double lastChapter, double lastLevel) {
    for (const char* flag : {"chapter1_unlocked", "chapter2_unlocked", "chapter3_unlocked", "hard_game_opening",
                             "unlock_1_notice", "unlock_2_notice", "unlock_3_notice"})
      game_.SetGlobal(flag, 1);
    game_.SetGlobal("last_chapter", lastChapter);
    game_.SetGlobal("last_level", lastLevel);
  }

  // The title list once it shows, its cursor moved to the entry and the entry confirmed.
  CInstance* TitleChoose(const std::string& entry) {
    EXPECT_TRUE(WaitFor([&] { return game_.Room() == kTitleRoom; }, 1200)) << "still in " << Room();
    CInstance* title = game_.First("obj_title");
    EXPECT_TRUE(WaitFor([&] { return game_.Text(title, "currentScreen") == "title"; }, 240));
    for (int32_t i = 0; i < 3 && game_.Text(title, "currentPosition") != entry; ++i) Press(kFlowDown);
    EXPECT_EQ(game_.Text(title, "currentPosition"), entry);
    Press(kFlowEnter);
    return title;
  }
  // From the title list through the new-game menu to the mode at `pos` (0 tutorial, 1 soft, 2 hard),
  // confirmed.
  void OpenMode(int32_t pos) {
    TitleChoose("new game");
    CInstance* menu = game_.First("obj_newgame_select");
    ASSERT_TRUE(WaitFor([&] { return game_.Real(menu, "active") == 1 && game_.Real(menu, "controls") == 1; }, 120));
    game_.Run(25);
    for (int32_t i = 0; i < 3 && game_.Real(menu, "current_pos") != pos; ++i) Press(kFlowDown, 25);
    ASSERT_EQ(game_.Real(menu, "current_pos"), pos);
    Press(kFlowEnter, 0);
  }

  // In a chapter level: pause, down to Level Select, confirm; the title room is reached.
  void PauseToLevelSelect() {
    Press(kFlowEscape, 10);
    Press(kFlowDown, 10);
    Press(kFlowDown, 10);
    game_.Run(1, KeysHeld({kFlowEnter}));
    ASSERT_TRUE(WaitFor([&] { return game_.Room() == kTitleRoom; }, 240)) << "in " << Room();
  }

  GameHarness& game_ = GameHarness::Get();
};

}  // namespace gametest
