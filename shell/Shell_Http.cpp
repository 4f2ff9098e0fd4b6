// The package download over libcurl.
#include "Shell_Http.h"

#include <curl/curl.h>

#include <cstdio>
#include <string>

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
