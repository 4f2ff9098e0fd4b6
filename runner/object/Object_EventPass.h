// Performing one event on instance after instance, as the frame passes do: the same effect as
// PerformInstanceEvent (instance, instance, type, sub-number) for each instance, with the handler
// looked up once per object and a compiled event function called directly.
#pragma once
#include <cstdint>

#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "base/Base_RunState.h"

// The nesting depth of PerformEvent and PerformEventAsync (Event_NestingDepth reads it).
extern int32_t g_EventDepth;

// Anything unusual goes through PerformInstanceEvent: a pending room change, events or parents
// changed since the handler was looked up (a handler may change them), code that is not a compiled
// event function, collision events, an invalid event. The action-relative flag, the nesting depth
// and the current event are read when the pass starts: every dispatch puts them back, so they hold
// between the calls of Perform as long as the caller runs nothing else that changes them.
class EventPass {
 public:
  EventPass(int32_t type, int32_t subNumber);
  EventPass(const EventPass&) = delete;
  EventPass& operator=(const EventPass&) = delete;

  void Perform(CInstance* instance) {
    if (instance->i_objindex != m_object || m_generation != g_ObjectEventGeneration) Select(instance->i_objindex);
    if (m_direct && NewRoom == -1) {
      Enter();
      CallDirect(instance);
      Leave();
    } else if (m_general) {
      PerformInstanceEvent(instance, instance, m_type, m_subNumber);
    }
  }

  // Perform on every eligible instance of an object's array that is not newer than the stamp and
  // for which `take` (which may update the instance, as an alarm's count down) answers true, in
  // order. Between two direct calls of one handler nothing else runs and every dispatch puts back
  // the current event and nesting depth, so they are set once for the run and put back before a
  // call through the general road and at the end.
  // The array's pass keys answer for most entries without the instance record (see
  // ObjectInstanceArray); the record is read only where the key asks for it. When `take` reads the
  // record, the fields at `takeOffset` of the instances a few entries ahead are fetched early.
  static constexpr size_t kNoTakeFields = ~size_t(0);
  template <typename Take>
  void PerformEach(const ObjectInstanceArray& instances, uint64_t stamp, Take take, size_t takeOffset = kNoTakeFields) {
    constexpr int32_t kAhead = 16;
    bool entered = false;  // the event context holds this pass's event and handler owner
    for (int32_t n = 0; n < instances.size; ++n) {
      if (takeOffset != kNoTakeFields && n + kAhead < instances.size) {
        if (const CInstance* ahead = instances.items[n + kAhead]) Instance_Prefetch(ahead, takeOffset);
      }
      const uint64_t key = instances.keys ? instances.keys[n] : kPassKeyRecord;
      if (key == kPassKeySkip) continue;
      CInstance* instance = instances.items[n];
      const bool fromRecord = key > stamp;
      if (fromRecord && (!instance || !instance->IsEligible() || instance->m_passStamp > stamp)) continue;
      if (!take(instance)) continue;
      const int32_t object = fromRecord ? instance->i_objindex : instances.object;
      if (object != m_object || m_generation != g_ObjectEventGeneration) {
        Select(object);
        if (entered) Leave();
        entered = false;
      }
      if (m_direct && NewRoom == -1) {
        if (!entered) Enter();
        entered = true;
        CallDirect(instance);
        continue;
      }
      if (entered) Leave();
      entered = false;
      if (m_general) PerformInstanceEvent(instance, instance, m_type, m_subNumber);
    }
    if (entered) Leave();
  }
  void PerformEach(const ObjectInstanceArray& instances, uint64_t stamp) {
    PerformEach(instances, stamp, [](CInstance*) { return true; });
  }

 private:
  // Makes this pass's event the current one, one level deeper.
  void Enter() {
    Code_SetEvent(m_owner, m_type, m_subNumber);
    g_EventDepth = m_depth + 1;
  }
  // Calls the compiled event function (the pass's event is the current one).
  void CallDirect(CInstance* instance) {
    VM_SetErrorFlag(false);
    m_direct(instance, instance);
    if (ArgumentRelative_Get()) ArgumentRelative_Set(0);
  }
  // Puts back the event context and nesting depth the pass started with.
  void Leave() {
    g_EventDepth = m_depth;
    Code_SetEvent(m_saved.object, m_saved.type, m_saved.number);
  }
  // Looks up the handler of the object (its own or inherited) and how to run it.
  void Select(int32_t objectIndex);

  int32_t m_type;
  int32_t m_subNumber;
  bool m_canRunDirect;  // valid event, action-relative flag clear, depth below the limit
  int32_t m_depth;
  struct {
    int32_t object, type, number;
  } m_saved;
  // The object last selected and what runs for its instances.
  int32_t m_object = -1;
  uint64_t m_generation = 0;
  PFUNC_PVL m_direct = nullptr;
  bool m_general = false;
  int32_t m_owner = -1;
};
