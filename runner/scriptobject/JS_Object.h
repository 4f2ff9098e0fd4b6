// The script object model: ECMAScript (edition 5) objects on KxObjectBase (named properties with
// attributes along a prototype chain, internal properties named in double square brackets),
// conversions, comparisons, function objects and calls, and exceptions that unwind interpreter
// frames. It is used when script objects keep their variables by name.
#pragma once
#include <cstdint>

#include "base/RValue.h"

class KxObjectBase;
class CInstance;
class CCode;
struct VMFrame;

// Result codes of conversions and calls.
enum JSResult : int32_t { JS_DONE = 0, JS_FAILED = 1, JS_PENDING = 2 };

// Property attributes: the low three bits of a stored value's flags.
constexpr uint32_t PROP_ENUMERABLE = 1, PROP_CONFIGURABLE = 2, PROP_WRITABLE = 4;
constexpr uint32_t PROP_ALL = 7;

// Values the model makes often: unset, an object reference, a native pointer.
inline RValue JS_Unset() {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = KIND_UNSET;
  return v;
}
inline RValue JS_ObjectValue(KxObjectBase* object) {
  RValue v;
  v.v64 = 0;
  v.obj = object;
  v.flags = 0;
  v.kind = KIND_OBJECT;
  return v;
}
inline RValue JS_PointerValue(void* pointer) {
  RValue v;
  v.v64 = 0;
  v.ptr = pointer;
  v.flags = 0;
  v.kind = KIND_PTR;
  return v;
}

// ---- Objects and properties (JS_Object.cpp) ----

// The prototypes the model keeps for the process (made by JS_Setup).
struct JSPrototypes {
  KxObjectBase* object = nullptr;
  KxObjectBase* function = nullptr;
  KxObjectBase* error = nullptr;
  KxObjectBase* typeError = nullptr;
  KxObjectBase* referenceError = nullptr;
  KxObjectBase* rangeError = nullptr;
  KxObjectBase* syntaxError = nullptr;
  KxObjectBase* number = nullptr;
  KxObjectBase* string = nullptr;
  KxObjectBase* boolean = nullptr;
};
extern JSPrototypes g_JSPrototypes;

// A name of the model's own: at least three characters beginning with "[[". Scripts can neither
// read, write, delete nor define such a name.
bool JS_IsInternalName(const char* name);

// A new plain object (prototype Object.prototype, class "Object", extensible) in the result.
void JS_NewPlainObject(RValue* result);
// A new object with a class and a prototype (null: none), as a plain object otherwise.
KxObjectBase* JS_NewObject(const char* className, KxObjectBase* prototype);
// Stores an own property as it is (internal properties, set-up, definitions): no attribute test.
void JS_SetOwn(KxObjectBase* object, const char* name, const RValue* value, uint32_t attributes);
// An own property's stored value (the list wins over a slot of the same name), or null.
RValue* JS_FindOwn(KxObjectBase* object, const char* name);
// The object's "[[Prototype]]", or null at the root.
KxObjectBase* JS_Prototype(KxObjectBase* object);
// The object's "[[Class]]" text, or "" without one.
const char* JS_Class(KxObjectBase* object);

// [[GetOwnProperty]] by default: the own value (a getter's result for an accessor), unset when none.
void JS_DefaultGetOwnProperty(KxObjectBase* object, RValue* result, const char* name);
// The named property along the prototype chain; unset when absent. The value is a raw copy that
// the caller must not release.
void JS_GetProperty(KxObjectBase* object, RValue* result, const char* name);
bool JS_HasProperty(KxObjectBase* object, const char* name);
// [[Delete]] by default; the result is a bool value.
void JS_DefaultDelete(KxObjectBase* object, RValue* result, const char* name, bool strict);
// [[Delete]] of the object (its own method or its prototypes', else the default).
void JS_Delete(KxObjectBase* object, RValue* result, const char* name, bool strict);
// [[CanPut]] and [[Put]]: assignment of a named property (setters of accessors are called).
bool JS_CanPut(KxObjectBase* object, const char* name);
JSResult JS_PutProperty(KxObjectBase* object, const char* name, const RValue* value, bool strict);

// ---- Definition and descriptors (JS_Descriptor.cpp) ----

// The same-value test of definitions (NaN is the same as anything real; booleans never are).
bool JS_SameValue(const RValue* a, const RValue* b);
// [[DefineOwnProperty]]: 1 defined (or nothing to change); rejected: 0, or 2 with the throw flag.
int32_t JS_DefaultDefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag);
int32_t JS_DefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag);
// A descriptor object ({value, writable, enumerable, configurable, get, set}) as a descriptor
// value; JS_FAILED for an invalid one.
JSResult JS_ToPropertyDescriptor(RValue* desc, const RValue* source);

// ---- Conversions (JS_Convert.cpp) ----

JSResult JS_ToPrimitive(RValue* result, const RValue* value, int32_t hint);
bool JS_ToBoolean(const RValue* value);
JSResult JS_ToNumber(RValue* result, const RValue* value);
JSResult JS_ToString(RValue* result, const RValue* value);
JSResult JS_ToInt32(RValue* result, const RValue* value);
JSResult JS_ToUint32(RValue* result, const RValue* value);
double JS_ToInteger(const RValue* value);
JSResult JS_ToObject(RValue* result, const RValue* value);
// The number as text (the edition-5 Number::toString layout over the shortest round-trip digits).
// The buffer takes at least 32 bytes; answers the text's length.
int32_t JS_NumberToText(double d, char* buffer);
// The text of a string value as edition 5 reads numbers (white space, Infinity, hexadecimal).
double JS_StringToNumber(const char* text);
// The value of a character as a digit of the radix, or -1.
int32_t JS_DigitValue(char c, int32_t radix);
// The digits of a power-of-two radix at p as the exact number they denote, rounded to nearest even
// in one pass however many there are; p moves past them.
double JS_ReadPowerOfTwoDigits(const char*& p, int32_t radix);
// True when the value is a primitive (numbers, strings, undefined, null, booleans).
bool JS_IsPrimitive(const RValue* value);

// The global number natives: isNaN, isFinite, parseInt, parseFloat (JS_Number.cpp).
void F_JS_isNaN(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args);
void F_JS_isFinite(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args);
void F_JS_parseInt(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args);
void F_JS_parseFloat(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args);

// ---- Comparisons (JS_Compare.cpp) ----

// The abstract equality (==); JS_PENDING when a conversion threw.
JSResult JS_AbstractEquals(const RValue* a, const RValue* b, bool* equal);
bool JS_StrictEquals(const RValue* a, const RValue* b);
// The abstract relational comparison a < b: 0 false, 1 true, 2 undefined (a NaN took part);
// JS_PENDING when a conversion threw.
JSResult JS_LessThan(const RValue* a, const RValue* b, bool leftFirst, int32_t* outcome);

// ---- Functions and calls (JS_Function.cpp) ----

// A native function: the builtin signature.
using JSNativeFn = void (*)(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args);
// A function object for a native, with its "length".
KxObjectBase* JS_NewNativeFunction(JSNativeFn fn, int32_t length);
// A function object whose body is a code entry's bytecode, closing over a scope (null: none).
KxObjectBase* JS_NewScriptFunction(CCode* code, KxObjectBase* scope, int32_t length);
bool JS_IsCallable(const RValue* value);
// Calls a function value with `self` as this; the result receives what it returns.
JSResult JS_CallValue(KxObjectBase* self, RValue* result, const RValue* function, int32_t argCount, RValue* args);
// Reads or writes through an accessor pair (a KIND_OBJECT value naming it): getter into value, or
// setter with value. Without a getter the value is undefined; without a setter nothing happens.
JSResult JS_CallGetterOf(KxObjectBase* self, const RValue* accessor, RValue* value);
JSResult JS_CallSetterOf(KxObjectBase* self, const RValue* accessor, const RValue* value);
// True for a value that names an accessor pair.
bool JS_IsAccessor(const RValue* value);

// ---- Exceptions (JS_Exception.cpp) ----

struct JSTryHandler {
  JSTryHandler* next;
  int32_t catchPos;
  int32_t finallyPos;
};

struct JSExceptionState {
  bool pending = false;
  bool thrown = false;
  RValue* catchStackPos = nullptr;  // the catching activation's call record
  RValue value{};
  VMFrame* catchFrame = nullptr;
  int32_t catchDepth = 0;  // the catching activation of that frame
  int32_t catchPos = -1;   // where its handler begins
};
extern JSExceptionState g_JSException;

// Throws a value: it becomes the exception and the search for a handler runs.
void JS_Throw(const RValue* value);
void JS_ThrowTypeError(const char* message);
void JS_ThrowReferenceError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowSyntaxError(const char* message);
// An error object of a kind ("TypeError", ...) with its message.
void JS_CreateErrorObject(RValue* result, const char* name, KxObjectBase* prototype, int32_t argCount, RValue* args);

// ---- Set-up (JS_Setup.cpp) ----

// Makes the prototypes and installs the model's services and the interpreter's object paths. Once
// per game; a second set-up first releases the first.
void JS_Setup();
// The Math object with its constants and functions (JS_Math.cpp).
KxObjectBase* JS_NewMathObject();
// Gives Object.prototype and Function.prototype their natives (part of the set-up).
void JS_AddPrototypeMethods();
// Forgets the set-up (game end).
void JS_Release();
// Registers the operator builtins (@@throw@@, @@try_hook@@, ..., then the for-in iterators).
void JS_RegisterOperatorBuiltins();
void JS_RegisterForInBuiltins();
void JS_RegisterObjectOperatorBuiltins();
