// What the tests of the special levels share: the first body's death through its own death
// handling, and the who-am-I arena's walls painted by the first body one after another.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "content/Game_Code.h"

namespace gametest {

// The first body is hit with one life left; its own logic ends the play within ten seconds.
inline ::testing::AssertionResult KillTheFirstBody(GameHarness& game) {
  CInstance* body = game.First("obj_player");
  game.Set(body, "life", 1);
  game.Set(body, "invulnerability", 0);
  game.Set(body, "stun", 0);
  game.Set(body, "player", game.Real(body, "id"));
  game.RunScript(code::pvl_Script_player_death, body);
  for (int32_t f = 0; f < 600 && game.GlobalText("gameState") != "dead"; ++f) game.Run(1);
  if (game.GlobalText("gameState") == "dead") return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the body lives on: " << game.GlobalText("gameState");
}

// The first body onto the middle of every square wall and the centre of every round wall of the
// who-am-I arena, a few steps each.
inline void PaintTheArena(GameHarness& game) {
  CInstance* body = game.First("obj_player");
  std::vector<std::pair<double, double>> spots;
  for (CInstance* wall : game.Instances("obj_wall"))
    spots.emplace_back(game.Real(wall, "x") + 16, game.Real(wall, "y") + 16);
  for (const char* round : {"obj_circWall64", "obj_circWall128"})
    for (CInstance* wall : game.Instances(round)) spots.emplace_back(game.Real(wall, "x"), game.Real(wall, "y"));
  for (const auto& [x, y] : spots) {
    game.Set(body, "x", x);
    game.Set(body, "y", y);
    game.Run(3);
  }
}

}  // namespace gametest
