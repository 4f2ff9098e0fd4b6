// A game-data file whose damage shows only in the second start-up phase, after the window opened:
// where no one can answer the error window (SDL's offscreen driver, "-headless"), the program
// prints the error and ends with status 1 instead of waiting for a click. Each run is the
// program's own body in a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "Iospack_Writer.h"
#include "Shell_Program.h"
#include "code/Code_CompiledCode.h"
#include "run/Run_Engine.h"
#include "support/Support_EngineClock.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"

namespace {

void NoCompiledCode(CompiledCodeInfo*) {}

// A game of one room whose room record lies past the end of the file: the first phase reads the
// code and the strings and opens the window; the chunk walk of the second phase finds the damage.
std::vector<uint8_t> GameWithADamagedRoom() {
  iospack::Game game = testsupport::MinimalGame();
  iospack::Room room;
  room.name = "room_only";
  game.rooms = {room};
  game.general.roomOrder = {0};
  std::vector<uint8_t> bytes = iospack::BuildGame(game);
  const size_t at = iospack::FindChunkOffset(bytes, "ROOM");
  if (at == SIZE_MAX) return {};
  const uint32_t past = uint32_t(bytes.size()) + 4096;
  std::memcpy(&bytes[at + 8 + 4], &past, 4);  // the offset of room 0's record
  return bytes;
}

TempFolder* g_folder = nullptr;
void RemoveFolder() { delete g_folder; }

// Runs the program's body on the damaged game, with or without "-headless"; a child that is still
// waiting after two minutes is ended by the alarm, which the test reports as a failure.
[[noreturn]] void RunTheProgram(bool headless) {
  alarm(120);
  g_folder = new TempFolder("quorrin_load_error_");
  std::atexit(RemoveFolder);
  std::string path = g_folder->Path() + "/game.ios";
  iospack::WriteFile(path, GameWithADamagedRoom());
  std::string program = "quorrin", option = "-game", headlessOption = "-headless";
  std::vector<char*> argv = {program.data(), option.data(), path.data()};
  if (headless) argv.push_back(headlessOption.data());
  argv.push_back(nullptr);
  Engine_SetClock(testsupport::HurriedEngineClock);  // the splash passes in milliseconds
  std::exit(Shell_Main(int(argv.size() - 1), argv.data(), NoCompiledCode));
}

TEST(ProgramLoadError, ADamageFoundAfterTheWindowOpenedEndsWithStatusOneWhereNoOneCanAnswer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_FALSE(GameWithADamagedRoom().empty());
  const char* asan = getenv("ASAN_OPTIONS");
  const std::string asanBefore = asan ? asan : "";
  // The OpenGL driver, unloaded at the end, leaves blocks the leak checker would count as ours.
  setenv("ASAN_OPTIONS", (asanBefore + ":detect_leaks=0").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "-headless" : "offscreen window");
    EXPECT_EXIT(RunTheProgram(headless), ::testing::ExitedWithCode(1), ::testing::_);
  }
  setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
}

}  // namespace
