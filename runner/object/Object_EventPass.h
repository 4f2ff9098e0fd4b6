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
#include "object/Object_Neighbours.h"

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
      g_EventContext.object = m_owner;
      g_EventContext.type = m_type;
      g_EventContext.number = m_subNumber;
      g_EventDepth = m_depth + 1;
      Error_Caught = false;
      m_direct(instance, instance);
      g_EventDepth = m_depth;
      g_EventContext.object = m_saved.object;
      g_EventContext.type = m_saved.type;
      g_EventContext.number = m_saved.number;
      if (ArgumentRelative_Get()) ArgumentRelative_Set(0);
    } else if (m_general) {
      PerformInstanceEvent(instance, instance, m_type, m_subNumber);
    }
  }

 private:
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
