// Script objects and their properties: plain objects, own and inherited lookup, [[Delete]],
// [[CanPut]] and [[Put]].
#include <cstdlib>
#include <cstring>

#include "object/Object_Base.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"
#include "scriptobject/JS_Object.h"

JSPrototypes g_JSPrototypes;

namespace {

// A prototype chain longer than this is damaged; lookups stop there.
constexpr int32_t kMaxChain = 4096;

using GetOwnFn = void (*)(KxObjectBase*, RValue*, const char*);
using DeleteFn = void (*)(KxObjectBase*, RValue*, const char*, bool);

// An internal method: the own entry, else the nearest one along the prototype chain.
void* FindMethod(KxObjectBase* object, const char* name) {
  int32_t guard = 0;
  for (KxObjectBase* o = object; o && guard < kMaxChain; o = JS_Prototype(o), ++guard) {
    if (RValue* v = JS_FindOwn(o, name)) return v->Kind() == KIND_PTR ? v->ptr : nullptr;
  }
  return nullptr;
}

bool IndexName(const char* name, int64_t* index) {
  if (!name || !*name) return false;
  int64_t v = 0;
  for (const char* c = name; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    if (v < (int64_t(1) << 40)) v = v * 10 + (*c - '0');
  }
  *index = v;
  return true;
}

}  // namespace

bool JS_IsInternalName(const char* name) { return name && name[0] == '[' && name[1] == '[' && name[2]; }

KxObjectBase* JS_Prototype(KxObjectBase* object) {
  RValue* p = object ? JS_FindOwn(object, "[[Prototype]]") : nullptr;
  return p && p->Kind() == KIND_OBJECT ? p->obj : nullptr;
}

const char* JS_Class(KxObjectBase* object) {
  RValue* c = object ? JS_FindOwn(object, "[[Class]]") : nullptr;
  return c && c->Kind() == KIND_STRING && c->str && c->str->text ? c->str->text : "";
}

RValue* JS_FindOwn(KxObjectBase* object, const char* name) {
  if (!object || !name) return nullptr;
  if (object->m_varList)
    if (VariableNode* node = object->m_varList->FindByName(name)) return &node->value;
  const int32_t slot = Variable_FindSlot(object, name);
  if (slot >= 0 && slot < object->m_slotCount) return object->PeekSlot(slot);
  return nullptr;
}

void JS_SetOwn(KxObjectBase* object, const char* name, const RValue* value, uint32_t attributes) {
  if (!object->m_varList) object->m_varList = new CVariableList();
  RValue* cell = nullptr;
  if (VariableNode* node = object->m_varList->FindByName(name)) {
    cell = &node->value;
  } else {
    const int32_t slot = Variable_FindSlot(object, name);
    if (slot >= 0 && slot < object->m_slotCount) {
      cell = object->GetSlot(slot);
    } else {
      VariableNode* fresh = VariableNode_NewByName(name);
      object->m_varList->Add(fresh);
      cell = &fresh->value;
    }
  }
  if (cell != value) RValue_Assign(cell, value);
  cell->flags = (cell->flags & ~PROP_ALL) | (attributes & PROP_ALL);
}

namespace {
void SetPointer(KxObjectBase* o, const char* name, void* p) {
  const RValue v = JS_PointerValue(p);
  JS_SetOwn(o, name, &v, 0);
}
}  // namespace

KxObjectBase* JS_NewObject(const char* className, KxObjectBase* prototype) {
  KxObjectBase* o = KxObjectBase_AllocScriptObject();
  if (!o->m_varList) o->m_varList = new CVariableList();
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  if (prototype) {
    v.obj = prototype;
    v.kind = KIND_OBJECT;
  } else {
    v.kind = KIND_NULL;
  }
  JS_SetOwn(o, "[[Prototype]]", &v, 0);
  RValue text;
  text.v64 = 0;
  text.flags = 0;
  text.kind = KIND_UNDEFINED;
  RValue_SetString(&text, className);
  JS_SetOwn(o, "[[Class]]", &text, 0);
  RValue_Free(&text);
  JS_SetOwn(o, "[[Extensible]]", &(v = RValue_MakeReal(1.0)), 0);
  SetPointer(o, "[[GetOwnProperty]]", reinterpret_cast<void*>(JS_DefaultGetOwnProperty));
  SetPointer(o, "[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete));
  return o;
}

void JS_NewPlainObject(RValue* result) {
  RValue_Release(result);
  result->v64 = 0;
  result->obj = JS_NewObject("Object", g_JSPrototypes.object);
  result->flags = 0;
  result->kind = KIND_OBJECT;
}

void JS_DefaultGetOwnProperty(KxObjectBase* object, RValue* result, const char* name) {
  *result = JS_Unset();
  RValue* own = JS_FindOwn(object, name);
  if (!own) return;
  *result = *own;  // raw
  if (JS_IsAccessor(result)) {
    const RValue pair = *result;
    *result = JS_Unset();
    RValue got = JS_Unset();
    JS_CallGetterOf(object, &pair, &got);
    *result = got;  // the getter's result; owned by the caller as any new value is
  }
}

void JS_GetProperty(KxObjectBase* object, RValue* result, const char* name) {
  int32_t guard = 0;
  for (KxObjectBase* o = object; o && guard < kMaxChain; o = JS_Prototype(o), ++guard) {
    *result = JS_Unset();
    if (auto fn = reinterpret_cast<GetOwnFn>(FindMethod(o, "[[GetOwnProperty]]")))
      fn(o, result, name);
    else
      JS_DefaultGetOwnProperty(o, result, name);
    if (result->Kind() != KIND_UNSET) return;
  }
  *result = JS_Unset();
}

bool JS_HasProperty(KxObjectBase* object, const char* name) {
  RValue v = JS_Unset();
  JS_GetProperty(object, &v, name);
  return v.Kind() != KIND_UNSET;
}

void JS_DefaultDelete(KxObjectBase* object, RValue* result, const char* name, bool strict) {
  RValue_Release(result);
  result->v64 = 0;
  result->flags = 0;
  result->kind = KIND_BOOL;
  auto answer = [&](bool b) { result->val = b ? 1.0 : 0.0; };
  int64_t index = 0;
  const char* cls = JS_Class(object);
  if (IndexName(name, &index) && (std::strcmp(cls, "Array") == 0 || std::strcmp(cls, "Arguments") == 0)) {
    RValue* storeValue = object->m_slotCount > 1 ? object->PeekSlot(1) : nullptr;
    KxObjectBase* store = storeValue && storeValue->Kind() == KIND_OBJECT ? storeValue->obj : nullptr;
    if (!store || index >= store->m_slotCount) {
      answer(false);
      return;
    }
    RValue_Free(store->GetSlot(int32_t(index)));
    answer(true);
    return;
  }
  VariableNode* node = object->m_varList ? object->m_varList->FindByName(name) : nullptr;
  RValue* value = node ? &node->value : JS_FindOwn(object, name);
  if (!value || value->Kind() == KIND_UNSET) {
    answer(true);
    return;
  }
  if (value->flags & PROP_CONFIGURABLE) {
    if (node) {
      object->m_varList->Remove(node);
    } else {
      RValue_Release(value);
      value->v64 = 0;
      value->kind = KIND_UNSET;
    }
    answer(true);
    return;
  }
  if (strict) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
  answer(false);
}

void JS_Delete(KxObjectBase* object, RValue* result, const char* name, bool strict) {
  if (auto fn = reinterpret_cast<DeleteFn>(FindMethod(object, "[[Delete]]")))
    fn(object, result, name, strict);
  else
    JS_DefaultDelete(object, result, name, strict);
}

bool JS_CanPut(KxObjectBase* object, const char* name) {
  RValue own = JS_Unset();
  JS_DefaultGetOwnProperty(object, &own, name);
  RValue* stored = JS_FindOwn(object, name);
  if (stored && JS_IsAccessor(stored)) {
    RValue* setter = stored->obj->m_slotCount > 1 ? stored->obj->PeekSlot(1) : nullptr;
    RValue_Release(&own);
    return setter && setter->Kind() != KIND_UNSET && setter->Kind() != KIND_UNDEFINED;
  }
  const uint32_t kind = own.Kind();
  const uint32_t flags = own.flags;
  RValue_Release(&own);
  if (kind != KIND_UNDEFINED && kind != KIND_UNSET) return (flags & PROP_WRITABLE) != 0;
  KxObjectBase* proto = JS_Prototype(object);
  if (!proto) return object->IsExtensible();
  // The inherited property as it is stored (an accessor is not called here).
  int32_t guard = 0;
  for (KxObjectBase* o = proto; o && guard < kMaxChain; o = JS_Prototype(o), ++guard) {
    RValue* found = JS_FindOwn(o, name);
    if (!found || found->Kind() == KIND_UNSET) continue;
    if (found->Kind() == KIND_UNDEFINED || JS_IsAccessor(found)) return object->IsExtensible();
    return (found->flags & PROP_WRITABLE) != 0;
  }
  return object->IsExtensible();
}

JSResult JS_PutProperty(KxObjectBase* object, const char* name, const RValue* value, bool strict) {
  if (!JS_CanPut(object, name)) {
    if (strict) {
      JS_ThrowTypeError("NoMessage");
      return JS_PENDING;
    }
    return JS_DONE;
  }
  RValue* own = JS_FindOwn(object, name);
  if (own && own->Kind() != KIND_UNSET && own->Kind() != KIND_UNDEFINED && !JS_IsAccessor(own)) {
    const uint32_t flags = own->flags;
    RValue_Assign(own, value);
    own->flags = flags;
    return JS_DONE;
  }
  int32_t guard = 0;
  for (KxObjectBase* o = object; o && guard < kMaxChain; o = JS_Prototype(o), ++guard) {
    RValue* found = JS_FindOwn(o, name);
    if (found && JS_IsAccessor(found)) return JS_CallSetterOf(object, found, value);
    if (found && found->Kind() != KIND_UNSET) break;
  }
  if (!object->IsExtensible()) return JS_DONE;
  JS_SetOwn(object, name, value, PROP_ALL);
  return JS_DONE;
}
