// The game played from its start as a player would, headless: the first room hands over to the
// title, the title's "new game" opens the mode menu, the tutorial leaves for the first tutorial
// room, the player dies there, the death screen's retry restarts the room. Once by keyboard, once
// by gamepad; each room reached is checked by name, in order.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "room/Room_Main.h"

namespace {

using gametest::GameHarness;
using gametest::Input;

constexpr int32_t kEnter = 13, kGpFace1 = 32769;

struct Controls {
  const char* name;
  Input confirm;  // the confirm of the menus and the retry of the death screen
  Input rest;     // nothing pressed (the pad stays plugged in when it is played)
};

void PrintTo(const Controls& controls, std::ostream* os) { *os << controls.name; }

class FlowReplay : public ::testing::TestWithParam<Controls> {
 protected:
  void SetUp() override {
    // A fresh game: no controllers or level of an earlier test travel into the first room, and no
    // progress saved by an earlier game puts the menus' cursors on another mode.
    ASSERT_TRUE(game_.Start("room_menus_test"));
    game_.RemoveLevelLeftovers();
    game_.RemoveFrontEnd();
    game_.ForgetTheSavedGame();
    ASSERT_TRUE(game_.Start("room_start"));
    Note();
  }
  void TearDown() override {
    game_.RemoveLevelLeftovers();
    game_.RemoveFrontEnd();
  }
  // The room the game is in, added to the rooms reached when it changed.
  void Note() {
    const std::string name = Room_GetName(game_.Room());
    if (reached_.empty() || reached_.back() != name) reached_.push_back(name);
  }
  // Frames with the input held until the condition holds (at most `limit`); answers whether it did.
  bool RunUntil(const std::function<bool()>& done, int32_t limit, const Input& input) {
    for (int32_t i = 0; i < limit && !done(); ++i) {
      game_.Run(1, input);
      Note();
    }
    return done();
  }
  // One frame with the confirm, then the input released.
  void Confirm() {
    game_.Run(1, GetParam().confirm);
    game_.Run(1, GetParam().rest);
    Note();
  }
  void ExpectNoErrors() {
    EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }

  GameHarness& game_ = GameHarness::Get();
  std::vector<std::string> reached_;
};

TEST_P(FlowReplay, FromTheStartToTheFirstTutorialDeathAndRetry) {
  const Input& rest = GetParam().rest;
  // The first room applies the save file and leaves for the title some seconds later.
  ASSERT_TRUE(RunUntil([&] { return game_.Room() == 1; }, 1200, rest));
  CInstance* title = game_.First("obj_title");
  ASSERT_TRUE(RunUntil([&] { return game_.Text(title, "currentScreen") == "title"; }, 120, rest));
  EXPECT_EQ(game_.Text(title, "currentPosition"), "new game");

  // "new game" opens the mode menu; its first shown step asks for the notices, none is due.
  Confirm();
  EXPECT_EQ(game_.Text(title, "currentScreen"), "new game");
  CInstance* menu = game_.First("obj_newgame_select");
  ASSERT_TRUE(RunUntil(
      [&] {
        return game_.Real(menu, "active") == 1 && game_.Real(menu, "notice_spawn") == 1 &&
               game_.Real(menu, "controls") == 1;
      },
      120, rest));
  EXPECT_EQ(game_.Count("obj_notification_controller"), 0);
  ASSERT_EQ(game_.Real(menu, "current_pos"), 0);  // the tutorial

  // The tutorial: the first tutorial room after a second and a half.
  Confirm();
  ASSERT_TRUE(RunUntil([&] { return game_.Room() != 1; }, 400, rest));
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 0);
  EXPECT_EQ(game_.GlobalReal("hard_mode"), 0);
  ASSERT_TRUE(
      RunUntil([&] { return game_.Count("obj_player") == 1 && game_.GlobalText("gameState") == "active"; }, 200, rest));

  // The player takes a hit with no life left: the death screen.
  CInstance* player = game_.First("obj_player");
  game_.Set(player, "life", 0);
  game_.Set(player, "stun", 1);
  ASSERT_TRUE(RunUntil([&] { return game_.Count("obj_youDied") == 1; }, 10, rest));
  EXPECT_EQ(game_.GlobalText("gameState"), "dead");
  CInstance* level = game_.First("obj_level_controller");
  EXPECT_EQ(game_.Real(level, "num_of_restarts"), 0);

  // Retry: the same room again, played afresh.
  game_.Run(1, GetParam().confirm);
  ASSERT_TRUE(RunUntil(
      [&] {
        return game_.Count("obj_youDied") == 0 && game_.Count("obj_player") == 1 &&
               game_.GlobalText("gameState") == "active";
      },
      200, rest));
  reached_.push_back(Room_GetName(game_.Room()));
  EXPECT_EQ(game_.Real(game_.First("obj_level_controller"), "num_of_restarts"), 1);
  EXPECT_GT(game_.Real(game_.First("obj_player"), "life"), 0);  // a new body with its lives

  const std::vector<std::string> expected = {"room_start", "room_intro", "room_paint_walls_tut",
                                             "room_paint_walls_tut"};
  EXPECT_EQ(reached_, expected);
  ExpectNoErrors();
}

Input PadRest() {
  Input in;
  in.padConnected = true;
  return in;
}

INSTANTIATE_TEST_SUITE_P(ByKeyboardAndPad, FlowReplay,
                         ::testing::Values(Controls{"keyboard", gametest::KeysHeld({kEnter}), Input{}},
                                           Controls{"pad", gametest::PadHeld({kGpFace1}), PadRest()}),
                         [](const ::testing::TestParamInfo<Controls>& info) { return std::string(info.param.name); });

}  // namespace
