// Property definition ([[DefineOwnProperty]]) and descriptors: a data descriptor is the value with
// its attributes in the flags word, an accessor descriptor a value naming an accessor pair, the
// empty descriptor an unset value.
#include <cmath>

#include "object/Object_Base.h"
#include "object/Object_VariableNames.h"
#include "scriptobject/JS_Object.h"

namespace {

using DefineFn = int32_t (*)(KxObjectBase*, const char*, const RValue*, uint32_t);

void Store(KxObjectBase* object, const char* name, const RValue* desc) {
  const int32_t slot = Variable_FindSlot(object, name);
  if (slot >= 0 && slot < object->m_slotCount) {
    RValue* cell = object->GetSlot(slot);
    RValue_Assign(cell, desc);
    cell->flags = desc->flags;
    return;
  }
  if (!object->IsExtensible() && !JS_FindOwn(object, name)) return;
  JS_SetOwn(object, name, desc, desc->flags);
}

bool HasFlag(const RValue* v, uint32_t flag) { return (v->flags & flag) != 0; }

}  // namespace

bool JS_SameValue(const RValue* a, const RValue* b) {
  if (a->Kind() != b->Kind()) return false;
  switch (a->Kind()) {
    case KIND_REAL:
      return a->val == b->val || std::isnan(a->val) || std::isnan(b->val);
    case KIND_INT32:
      return a->v32 == b->v32;
    case KIND_INT64:
      return a->v64 == b->v64;
    case KIND_BOOL:
      return false;
    default:  // texts, undefined, null and objects as strict equality has them
      return JS_StrictEquals(a, b);
  }
}

int32_t JS_DefaultDefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag) {
  const int32_t reject = (throwFlag & 0xFF) ? 2 : 0;
  const RValue* stored = JS_FindOwn(object, name);
  const RValue current = stored ? *stored : JS_Unset();
  if (current.Kind() == KIND_UNSET || current.Kind() == KIND_UNDEFINED) {
    if (!object->IsExtensible()) return reject;
    Store(object, name, desc);
    return 1;
  }
  if (desc->Kind() == KIND_UNSET) return 1;
  if (JS_SameValue(&current, desc) && current.flags == desc->flags) return 1;
  if (!HasFlag(&current, PROP_CONFIGURABLE)) {
    if (HasFlag(desc, PROP_CONFIGURABLE)) return reject;
    if (HasFlag(desc, PROP_ENUMERABLE) && !HasFlag(&current, PROP_ENUMERABLE)) return reject;
  }
  const bool currentAccessor = JS_IsAccessor(&current);
  const bool descAccessor = desc->Kind() == KIND_UNDEFINED || JS_IsAccessor(desc);
  if (currentAccessor != descAccessor) {
    // A change between data and accessor is legal on a configurable property.
    if (!HasFlag(&current, PROP_CONFIGURABLE)) return reject;
    Store(object, name, desc);
    return 1;
  }
  if (currentAccessor) {
    Store(object, name, desc);
    return 1;
  }
  if (!HasFlag(&current, PROP_CONFIGURABLE) && !HasFlag(&current, PROP_WRITABLE)) {
    if (HasFlag(desc, PROP_WRITABLE) || current.Kind() != desc->Kind()) return reject;
    if (current.Kind() != KIND_NULL && !JS_SameValue(&current, desc)) return reject;
  }
  Store(object, name, desc);
  return 1;
}

int32_t JS_DefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag) {
  int32_t guard = 0;
  for (KxObjectBase* o = object; o && guard < 4096; o = JS_Prototype(o), ++guard) {
    if (RValue* method = JS_FindOwn(o, "[[DefineOwnProperty]]")) {
      if (method->Kind() == KIND_PTR && method->ptr)
        return reinterpret_cast<DefineFn>(method->ptr)(object, name, desc, throwFlag & 0xFF);
      break;
    }
  }
  return JS_DefaultDefineOwnProperty(object, name, desc, throwFlag & 0xFF);
}

JSResult JS_ToPropertyDescriptor(RValue* desc, const RValue* source) {
  if (source->Kind() != KIND_OBJECT || !source->obj) return JS_FAILED;
  KxObjectBase* o = source->obj;
  RValue_Free(desc);
  bool data = false;
  RValue v = JS_Unset();
  if (JS_HasProperty(o, "value")) {
    JS_GetProperty(o, &v, "value");
    RValue_Copy(desc, &v);
    desc->flags = 0;
    data = true;
  }
  const char* names[3] = {"enumerable", "configurable", "writable"};
  const uint32_t bits[3] = {PROP_ENUMERABLE, PROP_CONFIGURABLE, PROP_WRITABLE};
  uint32_t flags = 0;
  for (int i = 0; i < 3; ++i) {
    if (!JS_HasProperty(o, names[i])) continue;
    JS_GetProperty(o, &v, names[i]);
    if (JS_ToBoolean(&v)) flags |= bits[i];
    if (i == 2) data = true;
  }
  desc->flags = flags;
  KxObjectBase* pair = nullptr;
  const char* accessors[2] = {"get", "set"};
  for (int i = 0; i < 2; ++i) {
    if (!JS_HasProperty(o, accessors[i])) continue;
    JS_GetProperty(o, &v, accessors[i]);
    const bool callable = JS_IsCallable(&v);
    if ((!callable && v.Kind() != KIND_UNDEFINED) || data) return JS_FAILED;
    if (!pair) {
      pair = new KxObjectBase(2, KIND_UNSET);
      pair->m_objectKind = OBJECT_KIND_ACCESSOR;
      pair->RegisterInTable();
    }
    if (callable) {
      RValue function = v;
      function.kind = KIND_ACCESSOR;
      RValue_Assign(pair->GetSlot(i), &function);
    }
  }
  if (pair) {
    RValue_Free(desc);
    *desc = JS_ObjectValue(pair);
    desc->flags = flags;
  }
  return JS_DONE;
}
