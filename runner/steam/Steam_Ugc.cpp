// Workshop items over the SDK's UGC interface: subscriptions and installations (an installed item's
// folder becomes readable to the file builtins), creating and updating items, install and download
// state, and downloads of shared files into the save area.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Hooks.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_Services.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Separate bits of the item state, so test them with & and not with ==: a state of 12 is 8 + 4, an
// installed item that also needs an update.
constexpr uint32_t kStateLegacy = 2, kStateInstalled = 4, kStateNeedsUpdate = 8, kStateDownloading = 16,
                   kStateDownloadPending = 32;

struct CUGCCallbacks {
  // Held by pointer so that the registrations begin in Steam_UGC_Init and end in
  // Steam_UGC_Shutdown, not at static construction and destruction.
  std::unique_ptr<SteamCallback> subscribed, unsubscribed, installed;
};
CUGCCallbacks g_ugc;

// Null when the SDK did not supply the interface. The public functions test it first and return
// their fallback; Steam_WhitelistWorkshopItem does not, so its callers must.
void* Ugc() { return Steam_Context().Ugc; }
double Truth(bool b) { return b ? 1 : 0; }
double Bit(uint32_t state, uint32_t bit) { return (state & bit) ? 1 : 0; }

// The folder an installed item's files live in: its install folder, or for a legacy item (whose
// folder names its file) the folder that holds it.
std::string ItemFolder(uint32_t state, const char* folder) {
  // With the legacy bit set, "/ws/12/map.bin" becomes "/ws/12". A legacy path without a slash has
  // no folder and gives an empty text, which Whitelist skips.
  if (!(state & kStateLegacy)) return folder;
  std::string path = folder;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Runs at start-up, on an install notice and on an install-info request, so the same folder can
// come by repeatedly; the coverage test keeps it from being added again.
void Whitelist(uint32_t state, const char* folder) {
  const std::string path = ItemFolder(state, folder);
  if (path.empty() || Whitelist_CoversPath(path.c_str())) return;
  DebugConsole->Output("Adding Workshop Item to whitelist: %s\n", path.c_str());
  Whitelist_Add(path.c_str(), true);
}

// Needs a non-null Ugc(). An item that is subscribed but not yet installed has no install info and
// is left alone; its install notice brings it here later.
void Steam_WhitelistWorkshopItem(uint64_t item) {
  uint64_t size = 0;
  uint32_t stamp = 0;
  char folder[1024] = "";
  const uint32_t state = Steam_Sdk().Ugc_GetItemState(Ugc(), item);
  if (!Steam_Sdk().Ugc_GetItemInstallInfo(Ugc(), item, &size, folder, sizeof folder, &stamp)) return;
  // Forces an end to the text, so that turning the buffer into a string cannot run past it.
  folder[sizeof folder - 1] = '\0';
  Whitelist(state, folder);
}

// A notification's map: the event type and the item id.
void PostItemEvent(const char* type, uint64_t item) {
  const DSMapPair pairs[] = {{"event_type", 0, type}};
  const int32_t map = DsMap_CreateFromPairs(1, pairs);
  // Added as a 64-bit integer and not as a pair's double, which is exact for whole numbers just up
  // to 2^53.
  DsMap_AddInt64Checked(map, "published_file_id", int64_t(item));
  Steam_PostEvent(map);
}

// Works for a record type that has `appId` and `publishedFileId`. `line` is used as the format
// text, so it must hold exactly one %ld.
template <typename T>
void OnItemNotice(const void* data, uint32_t size, const char* line, const char* type) {
  T r;
  // The order matters: `r` is uninitialised until Steam_ReadResult succeeds, so `appId` may be
  // compared only after it. Notices about another app's items are dropped here.
  if (!Steam_ReadResult(data, size, &r) || r.appId != Steam_AppId()) return;
  DebugConsole->Output(line, long(r.publishedFileId));
  PostItemEvent(type, r.publishedFileId);
}

void Steam_OnItemSubscribed(const void* data, uint32_t size) {
  OnItemNotice<RemoteStoragePublishedFileSubscribed_t>(data, size, "Steam UGC - an item was subscribed (%ld)\n",
                                                       "ugc_item_subscribed");
}

void Steam_OnItemUnsubscribed(const void* data, uint32_t size) {
  OnItemNotice<RemoteStoragePublishedFileUnsubscribed_t>(data, size, "Steam UGC - an item was unsubscribed (%ld)\n",
                                                         "ugc_item_unsubscribed");
}

// Does not use OnItemNotice because the folder has to be whitelisted between the check and the
// event: a script that reacts to "ugc_item_installed" can then read the item's files at once.
void Steam_OnItemInstalled(const void* data, uint32_t size) {
  ItemInstalled_t r;
  if (!Steam_ReadResult(data, size, &r) || r.appId != Steam_AppId()) return;
  DebugConsole->Output("SteamUGC - an item was installed (%x)\n", unsigned(r.publishedFileId));
  if (Ugc()) Steam_WhitelistWorkshopItem(r.publishedFileId);
  PostItemEvent("ugc_item_installed", r.publishedFileId);
}

// The start of a result map: {"event_type", "id", "result"} (result 0 after an IO failure).
int32_t ResultMap(const char* type, int32_t id, int32_t result) {
  const DSMapPair pairs[] = {{"event_type", 0, type}, {"id", double(id), nullptr}, {"result", double(result), nullptr}};
  return DsMap_CreateFromPairs(3, pairs);
}

// Takes a request id for the handler, sends the request and waits for its answer, which the handler
// posts; a call the SDK did not take (a zero call handle) is never answered: no event comes for that
// id.
template <typename T, typename Handler, typename Send>
double RequestWith(int32_t callbackId, Send send, Handler handler) {
  // The id must be set before the lambda below copies the handler; otherwise the event would carry
  // the initial -1.
  handler.id = Steam_TakeRequestId();
  const int32_t id = handler.id;
  // The handler is captured by value because the answer comes after this function has returned.
  // `send` runs right here, so the callers' sends may capture their arguments by reference. The
  // copy inside the lambda is const, which is why the Post methods are const.
  Steam_AwaitCallResult(callbackId, send(), [handler](const void* d, uint32_t s, bool io) -> uint64_t {
    // Zeroed, so that after an IO failure or an unreadable record Post sees ids of 0 and empty
    // texts instead of leftover memory.
    T r{};
    const bool read = !io && Steam_ReadResult(d, s, &r);
    handler.Post(read ? r.result : 0, r);
    return 0;
  });
  return id;
}

// The result handlers of the requests, each with its request id and what its event needs.
struct CUGCDownloadResultHandler {
  int32_t id = -1;
  std::string destination;  // the name the script gave
  void Post(int32_t result, const RemoteStorageDownloadUGCResult_t& r) const {
    const int32_t map = ResultMap("ugc_download", id, result);
    // One byte longer than the field and zero-filled, so the copy is terminated even when all 260
    // bytes are used.
    char original[sizeof r.fileName + 1] = "";
    std::memcpy(original, r.fileName, sizeof r.fileName);
    DsMap_AddStringChecked(map, "original_filename", original);
    // Gives back the name as the script passed it, not the full save-area path that the SDK was
    // given.
    DsMap_AddStringChecked(map, "dest_filename", destination.c_str());
    DsMap_AddInt64Checked(map, "ugc_handle", int64_t(r.file));
    Steam_PostEvent(map);
  }
};

// After a failed read the event still has both extra keys, with the value 0, so a script should
// check "result" before it uses the item id.
struct CCreateItemResultHandler {
  int32_t id = -1;
  void Post(int32_t result, const CreateItemResult_t& r) const {
    const int32_t map = ResultMap("ugc_create_item", id, result);
    DsMap_AddIntChecked(map, "legal_agreement_required", r.userNeedsToAcceptAgreement ? 1 : 0);
    DsMap_AddInt64Checked(map, "published_file_id", int64_t(r.publishedFileId));
    Steam_PostEvent(map);
  }
};

// The record names no item, so the event's "id" is what ties it to the submitted update.
struct CSubmitItemUpdateResultHandler {
  int32_t id = -1;
  void Post(int32_t result, const SubmitItemUpdateResult_t& r) const {
    const int32_t map = ResultMap("ugc_update_item", id, result);
    DsMap_AddIntChecked(map, "legal_agreement_required", r.userNeedsToAcceptAgreement ? 1 : 0);
    Steam_PostEvent(map);
  }
};

// The subscription answers name their item (the asked one when the answer carries none).
template <typename T>
void PostItemResult(const char* type, int32_t id, int32_t result, const T& r, uint64_t item) {
  const int32_t map = ResultMap(type, id, result);
  // After an IO failure `r` is zeroed, so a request for item 123 still reports 123 and not 0.
  DsMap_AddInt64Checked(map, "published_file_id", int64_t(r.publishedFileId ? r.publishedFileId : item));
  Steam_PostEvent(map);
}

struct CSubscribeItemResultHandler {
  int32_t id = -1;
  // The callers fill these handlers by position as {-1, item}, so the order of `id` and `item`
  // must stay.
  uint64_t item = 0;
  void Post(int32_t result, const RemoteStorageSubscribePublishedFileResult_t& r) const {
    PostItemResult("ugc_subscribe_item", id, result, r, item);
  }
};

struct CUnsubscribeItemResultHandler {
  int32_t id = -1;
  uint64_t item = 0;
  void Post(int32_t result, const RemoteStorageUnsubscribePublishedFileResult_t& r) const {
    PostItemResult("ugc_unsubscribe_item", id, result, r, item);
  }
};

// The path a lookup of a name gives: the save area's when it exists there (as a folder when asked),
// else the program directory's; empty when neither has it.
std::string ExistingPath(const char* name, bool folder) {
  // The save area is tried first, so a file or folder there hides one of the same name in the
  // program directory. Folders are tested by their resolved path, files by the name itself.
  const std::string save = LoadSave_SavePath(name);
  if (!save.empty() && (folder ? Platform_DirectoryExists(save.c_str()) : LoadSave_SaveFileExists(name))) return save;
  const std::string bundle = LoadSave_BundlePath(name);
  if (!bundle.empty() && (folder ? Platform_DirectoryExists(bundle.c_str()) : LoadSave_BundleFileExists(name)))
    return bundle;
  return "";
}

}  // namespace

// The callbacks are registered before the interface check, so notices are handled even when the
// function stops early. The scan at the end covers items that were installed before this run, for
// which no install notice need come.
void Steam_UGC_Init() {
  g_ugc.subscribed = std::make_unique<SteamCallback>(kRemoteStoragePublishedFileSubscribed, Steam_OnItemSubscribed);
  g_ugc.unsubscribed =
      std::make_unique<SteamCallback>(kRemoteStoragePublishedFileUnsubscribed, Steam_OnItemUnsubscribed);
  g_ugc.installed = std::make_unique<SteamCallback>(kItemInstalled, Steam_OnItemInstalled);
  if (Steam_Context().User && Steam_Sdk().User_BLoggedOn(Steam_Context().User))
    DebugConsole->Output("Logged in steam user id %ld\n", long(Steam_Sdk().User_GetSteamID(Steam_Context().User)));
  if (!Ugc()) {
    DebugConsole->Output("SteamUGC is NULL, stopping init\n");
    return;
  }
  const uint32_t count = Steam_Sdk().Ugc_GetNumSubscribedItems(Ugc());
  DebugConsole->Output("Found %d subscribed items\n", int32_t(count));
  if (count == 0) return;
  std::vector<uint64_t> items(count);
  const uint32_t written = Steam_Sdk().Ugc_GetSubscribedItems(Ugc(), items.data(), count);
  // Bounded by both numbers: `written` may be smaller than `count`, and the vector has room for
  // just `count` ids.
  for (uint32_t k = 0; k < written && k < count; ++k) Steam_WhitelistWorkshopItem(items[k]);
}

// Releases in the reverse of the order of creation. Resetting an empty pointer does nothing, so
// this also works without a preceding Steam_UGC_Init.
void Steam_UGC_Shutdown() {
  g_ugc.installed.reset();
  g_ugc.unsubscribed.reset();
  g_ugc.subscribed.reset();
}

// Depends on the remote storage interface, not on Ugc(), so it can work when the other workshop
// operations give their fallbacks.
double Steam_UGCDownload(uint64_t file, const char* destination) {
  if (!Steam_Context().RemoteStorage) return -1;
  const std::string name = destination ? destination : "";
  // The file goes into the save area under the script's name; a name that would leave it is refused.
  const std::string path = LoadSave_SavePath(name.c_str());
  CUGCDownloadResultHandler handler;
  handler.destination = name;
  if (path.empty()) {
    // Nothing is written outside the save area: the request ends at once with its failure.
    DebugConsole->Output("steam_ugc_download: the destination %s lies outside the save area\n", name.c_str());
    // The refused request still takes an id and posts a "ugc_download" event with result 0 and a
    // zero handle, so the script sees the same form as for a download that failed later.
    handler.id = Steam_TakeRequestId();
    handler.Post(0, RemoteStorageDownloadUGCResult_t{});
    return handler.id;
  }
  return RequestWith<RemoteStorageDownloadUGCResult_t>(
      kRemoteStorageDownloadUGCResult,
      [&] {
        return Steam_Sdk().RemoteStorage_UGCDownloadToLocation(Steam_Context().RemoteStorage, file, path.c_str(), 0);
      },
      handler);
}

// The -1 means that no request was made and no event will follow. A returned id promises an event
// only if the SDK took the call.
double Steam_UGCCreateItem(uint32_t app, int32_t fileType) {
  if (!Ugc()) return -1;
  return RequestWith<CreateItemResult_t>(
      kCreateItemResult, [&] { return Steam_Sdk().Ugc_CreateItem(Ugc(), app, fileType); }, CCreateItemResultHandler{});
}

// Opens an update and gives the handle for the setters; Steam_UGCSubmitItemUpdate then sends the
// changes. Zero means there is no interface and therefore no update.
uint64_t Steam_UGCStartItemUpdate(uint32_t app, uint64_t item) {
  return Ugc() ? Steam_Sdk().Ugc_StartItemUpdate(Ugc(), app, item) : 0;
}

double Steam_UGCSetItemTitle(uint64_t update, const char* title) {
  return Ugc() ? Truth(Steam_Sdk().Ugc_SetItemTitle(Ugc(), update, title)) : 0;
}

double Steam_UGCSetItemDescription(uint64_t update, const char* description) {
  return Ugc() ? Truth(Steam_Sdk().Ugc_SetItemDescription(Ugc(), update, description)) : 0;
}

double Steam_UGCSetItemVisibility(uint64_t update, int32_t visibility) {
  return Ugc() ? Truth(Steam_Sdk().Ugc_SetItemVisibility(Ugc(), update, visibility)) : 0;
}

// An empty list is refused before the SDK is called, so this function cannot be used to clear an
// item's tags.
double Steam_UGCSetItemTags(uint64_t update, const std::vector<std::string>& tags) {
  if (!Ugc() || tags.empty()) return 0;
  std::vector<const char*> texts;
  // Borrows the strings' own storage: `tags` must stay unchanged until the SDK call below has
  // returned.
  for (const std::string& t : tags) texts.push_back(t.c_str());
  return Truth(Steam_Sdk().Ugc_SetItemTags(Ugc(), update, texts.data(), int32_t(texts.size())));
}

double Steam_UGCSetItemContent(uint64_t update, const char* folder) {
  if (!Ugc()) return 0;
  // The SDK is given a resolved path, since the script's name is relative to the save area or the
  // program directory. A missing folder gives 0 and leaves the update without a call.
  const std::string path = ExistingPath(folder, true);
  if (path.empty()) {
    DebugConsole->Output("ERROR:failed to find content directory %s\n", folder);
    return 0;
  }
  DebugConsole->Output("Found content directory: %s\n", path.c_str());
  const bool ok = Steam_Sdk().Ugc_SetItemContent(Ugc(), update, path.c_str());
  DebugConsole->Output("SetItemContent result=%d\n", ok ? 1 : 0);
  return Truth(ok);
}

double Steam_UGCSetItemPreview(uint64_t update, const char* file) {
  if (!Ugc()) return 0;
  // The lookup asks for a file here, so a folder of that name does not count.
  const std::string path = ExistingPath(file, false);
  if (path.empty()) {
    DebugConsole->Output("ERROR:failed to find preview file %s\n", file);
    return 0;
  }
  DebugConsole->Output("found preview file: %s\n", path.c_str());
  const bool ok = Steam_Sdk().Ugc_SetItemPreview(Ugc(), update, path.c_str());
  DebugConsole->Output("SetItemPreview result=%d\n", ok ? 1 : 0);
  return Truth(ok);
}

// Returns as soon as the request is sent; the outcome comes later as a "ugc_update_item" event.
// Until then Steam_UGCGetItemUpdateProgress can be polled with the same handle.
double Steam_UGCSubmitItemUpdate(uint64_t update, const char* note) {
  if (!Ugc()) return -1;
  return RequestWith<SubmitItemUpdateResult_t>(
      kSubmitItemUpdateResult, [&] { return Steam_Sdk().Ugc_SubmitItemUpdate(Ugc(), update, note); },
      CSubmitItemUpdateResultHandler{});
}

// The 1 says that the interface was there to ask, not that the update is valid: an invalid handle
// shows up as status 0 in the map. A negative `map` skips the output.
double Steam_UGCGetItemUpdateProgress(uint64_t update, int32_t map) {
  if (!Ugc()) return 0;
  // Indexed by the SDK's status code, so 3 gives "UploadingContent". The order must stay, and the
  // upper limit 5 below must grow with the table.
  static const char* const kStatus[] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                        "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};
  uint64_t processed = 0, total = 0;
  const int32_t status = Steam_Sdk().Ugc_GetItemUpdateProgress(Ugc(), update, &processed, &total);
  if (map >= 0) {
    DsMap_Clear(map);
    DsMap_AddIntChecked(map, "status_code", status);
    DsMap_AddStringChecked(map, "status_string", status >= 0 && status <= 5 ? kStatus[status] : "unknown");
    DsMap_AddRealChecked(map, "bytes_processed", double(processed));
    DsMap_AddRealChecked(map, "bytes_total", double(total));
  }
  return 1;
}

// The item goes into the handler too, so that the event can name it when the answer does not.
double Steam_UGCSubscribeItem(uint64_t item) {
  if (!Ugc()) return -1;
  return RequestWith<RemoteStorageSubscribePublishedFileResult_t>(
      kRemoteStorageSubscribePublishedFileResult, [&] { return Steam_Sdk().Ugc_SubscribeItem(Ugc(), item); },
      CSubscribeItemResultHandler{-1, item});
}

double Steam_UGCUnsubscribeItem(uint64_t item) {
  if (!Ugc()) return -1;
  return RequestWith<RemoteStorageUnsubscribePublishedFileResult_t>(
      kRemoteStorageUnsubscribePublishedFileResult, [&] { return Steam_Sdk().Ugc_UnsubscribeItem(Ugc(), item); },
      CUnsubscribeItemResultHandler{-1, item});
}

double Steam_UGCNumSubscribedItems() { return Ugc() ? double(Steam_Sdk().Ugc_GetNumSubscribedItems(Ugc())) : 0; }

double Steam_UGCGetSubscribedItems(int32_t list) {
  if (!Ugc()) return 0;
  const uint32_t count = Steam_Sdk().Ugc_GetNumSubscribedItems(Ugc());
  if (list < 0) return 0;
  // Cleared before the zero-count return, so a user without subscriptions gets an empty list and
  // not the previous contents. A negative list returns earlier and nothing is touched.
  DsList_Clear(list);
  if (count == 0) return 0;
  std::vector<uint64_t> items(count);
  uint32_t written = Steam_Sdk().Ugc_GetSubscribedItems(Ugc(), items.data(), count);
  // Keeps the loop inside the vector, and the return value equal to the number of ids added.
  if (written > count) written = count;
  for (uint32_t k = 0; k < written; ++k) DsList_AddInt64Checked(list, int64_t(items[k]));
  return written;
}

double Steam_UGCGetItemInstallInfo(uint64_t item, int32_t map) {
  if (!Ugc()) return 0;
  uint64_t size = 0;
  uint32_t stamp = 0;
  char folder[512] = "";
  const uint32_t state = Steam_Sdk().Ugc_GetItemState(Ugc(), item);
  const bool known = Steam_Sdk().Ugc_GetItemInstallInfo(Ugc(), item, &size, folder, sizeof folder, &stamp);
  folder[sizeof folder - 1] = '\0';
  if (map >= 0) {
    // Cleared even when the item is unknown, so an empty map together with a return of 0 means
    // there is no install info.
    DsMap_Clear(map);
    if (known) {
      DsMap_AddRealChecked(map, "size_on_disk", double(size));
      DsMap_AddIntChecked(map, "legacy_item", (state & kStateLegacy) ? 1 : 0);
      // The folder as the SDK reports it. For a legacy item that is the path of its file, while
      // the whitelist call below uses the folder holding it.
      DsMap_AddStringChecked(map, "folder", folder);
    }
  }
  // Does not depend on `map`: asking with a negative map still makes the item's folder readable.
  if (known) Whitelist(state, folder);
  return Truth(known);
}

double Steam_UGCGetItemUpdateInfo(uint64_t item, int32_t map) {
  if (!Ugc()) return 0;
  uint64_t downloaded = 0, total = 0;
  const bool known = Steam_Sdk().Ugc_GetItemDownloadInfo(Ugc(), item, &downloaded, &total);
  const uint32_t state = Steam_Sdk().Ugc_GetItemState(Ugc(), item);
  if (map >= 0) {
    DsMap_Clear(map);
    if (known) {
      // For a state of 44, which is 32 + 8 + 4, the map says 1 for needs_update,
      // is_download_pending and is_installed, and 0 for is_downloading and is_legacy.
      DsMap_AddIntChecked(map, "needs_update", int32_t(Bit(state, kStateNeedsUpdate)));
      DsMap_AddIntChecked(map, "is_downloading", int32_t(Bit(state, kStateDownloading)));
      DsMap_AddRealChecked(map, "bytes_downloaded", double(downloaded));
      DsMap_AddRealChecked(map, "bytes_total", double(total));
      DsMap_AddIntChecked(map, "is_legacy", int32_t(Bit(state, kStateLegacy)));
      DsMap_AddIntChecked(map, "is_download_pending", int32_t(Bit(state, kStateDownloadPending)));
      DsMap_AddIntChecked(map, "is_installed", int32_t(Bit(state, kStateInstalled)));
    }
  }
  return Truth(known);
}
