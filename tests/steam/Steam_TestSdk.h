// The state of the small SDK library the steam tests build beside them (tests/steam/sdk): it exports
// every entry the engine binds and plays the SDK as the test scripts it through this state, which
// TestSdk_State() of the loaded library gives. Asynchronous calls answer with increasing call handles
// and the test queues their answers (and unasked callbacks), which the next SteamAPI_RunCallbacks
// hands over.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "steam/Steam_SdkAbi.h"

struct TestSdkDelivery {
  int32_t callbackId = 0;  // a callback, to every record registered for it
  uint64_t handle = 0;     // or a call result, to the record armed with it
  std::vector<uint8_t> bytes;
  bool ioFailure = false;
  int32_t framesLeft = 0;  // RunCallbacks passes to wait before handing it over
};

struct TestSdkEntry {
  uint64_t user;
  int32_t rank;
  int32_t score;
  std::vector<int32_t> details;
};

struct TestSdkItem {
  uint32_t state = 0;
  bool installed = false;
  std::string folder;
  uint64_t sizeOnDisk = 0;
  bool downloadKnown = false;
  uint64_t downloaded = 0, total = 0;
};

struct TestSdkState {
  // Start-up.
  bool initSafe = true;
  bool clientNull = false;
  std::string nullInterface;  // the version text from which the client supplies no interface
  std::string warningToSend;  // a warning the client sends through the hook once it is installed
  int32_t runCallbacks = 0;
  bool shutDown = false;
  // Every call made, "Method(arguments)", in order.
  std::vector<std::string> calls;
  uint64_t nextHandle = 100;
  std::set<std::string> zeroHandles;  // methods whose call handle is 0
  std::vector<TestSdkDelivery> queue;
  std::map<uint64_t, SteamCallbackRecord*> armed;
  std::map<int32_t, std::vector<SteamCallbackRecord*>> registered;
  // The user and the app.
  bool loggedOn = true;
  uint64_t steamId = 0x0110000180000005ull;
  uint32_t appId = 4000;
  std::string personaName = "Player One";
  std::map<uint64_t, std::string> personas;  // names at hand
  std::set<uint64_t> unknownUsers;           // names that must be fetched
  bool overlayEnabled = true;
  std::string language = "english", languages = "english,french";
  // Achievements and statistics.
  int32_t statsAfterFrames = 0;  // RequestCurrentStats is answered after this many passes
  int32_t statsResult = 1;
  uint64_t statsGameId = 0;  // 0: the app id
  std::map<std::string, bool> achievements;
  std::map<std::string, int32_t> statInts;
  std::map<std::string, float> statFloats;
  bool refuseChanges = false;
  bool storeAnswer = true;
  // Leaderboards: names the SDK knows, with their handles, and the entries of downloads.
  std::map<uint64_t, std::string> boardNames;
  std::vector<TestSdkEntry> entries;
  // Cloud files.
  std::map<std::string, std::string> files;
  int32_t quotaTotal = 1000, quotaFree = 600;
  // Workshop.
  std::vector<uint64_t> subscribed;
  std::map<uint64_t, TestSdkItem> items;
  int32_t updateStatus = 0;
  std::vector<SteamUGCDetails_t> queryResults;
  std::set<uint32_t> refusedResults;
  uint32_t screenshotHandle = 77;
};

extern "C" TestSdkState* TestSdk_State();
