// The asynchronous event pass: finished requests become Other events 60 to 75 with async_load
// naming the map that describes them.
#include "run/Run_Async.h"

#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "run/Run_Step.h"
#include "steam/Steam_Platform.h"
#include "support/Support_Data_Structures_Tables.h"
#include "variable/Variable_BuiltIn.h"

HTTP_REQ_CONTEXT* AsyncRequestHead = nullptr;
uint64_t Async_PassCount = 0;

namespace {

int32_t g_nextRequestId = 0;
AsyncEventObserver g_observer = nullptr;

// A ready-made result: its completion hands the map over and names the event.
struct MapEvent : HTTP_REQ_CONTEXT {
  MapEvent(int32_t m, int32_t e) : HTTP_REQ_CONTEXT(nullptr, 0, Complete, nullptr, nullptr, true), map(m), event(e) {
    state = kAsyncComplete;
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
  }
  int32_t map;
  int32_t event;
};

}  // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT() : id(g_nextRequestId++), headerMap(DsMap_NewSlot()) {}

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
    next = AsyncRequestHead;
    AsyncRequestHead = this;
  }
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  if (headerMap >= 0) DsMap_Destroy(headerMap);
}

int32_t Async_NextRequestId() { return g_nextRequestId; }

int32_t CreateAsyncEventWithDSMap(int32_t map, int32_t eventNumber) {
  return (new MapEvent(map, eventNumber))->id;
}

void Async_ClearRequests() {
  while (HTTP_REQ_CONTEXT* record = AsyncRequestHead) {
    AsyncRequestHead = record->next;
    delete record;
  }
}

void Async_SetEventObserver(AsyncEventObserver observer) { g_observer = observer; }

int32_t Async_TakeRequestId() { return g_nextRequestId++; }

void PerformAsyncOtherEvent(int32_t subNumber) {
  if (g_observer) g_observer(subNumber, Run_AsyncLoad);
  if (subNumber < 60 || subNumber > 75 || subNumber == 65 || subNumber == 66 || subNumber == 68) return;
  const uint64_t stamp = Run_PassCounter++;
  Step_ForEachWithEvent(EVENT_OTHER, subNumber, stamp,
                        [&](CInstance* i) { PerformEventAsync(i, i, i->i_objindex, EVENT_OTHER, subNumber); });
}

void HandleAsyncEvents() {
  ++Async_PassCount;
  PushNotification_Tick();
  Platform_RunQueuedCallbacks();
  HTTP_REQ_CONTEXT* previous = nullptr;
  for (HTTP_REQ_CONTEXT* record = AsyncRequestHead; record;) {
    HTTP_REQ_CONTEXT* next = record->next;
    if (!record->active) {
      previous = record;
      record = next;
      continue;
    }
    if (record->perFrame) record->perFrame(record);
    if (record->state == kAsyncComplete) {
      if (previous) previous->next = next;
      else AsyncRequestHead = next;
      Run_AsyncLoad = -1;
      if (record->completion) {
        const int32_t sub = record->completion(record, record->userData, &Run_AsyncLoad);
        if (sub >= 60) PerformAsyncOtherEvent(sub);
        if (Run_AsyncLoad >= 0) Async_DestroyMap(Run_AsyncLoad);
      }
      Run_AsyncLoad = -1;
      if (record->cleanup) record->cleanup(record);
      delete record;
      previous = nullptr;
      record = AsyncRequestHead;
      continue;
    }
    if (record->state == kAsyncInProgress) {
      Run_AsyncLoad = -1;
      if (record->completion) {
        Run_AsyncLoad = Async_CreateProgressMap(record->id, record->url.c_str(), record->expectedLength, record->received);
        PerformAsyncOtherEvent(62);
        if (Run_AsyncLoad >= 0) Async_DestroyMap(Run_AsyncLoad);
      }
      Run_AsyncLoad = -1;
    }
    previous = record;
    record = next;
  }
}
