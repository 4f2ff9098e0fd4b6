// The game-platform SDK, loaded at run time: "libsteam_api.so" from the executable's folder, else
// from the game-data file's folder. Its flat C interface is bound by name; a library that lacks any
// entry the engine needs counts as not loaded. Start-up uses the game's store app id; without the
// library, or when the SDK does not start, Steam_IsInitialised stays false and every steam builtin
// gives its fallback.
//
// Callbacks and call results reach the engine through the records of Steam_SdkAbi.h: the library
// hands their bytes over during SteamAPI_RunCallbacks, and the engine's frame pass then runs the
// handlers of the services, by record, on the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "steam/Steam_SdkAbi.h"

// The library's file name on this platform.
constexpr const char* kSteamLibraryName = "libsteam_api.so";

// ---- Start-up, the frame pass and the end ----

// Starts the SDK once, with the app id that MacAppSteamInit kept or else that of the game's general
// information (nothing, and no log line, when it is 0). A failed start is not tried again.
void Steam_Init();
// Starts the SDK with the app id of the settings' "KxMacSteamId" text (its negation is kept as the
// app id, so no "steam_appid.txt" is written); a text of 0 does nothing after its log line. The
// start-up calls it once, before the game data is loaded, when the settings have the key.
void MacAppSteamInit(const char* text);
bool Steam_IsInitialised();
// What the frame pass reads first: the run-callbacks entry while the SDK runs (null otherwise) and
// whether the library handed anything over.
struct SteamFramePass {
  void (*runCallbacks)() = nullptr;
  bool deliveries = false;
};
extern SteamFramePass g_SteamFrame;
// Changed statistics wait for their store (Steam_UserStats.cpp).
extern bool g_bStoreStatsPending;
// Runs the handlers of what the library handed over during its last RunCallbacks, in order.
void SteamSdk_Dispatch();
// Sends a pending store of changed statistics.
void Steam_StoreStatsIfPending();
// The frame pass: the SDK's callbacks and call results, the handlers they reach, then the pending
// store of changed statistics. Inline: with nothing pending it costs the call of the entry and two
// flag tests.
inline void Steam_ProcessCallbacks() {
  if (!g_SteamFrame.runCallbacks) return;
  g_SteamFrame.runCallbacks();
  if (g_SteamFrame.deliveries) SteamSdk_Dispatch();
  if (g_bStoreStatsPending) Steam_StoreStatsIfPending();
}
// Ends the services and the SDK (the library stays loaded).
void Steam_Shutdown();
// The SDK's warning messages go to the console.
void Steam_WarningHook(int32_t severity, const char* text);

// Loads and binds the library (from the two folders); false with the failure text set otherwise.
bool LoadSteamLib();
// Binds every entry point and method by name; false (after naming each missing one) when any lacks.
bool Steam_BindEntryPoints();

// Tests: the executable path and game-data path the library is looked for beside (null: the real
// ones), and a return to the state before any start (the library is closed).
void Steam_OverrideSearchPaths(const char* executablePath, const char* gamePath);
void Steam_ResetForTests();

// ---- What the services use ----

struct SteamSdkEntries {
#define STEAM_ENTRY_FIELD(name, ret, params) ret(*name) params = nullptr;
  STEAM_SDK_ENTRY_POINTS(STEAM_ENTRY_FIELD)
#undef STEAM_ENTRY_FIELD
#define STEAM_METHOD_FIELD(iface, method, ret, params) ret(*iface##_##method) params = nullptr;
  STEAM_SDK_METHODS(STEAM_METHOD_FIELD)
#undef STEAM_METHOD_FIELD
};
// The bound functions (all set once the SDK has started).
const SteamSdkEntries& Steam_Sdk();

// The interfaces the client handed out; a null one was not supplied.
struct CSteamAPIContext {
#define STEAM_INTERFACE_FIELD(field, version) void* field = nullptr;
  STEAM_SDK_INTERFACES(STEAM_INTERFACE_FIELD)
#undef STEAM_INTERFACE_FIELD
};
const CSteamAPIContext& Steam_Context();

// The app id the utils interface reports (0 without it).
uint32_t Steam_AppId();

// One callback registration: its handler runs for every result of its callback id, from start-up
// until it is destroyed.
class SteamCallback {
 public:
  using Handler = std::function<void(const void* data, uint32_t size)>;
  SteamCallback(int32_t callbackId, Handler handler);
  ~SteamCallback();
  SteamCallback(const SteamCallback&) = delete;
  SteamCallback& operator=(const SteamCallback&) = delete;
  bool Registered() const { return registered_; }
  void Run(const void* data, uint32_t size) { handler_(data, size); }

 private:
  SteamCallbackRecord record_;
  Handler handler_;
  bool registered_ = false;
};

// The SDK is reached through its flat entry points only (its C++ headers and their call-result
// templates are not part of this program): a call result is a handler armed with the call's handle.
// The handler of a call result: the result's bytes (null after an IO failure or a result too short
// for its structure, with ioFailure set). It answers a new call handle to wait for another answer (a
// retry), or 0 when the request has ended.
using SteamCallResultHandler = std::function<uint64_t(const void* data, uint32_t size, bool ioFailure)>;
// Waits for the answer to a call; false, with nothing armed, for a zero handle (no answer would ever
// come). The engine keeps the wait until its handler ends it or the SDK shuts down.
bool Steam_AwaitCallResult(int32_t callbackId, uint64_t handle, SteamCallResultHandler handler);
// Waits for the answer to a call; a zero handle runs the handler at once as after an IO failure (so
// that the request ends with its failure instead of waiting for ever), and so does every retry the
// handler asks for with a zero handle.
void Steam_AwaitOrFail(int32_t callbackId, uint64_t handle, const SteamCallResultHandler& handler);
// The number of call results waiting.
int32_t Steam_PendingCallResults();

// Reads a result structure the library handed over: false when it is too short (the caller treats
// it as an IO failure).
template <typename T>
bool Steam_ReadResult(const void* data, uint32_t size, T* out) {
  if (!data || size < sizeof(T)) return false;
  __builtin_memcpy(out, data, sizeof(T));
  return true;
}

// Queues the map as Other event 69 for the next asynchronous pass.
void Steam_PostEvent(int32_t map);
// A request id from the counter the engine's asynchronous requests share.
int32_t Steam_TakeRequestId();
