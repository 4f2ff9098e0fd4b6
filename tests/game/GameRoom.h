// A fixture for the rooms of the game itself: a test enters a room of the game (its placed
// instances made by the room) and, for a level room, starts its level as the room's creation code
// does: the level controller reads the room's layout file from beside game.ios, builds the layers
// two steps after the room starts and starts play a quarter second after it. The globals are those
// the global controller and the options would set.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "PlayerRoom.h"
#include "content/Game_Code.h"
#include "object/Object_Instance.h"

namespace gametest {

class GameRoom : public PlayerRoom {
 protected:
  void SetUp() override {}

  // Enters the room afresh, without an earlier test's level; the frame that enters it has run.
  void EnterRoom(const std::string& room) {
    EnterRoom(room, [] {});
  }
  // The same, with `setUp` run just before the room is entered (the modes the player chose).
  template <typename SetUpModes>
  void EnterRoom(const std::string& room, SetUpModes&& setUp) {
    game_.RemoveLevelLeftovers();
    // The globals are the game's before the room is entered: its placed instances read them.
    ASSERT_TRUE(game_.Start("room_player_test"));
    SetBodyGlobals();
    for (const char* flag : {"time_mode", "ghost_spawn_swap", "opera_secret", "no_trophy", "current_chapter",
                             "current_level", "last_chapter", "last_level", "path_type", "ngp_active", "room_type"})
      game_.SetGlobal(flag, 0);
    game_.SetGlobal("game_window_width", 1280);
    game_.SetGlobal("game_window_height", 720);
    game_.SetGlobal("music_volume", 1);
    setUp();
    ASSERT_TRUE(game_.Start(room));
  }
  // Enters a level room, whose own creation code starts its level, with `setUp` run before (the
  // modes the player chose: co-op, hard); play starts when this returns.
  template <typename SetUpModes>
  void EnterLevel(const std::string& room, SetUpModes&& setUp) {
    EnterLevel(room, setUp, [] {});
  }
  // The same, with `inRoom` run once the room is entered, before its level reads its layout: what
  // a room's own creation code sets for that room only (the global controller clears such flags
  // when a room ends).
  template <typename SetUpModes, typename InRoom>
  void EnterLevel(const std::string& room, SetUpModes&& setUp, InRoom&& inRoom) {
    EnterRoom(room, [&] {
      game_.SetGlobal("gameState", "pause");
      setUp();
    });
    inRoom();
    for (int32_t i = 0; i < 60 && game_.GlobalText("gameState") != "active"; ++i) game_.Run(1);
    ASSERT_EQ(game_.GlobalText("gameState"), "active") << room << " did not start";
  }
  void EnterLevel(const std::string& room) {
    EnterLevel(room, [] {});
  }
};

}  // namespace gametest
