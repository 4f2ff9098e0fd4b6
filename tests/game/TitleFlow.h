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
  static constexpr int32_t kLastHardLevel = 91;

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

  // The level room a hard list's choice leads to, entered, the level in play.
  void ChooseFromTheHardList(int32_t room) {
    game_.Run(1, KeysHeld({kEnter}));
    ASSERT_TRUE(WaitFor([&] { return game_.Room() == room; }, 300)) << "in " << Room();
    ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active"; }, 300));
  }

  // From the title list through the new-game menu to the hard list, whose cursor the last level
  // played puts on the hard game's last level, and into that level, in play.
  void EnterTheLastHardLevel() {
    Progress(4, 24);
    OpenMode(2);
    ASSERT_TRUE(WaitFor([&] { return game_.Count("obj_hardgame_select") == 1; }, 60));
    game_.Run(30);
    ASSERT_EQ(game_.Real(game_.First("obj_hardgame_select"), "current_pos"), 24);
    ChooseFromTheHardList(kLastHardLevel);
  }

  // In a level in play: the first body, unhurt, taken over each wall of the layer in play until
  // the level is complete.
  void PaintTheLevel() {
    CInstance* level = game_.First("obj_level_controller");
    for (int32_t frame = 0; frame < 3000 && game_.GlobalText("gameState") == "active"; ++frame) {
      CInstance* body = game_.First("obj_player");
      ASSERT_NE(body, nullptr);
      game_.Set(body, "invulnerability", 1);
      CInstance* layer = game_.Find(game_.Real(level, "current_wall", int32_t(game_.Real(level, "wall_controller"))));
      if (layer && game_.Real(layer, "spawn_cycle_complete") > 0.5) {
        auto entry = [&](const char* list, int32_t i) {
          return game_.Call("ds_list_find_value", {game_.Real(layer, list), double(i)});
        };
        for (int32_t i = 0; i < int32_t(game_.Real(layer, "num")); ++i) {
          const double code = entry("wall_type", i);
          if (!(code == 33 || (code >= 1 && code <= 6)) || entry("painted", i) > 0.5) continue;
          if (game_.Real(layer, "group_active", int32_t(entry("group", i))) < 0.5) continue;
          const double middle = code == 33 ? 16 : 0;
          game_.Set(body, "x", entry("elem_x", i) + middle);
          game_.Set(body, "y", entry("elem_y", i) + middle);
          break;
        }
      }
      game_.Run(1);
    }
    ASSERT_EQ(game_.GlobalText("gameState"), "complete");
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
