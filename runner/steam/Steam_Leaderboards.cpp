// Leaderboards: the table of names asked for, posts and downloads parked until a name's handle is
// known, the uploads and downloads with their events, and the entries text of a download.
#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "buffer/Buffer_AsyncList.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "platform/Platform_Console.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_Services.h"
#include "support/Support_Base64.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

constexpr int32_t kMaxEntries = 100, kMaxDetails = 64, kMaxDetailBytes = 256;

struct LeaderboardRecord {
  uint64_t handle = 0;
  std::string name;
  bool found = false;
  bool createRequested = false;
};

struct PendingLeaderboardRequest {
  std::string name;
  bool isUpload = false;
  int32_t type = 0;
  int32_t score = 0;
  int32_t start = 0, end = 0;
  int32_t downloadId = -1;  // the download's request id
  int32_t postId = 0;
  std::vector<int32_t> details;
};

// A download's request, holding its result until its completion builds the event.
struct LeaderboardDownloadResult {
  bool filled = false;
  std::string name;
  std::vector<SteamLeaderboardEntry> entries;
};
int32_t Steam_LeaderboardDownloadComplete(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);
struct LeaderboardDownload : HTTP_REQ_CONTEXT {
  LeaderboardDownload() : HTTP_REQ_CONTEXT(nullptr, 0, Steam_LeaderboardDownloadComplete, nullptr, nullptr, false) {}
  LeaderboardDownloadResult result;
};

struct Leaderboards {
  std::vector<LeaderboardRecord> table;
  std::list<PendingLeaderboardRequest> parked;  // newest first
  int32_t nextPostId = 1;
};
Leaderboards g_boards;

void* Stats() { return Steam_Context().UserStats; }
bool LoggedOn() { return Steam_Context().User && Steam_Sdk().User_BLoggedOn(Steam_Context().User); }

LeaderboardRecord* Find(const std::string& name) {
  for (LeaderboardRecord& b : g_boards.table)
    if (b.name == name) return &b;
  return nullptr;
}

void RemoveBoard(const std::string& name) {
  for (size_t k = 0; k < g_boards.table.size(); ++k)
    if (g_boards.table[k].name == name) {
      g_boards.table[k] = std::move(g_boards.table.back());
      g_boards.table.pop_back();
      return;
    }
}

std::string BoardName(uint64_t handle) {
  const char* name = Stats() ? Steam_Sdk().UserStats_GetLeaderboardName(Stats(), handle) : nullptr;
  return name ? std::string(name, strnlen(name, kLeaderboardNameLimit)) : std::string();
}

// The download request of that id, when it is still in the list.
LeaderboardDownload* Request(int32_t id) {
  for (HTTP_REQ_CONTEXT* r = AsyncRequestHead; r; r = r->next)
    if (r->id == id && r->completion == Steam_LeaderboardDownloadComplete) return static_cast<LeaderboardDownload*>(r);
  return nullptr;
}

// Ends a download: status -1 for a failure, 1 with its result filled.
void CompleteDownload(int32_t id, int32_t status) {
  if (LeaderboardDownload* r = Request(id)) {
    r->httpStatus = status;
    r->state = kAsyncComplete;
  }
}

int32_t Steam_LeaderboardDownloadComplete(HTTP_REQ_CONTEXT* record, void*, int32_t* mapIndex) {
  const LeaderboardDownloadResult* result = &static_cast<LeaderboardDownload*>(record)->result;
  if (record->httpStatus < 0 || !result->filled) {
    const DSMapPair pairs[] = {{"event_type", 0, "leaderboard_download"},
                               {"id", double(record->id), nullptr},
                               {"status", -1, nullptr},
                               {"lb_name", 0, nullptr},
                               {"num_entries", 0, nullptr},
                               {"entries", 0, nullptr}};
    *mapIndex = DsMap_CreateFromPairs(6, pairs);
    return ev_async_steam;
  }
  const std::string text = Steam_LeaderboardEntriesText(result->entries);
  const DSMapPair pairs[] = {{"event_type", 0, "leaderboard_download"},
                             {"id", double(record->id), nullptr},
                             {"status", 0, nullptr},
                             {"lb_name", 0, result->name.c_str()},
                             {"num_entries", double(result->entries.size()), nullptr},
                             {"entries", 0, text.c_str()}};
  *mapIndex = DsMap_CreateFromPairs(6, pairs);
  return ev_async_steam;
}

void PostUploadEvent(const std::string& name, bool success, bool updated, int32_t postId, int32_t score) {
  const DSMapPair pairs[] = {{"event_type", 0, "leaderboard_upload"},   {"lb_name", 0, name.c_str()},
                             {"success", success ? 1.0 : 0.0, nullptr}, {"updated", updated ? 1.0 : 0.0, nullptr},
                             {"post_id", double(postId), nullptr},      {"score", double(score), nullptr}};
  Steam_PostEvent(DsMap_CreateFromPairs(6, pairs));
}

// The answer to a post; without one (an IO failure) the board and score it was sent with stand in.
uint64_t Steam_OnLeaderboardScoreUploaded(int32_t postId, uint64_t board, int32_t score, const void* data,
                                          uint32_t size, bool ioFailure) {
  LeaderboardScoreUploaded_t r{};
  r.leaderboard = board;
  r.score = score;
  const bool read = !ioFailure && Steam_ReadResult(data, size, &r);
  const std::string name = BoardName(r.leaderboard);
  bool success = false, updated = false;
  if (!read) {
    DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", r.score, name.c_str());
  } else if (r.success) {
    DebugConsole->Output(r.scoreChanged ? "uploaded score %d to lb %s - score was updated\n"
                                        : "uploaded score %d to lb %s - score was not updated\n",
                         r.score, name.c_str());
    success = true;
    updated = r.scoreChanged != 0;
  } else {
    DebugConsole->Output("Failed to upload score %d to \"%s\"\n", r.score, name.c_str());
  }
  PostUploadEvent(name, success, updated, postId, r.score);
  return 0;
}

// The answer to one post, with its post id, leaderboard and score.
struct CLeaderboardUploadHandler {
  int32_t postId;
  uint64_t board;
  int32_t score;
  uint64_t operator()(const void* data, uint32_t size, bool ioFailure) const {
    return Steam_OnLeaderboardScoreUploaded(postId, board, score, data, size, ioFailure);
  }
};

// Sends a post; a call the SDK does not take is answered at once as a failed upload.
void Upload(uint64_t handle, int32_t method, int32_t score, const std::vector<int32_t>& details, int32_t postId) {
  const uint64_t call = Steam_Sdk().UserStats_UploadLeaderboardScore(
      Stats(), handle, method, score, details.empty() ? nullptr : details.data(), int32_t(details.size()));
  Steam_AwaitOrFail(kLeaderboardScoreUploaded, call, CLeaderboardUploadHandler{postId, handle, score});
}

uint64_t Steam_OnLeaderboardScoresDownloaded(int32_t id, const void* data, uint32_t size, bool ioFailure) {
  LeaderboardDownload* request = Request(id);
  if (!request) {
    DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
    return 0;
  }
  LeaderboardScoresDownloaded_t r{};
  if (ioFailure || !Steam_ReadResult(data, size, &r)) {
    DebugConsole->Output("Download leaderboard scores: IO Failure\n");
    CompleteDownload(id, -1);
    return 0;
  }
  LeaderboardDownloadResult* result = &request->result;
  const int32_t count = r.entryCount < 0 ? 0 : r.entryCount > kMaxEntries ? kMaxEntries : r.entryCount;
  result->name = BoardName(r.leaderboard);
  DebugConsole->Output("got scores for lb:%s %d entries\n", result->name.c_str(), count);
  for (int32_t k = 0; k < count; ++k) {
    // Every entry of the count is kept; one the SDK does not fill stays as it was made, all zero.
    LeaderboardEntry_t entry{};
    int32_t details[kMaxDetails] = {};
    if (!Steam_Sdk().UserStats_GetDownloadedLeaderboardEntry(Stats(), r.entries, k, &entry, details, kMaxDetails)) {
      entry = LeaderboardEntry_t{};
      std::fill(std::begin(details), std::end(details), 0);
    }
    const int32_t n = entry.details < 0 ? 0 : entry.details > kMaxDetails ? kMaxDetails : entry.details;
    const char* persona =
        Steam_Context().Friends ? Steam_Sdk().Friends_GetFriendPersonaName(Steam_Context().Friends, entry.user) : "";
    result->entries.push_back({persona ? persona : "", entry.score, entry.globalRank, {details, details + n}});
  }
  result->filled = true;
  CompleteDownload(id, 1);
  return 0;
}

// The answer to one download, with its request id.
struct CLeaderboardDownloadHandler {
  int32_t id;
  uint64_t operator()(const void* data, uint32_t size, bool ioFailure) const {
    return Steam_OnLeaderboardScoresDownloaded(id, data, size, ioFailure);
  }
};

void Download(uint64_t handle, int32_t type, int32_t start, int32_t end, int32_t id) {
  const uint64_t call = Steam_Sdk().UserStats_DownloadLeaderboardEntries(Stats(), handle, type, start, end);
  Steam_AwaitOrFail(kLeaderboardScoresDownloaded, call, CLeaderboardDownloadHandler{id});
}

// Sends a parked request to its leaderboard, now known by its handle.
void Steam_SendLeaderboardRequest(const PendingLeaderboardRequest& request, uint64_t handle) {
  const std::string name = BoardName(handle);
  if (request.isUpload) {
    DebugConsole->Output("Sending queued LB post: %s, %d \n", name.c_str(), request.score);
    Upload(handle, 1, request.score, request.details, request.postId);
  } else {
    DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", name.c_str(), request.downloadId, request.type,
                         request.start, request.end);
    Download(handle, request.type, request.start, request.end, request.downloadId);
  }
}

void Steam_SendPendingLeaderboardRequests() {
  for (auto it = g_boards.parked.begin(); it != g_boards.parked.end();) {
    const LeaderboardRecord* board = Find(it->name);
    if (!board || !board->found) {
      ++it;
      continue;
    }
    Steam_SendLeaderboardRequest(*it, board->handle);
    it = g_boards.parked.erase(it);
  }
}

void Steam_FailPendingLeaderboardRequests(const std::string& name) {
  for (auto it = g_boards.parked.begin(); it != g_boards.parked.end();) {
    if (it->name != name) {
      ++it;
      continue;
    }
    if (!it->isUpload) CompleteDownload(it->downloadId, -1);
    it = g_boards.parked.erase(it);
  }
}

// The name is not known to the SDK (or cannot be asked for): its parked requests fail, and the name
// may be asked for again.
void GiveUp(const std::string& name) {
  Steam_FailPendingLeaderboardRequests(name);
  RemoveBoard(name);
}

uint64_t AskAgain(const std::string& name, bool create, int32_t sort, int32_t display) {
  return create ? Steam_Sdk().UserStats_FindOrCreateLeaderboard(Stats(), name.c_str(), sort, display)
                : Steam_Sdk().UserStats_FindLeaderboard(Stats(), name.c_str());
}

// One find or find-or-create of a name, asked again after every IO failure.
struct CLeaderboardFindHandler {
  std::string name;
  bool create;
  int32_t sort, display;
};

uint64_t Steam_OnLeaderboardFind(CLeaderboardFindHandler& f, const void* data, uint32_t size, bool ioFailure) {
  LeaderboardRecord* board = Find(f.name);
  if (!board) {
    DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", f.name.c_str());
    return 0;
  }
  LeaderboardFindResult_t r{};
  if (ioFailure || !Steam_ReadResult(data, size, &r)) {
    // Asked again, however often the answer fails: the same handler waits for the new call. Only a
    // call the SDK does not take (its handle 0: no answer would ever come) gives the name up.
    DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", f.name.c_str());
    if (const uint64_t next = AskAgain(f.name, f.create, f.sort, f.display)) return next;
    DebugConsole->Output("Failed to find leaderboard \"%s\"\n", f.name.c_str());
    GiveUp(f.name);
    return 0;
  }
  if (r.found) {
    DebugConsole->Output("found leaderboard: %s\n", f.name.c_str());
    board->handle = r.leaderboard;
    board->found = true;
    Steam_SendPendingLeaderboardRequests();
  } else {
    DebugConsole->Output("Failed to find leaderboard \"%s\"\n", f.name.c_str());
    GiveUp(f.name);
  }
  return 0;
}

// Waits for the answer of a find; when it never comes, the name's parked requests fail.
void AwaitFind(const std::string& name, bool create, int32_t sort, int32_t display, uint64_t call) {
  auto find = std::make_shared<CLeaderboardFindHandler>(CLeaderboardFindHandler{name, create, sort, display});
  Steam_AwaitOrFail(kLeaderboardFindResult, call,
                    [find](const void* d, uint32_t s, bool io) { return Steam_OnLeaderboardFind(*find, d, s, io); });
}

// The handle of a name when it is known; otherwise asks for it (once) and answers false.
bool Steam_FindLeaderboard(const std::string& name, uint64_t* handle) {
  if (const LeaderboardRecord* board = Find(name)) {
    *handle = board->handle;
    return board->found;
  }
  g_boards.table.push_back({0, name, false, false});
  AwaitFind(name, false, 0, 0, Steam_Sdk().UserStats_FindLeaderboard(Stats(), name.c_str()));
  return false;
}

bool NameFits(const char* name) {
  if (name && std::strlen(name) < kLeaderboardNameLimit) return true;
  DebugConsole->Output("LeaderboardRecord name too long (%d bytes or more): %.40s...\n", int(kLeaderboardNameLimit),
                       name ? name : "");
  return false;
}

// Appends a name inside JSON quotes: quotes, backslashes and control characters escaped.
void AppendEscaped(std::string& out, const std::string& name) {
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += char(c);
    }
  }
}

// Whether a request for the name may go to the SDK: the interface is there, the user is logged on
// (else the refusal line) and the name fits.
bool MayAsk(const char* name, const char* refusal) {
  if (!Stats()) return false;
  if (!LoggedOn()) {
    DebugConsole->Output("%s", refusal);
    return false;
  }
  return NameFits(name);
}

// The detail values of a post: up to 256 bytes from the start of the buffer, to its read/write
// position, as int32 values (the last padded with zero bytes); none for no buffer (-1).
std::vector<int32_t> DetailsOf(int32_t buffer) {
  std::vector<int32_t> details;
  if (buffer < 0) return details;
  IBuffer* b = Buffer_Get(buffer);
  if (!b) {
    DebugConsole->Output("buffer index %d does not exist - no data will be uploaded\n", buffer);
    return details;
  }
  int64_t length = b->Position();
  if (length > kMaxDetailBytes) {
    DebugConsole->Output("steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
                         int32_t(length));
    length = kMaxDetailBytes;
  }
  if (length > b->Size()) length = b->Size();
  if (length <= 0 || !b->Data()) return details;
  uint8_t area[kMaxDetailBytes] = {};
  std::memcpy(area, b->Data(), size_t(length));
  details.resize(size_t((length + 3) / 4));
  std::memcpy(details.data(), area, details.size() * 4);
  return details;
}

}  // namespace

std::string Steam_LeaderboardEntriesText(const std::vector<SteamLeaderboardEntry>& entries) {
  std::string text = "{\n\"entries\": [\n";
  for (size_t k = 0; k < entries.size(); ++k) {
    const SteamLeaderboardEntry& e = entries[k];
    text += "{ \"name\":\"";
    AppendEscaped(text, e.name);
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "\" , \"score\":%d , \"rank\":%d", e.score, e.rank);
    text += numbers;
    if (!e.details.empty()) {
      const int bytes = int(e.details.size() * 4);
      std::string encoded(size_t(4 * (bytes / 3 + 1) + 1), '\0');
      Base64Encode(e.details.data(), bytes, encoded.data());
      text += ", \"data\":\"";
      text += encoded.c_str();
      text += "\"";
    }
    text += " }";
    text += k + 1 < entries.size() ? ",\n" : "\n";
  }
  text += "]}";
  return text;
}

// The handle of a name when it is known; otherwise asks for it to be found or made (once) and
// answers false.
bool Steam_FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display, uint64_t* handle) {
  LeaderboardRecord* board = Find(name);
  if (board && board->found) {
    *handle = board->handle;
    return true;
  }
  if (board && board->createRequested) return false;
  if (board)
    board->createRequested = true;
  else
    g_boards.table.push_back({0, name, false, true});
  AwaitFind(name, true, sort, display, Steam_Sdk().UserStats_FindOrCreateLeaderboard(Stats(), name, sort, display));
  return false;
}

double Steam_CreateLeaderboard(const char* name, int32_t sort, int32_t display) {
  if (!MayAsk(name, "Create leaderboard failed: must be logged on\n")) return 0;
  uint64_t handle = 0;
  Steam_FindOrCreateLeaderboard(name, sort, display, &handle);
  return 1;
}

double Steam_UploadScore(const char* name, int32_t score, int32_t buffer, bool force) {
  if (!MayAsk(name, "Upload score failed: must be logged on\n")) return -1;
  std::vector<int32_t> details = DetailsOf(buffer);
  const int32_t postId = g_boards.nextPostId++;
  uint64_t handle = 0;
  if (Steam_FindLeaderboard(name, &handle)) {
    Upload(handle, force ? 2 : 1, score, details, postId);
  } else if (Find(name)) {
    PendingLeaderboardRequest p;
    p.name = name;
    p.isUpload = true;
    p.score = score;
    p.postId = postId;
    p.details = std::move(details);
    g_boards.parked.push_front(std::move(p));
  }
  return postId;
}

namespace {

// A download of a range of entries (type 0 global, 1 around the user, 2 the user's friends).
double DownloadScores(const char* name, int32_t type, int32_t start, int32_t end) {
  if (!MayAsk(name, "Download scores failed: must be logged on\n")) return -1;
  auto* request = new LeaderboardDownload;
  const int32_t id = request->id;
  uint64_t handle = 0;
  if (Steam_FindLeaderboard(name, &handle)) {
    Download(handle, type, start, end, id);
  } else if (Find(name)) {
    PendingLeaderboardRequest p;
    p.name = name;
    p.type = type;
    p.start = start;
    p.end = end;
    p.downloadId = id;
    g_boards.parked.push_front(std::move(p));
  } else {
    CompleteDownload(id, -1);  // the name could not even be asked for
  }
  return id;
}

}  // namespace

double Steam_DownloadScores(const char* name, int32_t start, int32_t end) {
  return DownloadScores(name, 0, start, end);
}
double Steam_DownloadScoresAroundUser(const char* name, int32_t start, int32_t end) {
  return DownloadScores(name, 1, start, end);
}
double Steam_DownloadFriendsScores(const char* name) { return DownloadScores(name, 2, 0, 0); }

std::vector<SteamLeaderboardView> Steam_Leaderboards() {
  std::vector<SteamLeaderboardView> out;
  for (const LeaderboardRecord& b : g_boards.table) out.push_back({b.name, b.found, b.createRequested, b.handle});
  return out;
}

int32_t Steam_ParkedLeaderboardRequests() { return int32_t(g_boards.parked.size()); }

void Steam_Leaderboards_Free() {
  for (const PendingLeaderboardRequest& p : g_boards.parked)
    if (!p.isUpload) CompleteDownload(p.downloadId, -1);
  g_boards = Leaderboards{};
}
