// Property definition ([[DefineOwnProperty]]) and descriptors: a data descriptor is the value with
// its attributes in the flags word, an accessor descriptor a value naming an accessor pair, the
// empty descriptor an unset value.
#include <cmath>

#include "base/Base_Error.h"
#include "object/Object_Base.h"
#include "object/Object_VariableNames.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

using DefineFn = int32_t (*)(KxObjectBase*, const char*, const RValue*, uint32_t);

// Writes the descriptor: into the name's slot when it has one, else into the named list. A new
// name needs an extensible object; an existing property may always take its new value.
void Store(KxObjectBase* object, const char* name, const RValue* desc) {
  // Internal names never go to a slot; they are kept in the named list, where JS_FindOwn looks for
  // markers such as "[[DefineOwnProperty]]".
  const int32_t slot = JS_IsInternalName(name) ? -1 : Variable_FindSlot(object, name);
  if (slot >= 0 && slot < object->m_slotCount) {
    RValue* cell = object->GetSlot(slot);
    RValue_Assign(cell, desc);
    // The attributes are set explicitly after the assignment, and bits outside PROP_ALL are
    // dropped, as on the named path below.
    cell->flags = desc->flags & PROP_ALL;
    return;
  }
  // This test asks the object itself, whereas JS_DefaultDefineOwnProperty reads "[[Extensible]]"
  // through the chain before it comes here.
  if (!object->IsExtensible() && !JS_FindOwn(object, name)) return;
  JS_SetOwn(object, name, desc, desc->flags);
  if (RValue* stored = JS_FindOwn(object, name)) stored->flags &= PROP_ALL;
}

bool HasFlag(const RValue* v, uint32_t flag) { return (v->flags & flag) != 0; }

// The object's "[[Extensible]]" as the chain gives it, its payload read as a real; missing is 0.
double ExtensibleOf(KxObjectBase* object) {
  RValue e = JS_Unset();
  JS_GetProperty(object, &e, "[[Extensible]]");
  const double d = e.Kind() == KIND_UNSET ? 0.0 : e.val;
  RValue_Free(&e);
  return d;
}

void DefineNamed(KxObjectBase* object, const char* name, const RValue* value) {
  // Passes no throw flag and drops the answer, so a refused definition goes unnoticed here.
  JS_DefineOwnProperty(object, name, value, 0);
}

}  // namespace

bool JS_IsDataDescriptor(const RValue* desc) {
  return desc->Kind() != KIND_UNSET && desc->Kind() != KIND_UNDEFINED && !JS_IsAccessor(desc);
}
bool JS_IsAccessorDescriptor(const RValue* desc) { return JS_IsAccessor(desc); }
bool JS_IsGenericDescriptor(const RValue* desc) { return desc->Kind() == KIND_UNSET; }

bool JS_SameValue(const RValue* a, const RValue* b) {
  // The kinds must agree before payloads are compared: a real 5 and an int32 5 count as different
  // values.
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
      return JS_StrictEqualityComparison(a, b);
  }
}

int32_t JS_DefaultDefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag) {
  // The answer is 1 when the definition is accepted, and when it is refused 0, or 2 if the low
  // byte of throwFlag is set. Nothing is thrown here; acting on a 2 is up to the caller.
  const int32_t reject = (throwFlag & 0xFF) ? 2 : 0;
  RValue current = JS_Unset();
  JS_GetOwnProperty(object, &current, name);
  int32_t answer = 1;
  if (current.Kind() == KIND_UNSET || current.Kind() == KIND_UNDEFINED) {
    // A current value that is unset or undefined counts as a new property, which needs an
    // extensible object. Written as a negated comparison, the test refuses a NaN as well.
    if (!(ExtensibleOf(object) > 0.5)) {
      answer = reject;
    } else {
      Store(object, name, desc);
    }
  } else if (desc->Kind() == KIND_UNSET || (JS_SameValue(&current, desc) && current.flags == desc->flags)) {
    // An unset descriptor asks for no change, and one with the same value and flags would change
    // nothing, so both succeed even on a property that is not configurable.
    answer = 1;
  } else if (!HasFlag(&current, PROP_CONFIGURABLE) &&
             (HasFlag(desc, PROP_CONFIGURABLE) ||
              (HasFlag(desc, PROP_ENUMERABLE) && !HasFlag(&current, PROP_ENUMERABLE)))) {
    // A property that is not configurable cannot be made configurable again, nor enumerable if it
    // was not.
    answer = reject;
  } else {
    const bool currentAccessor = JS_IsAccessorDescriptor(&current);
    // An undefined descriptor sides with the current property: over a data property it is the
    // value undefined (what assigning undefined stores), not a change to an accessor, which
    // would end the game.
    const bool descAccessor = JS_IsAccessorDescriptor(desc) || (desc->Kind() == KIND_UNDEFINED && currentAccessor);
    if (currentAccessor != descAccessor) {
      VM_RuntimeError("one of these is an accessor i guess??");
      if (!HasFlag(&current, PROP_CONFIGURABLE))
        answer = reject;
      else
        Store(object, name, desc);
    } else if (currentAccessor) {
      VM_RuntimeError("these are both accessors i guess??");
      Store(object, name, desc);
    } else if (!HasFlag(&current, PROP_CONFIGURABLE) && !HasFlag(&current, PROP_WRITABLE) &&
               (HasFlag(desc, PROP_WRITABLE) || current.Kind() != desc->Kind() ||
                (current.Kind() != KIND_NULL && !JS_SameValue(&current, desc)))) {
      // With neither configurable nor writable set, the property refuses to become writable or to
      // take another kind or value: a real 5 redefined as 6 ends here. If it were still writable,
      // the 6 would be stored below.
      answer = reject;
    } else {
      Store(object, name, desc);
    }
  }
  // The single exit frees current, so the branches above set answer instead of returning.
  RValue_Free(&current);
  return answer;
}

int32_t JS_DefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag) {
  int32_t guard = 0;
  // The guard ends the walk after 4096 objects, should the prototype chain loop.
  for (KxObjectBase* o = object; o && guard < 4096; o = JS_Prototype(o), ++guard) {
    if (RValue* method = JS_FindOwn(o, "[[DefineOwnProperty]]")) {
      // The nearest entry on the chain decides. It is called with the object the definition began
      // on, not the prototype that holds the entry; an entry that is no usable pointer ends the
      // search and leaves the work to the default.
      if (method->Kind() == KIND_PTR && method->ptr)
        return reinterpret_cast<DefineFn>(method->ptr)(object, name, desc, throwFlag & 0xFF);
      break;
    }
  }
  return JS_DefaultDefineOwnProperty(object, name, desc, throwFlag & 0xFF);
}

int32_t JS_DefineOwnPropertyNamed(KxObjectBase* object, const RValue* name, const RValue* desc, uint32_t throwFlag) {
  return JS_DefineOwnProperty(object, JS_TextOf(name), desc, throwFlag);
}

JSResult JS_ToPropertyDescriptor(RValue* desc, const RValue* source) {
  // A source that is no object fails before desc is touched. After that desc is freed, so it must
  // hold an initialised value on entry.
  if (source->Kind() != KIND_OBJECT || !source->obj) return JS_FAILED;
  KxObjectBase* o = source->obj;
  RValue_Free(desc);
  bool data = false;
  RValue v = JS_Unset();
  if (JS_HasProperty(o, "value")) {
    JS_GetProperty(o, &v, "value");
    RValue_Assign(desc, &v);
    data = true;
  }
  const char* names[3] = {"enumerable", "configurable", "writable"};
  const uint32_t bits[3] = {PROP_ENUMERABLE, PROP_CONFIGURABLE, PROP_WRITABLE};
  uint32_t flags = 0;
  for (int i = 0; i < 3; ++i) {
    // A missing field leaves its bit clear, the same as a false one.
    if (!JS_HasProperty(o, names[i])) continue;
    JS_GetProperty(o, &v, names[i]);
    if (JS_ToBoolean(&v)) flags |= bits[i];
    // Index 2 is "writable", which like "value" marks a data descriptor and so rules out "get" and
    // "set" below.
    if (i == 2) data = true;
  }
  desc->flags = flags;
  KxObjectBase* pair = nullptr;
  const char* accessors[2] = {"get", "set"};
  for (int i = 0; i < 2; ++i) {
    if (!JS_HasProperty(o, accessors[i])) continue;
    JS_GetProperty(o, &v, accessors[i]);
    const bool callable = JS_IsCallable(&v);
    // An accessor field must be callable or undefined and cannot stand beside "value" or
    // "writable". On failure desc is freed, so the caller does not get a half-built descriptor.
    if ((!callable && v.Kind() != KIND_UNDEFINED) || data) {
      RValue_Free(&v);
      RValue_Free(desc);
      return JS_FAILED;
    }
    // The pair is made for an undefined function too, so a source with only an undefined "get"
    // still yields an accessor descriptor.
    if (!pair) pair = JS_NewAccessorPair();
    // Index 0 is the getter and 1 the setter, the order in which JS_FromPropertyDescriptor reads
    // the pair's slots.
    if (callable) JS_SetAccessorFunction(pair, i, v.obj);
  }
  RValue_Free(&v);
  if (pair) {
    RValue_Free(desc);
    *desc = JS_ObjectValue(pair);
    // Assigning the pair replaced the whole value, so the flags have to be set again.
    desc->flags = flags;
  }
  return JS_DONE;
}

void JS_FromPropertyDescriptor(RValue* result, const RValue* desc) {
  if (desc->Kind() == KIND_UNSET || desc->Kind() == KIND_UNDEFINED) {
    JS_SetUndefined(*result);
    return;
  }
  JS_NewPlainObject(result);
  KxObjectBase* o = result->obj;
  if (JS_IsAccessorDescriptor(desc)) {
    const char* names[2] = {"get", "set"};
    for (int32_t i = 0; i < 2; ++i) {
      // A half of the pair that has no slot, or holds no function object, is shown as undefined.
      RValue* f = desc->obj->m_slotCount > i ? desc->obj->PeekSlot(i) : nullptr;
      RValue v = f && (f->Kind() == KIND_ACCESSOR || f->Kind() == KIND_OBJECT) && f->obj ? JS_ObjectValue(f->obj)
                                                                                         : JS_Undefined();
      // All bits are set here; Store cuts them down to PROP_ALL when the default definition runs.
      v.flags = 0xFFFFFFFF;
      DefineNamed(o, names[i], &v);
    }
  } else {
    RValue value = *desc;  // raw: the definition copies it
    // These flags are the attributes of the new "value" property itself, which is left fully open.
    // The described attributes are reported by the boolean properties that follow.
    value.flags = desc->flags | PROP_ALL;
    DefineNamed(o, "value", &value);
    RValue writable = JS_BoolValue(HasFlag(desc, PROP_WRITABLE));
    writable.flags = PROP_ALL;
    DefineNamed(o, "writable", &writable);
  }
  RValue enumerable = JS_BoolValue(HasFlag(desc, PROP_ENUMERABLE));
  enumerable.flags = PROP_ALL;
  DefineNamed(o, "enumerable", &enumerable);
  RValue configurable = JS_BoolValue(HasFlag(desc, PROP_CONFIGURABLE));
  configurable.flags = PROP_ALL;
  DefineNamed(o, "configurable", &configurable);
}
