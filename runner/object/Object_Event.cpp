// Event dispatch through parent chains, timeline moments, and event and key names.
#include "object/Object_Event.h"

#include <cstdio>

#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "code/Code_Profiler.h"
#include "code/Code_KeyCodes.h"
#include "object/Object_EventPass.h"
#include "object/Object_Instance.h"
#include "base/Base_RunState.h"
#include "object/Object_Room.h"
#include "script/Script_Main.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

// Finds the handler for an event on an object's parent chain and runs it. The Perform functions
// apply their own entry checks, then Dispatch looks the handler up, raises g_EventDepth, makes the
// event current in g_EventContext, runs the code and puts both back. Inherited calls read that
// context to learn where on the chain to continue, so it has to be right while a handler runs.
// Timeline moments set the context too but leave the depth alone, and EventPass snapshots both for
// runs over many instances. The remaining functions turn event and key numbers into text and
// supply timelines with event operations.
int32_t g_EventDepth = 0;

namespace {

[[gnu::noinline]] void ReportInvalidEvent() { Error_Report("Invalid event argument", true); }

// A collision handler written for an ancestor of the other object (see Event_Find).
[[gnu::noinline]] CEvent* FindCollisionForAncestors(const CObjectTL* start, int32_t objectIndex, int32_t s,
                                                    int32_t* owner) {
  // Reached only when the exact sub-number has no handler, so one written for the other object
  // itself wins over one written for its ancestor.
  if (CEvent* e = Object_FindCollisionForAncestors(start, objectIndex, s, owner)) return e;
  *owner = objectIndex;
  return nullptr;
}

// The handler of the object or its nearest ancestor (see Event_Find), from the object's resolved
// handlers.
inline CEvent* FindHandler(int32_t objectIndex, int32_t type, int32_t s, int32_t* owner) {
  *owner = objectIndex;
  // The owner is already stored here, so a caller gets the object's own index even when the result
  // is null. An index without an object gives null with no error report.
  const CObjectTL* start = Object_Data(objectIndex);
  if (!start) return nullptr;
  // Must precede FindResolved, which indexes its table by type unchecked. The unsigned cast turns
  // a negative type into a huge value, so one comparison rejects both ends.
  if (static_cast<uint32_t>(type) >= uint32_t(EVENT_TYPE_COUNT) || s < 0) {
    ReportInvalidEvent();
    return nullptr;
  }
  const ResolvedEvent* found = start->FindResolved(type, s);
  // An entry may exist with a null event, because a chain that only defines a higher sub-number
  // still has entries for the lower ones.
  if (found && found->event) {
    *owner = found->owner;
    return found->event;
  }
  if (type == EVENT_COLLISION) return FindCollisionForAncestors(start, objectIndex, s, owner);
  return nullptr;
}

// Runs the event's code with the action-relative flag cleared and put back afterwards (calls only
// when it changes); the result is discarded.
[[gnu::noinline]] void RunEventGeneral(CEvent* event, CInstance* self, CInstance* other) {
  const bool relative = ArgumentRelative_Get();
  if (relative) ArgumentRelative_Set(0);
  if (event->m_direct) {
    // What running the code entry does for a compiled event function; its result is discarded.
    VM_SetErrorFlag(false);
    event->m_direct(self, other);
  } else {
    // Starts as a valid undefined value, so freeing it is sound even if the code stores no result.
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
    Code_Execute(self, other, event->m_code.get(), &result, 1);
    RValue_Free(&result);
  }
  // Covers both directions: a flag that was set on entry goes back to 1, and one the handler left
  // set goes back to 0. If it was clear before and after, the setter is not called.
  if (relative || ArgumentRelative_Get()) ArgumentRelative_Set(relative ? 1 : 0);
}

// The common case inline: a compiled event function while the action-relative flag is clear.
inline void RunEvent(CEvent* event, CInstance* self, CInstance* other) {
  if (!event || !event->m_code) return;
  if (event->m_direct && !ArgumentRelative_Get()) {
    VM_SetErrorFlag(false);
    event->m_direct(self, other);
    // This path is taken only with the flag clear, so clearing it restores the entry state.
    if (ArgumentRelative_Get()) ArgumentRelative_Set(0);
    return;
  }
  RunEventGeneral(event, self, other);
}

[[gnu::noinline]] void ReportNesting() {
  Error_Report("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting", true);
}

// While a room change is pending only create, destroy, alarm and other events run, and only for a
// persistent self or in a persistent room.
[[gnu::noinline]] bool BlockedByRoomChange(const CInstance* self, int32_t type) {
  const bool persistent = (self && self->i_persistent) ||
                          (Run_Room && g_RunningRoomHooks.persistent && g_RunningRoomHooks.persistent(Run_Room));
  if (!persistent) return true;
  // Persistence alone is not enough: a persistent instance still gets its alarm event here, but
  // not its step or draw event.
  return !(type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM || type == EVENT_OTHER);
}

// Steps 2 to 6 of a dispatch: find, guard the nesting, run with the current event set.
[[gnu::always_inline]] inline void Dispatch(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type,
                                            int32_t s) {
  int32_t owner;
  CEvent* event = FindHandler(objectIndex, type, s, &owner);
  if (!event) return;
  // Tests the depth before raising it, so with a limit of 32 handlers start at depths 0 to 31 and
  // the next one is reported and skipped. Both exits lower the counter again. A missing handler
  // returned earlier and costs no depth.
  if (g_EventDepth++ >= EVENT_NESTING_LIMIT) {
    ReportNesting();
    g_EventDepth--;
    return;
  }
  const int32_t savedObject = g_EventContext.object;
  const int32_t savedType = g_EventContext.type;
  const int32_t savedNumber = g_EventContext.number;
  // Stores the owner, not the object asked for. If object 5 inherits the handler from object 3,
  // the context says 3, so an inherited call goes on from 3's parent instead of running 3's
  // handler again.
  Code_SetEvent(owner, type, s);
  RunEvent(event, self, other);
  Code_SetEvent(savedObject, savedType, savedNumber);
  g_EventDepth--;
}

}  // namespace

CEvent* Event_Find(int32_t objectIndex, int32_t type, int32_t s, int32_t* owner) {
  return FindHandler(objectIndex, type, s, owner);
}

int32_t Event_NestingDepth() { return g_EventDepth; }

void Event_Execute(CEvent* event, CInstance* self, CInstance* other) { RunEvent(event, self, other); }

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t s) {
  if (NewRoom != -1 && BlockedByRoomChange(self, type)) return;
  Dispatch(self, other, objectIndex, type, s);
}

// Unlike PerformEvent, does not look at NewRoom, so these handlers run even while a room change is
// pending.
void PerformEventAsync(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t s) {
  Dispatch(self, other, objectIndex, type, s);
}

void PerformInstanceEvent(CInstance* self, CInstance* other, int32_t type, int32_t s) {
  if (!self) return;
  if (NewRoom != -1 && BlockedByRoomChange(self, type)) return;
  Dispatch(self, other, self->i_objindex, type, s);
}

// Climbs from the object that owns the running handler, keeping the current type and sub-number.
// Going through PerformEvent applies the room-change rule and nesting limit again, and makes the
// next owner current, so repeated inherited calls move up the chain. If the parent has no handler
// itself, the lookup continues to its ancestors.
void PerformInheritedEvent(CInstance* self, CInstance* other) {
  const int32_t object = g_EventContext.object;
  if (!Object_Exists(object)) return;
  const int32_t parent = Object_Data(object)->m_parentIndex;
  if (!Object_Exists(parent)) return;
  PerformEvent(self, other, parent, g_EventContext.type, g_EventContext.number);
}

void PerformTimelineMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment) {
  // A pending room change stops every moment, with no exception for persistent instances.
  if (NewRoom != -1) return;
  CTimeLine* t = TimeLine_Data(timeline);
  if (!t) return;
  const MomentAction action = t->GetEvent(moment);
  if (action.kind == MomentAction::kNone) return;
  const EventContext saved = g_EventContext;
  // For a moment, the context carries the timeline index in the object's place and the moment's
  // time in the sub-number's.
  Code_SetEvent(timeline, EVENT_TYPE_TIMELINE, t->GetMomentTime(moment));
  if (action.kind == MomentAction::kScript) {
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
    ArgumentBlock args{0, nullptr};
    Script_Call(action.script, self, other, 0, &result, &args);
    RValue_Free(&result);
  } else {
    Event_Execute(action.event, self, other);
  }
  Code_SetEvent(saved.object, saved.type, saved.number);
}

// ---- Frame passes ----

EventPass::EventPass(int32_t type, int32_t subNumber)
    : m_type(type),
      m_subNumber(subNumber),
      m_depth(g_EventDepth),
      m_saved{g_EventContext.object, g_EventContext.type, g_EventContext.number} {
  // While the profiler samples, handlers go the general road, where each code entry is sampled.
  m_canRunDirect = static_cast<uint32_t>(type) < uint32_t(EVENT_TYPE_COUNT) && subNumber >= 0 &&
                   type != EVENT_COLLISION && !ArgumentRelative_Get() && g_EventDepth < EVENT_NESTING_LIMIT &&
                   !Profiler_Sampling;
}

void EventPass::Select(int32_t objectIndex) {
  m_object = objectIndex;
  // Recorded before any early return, so a repeated object is not selected again until events or
  // parents change.
  m_generation = g_ObjectEventGeneration;
  m_direct = nullptr;
  // The default sends instances through PerformInstanceEvent, which makes the full checks itself.
  // It stays true beside a direct handler, as the fallback once a room change becomes pending.
  m_general = true;
  if (!m_canRunDirect) return;
  const CObjectTL* object = Object_Data(objectIndex);
  const ResolvedEvent* found = object ? object->FindResolved(m_type, m_subNumber) : nullptr;
  if (!found || !found->event || !found->event->m_code) {
    // With both m_direct and m_general off, the pass skips this object's instances without a call.
    m_general = false;  // nothing to run
    return;
  }
  m_owner = found->owner;
  // Null when the code is not a compiled event function; the general road then runs it.
  m_direct = found->event->m_direct;
}

// ---- Names ----

namespace {

const char* MouseName(int32_t s) {
  const char* name = Event_RowName(kMouseEventRows, s);
  return name ? name : "<unknown>";
}

const char* OtherName(int32_t s) {
  static char buf[32];
  // Table names take priority over the numbered ranges below, where 42 gives "Outside View 2".
  // Those texts share a static buffer that the next such call overwrites.
  if (const char* name = Event_RowName(kOtherEventRows, s)) return name;
  if (s >= 40 && s <= 47) {
    std::snprintf(buf, sizeof buf, "Outside View %d", s - 40);
    return buf;
  }
  if (s >= 50 && s <= 57) {
    std::snprintf(buf, sizeof buf, "Boundary View %d", s - 50);
    return buf;
  }
  if (s == 58) return "Animation Update";
  return "<unknown>";
}

const char* AsyncName(int32_t s) {
  static const char* const kNames[16] = {
      "Image Loaded", "Sound Loaded",    "HTTP",           "Dialog",      "<unknown>", "<unknown>",
      "IAP",          "Cloud",           "Networking",     "Steam",       "Social",    "Push",
      "Save-Load",    "Audio Recording", "Audio Playback", "System Event"};
  // The range check keeps the index within the 16 names: 62 reads entry 2, "HTTP".
  return (s >= 60 && s <= 75) ? kNames[s - 60] : "<unknown>";
}

}  // namespace

const char* Key_GetName(int32_t key) {
  static char buf[64];
  // Rows without a name are passed over, so such a key can still be named by the ranges below.
  for (const KeyCodeRow& row : kKeyCodeRows)
    if (row.code == key && row.name) return row.name;
  // Codes of digits and capital letters equal their ASCII characters, so 65 prints as "A-key".
  if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
    std::snprintf(buf, sizeof buf, "%c-key", static_cast<char>(key));
    return buf;
  }
  if (key >= 96 && key <= 105) {
    std::snprintf(buf, sizeof buf, "Keypad-%d", key - 96);
    return buf;
  }
  // Subtracting 111 maps 112 to F1 and 123 to F12.
  if (key >= 112 && key <= 123) {
    std::snprintf(buf, sizeof buf, "F%d", key - 111);
    return buf;
  }
  return "<unknown>";
}

// Returns either a literal or a static buffer, so the text must be used or copied before the next
// call. Key_GetName has a buffer of its own, which lets its result be formatted into this one.
const char* Event_GetName(int32_t type, int32_t s) {
  static char buf[512];
  switch (type) {
    case EVENT_CREATE:
      return "Create Event";
    case EVENT_DESTROY:
      return "Destroy Event";
    case EVENT_ALARM:
      std::snprintf(buf, sizeof buf, "Alarm Event for alarm %d", s);
      break;
    case EVENT_STEP:
      std::snprintf(buf, sizeof buf, " Step Event%d", s);
      break;
    case EVENT_COLLISION:
      std::snprintf(buf, sizeof buf, " Step Event%s", Object_GetName(s));
      break;
    case EVENT_KEYBOARD:
      std::snprintf(buf, sizeof buf, "Keyboard Event for %s Key", Key_GetName(s));
      break;
    case EVENT_MOUSE:
      std::snprintf(buf, sizeof buf, "Mouse Event for %s", MouseName(s));
      break;
    case EVENT_OTHER:
      // Sub-numbers from 60 up are asynchronous events, so 62 gives "Async Event: HTTP" and 42
      // goes to OtherName.
      if (s >= 60)
        std::snprintf(buf, sizeof buf, "Async Event: %s", AsyncName(s));
      else
        std::snprintf(buf, sizeof buf, "Other Event: %s", OtherName(s));
      break;
    case EVENT_DRAW:
      return "Draw Event";
    case EVENT_KEYPRESS:
      std::snprintf(buf, sizeof buf, "Key Press Event for %s Key", Key_GetName(s));
      break;
    case EVENT_KEYRELEASE:
      std::snprintf(buf, sizeof buf, "Key Release Event for %s Key", Key_GetName(s));
      break;
    default:
      return "<Unknown Event>";
  }
  return buf;
}

// ---- Timeline moments' events ----

namespace {
bool TimelineCreate(const GameImage& image, uint32_t recordOffset, CEvent** event) {
  *event = new CEvent();
  // Offset 0 means there is no record: the event stays undefined and without code, and running it
  // does nothing.
  if (recordOffset == 0) return true;
  ChunkReader record(image, recordOffset, image.length);
  if (!(*event)->LoadFromChunk(record)) {
    // A damaged record leaves the caller with null, not a pointer to the deleted event.
    delete *event;
    *event = nullptr;
    return false;
  }
  return true;
}
void TimelineDestroy(CEvent* event) { delete event; }
// A null event counts as prepared.
bool TimelinePrepare(CEvent* event) { return event ? event->Compile() : true; }
const TimeLineEventOps kTimelineOps = {TimelineCreate, TimelineDestroy, TimelinePrepare};
}  // namespace

const TimeLineEventOps* Event_TimelineOps() { return &kTimelineOps; }
