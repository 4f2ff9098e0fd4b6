// Function objects (script bodies and natives), calls, Arguments objects and accessor pairs.
#include <cstring>

#include "code/Code_Entry.h"
#include "code/Code_Profiler.h"
#include "object/Object_Base.h"
#include "object/Object_Instance.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"

namespace {

void* OwnPointer(KxObjectBase* f, const char* name) {
  RValue* v = f && f->m_varList ? JS_FindOwn(f, name) : nullptr;
  return v && v->Kind() == KIND_PTR ? v->ptr : nullptr;
}

bool OwnEntry(KxObjectBase* f, const char* name) {
  RValue* v = f ? JS_FindOwn(f, name) : nullptr;
  return v && v->Kind() != KIND_UNSET;
}

void SetPointer(KxObjectBase* o, const char* name, void* p) {
  const RValue v = JS_PointerValue(p);
  JS_SetOwn(o, name, &v, 0);
}

// An Arguments object for a call: class "Arguments", "length", "callee", elements in slot 1.
KxObjectBase* NewArguments(KxObjectBase* function, int32_t argCount, RValue* args) {
  KxObjectBase* a = JS_NewObject("Arguments", g_JSPrototypes.object);
  RValue v = RValue_MakeReal(double(argCount));
  JS_SetOwn(a, "length", &v, PROP_CONFIGURABLE | PROP_WRITABLE);
  KxObjectBase* store = KxObjectBase::Alloc(argCount, KIND_UNDEFINED, true);
  for (int32_t i = argCount - 1; i >= 0; --i) {
    RValue* cell = store->GetSlot(i);
    RValue_Assign(cell, &args[i]);
    cell->flags = PROP_ALL;
  }
  const RValue holder = JS_ObjectValue(store);
  if (a->m_slotCount > 1) RValue_Assign(a->GetSlot(1), &holder);
  const RValue callee = JS_ObjectValue(function);
  JS_SetOwn(a, "callee", &callee, PROP_CONFIGURABLE | PROP_WRITABLE);
  return a;
}

// Runs a script function's body as a new interpreter frame.
void RunScript(KxObjectBase* function, CCode* code, KxObjectBase* self, RValue* result, int32_t argCount,
               RValue* args) {
  KxObjectBase* locals =
      VM_CreateObject(VM_LocalSlotCount() > code->m_localCount ? VM_LocalSlotCount() : code->m_localCount);
  RValue* scope = JS_FindOwn(function, "[[Scope]]");
  if (scope && scope->Kind() == KIND_OBJECT) locals->m_scopeNext = scope->obj;
  KxObjectBase* arguments = NewArguments(function, argCount, args);
  if (Profiler_Sampling) Profiler::Push(kProfileCode, code->m_index);
  CInstance* asInstance = reinterpret_cast<CInstance*>(self);
  VM_ExecuteCode(code, asInstance, asInstance, result, locals, argCount, args, arguments);
  if (Profiler_Sampling) Profiler::Pop();
  KxObjectBase::Free(locals);
}

}  // namespace

bool JS_IsAccessor(const RValue* value) {
  return value->Kind() == KIND_OBJECT && value->obj && value->obj->m_objectKind == OBJECT_KIND_ACCESSOR;
}

KxObjectBase* JS_NewNativeFunction(JSNativeFn fn, int32_t length) {
  KxObjectBase* f = JS_NewObject("Function", g_JSPrototypes.function);
  SetPointer(f, "[[Call_Cpp]]", reinterpret_cast<void*>(fn));
  RValue v = RValue_MakeReal(double(length));
  JS_SetOwn(f, "length", &v, 0);
  return f;
}

KxObjectBase* JS_NewScriptFunction(CCode* code, KxObjectBase* scope, int32_t length) {
  KxObjectBase* f = JS_NewObject("Function", g_JSPrototypes.function);
  SetPointer(f, "[[Call_Script]]", code);
  if (scope) {
    const RValue s = JS_ObjectValue(scope);
    JS_SetOwn(f, "[[Scope]]", &s, 0);
  }
  RValue v = RValue_MakeReal(double(length));
  JS_SetOwn(f, "length", &v, 0);
  return f;
}

bool JS_IsCallable(const RValue* value) {
  if (value->Kind() != KIND_OBJECT || !value->obj) return false;
  return OwnEntry(value->obj, "[[Call_Script]]") || OwnEntry(value->obj, "[[Call_Cpp]]");
}

JSResult JS_CallValue(KxObjectBase* self, RValue* result, const RValue* function, int32_t argCount, RValue* args) {
  if (function->Kind() != KIND_OBJECT || !function->obj) return JS_FAILED;
  KxObjectBase* f = function->obj;
  if (auto* code = static_cast<CCode*>(OwnPointer(f, "[[Call_Script]]"))) {
    RunScript(f, code, self, result, argCount, args);
  } else if (auto fn = reinterpret_cast<JSNativeFn>(OwnPointer(f, "[[Call_Cpp]]"))) {
    CInstance* asInstance = reinterpret_cast<CInstance*>(self);
    fn(*result, asInstance, asInstance, argCount, args);
  }
  return g_JSException.pending ? JS_PENDING : JS_DONE;
}

JSResult JS_CallGetterOf(KxObjectBase* self, const RValue* accessor, RValue* value) {
  if (!JS_IsAccessor(accessor)) return JS_DONE;
  KxObjectBase* pair = accessor->obj;
  RValue* getter = pair->m_slotCount > 0 ? pair->PeekSlot(0) : nullptr;
  if (!getter || (getter->Kind() != KIND_OBJECT && getter->Kind() != KIND_ACCESSOR) || !getter->obj) {
    RValue_Free(value);
    return JS_DONE;
  }
  RValue function = *getter;
  function.kind = KIND_OBJECT;
  return JS_CallValue(self, value, &function, 0, nullptr);
}

JSResult JS_CallSetterOf(KxObjectBase* self, const RValue* accessor, const RValue* value) {
  if (!JS_IsAccessor(accessor)) return JS_DONE;
  KxObjectBase* pair = accessor->obj;
  RValue* setter = pair->m_slotCount > 1 ? pair->PeekSlot(1) : nullptr;
  if (!setter || (setter->Kind() != KIND_OBJECT && setter->Kind() != KIND_ACCESSOR) || !setter->obj) return JS_DONE;
  RValue function = *setter;
  function.kind = KIND_OBJECT;
  RValue scratch;
  scratch.v64 = 0;
  scratch.flags = 0;
  scratch.kind = KIND_UNDEFINED;
  RValue argument = JS_Unset();
  RValue_Copy(&argument, value);
  const JSResult r = JS_CallValue(self, &scratch, &function, 1, &argument);
  RValue_Free(&argument);
  RValue_Free(&scratch);
  return r;
}
