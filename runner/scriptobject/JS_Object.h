// The script object model: ECMAScript (edition 5) objects on KxObjectBase (named properties with
// attributes along a prototype chain, internal properties named in double square brackets),
// conversions, comparisons, function objects and calls, and exceptions that unwind interpreter
// frames. It is used when script objects keep their variables by name.
//
// Ownership: every value an operation writes into a caller's result (a property read, a
// conversion, a call) belongs to the caller, who releases it (RValue_Free); the operation releases
// what the result held before. Pointers to stored values (JS_FindOwn) are not copies.
#pragma once
#include <cstdint>
#include <string>

#include "base/RValue.h"

class KxObjectBase;
class CInstance;
class CCode;
class CScript;
struct VMFrame;

// Result codes of conversions and calls.
enum JSResult : int32_t { JS_DONE = 0, JS_FAILED = 1, JS_PENDING = 2 };

// Property attributes: the low three bits of a stored value's flags.
constexpr uint32_t PROP_ENUMERABLE = 1, PROP_CONFIGURABLE = 2, PROP_WRITABLE = 4;
constexpr uint32_t PROP_ALL = 7;

// Values the model makes often: unset, undefined, null, a boolean, an object reference, a pointer.
inline RValue JS_Unset() {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = KIND_UNSET;
  return v;
}
inline RValue JS_Undefined() {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = KIND_UNDEFINED;
  return v;
}
inline RValue JS_Null() {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = KIND_NULL;
  return v;
}
inline RValue JS_BoolValue(bool b) {
  RValue v;
  v.val = b ? 1.0 : 0.0;
  v.flags = 0;
  v.kind = KIND_BOOL;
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

// The NaN the model produces: every bit but the sign set.
double JS_NaN();

// ---- Results of natives ----

// The result released and set: a real, a boolean, a new string, undefined, an object reference.
void JS_SetReal(RValue& result, double d);
void JS_SetBool(RValue& result, bool b);
void JS_SetText(RValue& result, const char* text);
void JS_SetText(RValue& result, const std::string& text);
void JS_SetUndefined(RValue& result);
void JS_SetObject(RValue& result, KxObjectBase* object);
// Argument i, or undefined when the native was given fewer.
const RValue* JS_Arg(int32_t argCount, RValue* args, int32_t i);
// The this object of a native (the self of the builtin signature).
inline KxObjectBase* JS_This(CInstance* self) { return reinterpret_cast<KxObjectBase*>(self); }
// The text of a string value ("" for any other kind and for a string without text).
const char* JS_TextOf(const RValue* value);

// ---- Objects and properties (JS_Object.cpp) ----

// The prototypes the model keeps for the process (made by JS_Setup).
struct JSPrototypes {
  KxObjectBase* object = nullptr;
  KxObjectBase* function = nullptr;
  KxObjectBase* array = nullptr;
  KxObjectBase* string = nullptr;
  KxObjectBase* boolean = nullptr;
  KxObjectBase* number = nullptr;
  KxObjectBase* date = nullptr;
  KxObjectBase* regExp = nullptr;
  KxObjectBase* error = nullptr;
  KxObjectBase* evalError = nullptr;
  KxObjectBase* rangeError = nullptr;
  KxObjectBase* referenceError = nullptr;
  KxObjectBase* syntaxError = nullptr;
  KxObjectBase* typeError = nullptr;
  KxObjectBase* uriError = nullptr;
};
extern JSPrototypes g_JSPrototypes;
// The object that holds the engine's builtins, constants and global built-in variables.
extern KxObjectBase* g_JSBuiltinNamespace;
// The Object constructor.
extern KxObjectBase* g_JSObjectConstructor;

// A name of the model's own: at least three characters beginning with "[[". Scripts can neither
// read, write, delete nor define such a name.
bool JS_IsInternalName(const char* name);
// A name made only of ASCII decimal digits (not empty); its value, saturated at 2^32 - 1.
bool JS_IsIndexName(const char* name, uint32_t* index);

// A new object with a class and a prototype (null: a reference to no object), holding the
// plain-object properties: "[[Prototype]]", "[[Class]]", "[[Extensible]]" and the default
// [[GetOwnProperty]], [[Delete]] and [[DefineOwnProperty]].
KxObjectBase* JS_NewObject(const char* className, KxObjectBase* prototype);
// A new plain object (prototype Object.prototype, class "Object") in the result.
void JS_NewPlainObject(RValue* result);
// A new object of the given slot count holding nothing but "constructor" (flags 6) and
// "[[Prototype]]" Object.prototype: the prototype object of functions and wrappers.
KxObjectBase* JS_NewConstructorLink(KxObjectBase* constructor);
// Stores an own property as it is (internal properties, set-up, definitions): no attribute test.
void JS_SetOwn(KxObjectBase* object, const char* name, const RValue* value, uint32_t attributes);
// An own property's stored value (the list wins over a slot of the same name), or null.
RValue* JS_FindOwn(KxObjectBase* object, const char* name);
// The object's "[[Prototype]]", or null at the root.
KxObjectBase* JS_Prototype(KxObjectBase* object);
// The object's "[[Class]]" text, or "" without one.
const char* JS_Class(KxObjectBase* object);
bool JS_ClassIs(KxObjectBase* object, const char* className);
// The value of an object's variable slot n when it holds an object, else null.
KxObjectBase* JS_SlotObject(KxObjectBase* object, int32_t n);
// Stores a value in an object's variable slot n with the given attributes.
void JS_SetSlot(KxObjectBase* object, int32_t n, const RValue* value, uint32_t attributes);

// [[GetOwnProperty]] by default: the own value (a getter's result for an accessor), unset when none.
void JS_DefaultGetOwnProperty(KxObjectBase* object, RValue* result, const char* name);
// The object's [[GetOwnProperty]] (its own or its prototypes' method, called with the object).
void JS_GetOwnProperty(KxObjectBase* object, RValue* result, const char* name);
// The named property along the prototype chain; unset when absent.
void JS_GetProperty(KxObjectBase* object, RValue* result, const char* name);
// [[Get]]: as JS_GetProperty, with an accessor pair answered by its getter.
void JS_Get(KxObjectBase* object, RValue* result, const char* name);
bool JS_HasProperty(KxObjectBase* object, const char* name);
// [[Delete]] by default; the result is a bool value.
void JS_DefaultDelete(KxObjectBase* object, RValue* result, const char* name, bool strict);
// [[Delete]] of the object (its own method or its prototypes', else the default).
void JS_Delete(KxObjectBase* object, RValue* result, const char* name, bool strict);
// [[CanPut]] and [[Put]]: assignment of a named property (setters of accessors are called).
bool JS_CanPut(KxObjectBase* object, const char* name);
JSResult JS_Put(KxObjectBase* object, const char* name, const RValue* value, bool throwFlag);
// Whether the named property may be deleted, by what the object's [[GetOwnProperty]] answers: a
// property that does not exist or holds undefined, or one with PROP_CONFIGURABLE. Otherwise false,
// after the TypeError "NoMessage" when the throw flag is set. Nothing is removed.
bool JS_IsDeletable(KxObjectBase* object, const char* name, bool throwFlag);

// ---- Definition and descriptors (JS_Descriptor.cpp) ----

// The kinds of descriptor: data (any value but undefined, unset and an accessor pair), accessor (a
// value naming an accessor pair) and generic (unset).
bool JS_IsDataDescriptor(const RValue* desc);
bool JS_IsAccessorDescriptor(const RValue* desc);
bool JS_IsGenericDescriptor(const RValue* desc);
// The same-value test of definitions (NaN is the same as anything real; booleans never are).
bool JS_SameValue(const RValue* a, const RValue* b);
// [[DefineOwnProperty]]: 1 defined (or nothing to change); rejected: 0, or 2 with the throw flag.
int32_t JS_DefaultDefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag);
int32_t JS_DefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag);
// JS_DefineOwnProperty with the name given as a string value (the text of any other value is empty).
int32_t JS_DefineOwnPropertyNamed(KxObjectBase* object, const RValue* name, const RValue* desc, uint32_t throwFlag);
// A descriptor object ({value, writable, enumerable, configurable, get, set}) as a descriptor
// value; JS_FAILED for an invalid one.
JSResult JS_ToPropertyDescriptor(RValue* desc, const RValue* source);
// A descriptor as a new descriptor object (undefined for an absent property).
void JS_FromPropertyDescriptor(RValue* result, const RValue* desc);
// A new accessor pair (two unset slots).
KxObjectBase* JS_NewAccessorPair();
// Puts a function in an accessor pair's slot n (0 the getter, 1 the setter).
void JS_SetAccessorFunction(KxObjectBase* pair, int32_t n, KxObjectBase* function);

// ---- Conversions (JS_Convert.cpp) ----

JSResult F_JS_ToPrimitive(RValue* result, const RValue* value, int32_t hint);
// [[DefaultValue]] of an object for the hint (0 number, 1 string; 7 and 10 number; other: by class).
JSResult JS_Object_DefaultValue(KxObjectBase* object, RValue* result, int32_t hint);
bool JS_ToBoolean(const RValue* value);
JSResult JS_ToNumber(RValue* result, const RValue* value);
JSResult JS_ToString(RValue* result, const RValue* value);
JSResult JS_ToInt32(RValue* result, const RValue* value);
JSResult JS_ToUint32(RValue* result, const RValue* value);
double JS_ToInteger(const RValue* value);
// Wrapper objects for numbers, strings and booleans; objects as they are; JS_FAILED for undefined
// and null (the caller throws).
JSResult F_JS_ToObject(RValue* result, const RValue* value);
// Objects as they are; JS_FAILED for everything else (numbers, booleans and strings with a console
// note that they are not wrapped).
JSResult JS_ToObjectNoWrap(RValue* result, const RValue* value);
// NaN or an infinity (the exponent bits all set).
bool JS_IsNonFinite(double d);
// The number as text (the edition-5 Number::toString layout over the shortest round-trip digits).
// The buffer takes at least 32 bytes; answers the text's length.
int32_t JS_NumberToText(double d, char* buffer);
// The text of a string value as edition 5 reads numbers (white space, Infinity, hexadecimal).
double JS_StringToNumber(const char* text);
// The value of a character as a digit of the radix, or -1.
int32_t JS_DigitValue(char c, int32_t radix);
// Whether a character is a digit of the radix.
bool JS_IsDigitOfRadix(char c, int32_t radix);
// The code points that trim removes and that JS_IsWhiteSpaceChar answers true for (not 11, not
// U+FEFF): the bytes parseInt and parseFloat skip, and U+00A0, U+2028 and U+2029.
inline constexpr int32_t JS_StringWhiteSpace[] = {9, 10, 12, 13, 32, 0xA0, 0x2028, 0x2029};
bool JS_IsWhiteSpaceChar(int32_t c);
// The digits of a power-of-two radix at p as the exact number they denote, rounded to nearest even
// in one pass however many there are; p moves past them.
double JS_ReadPowerOfTwoDigits(const char*& p, int32_t radix);
// True when the value is a primitive (numbers, strings, undefined, null, booleans).
bool JS_IsPrimitive(const RValue* value);
// The number of a value that ToNumber made (NaN for anything else).
inline double JS_NumberOf(const RValue* v) { return v->Kind() == KIND_REAL ? v->val : JS_NaN(); }

// ---- Comparisons (JS_Compare.cpp) ----

// The abstract equality (==): the answer is the result's payload, 1.0 or 0.0 (its kind is the
// caller's); JS_FAILED after a TypeError, JS_PENDING when a conversion threw.
JSResult JS_AbstractEqualityComparison(RValue* result, const RValue* x, const RValue* y);
bool JS_StrictEqualityComparison(const RValue* a, const RValue* b);
// The abstract relational comparison x < y: the result is the real 1.0 or 0.0, or undefined when a
// NaN took part; JS_FAILED after a TypeError, JS_PENDING when a conversion threw. leftFirst: x is
// made primitive before y.
JSResult JS_AbstractRelationalComparison(RValue* result, const RValue* x, const RValue* y, bool leftFirst);

// Code points of a UTF-8 text, one after another, never past the text's end.
struct UTF8Reader {
  explicit UTF8Reader(const char* text);
  uint32_t Next();
  bool AtEnd() const { return position >= start + length; }
  void Reset() { position = start; }
  const char* start;
  const char* position;
  size_t length;
};

// ---- Functions and calls (JS_Function.cpp) ----

// A native function: the builtin signature.
using JSNativeFn = void (*)(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args);
// A built-in variable's getter and setter.
using JSBuiltinGetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* out);
using JSBuiltinSetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* value);

// A function object over a native, with its "length"; with the construct flag it also gets the
// default [[Construct]].
KxObjectBase* JS_NewNativeFunction(JSNativeFn fn, int32_t length, bool construct = false);
// A function object whose body is a script's code entry, closing over a scope (null: none).
KxObjectBase* JS_NewScriptFunction(CScript* script, CCode* code, KxObjectBase* scope, int32_t length);
// A function object over a built-in variable's getter or setter ("[[Call_Cpp_Builtin]]"), with its
// "length" and the default [[Construct]].
KxObjectBase* JS_NewBuiltinVariableFunction(void* accessor, int32_t length);
// An accessor pair over a built-in variable's getter and setter (either may be null).
KxObjectBase* JS_NewBuiltinVariableAccessor(JSBuiltinGetter getter, JSBuiltinSetter setter);
// An accessor pair over two natives.
KxObjectBase* JS_NewNativeAccessor(JSNativeFn getter, JSNativeFn setter);
// True when the object's own list holds "[[Call_Script]]" or "[[Call_Cpp]]".
bool JS_ObjectIsCallable(KxObjectBase* object);
// Callable values: such objects; other kinds are not (an unhandled kind is a runtime error).
bool JS_IsCallable(const RValue* value);
// Calls a function object with `self` as this; the result receives what it returns.
JSResult JS_CallFunction(KxObjectBase* self, RValue* result, KxObjectBase* function, int32_t argCount, RValue* args);
// The same with `other` as the callee's other instance (the interpreter's call of a function value
// passes its frame's other; JS_CallFunction passes `self` again).
JSResult JS_CallFunctionWithOther(KxObjectBase* self, CInstance* other, RValue* result, KxObjectBase* function,
                                  int32_t argCount, RValue* args);
// The same for a value: JS_FAILED (nothing called) when it is no object.
JSResult JS_CallValue(KxObjectBase* self, RValue* result, const RValue* function, int32_t argCount, RValue* args);
// Reads or writes through an accessor pair (a KIND_OBJECT value naming it) with `self` as this: the
// getter's answer into the result, or the setter called with the value. Without a getter the result
// is undefined; without a setter nothing is called. A thrown exception stays pending.
void JS_CallGetter(KxObjectBase* self, RValue* result, const RValue* pair);
void JS_CallSetter(KxObjectBase* self, const RValue* value, const RValue* pair);
// True for a value that names an accessor pair.
bool JS_IsAccessor(const RValue* value);
// The Arguments object of a call.
void JS_CreateArgumentsObject(RValue* result, KxObjectBase* function, int32_t argCount, RValue* args,
                              bool withoutCallee);
// [[GetOwnProperty]] of Arguments objects: index names from the element store.
void JS_ArgumentsGetOwnProperty(KxObjectBase* object, RValue* result, const char* name);
// [[HasInstance]] of function objects: 1 when the function's prototype object (slot 0) is on the
// value's prototype chain, 0 when not, 2 when the function has no prototype object.
int32_t JS_DefaultHasInstance(KxObjectBase* function, const RValue* value);
// [[Construct]] by default: a new plain object.
void JS_DefaultConstruct(RValue& result, CInstance* function, CInstance* other, int32_t argCount, RValue* args);
void JS_NoteLocalsCaptured();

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
// An error object of a kind ("TypeError", ...) whose message is argument 0's text.
void JS_CreateErrorObject(RValue* result, const char* name, KxObjectBase* prototype, int32_t argCount, RValue* args);

// ---- Set-up (JS_Setup.cpp) ----

// Builds the global object's environment (prototypes, constructors, BuiltinNamespace) and installs
// the model's services and the interpreter's object paths. Once per game: a second set-up first
// releases the first.
void JS_Setup();
// Forgets the set-up (game end).
void JS_Release();
// True for the built-in variable names that BuiltinNamespace carries (and instances do not).
bool JS_IsGlobalBuiltinVariableName(const char* name);
// Registers the operator builtins, in their fixed order (the last builtins of the table).
void JS_RegisterOperatorBuiltins();
// Builds the "resource" object of the global object (names of the game's resources to indices).
void JS_CreateResourceObject();
