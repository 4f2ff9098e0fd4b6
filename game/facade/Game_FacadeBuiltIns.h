// Built-in variables of an instance read and written as reals through the variables' own getters
// and setters, for code that reads and writes a handful of them per bullet or pawn every step.
#pragma once
#include <cstdint>

#include "facade/Game_Facade.h"

namespace pvl {

// A built-in variable of the instance as a real (element `index` of an array such as view_xview):
// what c[v].Real() and c.at(v, index).Real() answer for that instance as self, without a value.
double BuiltInReal(CInstance* self, const VariableRef& v, int32_t index = ARRAY_INDEX_NONE);
// Assigns a real to a built-in variable of the instance: what c[v] = value does for that instance as
// self, without a value.
void SetBuiltInReal(CInstance* self, const VariableRef& v, double value);

// The x of the instance a target names (an instance id, or an object index and its descendants):
// what c.of(target, bv::x).Real() answers, 0 when the target names none.
double XOf(int32_t target);
// room_speed, room_width and room_height as reals, read straight from the room: what BuiltInReal
// answers for them.
double RoomSpeed();
double RoomWidth();
double RoomHeight();
// The area of view `index` (view_xview, view_yview, view_wview, view_hview[index]) read at once:
// what BuiltInReal answers for each of the four.
struct ViewRect {
  double x, y, w, h;
};
ViewRect ViewArea(int32_t index);
// A variable of self as a whole number: what Value(c[s]).Int() answers, read in place.
inline int32_t IntOf(Ctx& c, InstanceSlot s) {
  RValue* v = c.self()->GetSlot(s.value);
  return (v->kind & KIND_MASK) == KIND_REAL ? Double_ToInt32(v->val) : RValue_ToInt32(v);
}

}  // namespace pvl
