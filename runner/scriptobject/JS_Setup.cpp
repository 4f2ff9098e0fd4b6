// The set-up of the script object model for a game: the global object's values and functions, the
// built-in prototypes and constructors, BuiltinNamespace with the engine's builtins, constants and
// global built-in variables, the accessors that instances get for their built-in variables, the
// registration of the operator builtins, and the services the values, the variables and the
// interpreter reach the model through.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/Base_Flags.h"
#include "base/RValue_ScriptObject.h"
#include "code/Code_Constant.h"
#include "code/Code_Function.h"
#include "object/Object_Base.h"
#include "object/Object_BuiltInVariables.h"
#include "object/Object_VariableList.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"
#include "variable/Variable_Main.h"

// Builds the script object model on Run_GlobalObject and takes it down again. JS_Setup starts from
// a released state, makes the function and object prototypes that the later steps hang from, adds
// the constructors and helper objects, and then fills the service pointers through which the
// values and variables call in. The prototypes, the builtin namespace and the accessor pairs sit
// in raw pointers, so JS_MarkRoots must report them to the collector. Built-in variables are split
// by name: global ones become properties of the namespace, the others go into a table that is
// copied onto instances. JS_Release undoes the pointers and hooks.
void VM_InstallModel();
void VM_RemoveModel();

namespace {

// Attribute sets for own properties. kNone gives a property that scripts can neither list, rewrite
// nor delete; kOpen lets them replace or delete it but still keeps it out of enumeration, the
// usual state of a built-in method.
constexpr uint32_t kNone = 0, kEnumerable = PROP_ENUMERABLE, kOpen = PROP_CONFIGURABLE | PROP_WRITABLE;

// The accessor pairs of the per-instance built-in variables, one per variable, shared by every
// instance (their names as string values, so that an instance's nodes share the texts).
struct InstanceAccessor {
  // The table owns this string: JS_SetupGlobal makes it and ReleaseInstanceAccessors frees it.
  RValue name;
  // A collected object held by a raw pointer. JS_MarkRoots reports it, which keeps it alive even
  // while no instance exists.
  KxObjectBase* pair;
};
// Filled by JS_SetupGlobal, read by AddInstanceProperties. Entries are appended without a test for
// duplicates, so the table has to be empty before a new set-up; JS_Release at the start of
// JS_Setup sees to that.
std::vector<InstanceAccessor> g_instanceAccessors;

// The other Set helpers build a value and come through here, except SetText, which has a string to
// release afterwards. The value is passed on as given, so the caller keeps charge of whatever it
// holds.
void SetValue(KxObjectBase* o, const char* name, const RValue& v, uint32_t attributes) {
  JS_SetOwn(o, name, &v, attributes);
}
// A null value is allowed: JS_SetupGlobal passes one to end the global object's prototype chain.
void SetObject(KxObjectBase* o, const char* name, KxObjectBase* value, uint32_t attributes) {
  SetValue(o, name, JS_ObjectValue(value), attributes);
}
void SetReal(KxObjectBase* o, const char* name, double d, uint32_t attributes) {
  SetValue(o, name, RValue_MakeReal(d), attributes);
}
// The string value made here belongs to the local, so it is freed once the property has been set.
// Numbers and object values hold no text, which is why the helpers above need no such step.
void SetText(KxObjectBase* o, const char* name, const char* text, uint32_t attributes) {
  RValue v = JS_Undefined();
  RValue_SetString(&v, text);
  JS_SetOwn(o, name, &v, attributes);
  RValue_Free(&v);
}
// Internal hooks are stored as raw pointers with no attributes, so scripts can't rewrite them. The
// reader casts the pointer back to a function type, as F_JS_InstanceOf does with [[HasInstance]],
// so the function stored must have exactly the signature the reader expects for that name.
void SetPointer(KxObjectBase* o, const char* name, void* p) { SetValue(o, name, JS_PointerValue(p), 0); }

// A function property f/n.
KxObjectBase* Function(KxObjectBase* o, const char* name, JSNativeFn fn, int32_t length, uint32_t attributes) {
  // The function object is returned as well as attached, but the callers here drop it: from then
  // on the property on o is what refers to it.
  KxObjectBase* f = JS_NewNativeFunction(fn, length);
  SetObject(o, name, f, attributes);
  return f;
}

// A function property: its name, its length and its native.
struct FunctionRow {
  // The member order is name, length, native, while Function takes the native before the length. A
  // row such as {"push", 1, F_JS_Array_push} thus becomes Function(o, "push", F_JS_Array_push, 1,
  // attributes).
  const char* name;
  int32_t length;
  JSNativeFn fn;
};
// The row count comes from the array type, so a table can grow without a separate count to keep in
// step. One attribute set applies to the whole table; a property that needs another is added by
// its own Function call.
template <size_t N>
void Functions(KxObjectBase* o, const FunctionRow (&rows)[N], uint32_t attributes) {
  for (const FunctionRow& r : rows) Function(o, r.name, r.fn, r.length, attributes);
}

// A constructor: a native function object with its own [[Construct]], its prototype in slot 0,
// and the prototype's "constructor".
KxObjectBase* Constructor(JSNativeFn call, JSNativeFn construct, int32_t length, KxObjectBase* prototype,
                          uint32_t slotAttributes, uint32_t constructorAttributes) {
  // Made with length 0 and given its real length below, where the attributes can be set to 0 as
  // well. The call native runs for a plain call, the [[Construct]] one for new; a type that
  // behaves the same both ways, such as Array, passes one native twice.
  KxObjectBase* c = JS_NewNativeFunction(call, 0);
  SetPointer(c, "[[Construct]]", reinterpret_cast<void*>(construct));
  SetReal(c, "length", length, 0);
  // Constructor and prototype refer to each other: this property leads from the prototype back to
  // the constructor, and slot 0 leads the other way. Both links need the prototype to exist first,
  // so callers create it before they come here.
  SetObject(prototype, "constructor", c, constructorAttributes);
  const RValue p = JS_ObjectValue(prototype);
  // Slot 0 is where construction looks for the prototype: JS_ConstructScriptFunction reads the
  // same slot of a script function to set [[Prototype]] of the new object. Its attributes are
  // separate from those of "constructor", since some types let scripts replace the prototype and
  // others don't.
  JS_SetSlot(c, 0, &p, slotAttributes);
  return c;
}

// A prototype object: a plain object of its class, published at once.
KxObjectBase* Prototype(const char* className, KxObjectBase** publish) {
  // The parent is read from g_JSPrototypes.object at this moment, so JS_SetupObject must have run.
  // Called earlier, this would make a prototype with a null parent, and objects built on it would
  // lack hasOwnProperty and the other shared methods.
  KxObjectBase* p = JS_NewObject(className, g_JSPrototypes.object);
  *publish = p;
  return p;
}

// The names of the constructors, Math and JSON get no attributes, so scripts can't replace, delete
// or enumerate them. The plain global functions such as parseInt go in through Functions with
// kOpen instead.
void Global(const char* name, KxObjectBase* value) { SetObject(Run_GlobalObject, name, value, kNone); }

void JS_SetupFunction() {
  // JS_Release has just cleared g_JSPrototypes, so the parent passed here is null. The object
  // prototype can't come first, because its methods are function objects; JS_SetupObject fills in
  // this missing link once it has the object.
  KxObjectBase* p = JS_NewObject("Object", g_JSPrototypes.object);
  // Published before the first native function object is created, a few lines down. Keep it ahead
  // of Functions and Constructor.
  g_JSPrototypes.function = p;
  // Replaces the class text that JS_NewObject was given, since this object has to count as a
  // function although it was made as a plain object.
  SetText(p, "[[Class]]", "[[Function]]", 0);
  SetReal(p, "[[Extensible]]", 1.0, 0);
  const FunctionRow rows[] = {{"toString", 0, F_JS_Function_toString},
                              {"apply", 1, F_JS_Function_apply},
                              {"call", 1, F_JS_Function_call},
                              {"bind", 0, F_JS_Function_bind}};
  Functions(p, rows, kOpen);
  // Makes the prototype itself callable. F_JS_FunctionPrototype_Call ignores its arguments and
  // gives undefined.
  SetPointer(p, "[[Call_Cpp]]", reinterpret_cast<void*>(F_JS_FunctionPrototype_Call));
  SetReal(p, "length", 0, 0);
  // Function exists as a name and as a carrier of the prototype, but calling it and using it with
  // new both throw the ReferenceError of F_JS_Unimplemented: source text is not compiled at run
  // time.
  Global("Function", Constructor(F_JS_Unimplemented, F_JS_Unimplemented, 0, p, kOpen, kNone));
}

// Needs the function prototype from JS_SetupFunction, but runs before the object prototype exists,
// so nothing here may depend on g_JSPrototypes.object.
void JS_SetupGlobal() {
  KxObjectBase* g = Run_GlobalObject;
  // These three names are ordinary properties of the global object, not keywords. With no
  // attributes set, a script can't assign another value to undefined or NaN and so upset later
  // comparisons.
  SetValue(g, "undefined", JS_Undefined(), 0);
  SetReal(g, "NaN", JS_NaN(), 0);
  SetReal(g, "Infinity", std::numeric_limits<double>::infinity(), 0);
  // The four URI functions are present but throw a ReferenceError when called. A script that
  // merely tests whether the name exists will find a function.
  const FunctionRow rows[] = {{"isNaN", 0, F_JS_isNaN},
                              {"isFinite", 0, F_JS_isFinite},
                              {"parseInt", 0, F_JS_parseInt},
                              {"parseFloat", 0, F_JS_parseFloat},
                              {"decodeURI", 0, F_JS_Unimplemented},
                              {"decodeURIComponent", 0, F_JS_Unimplemented},
                              {"encodeURI", 0, F_JS_Unimplemented},
                              {"encodeURIComponent", 0, F_JS_Unimplemented}};
  Functions(g, rows, kOpen);
  // The global object already exists and does not come from JS_NewObject here, so its internal
  // properties are written out by hand. Its prototype is null, so it can't inherit the three hooks
  // below from the object prototype, which gets the same ones in JS_SetupObject.
  SetObject(g, "[[Prototype]]", nullptr, 0);
  SetText(g, "[[Class]]", "Object", 0);
  SetReal(g, "[[Extensible]]", 1.0, 0);
  SetPointer(g, "[[GetOwnProperty]]", reinterpret_cast<void*>(JS_DefaultGetOwnProperty));
  SetPointer(g, "[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete));
  SetPointer(g, "[[DefineOwnProperty]]", reinterpret_cast<void*>(JS_DefaultDefineOwnProperty));

  // The namespace has no parent either. A name that is missing from it is therefore simply
  // missing, and does not turn up as toString or another method of the object prototype.
  KxObjectBase* ns = JS_NewObject("Object", nullptr);
  g_JSBuiltinNamespace = ns;
  // Takes the builtins registered at this moment. One that is registered later does not appear in
  // the namespace until JS_Setup runs again.
  for (int32_t i = 0; i < Builtin_Count(); ++i) {
    const char* name = nullptr;
    BuiltinFn fn = nullptr;
    int32_t argc = 0, flag = 0;
    Builtin_GetInfo(i, &name, &fn, &argc, &flag);
    // An entry without a name is skipped. The declared argument count becomes the function's
    // "length"; it does not limit how many arguments a call may pass.
    if (name) Function(ns, name, fn, argc, kEnumerable);
  }
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
    const char* name = Code_Constant_NameAt(i);
    const RValue* value = Code_Constant_ValueAt(i);
    // The constant called "global" is left out, because that name is bound to the global object
    // itself further down.
    if (name && value && std::string_view(name) != "global") JS_SetOwn(ns, name, value, kEnumerable);
  }
  // Each named variable gets one accessor pair, whichever side it ends on. If the engine lists
  // room_speed, the test below finds it in the global set and the pair becomes a property of the
  // namespace; a variable outside the set goes into the table for instances.
  for (int32_t i = 0; i < Variable_BuiltIn_Count(); ++i) {
    const BuiltinVariable* v = Variable_BuiltIn_Entry(i);
    if (!v || !v->name) continue;
    KxObjectBase* pair = JS_NewBuiltinVariableAccessor(v->getter, v->setter);
    if (JS_IsGlobalBuiltinVariableName(v->name)) {
      // The property's value is the pair object, not the variable's current value, so a read or
      // write goes to the engine's getter or setter at the time of access.
      SetObject(ns, v->name, pair, kEnumerable);
    } else {
      RValue name = JS_Undefined();
      RValue_SetString(&name, v->name);
      // The string is not freed here: the table entry takes over the local's reference. An
      // RValue_Free after this line would leave the entry, and the instance nodes that share its
      // text, with a dead string.
      g_instanceAccessors.push_back(InstanceAccessor{name, pair});
    }
  }
  SetObject(g, "tl", ns, kEnumerable);
  // The global object holds itself as an enumerable property, so any walk through object values
  // starting from it meets a cycle and needs a visited test such as MarkVisitedService.
  SetObject(g, "global", g, kEnumerable);
  // The scope chain runs from the global object to the namespace and ends there. A look-up that
  // follows it meets a script's own global before a builtin of the same name, so defining such a
  // global hides the builtin without changing the namespace.
  g->m_scopeNext = ns;
  ns->m_scopeNext = nullptr;
  Variable_SetScopeChainHead(g);
}

void JS_SetupObject() {
  // The two objects need each other, so this doesn't go through Constructor: the function object
  // comes first, "constructor" and slot 0 are tied by hand, and [[Construct]] is added below.
  KxObjectBase* c = JS_NewNativeFunction(F_JS_Object_Call, 0);
  g_JSObjectConstructor = c;
  // Allocated directly, since JS_NewObject would be handed a parent and this object is the end of
  // the chain. The steps that follow supply what it then lacks: a variable list, if the allocation
  // made none, and the internal properties.
  KxObjectBase* p = KxObjectBase_AllocScriptObject();
  if (!p->m_varList) p->m_varList = std::make_unique<CVariableList>();
  // Null stops every prototype walk that reaches this object, such as the loop in
  // F_JS_Object_isPrototypeOf.
  SetValue(p, "[[Prototype]]", JS_Null(), kOpen);
  SetText(p, "[[Class]]", "Object", 0);
  SetReal(p, "[[Extensible]]", 1.0, 0);
  SetObject(p, "constructor", c, kOpen);
  const FunctionRow methods[] = {{"toString", 0, F_JS_Object_toString},
                                 {"toLocaleString", 0, F_JS_Object_toLocaleString},
                                 {"valueOf", 0, F_JS_Object_valueOf},
                                 {"hasOwnProperty", 0, F_JS_Object_hasOwnProperty},
                                 {"isPrototypeOf", 0, F_JS_Object_isPrototypeOf},
                                 {"propertyIsEnumerable", 0, F_JS_Object_propertyIsEnumerable}};
  Functions(p, methods, kOpen);
  // Objects whose prototype chain ends here can find these default hooks by inheritance. A kind of
  // object that needs other behaviour can carry its own hook of the same name, which is found
  // first.
  SetPointer(p, "[[GetOwnProperty]]", reinterpret_cast<void*>(JS_DefaultGetOwnProperty));
  SetPointer(p, "[[DefineOwnProperty]]", reinterpret_cast<void*>(JS_DefaultDefineOwnProperty));
  SetPointer(p, "[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete));
  // From here on the steps that pass g_JSPrototypes.object as a parent work, which covers the
  // remaining set-up functions.
  g_JSPrototypes.object = p;
  // Supplies the parent that JS_SetupFunction could not give. Without it a function would have
  // apply and call, but not hasOwnProperty or the other methods installed above.
  SetObject(g_JSPrototypes.function, "[[Prototype]]", p, 0);

  SetReal(c, "length", 1, 0);
  const FunctionRow functions[] = {{"getPrototypeOf", 1, F_JS_Object_getPrototypeOf},
                                   {"getOwnPropertyDescriptor", 2, F_JS_Object_getOwnPropertyDescriptor},
                                   {"getOwnPropertyNames", 1, F_JS_Object_getOwnPropertyNames},
                                   {"create", 2, F_JS_Object_create},
                                   {"defineProperty", 3, F_JS_Object_defineProperty},
                                   {"defineProperties", 2, F_JS_Object_defineProperties},
                                   {"seal", 1, F_JS_Object_seal},
                                   {"freeze", 1, F_JS_Object_freeze},
                                   {"preventExtensions", 1, F_JS_Object_preventExtensions},
                                   {"isSealed", 1, F_JS_Object_isSealed},
                                   {"isFrozen", 1, F_JS_Object_isFrozen},
                                   {"isExtensible", 1, F_JS_Object_isExtensible},
                                   {"keys", 1, F_JS_Object_keys}};
  Functions(c, functions, kOpen);
  SetPointer(c, "[[Construct]]", reinterpret_cast<void*>(F_JS_Object_Construct));
  const RValue proto = JS_ObjectValue(p);
  // The same slot that Constructor fills for the other types.
  JS_SetSlot(c, 0, &proto, kOpen);
  Global("Object", c);
}

void JS_SetupArray() {
  // The array prototype must be published by now: the constructor and later array creation take it
  // from g_JSPrototypes.
  KxObjectBase* p = Prototype("[[Array]]", &g_JSPrototypes.array);
  const FunctionRow rows[] = {{"toString", 0, F_JS_Array_toString},
                              {"toLocaleString", 0, F_JS_Array_toLocaleString},
                              {"concat", 1, F_JS_Array_concat},
                              {"join", 0, F_JS_Array_join},
                              {"pop", 0, F_JS_Array_pop},
                              {"push", 1, F_JS_Array_push},
                              {"reverse", 0, F_JS_Array_reverse},
                              {"shift", 0, F_JS_Array_shift},
                              {"slice", 2, F_JS_Array_slice},
                              {"sort", 1, F_JS_Array_sort},
                              {"splice", 2, F_JS_Array_splice},
                              {"unshift", 1, F_JS_Array_unshift},
                              {"indexOf", 1, F_JS_Array_indexOf},
                              {"lastIndexOf", 1, F_JS_Array_lastIndexOf},
                              {"every", 1, F_JS_Array_every},
                              {"some", 1, F_JS_Array_some},
                              {"forEach", 1, F_JS_Array_forEach},
                              {"map", 1, F_JS_Array_map},
                              {"filter", 1, F_JS_Array_filter},
                              {"reduce", 1, F_JS_Array_reduce},
                              {"reduceRight", 1, F_JS_Array_reduceRight}};
  Functions(p, rows, kOpen);
  // One native serves both Array(...) and new Array(...), so the two forms give the same result.
  // Unlike Object, the prototype in slot 0 gets no attributes, so scripts can add methods to it
  // but can't swap it for another object.
  KxObjectBase* c = Constructor(F_JS_Array, F_JS_Array, 0, p, kNone, kNone);
  Function(c, "isArray", F_JS_Array_isArray, 0, kNone);
  Global("Array", c);
}

void JS_SetupString() {
  KxObjectBase* p = Prototype("[[String]]", &g_JSPrototypes.string);
  // Several names share a native: valueOf is toString, and the locale forms of the case functions
  // are the plain ones, so the user's locale makes no difference. match and search are there but
  // throw a ReferenceError, in line with RegExp, whose methods do the same.
  const FunctionRow rows[] = {{"toString", 0, F_JS_String_toString},
                              {"valueOf", 0, F_JS_String_toString},
                              {"charAt", 1, F_JS_String_charAt},
                              {"charCodeAt", 1, F_JS_String_charCodeAt},
                              {"concat", 1, F_JS_String_concat},
                              {"indexOf", 1, F_JS_String_indexOf},
                              {"lastIndexOf", 1, F_JS_String_lastIndexOf},
                              {"localeCompare", 1, F_JS_String_localeCompare},
                              {"match", 1, F_JS_Unimplemented},
                              {"replace", 1, F_JS_String_replace},
                              {"search", 1, F_JS_Unimplemented},
                              {"slice", 2, F_JS_String_slice},
                              {"split", 2, F_JS_String_split},
                              {"substring", 2, F_JS_String_substring},
                              {"toLowerCase", 0, F_JS_String_toLowerCase},
                              {"toLocaleLowerCase", 0, F_JS_String_toLowerCase},
                              {"toUpperCase", 0, F_JS_String_toUpperCase},
                              {"toLocaleUpperCase", 0, F_JS_String_toUpperCase},
                              {"trim", 0, F_JS_String_trim}};
  Functions(p, rows, kOpen);
  // The prototype carries a length and a primitive value of its own, so the string methods also
  // find text when it is itself the this object.
  SetReal(p, "length", 0, 0);
  SetText(p, "[[PrimitiveValue]]", "", 0);
  // Here the two natives differ: a plain call goes to F_JS_String, while new goes to
  // JS_NewStringObject, which makes the wrapper object.
  KxObjectBase* c = Constructor(F_JS_String, JS_NewStringObject, 1, p, kNone, kNone);
  Function(c, "fromCharCode", F_JS_String_fromCharCode, 1, kNone);
  Global("String", c);
}

void JS_SetupMath() {
  // Math is a single object and not a type, so it has no constructor and no entry in
  // g_JSPrototypes. The property of the global object is what keeps it reachable, as with JSON.
  KxObjectBase* m = JS_NewObject("Math", g_JSPrototypes.object);
  const struct {
    const char* name;
    double value;
  } constants[] = {{"E", 2.718281828459045},        {"LN10", 2.302585092994046},    {"LN2", 0.6931471805599453},
                   {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
                   {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951}};
  for (const auto& c : constants) SetReal(m, c.name, c.value, kNone);
  const FunctionRow rows[] = {
      {"abs", 0, F_JS_Math_abs},   {"acos", 0, F_JS_Math_acos},     {"asin", 0, F_JS_Math_asin},
      {"atan", 0, F_JS_Math_atan}, {"atan2", 0, F_JS_Math_atan2},   {"ceil", 0, F_JS_Math_ceil},
      {"cos", 0, F_JS_Math_cos},   {"exp", 0, F_JS_Math_exp},       {"floor", 0, F_JS_Math_floor},
      {"log", 0, F_JS_Math_log},   {"max", 0, F_JS_Math_max},       {"min", 0, F_JS_Math_min},
      {"pow", 0, F_JS_Math_pow},   {"random", 0, F_JS_Math_random}, {"round", 0, F_JS_Math_round},
      {"sin", 0, F_JS_Math_sin},   {"sqrt", 0, F_JS_Math_sqrt},     {"tan", 0, F_JS_Math_tan}};
  // Without attributes the functions can't be overridden by a script, in contrast to the array and
  // string methods, which use kOpen.
  Functions(m, rows, kNone);
  Global("Math", m);
}

void JS_SetupBoolean() {
  KxObjectBase* p = Prototype("Boolean", &g_JSPrototypes.boolean);
  // The primitive value is kept as a number, 0 standing for false, so that valueOf on the
  // prototype itself has something to read.
  SetReal(p, "[[PrimitiveValue]]", 0, 0);
  const FunctionRow rows[] = {{"toString", 0, F_JS_Boolean_toString}, {"valueOf", 0, F_JS_Boolean_valueOf}};
  Functions(p, rows, kNone);
  Global("Boolean", Constructor(F_JS_Boolean, JS_NewBooleanObject, 0, p, kOpen, kNone));
}

// Builds one error type: a prototype below parent, stored through store, and a constructor that
// behaves the same with and without new. All the types have the class "Error"; what tells a
// RangeError from a TypeError is the "name" on its prototype and the chain it belongs to. The
// constructor is returned rather than published, which leaves that to the caller.
KxObjectBase* JS_SetupErrorType(const char* name, JSNativeFn native, KxObjectBase** store, KxObjectBase* parent) {
  KxObjectBase* p = JS_NewObject("Error", parent);
  *store = p;
  SetText(p, "name", name, kNone);
  SetText(p, "message", "", kNone);
  Function(p, "toString", F_JS_Error_toString, 0, kNone);
  return Constructor(native, native, 0, p, kOpen, kNone);
}

void JS_SetupErrors() {
  JSPrototypes& g = g_JSPrototypes;
  // The base type goes first, because its prototype, written to g.error by this call, is the
  // parent of the others. That chain is what lets a test against Error also accept a TypeError.
  KxObjectBase* error = JS_SetupErrorType("Error", F_JS_Error, &g.error, g.object);
  const struct {
    const char* name;
    JSNativeFn native;
    KxObjectBase** store;
  } kinds[] = {{"EvalError", F_JS_EvalError, &g.evalError},
               {"RangeError", F_JS_RangeError, &g.rangeError},
               {"ReferenceError", F_JS_ReferenceError, &g.referenceError},
               {"SyntaxError", F_JS_SyntaxError, &g.syntaxError},
               {"TypeError", F_JS_TypeError, &g.typeError},
               {"URIError", F_JS_URIError, &g.uriError}};
  std::vector<KxObjectBase*> constructors{error};
  // Keeps the constructors in the order of kinds, after the base at index 0. RangeError, for
  // instance, is kinds[1] and so constructors[2], hence the i + 1 in the loop below.
  for (const auto& k : kinds) constructors.push_back(JS_SetupErrorType(k.name, k.native, k.store, g.error));
  Global("Error", constructors[0]);
  for (size_t i = 0; i < std::size(kinds); ++i) Global(kinds[i].name, constructors[i + 1]);
}

void JS_SetupNumber() {
  KxObjectBase* p = Prototype("Number", &g_JSPrototypes.number);
  const FunctionRow rows[] = {{"toString", 0, F_JS_Number_toString},
                              {"toLocaleString", 0, F_JS_Number_toLocaleString},
                              {"valueOf", 0, F_JS_Number_valueOf},
                              {"toFixed", 1, F_JS_Number_toFixed},
                              {"toExponential", 1, F_JS_Number_toExponential},
                              {"toPrecision", 1, F_JS_Number_toPrecision}};
  Functions(p, rows, kOpen);
  SetReal(p, "[[PrimitiveValue]]", 0, 0);
  KxObjectBase* c = Constructor(F_JS_Number, JS_NewNumberObject, 0, p, kOpen, kNone);
  const double inf = std::numeric_limits<double>::infinity();
  SetReal(c, "MAX_VALUE", std::numeric_limits<double>::max(), kNone);
  // The smallest positive value, about 4.9e-324, is a denormal. numeric_limits<double>::min()
  // would give the smallest normal number, about 2.2e-308, which is not what scripts expect of
  // MIN_VALUE.
  SetReal(c, "MIN_VALUE", std::numeric_limits<double>::denorm_min(), kNone);
  SetReal(c, "NaN", JS_NaN(), kNone);
  SetReal(c, "NEGATIVE_INFINITY", -inf, kNone);
  SetReal(c, "POSITIVE_INFINITY", inf, kNone);
  // Makes the object prototype the direct parent of the constructor, so a name that Number lacks
  // is looked for there and not on the function prototype.
  SetObject(c, "[[Prototype]]", g_JSPrototypes.object, 0);
  Global("Number", c);
}

void JS_SetupDate() {
  // Set before any Date object can be made, so that the date code has its invalid time value
  // ready.
  DateNaN = JS_NaN();
  KxObjectBase* p = Prototype("Date", &g_JSPrototypes.date);
  static const char* const kNames[] = {"toString",
                                       "toDateString",
                                       "toTimeString",
                                       "toLocaleString",
                                       "toLocaleDateString",
                                       "toLocaleTimeString",
                                       "valueOf",
                                       "getTime",
                                       "getFullYear",
                                       "getUTCFullYear",
                                       "getMonth",
                                       "getUTCMonth",
                                       "getDate",
                                       "getUTCDate",
                                       "getDay",
                                       "getUTCDay",
                                       "getHours",
                                       "getUTCHours",
                                       "getMinutes",
                                       "getUTCMinutes",
                                       "getSeconds",
                                       "getUTCSeconds",
                                       "getMilliseconds",
                                       "getUTCMilliseconds",
                                       "getTimezoneOffset",
                                       "setTime",
                                       "setMilliseconds",
                                       "setUTCMilliseconds",
                                       "setSeconds",
                                       "setUTCSeconds",
                                       "setMinutes",
                                       "setUTCMinutes",
                                       "setHours",
                                       "setUTCHours",
                                       "setDate",
                                       "setUTCDate",
                                       "setMonth",
                                       "setUTCMonth",
                                       "setFullYear",
                                       "setUTCFullYear",
                                       "toUTCString",
                                       "toISOString",
                                       "toJSON"};
  // Of these methods only toISOString has a native; the rest throw a ReferenceError. Listing them
  // still matters: without its own toString, a Date would inherit the one of the object prototype
  // and quietly give a text like "[object Date]". The string_view compares the characters, where
  // == on the two pointers would compare addresses.
  for (const char* name : kNames)
    Function(p, name, std::string_view(name) == "toISOString" ? F_JS_Date_toISOString : F_JS_Unimplemented, 0, kOpen);
  // The length 7 matches the seven parts from year to milliseconds. A plain call and new go to
  // different natives here.
  KxObjectBase* c = Constructor(F_JS_Date_Call, F_JS_Date_Construct, 7, p, kOpen, kNone);
  const FunctionRow rows[] = {{"now", 0, F_JS_Date_now}, {"UTC", 7, F_JS_Date_UTC}, {"parse", 0, F_JS_Date_parse}};
  Functions(c, rows, kNone);
  Global("Date", c);
}

void JS_SetupRegExp() {
  // The type is only a shell: the constructor and the three methods throw a ReferenceError, yet
  // the global name and the prototype are there for scripts that look them up.
  KxObjectBase* p = Prototype("RegExp", &g_JSPrototypes.regExp);
  const FunctionRow rows[] = {
      {"toString", 0, F_JS_Unimplemented}, {"exec", 0, F_JS_Unimplemented}, {"test", 0, F_JS_Unimplemented}};
  Functions(p, rows, kOpen);
  Global("RegExp", Constructor(F_JS_Unimplemented, F_JS_Unimplemented, 0, p, kOpen, kNone));
}

void JS_SetupJSON() {
  KxObjectBase* json = JS_NewObject("Object", g_JSPrototypes.object);
  const FunctionRow rows[] = {{"parse", 0, F_JS_JSON_parse}, {"stringify", 0, F_JS_JSON_stringify}};
  Functions(json, rows, kOpen);
  Global("JSON", json);
}

// Every new instance gets the accessors of the per-instance built-in variables (enumerable).
void AddInstanceProperties(KxObjectBase* instance) {
  // A new instance may come without a variable list. Call this once per instance: nodes are added
  // without a search for the name, so a second run would put a second set over the first.
  if (!instance->m_varList) instance->m_varList = std::make_unique<CVariableList>();
  for (InstanceAccessor& a : g_instanceAccessors) {
    // Built from the shared string value, not from characters, so a thousand instances don't hold
    // a thousand copies of each name.
    VariableNode* node = VariableNode_NewByValue(&a.name);
    node->value = JS_ObjectValue(a.pair);
    // Comes after the value is assigned, since that assignment overwrites the flags. Setting them
    // outright, not adding to them, leaves nothing but the enumerable bit: the pair is shared by
    // the instances, so no single node may claim it.
    node->value.flags = kEnumerable;
    instance->m_varList->Add(node);
  }
}

// The value-to-text and argument services.
void ToNumberService(RValue* out, RValue* value) { JS_ToNumber(out, value); }
// These wrappers give the model's functions the exact signatures that ScriptObjectServices holds
// and drop whatever the model returns, so a caller learns of a result through out or result alone.
void GetPropertyService(KxObjectBase* object, RValue* out, const char* name) { JS_GetProperty(object, out, name); }
bool IsCallableService(RValue* value) { return JS_IsCallable(value); }
void CallValueService(KxObjectBase* self, RValue* result, RValue* function, int argc, RValue* args) {
  JS_CallValue(self, result, function, argc, args);
}
// True when the object is met for the first time in this pass, and then stamps it. With passStart
// 10 and counter 12, an object last stamped 7 becomes 12 and gives true; met again, 12 >= 10 gives
// false. This is what stops a walk on cyclic data. The counter must be at least passStart, or the
// stamp would not count as visited, and it must fit the 32 bits it is stored in.
bool MarkVisitedService(KxObjectBase* object, int64_t passStart, int64_t counter) {
  if (int64_t(object->m_markEpoch) >= passStart) return false;
  object->m_markEpoch = uint32_t(counter);
  return true;
}
// The accessor arrives as a bare object and is wrapped, because JS_CallGetter takes a value. The
// this object is null: a getter reached by this route is told of no instance. The result is
// written to value.
void GetterService(KxObjectBase* accessor, RValue* value) {
  const RValue pair = JS_ObjectValue(accessor);
  JS_CallGetter(nullptr, value, &pair);
}
// The counterpart of GetterService, with value as the input that the setter receives.
void SetterService(KxObjectBase* accessor, RValue* value) {
  const RValue pair = JS_ObjectValue(accessor);
  JS_CallSetter(nullptr, value, &pair);
}

// Frees the names, which the table owns. The pairs are left to the collector: once the table is
// empty, JS_MarkRoots no longer reports them.
void ReleaseInstanceAccessors() {
  for (InstanceAccessor& a : g_instanceAccessors) RValue_Free(&a.name);
  g_instanceAccessors.clear();
}

}  // namespace

// Decides where JS_SetupGlobal puts a built-in variable. A global variable that is missing from
// this set would be treated as belonging to instances and be added to each new one, so a new
// engine global needs its name here too. The match is exact and case-sensitive, and the order of
// the names has no effect. The set is built on the first call, and its views point at literals, so
// nothing needs freeing.
bool JS_IsGlobalBuiltinVariableName(const char* name) {
  static const std::unordered_set<std::string_view> GlobalBuiltinVariableNames = {"application_surface",
                                                                                  "argument",
                                                                                  "argument0",
                                                                                  "argument1",
                                                                                  "argument10",
                                                                                  "argument11",
                                                                                  "argument12",
                                                                                  "argument13",
                                                                                  "argument14",
                                                                                  "argument15",
                                                                                  "argument2",
                                                                                  "argument3",
                                                                                  "argument4",
                                                                                  "argument5",
                                                                                  "argument6",
                                                                                  "argument7",
                                                                                  "argument8",
                                                                                  "argument9",
                                                                                  "argument_count",
                                                                                  "argument_relative",
                                                                                  "async_load",
                                                                                  "background_alpha",
                                                                                  "background_blend",
                                                                                  "background_color",
                                                                                  "background_colour",
                                                                                  "background_foreground",
                                                                                  "background_height",
                                                                                  "background_hspeed",
                                                                                  "background_htiled",
                                                                                  "background_index",
                                                                                  "background_showcolor",
                                                                                  "background_showcolour",
                                                                                  "background_visible",
                                                                                  "background_vspeed",
                                                                                  "background_vtiled",
                                                                                  "background_width",
                                                                                  "background_x",
                                                                                  "background_xscale",
                                                                                  "background_y",
                                                                                  "background_yscale",
                                                                                  "browser_height",
                                                                                  "browser_width",
                                                                                  "caption_health",
                                                                                  "caption_lives",
                                                                                  "caption_score",
                                                                                  "current_day",
                                                                                  "current_hour",
                                                                                  "current_minute",
                                                                                  "current_month",
                                                                                  "current_second",
                                                                                  "current_time",
                                                                                  "current_weekday",
                                                                                  "current_year",
                                                                                  "cursor_sprite",
                                                                                  "debug_mode",
                                                                                  "delta_time",
                                                                                  "display_aa",
                                                                                  "error_last",
                                                                                  "error_occurred",
                                                                                  "event_action",
                                                                                  "event_number",
                                                                                  "event_object",
                                                                                  "event_type",
                                                                                  "fps",
                                                                                  "fps_real",
                                                                                  "game_display_name",
                                                                                  "game_id",
                                                                                  "game_project_name",
                                                                                  "game_save_id",
                                                                                  "tessaloom_version",
                                                                                  "health",
                                                                                  "instance_count",
                                                                                  "instance_id",
                                                                                  "keyboard_key",
                                                                                  "keyboard_lastchar",
                                                                                  "keyboard_lastkey",
                                                                                  "keyboard_string",
                                                                                  "lives",
                                                                                  "mouse_button",
                                                                                  "mouse_lastbutton",
                                                                                  "mouse_x",
                                                                                  "mouse_y",
                                                                                  "os_browser",
                                                                                  "os_device",
                                                                                  "os_type",
                                                                                  "os_version",
                                                                                  "pointer_invalid",
                                                                                  "pointer_null",
                                                                                  "program_directory",
                                                                                  "room",
                                                                                  "room_caption",
                                                                                  "room_first",
                                                                                  "room_height",
                                                                                  "room_last",
                                                                                  "room_persistent",
                                                                                  "room_speed",
                                                                                  "room_width",
                                                                                  "score",
                                                                                  "secure_mode",
                                                                                  "show_health",
                                                                                  "show_lives",
                                                                                  "show_score",
                                                                                  "temp_directory",
                                                                                  "transition_color",
                                                                                  "transition_kind",
                                                                                  "transition_steps",
                                                                                  "undefined",
                                                                                  "view_angle",
                                                                                  "view_current",
                                                                                  "view_enabled",
                                                                                  "view_hborder",
                                                                                  "view_hport",
                                                                                  "view_hspeed",
                                                                                  "view_hview",
                                                                                  "view_object",
                                                                                  "view_surface_id",
                                                                                  "view_camera",
                                                                                  "view_vborder",
                                                                                  "view_visible",
                                                                                  "view_vspeed",
                                                                                  "view_wport",
                                                                                  "view_wview",
                                                                                  "view_xport",
                                                                                  "view_xview",
                                                                                  "view_yport",
                                                                                  "view_yview"};
  // The null test has to come first, since a string_view can't be built from a null pointer.
  return name && GlobalBuiltinVariableNames.count(name) != 0;
}

// Reports the objects that the model keeps in its own C++ variables, where the collector could not
// find them by following properties. What hangs from them is left to mark. It may run before
// JS_Setup or after JS_Release, when the pointers are null and are skipped.
void JS_MarkRoots(void (*mark)(KxObjectBase*, void*), void* context) {
  const JSPrototypes& p = g_JSPrototypes;
  // A prototype added to JSPrototypes must be added to this list as well, or it could be collected
  // while the pointer is still in use.
  for (KxObjectBase* o : {p.object, p.function, p.array, p.string, p.boolean, p.number, p.date, p.regExp, p.error,
                          p.evalError, p.rangeError, p.referenceError, p.syntaxError, p.typeError, p.uriError,
                          g_JSBuiltinNamespace, g_JSObjectConstructor, JS_ArrayLengthAccessor()})
    if (o) mark(o, context);
  for (InstanceAccessor& a : g_instanceAccessors) mark(a.pair, context);
  // A thrown object may have no other reference while the exception is on its way to a handler.
  // Values of other kinds are not collected objects and need no mark.
  if (g_JSException.value.Kind() == KIND_OBJECT && g_JSException.value.obj) mark(g_JSException.value.obj, context);
}

// May be called again for another game, since it begins by releasing the previous model.
// JS_CreateResourceObject has to come later, because it returns at once without the global object
// and the object prototype.
void JS_Setup() {
  JS_Release();
  // Without a global object the model stays released and the service pointers stay null.
  if (!Run_GlobalObject) return;
  // The first three steps are bound to this order: functions need the function prototype, and
  // JS_SetupObject needs it to complete its parent link. The steps after them take
  // g_JSPrototypes.object as a parent and come in no forced order among themselves.
  JS_SetupFunction();
  JS_SetupGlobal();
  JS_SetupObject();
  JS_SetupArray();
  JS_SetupString();
  JS_SetupMath();
  JS_SetupBoolean();
  JS_SetupErrors();
  JS_SetupNumber();
  JS_SetupDate();
  JS_SetupRegExp();
  JS_SetupJSON();

  // The hooks are set last, so that outside code can't reach a model whose prototypes are still
  // being built.
  ScriptObjectServices& s = g_ScriptObjectServices;
  s.toNumber = ToNumberService;
  s.getProperty = GetPropertyService;
  s.isCallable = IsCallableService;
  s.callValue = CallValueService;
  s.markVisited = MarkVisitedService;
  s.addInstanceProperties = AddInstanceProperties;
  Variable_AccessorGetter = GetterService;
  Variable_AccessorSetter = SetterService;
  VM_InstallModel();
}

// Drops the model's pointers without deleting the objects, which are the collector's to reclaim.
// It also works when nothing has been set up, as on the first call from JS_Setup.
void JS_Release() {
  g_JSPrototypes = JSPrototypes{};
  g_JSBuiltinNamespace = nullptr;
  g_JSObjectConstructor = nullptr;
  ReleaseInstanceAccessors();
  JS_ForgetArrayAccessor();
  // Clears the chain only if it still starts at this global object; a head that was set to
  // something else is left alone.
  if (Variable_ScopeChainHead == Run_GlobalObject) Variable_SetScopeChainHead(nullptr);
  // The value is freed before the state is overwritten; the other way round, the reference to the
  // thrown value would be lost.
  RValue_Free(&g_JSException.value);
  g_JSException = JSExceptionState{};
  ScriptObjectServices& s = g_ScriptObjectServices;
  // Mirrors the assignments in JS_Setup. A service added there needs its line here, or its pointer
  // would outlast the model.
  s.toNumber = nullptr;
  s.getProperty = nullptr;
  s.isCallable = nullptr;
  s.callValue = nullptr;
  s.markVisited = nullptr;
  s.addInstanceProperties = nullptr;
  Variable_AccessorGetter = nullptr;
  Variable_AccessorSetter = nullptr;
  VM_RemoveModel();
}

// Registers the natives under the names that bytecode calls them by. JS_Setup does not call this,
// so it is a separate step at start-up.
void JS_RegisterOperatorBuiltins() {
  // The three error names share one hook. A 0 after the native does not mean that it takes no
  // arguments: F_JS_NewObject and F_JS_ScriptRef both have 0 here and read what argCount says they
  // were given. The natives check that count themselves, as F_JS_InstanceOf does with its two
  // operands.
  static const BuiltinTableEntry kRows[] = {
      {"$ERROR", F_JS_ErrorHook, 1, 1},
      {"ERROR", F_JS_ErrorHook, 1, 1},
      {"testFailed", F_JS_ErrorHook, 1, 1},
      {"@@typeof@@", F_JS_TypeOf, 1, 1},
      {"@@new@@", F_JS_New, 1, 1},
      {"@@delete@@", F_JS_Delete, 1, 1},
      {"@@try_hook@@", F_JS_TryHook, 2, 1},
      {"@@try_unhook@@", F_JS_TryUnhook, 0, 1},
      {"@@throw@@", F_JS_Throw, 1, 1},
      {"@@finish_catch@@", F_JS_FinishCatch, 0, 1},
      {"@@finish_finally@@", F_JS_FinishFinally, 0, 1},
      {"@@script_ref@@", F_JS_ScriptRef, 0, 1},
      {"@@instanceof@@", F_JS_InstanceOf, 2, 1},
      {"@@This@@", F_JS_This, 0, 1},
      {"@@Other@@", F_JS_Other, 0, 1},
      {"@@GlobalScope@@", F_JS_GlobalScope, 0, 1},
      {"@@NewPVLArray@@", F_JS_NewPVLArray, 0, 1},
      {"@@NewArray@@", F_JS_NewArray, 0, 1},
      {"@@NewObject@@", F_JS_NewObject, 0, 1},
      {"@@NewProperty@@", F_JS_NewProperty, 0, 1},
      {"@@ForInIterator@@", F_JS_ForInIterator, 0, 1},
      {"@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext, 0, 1},
      {"@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete, 0, 1},
  };
  Builtin_RegisterTable(kRows);
}
