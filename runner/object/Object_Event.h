// Event dispatch: finding the handler on the object's parent chain, the nesting guard, the current
// event object, type and sub-number that the running code reads, timeline moments, and the names of
// events and keys that error reports print.
#pragma once
#include <cstdint>

#include "object/Object_Class.h"

class CInstance;
struct TimeLineEventOps;

// Handlers nested deeper than this report the recursion error.
constexpr int32_t EVENT_NESTING_LIMIT = 32;

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subNumber);
void PerformEventAsync(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subNumber);
void PerformInstanceEvent(CInstance* self, CInstance* other, int32_t type, int32_t subNumber);
// The running event of the running object's parent (event_inherited): nothing when the running
// object or its parent does not exist.
void PerformInheritedEvent(CInstance* self, CInstance* other);
void PerformTimelineMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
// The handler of (type, sub-number) for the object or its nearest ancestor that has it, and the
// index of the object that owns it.
CEvent* Event_Find(int32_t objectIndex, int32_t type, int32_t subNumber, int32_t* owner);
// Runs the event's code with self and other.
void Event_Execute(CEvent* event, CInstance* self, CInstance* other);
// The current nesting depth of PerformEvent and PerformEventAsync.
int32_t Event_NestingDepth();

const char* Event_GetName(int32_t type, int32_t subNumber);
const char* Key_GetName(int32_t key);

// The event operations that timelines use to make and run the events of their moments.
const TimeLineEventOps* Event_TimelineOps();
