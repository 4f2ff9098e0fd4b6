// Loading the game-platform SDK, its start-up and end, the frame pass and the delivery of its
// callbacks and call results to the services.
#include "steam/Steam_Sdk.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Base_GamePath.h"
#include "buffer/Buffer_AsyncList.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_General.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Locations.h"
#include "steam/Steam_Services.h"

namespace {

struct SdkState {
  bool initialised = false;
  bool attempted = false;
  bool enabled = false;
  int32_t appId = 0;
  // The negated app id of the settings' "KxMacSteamId" (MacAppSteamInit), 0 without one.
  int32_t settingsAppId = 0;
  void* library = nullptr;
  const char* failure = nullptr;
  SteamSdkEntries entries;
  CSteamAPIContext context;
};
SdkState g_sdk;

std::string g_executableOverride, g_gameOverride;
bool g_overridden = false;

// A result the library handed over, kept until the frame pass dispatches it.
struct Delivery {
  SteamCallbackRecord* record;
  uint64_t handle;
  std::vector<uint8_t> bytes;
  bool ioFailure;
};
std::vector<Delivery> g_deliveries;
bool g_delivering = false;

// The callback registrations by their records (a delivery to any other record is dropped).
std::unordered_map<SteamCallbackRecord*, SteamCallback*> g_callbacks;

// A call result the engine waits for: it ends when its handler answers 0.
struct PendingCall {
  SteamCallbackRecord record;
  SteamCallResultHandler handler;
};
std::list<std::unique_ptr<PendingCall>> g_pendingCalls;

void Deliver(SteamCallbackRecord* record, const void* data, uint32_t size, bool ioFailure) {
  Delivery d{record, record ? record->callHandle : 0, {}, ioFailure};
  if (data && size > 0) d.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  g_deliveries.push_back(std::move(d));
  g_SteamFrame.deliveries = true;
}

void Log(const char* text) { DebugConsole->Output("%s", text); }

// The path of the library in the folder of `path` (the whole text when it has no "/").
std::string LibraryBeside(const char* path) {
  std::string p = path ? path : "";
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string(kSteamLibraryName) : p.substr(0, slash + 1) + kSteamLibraryName;
}

std::string FolderOf(const char* path) {
  std::string p = path ? path : "";
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

const char* ExecutablePath() { return g_overridden ? g_executableOverride.c_str() : GetExecutablePathM(); }
const char* GameFilePath() { return g_overridden ? g_gameOverride.c_str() : GamePath; }

// Whether a folder lies inside the save area, where downloaded files live: no library loads from there.
bool InSaveArea(const std::string& folder) {
  std::string save = LoadSave_SaveDirectory();
  if (save.empty()) return false;
  if (save.back() != '/') save += '/';
  return (folder + "/").compare(0, save.size(), save) == 0;
}

void* OpenLibrary(const std::string& path) {
  dlerror();
  return dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
}

// Binds one name; logs and answers false when the library lacks it.
template <typename Fn>
bool Bind(const char* name, Fn* slot) {
  dlerror();
  void* symbol = dlsym(g_sdk.library, name);
  const char* error = dlerror();
  if (error || !symbol) {
    DebugConsole->Output("ERROR: Failed to find function %s :error %s\n", name, error ? error : "null");
    *slot = nullptr;
    return false;
  }
  *slot = reinterpret_cast<Fn>(symbol);
  return true;
}

// Asks the client for every interface, in order, stopping at the first it does not supply.
void FillContext() {
  g_sdk.context = CSteamAPIContext{};
  const SteamSdkEntries& e = g_sdk.entries;
  void* client = e.SteamClient();
  if (!client) return;
  const int32_t user = e.SteamAPI_GetHSteamUser(), pipe = e.SteamAPI_GetHSteamPipe();
#define STEAM_ASK_INTERFACE(field, version)                                                                     \
  g_sdk.context.field = std::strcmp(#field, "Utils") == 0 ? e.Client_GetUtilsInterface(client, pipe, version)   \
                                                          : e.Client_GetInterface(client, user, pipe, version); \
  if (!g_sdk.context.field) return;
  STEAM_SDK_INTERFACES(STEAM_ASK_INTERFACE)
#undef STEAM_ASK_INTERFACE
}

void InstallWarningHook() {
  void* client = g_sdk.entries.SteamClient();
  if (client) g_sdk.entries.Client_SetWarningMessageHook(client, Steam_WarningHook);
}

void WriteAppIdFile(int32_t appId) {
  char path[1024];
  std::snprintf(path, sizeof path, "%s/steam_appid.txt", FolderOf(ExecutablePath()).c_str());
  DebugConsole->Output("steamfile:%s\n", path);
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    DebugConsole->Output("Failed to open %s\n", path);
    return;
  }
  std::fprintf(f, "%d", appId);
  std::fclose(f);
}

void Fail() {
  g_sdk.attempted = true;
  if (g_sdk.failure)
    DebugConsole->Output("SteamInit failed: %s\n", g_sdk.failure);
  else
    Log("SteamInit failed with no msg\n");
}

}  // namespace

SteamFramePass g_SteamFrame;

// ---- Loading ----

bool Steam_BindEntryPoints() {
  bool complete = true;
  SteamSdkEntries& e = g_sdk.entries;
#define STEAM_BIND_ENTRY(name, ret, params) complete = Bind(#name, &e.name) && complete;
  STEAM_SDK_ENTRY_POINTS(STEAM_BIND_ENTRY)
#undef STEAM_BIND_ENTRY
#define STEAM_BIND_METHOD(iface, method, ret, params) \
  complete = Bind("SteamAPI_" #iface "_" #method, &e.iface##_##method) && complete;
  STEAM_SDK_METHODS(STEAM_BIND_METHOD)
#undef STEAM_BIND_METHOD
  return complete;
}

bool LoadSteamLib() {
  static const std::string kFailure = std::string("Error loading ") + kSteamLibraryName;
  const std::string beside = LibraryBeside(ExecutablePath());
  const char* game = GameFilePath();
  std::vector<std::string> tries{beside};
  if (game && *game && !InSaveArea(FolderOf(game))) tries.push_back(LibraryBeside(game));
  for (size_t k = 0; k < tries.size(); ++k) {
    g_sdk.library = OpenLibrary(tries[k]);
    if (!g_sdk.library) {
      const char* error = dlerror();
      if (k == 0)
        DebugConsole->Output("Error: Failed to load %s from  %s\n", kSteamLibraryName, tries[k].c_str());
      else
        DebugConsole->Output("Error: Failed to load %s: %s\n", kSteamLibraryName, error ? error : "");
      continue;
    }
    if (Steam_BindEntryPoints()) return true;
    // A library without every entry the services call would be called through null: it is refused.
    DebugConsole->Output("Error: %s lacks entry points and is not used: %s\n", kSteamLibraryName, tries[k].c_str());
    dlclose(g_sdk.library);
    g_sdk.library = nullptr;
    g_sdk.entries = SteamSdkEntries{};
  }
  g_sdk.failure = kFailure.c_str();
  return false;
}

// ---- Start-up and end ----

void Steam_Init() {
  if (g_sdk.initialised || g_sdk.attempted) {
    Log("Steam already initialised\n");
    return;
  }
  g_sdk.appId = g_sdk.settingsAppId != 0 ? g_sdk.settingsAppId : int32_t(g_General.storeAppId);
  if (g_sdk.appId != 0) g_sdk.enabled = true;
  if (g_sdk.appId < 0) DebugConsole->Output("Steam being initialised with appId %d\n", -g_sdk.appId);
  if (g_sdk.appId > 0) WriteAppIdFile(g_sdk.appId);
  if (!g_sdk.enabled) return;
  Log("Steam_Init\n");
  if (!LoadSteamLib()) {
    DebugConsole->Output("Failed LoadSteamLib() call: %s\n", g_sdk.failure);
    Fail();
    return;
  }
  Log("Steam - SteamAPI_InitSafe\n");
  if (!g_sdk.entries.SteamAPI_InitSafe()) {
    Log("SteamAPI_InitSafe() failed\n");
    Log("Steam_Init\n");
    Fail();
    return;
  }
  FillContext();
  Log("Steam - SteamClient()->SetWarningMessageHook()\n");
  InstallWarningHook();
  Log("Steam - Steam_UserStats_Init()\n");
  Steam_UserStats_Init();
  Log("Steam - Steam_RemoteStorage_Init()\n");
  Steam_RemoteStorage_Init();
  Log("Steam - Steam_Screenshots_Init()\n");
  Steam_Screenshots_Init();
  Log("Steam - Steam_Friends_Init()\n");
  Steam_Friends_Init();
  Log("Steam - Steam_UGC_Init()\n");
  Steam_UGC_Init();
  g_sdk.initialised = true;
  g_SteamFrame.runCallbacks = g_sdk.entries.SteamAPI_RunCallbacks;
  Log("g_bSteamInitialised being set to true");
  Log("Steam_Init\n");
  DebugConsole->Output("LoadSteamLib and _steamInit both ok\n");
}

void MacAppSteamInit(const char* text) {
  // The text's number as atoi reads it, held within the ids that negate without overflow.
  long long wide = text ? std::strtoll(text, nullptr, 10) : 0;
  if (wide > INT32_MAX) wide = INT32_MAX;
  if (wide < -INT32_MAX) wide = -INT32_MAX;
  const int32_t id = int32_t(wide);
  DebugConsole->Output("MacAppSteamInit %d\n", id);
  if (id == 0) return;
  g_sdk.settingsAppId = -id;
  Steam_Init();
}

bool Steam_IsInitialised() { return g_sdk.initialised; }

void Steam_Shutdown() {
  if (!g_sdk.initialised) return;
  Log("Steam_Shutdown\n");
  Steam_UserStats_Shutdown();
  Steam_RemoteStorage_Shutdown();
  Steam_Screenshots_Shutdown();
  Steam_Friends_Shutdown();
  Steam_UGC_Shutdown();
  // Call results still waiting end with the SDK.
  for (const std::unique_ptr<PendingCall>& p : g_pendingCalls) {
    if (p->record.callHandle) g_sdk.entries.SteamAPI_UnregisterCallResult(&p->record, p->record.callHandle);
  }
  g_pendingCalls.clear();
  g_deliveries.clear();
  g_sdk.entries.SteamAPI_Shutdown();
  g_sdk.initialised = false;
  g_SteamFrame = SteamFramePass{};
}

void Steam_WarningHook(int32_t, const char* text) { DebugConsole->Output("%s", text ? text : ""); }

void Steam_OverrideSearchPaths(const char* executablePath, const char* gamePath) {
  g_overridden = executablePath != nullptr;
  g_executableOverride = executablePath ? executablePath : "";
  g_gameOverride = gamePath ? gamePath : "";
}

void Steam_ResetForTests() {
  Steam_Shutdown();
  if (g_sdk.library) dlclose(g_sdk.library);
  g_sdk = SdkState{};
  g_deliveries.clear();
  g_pendingCalls.clear();
}

const SteamSdkEntries& Steam_Sdk() { return g_sdk.entries; }
const CSteamAPIContext& Steam_Context() { return g_sdk.context; }

uint32_t Steam_AppId() { return g_sdk.context.Utils ? g_sdk.entries.Utils_GetAppID(g_sdk.context.Utils) : 0; }

// ---- Callbacks and call results ----

SteamCallback::SteamCallback(int32_t callbackId, Handler handler) : handler_(std::move(handler)) {
  record_ = SteamCallbackRecord{callbackId, 0, Deliver};
  g_callbacks[&record_] = this;
  if (g_sdk.entries.SteamAPI_RegisterCallback) {
    g_sdk.entries.SteamAPI_RegisterCallback(&record_, callbackId);
    registered_ = true;
  }
}

SteamCallback::~SteamCallback() {
  g_callbacks.erase(&record_);
  if (registered_ && g_sdk.entries.SteamAPI_UnregisterCallback) g_sdk.entries.SteamAPI_UnregisterCallback(&record_);
}

bool Steam_AwaitCallResult(int32_t callbackId, uint64_t handle, SteamCallResultHandler handler) {
  if (handle == 0 || !g_sdk.entries.SteamAPI_RegisterCallResult) return false;
  auto pending = std::make_unique<PendingCall>();
  pending->record = SteamCallbackRecord{callbackId, handle, Deliver};
  pending->handler = std::move(handler);
  g_sdk.entries.SteamAPI_RegisterCallResult(&pending->record, handle);
  g_pendingCalls.push_back(std::move(pending));
  return true;
}

void Steam_AwaitOrFail(int32_t callbackId, uint64_t handle, const SteamCallResultHandler& handler) {
  while (!Steam_AwaitCallResult(callbackId, handle, handler)) {
    handle = handler(nullptr, 0, true);
    if (handle == 0) return;
  }
}

int32_t Steam_PendingCallResults() { return int32_t(g_pendingCalls.size()); }

// Runs the handlers of what the library handed over in its last RunCallbacks, in order. A record that
// went meanwhile (its owner shut down, a request ended) is skipped.
void SteamSdk_Dispatch() {
  if (g_delivering) return;
  g_delivering = true;
  std::vector<Delivery> batch;
  batch.swap(g_deliveries);
  g_SteamFrame.deliveries = false;
  for (Delivery& d : batch) {
    if (d.handle == 0) {
      // A callback: its registration, when it is still there.
      auto owner = g_callbacks.find(d.record);
      if (owner != g_callbacks.end()) owner->second->Run(d.bytes.data(), uint32_t(d.bytes.size()));
      continue;
    }
    auto it = g_pendingCalls.begin();
    while (it != g_pendingCalls.end() && &(*it)->record != d.record) ++it;
    // An answer to a call no longer waited for (ended, or re-armed for another call) is dropped.
    if (it == g_pendingCalls.end() || (*it)->record.callHandle != d.handle) continue;
    PendingCall* call = it->get();
    g_sdk.entries.SteamAPI_UnregisterCallResult(&call->record, call->record.callHandle);
    call->record.callHandle = 0;
    const bool failed = d.ioFailure || d.bytes.empty();
    const uint64_t next =
        call->handler(failed ? nullptr : d.bytes.data(), failed ? 0 : uint32_t(d.bytes.size()), failed);
    if (next != 0) {
      call->record.callHandle = next;
      g_sdk.entries.SteamAPI_RegisterCallResult(&call->record, next);
      continue;
    }
    for (auto j = g_pendingCalls.begin(); j != g_pendingCalls.end(); ++j)
      if (j->get() == call) {
        g_pendingCalls.erase(j);
        break;
      }
  }
  g_delivering = false;
}

void Steam_PostEvent(int32_t map) { CreateAsyncEventWithDSMap(map, ev_async_steam); }

int32_t Steam_TakeRequestId() { return Async_TakeRequestId(); }
