// Event types and sub-events, generated from the one list in code/Code_Events.def: the C++
// enumerators, the rows from which the constant table takes the script constants, and the names
// error reports print.
#pragma once
#include <cstdint>

enum EventType : int32_t {
#define EVENT_TYPE(enumerator, constant, value) enumerator = value,
#include "code/Code_Events.def"
};

// Sub-events, named as scripts name them.
enum MouseEvent : int32_t {
#define MOUSE_EVENT(constant, value, name) constant = value,
#include "code/Code_Events.def"
};
enum OtherEvent : int32_t {
#define OTHER_EVENT(constant, value, name) constant = value,
#include "code/Code_Events.def"
};
enum StepEvent : int32_t {
#define STEP_EVENT(constant, value, name) constant = value,
#include "code/Code_Events.def"
};
enum DrawEvent : int32_t {
#define DRAW_EVENT(constant, value, name) constant = value,
#include "code/Code_Events.def"
};

// One row of the list: the value, the script constant (null for none) and the name in messages
// (null for none).
struct EventRow {
  int32_t value;
  const char* constant;
  const char* name;
};

inline constexpr EventRow kEventTypeRows[] = {
#define EVENT_TYPE(enumerator, constant, value) {value, constant, nullptr},
#include "code/Code_Events.def"
};
inline constexpr EventRow kMouseEventRows[] = {
#define MOUSE_EVENT(constant, value, name) {value, #constant, name},
#include "code/Code_Events.def"
};
inline constexpr EventRow kOtherEventRows[] = {
#define OTHER_EVENT(constant, value, name) {value, #constant, name},
#include "code/Code_Events.def"
};
inline constexpr EventRow kStepEventRows[] = {
#define STEP_EVENT(constant, value, name) {value, #constant, name},
#include "code/Code_Events.def"
};
inline constexpr EventRow kDrawEventRows[] = {
#define DRAW_EVENT(constant, value, name) {value, #constant, name},
#include "code/Code_Events.def"
};

// One past the highest event type.
constexpr int32_t EVENT_TYPE_COUNT = [] {
  int32_t count = 0;
  for (const EventRow& row : kEventTypeRows)
    if (row.value >= count) count = row.value + 1;
  return count;
}();
static_assert(EVENT_TYPE_COUNT == 12, "an object record holds at most twelve event lists");

// The name of the row with the value, or null when no row has one.
template <int32_t N>
constexpr const char* Event_RowName(const EventRow (&rows)[N], int32_t value) {
  for (const EventRow& row : rows)
    if (row.value == value) return row.name;
  return nullptr;
}
