// The asynchronous request list as the asynchronous event pass sees it: one head and a chain of
// request records (HTTP requests, dialogs, asynchronous buffer saves and loads, system events).
#pragma once
#include <cstdint>

struct HTTP_REQ_CONTEXT;
using AsyncCompletionFn = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);
using AsyncRecordFn = void (*)(HTTP_REQ_CONTEXT* record);

enum : int32_t { kAsyncQueued = 1, kAsyncInProgress = 3, kAsyncComplete = 7 };

struct HTTP_REQ_CONTEXT {
  virtual ~HTTP_REQ_CONTEXT() = default;
  HTTP_REQ_CONTEXT* next = nullptr;
  bool active = true;
  int32_t state = kAsyncQueued;
  AsyncCompletionFn completion = nullptr;
  AsyncRecordFn cleanup = nullptr;
  AsyncRecordFn perFrame = nullptr;
  void* userData = nullptr;
  const char* url = "";
  int32_t id = 0;
  int32_t received = 0;
  int32_t expectedLength = -1;
};

// The head of the request list; records are linked by their owners and deleted by the pass.
extern HTTP_REQ_CONTEXT* AsyncRequestHead;

// The id of a new request: one counter from 0 for every kind of request.
int32_t Async_NextRequestId();

// The ds_map services the pass uses (the data-structure area provides them): a map of the five
// progress pairs, and the destruction of a map slot (nothing for an index that names no map).
int32_t Async_CreateProgressMap(int32_t id, const char* url, int32_t expectedLength, int32_t received);
void Async_DestroyMap(int32_t index);
