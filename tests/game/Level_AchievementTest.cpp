// The game's award of a platform achievement, played with the test SDK library beside the game: it
// asks nothing until the platform client runs with the player's statistics, sets an achievement once,
// and the store follows in the next frame.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "base/RValue.h"
#include "code/Code_General.h"
#include "content/Game_Code.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_TestSdk.h"
#include "support/Support_TempFolder.h"

namespace {

using gametest::GameHarness;

// Drives the unlock script directly and checks the calls it makes on the test SDK, whose state
// records them as text in order. The test loads its own copy of the library, points the platform
// layer at that copy's folder and then initialises it, so the recorded calls can be read through
// one shared state pointer. Clearing the record between steps ties each expectation to a single
// award or frame. The platform overrides and the app id are global, so the end of the test puts
// them back.
void Award(CInstance* self, const char* name) {
  RValue arg;
  arg.kind = KIND_UNDEFINED;
  arg.flags = 0;
  arg.v64 = 0;
  RValue_SetString(&arg, name);
  RValue* args[] = {&arg};
  RValue result;
  result.kind = KIND_UNDEFINED;
  result.flags = 0;
  result.v64 = 0;
  code::pvl_Script_unlock_steam_achievement(self, self, result, 1, args);
  RValue_Free(&result);
  RValue_Free(&arg);
}

TEST(GameAchievements, AnAchievementIsAwardedOnceThePlatformHasTheStatistics) {
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Start("room_start"));
  CInstance* self = game.First("obj_globalvars");
  ASSERT_NE(self, nullptr);

  TempFolder dir("game_sdk");
  const std::string library = dir.Path() + "/" + kSteamLibraryName;
  std::filesystem::copy_file(QUORRIN_TEST_SDK, library);
  // Opening the same file again in one process yields the copy already loaded, so a later load of
  // this path shares the state fetched below.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  TestSdkState* sdk = reinterpret_cast<TestSdkState* (*)()>(dlsym(handle, "TestSdk_State"))();
  // Set before Steam_Init, so the delay is in place when frames begin to run.
  sdk->statsAfterFrames = 1;
  Steam_ResetForTests();
  Steam_OverrideSearchPaths((dir.Path() + "/quorrin").c_str(), nullptr);
  g_General.storeAppId = 4000;
  testing::internal::CaptureStdout();
  Steam_Init();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(Steam_IsInitialised());
  sdk->calls.clear();

  Award(self, "CHAPTER1");  // the statistics have not arrived
  EXPECT_TRUE(sdk->calls.empty());
  // Capture starts before the frames run, because the message looked for in the log is printed
  // during them.
  testing::internal::CaptureStdout();
  game.Run(2);
  Award(self, "CHAPTER1");
  EXPECT_EQ(sdk->calls, (std::vector<std::string>{"GetAchievement(CHAPTER1)", "SetAchievement(CHAPTER1)"}));
  sdk->calls.clear();
  game.Run(1);
  EXPECT_EQ(sdk->calls, std::vector<std::string>{"StoreStats()"});
  sdk->calls.clear();
  Award(self, "CHAPTER1");  // already set: only asked
  EXPECT_EQ(sdk->calls, std::vector<std::string>{"GetAchievement(CHAPTER1)"});
  game.Run(1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Received stats and achievements from Steam\n"), std::string::npos);
  EXPECT_TRUE(game.Errors().messages.empty()) << game.Errors().messages.front();

  // The reset comes before dlclose, while the library's code and the state behind sdk are still
  // held by this handle.
  Steam_ResetForTests();
  Steam_OverrideSearchPaths(nullptr, nullptr);
  g_General.storeAppId = 0;
  dlclose(handle);
  game.RemoveFrontEnd();
}

}  // namespace
