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

}  // namespace pvl
