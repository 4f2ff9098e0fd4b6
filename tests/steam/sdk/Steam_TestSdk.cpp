// The SDK library the steam tests load: every entry point and method the engine binds, answering
// from the state the test scripts (Steam_TestSdk.h). Built twice: whole, and without one method (a
// library the engine must refuse).
#include "steam/Steam_TestSdk.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#define TEST_SDK_EXPORT __attribute__((visibility("default")))

extern "C" {
#define TEST_SDK_DECLARE_ENTRY(name, ret, params) TEST_SDK_EXPORT ret name params;
STEAM_SDK_ENTRY_POINTS(TEST_SDK_DECLARE_ENTRY)
#undef TEST_SDK_DECLARE_ENTRY
#define TEST_SDK_DECLARE_METHOD(iface, method, ret, params) TEST_SDK_EXPORT ret SteamAPI_##iface##_##method params;
STEAM_SDK_METHODS(TEST_SDK_DECLARE_METHOD)
#undef TEST_SDK_DECLARE_METHOD
TEST_SDK_EXPORT TestSdkState* TestSdk_State();
}

namespace {

TestSdkState g_state;
SteamWarningHook g_hook = nullptr;
char g_interfaces[32];
char g_client;

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  char line[4096];
  va_list values;
  va_start(values, format);
  std::vsnprintf(line, sizeof line, format, values);
  va_end(values);
  g_state.calls.emplace_back(line);
}

uint64_t Handle(const char* method) {
  if (g_state.zeroHandles.count(method)) return 0;
  return g_state.nextHandle++;
}

template <typename T>
void Answer(uint64_t handle, const T& result, int32_t frames = 0) {
  if (handle == 0) return;
  TestSdkDelivery d;
  d.handle = handle;
  d.bytes.assign(reinterpret_cast<const uint8_t*>(&result), reinterpret_cast<const uint8_t*>(&result) + sizeof(T));
  d.framesLeft = frames;
  g_state.queue.push_back(d);
}

void CopyText(char* out, size_t size, const std::string& text) { std::snprintf(out, size, "%s", text.c_str()); }

}  // namespace

TestSdkState* TestSdk_State() { return &g_state; }

// ---- Entry points ----

bool SteamAPI_Init() {
  Log("Init()");
  return g_state.initSafe;
}
bool SteamAPI_InitSafe() {
  Log("InitSafe()");
  return g_state.initSafe;
}
void* SteamClient() { return g_state.clientNull ? nullptr : &g_client; }
void SteamAPI_Shutdown() {
  Log("Shutdown()");
  g_state.shutDown = true;
}
int32_t SteamAPI_GetHSteamUser() { return 7; }
int32_t SteamAPI_GetHSteamPipe() { return 9; }

void SteamAPI_RegisterCallback(SteamCallbackRecord* record, int32_t id) { g_state.registered[id].push_back(record); }

void SteamAPI_UnregisterCallback(SteamCallbackRecord* record) {
  for (auto& [id, records] : g_state.registered)
    for (size_t k = 0; k < records.size(); ++k)
      if (records[k] == record) {
        records.erase(records.begin() + std::ptrdiff_t(k));
        return;
      }
}

void SteamAPI_RegisterCallResult(SteamCallbackRecord* record, uint64_t handle) { g_state.armed[handle] = record; }

void SteamAPI_UnregisterCallResult(SteamCallbackRecord* record, uint64_t handle) {
  auto it = g_state.armed.find(handle);
  if (it != g_state.armed.end() && it->second == record) g_state.armed.erase(it);
}

void SteamAPI_RunCallbacks() {
  ++g_state.runCallbacks;
  if (g_state.queue.empty()) return;
  std::vector<TestSdkDelivery> now, later;
  for (TestSdkDelivery& d : g_state.queue) (d.framesLeft-- > 0 ? later : now).push_back(d);
  g_state.queue = later;
  for (const TestSdkDelivery& d : now) {
    if (d.handle) {
      auto it = g_state.armed.find(d.handle);
      if (it == g_state.armed.end()) continue;
      SteamCallbackRecord* record = it->second;
      record->deliver(record, d.bytes.data(), uint32_t(d.bytes.size()), d.ioFailure);
    } else {
      const std::vector<SteamCallbackRecord*> records = g_state.registered[d.callbackId];
      for (SteamCallbackRecord* record : records)
        record->deliver(record, d.bytes.data(), uint32_t(d.bytes.size()), false);
    }
  }
}

// ---- The client ----

void SteamAPI_Client_SetWarningMessageHook(void*, SteamWarningHook hook) {
  g_hook = hook;
  if (hook && !g_state.warningToSend.empty()) hook(1, g_state.warningToSend.c_str());
}

void* SteamAPI_Client_GetInterface(void*, int32_t user, int32_t pipe, const char* version) {
  static int32_t next = 0;
  Log("GetInterface(%d,%d,%s)", user, pipe, version);
  if (g_state.nullInterface == version) return nullptr;
  return &g_interfaces[(next++) % 31];
}

void* SteamAPI_Client_GetUtilsInterface(void*, int32_t pipe, const char* version) {
  Log("GetUtilsInterface(%d,%s)", pipe, version);
  if (g_state.nullInterface == version) return nullptr;
  return &g_interfaces[31];
}

// ---- User, friends, utils, apps ----

bool SteamAPI_User_BLoggedOn(void*) { return g_state.loggedOn; }
uint64_t SteamAPI_User_GetSteamID(void*) { return g_state.steamId; }
void SteamAPI_Friends_ActivateGameOverlay(void*, const char* dialog) { Log("ActivateGameOverlay(%s)", dialog); }
void SteamAPI_Friends_ActivateGameOverlayToWebPage(void*, const char* url) {
  Log("ActivateGameOverlayToWebPage(%s)", url);
}
void SteamAPI_Friends_ActivateGameOverlayToUser(void*, const char* dialog, uint64_t user) {
  Log("ActivateGameOverlayToUser(%s,%llu)", dialog, static_cast<unsigned long long>(user));
}
void SteamAPI_Friends_ActivateGameOverlayToStore(void*, uint32_t app, int32_t flag) {
  Log("ActivateGameOverlayToStore(%u,%d)", app, flag);
}
const char* SteamAPI_Friends_GetPersonaName(void*) { return g_state.personaName.c_str(); }
bool SteamAPI_Friends_RequestUserInformation(void*, uint64_t user, bool nameOnly) {
  Log("RequestUserInformation(%llu,%d)", static_cast<unsigned long long>(user), nameOnly ? 1 : 0);
  return g_state.unknownUsers.count(user) > 0;
}
const char* SteamAPI_Friends_GetFriendPersonaName(void*, uint64_t user) {
  auto it = g_state.personas.find(user);
  return it == g_state.personas.end() ? "" : it->second.c_str();
}
uint32_t SteamAPI_Utils_GetAppID(void*) { return g_state.appId; }
bool SteamAPI_Utils_IsOverlayEnabled(void*) { return g_state.overlayEnabled; }
const char* SteamAPI_Apps_GetCurrentGameLanguage(void*) { return g_state.language.c_str(); }
const char* SteamAPI_Apps_GetAvailableGameLanguages(void*) { return g_state.languages.c_str(); }

// ---- Achievements and statistics ----

bool SteamAPI_UserStats_RequestCurrentStats(void*) {
  Log("RequestCurrentStats()");
  UserStatsReceived_t r{g_state.statsGameId ? g_state.statsGameId : g_state.appId, g_state.statsResult};
  TestSdkDelivery d;
  d.callbackId = kUserStatsReceived;
  d.bytes.assign(reinterpret_cast<const uint8_t*>(&r), reinterpret_cast<const uint8_t*>(&r) + sizeof r);
  d.framesLeft = g_state.statsAfterFrames;
  if (g_state.statsAfterFrames >= 0) g_state.queue.push_back(d);
  return true;
}
bool SteamAPI_UserStats_SetAchievement(void*, const char* name) {
  Log("SetAchievement(%s)", name);
  if (g_state.refuseChanges) return false;
  g_state.achievements[name] = true;
  return true;
}
bool SteamAPI_UserStats_GetAchievement(void*, const char* name, bool* achieved) {
  Log("GetAchievement(%s)", name);
  auto it = g_state.achievements.find(name);
  if (it == g_state.achievements.end()) return false;
  *achieved = it->second;
  return true;
}
bool SteamAPI_UserStats_ClearAchievement(void*, const char* name) {
  Log("ClearAchievement(%s)", name);
  if (g_state.refuseChanges) return false;
  g_state.achievements[name] = false;
  return true;
}
bool SteamAPI_UserStats_SetStatInt(void*, const char* name, int32_t value) {
  Log("SetStatInt(%s,%d)", name, value);
  if (g_state.refuseChanges) return false;
  g_state.statInts[name] = value;
  return true;
}
bool SteamAPI_UserStats_SetStatFloat(void*, const char* name, float value) {
  Log("SetStatFloat(%s,%g)", name, double(value));
  if (g_state.refuseChanges) return false;
  g_state.statFloats[name] = value;
  return true;
}
bool SteamAPI_UserStats_UpdateAvgRateStat(void*, const char* name, float count, double length) {
  Log("UpdateAvgRateStat(%s,%g,%g)", name, double(count), length);
  if (g_state.refuseChanges) return false;
  g_state.statFloats[name] = float(count / length);
  return true;
}
bool SteamAPI_UserStats_GetStatInt(void*, const char* name, int32_t* value) {
  auto it = g_state.statInts.find(name);
  if (it == g_state.statInts.end()) return false;
  *value = it->second;
  return true;
}
bool SteamAPI_UserStats_GetStatFloat(void*, const char* name, float* value) {
  auto it = g_state.statFloats.find(name);
  if (it == g_state.statFloats.end()) return false;
  *value = it->second;
  return true;
}
bool SteamAPI_UserStats_ResetAllStats(void*, bool achievementsToo) {
  Log("ResetAllStats(%d)", achievementsToo ? 1 : 0);
  return !g_state.refuseChanges;
}
bool SteamAPI_UserStats_StoreStats(void*) {
  Log("StoreStats()");
  return g_state.storeAnswer;
}

// ---- Leaderboards ----

uint64_t SteamAPI_UserStats_FindLeaderboard(void*, const char* name) {
  const uint64_t h = Handle("FindLeaderboard");
  Log("FindLeaderboard(%s)=%llu", name, static_cast<unsigned long long>(h));
  return h;
}
uint64_t SteamAPI_UserStats_FindOrCreateLeaderboard(void*, const char* name, int32_t sort, int32_t display) {
  const uint64_t h = Handle("FindOrCreateLeaderboard");
  Log("FindOrCreateLeaderboard(%s,%d,%d)=%llu", name, sort, display, static_cast<unsigned long long>(h));
  return h;
}
uint64_t SteamAPI_UserStats_UploadLeaderboardScore(void*, uint64_t board, int32_t method, int32_t score,
                                                   const int32_t* details, int32_t count) {
  const uint64_t h = Handle("UploadLeaderboardScore");
  std::string values;
  for (int32_t k = 0; details && k < count; ++k) values += (k ? ";" : "") + std::to_string(details[k]);
  Log("UploadLeaderboardScore(%llu,%d,%d,%d,%s)=%llu", static_cast<unsigned long long>(board), method, score, count,
      values.c_str(), static_cast<unsigned long long>(h));
  return h;
}
uint64_t SteamAPI_UserStats_DownloadLeaderboardEntries(void*, uint64_t board, int32_t request, int32_t start,
                                                       int32_t end) {
  const uint64_t h = Handle("DownloadLeaderboardEntries");
  Log("DownloadLeaderboardEntries(%llu,%d,%d,%d)=%llu", static_cast<unsigned long long>(board), request, start, end,
      static_cast<unsigned long long>(h));
  return h;
}
bool SteamAPI_UserStats_GetDownloadedLeaderboardEntry(void*, uint64_t, int32_t index, LeaderboardEntry_t* entry,
                                                      int32_t* details, int32_t max) {
  if (index < 0 || size_t(index) >= g_state.entries.size()) return false;
  const TestSdkEntry& e = g_state.entries[size_t(index)];
  *entry = LeaderboardEntry_t{e.user, e.rank, e.score, int32_t(e.details.size()), 0};
  for (int32_t k = 0; k < max && size_t(k) < e.details.size(); ++k) details[k] = e.details[size_t(k)];
  return true;
}
const char* SteamAPI_UserStats_GetLeaderboardName(void*, uint64_t board) {
  auto it = g_state.boardNames.find(board);
  return it == g_state.boardNames.end() ? "" : it->second.c_str();
}

// ---- Cloud files ----

bool SteamAPI_RemoteStorage_IsCloudEnabledForApp(void*) { return true; }
bool SteamAPI_RemoteStorage_IsCloudEnabledForAccount(void*) { return false; }
bool SteamAPI_RemoteStorage_FilePersisted(void*, const char* name) { return g_state.files.count(name) > 0; }
bool SteamAPI_RemoteStorage_GetQuota(void*, int32_t* total, int32_t* available) {
  *total = g_state.quotaTotal;
  *available = g_state.quotaFree;
  return true;
}
bool SteamAPI_RemoteStorage_FileForget(void*, const char* name) {
  Log("FileForget(%s)", name);
  return true;
}
bool SteamAPI_RemoteStorage_FileWrite(void*, const char* name, const void* data, int32_t size) {
  Log("FileWrite(%s,%d)", name, size);
  if (g_state.refuseChanges) return false;
  g_state.files[name] = std::string(static_cast<const char*>(data), size_t(size));
  return true;
}
bool SteamAPI_RemoteStorage_SetSyncPlatforms(void*, const char* name, int32_t platforms) {
  Log("SetSyncPlatforms(%s,%d)", name, platforms);
  return true;
}
bool SteamAPI_RemoteStorage_FileExists(void*, const char* name) { return g_state.files.count(name) > 0; }
int32_t SteamAPI_RemoteStorage_GetFileSize(void*, const char* name) {
  auto it = g_state.files.find(name);
  return it == g_state.files.end() ? 0 : int32_t(it->second.size());
}
int32_t SteamAPI_RemoteStorage_FileRead(void*, const char* name, void* data, int32_t size) {
  auto it = g_state.files.find(name);
  if (it == g_state.files.end()) return 0;
  const int32_t n = size < int32_t(it->second.size()) ? size : int32_t(it->second.size());
  std::memcpy(data, it->second.data(), size_t(n));
  return n;
}
bool SteamAPI_RemoteStorage_FileDelete(void*, const char* name) { return g_state.files.erase(name) > 0; }
uint64_t SteamAPI_RemoteStorage_FileShare(void*, const char* name) {
  const uint64_t h = Handle("FileShare");
  Log("FileShare(%s)=%llu", name, static_cast<unsigned long long>(h));
  return h;
}
uint64_t SteamAPI_RemoteStorage_PublishWorkshopFile(void*, const char* file, const char* preview, uint32_t app,
                                                    const char* title, const char* description, int32_t visibility,
                                                    const char* const*, int32_t tagCount, int32_t fileType) {
  const uint64_t h = Handle("PublishWorkshopFile");
  Log("PublishWorkshopFile(%s,%s,%u,%s,%s,%d,%d,%d)=%llu", file, preview, app, title, description, visibility, tagCount,
      fileType, static_cast<unsigned long long>(h));
  return h;
}
uint64_t SteamAPI_RemoteStorage_UGCDownloadToLocation(void*, uint64_t file, const char* path, uint32_t priority) {
  const uint64_t h = Handle("UGCDownloadToLocation");
  Log("UGCDownloadToLocation(%llu,%s,%u)=%llu", static_cast<unsigned long long>(file), path, priority,
      static_cast<unsigned long long>(h));
  return h;
}

// ---- Screenshots ----

void SteamAPI_Screenshots_HookScreenshots(void*, bool hook) { Log("HookScreenshots(%d)", hook ? 1 : 0); }
uint32_t SteamAPI_Screenshots_AddScreenshotToLibrary(void*, const char* path, const char* thumbnail, int32_t width,
                                                     int32_t height) {
  Log("AddScreenshotToLibrary(%s,%s,%d,%d)", path, thumbnail ? thumbnail : "null", width, height);
  return g_state.screenshotHandle;
}

// ---- Workshop ----

uint64_t SteamAPI_Ugc_CreateItem(void*, uint32_t app, int32_t type) {
  const uint64_t h = Handle("CreateItem");
  Log("CreateItem(%u,%d)=%llu", app, type, static_cast<unsigned long long>(h));
  return h;
}
uint64_t SteamAPI_Ugc_StartItemUpdate(void*, uint32_t app, uint64_t item) {
  Log("StartItemUpdate(%u,%llu)", app, static_cast<unsigned long long>(item));
  return 0x5000000000000001ull;
}
bool SteamAPI_Ugc_SetItemTitle(void*, uint64_t, const char* title) {
  Log("SetItemTitle(%s)", title);
  return true;
}
bool SteamAPI_Ugc_SetItemDescription(void*, uint64_t, const char* text) {
  Log("SetItemDescription(%s)", text);
  return true;
}
bool SteamAPI_Ugc_SetItemVisibility(void*, uint64_t, int32_t visibility) {
  Log("SetItemVisibility(%d)", visibility);
  return true;
}
bool SteamAPI_Ugc_SetItemTags(void*, uint64_t, const char* const* tags, int32_t count) {
  std::string all;
  for (int32_t k = 0; k < count; ++k) all += (k ? ";" : "") + std::string(tags[k]);
  Log("SetItemTags(%s)", all.c_str());
  return true;
}
bool SteamAPI_Ugc_SetItemContent(void*, uint64_t, const char* folder) {
  Log("SetItemContent(%s)", folder);
  return true;
}
bool SteamAPI_Ugc_SetItemPreview(void*, uint64_t, const char* file) {
  Log("SetItemPreview(%s)", file);
  return true;
}
uint64_t SteamAPI_Ugc_SubmitItemUpdate(void*, uint64_t, const char* note) {
  const uint64_t h = Handle("SubmitItemUpdate");
  Log("SubmitItemUpdate(%s)=%llu", note, static_cast<unsigned long long>(h));
  return h;
}
int32_t SteamAPI_Ugc_GetItemUpdateProgress(void*, uint64_t, uint64_t* processed, uint64_t* total) {
  *processed = 40;
  *total = 100;
  return g_state.updateStatus;
}
uint64_t SteamAPI_Ugc_SubscribeItem(void*, uint64_t item) {
  const uint64_t h = Handle("SubscribeItem");
  Log("SubscribeItem(%llu)=%llu", static_cast<unsigned long long>(item), static_cast<unsigned long long>(h));
  return h;
}
uint64_t SteamAPI_Ugc_UnsubscribeItem(void*, uint64_t item) {
  const uint64_t h = Handle("UnsubscribeItem");
  Log("UnsubscribeItem(%llu)=%llu", static_cast<unsigned long long>(item), static_cast<unsigned long long>(h));
  return h;
}
uint32_t SteamAPI_Ugc_GetNumSubscribedItems(void*) { return uint32_t(g_state.subscribed.size()); }
uint32_t SteamAPI_Ugc_GetSubscribedItems(void*, uint64_t* items, uint32_t capacity) {
  uint32_t n = 0;
  for (; n < capacity && n < g_state.subscribed.size(); ++n) items[n] = g_state.subscribed[n];
  return n;
}
uint32_t SteamAPI_Ugc_GetItemState(void*, uint64_t item) {
  auto it = g_state.items.find(item);
  return it == g_state.items.end() ? 0 : it->second.state;
}
bool SteamAPI_Ugc_GetItemInstallInfo(void*, uint64_t item, uint64_t* size, char* folder, uint32_t capacity,
                                     uint32_t* stamp) {
  auto it = g_state.items.find(item);
  if (it == g_state.items.end() || !it->second.installed) return false;
  *size = it->second.sizeOnDisk;
  CopyText(folder, capacity, it->second.folder);
  *stamp = 1234;
  return true;
}
bool SteamAPI_Ugc_GetItemDownloadInfo(void*, uint64_t item, uint64_t* downloaded, uint64_t* total) {
  auto it = g_state.items.find(item);
  if (it == g_state.items.end() || !it->second.downloadKnown) return false;
  *downloaded = it->second.downloaded;
  *total = it->second.total;
  return true;
}
uint64_t SteamAPI_Ugc_RequestUGCDetails(void*, uint64_t item, uint32_t age) {
  const uint64_t h = Handle("RequestUGCDetails");
  Log("RequestUGCDetails(%llu,%u)=%llu", static_cast<unsigned long long>(item), age,
      static_cast<unsigned long long>(h));
  return h;
}
uint64_t SteamAPI_Ugc_CreateQueryUserUGCRequest(void*, uint32_t account, int32_t list, int32_t matching, int32_t sort,
                                                uint32_t creator, uint32_t consumer, uint32_t page) {
  Log("CreateQueryUserUGCRequest(%u,%d,%d,%d,%u,%u,%u)", account, list, matching, sort, creator, consumer, page);
  return 0x7000000000000001ull;
}
uint64_t SteamAPI_Ugc_CreateQueryAllUGCRequest(void*, int32_t query, int32_t matching, uint32_t creator,
                                               uint32_t consumer, uint32_t page) {
  Log("CreateQueryAllUGCRequest(%d,%d,%u,%u,%u)", query, matching, creator, consumer, page);
  return 0x7000000000000002ull;
}
bool SteamAPI_Ugc_SetCloudFileNameFilter(void*, uint64_t, const char* name) {
  Log("SetCloudFileNameFilter(%s)", name);
  return true;
}
bool SteamAPI_Ugc_SetMatchAnyTag(void*, uint64_t, bool any) {
  Log("SetMatchAnyTag(%d)", any ? 1 : 0);
  return true;
}
bool SteamAPI_Ugc_SetSearchText(void*, uint64_t, const char* text) {
  Log("SetSearchText(%s)", text);
  return true;
}
bool SteamAPI_Ugc_SetRankedByTrendDays(void*, uint64_t, uint32_t days) {
  Log("SetRankedByTrendDays(%u)", days);
  return true;
}
bool SteamAPI_Ugc_AddRequiredTag(void*, uint64_t, const char* tag) {
  Log("AddRequiredTag(%s)", tag);
  return true;
}
bool SteamAPI_Ugc_AddExcludedTag(void*, uint64_t, const char* tag) {
  Log("AddExcludedTag(%s)", tag);
  return false;
}
bool SteamAPI_Ugc_SetReturnLongDescription(void*, uint64_t, bool on) {
  Log("SetReturnLongDescription(%d)", on ? 1 : 0);
  return true;
}
bool SteamAPI_Ugc_SetReturnTotalOnly(void*, uint64_t, bool on) {
  Log("SetReturnTotalOnly(%d)", on ? 1 : 0);
  return true;
}
bool SteamAPI_Ugc_SetAllowCachedResponse(void*, uint64_t, uint32_t age) {
  Log("SetAllowCachedResponse(%u)", age);
  return true;
}
uint64_t SteamAPI_Ugc_SendQueryUGCRequest(void*, uint64_t query) {
  const uint64_t h = Handle("SendQueryUGCRequest");
  Log("SendQueryUGCRequest(%llu)=%llu", static_cast<unsigned long long>(query), static_cast<unsigned long long>(h));
  return h;
}
#ifndef TEST_SDK_INCOMPLETE
bool SteamAPI_Ugc_GetQueryUGCResult(void*, uint64_t, uint32_t index, SteamUGCDetails_t* details) {
  if (index >= g_state.queryResults.size() || g_state.refusedResults.count(index)) return false;
  *details = g_state.queryResults[index];
  return true;
}
#endif
bool SteamAPI_Ugc_ReleaseQueryUGCRequest(void*, uint64_t query) {
  Log("ReleaseQueryUGCRequest(%llu)", static_cast<unsigned long long>(query));
  return true;
}
