// The asynchronous event pass: finished requests become Other events 60 to 75 with async_load
// naming the map that describes them.
#include "run/Run_Async.h"

#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "run/Run_Step.h"
#include "steam/Steam_PlatformServices.h"
#include "support/Support_Data_Structures_Tables.h"
#include "variable/Variable_BuiltIn.h"

namespace {

AsyncEventObserver g_observer = nullptr;
void (*g_pushEventProcess)() = nullptr;

}  // namespace

void Async_SetEventObserver(AsyncEventObserver observer) { g_observer = observer; }

void Async_SetPushEventProcess(void (*process)()) { g_pushEventProcess = process; }

void PerformAsyncOtherEvent(int32_t subNumber) {
  if (g_observer) g_observer(subNumber, Run_AsyncLoad);
  if (subNumber < 60 || subNumber > 75 || subNumber == 65 || subNumber == 66 || subNumber == 68) return;
  const uint64_t stamp = Run_NextPassStamp();
  Step_ForEachWithEvent(EVENT_OTHER, subNumber, stamp,
                        [&](CInstance* i) { PerformEventAsync(i, i, i->i_objindex, EVENT_OTHER, subNumber); });
}

void PerformNetworkEvent(int32_t map, bool data) {
  Variable_SetAsyncLoad(map);
  if (g_observer) g_observer(ev_async_networking, map);
  const uint64_t stamp = Run_NextPassStamp();
  Step_ForEachWithEvent(EVENT_OTHER, ev_async_networking, stamp, [&](CInstance* i) {
    if (data)
      PerformEventAsync(i, i, i->i_objindex, EVENT_OTHER, ev_async_networking);
    else
      PerformInstanceEvent(i, i, EVENT_OTHER, ev_async_networking);
  });
  Variable_SetAsyncLoad(-1);
}

void HandleAsyncEvents() {
  const uint64_t pass = Async_NextPass();
  if (g_pushEventProcess) g_pushEventProcess();
  ScriptCallbackQueue_Run();
  // The records in the list when the pass begins are the ones it may deliver once complete. A record
  // that an event of this pass makes (a Dialog event that asks again and is answered at once) waits
  // for the next pass, so a pass always ends.
  for (HTTP_REQ_CONTEXT* record = AsyncRequestHead; record; record = record->next) record->deliverPass = pass;
  HTTP_REQ_CONTEXT* previous = nullptr;
  for (HTTP_REQ_CONTEXT* record = AsyncRequestHead; record;) {
    HTTP_REQ_CONTEXT* next = record->next;
    if (!record->active) {
      previous = record;
      record = next;
      continue;
    }
    if (record->perFrame) record->perFrame(record);
    if (record->state == kAsyncComplete && record->deliverPass == pass) {
      Async_Unlink(previous, record);
      Variable_SetAsyncLoad(-1);
      if (record->completion) {
        int32_t map = -1;
        const int32_t sub = record->completion(record, record->userData, &map);
        Variable_SetAsyncLoad(map);
        if (sub >= 60) PerformAsyncOtherEvent(sub);
        if (Run_AsyncLoad >= 0) Async_DestroyMap(Run_AsyncLoad);
      }
      Variable_SetAsyncLoad(-1);
      if (record->cleanup) record->cleanup(record);
      delete record;
      // The walk starts again at the head.
      previous = nullptr;
      record = AsyncRequestHead;
      continue;
    }
    if (record->state == kAsyncInProgress) {
      Variable_SetAsyncLoad(-1);
      if (record->completion) {
        Variable_SetAsyncLoad(
            Async_CreateProgressMap(record->id, record->url.c_str(), record->expectedLength, record->received));
        PerformAsyncOtherEvent(ev_async_http);
        if (Run_AsyncLoad >= 0) Async_DestroyMap(Run_AsyncLoad);
      }
      Variable_SetAsyncLoad(-1);
    }
    previous = record;
    record = next;
  }
}
