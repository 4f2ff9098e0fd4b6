// HTTP builtins (http_get, http_post_string, http_get_file, http_request): thin adapters that
// start a request of the asynchronous request list and, at its end, describe the answer in the
// map of the asynchronous HTTP event (Other 62).
#include <cstring>
#include <string>

#include "base/RValue.h"
#include "buffer/Buffer_Http.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Function.h"
#include "function/Function_File.h"
#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

bool HasHttpScheme(const char* url) {
  return url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

// "status": 0 when an answer arrived, else -1 (a failed transfer never counts as an answer).
double AnswerStatus(const HTTP_REQ_CONTEXT* r) { return !r->failed && !r->data.empty() ? 0.0 : -1.0; }

int32_t TextCompletion(HTTP_REQ_CONTEXT* r, void*, int32_t* map) {
  // The received bytes become the text where they lie (the record goes after the event), so the
  // map's string is their only copy.
  const double status = AnswerStatus(r);
  r->data.push_back(0);
  const DSMapPair pairs[] = {
      {"id", double(r->id), nullptr},
      {"url", 0, r->url.c_str()},
      {"result", 0, reinterpret_cast<const char*>(r->data.data())},
      {"http_status", double(r->httpStatus), nullptr},
      {"response_headers", double(r->headerMap), nullptr},
      {"status", status, nullptr},
  };
  *map = DsMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
  return ev_async_http;
}

// The buffer that receives an answer; watched so that deleting it meanwhile leaves nothing to
// write into.
struct BufferTarget {
  explicit BufferTarget(IBuffer* b) : buffer(b) { Buffer_Watch(&buffer); }
  ~BufferTarget() { Buffer_Unwatch(&buffer); }
  IBuffer* buffer;
};

int32_t BufferCompletion(HTTP_REQ_CONTEXT* r, void* user, int32_t* map) {
  IBuffer* buffer = static_cast<BufferTarget*>(user)->buffer;
  double position = buffer ? double(buffer->Position()) : 0.0;
  if (buffer && !r->data.empty()) {
    const int64_t end = buffer->CopyMemory(r->data.data(), int64_t(r->data.size()), 0, int64_t(r->data.size()),
                                           buffer->Position(), true, false, false);
    if (end >= 0) {
      buffer->Seek(0, end);
      position = double(end);
    }
  }
  const DSMapPair pairs[] = {
      {"id", double(r->id), nullptr},
      {"url", 0, r->url.c_str()},
      {"result", position, nullptr},
      {"http_status", double(r->httpStatus), nullptr},
      {"response_headers", double(r->headerMap), nullptr},
      {"contentLength", double(r->received), nullptr},
      {"sizeDownloaded", double(r->received), nullptr},
      {"status", buffer ? AnswerStatus(r) : -1.0, nullptr},
  };
  *map = DsMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
  return ev_async_http;
}

void FreeBufferTarget(HTTP_REQ_CONTEXT* r) { delete static_cast<BufferTarget*>(r->userData); }

int32_t FileCompletion(HTTP_REQ_CONTEXT* r, void* user, int32_t* map) {
  const std::string& path = *static_cast<std::string*>(user);
  // The answer went to the file as it arrived; a complete one replaces the old file now.
  const bool written = !r->failed && r->file && r->file->Commit();
  const DSMapPair pairs[] = {
      {"id", double(r->id), nullptr},
      {"url", 0, r->url.c_str()},
      {"result", 0, path.c_str()},
      {"http_status", double(r->httpStatus), nullptr},
      {"response_headers", double(r->headerMap), nullptr},
      {"status", written ? 0.0 : -1.0, nullptr},
  };
  *map = DsMap_CreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
  return ev_async_http;
}

void FreePath(HTTP_REQ_CONTEXT* r) { delete static_cast<std::string*>(r->userData); }

std::string ValueText(RValue* v) {
  char* start = nullptr;
  char* pos = nullptr;
  int32_t capacity = 0;
  RValue_ToText(&pos, &start, &capacity, v);
  std::string text = start ? std::string(start, size_t(pos - start)) : std::string();
  MEM_FREE(start);
  return text;
}

// The header lines of every entry of the map: "key: value" and CR LF. An entry whose key or value
// holds a CR or LF is left out, so no entry can add lines of its own.
std::string HeaderText(int32_t mapIndex) {
  std::string text;
  CDS_Map* map = DsMap_Get(mapIndex);
  if (!map) return text;
  for (BucketHash::Node* n = map->Hash().First(); n; n = map->Hash().Next(n)) {
    auto* entry = static_cast<DSMapEntry*>(n->element);
    const std::string key = ValueText(&entry->key);
    const std::string value = ValueText(&entry->value);
    if (key.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) continue;
    text += key + ": " + value + "\r\n";
  }
  return text;
}

void F_http_get(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const char* url = Arg_GetText(args, 0);
  if (!HasHttpScheme(url)) return;
  RValue_SetReal(&result, LoadSave_HttpGet(url, TextCompletion, nullptr, nullptr));
}

void F_http_post_string(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const char* url = Arg_GetText(args, 0);
  const char* body = Arg_GetString(args, 1);
  if (!HasHttpScheme(url)) return;
  RValue_SetReal(&result, LoadSave_HttpPost(url, body ? body : "", TextCompletion, nullptr, nullptr));
}

void F_http_get_file(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const char* url = Arg_GetText(args, 0);
  const char* name = Arg_GetText(args, 1);
  if (!HasHttpScheme(url)) return;
  // A refused name maps to "": the request is made and its answer fails to be written.
  std::string path = LoadSave_SavePath(name);
  auto* user = new std::string(path);
  RValue_SetReal(&result, LoadSave_HttpGetFile(url, path, FileCompletion, FreePath, user));
}

void F_http_request(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const char* url = Arg_GetText(args, 0);
  const char* method = Arg_GetText(args, 1);
  const std::string headers = HeaderText(Arg_GetInt32(args, 2));
  if (!HasHttpScheme(url)) return;
  RValue* body = &args[3];
  if (body->Kind() == KIND_STRING && RValue_StringText(body) && *RValue_StringText(body)) {
    const char* text = RValue_StringText(body);
    RValue_SetReal(&result, LoadSave_HttpRequest(url, method, headers.c_str(), reinterpret_cast<const uint8_t*>(text),
                                                 std::strlen(text), TextCompletion, nullptr, nullptr));
    return;
  }
  IBuffer* buffer = body->Kind() == KIND_STRING ? nullptr : Buffer_Get(Arg_GetInt32(args, 3));
  if (buffer && buffer->Position() > 0) {
    // The body is the buffer's text: its bytes from the start up to the first zero byte (or its end).
    const uint8_t* data = buffer->Data();
    const size_t size = data ? size_t(buffer->Size()) : 0;
    const void* zero = size ? std::memchr(data, 0, size) : nullptr;
    const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
    RValue_SetReal(
        &result, LoadSave_HttpRequest(url, method, headers.c_str(), data ? data : reinterpret_cast<const uint8_t*>(""),
                                      length, TextCompletion, nullptr, nullptr));
    return;
  }
  if (buffer) {
    RValue_SetReal(&result, LoadSave_HttpRequest(url, method, headers.c_str(), nullptr, 0, BufferCompletion,
                                                 FreeBufferTarget, new BufferTarget(buffer)));
    return;
  }
  RValue_SetReal(&result,
                 LoadSave_HttpRequest(url, method, headers.c_str(), nullptr, 0, TextCompletion, nullptr, nullptr));
}

}  // namespace

const BuiltinTableEntry kHttpBuiltins[] = {
    {"http_get", F_http_get, 1, 0},
    {"http_post_string", F_http_post_string, 2, 0},
    {"http_get_file", F_http_get_file, 2, 0},
    {"http_request", F_http_request, 4, 0},
};

void Function_Http_Register() { Builtin_RegisterTable(kHttpBuiltins); }
