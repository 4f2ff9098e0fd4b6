// The frame step (DoAStep) and its passes, the list update that follows every pass, and the
// asynchronous event pass.
#pragma once
#include <cstdint>

#include "object/Object_Class.h"
#include "object/Object_Instance.h"

void DoAStep();
// Relinks changed instances, re-sorts those whose depth changed and applies pending activations.
void UpdateActiveLists();

void HandleStep(int32_t subNumber);
void HandleAlarm();
void HandleKeyboard();
void HandleMouse();
void HandleOther();
void HandleTimeLines();
// Answers whether the physics world stepped.
bool HandleInstanceMovement(bool anyPath);
void AdvanceAnimation(CInstance* instance);

// The time since the previous DoAStep (microseconds) is Run_DeltaTime (variable/Variable_BuiltIn.h).

// The pass stamp (Run_PassCounter, object/Object_Room.h) is raised once per dispatch.
// Performs (type, sub-number) on every eligible instance of every object that has the event.
void Step_Dispatch(int32_t type, int32_t subNumber);

// Hands the own-instance array of each object of an event's list to `visitArray`, in list order,
// within one instance walk.
template <typename VisitArray>
void Step_ForEachEventArray(const EventObjectList& list, VisitArray visitArray) {
  ObjectInstanceWalk walk;
  for (int32_t k = 0; k < list.count; ++k)
    if (CObjectTL* object = Object_Data(list.objects[k])) visitArray(object->m_instances);
}

// Visits every eligible instance of the objects that have (type, sub-number), skipping instances
// made after the pass began (pass stamp above `stamp`).
template <typename Visit>
void Step_ForEachWithEvent(int32_t type, int32_t subNumber, uint64_t stamp, Visit visit) {
  Step_ForEachEventArray(Object_EventList(type, subNumber), [&](const ObjectInstanceArray& instances) {
    for (int32_t n = 0; n < instances.size; ++n) {
      CInstance* instance = instances.items[n];
      if (instance && instance->IsEligible() && instance->m_passStamp <= stamp) visit(instance);
    }
  });
}

// The asynchronous event pass (run/Run_Async.cpp).
void HandleAsyncEvents();
// The push-notification queue's per-frame step, which the asynchronous pass runs first (installed
// by the services step; none runs without it).
void Async_SetPushEventProcess(void (*process)());
void PerformAsyncOtherEvent(int32_t subNumber);
// Performs Other event 68 (Networking) at once with async_load set to the network event's map:
// connect, disconnect and connection results as instance events, data as asynchronous events.
void PerformNetworkEvent(int32_t map, bool data);

// Frees the step's own lists (shutdown).
void Step_FreeLists();
