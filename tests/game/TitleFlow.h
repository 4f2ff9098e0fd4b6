// A fixture for the tests that play the front end as a player does, from the start of the program
// with the keyboard only: the game booted afresh, frames run until a condition holds, single key
// presses, and the way from the title list through the new-game menu to a mode.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PlayerFlow.h"

namespace gametest {

class TitleFlow : public PlayerFlow {
 protected:
  static constexpr int32_t kFlowEnter = kEnter, kFlowEscape = kEscape, kFlowDown = kDown, kFlowW = 87;

  // Everything unlocked and no notice left to show; the chapter and level last played.
  void Progress(double lastChapter, double lastLevel) {
    for (const char* flag : {"chapter1_unlocked", "chapter2_unlocked", "chapter3_unlocked", "hard_game_opening",
                             "unlock_1_notice", "unlock_2_notice", "unlock_3_notice"})
      game_.SetGlobal(flag, 1);
    game_.SetGlobal("last_chapter", lastChapter);
    game_.SetGlobal("last_level", lastLevel);
  }

  // The title list once it shows, its cursor moved to the entry and the entry confirmed.
  using PlayerFlow::TitleChoose;
  CInstance* TitleChoose(const std::string& entry) {
    CInstance* title = Title();
    TitleChoose(title, entry);
    return title;
  }
  // From the title list through the new-game menu to the mode at `pos` (0 tutorial, 1 soft, 2 hard),
  // confirmed.
  void OpenMode(int32_t pos) {
    CInstance* menu = NewGameMenu(Title());
    ASSERT_TRUE(game_.Real(menu, "active") == 1 && game_.Real(menu, "controls") == 1);
    game_.Run(25);
    for (int32_t i = 0; i < 3 && game_.Real(menu, "current_pos") != pos; ++i) Press(kFlowDown, 25);
    ASSERT_EQ(game_.Real(menu, "current_pos"), pos);
    Press(kFlowEnter, 0);
  }

  // In the first tutorial, in play: the body walked up into its row of walls until the level is
  // complete and its level-complete screen is made.
  void PaintTheFirstTutorial() {
    ASSERT_TRUE(WaitFor(
        [&] {
          game_.Run(1, KeysHeld({kFlowW}));
          return game_.GlobalText("gameState") == "complete";
        },
        400));
    ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_pressA") == 1; }, 10));
  }

  // In a chapter level: pause, down to Level Select, confirm; the title room is reached.
  void PauseToLevelSelect() {
    Press(kFlowEscape, 10);
    Press(kFlowDown, 10);
    Press(kFlowDown, 10);
    game_.Run(1, KeysHeld({kFlowEnter}));
    ASSERT_TRUE(WaitFor([&] { return game_.Room() == kTitleRoom; }, 240)) << "in " << Room();
  }
};

}  // namespace gametest
