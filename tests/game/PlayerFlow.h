// A fixture for the replays that play the game as a player starts it: the game booted as the
// program starts, frames until something holds, a key pressed once or held, the title's list and
// its entries. No error may be reported along the way.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "GameHarness.h"
#include "room/Room_Main.h"

namespace gametest {

class PlayerFlow : public ::testing::Test {
 protected:
  static constexpr int32_t kEnter = 13, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
  static constexpr int32_t kTitleRoom = 1;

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
  // A key held for that many frames.
  void Hold(int32_t key, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) game_.Run(1, KeysHeld({key}));
  }
  std::string Room() const { return Room_GetName(game_.Room()); }

  // The title menu once its list shows.
  CInstance* Title() {
    EXPECT_TRUE(WaitFor([&] { return game_.Room() == kTitleRoom; }, 1200)) << "still in " << Room();
    CInstance* title = game_.First("obj_title");
    EXPECT_TRUE(WaitFor([&] { return game_.Text(title, "currentScreen") == "title"; }, 240));
    return title;
  }
  // Moves the title list's highlight to the entry and confirms it.
  void TitleChoose(CInstance* title, const std::string& entry) {
    for (int32_t i = 0; i < 3 && game_.Text(title, "currentPosition") != entry; ++i) Press(kDown);
    ASSERT_EQ(game_.Text(title, "currentPosition"), entry);
    Press(kEnter);
  }
  // The hidden code typed on the title list (after a step in which the title forgets a digit, so
  // that none of the three is forgotten on the way) and the secret chapter's introduction skipped
  // with gamepad 0's face button 1, its prompt and then on to the level: the frame that enters the
  // chapter's first level has run.
  void EnterTheSecretChapter() {
    constexpr int32_t kIntroRoom = 120, kFirstLevel = 4, kFace1 = 32769;
    CInstance* title = Title();
    game_.Run(60);
    for (int32_t f = 0; f < 60 && std::fmod(game_.Real(title, "count"), 60) != 1; ++f) game_.Run(1);
    for (int32_t key : {'3', '1', '9'}) Press(key, 5);
    ASSERT_TRUE(WaitFor([&] { return game_.Room() == kIntroRoom; }, 5 * 60 + 30)) << "in " << Room();
    game_.Run(30);
    game_.Run(1, PadHeld({kFace1}));  // the prompt
    game_.Run(10);
    game_.Run(1, PadHeld({kFace1}));  // and on to the level
    game_.Run(1);
    ASSERT_EQ(game_.Room(), kFirstLevel) << "in " << Room();
  }
  // The new-game menu, open and taking the input, from the title list.
  CInstance* NewGameMenu(CInstance* title) {
    TitleChoose(title, "new game");
    CInstance* menu = game_.First("obj_newgame_select");
    EXPECT_TRUE(WaitFor([&] { return game_.Real(menu, "active") == 1 && game_.Real(menu, "controls") == 1; }, 120));
    return menu;
  }

  // The third chapter's map, shown in the title room and taking the input, from the title list:
  // the new-game menu's soft mode, the chapter choice moved to chapter 3 and confirmed.
  CInstance* OpenTheThirdChaptersMap() {
    CInstance* menu = NewGameMenu(Title());
    game_.Run(25);
    for (int32_t i = 0; i < 3 && game_.Real(menu, "current_pos") != 1; ++i) Press(kDown, 25);
    Press(kEnter, 0);
    EXPECT_TRUE(WaitFor([&] { return game_.Count("obj_softmode_chapter_controller") == 1; }, 60));
    CInstance* chapters = game_.First("obj_softmode_chapter_controller");
    game_.Run(20);
    Press(kRight, 20);
    Press(kRight, 20);
    EXPECT_EQ(game_.Real(chapters, "current_pos"), 2);
    Press(kEnter, 60);  // the map takes the input; the chapter's palette has settled
    CInstance* map = game_.First("obj_softgame_chapter3_select");
    EXPECT_EQ(game_.Real(map, "active"), 1);
    return map;
  }

  GameHarness& game_ = GameHarness::Get();
};

}  // namespace gametest
