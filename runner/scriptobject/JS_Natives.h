// The natives of the built-in objects (builtin signature: result, this, this, argument count,
// arguments) and the operations their families share: wrappers, Array objects and their element
// stores, String objects and their UTF-16 copies, Date arithmetic.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/RValue.h"
#include "scriptobject/JS_Object.h"

#define JS_NATIVE(name) void name(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args)

// The own property as definition and assignment see it: the stored value when there is one (an
// accessor pair stays a pair), else what the object's [[GetOwnProperty]] answers.
void JS_OwnStored(KxObjectBase* object, RValue* out, const char* name);

// ---- Global functions ----
JS_NATIVE(F_JS_isNaN);
JS_NATIVE(F_JS_isFinite);
JS_NATIVE(F_JS_parseInt);
JS_NATIVE(F_JS_parseFloat);
// Throws ReferenceError "unimplemented function".
JS_NATIVE(F_JS_Unimplemented);

// ---- Object.prototype and Function.prototype ----
JS_NATIVE(F_JS_Object_toString);
JS_NATIVE(F_JS_Object_toLocaleString);
JS_NATIVE(F_JS_Object_valueOf);
JS_NATIVE(F_JS_Object_hasOwnProperty);
JS_NATIVE(F_JS_Object_isPrototypeOf);
JS_NATIVE(F_JS_Object_propertyIsEnumerable);
JS_NATIVE(F_JS_Function_toString);
JS_NATIVE(F_JS_Function_apply);
JS_NATIVE(F_JS_Function_call);
JS_NATIVE(F_JS_Function_bind);
JS_NATIVE(F_JS_FunctionPrototype_Call);

// ---- The Object constructor ----
JS_NATIVE(F_JS_Object_getPrototypeOf);
JS_NATIVE(F_JS_Object_getOwnPropertyDescriptor);
JS_NATIVE(F_JS_Object_getOwnPropertyNames);
JS_NATIVE(F_JS_Object_create);
JS_NATIVE(F_JS_Object_defineProperty);
JS_NATIVE(F_JS_Object_defineProperties);
JS_NATIVE(F_JS_Object_seal);
JS_NATIVE(F_JS_Object_freeze);
JS_NATIVE(F_JS_Object_preventExtensions);
JS_NATIVE(F_JS_Object_isSealed);
JS_NATIVE(F_JS_Object_isFrozen);
JS_NATIVE(F_JS_Object_isExtensible);
JS_NATIVE(F_JS_Object_keys);
JS_NATIVE(F_JS_Object_Construct);
JS_NATIVE(F_JS_Object_Call);

// ---- Wrappers and script functions ----
JS_NATIVE(JS_NewBooleanObject);
JS_NATIVE(JS_NewNumberObject);
JS_NATIVE(JS_NewStringObject);
// ToObject of Object(value): 1 (result untouched) for undefined and null.
int32_t JS_ExecToObject(RValue& result, int32_t argCount, RValue* args);
// [[Construct]] of script function objects.
JS_NATIVE(JS_ConstructScriptFunction);

// ---- Boolean and Error ----
JS_NATIVE(F_JS_Boolean);
JS_NATIVE(F_JS_Boolean_toString);
JS_NATIVE(F_JS_Boolean_valueOf);
JS_NATIVE(F_JS_Error);
JS_NATIVE(F_JS_EvalError);
JS_NATIVE(F_JS_URIError);
JS_NATIVE(F_JS_TypeError);
JS_NATIVE(F_JS_SyntaxError);
JS_NATIVE(F_JS_RangeError);
JS_NATIVE(F_JS_ReferenceError);
JS_NATIVE(F_JS_Error_toString);

// ---- Number ----
JS_NATIVE(F_JS_Number);
JS_NATIVE(F_JS_Number_toString);
JS_NATIVE(F_JS_Number_toLocaleString);
JS_NATIVE(F_JS_Number_valueOf);
JS_NATIVE(F_JS_Number_toFixed);
JS_NATIVE(F_JS_Number_toExponential);
JS_NATIVE(F_JS_Number_toPrecision);

// ---- Math ----
JS_NATIVE(F_JS_Math_abs);
JS_NATIVE(F_JS_Math_acos);
JS_NATIVE(F_JS_Math_asin);
JS_NATIVE(F_JS_Math_atan);
JS_NATIVE(F_JS_Math_atan2);
JS_NATIVE(F_JS_Math_ceil);
JS_NATIVE(F_JS_Math_cos);
JS_NATIVE(F_JS_Math_exp);
JS_NATIVE(F_JS_Math_floor);
JS_NATIVE(F_JS_Math_log);
JS_NATIVE(F_JS_Math_max);
JS_NATIVE(F_JS_Math_min);
JS_NATIVE(F_JS_Math_pow);
JS_NATIVE(F_JS_Math_random);
JS_NATIVE(F_JS_Math_round);
JS_NATIVE(F_JS_Math_sin);
JS_NATIVE(F_JS_Math_sqrt);
JS_NATIVE(F_JS_Math_tan);

// ---- Date ----
// The NaN of an invalid time value.
extern double DateNaN;
double JSDate_Now();
double JSDate_Day(double t);
double JSDate_TimeWithinDay(double t);
double JSDate_DaysInYear(double y);
double JSDate_DayFromYear(double y);
double JSDate_TimeFromYear(double y);
double JSDate_YearFromTime(double t);
double JSDate_InLeapYear(double t);
double JSDate_DayWithinYear(double t);
double JSDate_MonthFromTime(double t);
double JSDate_DateFromTime(double t);
double JSDate_WeekDay(double t);
// Local time equals UTC: both conversions give the time value back.
double JSDate_LocalTime(double t);
double JSDate_UTCFromLocal(double t);
double JSDate_HourFromTime(double t);
double JSDate_MinFromTime(double t);
double JSDate_SecFromTime(double t);
double JSDate_msFromTime(double t);
double JSDate_MakeTime(double hour, double min, double sec, double ms);
// The time value at which year y (floored) begins.
double JSDate_YearStart(double y);
double JSDate_MakeDay(double year, double month, double date);
double JSDate_MakeDate(double day, double time);
double JSDate_TimeClip(double time);
void JS_NewDateObject(RValue* result, double time);
JS_NATIVE(F_JS_Date_Construct);
JS_NATIVE(F_JS_Date_Call);
JS_NATIVE(F_JS_Date_now);
JS_NATIVE(F_JS_Date_UTC);
JS_NATIVE(F_JS_Date_parse);
JS_NATIVE(F_JS_Date_toISOString);

// ---- JSON ----
JS_NATIVE(F_JS_JSON_parse);
JS_NATIVE(F_JS_JSON_stringify);

// ---- Strings ----

// The UTF-16 copy of a text that a String object keeps (owned by its value: releasing the value
// deletes it).
class C_UTF16String : public COwnedObject {
 public:
  explicit C_UTF16String(const char* text);
  ~C_UTF16String() override;
  C_UTF16String(const C_UTF16String&) = delete;
  C_UTF16String& operator=(const C_UTF16String&) = delete;
  const uint16_t* units = nullptr;
  int32_t count = 0;
};
// The code point at text (its bytes in *length), never reading past the terminator: a cut or
// malformed sequence reads as U+FFFD over the bytes it had.
int32_t JS_DecodeUTF8(const char* text, int32_t* length);
// A code point as UTF-16: one unit up to U+FFFF (answers 1), else the surrogate pair (answers 2).
int32_t JS_EncodeUTF16(uint32_t codePoint, uint16_t* first, uint16_t* second);
// The UTF-16 unit at an index of a UTF-8 text (0 when the index is negative or past the end).
uint16_t JS_UTF8CodeUnitAt(const char* text, int32_t index);
// ToNumber, then the low 16 bits of the integer part (NaN, zeros and infinities: 0).
uint16_t JS_ToUint16(const RValue* value);
// The units [first, first + count) of a UTF-16 text as a new string value.
void JS_UTF16ToStringValue(const uint16_t* units, int32_t unitCount, RValue* result, int32_t first, int32_t count);
void JS_StringGetOwnProperty(KxObjectBase* object, RValue* result, const char* name);
JS_NATIVE(F_JS_String);
JS_NATIVE(F_JS_String_toString);
JS_NATIVE(F_JS_String_charAt);
JS_NATIVE(F_JS_String_charCodeAt);
JS_NATIVE(F_JS_String_indexOf);
JS_NATIVE(F_JS_String_lastIndexOf);
JS_NATIVE(F_JS_String_slice);
JS_NATIVE(F_JS_String_substring);
JS_NATIVE(F_JS_String_fromCharCode);
JS_NATIVE(F_JS_String_concat);
JS_NATIVE(F_JS_String_localeCompare);
JS_NATIVE(F_JS_String_toLowerCase);
JS_NATIVE(F_JS_String_toUpperCase);
JS_NATIVE(F_JS_String_trim);
JS_NATIVE(F_JS_String_split);
JS_NATIVE(F_JS_String_replace);
// split's comparison at one byte position: true, with the position after the separator, when the
// separator's bytes stand there whole.
bool JS_SplitMatch(std::string_view text, size_t position, std::string_view separator, size_t* after);

// ---- Arrays ----

// The most cells an element store may have (16 bytes each must stay below 2^32).
constexpr uint32_t kJSArrayMaxCells = 1u << 28;
void JS_NewArrayObject(RValue* result, uint32_t length);
// The element store of an Array object (class "Array" with a store in slot 1), or null.
KxObjectBase* JS_ArrayStoreOf(KxObjectBase* object);
// Stores a value at an index (the store grows, holes below the index become undefined); 0 with a
// pending RangeError when the store would need too many cells.
int32_t JS_ArrayStorePut(KxObjectBase* store, uint32_t index, const RValue* value);
// Resizes a store to exactly n cells (new cells undefined); false with a pending RangeError.
bool JS_ArrayStoreResize(KxObjectBase* store, uint32_t n);
int32_t JS_ArrayPutByKey(const RValue* object, const RValue* key, const RValue* value);
int32_t JS_ArrayGetByKey(const RValue* object, const RValue* key, RValue* result);
void JS_ArrayGetOwnProperty(KxObjectBase* object, RValue* result, const char* name);
int32_t JS_ArrayDefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag);
// Sorting: a comparison step answers a sort code for two values (-1, 0, 1; -4 an exception is
// pending, -5 a value could not be converted or the comparison could not be called).
int32_t JS_SortStatusCode(int32_t status);  // a call's status as a sort code: 2 -4, 1 -5, else 0
using JSSortStep = int32_t (*)(const RValue* comparefn, const RValue* a, const RValue* b);
int32_t JS_ArraySortCallCompare(const RValue* comparefn, const RValue* a, const RValue* b);
int32_t JS_ArraySortDefaultCompare(const RValue* ignored, const RValue* a, const RValue* b);
void JS_ArraySwapCells(RValue* cells, int32_t i, int32_t j);
// Quicksort of cells lo..hi in place by the step: 0, or the step's -4 or -5 (the sort then stops).
int32_t JS_ArraySortRange(RValue* cells, int32_t lo, int32_t hi, const RValue* comparefn, JSSortStep step);
// The "length" accessor pair that every Array object of the set-up shares (null before the first
// array); forgotten when the set-up is released.
KxObjectBase* JS_ArrayLengthAccessor();
void JS_ForgetArrayAccessor();
// True when this is an extensible Array object whose index names nothing but its elements can reach: its
// "length" is the shared accessor and neither Array.prototype nor Object.prototype has a property
// with an index name (the natives then work on the element store directly).
bool JS_ArrayIsPlain(KxObjectBase* object);
JS_NATIVE(JS_ArrayLengthGet);
JS_NATIVE(JS_ArrayLengthSet);
JS_NATIVE(F_JS_Array);
JS_NATIVE(F_JS_Array_isArray);
JS_NATIVE(F_JS_NewArray);
JS_NATIVE(F_JS_NewPVLArray);
JS_NATIVE(F_JS_Array_toString);
JS_NATIVE(F_JS_Array_toLocaleString);
JS_NATIVE(F_JS_Array_concat);
JS_NATIVE(F_JS_Array_join);
JS_NATIVE(F_JS_Array_pop);
JS_NATIVE(F_JS_Array_push);
JS_NATIVE(F_JS_Array_reverse);
JS_NATIVE(F_JS_Array_shift);
JS_NATIVE(F_JS_Array_slice);
JS_NATIVE(F_JS_Array_sort);
JS_NATIVE(F_JS_Array_splice);
JS_NATIVE(F_JS_Array_unshift);
JS_NATIVE(F_JS_Array_indexOf);
JS_NATIVE(F_JS_Array_lastIndexOf);
JS_NATIVE(F_JS_Array_every);
JS_NATIVE(F_JS_Array_some);
JS_NATIVE(F_JS_Array_forEach);
JS_NATIVE(F_JS_Array_map);
JS_NATIVE(F_JS_Array_filter);
JS_NATIVE(F_JS_Array_reduce);
JS_NATIVE(F_JS_Array_reduceRight);

// ---- Operator builtins of other files, registered by JS_RegisterOperatorBuiltins ----
JS_NATIVE(F_JS_TryHook);
JS_NATIVE(F_JS_TryUnhook);
JS_NATIVE(F_JS_Throw);
JS_NATIVE(F_JS_FinishCatch);
JS_NATIVE(F_JS_FinishFinally);
JS_NATIVE(F_JS_TypeOf);
JS_NATIVE(F_JS_New);
JS_NATIVE(F_JS_Delete);
JS_NATIVE(F_JS_ErrorHook);
JS_NATIVE(F_JS_ScriptRef);
JS_NATIVE(F_JS_InstanceOf);
JS_NATIVE(F_JS_This);
JS_NATIVE(F_JS_Other);
JS_NATIVE(F_JS_GlobalScope);
JS_NATIVE(F_JS_NewObject);
JS_NATIVE(F_JS_NewProperty);
JS_NATIVE(F_JS_ForInIterator);
JS_NATIVE(F_JS_ForInIteratorGetNext);
JS_NATIVE(F_JS_ForInIteratorDelete);

// Marks the objects the model keeps for the process (prototypes, BuiltinNamespace, the shared
// accessors of instances, the exception in flight).
void JS_MarkRoots(void (*mark)(KxObjectBase*, void*), void* context);

// ---- Property iteration (JS_ForIn.cpp) ----

struct JSPropertyIterator;
// An iterator over an object's own properties (mask 1: enumerable ones only), and with
// walkPrototypes over those of its prototypes it does not hide.
JSPropertyIterator* JS_PropertyIterator_Init(KxObjectBase* object, uint32_t mask, bool walkPrototypes);
// One raw pair of the iterator's current level: true with the next name of its snapshot and the
// value it stands for now (null when gone); false when the level is finished.
bool JS_PropertyIterator_Step(JSPropertyIterator* it, std::string* name, const RValue** value);
bool JS_PropertyIterator_Next(JSPropertyIterator* it, std::string* name);
void JS_PropertyIterator_Delete(JSPropertyIterator* it);
