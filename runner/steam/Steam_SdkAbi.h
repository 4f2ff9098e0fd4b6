// The game-platform SDK's flat C interface as the engine binds it by name from the library it loads
// at run time ("libsteam_api.so"): the eleven entry points, one function per interface method the
// services use, and the layouts of the results they read. Only plain C data crosses: interfaces are
// opaque pointers, and every callback or call result reaches the engine through a record whose
// delivery function the library calls during SteamAPI_RunCallbacks.
#pragma once
#include <cstdint>

extern "C" {

// ---- Callbacks and call results ----

// The engine's record of one registration. The library keeps the pointer while it is registered
// and, inside SteamAPI_RunCallbacks, hands each result of the record's callback id (a callback) or
// of its call handle (a call result) to `deliver`, with the result's bytes and, for a call result,
// whether the call failed on the way (an IO failure).
struct SteamCallbackRecord {
  // Names the layout of the bytes that `deliver` gets. A call result has an id as well as a
  // handle: the item code awaits kCreateItemResult together with the handle that CreateItem
  // returned.
  int32_t callbackId;
  // The 64-bit value an asynchronous method returned, such as Ugc SubscribeItem or RemoteStorage
  // FileShare. Zero can mark a callback because a call the SDK did not take also yields 0, and
  // such a call has no answer to wait for.
  uint64_t callHandle;  // the call handle of a call result; 0 for a callback
  // A plain C function pointer cannot carry captured state, so a receiver that needs its own data
  // has to reach it from `record`. `data` is untyped: the callback id says which struct it holds
  // and `size` how many bytes came. When `ioFailure` is set the bytes are not a usable answer, so
  // test the flag before reading them, as RequestWith does in the workshop code.
  void (*deliver)(SteamCallbackRecord* record, const void* data, uint32_t size, bool ioFailure);
};

using SteamWarningHook = void (*)(int32_t severity, const char* text);

// ---- Results the services read (fields in the SDK's order) ----

struct UserStatsReceived_t {  // 1101
  // A 64-bit game id, wider than the 32-bit app ids in the workshop records below, so the two are
  // not interchangeable types.
  uint64_t gameId;
  // An SDK result code, where 1 is success and the failures have other numbers. It must not be
  // tested as a truth value: a general failure is 2, which is nonzero too.
  int32_t result;
};
// Has the same layout as UserStatsReceived_t, so the size of a delivery cannot tell the two apart.
// The callback id under which the record was registered has to.
struct UserStatsStored_t {  // 1102
  uint64_t gameId;
  int32_t result;
};
// Declares just the leading game id. The SDK's record goes on with the achievement's name and
// progress, so a delivery can be longer than sizeof this struct, and code that needs those values
// must first declare the fields in between.
struct UserAchievementStored_t {  // 1103
  uint64_t gameId;
};
// Answers both FindLeaderboard and FindOrCreateLeaderboard, so the receiver cannot tell from the
// record which of the two was asked. It does not carry the name that was looked up either: that
// comes from GetLeaderboardName or from what the caller kept with its request.
struct LeaderboardFindResult_t {  // 1104
  // The handle that the upload, download and name methods take as `leaderboard`. It has a meaning
  // when `found` is nonzero.
  uint64_t leaderboard;
  // A one-byte flag rather than a result code: 0 means there is no such leaderboard.
  uint8_t found;
};
// Announces that rows are ready but does not contain them. They are copied out one at a time with
// GetDownloadedLeaderboardEntry.
struct LeaderboardScoresDownloaded_t {  // 1105
  uint64_t leaderboard;
  // A handle to the downloaded rows, not a pointer. It goes back to the library as the `entries`
  // argument.
  uint64_t entries;
  // Bounds the `index` argument of GetDownloadedLeaderboardEntry: with 3 entries the valid indexes
  // are 0, 1 and 2, and 0 entries leaves nothing to fetch.
  int32_t entryCount;
};
struct LeaderboardScoreUploaded_t {  // 1106
  // A flag, unlike the `result` fields of the other records: here 1 is success and 0 is failure,
  // so comparing it with failure codes would go wrong.
  uint8_t success;
  uint64_t leaderboard;
  int32_t score;
  // Zero when the upload went through but the stored score stayed, as happens when the upload
  // method keeps the best score and the new one is worse. An unchanged score is therefore not a
  // failure.
  uint8_t scoreChanged;
  int32_t globalRankNew;
  int32_t globalRankPrevious;
};
// Has no callback id because it is not delivered: the caller supplies the struct and
// GetDownloadedLeaderboardEntry fills it through its `entry` pointer.
struct LeaderboardEntry_t {
  // The 64-bit user id. The row holds no name; GetFriendPersonaName takes this id to look one up.
  uint64_t user;
  int32_t globalRank;
  int32_t score;
  // The number of extra values stored with the score, not the values. Those go into the separate
  // `details` array of GetDownloadedLeaderboardEntry, whose `max` limits how many are written, so
  // reading back must stay within both numbers.
  int32_t details;
  uint64_t ugc;
};
// The answer to FileShare.
struct RemoteStorageFileShareResult_t {  // 1307
  int32_t result;
  // The handle of the shared content, of the same kind that UGCDownloadToLocation takes as `file`.
  uint64_t file;
  char fileName[260];
};
// The answer to PublishWorkshopFile. Its fields match those of CreateItemResult_t, but it arrives
// under another id, 1309 rather than 3403, so waiting under the wrong one would miss it.
struct RemoteStoragePublishFileResult_t {  // 1309
  int32_t result;
  uint64_t publishedFileId;
  // Independent of `result`: an item can be published while its author still has to accept the
  // workshop agreement, so look at both.
  bool userNeedsToAcceptAgreement;
};
// Also the answer to the UGC interface's SubscribeItem, although its name and id belong to remote
// storage. The workshop code waits for it under 1313 after calling Ugc_SubscribeItem.
struct RemoteStorageSubscribePublishedFileResult_t {  // 1313
  int32_t result;
  // Can be 0 in what a handler sees, for example after an IO failure, when the record is left
  // zeroed. The workshop code then reports the id it asked for.
  uint64_t publishedFileId;
};
// The counterpart for UnsubscribeItem. It keeps the field names `result` and `publishedFileId` of
// the subscribe record because one template, PostItemResult, and the request helper read both
// types through them.
struct RemoteStorageUnsubscribePublishedFileResult_t {  // 1315
  int32_t result;
  uint64_t publishedFileId;
};
// The answer to UGCDownloadToLocation. It does not say where the file was written, so the workshop
// code keeps the script's destination name beside its request.
struct RemoteStorageDownloadUGCResult_t {  // 1317
  int32_t result;
  uint64_t file;
  uint32_t appId;
  int32_t size;
  // The name the file was shared under, in a fixed 260-byte field. The download handler copies it
  // into a 261-byte zeroed buffer, so the text ends even if the whole field is filled.
  char fileName[260];
};
// A notice, not an answer: it has no result code and belongs to no call handle. It can concern an
// item of another app, which is why the receiver compares `appId` with its own.
struct RemoteStoragePublishedFileSubscribed_t {  // 1321
  uint64_t publishedFileId;
  uint32_t appId;
};
// Must keep the same field names as RemoteStoragePublishedFileSubscribed_t, since one template
// handles both notices.
struct RemoteStoragePublishedFileUnsubscribed_t {  // 1322
  uint64_t publishedFileId;
  uint32_t appId;
};
// Reaches the engine by two routes: inside SteamUGCRequestUGCDetailsResult_t, and written by
// GetQueryUGCResult into a struct the caller supplies. Its five text fields alone take 129 + 8000
// + 1025 + 260 + 256 = 9670 bytes, which matters when copies are kept on the stack. Changing one
// length moves the fields after it and breaks the match with the library.
struct SteamUGCDetails_t {
  uint64_t publishedFileId;
  // The outcome for this one item, separate from the `result` of the query that returned it.
  int32_t result;
  int32_t fileType;
  // The app the item was made with, which may be a separate tool; `consumerAppId` is the app that
  // uses the item. The query methods take the same pair in the same order.
  uint32_t creatorAppId;
  uint32_t consumerAppId;
  // Room for 128 bytes of text and the terminator. `tags` follows the same pattern with 1024 + 1.
  char title[129];
  char description[8000];
  uint64_t owner;
  uint32_t timeCreated;
  uint32_t timeUpdated;
  uint32_t timeAddedToUserList;
  int32_t visibility;
  bool banned;
  bool acceptedForUse;
  // Set when the tag list did not fit in `tags`, so its last entries may be missing.
  bool tagsTruncated;
  // One comma-separated text, unlike the array of separate strings that SetItemTags takes.
  char tags[1025];
  // Handles to the content and, next, the preview image; these are not paths or file ids.
  uint64_t file;
  uint64_t previewFile;
  char fileName[260];
  int32_t fileSize;
  int32_t previewFileSize;
  char url[256];
  uint32_t votesUp;
  uint32_t votesDown;
  float score;
  uint32_t numChildren;
};
// The answer to SendQueryUGCRequest. Items are then read by index with GetQueryUGCResult, and
// ReleaseQueryUGCRequest must come after the last read because it ends the query handle they
// depend on.
struct SteamUGCQueryCompleted_t {  // 3401
  uint64_t query;
  int32_t result;
  // The items on this page, which bounds the index for GetQueryUGCResult. `totalMatchingResults`
  // counts the matches over the pages together: with 120 matches at the SDK's 50 per page, pages
  // 1, 2 and 3 return 50, 50 and 20.
  uint32_t resultsReturned;
  uint32_t totalMatchingResults;
  bool cachedData;
};
// Has no `result` of its own; the outcome is `details.result`. A helper that reads `r.result`, as
// the workshop code's RequestWith does, cannot be used with this type.
struct SteamUGCRequestUGCDetailsResult_t {  // 3402
  SteamUGCDetails_t details;
  bool cachedData;
};
// The answer to CreateItem. Its `publishedFileId` is what StartItemUpdate needs as `item`, so
// filling in a new item has to wait for this record.
struct CreateItemResult_t {  // 3403
  int32_t result;
  uint64_t publishedFileId;
  bool userNeedsToAcceptAgreement;
};
// The answer to SubmitItemUpdate. It names no item, so a receiver must match it to its update
// through the request it belongs to.
struct SubmitItemUpdateResult_t {  // 3404
  int32_t result;
  bool userNeedsToAcceptAgreement;
};
// A notice like the two subscription records, but with `appId` first. Readers go by field name, so
// the different order matters just for the match with the library's bytes.
struct ItemInstalled_t {  // 3405
  uint32_t appId;
  uint64_t publishedFileId;
};
struct GameOverlayActivated_t {  // 331
  // Nonzero when the overlay has opened, 0 when it has closed, so both changes arrive under the
  // one id.
  uint8_t active;
};
struct ScreenshotRequested_t {  // 2302
  // Carries no information; the arrival is the whole message. One byte gives the struct size 1,
  // which is also the size of an empty struct in C++.
  uint8_t unused;
};

}  // extern "C"

// The callback ids.
enum SteamCallbackId : int32_t {
  // These numbers are the library's and go to it unchanged at registration, so they are fixed
  // values and not a numbering the engine may compact.
  kGameOverlayActivated = 331,
  kScreenshotRequested = 2302,
  kUserStatsReceived = 1101,
  kUserStatsStored = 1102,
  kUserAchievementStored = 1103,
  kLeaderboardFindResult = 1104,
  kLeaderboardScoresDownloaded = 1105,
  kLeaderboardScoreUploaded = 1106,
  // The remote storage ids have gaps, 1307 then 1309 then 1313, so each needs its explicit value.
  kRemoteStorageFileShareResult = 1307,
  kRemoteStoragePublishFileResult = 1309,
  kRemoteStorageSubscribePublishedFileResult = 1313,
  kRemoteStorageUnsubscribePublishedFileResult = 1315,
  kRemoteStorageDownloadUGCResult = 1317,
  // This id, the next one and kItemInstalled are registered once as callbacks by the workshop
  // code, while ids such as kCreateItemResult are awaited per request with a call handle.
  kRemoteStoragePublishedFileSubscribed = 1321,
  kRemoteStoragePublishedFileUnsubscribed = 1322,
  kSteamUGCQueryCompleted = 3401,
  kSteamUGCRequestUGCDetailsResult = 3402,
  kCreateItemResult = 3403,
  kSubmitItemUpdateResult = 3404,
  kItemInstalled = 3405,
};

// ---- The entry points ----

// X(name, return type, parameters): the library's eleven entry points, bound in this order.
#define STEAM_SDK_ENTRY_POINTS(X)                                        \
  X(SteamAPI_Init, bool, (void))                                         \
  X(SteamAPI_InitSafe, bool, (void))                                     \
  X(SteamClient, void*, (void))                                          \
  X(SteamAPI_RunCallbacks, void, (void))                                 \
  X(SteamAPI_Shutdown, void, (void))                                     \
  X(SteamAPI_GetHSteamUser, int32_t, (void))                             \
  X(SteamAPI_GetHSteamPipe, int32_t, (void))                             \
  X(SteamAPI_RegisterCallback, void, (SteamCallbackRecord*, int32_t))    \
  X(SteamAPI_UnregisterCallback, void, (SteamCallbackRecord*))           \
  X(SteamAPI_RegisterCallResult, void, (SteamCallbackRecord*, uint64_t)) \
  X(SteamAPI_UnregisterCallResult, void, (SteamCallbackRecord*, uint64_t))

// The interfaces the client hands out, in the order they are asked for, with their version texts.
// X(field, version). The utils getter takes no user handle.
#define STEAM_SDK_INTERFACES(X)                                   \
  X(User, "SteamUser018")                                         \
  X(Friends, "SteamFriends015")                                   \
  X(Utils, "SteamUtils007")                                       \
  X(Matchmaking, "SteamMatchMaking009")                           \
  X(MatchmakingServers, "SteamMatchMakingServers002")             \
  X(UserStats, "STEAMUSERSTATS_INTERFACE_VERSION011")             \
  X(Apps, "STEAMAPPS_INTERFACE_VERSION007")                       \
  X(Networking, "SteamNetworking005")                             \
  X(RemoteStorage, "STEAMREMOTESTORAGE_INTERFACE_VERSION013")     \
  X(Screenshots, "STEAMSCREENSHOTS_INTERFACE_VERSION002")         \
  X(Http, "STEAMHTTP_INTERFACE_VERSION002")                       \
  X(UnifiedMessages, "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001") \
  X(Controller, "SteamController003")                             \
  X(Ugc, "STEAMUGC_INTERFACE_VERSION007")                         \
  X(AppList, "STEAMAPPLIST_INTERFACE_VERSION001")                 \
  X(Music, "STEAMMUSIC_INTERFACE_VERSION001")                     \
  X(MusicRemote, "STEAMMUSICREMOTE_INTERFACE_VERSION001")         \
  X(HtmlSurface, "STEAMHTMLSURFACE_INTERFACE_VERSION_003")        \
  X(Inventory, "STEAMINVENTORY_INTERFACE_V001")                   \
  X(Video, "STEAMVIDEO_INTERFACE_V001")

// The interface methods the services call, each bound as "SteamAPI_<interface>_<method>" and called
// with the interface pointer first. X(interface, method, return type, parameters).
#define STEAM_SDK_METHODS(X)                                                                                          \
  X(Client, SetWarningMessageHook, void, (void* self, SteamWarningHook hook))                                         \
  X(Client, GetInterface, void*, (void* self, int32_t user, int32_t pipe, const char* version))                       \
  X(Client, GetUtilsInterface, void*, (void* self, int32_t pipe, const char* version))                                \
  X(User, BLoggedOn, bool, (void* self))                                                                              \
  X(User, GetSteamID, uint64_t, (void* self))                                                                         \
  X(Friends, ActivateGameOverlay, void, (void* self, const char* dialog))                                             \
  X(Friends, ActivateGameOverlayToWebPage, void, (void* self, const char* url))                                       \
  X(Friends, ActivateGameOverlayToUser, void, (void* self, const char* dialog, uint64_t user))                        \
  X(Friends, ActivateGameOverlayToStore, void, (void* self, uint32_t app, int32_t flag))                              \
  X(Friends, GetPersonaName, const char*, (void* self))                                                               \
  X(Friends, RequestUserInformation, bool, (void* self, uint64_t user, bool nameOnly))                                \
  X(Friends, GetFriendPersonaName, const char*, (void* self, uint64_t user))                                          \
  X(Utils, GetAppID, uint32_t, (void* self))                                                                          \
  X(Utils, IsOverlayEnabled, bool, (void* self))                                                                      \
  X(UserStats, RequestCurrentStats, bool, (void* self))                                                               \
  X(UserStats, SetAchievement, bool, (void* self, const char* name))                                                  \
  X(UserStats, GetAchievement, bool, (void* self, const char* name, bool* achieved))                                  \
  X(UserStats, ClearAchievement, bool, (void* self, const char* name))                                                \
  X(UserStats, SetStatInt, bool, (void* self, const char* name, int32_t value))                                       \
  X(UserStats, SetStatFloat, bool, (void* self, const char* name, float value))                                       \
  X(UserStats, UpdateAvgRateStat, bool, (void* self, const char* name, float count, double length))                   \
  X(UserStats, GetStatInt, bool, (void* self, const char* name, int32_t* value))                                      \
  X(UserStats, GetStatFloat, bool, (void* self, const char* name, float* value))                                      \
  X(UserStats, ResetAllStats, bool, (void* self, bool achievementsToo))                                               \
  X(UserStats, StoreStats, bool, (void* self))                                                                        \
  X(UserStats, FindLeaderboard, uint64_t, (void* self, const char* name))                                             \
  X(UserStats, FindOrCreateLeaderboard, uint64_t, (void* self, const char* name, int32_t sort, int32_t display))      \
  X(UserStats, UploadLeaderboardScore, uint64_t,                                                                      \
    (void* self, uint64_t leaderboard, int32_t method, int32_t score, const int32_t* details, int32_t count))         \
  X(UserStats, DownloadLeaderboardEntries, uint64_t,                                                                  \
    (void* self, uint64_t leaderboard, int32_t request, int32_t start, int32_t end))                                  \
  X(UserStats, GetDownloadedLeaderboardEntry, bool,                                                                   \
    (void* self, uint64_t entries, int32_t index, LeaderboardEntry_t* entry, int32_t* details, int32_t max))          \
  X(UserStats, GetLeaderboardName, const char*, (void* self, uint64_t leaderboard))                                   \
  X(Apps, GetCurrentGameLanguage, const char*, (void* self))                                                          \
  X(Apps, GetAvailableGameLanguages, const char*, (void* self))                                                       \
  X(RemoteStorage, IsCloudEnabledForApp, bool, (void* self))                                                          \
  X(RemoteStorage, IsCloudEnabledForAccount, bool, (void* self))                                                      \
  X(RemoteStorage, FilePersisted, bool, (void* self, const char* name))                                               \
  X(RemoteStorage, GetQuota, bool, (void* self, int32_t* total, int32_t* available))                                  \
  X(RemoteStorage, FileForget, bool, (void* self, const char* name))                                                  \
  X(RemoteStorage, FileWrite, bool, (void* self, const char* name, const void* data, int32_t size))                   \
  X(RemoteStorage, SetSyncPlatforms, bool, (void* self, const char* name, int32_t platforms))                         \
  X(RemoteStorage, FileExists, bool, (void* self, const char* name))                                                  \
  X(RemoteStorage, GetFileSize, int32_t, (void* self, const char* name))                                              \
  X(RemoteStorage, FileRead, int32_t, (void* self, const char* name, void* data, int32_t size))                       \
  X(RemoteStorage, FileDelete, bool, (void* self, const char* name))                                                  \
  X(RemoteStorage, FileShare, uint64_t, (void* self, const char* name))                                               \
  X(RemoteStorage, PublishWorkshopFile, uint64_t,                                                                     \
    (void* self, const char* file, const char* preview, uint32_t app, const char* title, const char* description,     \
     int32_t visibility, const char* const* tags, int32_t tagCount, int32_t fileType))                                \
  X(RemoteStorage, UGCDownloadToLocation, uint64_t, (void* self, uint64_t file, const char* path, uint32_t priority)) \
  X(Screenshots, HookScreenshots, void, (void* self, bool hook))                                                      \
  X(Screenshots, AddScreenshotToLibrary, uint32_t,                                                                    \
    (void* self, const char* path, const char* thumbnail, int32_t width, int32_t height))                             \
  X(Ugc, CreateItem, uint64_t, (void* self, uint32_t app, int32_t fileType))                                          \
  X(Ugc, StartItemUpdate, uint64_t, (void* self, uint32_t app, uint64_t item))                                        \
  X(Ugc, SetItemTitle, bool, (void* self, uint64_t update, const char* title))                                        \
  X(Ugc, SetItemDescription, bool, (void* self, uint64_t update, const char* description))                            \
  X(Ugc, SetItemVisibility, bool, (void* self, uint64_t update, int32_t visibility))                                  \
  X(Ugc, SetItemTags, bool, (void* self, uint64_t update, const char* const* tags, int32_t count))                    \
  X(Ugc, SetItemContent, bool, (void* self, uint64_t update, const char* folder))                                     \
  X(Ugc, SetItemPreview, bool, (void* self, uint64_t update, const char* file))                                       \
  X(Ugc, SubmitItemUpdate, uint64_t, (void* self, uint64_t update, const char* note))                                 \
  X(Ugc, GetItemUpdateProgress, int32_t, (void* self, uint64_t update, uint64_t* processed, uint64_t* total))         \
  X(Ugc, SubscribeItem, uint64_t, (void* self, uint64_t item))                                                        \
  X(Ugc, UnsubscribeItem, uint64_t, (void* self, uint64_t item))                                                      \
  X(Ugc, GetNumSubscribedItems, uint32_t, (void* self))                                                               \
  X(Ugc, GetSubscribedItems, uint32_t, (void* self, uint64_t* items, uint32_t capacity))                              \
  X(Ugc, GetItemState, uint32_t, (void* self, uint64_t item))                                                         \
  X(Ugc, GetItemInstallInfo, bool,                                                                                    \
    (void* self, uint64_t item, uint64_t* size, char* folder, uint32_t capacity, uint32_t* timeStamp))                \
  X(Ugc, GetItemDownloadInfo, bool, (void* self, uint64_t item, uint64_t* downloaded, uint64_t* total))               \
  X(Ugc, RequestUGCDetails, uint64_t, (void* self, uint64_t item, uint32_t maxAgeSeconds))                            \
  X(Ugc, CreateQueryUserUGCRequest, uint64_t,                                                                         \
    (void* self, uint32_t account, int32_t list, int32_t matching, int32_t sort, uint32_t creatorApp,                 \
     uint32_t consumerApp, uint32_t page))                                                                            \
  X(Ugc, CreateQueryAllUGCRequest, uint64_t,                                                                          \
    (void* self, int32_t query, int32_t matching, uint32_t creatorApp, uint32_t consumerApp, uint32_t page))          \
  X(Ugc, SetCloudFileNameFilter, bool, (void* self, uint64_t query, const char* name))                                \
  X(Ugc, SetMatchAnyTag, bool, (void* self, uint64_t query, bool any))                                                \
  X(Ugc, SetSearchText, bool, (void* self, uint64_t query, const char* text))                                         \
  X(Ugc, SetRankedByTrendDays, bool, (void* self, uint64_t query, uint32_t days))                                     \
  X(Ugc, AddRequiredTag, bool, (void* self, uint64_t query, const char* tag))                                         \
  X(Ugc, AddExcludedTag, bool, (void* self, uint64_t query, const char* tag))                                         \
  X(Ugc, SetReturnLongDescription, bool, (void* self, uint64_t query, bool on))                                       \
  X(Ugc, SetReturnTotalOnly, bool, (void* self, uint64_t query, bool on))                                             \
  X(Ugc, SetAllowCachedResponse, bool, (void* self, uint64_t query, uint32_t maxAgeSeconds))                          \
  X(Ugc, SendQueryUGCRequest, uint64_t, (void* self, uint64_t query))                                                 \
  X(Ugc, GetQueryUGCResult, bool, (void* self, uint64_t query, uint32_t index, SteamUGCDetails_t* details))           \
  X(Ugc, ReleaseQueryUGCRequest, bool, (void* self, uint64_t query))
