// The secret chapter's first level as a player reaches it: the hidden code typed on the title, the
// introduction skipped with gamepad 0 (two presses of face 1), then the level: its two hazard rings
// are there from the first frame, and the body answers W/A/S/D from the start of play on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "PlayerFlow.h"

namespace {

using gametest::KeysHeld;
using gametest::PadHeld;

constexpr int32_t kIntroRoom = 120, kLevelRoom = 4;
constexpr int32_t kFace1 = 32769;

using NewAgeArrival = gametest::PlayerFlow;

TEST_F(NewAgeArrival, TheRingsAreThereAndTheBodyAnswersTheKeysFromTheStart) {
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kTitleRoom; }, 1200)) << "still in " << Room();
  game_.Run(60);
  for (int32_t key : {'3', '1', '9'}) {
    game_.Run(1, KeysHeld({key}));
    game_.Run(5);
  }
  ASSERT_TRUE(WaitFor([&] { return game_.Room() == kIntroRoom; }, 5 * 60 + 30)) << "in " << Room();
  game_.Run(30);
  game_.Run(1, PadHeld({kFace1}));  // the prompt
  game_.Run(10);
  game_.Run(1, PadHeld({kFace1}));  // and on to the level
  game_.Run(1);
  ASSERT_EQ(game_.Room(), kLevelRoom) << "in " << Room();
  EXPECT_EQ(game_.Count("obj_electriccircle_follows"), 2) << "the rings are missing on arrival";
  ASSERT_TRUE(WaitFor([&] { return game_.GlobalText("gameState") == "active" && game_.Count("obj_player") == 1; }, 60))
      << game_.GlobalText("gameState");
  EXPECT_EQ(game_.Count("obj_electriccircle_follows"), 2);
  CInstance* body = game_.First("obj_player");
  // Each key moves the body within a few steps, every step it is held. The arrow keys are the
  // second body's: the first stands still while they are held.
  const struct {
    int32_t key;
    double dx, dy;  // the sign of the move; 0, 0: no move
  } keys[] = {{'D', 1, 0}, {'S', 0, 1},  {kLeft, 0, 0},  {'A', -1, 0},
              {kUp, 0, 0}, {'W', 0, -1}, {kRight, 0, 0}, {kDown, 0, 0}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    ASSERT_EQ(game_.GlobalText("gameState"), "active");
    const double x = game_.Real(body, "x"), y = game_.Real(body, "y");
    game_.Run(8, KeysHeld({k.key}));
    const double dx = game_.Real(body, "x") - x, dy = game_.Real(body, "y") - y;
    if (k.dx == 0 && k.dy == 0)
      EXPECT_EQ(std::fabs(dx) + std::fabs(dy), 0) << "from (" << x << ", " << y << ")";
    else
      EXPECT_GT(dx * k.dx + dy * k.dy, 2) << "from (" << x << ", " << y << ")";
  }
}

}  // namespace
