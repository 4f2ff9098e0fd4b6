// The asynchronous request list and its ready-made map results.
#include "buffer/Buffer_AsyncList.h"

#include "buffer/Buffer_SaveArea.h"
#include "buffer/Buffer_Table.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {
HTTP_REQ_CONTEXT* g_head = nullptr;
}
HTTP_REQ_CONTEXT* const& AsyncRequestHead = g_head;

void Async_PushFront(HTTP_REQ_CONTEXT* record) {
  record->next = g_head;
  g_head = record;
}

void Async_Unlink(HTTP_REQ_CONTEXT* previous, HTTP_REQ_CONTEXT* record) {
  if (previous)
    previous->next = record->next;
  else
    g_head = record->next;
}
namespace {
uint64_t g_passCount = 0;
}
const uint64_t& Async_PassCount = g_passCount;
uint64_t Async_NextPass() { return ++g_passCount; }

namespace {

// The counter of asynchronous request ids: every request takes its value and advances it by one.
int32_t AsyncRequestCounter = 0;

// A ready-made result: its completion hands the map over and names the event; a buffer handed
// over with it is freed once the event has run.
struct MapEvent : HTTP_REQ_CONTEXT {
  MapEvent(int32_t m, int32_t b, int32_t e)
      : HTTP_REQ_CONTEXT(nullptr, 0, Complete, FreeBuffer, nullptr, true), map(m), buffer(b), event(e) {
    state = kAsyncComplete;
  }
  static void FreeBuffer(HTTP_REQ_CONTEXT* record) {
    auto* e = static_cast<MapEvent*>(record);
    if (e->buffer >= 0) Buffer_Free(e->buffer);
    e->buffer = -1;
  }
  static int32_t Complete(HTTP_REQ_CONTEXT* record, void*, int32_t* mapIndex) {
    auto* e = static_cast<MapEvent*>(record);
    *mapIndex = e->map;
    e->map = -1;
    return e->event;
  }
  // A map that was never handed over is destroyed with the record.
  ~MapEvent() override {
    if (map >= 0) DsMap_Destroy(map);
    FreeBuffer(this);
  }
  int32_t map;
  int32_t buffer;
  int32_t event;
};

}  // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT() : id(AsyncRequestCounter++), headerMap(DsMap_NewSlot()) {}

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* name, int32_t capacity, AsyncCompletionFn done, AsyncRecordFn clean,
                                   void* user, bool append)
    : HTTP_REQ_CONTEXT() {
  completion = done;
  cleanup = clean;
  userData = user;
  if (name) url = name;
  if (capacity > 0) data.reserve(size_t(capacity));
  if (append && AsyncRequestHead) {
    HTTP_REQ_CONTEXT* tail = AsyncRequestHead;
    while (tail->next) tail = tail->next;
    tail->next = this;
  } else {
    Async_PushFront(this);
  }
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  if (headerMap >= 0) DsMap_Destroy(headerMap);
  delete file;  // an uncommitted file goes with it
}

int32_t Async_NextRequestId() { return AsyncRequestCounter; }

int32_t Async_TakeRequestId() { return AsyncRequestCounter++; }

int32_t CreateAsyncEventWithDSMap(int32_t map, int32_t eventNumber) {
  return CreateAsyncEventWithDSMapAndBuffer(map, -1, eventNumber);
}

int32_t CreateAsyncEventWithDSMapAndBuffer(int32_t map, int32_t buffer, int32_t eventNumber) {
  return (new MapEvent(map, buffer, eventNumber))->id;
}

void Async_ResetRequestIds() { AsyncRequestCounter = 0; }

void Async_ClearRequests() {
  while (HTTP_REQ_CONTEXT* record = AsyncRequestHead) {
    g_head = record->next;
    if (record->cleanup) record->cleanup(record);
    delete record;
  }
}
