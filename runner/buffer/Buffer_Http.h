// HTTP requests of the scripts as records of the asynchronous request list. The engine makes the
// record and hands the transfer to the platform's HTTP client (installed by the application
// layer), which reports the bytes, the progress and the end of each transfer by the record's id
// on the main thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/Buffer_AsyncList.h"

// One transfer as the engine asks for it.
struct HttpTransferRequest {
  int32_t id = -1;
  const char* url = nullptr;
  // Null: the client's default (GET, or POST when a body is given with formPost).
  const char* method = nullptr;
  // Lines of "name: value" each ended by CR LF; null for none.
  const char* headerText = nullptr;
  // The body, sent whole (it may hold zero bytes); null for none.
  const uint8_t* body = nullptr;
  size_t bodyLength = 0;
  // Sent as a form post ("Content-Type" "application/x-www-form-urlencoded").
  bool formPost = false;
  // The transfer reports its progress (the record goes to state 3 while bytes arrive).
  bool progress = false;
};

// What the platform's HTTP client offers: start a transfer (false when it cannot start), and poll
// every running transfer without blocking.
struct HttpClientOps {
  bool (*start)(const HttpTransferRequest& request) = nullptr;
  void (*poll)() = nullptr;
};
// Installs the client (null: none; every request then fails at once).
void Http_InstallClient(const HttpClientOps* ops);

// The platform's entry points, called by the request starters right after they made the record of
// request `id`: each hands its transfer to the client, which reports it back by that id. A transfer
// the client cannot start completes at once as failed (the body "unknown error"). A GET reports its
// progress; a POST sends the text as a form; a request sends the method, the "name: value" lines of
// the header text and the body as given (a body of bytes, as a buffer may hold zero bytes).
void HttpGetM(const char* url, int32_t id);
void HttpPostM(const char* url, const char* postText, int32_t id);
void HttpRequestM(const char* url, const char* method, const char* headerText, const uint8_t* body, size_t bodyLength,
                  int32_t id);

// The largest body a transfer may keep in memory (a larger one fails, with a console line), the
// largest announced length that reserves memory ahead of the bytes, and the largest file a transfer
// into a file may write.
constexpr size_t kHttpMaxBody = size_t(64) << 20;
constexpr int64_t kHttpMaxReserve = int64_t(64) << 20;
constexpr int64_t kHttpMaxFile = int64_t(INT32_MAX);
// Sets the in-memory limit (0: back to kHttpMaxBody); tests reach it with small answers.
void Http_SetMaxBody(size_t bytes);

// Request starters: a record with a 128 KB data block at the head of the list, handed to the
// client; the request id.
int32_t LoadSave_HttpGet(const char* url, AsyncCompletionFn completion, AsyncRecordFn cleanup, void* userData);
// A GET whose answer streams into a file at a mapped path (folders made first) as it arrives; the
// completion commits it (LoadSaveWriter::Commit on the record's file). A file that cannot be made
// fails the request at once.
int32_t LoadSave_HttpGetFile(const char* url, const std::string& path, AsyncCompletionFn completion,
                             AsyncRecordFn cleanup, void* userData);
int32_t LoadSave_HttpPost(const char* url, const char* body, AsyncCompletionFn completion, AsyncRecordFn cleanup,
                          void* userData);
int32_t LoadSave_HttpRequest(const char* url, const char* method, const char* headerText, const uint8_t* body,
                             size_t bodyLength, AsyncCompletionFn completion, AsyncRecordFn cleanup, void* userData);

// Called by the client. Bytes of the answer: appended to the record's data; false (the transfer
// is then to be abandoned) when no record has the id or the body would pass the in-memory limit.
bool LoadSave_HttpReceived(int32_t id, const uint8_t* bytes, size_t length);
// Progress of a transfer that reports it: state 1 becomes 3; an announced length (-1 none) is
// noted and, up to kHttpMaxReserve, reserves memory for the bytes still to come.
void LoadSave_HttpProgress(int32_t id, int64_t contentLength);
// The end of a transfer: every record with the id becomes complete with the status, the headers
// (lines of "name: value" ended by CR LF; the first of a repeated name stays) and, when given,
// the final URL. Data, when given, replaces the bytes received. A failed transfer is marked so.
void LoadSave_HttpCompleted(const uint8_t* data, size_t length, int32_t status, const char* headerText, int32_t id,
                            const char* finalUrl, bool failed);

// Splits a header text into name and value pairs: pieces between CR LF, the name before the first
// ": " and the value after it; pieces without ": " and pieces holding a lone CR or LF are refused.
// The headers a request sends (`request`) take only pieces that split into exactly two parts: a
// piece holding ": " twice is refused too. A response's header keeps the rest of its line.
template <class Fn>
void Http_ForEachHeader(const char* text, bool request, Fn fn) {
  if (!text) return;
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view piece = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    if (piece.find_first_of("\r\n") != std::string_view::npos) continue;
    const size_t colon = piece.find(": ");
    if (colon == std::string_view::npos) continue;
    if (request && piece.find(": ", colon + 2) != std::string_view::npos) continue;
    fn(piece.substr(0, colon), piece.substr(colon + 2));
  }
}
