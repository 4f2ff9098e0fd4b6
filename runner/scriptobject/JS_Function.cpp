// Function objects (script bodies, natives and built-in variable accessors), calls, Arguments
// objects and accessor pairs.
#include <cstring>

#include "base/Base_Error.h"
#include "code/Code_Entry.h"
#include "code/Code_Profiler.h"
#include "object/Object_Base.h"
#include "object/Object_Instance.h"
#include "object/Object_VariableList.h"
#include "script/Script_Class.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"

namespace {

// Native calls nested deeper than this (a native reaching itself through conversions and calls
// without ever running bytecode) end in a RangeError instead of exhausting the native stack.
constexpr int32_t kMaxNativeDepth = 400;
// Native calls now in progress. JS_CallFunctionWithOther raises it around the native call alone,
// so a script body entered through RunScript adds nothing itself.
int32_t g_nativeDepth = 0;
// Running count of captures reported through JS_NoteLocalsCaptured. RunScript compares its value
// before and after a body to decide whether the locals may be freed.
int64_t g_localsCaptures = 0;
// The most elements an Arguments object gets beyond its arguments (from a function's "length").
constexpr double kMaxDeclaredLength = 4096;

// Null covers three cases alike: no such property, a property of another kind, and a stored null
// pointer. OwnPointerEntry tells the last from the others.
void* OwnPointer(KxObjectBase* f, const char* name) {
  RValue* v = f ? JS_FindOwn(f, name) : nullptr;
  return v && v->Kind() == KIND_PTR ? v->ptr : nullptr;
}

// True for a stored null pointer too. The call paths use this for [[Call_Script]], so the presence
// of the entry, not its pointer, marks a script function.
bool OwnPointerEntry(KxObjectBase* f, const char* name) {
  RValue* v = f ? JS_FindOwn(f, name) : nullptr;
  return v && v->Kind() == KIND_PTR;
}

// Attributes 0 leave the entry neither enumerable, configurable nor writable.
void SetPointer(KxObjectBase* o, const char* name, void* p) {
  const RValue v = JS_PointerValue(p);
  JS_SetOwn(o, name, &v, 0);
}

void SetReal(KxObjectBase* o, const char* name, double d, uint32_t attributes) {
  const RValue v = RValue_MakeReal(d);
  JS_SetOwn(o, name, &v, attributes);
}

// The properties every function object starts with: prototype, class and extensibility.
void FunctionHead(KxObjectBase* f) {
  // The prototype is read when the function is made, so g_JSPrototypes.function has to be set up
  // before the first native function is created.
  const RValue proto = JS_ObjectValue(g_JSPrototypes.function);
  JS_SetOwn(f, "[[Prototype]]", &proto, 0);
  RValue text = JS_Undefined();
  RValue_SetString(&text, "Function");
  JS_SetOwn(f, "[[Class]]", &text, 0);
  RValue_Free(&text);
  SetReal(f, "[[Extensible]]", 1.0, 0);
}

// Runs a script function's body as a new interpreter frame with fresh locals whose outer scope is
// the function's scope.
void RunScript(KxObjectBase* function, KxObjectBase* self, CInstance* other, RValue* result, int32_t argCount,
               RValue* args) {
  // [[Code]] wins; the code of the [[Call_Script]] script is the fallback. Only a plain pointer is
  // taken from the script's m_code, so the script must outlive the call.
  CCode* code = static_cast<CCode*>(OwnPointer(function, "[[Code]]"));
  if (!code) {
    auto* script = static_cast<CScript*>(OwnPointer(function, "[[Call_Script]]"));
    code = script ? script->m_code.get() : nullptr;
  }
  // With no code to run, the result keeps what the caller put in it and no exception is raised.
  if (!code) return;
  // The frame gets the larger of the two counts: with a VM slot count of 10 and 4 locals in the
  // code it has 10 slots, with 12 locals it has 12.
  KxObjectBase* locals =
      VM_CreateObject(VM_LocalSlotCount() > code->m_localCount ? VM_LocalSlotCount() : code->m_localCount);
  // The link must be in place before the body runs, since it is how the new locals reach the scope
  // the function was created in.
  RValue* scope = JS_FindOwn(function, "[[Scope]]");
  if (scope && scope->Kind() == KIND_OBJECT) locals->m_scopeNext = scope->obj;
  RValue arguments = JS_Undefined();
  JS_CreateArgumentsObject(&arguments, function, argCount, args, false);
  if (Profiler_Sampling) Profiler::Push(kProfileCode, code->m_index);
  CInstance* asInstance = reinterpret_cast<CInstance*>(self);
  // Any capture during the body counts, including one made by a nested call. If the count goes
  // from 7 to 8, these locals are kept even when the closure took another frame's: keeping too
  // much is left to the collector, while freeing captured locals would leave a closure with a dead
  // scope.
  const int64_t captures = g_localsCaptures;
  VM_ExecuteCode(code, asInstance, other, result, locals, argCount, args, arguments.obj);
  if (Profiler_Sampling) Profiler::Pop();
  // Locals a closure took stay for the collector; the others go at once.
  if (captures == g_localsCaptures) KxObjectBase::Free(locals);
}

// The function held in an accessor pair's slot, or null.
KxObjectBase* AccessorFunction(const RValue* accessor, int32_t n) {
  // Slot 0 is the getter and slot 1 the setter. Cells written by JS_SetAccessorFunction have
  // KIND_ACCESSOR, so both that kind and a plain object are accepted; an unset cell gives null.
  if (!JS_IsAccessor(accessor)) return nullptr;
  KxObjectBase* pair = accessor->obj;
  RValue* f = pair->m_slotCount > n ? pair->PeekSlot(n) : nullptr;
  if (!f || (f->Kind() != KIND_OBJECT && f->Kind() != KIND_ACCESSOR)) return nullptr;
  return f->obj;
}

}  // namespace

void JS_NoteLocalsCaptured() { ++g_localsCaptures; }

// The pair is recognised by its object tag. The value that holds it has KIND_OBJECT; KIND_ACCESSOR
// is the kind of the cells inside the pair.
bool JS_IsAccessor(const RValue* value) {
  return value->Kind() == KIND_OBJECT && value->obj && value->obj->m_objectTag == OBJECT_TAG_ACCESSOR;
}

void JS_SetAccessorFunction(KxObjectBase* pair, int32_t n, KxObjectBase* function) {
  // Stored by hand: the value copies know no payload of this kind.
  RValue* cell = pair->GetSlot(n);
  // The old content is released before the payload is overwritten, so a getter or setter can be
  // replaced on an existing pair.
  RValue_Free(cell);
  cell->obj = function;
  cell->kind = KIND_ACCESSOR;
}

KxObjectBase* JS_NewAccessorPair() {
  // Both halves start unset, which AccessorFunction reads as no getter and no setter.
  auto* pair = new KxObjectBase(2, KIND_UNSET);
  pair->m_objectTag = OBJECT_TAG_ACCESSOR;
  pair->RegisterInTable();
  return pair;
}

// Without construct the function has no [[Construct]] entry at all. With it, the entry is
// JS_DefaultConstruct, which makes an empty plain object and does not call fn.
KxObjectBase* JS_NewNativeFunction(JSNativeFn fn, int32_t length, bool construct) {
  KxObjectBase* f = KxObjectBase_AllocScriptObject();
  // The property list must exist before FunctionHead, because everything from here on is stored as
  // a named property.
  if (!f->m_varList) f->m_varList = std::make_unique<CVariableList>();
  FunctionHead(f);
  SetPointer(f, "[[Call_Cpp]]", reinterpret_cast<void*>(fn));
  SetPointer(f, "[[HasInstance]]", reinterpret_cast<void*>(JS_DefaultHasInstance));
  if (construct) SetPointer(f, "[[Construct]]", reinterpret_cast<void*>(JS_DefaultConstruct));
  SetReal(f, "length", length, 0);
  return f;
}

KxObjectBase* JS_NewScriptFunction(CScript* script, CCode* code, KxObjectBase* scope, int32_t length) {
  KxObjectBase* f = JS_NewObject("Function", g_JSPrototypes.function);
  // The null [[Call_Cpp]] is harmless to calls, since the [[Call_Script]] entry set below is
  // tested first and sends them to RunScript.
  SetPointer(f, "[[Call_Cpp]]", nullptr);
  SetPointer(f, "[[HasInstance]]", reinterpret_cast<void*>(JS_DefaultHasInstance));
  const RValue s = JS_ObjectValue(scope);
  JS_SetOwn(f, "[[Scope]]", &s, 0);
  SetPointer(f, "[[FormalParameters]]", nullptr);
  SetPointer(f, "[[Code]]", code);
  SetPointer(f, "[[Call_Script]]", script);
  SetReal(f, "length", length, 0);
  SetPointer(f, "[[Construct]]", reinterpret_cast<void*>(JS_ConstructScriptFunction));
  // Slot 0 holds the object that JS_DefaultHasInstance looks for along a value's prototype chain,
  // so instance tests on this function depend on it. It is not enumerable.
  const RValue link = JS_ObjectValue(JS_NewConstructorLink(f));
  JS_SetSlot(f, 0, &link, PROP_CONFIGURABLE | PROP_WRITABLE);
  return f;
}

// The accessor is stored under [[Call_Cpp_Builtin]], because its signature differs from
// JSNativeFn. Only JS_CallGetter and JS_CallSetter look there; JS_CallFunctionWithOther and
// JS_ObjectIsCallable do not.
KxObjectBase* JS_NewBuiltinVariableFunction(void* accessor, int32_t length) {
  KxObjectBase* f = JS_NewObject("Function", g_JSPrototypes.function);
  SetPointer(f, "[[Call_Cpp_Builtin]]", accessor);
  SetPointer(f, "[[HasInstance]]", reinterpret_cast<void*>(JS_DefaultHasInstance));
  SetPointer(f, "[[Construct]]", reinterpret_cast<void*>(JS_DefaultConstruct));
  SetReal(f, "length", length, 0);
  return f;
}

KxObjectBase* JS_NewBuiltinVariableAccessor(JSBuiltinGetter getter, JSBuiltinSetter setter) {
  KxObjectBase* pair = JS_NewAccessorPair();
  // A null getter or setter leaves its slot unset: a read then clears the result, and a write is
  // ignored.
  if (getter) JS_SetAccessorFunction(pair, 0, JS_NewBuiltinVariableFunction(reinterpret_cast<void*>(getter), 0));
  if (setter) JS_SetAccessorFunction(pair, 1, JS_NewBuiltinVariableFunction(reinterpret_cast<void*>(setter), 1));
  return pair;
}

KxObjectBase* JS_NewNativeAccessor(JSNativeFn getter, JSNativeFn setter) {
  KxObjectBase* pair = JS_NewAccessorPair();
  const JSNativeFn natives[2] = {getter, setter};
  // Unlike JS_NewBuiltinVariableAccessor, both slots get a function object even for a null native.
  // Its [[Call_Cpp]] is then a null pointer, so nothing is called through it.
  for (int32_t i = 0; i < 2; ++i) {
    KxObjectBase* f = JS_NewObject("Function", g_JSPrototypes.function);
    SetPointer(f, "[[Call_Cpp]]", reinterpret_cast<void*>(natives[i]));
    SetPointer(f, "[[HasInstance]]", reinterpret_cast<void*>(JS_DefaultHasInstance));
    SetReal(f, "length", 0, 0);
    JS_SetAccessorFunction(pair, i, f);
  }
  return pair;
}

// The entries are tested for presence, not for a non-null pointer.
bool JS_ObjectIsCallable(KxObjectBase* object) {
  if (!object || !object->m_varList) return false;
  return JS_FindOwn(object, "[[Call_Script]]") || JS_FindOwn(object, "[[Call_Cpp]]");
}

bool JS_IsCallable(const RValue* value) {
  switch (value->Kind()) {
    case KIND_OBJECT:
      return JS_ObjectIsCallable(value->obj);
    case KIND_REAL:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
    case KIND_UNSET:
      return false;
    // Kinds that are known not to be callable are listed above, so a kind nobody has considered is
    // reported rather than quietly answered with false.
    default:
      VM_RuntimeError("unhandled type for JS_IsCallable");
      return false;
  }
}

JSResult JS_CallFunctionWithOther(KxObjectBase* self, CInstance* other, RValue* result, KxObjectBase* f,
                                  int32_t argCount, RValue* args) {
  // The returned status comes from g_JSException.pending, so an exception already pending before
  // the call also gives JS_PENDING. A null function, or one with neither call entry, does nothing.
  if (!f) return g_JSException.pending ? JS_PENDING : JS_DONE;
  if (OwnPointerEntry(f, "[[Call_Script]]")) {
    RunScript(f, self, other, result, argCount, args);
  } else if (auto fn = reinterpret_cast<JSNativeFn>(OwnPointer(f, "[[Call_Cpp]]"))) {
    // The test precedes the increment: at depth 399 the call still runs as the 400th, at depth 400
    // it throws.
    if (g_nativeDepth >= kMaxNativeDepth) {
      JS_ThrowRangeError("Maximum call stack size exceeded");
      return JS_PENDING;
    }
    ++g_nativeDepth;
    fn(*result, reinterpret_cast<CInstance*>(self), other, argCount, args);
    --g_nativeDepth;
  }
  return g_JSException.pending ? JS_PENDING : JS_DONE;
}

JSResult JS_CallFunction(KxObjectBase* self, RValue* result, KxObjectBase* f, int32_t argCount, RValue* args) {
  return JS_CallFunctionWithOther(self, reinterpret_cast<CInstance*>(self), result, f, argCount, args);
}

JSResult JS_CallValue(KxObjectBase* self, RValue* result, const RValue* function, int32_t argCount, RValue* args) {
  // JS_FAILED means the value is not an object, and no exception is raised here. An object that
  // cannot be called passes this test and returns as JS_CallFunctionWithOther decides.
  if (function->Kind() != KIND_OBJECT) return JS_FAILED;
  return JS_CallFunction(self, result, function->obj, argCount, args);
}

void JS_CallGetter(KxObjectBase* self, RValue* result, const RValue* pair) {
  if (!JS_IsAccessor(pair)) return;
  KxObjectBase* g = AccessorFunction(pair, 0);
  if (!g) {
    RValue_Free(result);
    return;
  }
  if (OwnPointerEntry(g, "[[Call_Script]]") || OwnPointer(g, "[[Call_Cpp]]")) {
    // The status is dropped: an exception thrown by the getter stays in g_JSException, where the
    // caller has to look for it.
    JS_CallFunction(self, result, g, 0, nullptr);
  } else if (auto getter = reinterpret_cast<JSBuiltinGetter>(OwnPointer(g, "[[Call_Cpp_Builtin]]"))) {
    RValue_Free(result);
    getter(reinterpret_cast<CInstance*>(self), 0, result);
  }
}

void JS_CallSetter(KxObjectBase* self, const RValue* value, const RValue* pair) {
  if (!JS_IsAccessor(pair)) return;
  KxObjectBase* s = AccessorFunction(pair, 1);
  if (!s) return;
  RValue argument = JS_Undefined();
  // The setter works on a copy with its attribute flags cleared, so it can change its argument
  // without touching the caller's value. Its return value goes to scratch and is discarded.
  RValue_Copy(&argument, value);
  argument.flags = 0;
  if (OwnPointerEntry(s, "[[Call_Script]]") || OwnPointer(s, "[[Call_Cpp]]")) {
    RValue scratch = JS_Undefined();
    JS_CallFunction(self, &scratch, s, 1, &argument);
    RValue_Free(&scratch);
  } else if (auto setter = reinterpret_cast<JSBuiltinSetter>(OwnPointer(s, "[[Call_Cpp_Builtin]]"))) {
    setter(reinterpret_cast<CInstance*>(self), 0, &argument);
  }
  RValue_Free(&argument);
}

void JS_CreateArgumentsObject(RValue* result, KxObjectBase* function, int32_t argCount, RValue* args,
                              bool withoutCallee) {
  // A negative count or a null array is treated as a call without arguments, which keeps the copy
  // loop below off args.
  if (argCount < 0 || !args) argCount = 0;
  JS_NewPlainObject(result);
  KxObjectBase* a = result->obj;
  SetReal(a, "[[Extensible]]", 1.0, 0);
  SetPointer(a, "[[GetOwnProperty]]", reinterpret_cast<void*>(JS_ArgumentsGetOwnProperty));
  RValue text = JS_Undefined();
  RValue_SetString(&text, "Arguments");
  JS_SetOwn(a, "[[Class]]", &text, 0);
  RValue_Free(&text);
  // "length" is the number of arguments passed, not the size of the element store, which can be
  // larger.
  SetReal(a, "length", argCount, PROP_CONFIGURABLE | PROP_WRITABLE);
  // Elements for the larger of the argument count and the function's declared length.
  double declared = 0;
  if (function) {
    RValue length = JS_Unset();
    JS_GetProperty(function, &length, "length");
    // A declared length of 4096 or more counts as 0, so the store then has just the passed
    // arguments. NaN fails the first comparison and also leaves 0.
    if (length.Kind() == KIND_REAL && length.val > 0) declared = length.val < kMaxDeclaredLength ? length.val : 0;
    RValue_Free(&length);
  }
  // Declared 3 with 1 argument gives 3 cells, of which 1 and 2 stay undefined; declared 1 with 4
  // arguments gives 4.
  const int32_t n = declared > argCount ? int32_t(declared) : argCount;
  KxObjectBase* store = KxObjectBase::Alloc(n, KIND_UNDEFINED, true);
  const RValue holder = JS_ObjectValue(store);
  // JS_ArgumentsGetOwnProperty finds the elements through slot 1.
  JS_SetSlot(a, 1, &holder, 0);
  for (int32_t i = argCount - 1; i >= 0; --i) {
    RValue* cell = store->GetSlot(i);
    RValue_Assign(cell, &args[i]);
    cell->flags = PROP_ALL;
  }
  if (!withoutCallee && function) {
    RValue callee = JS_ObjectValue(function);
    callee.flags = PROP_CONFIGURABLE | PROP_WRITABLE;
    JS_DefineOwnProperty(a, "callee", &callee, 0);
  }
}

void JS_ArgumentsGetOwnProperty(KxObjectBase* object, RValue* result, const char* name) {
  bool digits = true;
  uint64_t index = 0;
  for (const char* c = name; c && *c; ++c) {
    if (*c < '0' || *c > '9') {
      digits = false;
      break;
    }
    index = index * 10 + uint64_t(*c - '0');
    // Clamping keeps a long digit string from wrapping round to a small index. "4294967296" ends
    // at 0x80000000, which is above any int32 slot count, so it matches no element.
    if (index > 0x7FFFFFFF) index = 0x80000000ull;
  }
  KxObjectBase* store = JS_SlotObject(object, 1);
  if (digits && store && index < uint64_t(store->m_slotCount)) {
    RValue_Release(result);
    *result = JS_Unset();
    RValue_Copy(result, store->GetSlot(int32_t(index)));
    return;
  }
  // Names such as "length" and "callee", and indices past the store, are looked up as ordinary
  // properties.
  JS_DefaultGetOwnProperty(object, result, name);
}

// Answers 1 for an instance, 0 for none, and 2 when the function has no object in slot 0 to
// compare with. A value that is not an object gives 0 before slot 0 is looked at.
int32_t JS_DefaultHasInstance(KxObjectBase* function, const RValue* value) {
  if (value->Kind() != KIND_OBJECT || !value->obj) return 0;
  KxObjectBase* p = JS_SlotObject(function, 0);
  if (!p) return 2;
  int32_t guard = 0;
  // The walk starts at the value's prototype, so an object is not an instance by being that
  // prototype itself. The guard ends a cyclic chain after 4096 steps.
  for (KxObjectBase* o = JS_Prototype(value->obj); o && guard < 4096; o = JS_Prototype(o), ++guard)
    if (o == p) return 1;
  return 0;
}

// Neither the arguments nor the this value has any effect on the new object.
void JS_DefaultConstruct(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { JS_NewPlainObject(&result); }
