// The game-platform services over the SDK: achievements and statistics, leaderboards, cloud files
// and workshop publishing, workshop items, queries and details, the overlay, friends, screenshots
// and identity. Each operation is the core of one steam builtin, which calls it only while
// Steam_IsInitialised. An operation whose interface the SDK did not supply gives its fallback.
// Results that come later reach the scripts as Other event 69 with an "event_type" map.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- Start-up and end of the service modules (Steam_Init and Steam_Shutdown run them) ----

void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Init();
void Steam_Friends_Shutdown();
void Steam_UGC_Init();
void Steam_UGC_Shutdown();

// ---- Achievements and statistics ----

bool Steam_StatsReady();
double Steam_SetAchievement(const char* name);
double Steam_GetAchievement(const char* name);
double Steam_ClearAchievement(const char* name);
double Steam_SetStatInt(const char* name, int32_t value);
double Steam_SetStatFloat(const char* name, float value);
double Steam_SetStatAvgRate(const char* name, float count, double length);
double Steam_GetStatInt(const char* name);
double Steam_GetStatFloat(const char* name);
double Steam_GetStatAvgRate(const char* name);
double Steam_ResetAllStats();
double Steam_ResetAllStatsAchievements();

// ---- Leaderboards ----

// Leaderboard names are refused from this length on (they would not fit the SDK's names whole).
constexpr size_t kLeaderboardNameLimit = 128;
double Steam_CreateLeaderboard(const char* name, int32_t sort, int32_t display);
// The post id, or -1 (not logged on, or a refused name).
double Steam_UploadScore(const char* name, int32_t score, int32_t buffer, bool force);
// The download's request id, or -1: a range of the global entries, a range around the user, the
// user's friends.
double Steam_DownloadScores(const char* name, int32_t start, int32_t end);
double Steam_DownloadScoresAroundUser(const char* name, int32_t start, int32_t end);
double Steam_DownloadFriendsScores(const char* name);
// Leaderboard state for tests: the records (found or not) and the parked requests, newest first.
struct SteamLeaderboardView {
  std::string name;
  bool found;
  bool createRequested;
  uint64_t handle;
};
std::vector<SteamLeaderboardView> Steam_Leaderboards();
int32_t Steam_ParkedLeaderboardRequests();
// Frees the leaderboard table and the parked requests (the user-stats module's end).
void Steam_Leaderboards_Free();
// The entries text of a download: one JSON object per entry, names escaped.
struct SteamLeaderboardEntry {
  std::string name;
  int32_t score;
  int32_t rank;
  std::vector<int32_t> details;
};
std::string Steam_LeaderboardEntriesText(const std::vector<SteamLeaderboardEntry>& entries);

// ---- Cloud files and publishing ----

double Steam_IsCloudEnabledForApp();
double Steam_IsCloudEnabledForAccount();
double Steam_FilePersisted(const char* name);
double Steam_GetQuotaTotal();
double Steam_GetQuotaFree();
// Writes at most `size` bytes of the text (never past its end).
double Steam_FileWrite(const char* name, const char* data, int32_t size);
double Steam_FileWriteFile(const char* name, const char* localName);
// The file's bytes; false when it cannot be read whole.
bool Steam_FileRead(const char* name, std::string* out);
double Steam_FileDelete(const char* name);
double Steam_FileExists(const char* name);
double Steam_FileSize(const char* name);
double Steam_FileShare(const char* name);
double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description);
bool Steam_PublishInProgress();

// ---- Workshop items ----

double Steam_UGCDownload(uint64_t file, const char* destination);
double Steam_UGCCreateItem(uint32_t app, int32_t fileType);
uint64_t Steam_UGCStartItemUpdate(uint32_t app, uint64_t item);
double Steam_UGCSetItemTitle(uint64_t update, const char* title);
double Steam_UGCSetItemDescription(uint64_t update, const char* description);
double Steam_UGCSetItemVisibility(uint64_t update, int32_t visibility);
double Steam_UGCSetItemTags(uint64_t update, const std::vector<std::string>& tags);
double Steam_UGCSetItemContent(uint64_t update, const char* folder);
double Steam_UGCSetItemPreview(uint64_t update, const char* file);
double Steam_UGCSubmitItemUpdate(uint64_t update, const char* note);
double Steam_UGCGetItemUpdateProgress(uint64_t update, int32_t map);
double Steam_UGCSubscribeItem(uint64_t item);
double Steam_UGCUnsubscribeItem(uint64_t item);
double Steam_UGCNumSubscribedItems();
double Steam_UGCGetSubscribedItems(int32_t list);
double Steam_UGCGetItemInstallInfo(uint64_t item, int32_t map);
double Steam_UGCGetItemUpdateInfo(uint64_t item, int32_t map);

// ---- Workshop queries and item details ----

double Steam_UGCRequestItemDetails(uint64_t item, uint32_t maxAge);
uint64_t Steam_UGCCreateQueryUser(int32_t list, int32_t matching, int32_t sort, uint32_t page);
uint64_t Steam_UGCCreateQueryUserEx(int32_t list, int32_t matching, int32_t sort, uint32_t page, uint32_t account,
                                    uint32_t creatorApp, uint32_t consumerApp);
uint64_t Steam_UGCCreateQueryAll(int32_t query, int32_t matching, uint32_t page);
uint64_t Steam_UGCCreateQueryAllEx(int32_t query, int32_t matching, uint32_t page, uint32_t creatorApp,
                                   uint32_t consumerApp);
enum class SteamQueryOption {
  CloudFileNameFilter,
  MatchAnyTag,
  SearchText,
  RankedByTrendDays,
  RequiredTag,
  ExcludedTag,
  ReturnLongDescription,
  ReturnTotalOnly,
  AllowCachedResponse,
};
// One query setter: a text option takes `text`, the others `number` (a flag is nonzero).
double Steam_UGCQuerySet(uint64_t query, SteamQueryOption option, const char* text, int32_t number);
double Steam_UGCSendQuery(uint64_t query);

// ---- Overlay, friends, screenshots and identity ----

double Steam_ActivateOverlay(int32_t dialog);
double Steam_IsOverlayEnabled();
double Steam_IsOverlayActivated();
double Steam_ActivateOverlayBrowser(const char* url);
double Steam_ActivateOverlayUser(const char* dialog, uint64_t user);
double Steam_ActivateOverlayStore(int32_t app);
std::string Steam_GetPersonaName();
double Steam_GetUserPersonaName(uint64_t user);
double Steam_IsUserLoggedOn();
uint64_t Steam_GetUserSteamId();
double Steam_GetUserAccountId();
double Steam_GetAppId();
std::string Steam_CurrentGameLanguage();
std::string Steam_AvailableLanguages();
double Steam_IsScreenshotRequested();
double Steam_SendScreenshot(const char* file, int32_t width, int32_t height);
