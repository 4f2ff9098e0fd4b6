// What values need of the script object model and of instances. Those subsystems install these
// services at start-up; until then string arguments are read with the ECMAScript numeric grammar
// here, object arguments read as NaN, objects print nothing and no new script object can be made.
#pragma once
#include <cstdint>

#include "base/RValue.h"

struct ScriptObjectServices {
  // JS_ToNumber: ECMAScript ToNumber of a string or object value into a number value.
  void (*toNumber)(RValue* out, RValue* value);
  // JS_GetProperty: a named property through the prototype chain; out stays KIND_UNSET without one.
  void (*getProperty)(KxObjectBase* object, RValue* out, const char* name);
  // JS_IsCallable.
  bool (*isCallable)(RValue* value);
  // JS_CallValue: calls a function object with `self` as this.
  void (*callValue)(KxObjectBase* self, RValue* result, RValue* function, int argc, RValue* args);
  // The text conversion's visit test: true when the object's visit mark is below `passStart`, in
  // which case the mark becomes `counter`.
  bool (*markVisited)(KxObjectBase* object, int64_t passStart, int64_t counter);
  // KxObjectBase::Alloc of a new empty script object (as many slots as an instance has variable
  // slots, default kind KIND_UNSET, no flat slot array).
  KxObjectBase* (*allocObject)();
  // Gives a new instance the object model's properties (the accessors of its built-in variables).
  void (*addInstanceProperties)(KxObjectBase* instance);
};

// The installed services (all null until installed).
extern ScriptObjectServices g_ScriptObjectServices;

// The ECMAScript StringToNumber grammar: white space around a decimal literal, "Infinity" with a
// sign, or a 0x/0X hexadecimal integer; the empty text is 0; anything else NaN.
double String_ToNumberECMA(const char* text);
