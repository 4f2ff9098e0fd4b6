// The steam tests' fixture: a copy of the test SDK library in a fresh folder that stands for the
// executable's, the library's scripted state, the game's app id, a save area, and the events the
// asynchronous pass fires (Other event 69), copied.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "buffer/AsyncEvents.h"
#include "buffer/Buffer_AsyncList.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_General.h"
#include "run/Run_Async.h"
#include "run/Run_Step.h"
#include "steam/Steam_Services.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_TestSdk.h"
#include "support/BuiltinHarness.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"
#include "support/Support_TempFolder.h"

inline std::vector<MapCopy>& SteamEvents() {
  static std::vector<MapCopy> events;
  return events;
}

class SteamSdkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Harness_RegisterBuiltins(); }

  void SetUp() override {
    LoadLibraryCopy(QUORRIN_TEST_SDK);
    const std::string save = dir_.Path() + "/save/";
    std::filesystem::create_directories(save);
    LoadSave_SetRoots(save.c_str(), (dir_.Path() + "/").c_str(), "");
    g_General.storeAppId = 4000;
    SteamEvents().clear();
    Async_SetEventObserver([](int32_t number, int32_t map) {
      if (number == 69) SteamEvents().push_back(CopyMap(map));
    });
  }

  void TearDown() override {
    Steam_ResetForTests();
    Steam_OverrideSearchPaths(nullptr, nullptr);
    Async_SetEventObserver(nullptr);
    Async_ClearRequests();
    Whitelist_Clear();
    if (handle_) dlclose(handle_);
    g_General.storeAppId = 0;
    LoadSave_SetRoots("", "", "");
  }

  // Puts a copy of the library into the folder that stands for the executable's and opens it.
  void LoadLibraryCopy(const char* library) {
    const std::string copy = dir_.Path() + "/" + kSteamLibraryName;
    // A new file, never the old one rewritten: a library still mapped would change under its users.
    std::filesystem::remove(copy);
    std::filesystem::copy_file(library, copy, std::filesystem::copy_options::overwrite_existing);
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    auto stateOf = reinterpret_cast<TestSdkState* (*)()>(dlsym(handle_, "TestSdk_State"));
    ASSERT_NE(stateOf, nullptr);
    sdk_ = stateOf();
    Steam_ResetForTests();
    Steam_OverrideSearchPaths(Executable().c_str(), nullptr);
  }

  std::string Executable() const { return dir_.Path() + "/quorrin"; }

  // Starts the SDK; answers the console lines of the start.
  std::string Start() {
    testing::internal::CaptureStdout();
    Steam_Init();
    return testing::internal::GetCapturedStdout();
  }
  // Starts the SDK and lets the stats arrive.
  void StartWithStats() {
    Start();
    ASSERT_TRUE(Steam_IsInitialised());
    Frame();
    ASSERT_TRUE(Steam_StatsReady());
  }
  // One frame's pass of the SDK, then the asynchronous pass; answers the console lines.
  std::string Frame() {
    testing::internal::CaptureStdout();
    Steam_ProcessCallbacks();
    HandleAsyncEvents();
    return testing::internal::GetCapturedStdout();
  }
  // The calls the library received since the last look.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls = sdk_->calls;
    sdk_->calls.clear();
    return calls;
  }
  // Queues a call result (for the handle) or a callback (for the id) for the next pass.
  template <typename T>
  void Answer(uint64_t handle, const T& result, bool ioFailure = false) {
    TestSdkDelivery d;
    d.handle = handle;
    d.bytes.assign(reinterpret_cast<const uint8_t*>(&result), reinterpret_cast<const uint8_t*>(&result) + sizeof(T));
    d.ioFailure = ioFailure;
    sdk_->queue.push_back(d);
  }
  template <typename T>
  void Notify(int32_t id, const T& result) {
    TestSdkDelivery d;
    d.callbackId = id;
    d.bytes.assign(reinterpret_cast<const uint8_t*>(&result), reinterpret_cast<const uint8_t*>(&result) + sizeof(T));
    sdk_->queue.push_back(d);
  }
  void FailCall(uint64_t handle) {
    TestSdkDelivery d;
    d.handle = handle;
    d.ioFailure = true;
    sdk_->queue.push_back(d);
  }
  std::vector<MapCopy> TakeEvents() {
    std::vector<MapCopy> events = SteamEvents();
    SteamEvents().clear();
    return events;
  }

  TempFolder dir_{"steam_sdk"};
  void* handle_ = nullptr;
  TestSdkState* sdk_ = nullptr;
};
