// The engine side of the scripts' HTTP requests: records of the request list, fed by the
// platform's HTTP client.
#include "buffer/Buffer_Http.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Console.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// The table is kept by pointer, so it must outlive its use here. While it is null, each request
// completes as failed.
const HttpClientOps* g_client = nullptr;
// The Async_PassCount value of the last poll; it is compared with the current count to hold the
// client to one poll a pass.
uint64_t g_lastPoll = 0;
// Limit in bytes for an answer held in memory; answers streamed to a file are held to kHttpMaxFile
// instead.
size_t g_maxBody = kHttpMaxBody;

constexpr int32_t kInitialCapacity = 128 * 1024;

// The poll callback of every HTTP record: the client is polled once per pass, by the first
// HTTP record the pass meets.
void PollClient(HTTP_REQ_CONTEXT*) {
  if (g_lastPoll == Async_PassCount) return;
  // Noted before the poll, so a call that comes back here during the poll returns at once.
  g_lastPoll = Async_PassCount;
  if (g_client && g_client->poll) g_client->poll();
}

// The client knows a request only by its id. A record that has left the list gives null, and the
// callers then drop the news.
HTTP_REQ_CONTEXT* FindRecord(int32_t id) {
  for (HTTP_REQ_CONTEXT* r = AsyncRequestHead; r; r = r->next)
    if (r->id == id) return r;
  return nullptr;
}

// A request that cannot be carried out completes as a failed one: no status, the body "unknown
// error".
void Fail(int32_t id) {
  static const char kUnknown[] = "unknown error";
  // The null URL leaves the record's own in place. The record is only marked complete here; its
  // completion is left to the asynchronous pass, so the caller still gets an id and a later
  // answer.
  LoadSave_HttpCompleted(reinterpret_cast<const uint8_t*>(kUnknown), sizeof kUnknown - 1, 0, "", id, nullptr, true);
}

// Hands a transfer to the client.
void Send(const HttpTransferRequest& request) {
  // No client, no start function and a refused start all end the same way. The record must already
  // be in the list, because Fail finds it by id.
  if (!g_client || !g_client->start || !g_client->start(request)) Fail(request.id);
}

// Makes the record (its answer streamed into the file at `path` when one is given). When the file
// cannot be made the record is complete already, as failed.
HTTP_REQ_CONTEXT* MakeRecord(const char* url, AsyncCompletionFn completion, AsyncRecordFn cleanup, void* userData,
                             const std::string* path = nullptr) {
  // Linked at the head of the list by its constructor. A file record reserves no memory, as its
  // bytes go to the writer.
  auto* record = new HTTP_REQ_CONTEXT(url, path ? 0 : kInitialCapacity, completion, cleanup, userData, false);
  record->perFrame = PollClient;
  if (path) {
    record->file = new LoadSaveWriter();
    if (!record->file->Open(*path)) Fail(record->id);
  }
  return record;
}

// Means a failure only straight after MakeRecord, before anything was sent: later a successful
// transfer has this state too.
bool Failed(const HTTP_REQ_CONTEXT* record) { return record->state == kAsyncComplete; }

}  // namespace

void Http_InstallClient(const HttpClientOps* ops) { g_client = ops; }

void HttpGetM(const char* url, int32_t id) {
  HttpTransferRequest request;
  request.id = id;
  request.url = url;
  request.progress = true;
  Send(request);
}

void HttpPostM(const char* url, const char* postText, int32_t id) {
  HttpTransferRequest request;
  request.id = id;
  request.url = url;
  request.method = "POST";
  request.body = reinterpret_cast<const uint8_t*>(postText ? postText : "");
  // A null text is sent as an empty body of length 0.
  request.bodyLength = postText ? std::strlen(postText) : 0;
  request.formPost = true;
  Send(request);
}

void HttpRequestM(const char* url, const char* method, const char* headerText, const uint8_t* body, size_t bodyLength,
                  int32_t id) {
  HttpTransferRequest request;
  request.id = id;
  request.url = url;
  request.method = method;
  request.headerText = headerText;
  request.body = body;
  // A null body forces the length to 0, whatever the caller passed.
  request.bodyLength = body ? bodyLength : 0;
  Send(request);
}

int32_t LoadSave_HttpGet(const char* url, AsyncCompletionFn completion, AsyncRecordFn cleanup, void* userData) {
  HTTP_REQ_CONTEXT* record = MakeRecord(url, completion, cleanup, userData);
  // Read before the transfer starts, so the record is not touched again once the client has had
  // control.
  const int32_t id = record->id;
  HttpGetM(url, id);
  return id;
}

// 0 brings back the default. The cap at INT32_MAX keeps the size within the 32-bit received count.
void Http_SetMaxBody(size_t bytes) { g_maxBody = bytes > 0 ? std::min(bytes, size_t(INT32_MAX)) : kHttpMaxBody; }

int32_t LoadSave_HttpGetFile(const char* url, const std::string& path, AsyncCompletionFn completion,
                             AsyncRecordFn cleanup, void* userData) {
  HTTP_REQ_CONTEXT* record = MakeRecord(url, completion, cleanup, userData, &path);
  const int32_t id = record->id;
  // When the file could not be opened the record is already complete, so nothing is sent; the id
  // is still returned and the failure arrives through the pass.
  if (!Failed(record)) HttpGetM(url, id);
  return id;
}

int32_t LoadSave_HttpPost(const char* url, const char* body, AsyncCompletionFn completion, AsyncRecordFn cleanup,
                          void* userData) {
  HTTP_REQ_CONTEXT* record = MakeRecord(url, completion, cleanup, userData);
  const int32_t id = record->id;
  HttpPostM(url, body, id);
  return id;
}

int32_t LoadSave_HttpRequest(const char* url, const char* method, const char* headerText, const uint8_t* body,
                             size_t bodyLength, AsyncCompletionFn completion, AsyncRecordFn cleanup, void* userData) {
  HTTP_REQ_CONTEXT* record = MakeRecord(url, completion, cleanup, userData);
  const int32_t id = record->id;
  HttpRequestM(url, method, headerText, body, bodyLength, id);
  return id;
}

// False tells the client that the bytes were not taken: the id is unknown, the record is complete,
// a limit is passed or the file write failed. A refusal does not complete the record;
// LoadSave_HttpCompleted does that.
bool LoadSave_HttpReceived(int32_t id, const uint8_t* bytes, size_t length) {
  HTTP_REQ_CONTEXT* r = FindRecord(id);
  if (!r || r->state == kAsyncComplete) return false;
  if (r->file) {
    // Compared with the room left, so no sum of the two sizes can overflow. A piece that does not
    // fit is refused whole.
    if (int64_t(length) > kHttpMaxFile - r->file->Written()) {
      DebugConsole->Output("HTTP request %d: the answer is larger than %lld bytes, refused\n", id,
                           static_cast<long long>(kHttpMaxFile));
      return false;
    }
    if (!r->file->Write(bytes, int64_t(length))) return false;
    r->received = int32_t(r->file->Written());
    return true;
  }
  // The min keeps the unsigned subtraction from wrapping when the limit was lowered below what is
  // already held: with a limit of 100 and 150 bytes held, the room is 100 - 100 = 0, not a huge
  // number.
  if (length > g_maxBody - std::min(g_maxBody, r->data.size())) {
    DebugConsole->Output(
        "HTTP request %d: the answer is larger than %d bytes, refused (http_get_file keeps it in a "
        "file)\n",
        id, int(g_maxBody));
    return false;
  }
  r->data.insert(r->data.end(), bytes, bytes + length);
  r->received = int32_t(r->data.size());
  return true;
}

void LoadSave_HttpProgress(int32_t id, int64_t contentLength) {
  HTTP_REQ_CONTEXT* r = FindRecord(id);
  if (!r || r->state == kAsyncComplete) return;
  // Set before the length is checked, so a transfer of unknown length also counts as in progress.
  r->state = kAsyncInProgress;
  // A length that is negative or does not fit 32 bits leaves expectedLength as it was, -1 on a new
  // record.
  if (contentLength < 0 || contentLength > int64_t(INT32_MAX)) return;
  r->expectedLength = int32_t(contentLength);
  // (One byte more: the text completion ends the bytes with a zero where they lie.)
  if (!r->file && contentLength <= kHttpMaxReserve) r->data.reserve(size_t(contentLength) + 1);
}

void LoadSave_HttpCompleted(const uint8_t* data, size_t length, int32_t status, const char* headerText, int32_t id,
                            const char* finalUrl, bool failed) {
  for (HTTP_REQ_CONTEXT* r = AsyncRequestHead; r; r = r->next) {
    if (r->id != id) continue;
    r->state = kAsyncComplete;
    r->httpStatus = status;
    r->failed = failed;
    if (CDS_Map* headers = DsMap_Get(r->headerMap)) {
      Http_ForEachHeader(headerText, false, [&](std::string_view name, std::string_view value) {
        // The views need not end in a zero, and AddNamed is given C strings, hence the copies.
        const std::string n(name), v(value);
        headers->AddNamed(n.c_str(), 0.0, v.c_str());
      });
    }
    if (finalUrl) r->url = finalUrl;
    // Null data keeps the bytes gathered by LoadSave_HttpReceived; otherwise they are replaced,
    // not added to. Here an oversized body is cut to the limit: 120 bytes with a limit of 100
    // leave the first 100.
    if (data) {
      const size_t n = std::min(length, g_maxBody);
      r->data.assign(data, data + n);
    }
    r->received = int32_t(r->data.size());
  }
}
