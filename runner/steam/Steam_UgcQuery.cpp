// Workshop queries and item details: a query is made, narrowed and sent, and its items arrive as one
// event with a list of item maps; the details of one item arrive as an event of their own.
#include <cstring>
#include <string>

#include "platform/Platform_Console.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_Services.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Read from the context at each call and never kept here. The functions outside this namespace
// test it for null first, and then answer -1 where they would give a request id and 0 elsewhere.
void* Ugc() { return Steam_Context().Ugc; }

// A text field of the SDK's fixed size, taken up to its NUL (or its end).
template <size_t N>
std::string Field(const char (&text)[N]) {
  // N is deduced from the array, so a field filled to its last byte without a NUL is not read past
  // its end. Callers use c_str() of the temporary, which lives until the map call it is passed to
  // has returned.
  return std::string(text, strnlen(text, N));
}

// The 27 keys of an item's details.
void Steam_FillUGCDetailsMap(int32_t map, const SteamUGCDetails_t& d) {
  // The 64-bit ids and file handles go in as int64, since a double holds whole numbers exactly
  // only up to 2^53.
  DsMap_AddInt64Checked(map, "published_file_id", int64_t(d.publishedFileId));
  DsMap_AddIntChecked(map, "result", d.result);
  DsMap_AddIntChecked(map, "file_type", d.fileType);
  DsMap_AddRealChecked(map, "creator_app_id", d.creatorAppId);
  DsMap_AddRealChecked(map, "consumer_app_id", d.consumerAppId);
  DsMap_AddStringChecked(map, "title", Field(d.title).c_str());
  DsMap_AddStringChecked(map, "description", Field(d.description).c_str());
  DsMap_AddInt64Checked(map, "steam_id_owner", int64_t(d.owner));
  DsMap_AddRealChecked(map, "time_created", d.timeCreated);
  DsMap_AddRealChecked(map, "time_updated", d.timeUpdated);
  DsMap_AddRealChecked(map, "time_added_to_user_list", d.timeAddedToUserList);
  DsMap_AddIntChecked(map, "visibility", d.visibility);
  DsMap_AddIntChecked(map, "banned", d.banned ? 1 : 0);
  DsMap_AddIntChecked(map, "accepted_for_use", d.acceptedForUse ? 1 : 0);
  DsMap_AddIntChecked(map, "tags_truncated", d.tagsTruncated ? 1 : 0);
  DsMap_AddStringChecked(map, "tags", Field(d.tags).c_str());
  DsMap_AddInt64Checked(map, "handle_file", int64_t(d.file));
  DsMap_AddInt64Checked(map, "handle_preview_file", int64_t(d.previewFile));
  DsMap_AddStringChecked(map, "filename", Field(d.fileName).c_str());
  DsMap_AddIntChecked(map, "file_size", d.fileSize);
  DsMap_AddIntChecked(map, "preview_file_size", d.previewFileSize);
  DsMap_AddStringChecked(map, "url", Field(d.url).c_str());
  DsMap_AddRealChecked(map, "votes_up", d.votesUp);
  DsMap_AddRealChecked(map, "votes_down", d.votesDown);
  DsMap_AddRealChecked(map, "score", double(d.score));
  DsMap_AddRealChecked(map, "num_children", d.numChildren);
  // The low 32 bits of a Steam id are the account number: owner 0x0110000100000001 gives 1.
  DsMap_AddIntChecked(map, "account_id_owner", int32_t(uint32_t(d.owner & 0xFFFFFFFFu)));
}

// The answer to steam_ugc_request_item_details.
struct CRequestUGCDetailsResultHandler {
  // The number the script got from Steam_UGCRequestItemDetails, repeated in the event so that the
  // two can be matched.
  int32_t id = -1;
  // Posts an event on failure too, with result 0 and without the item's keys, so a waiting script
  // still hears of the end of its request.
  uint64_t operator()(const void* data, uint32_t size, bool ioFailure) const {
    // The result structure is large: it is read in place.
    SteamUGCRequestUGCDetailsResult_t* r = nullptr;
    // Kept off the stack and reused by the next answer on this thread. Old content cannot leak
    // into an event, because r stays null unless this call's read succeeds.
    static thread_local SteamUGCRequestUGCDetailsResult_t read;
    if (!ioFailure && Steam_ReadResult(data, size, &read)) r = &read;
    const int32_t result = r ? r->details.result : 0;
    const DSMapPair pairs[] = {{"id", double(id), nullptr},
                               {"event_type", 0, "ugc_item_details"},
                               {"result", double(result), nullptr},
                               {"cached_data", r && r->cachedData ? 1.0 : 0.0, nullptr}};
    // The count is given by hand and must match the rows of pairs.
    const int32_t map = DsMap_CreateFromPairs(4, pairs);
    // A result of 1 implies that r is set, since a null r gives 0 above. The details bring their
    // own "result" key, here with the same number.
    if (result == 1) Steam_FillUGCDetailsMap(map, r->details);
    Steam_PostEvent(map);
    return 0;
  }
};

// Builds the event of a finished query and then releases the query. The sent handle comes in
// beside the answer, so the release does not depend on the answer being readable.
uint64_t Steam_OnUGCQueryCompleted(int32_t id, uint64_t query, const void* data, uint32_t size, bool ioFailure) {
  // Zeroed because an I/O failure skips the read: the event then reports 0 results, 0 matching and
  // no cached data.
  SteamUGCQueryCompleted_t r{};
  const bool read = !ioFailure && Steam_ReadResult(data, size, &r);
  const int32_t result = read ? r.result : 0;
  const DSMapPair pairs[] = {{"id", double(id), nullptr},
                             {"event_type", 0, "ugc_query"},
                             {"result", double(result), nullptr},
                             {"num_results", double(r.resultsReturned), nullptr},
                             {"total_matching", double(r.totalMatchingResults), nullptr}};
  const int32_t map = DsMap_CreateFromPairs(5, pairs);
  DsMap_AddInt64Checked(map, "ugc_query_handle", int64_t(read ? r.query : query));
  DsMap_AddIntChecked(map, "cached_data", r.cachedData ? 1 : 0);
  // The "results_list" key exists only for a successful query with at least one item; otherwise it
  // is absent rather than an empty list.
  if (result == 1 && r.resultsReturned > 0) {
    const int32_t list = DsList_Create();
    // The map holds the list's handle, so the list can be attached first and filled afterwards.
    DsMap_AddListChecked(map, "results_list", list);
    static thread_local SteamUGCDetails_t details;
    for (uint32_t k = 0; k < r.resultsReturned; ++k) {
      // Cleared for each item, so that nothing of the previous one remains in the shared buffer.
      details = SteamUGCDetails_t{};
      // An item that cannot be fetched is left out, so the list may be shorter than "num_results"
      // and its positions may shift: if item 1 of 3 fails, entries 0 and 1 hold items 0 and 2.
      if (!Steam_Sdk().Ugc_GetQueryUGCResult(Ugc(), r.query, k, &details)) continue;
      const int32_t item = DsMap_CreateFromPairs(0, nullptr);
      Steam_FillUGCDetailsMap(item, details);
      DsList_AddMapChecked(list, item);
    }
  }
  // Must follow the loop, which reads the items out of the query. It runs on failure as well, and
  // the handle in the event no longer names a live query when the script sees it.
  Steam_Sdk().Ugc_ReleaseQueryUGCRequest(Ugc(), query);
  Steam_PostEvent(map);
  return 0;
}

// The answer to steam_ugc_send_query, for its query.
struct CQueryUGCResultHandler {
  int32_t id = -1;
  uint64_t query = 0;
  uint64_t operator()(const void* data, uint32_t size, bool ioFailure) const {
    return Steam_OnUGCQueryCompleted(id, query, data, size, ioFailure);
  }
};

}  // namespace

// Answers the request id that the event will carry, or -1 without the Workshop interface.
double Steam_UGCRequestItemDetails(uint64_t item, uint32_t maxAge) {
  if (!Ugc()) return -1;
  const int32_t id = Steam_TakeRequestId();
  // A zero call handle is never answered: no event for that id.
  Steam_AwaitCallResult(kSteamUGCRequestUGCDetailsResult, Steam_Sdk().Ugc_RequestUGCDetails(Ugc(), item, maxAge),
                        CRequestUGCDetailsResultHandler{id});
  return id;
}

uint64_t Steam_UGCCreateQueryUser(int32_t list, int32_t matching, int32_t sort, uint32_t page) {
  // The user interface is needed as well, because the account queried is that of the signed-in
  // user.
  if (!Ugc() || !Steam_Context().User) return 0;
  const uint32_t account = uint32_t(Steam_Sdk().User_GetSteamID(Steam_Context().User) & 0xFFFFFFFFu);
  // The creator app is left at 0 and the consumer app is the running game; the Ex form takes both,
  // and the account, from the caller.
  return Steam_Sdk().Ugc_CreateQueryUserUGCRequest(Ugc(), account, list, matching, sort, 0, Steam_AppId(), page);
}

uint64_t Steam_UGCCreateQueryUserEx(int32_t list, int32_t matching, int32_t sort, uint32_t page, uint32_t account,
                                    uint32_t creatorApp, uint32_t consumerApp) {
  if (!Ugc()) return 0;
  return Steam_Sdk().Ugc_CreateQueryUserUGCRequest(Ugc(), account, list, matching, sort, creatorApp, consumerApp, page);
}

uint64_t Steam_UGCCreateQueryAll(int32_t query, int32_t matching, uint32_t page) {
  if (!Ugc()) return 0;
  return Steam_Sdk().Ugc_CreateQueryAllUGCRequest(Ugc(), query, matching, 0, Steam_AppId(), page);
}

uint64_t Steam_UGCCreateQueryAllEx(int32_t query, int32_t matching, uint32_t page, uint32_t creatorApp,
                                   uint32_t consumerApp) {
  if (!Ugc()) return 0;
  return Steam_Sdk().Ugc_CreateQueryAllUGCRequest(Ugc(), query, matching, creatorApp, consumerApp, page);
}

// Changes a query between its creation and Steam_UGCSendQuery. Each option uses either text or
// number and ignores the other. The answer is 1 when Steam accepts the setting.
double Steam_UGCQuerySet(uint64_t query, SteamQueryOption option, const char* text, int32_t number) {
  if (!Ugc()) return 0;
  const SteamSdkEntries& e = Steam_Sdk();
  void* u = Ugc();
  // Stays false for an option without a case, which therefore answers 0.
  bool ok = false;
  switch (option) {
    case SteamQueryOption::CloudFileNameFilter:
      ok = e.Ugc_SetCloudFileNameFilter(u, query, text);
      break;
    case SteamQueryOption::MatchAnyTag:
      ok = e.Ugc_SetMatchAnyTag(u, query, number != 0);
      break;
    case SteamQueryOption::SearchText:
      ok = e.Ugc_SetSearchText(u, query, text);
      break;
    case SteamQueryOption::RankedByTrendDays:
      ok = e.Ugc_SetRankedByTrendDays(u, query, uint32_t(number));
      break;
    case SteamQueryOption::RequiredTag:
      // Tags add up, one per call, whereas the Set options replace their value. MatchAnyTag
      // decides whether one required tag is enough or all must be present.
      ok = e.Ugc_AddRequiredTag(u, query, text);
      break;
    case SteamQueryOption::ExcludedTag:
      ok = e.Ugc_AddExcludedTag(u, query, text);
      break;
    case SteamQueryOption::ReturnLongDescription:
      ok = e.Ugc_SetReturnLongDescription(u, query, number != 0);
      break;
    case SteamQueryOption::ReturnTotalOnly:
      ok = e.Ugc_SetReturnTotalOnly(u, query, number != 0);
      break;
    case SteamQueryOption::AllowCachedResponse:
      ok = e.Ugc_SetAllowCachedResponse(u, query, uint32_t(number));
      break;
  }
  return ok ? 1 : 0;
}

// The handler carries the query along with the id, so the answer both reports the handle and
// releases it. A script must not use the query again once its event has arrived.
double Steam_UGCSendQuery(uint64_t query) {
  if (!Ugc()) return -1;
  const int32_t id = Steam_TakeRequestId();
  // A zero call handle is never answered: no event for that id, and the query stays unreleased.
  Steam_AwaitCallResult(kSteamUGCQueryCompleted, Steam_Sdk().Ugc_SendQueryUGCRequest(Ugc(), query),
                        CQueryUGCResultHandler{id, query});
  return id;
}
