// Each suite finds the harness as a start of the program leaves it, whichever suites ran before it in
// the process. The first suite leaves the window of a saved game shown; the second, run after it in
// one process (the CTest entry game.SuitesFindTheWindowAStartShows runs the two in this order), finds
// the window a start shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameHarness.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics/Graphics_Window.h"

namespace {

using gametest::GameHarness;

// A player's earlier game chose a 960 x 540 window: once the first room has loaded the save, the game
// shows that window, and every room after it keeps it.
TEST(ASuiteThatLeavesASavedWindow, TheFirstRoomShowsTheSavesWindowAndLaterRoomsKeepIt) {
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Start("room_player_test"));  // the game runs, its save area made
  const std::string folder = LoadSave_SaveDirectory() + "asyncsavegroup";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::ofstream(folder + "/quorrinsave.sav", std::ios::binary)
      << "[options]\r\nwindow width=\"960.000000\"\r\nfullscreen=\"0.000000\"\r\n";
  ASSERT_TRUE(game.Boot());
  game.Run(2);  // the save has loaded and its window applied
  ASSERT_TRUE(game.Start("room_player_test"));
  EXPECT_EQ(GR_Window_Get_Width(), 960);
  EXPECT_EQ(GR_Window_Get_Height(), 540);
}

TEST(ASuiteAfterIt, FindsTheWindowAStartShows) {
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Start("room_player_test"));
  EXPECT_EQ(GR_Window_Get_Width(), GameHarness::kScreenWidth);
  EXPECT_EQ(GR_Window_Get_Height(), GameHarness::kScreenHeight);
}

}  // namespace
