// The package download and the scripts' HTTP requests over libcurl.
#include "Shell_Http.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buffer/Buffer_Http.h"
#include "platform/Platform_Console.h"
#include "run/Run_Engine.h"

namespace {

CURLM* g_multi = nullptr;
CURL* g_easy = nullptr;
FILE* g_file = nullptr;
std::string g_destination;

size_t WriteBody(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file));
}

void Finish(bool ok, const char* error) {
  if (g_multi && g_easy) curl_multi_remove_handle(g_multi, g_easy);
  if (g_easy) curl_easy_cleanup(g_easy);
  g_easy = nullptr;
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  if (!ok) std::remove(g_destination.c_str());
  Engine_DownloadFinished(ok, error);
}

}  // namespace

bool Shell_Http_Start(const char* url, const char* destination) {
  Shell_Http_Cancel();
  if (!g_multi) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    g_multi = curl_multi_init();
  }
  g_destination = destination ? destination : "";
  g_file = std::fopen(g_destination.c_str(), "wb");
  if (!g_file || !g_multi) return false;
  g_easy = curl_easy_init();
  curl_easy_setopt(g_easy, CURLOPT_URL, url);
  curl_easy_setopt(g_easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(g_easy, CURLOPT_WRITEDATA, g_file);
  curl_easy_setopt(g_easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(g_easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(g_easy, CURLOPT_NOSIGNAL, 1L);
  // A server that stops sending (or trickles) ends the download rather than holding the launch.
  curl_easy_setopt(g_easy, CURLOPT_LOW_SPEED_LIMIT, kHttpLowSpeedBytes);
  curl_easy_setopt(g_easy, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_multi_add_handle(g_multi, g_easy);
  return true;
}

void Shell_Http_Cancel() {
  if (!g_easy) return;
  if (g_multi) curl_multi_remove_handle(g_multi, g_easy);
  curl_easy_cleanup(g_easy);
  g_easy = nullptr;
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void Shell_Http_Poll() {
  if (!g_multi || !g_easy) return;
  int running = 0;
  curl_multi_perform(g_multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(g_multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode result = message->data.result;
    Finish(result == CURLE_OK, result == CURLE_OK ? nullptr : curl_easy_strerror(result));
    return;
  }
}

// ---- The scripts' requests ----

namespace {

// One running transfer; its easy handle belongs to the requests' multi handle.
struct Transfer {
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
  int32_t id = -1;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::vector<uint8_t> body;  // the request body, sent whole
  std::string responseHeaders;
  bool progress = false;
  bool started = false;  // the first bytes of the body have arrived
};

CURLM* g_requests = nullptr;
std::vector<std::unique_ptr<Transfer>> g_transfers;
long g_stallSeconds = 30;
long g_deadlineSeconds = 600;

// Keeps the header lines of the last answer (a redirect starts a new answer) as "name: value"
// lines ended by CR LF.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.compare(0, 5, "HTTP/") == 0) {
    t->responseHeaders.clear();
    return n;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return n;
  size_t value = colon + 1;
  while (value < line.size() && (line[value] == ' ' || line[value] == '\t')) ++value;
  t->responseHeaders.append(line, 0, colon).append(": ").append(line, value, std::string::npos).append("\r\n");
  return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->progress && !t->started) {
    curl_off_t length = -1;
    curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    LoadSave_HttpProgress(t->id, int64_t(length));
  }
  t->started = true;
  return LoadSave_HttpReceived(t->id, reinterpret_cast<const uint8_t*>(data), n) ? n : 0;
}

// A method goes into the request line as it is: only a plain token is accepted.
bool PlainToken(const char* text) {
  if (!text || !*text) return false;
  for (const char* c = text; *c; ++c)
    if (*c <= ' ' || *c >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", *c)) return false;
  return true;
}

bool StartRequest(const HttpTransferRequest& request) {
  if (!g_requests) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    g_requests = curl_multi_init();
    if (!g_requests) return false;
    // At most a few connections to one server at a time, as browsers keep: the other requests wait
    // in the client for one to free, where a burst of connects would overflow a small server's
    // accept queue and wait for the kernel's retries, seconds each.
    curl_multi_setopt(g_requests, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
  }
  if (!request.url) return false;
  if (request.method && !request.formPost && !PlainToken(request.method)) return false;
  auto t = std::make_unique<Transfer>();
  t->id = request.id;
  t->progress = request.progress;
  t->easy = curl_easy_init();
  if (!t->easy) return false;
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that trickles its answer, or keeps sending without end, cannot hold a request.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, kHttpLowSpeedBytes);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, g_stallSeconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, g_deadlineSeconds);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  // A poll reads one block of the answer per transfer: a block of 256 KB lets a download polled once
  // a frame arrive at several megabytes a second (the default 16 KB gives under one).
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L << 10);
  bool hasContentType = false;
  Http_ForEachHeader(request.headerText, true, [&](std::string_view name, std::string_view value) {
    const std::string line = std::string(name) + ": " + std::string(value);
    if (name.size() == 12 && strncasecmp(name.data(), "Content-Type", 12) == 0) hasContentType = true;
    t->headers = curl_slist_append(t->headers, line.c_str());
  });
  if (request.formPost) {
    t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
  } else if (request.body && !hasContentType) {
    t->headers = curl_slist_append(t->headers, "Content-Type:");  // none unless the script names one
  }
  t->headers = curl_slist_append(t->headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (request.body) {
    t->body.assign(request.body, request.body + request.bodyLength);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.empty() ? "" : reinterpret_cast<const char*>(t->body.data()));
  }
  if (request.method && !request.formPost) {
    if (std::strcmp(request.method, "HEAD") == 0)
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    else
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method);
  }
  if (curl_multi_add_handle(g_requests, e) != CURLM_OK) return false;
  g_transfers.push_back(std::move(t));
  return true;
}

void Finish(Transfer* t, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  const char* finalUrl = nullptr;
  curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
  const std::string url = finalUrl ? finalUrl : "";
  curl_multi_remove_handle(g_requests, t->easy);
  if (result == CURLE_OK) {
    LoadSave_HttpCompleted(nullptr, 0, int32_t(status), t->responseHeaders.c_str(), t->id, url.c_str(), false);
    return;
  }
  // A failure never passes for a success: the status says no complete answer came (an error
  // status the server sent stays), the body is what arrived, or "unknown error" when nothing did,
  // and the header text is empty, whatever headers arrived. The client's own reason goes to the
  // console.
  DebugConsole->Output("HTTP request %d failed: %s\n", t->id, curl_easy_strerror(result));
  static const char kUnknown[] = "unknown error";
  const int32_t failedStatus = status >= 400 ? int32_t(status) : 0;
  if (t->started) {
    LoadSave_HttpCompleted(nullptr, 0, failedStatus, "", t->id, url.c_str(), true);
  } else {
    LoadSave_HttpCompleted(reinterpret_cast<const uint8_t*>(kUnknown), sizeof kUnknown - 1, failedStatus, "", t->id,
                           url.c_str(), true);
  }
}

void PollRequests() {
  if (!g_requests) return;
  int running = 0;
  curl_multi_perform(g_requests, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(g_requests, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    for (size_t i = 0; i < g_transfers.size(); ++i) {
      if (g_transfers[i]->easy != message->easy_handle) continue;
      std::unique_ptr<Transfer> t = std::move(g_transfers[i]);
      g_transfers.erase(g_transfers.begin() + std::ptrdiff_t(i));
      Finish(t.get(), message->data.result);
      break;
    }
  }
}

const HttpClientOps kClient = {StartRequest, PollRequests};

}  // namespace

void Shell_HttpRequests_Install() { Http_InstallClient(&kClient); }

void Shell_HttpRequests_SetStallTimeout(long seconds) { g_stallSeconds = seconds > 0 ? seconds : 1; }

void Shell_HttpRequests_SetDeadline(long seconds) { g_deadlineSeconds = seconds > 0 ? seconds : 1; }

void Shell_HttpRequests_CancelAll() {
  for (auto& t : g_transfers) curl_multi_remove_handle(g_requests, t->easy);
  g_transfers.clear();
}
