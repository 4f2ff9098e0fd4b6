// Script objects and their properties: plain objects, own and inherited lookup, [[Delete]],
// [[CanPut]] and [[Put]].
#include <cstdlib>
#include <cstring>

#include "base/Base_Flags.h"
#include "object/Object_Base.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"
#include "platform/Platform_Digest.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

// Keeps script properties as RValue cells, either in an object's variable list or in its instance
// slots, and implements reading, writing and deleting them. Internal state such as [[Prototype]],
// [[Class]] and the pointers to internal methods sits in the same list under bracketed names. A
// read walks the prototype chain and asks each object's [[GetOwnProperty]], found by FindMethod.
// JS_Put first asks JS_CanPut, then updates the own property, runs a setter or defines a new
// property. An unset result means absent, and script errors are reported through
// g_JSException.pending.
JSPrototypes g_JSPrototypes;
KxObjectBase* g_JSBuiltinNamespace = nullptr;
KxObjectBase* g_JSObjectConstructor = nullptr;

namespace {

// A prototype chain longer than this is damaged; lookups stop there.
constexpr int32_t kMaxChain = 4096;

using GetOwnFn = void (*)(KxObjectBase*, RValue*, const char*);
using DeleteFn = void (*)(KxObjectBase*, RValue*, const char*, bool);

// A name with its CRC-32 and, once asked, its instance slot (-2 until then).
struct Key {
  // Borrowed from the caller, so a key must not outlive the name it was made from.
  const char* text;
  uint32_t hash;
  // -1 means that no slot is to be looked for, as with internal names, and 0 or more is a slot
  // number.
  int32_t slot;
};
Key KeyOf(const char* name) { return Key{name, Crc32_Text(name), JS_IsInternalName(name) ? -1 : -2}; }

const Key& PrototypeKey() {
  // Built once, so a walk along the chain does not hash the name again at each object.
  static const Key k = KeyOf("[[Prototype]]");
  return k;
}
const Key& ClassKey() {
  static const Key k = KeyOf("[[Class]]");
  return k;
}
const Key& GetOwnKey() {
  static const Key k = KeyOf("[[GetOwnProperty]]");
  return k;
}
const Key& DeleteKey() {
  static const Key k = KeyOf("[[Delete]]");
  return k;
}

int32_t SlotOf(KxObjectBase* object, Key& key) {
  if (key.slot == -1) return -1;
  // Outside the model the global object numbers its own slots.
  if (!ScriptObjectMode && object == Run_GlobalObject) return Variable_FindSlot(object, key.text);
  // The number is kept in the key, so walking a chain asks for it once. The global object's own
  // number above is not kept, because it would be wrong for the next object.
  if (key.slot == -2) key.slot = Variable_FindSlot(object, key.text);
  return key.slot;
}

// The result points at the live cell, not at a copy. A list entry hides a slot of the same name.
// The cell may be of KIND_UNSET, which is how a deleted slot looks, so callers have to test for
// it.
RValue* FindOwnKey(KxObjectBase* object, Key& key) {
  if (!object || !key.text) return nullptr;
  if (object->m_varList)
    if (VariableNode* node = object->m_varList->FindByNameHash(key.text, key.hash)) return &node->value;
  const int32_t slot = SlotOf(object, key);
  if (slot >= 0 && slot < object->m_slotCount) return object->PeekSlot(slot);
  return nullptr;
}

RValue* FindOwnConst(KxObjectBase* object, const Key& key) {
  // SlotOf may write into the key, so the shared constant keys are copied first.
  Key k = key;
  return FindOwnKey(object, k);
}

KxObjectBase* PrototypeOf(KxObjectBase* object) {
  RValue* p = FindOwnConst(object, PrototypeKey());
  // Anything but an object, script null included, ends the chain.
  return p && p->Kind() == KIND_OBJECT ? p->obj : nullptr;
}

// An internal method: the own entry, else the nearest one along the prototype chain; null when no
// object of the chain has one or the entry found holds no pointer.
void* FindMethod(KxObjectBase* object, const Key& name) {
  int32_t guard = 0;
  // The guard also ends a walk over a chain that loops back on itself.
  for (KxObjectBase* o = object; o && guard < kMaxChain; o = PrototypeOf(o), ++guard)
    if (RValue* v = FindOwnConst(o, name)) return v->Kind() == KIND_PTR ? v->ptr : nullptr;
  return nullptr;
}

// A copy of a stored value for a caller; a copy never owns the native object a pointer value owns.
void CopyOut(RValue* result, const RValue* stored) {
  RValue_Copy(result, stored);
  if (result->Kind() == KIND_PTR) result->flags &= ~RVALUE_FLAG_OWNS_OBJECT;
}

void SetPointer(KxObjectBase* o, const char* name, void* p) {
  const RValue v = JS_PointerValue(p);
  JS_SetOwn(o, name, &v, 0);
}

// [[GetOwnProperty]] of one object into an unset result. An object whose chain holds no such method,
// or whose nearest entry holds no pointer, answers nothing.
void OwnProperty(KxObjectBase* o, RValue* result, Key& key) {
  auto fn = reinterpret_cast<GetOwnFn>(FindMethod(o, GetOwnKey()));
  if (!fn) return;
  // This branch repeats JS_DefaultGetOwnProperty with the key already hashed, so a change to one
  // must be made in both.
  if (fn == JS_DefaultGetOwnProperty) {
    // The default, without looking the name's slot up twice.
    RValue* own = FindOwnKey(o, key);
    if (!own) return;
    CopyOut(result, own);
    if (JS_IsAccessor(result)) {
      // The pair is set aside and the result made unset, so the getter writes into an empty cell
      // instead of over its own accessor pair.
      const RValue pair = *result;
      *result = JS_Unset();
      JS_CallGetter(o, result, &pair);
    }
    return;
  }
  fn(o, result, key.text);
}

}  // namespace

double JS_NaN() {
  // Built on first use, so the file-level constant in JS_Number.cpp can call this during static
  // initialisation in whatever order the files are initialised. An exponent of all ones with a
  // nonzero fraction is a NaN.
  static const double nan = [] {
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }();
  return nan;
}

void JS_SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }
void JS_SetBool(RValue& result, bool b) {
  RValue_Release(&result);
  result = JS_BoolValue(b);
}
void JS_SetText(RValue& result, const char* text) {
  // The old value is released before the text is read, so text must not point into the string that
  // result holds.
  RValue_Release(&result);
  result = JS_Undefined();
  RValue_SetString(&result, text ? text : "");
}
void JS_SetText(RValue& result, const std::string& text) { JS_SetText(result, text.c_str()); }
void JS_SetUndefined(RValue& result) { RValue_Free(&result); }
void JS_SetObject(RValue& result, KxObjectBase* object) {
  RValue_Release(&result);
  // A null pointer becomes script null, so no object value without an object is stored.
  result = object ? JS_ObjectValue(object) : JS_Null();
}

const RValue* JS_Arg(int32_t argCount, RValue* args, int32_t i) {
  // One shared value stands for all missing arguments, so callers get a pointer they can read
  // without a null test but must not write through.
  static const RValue undefined = JS_Undefined();
  return args && i >= 0 && i < argCount ? &args[i] : &undefined;
}

// The text still belongs to the value, so the pointer is good only as long as the value keeps its
// string.
const char* JS_TextOf(const RValue* value) {
  if (value->Kind() != KIND_STRING) return "";
  const char* t = RValue_StringText(value);
  return t ? t : "";
}

// At least one character must follow the brackets, so "[[" alone is an ordinary name.
bool JS_IsInternalName(const char* name) { return name && name[0] == '[' && name[1] == '[' && name[2]; }

bool JS_IsIndexName(const char* name, uint32_t* index) {
  if (!name || !*name) return false;
  uint64_t v = 0;
  for (const char* c = name; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    v = v * 10 + uint64_t(*c - '0');
    // Holding v at 2^32 keeps the next multiplication by 10 within 64 bits however long the name
    // is. "4294967296" and anything larger therefore answer 0xFFFFFFFF, the same as "4294967295".
    // Leading zeros are accepted, so "007" is 7.
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull + 1;  // saturates below
  }
  *index = v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v);
  return true;
}

KxObjectBase* JS_Prototype(KxObjectBase* object) { return object ? PrototypeOf(object) : nullptr; }

const char* JS_Class(KxObjectBase* object) {
  RValue* c = object ? FindOwnConst(object, ClassKey()) : nullptr;
  return c && c->Kind() == KIND_STRING && c->str && c->str->text ? c->str->text : "";
}

// Only the object's own [[Class]] counts; one on its prototype is not looked at.
bool JS_ClassIs(KxObjectBase* object, const char* className) {
  if (!object) return false;
  RValue* c = FindOwnConst(object, ClassKey());
  return c && c->Kind() == KIND_STRING && c->str && c->str->text && std::strcmp(c->str->text, className) == 0;
}

KxObjectBase* JS_SlotObject(KxObjectBase* object, int32_t n) {
  if (!object || n < 0 || n >= object->m_slotCount) return nullptr;
  RValue* v = object->PeekSlot(n);
  return v && v->Kind() == KIND_OBJECT ? v->obj : nullptr;
}

void JS_SetSlot(KxObjectBase* object, int32_t n, const RValue* value, uint32_t attributes) {
  if (!object || n < 0 || n > 1) return;
  // The model's own slots 0 and 1 exist on every object that has no flat slot array, however
  // few variable slots the game declares.
  if (n >= object->m_slotCount) {
    // A flat array has no room for a further cell, so the write is dropped.
    if (object->m_flatSlots) return;
    object->m_slotCount = n + 1;
  }
  RValue* cell = object->GetSlot(n);
  RValue_Assign(cell, value);
  // Only the property bits are replaced, and after the assignment, so the attributes come from the
  // caller and not from the value.
  cell->flags = (cell->flags & ~PROP_ALL) | (attributes & PROP_ALL);
}

// Hands out the stored cell itself: no getter runs, and an accessor shows as its pair.
RValue* JS_FindOwn(KxObjectBase* object, const char* name) {
  if (!object || !name) return nullptr;
  Key key = KeyOf(name);
  return FindOwnKey(object, key);
}

void JS_SetOwn(KxObjectBase* object, const char* name, const RValue* value, uint32_t attributes) {
  if (!object->m_varList) object->m_varList = std::make_unique<CVariableList>();
  Key key = KeyOf(name);
  RValue* cell = nullptr;
  // The order is the one FindOwnKey reads in, list before slot. Writing to a slot that a list
  // entry hides would leave readers with the old value.
  if (VariableNode* node = object->m_varList->FindByNameHash(name, key.hash)) {
    cell = &node->value;
  } else {
    const int32_t slot = SlotOf(object, key);
    if (slot >= 0 && slot < object->m_slotCount) {
      cell = object->GetSlot(slot);
    } else {
      VariableNode* fresh = VariableNode_NewByName(name);
      object->m_varList->Add(fresh);
      cell = &fresh->value;
    }
  }
  // A caller may pass the property's own cell to change nothing but its attributes.
  if (cell != value) RValue_Assign(cell, value);
  cell->flags = (cell->flags & ~PROP_ALL) | (attributes & PROP_ALL);
}

KxObjectBase* JS_NewObject(const char* className, KxObjectBase* prototype) {
  KxObjectBase* o = KxObjectBase_AllocScriptObject();
  if (!o->m_varList) o->m_varList = std::make_unique<CVariableList>();
  const RValue proto = JS_ObjectValue(prototype);
  JS_SetOwn(o, "[[Prototype]]", &proto, 0);
  RValue text = JS_Undefined();
  RValue_SetString(&text, className);
  JS_SetOwn(o, "[[Class]]", &text, 0);
  // The property has its own hold on the string by now, so the local one is given up.
  RValue_Free(&text);
  const RValue extensible = RValue_MakeReal(1.0);
  JS_SetOwn(o, "[[Extensible]]", &extensible, 0);
  // The methods are own entries, so FindMethod finds them on its first step, and storing another
  // pointer under the same name changes how this one object behaves.
  SetPointer(o, "[[GetOwnProperty]]", reinterpret_cast<void*>(JS_DefaultGetOwnProperty));
  SetPointer(o, "[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete));
  SetPointer(o, "[[DefineOwnProperty]]", reinterpret_cast<void*>(JS_DefaultDefineOwnProperty));
  return o;
}

void JS_NewPlainObject(RValue* result) { JS_SetObject(*result, JS_NewObject("Object", g_JSPrototypes.object)); }

// The link gets no [[Class]] and no internal methods of its own. FindMethod reaches those through
// the Object prototype set here.
KxObjectBase* JS_NewConstructorLink(KxObjectBase* constructor) {
  KxObjectBase* link = KxObjectBase_AllocScriptObject();
  const RValue back = JS_ObjectValue(constructor);
  JS_SetOwn(link, "constructor", &back, PROP_CONFIGURABLE | PROP_WRITABLE);
  const RValue proto = JS_ObjectValue(g_JSPrototypes.object);
  JS_SetOwn(link, "[[Prototype]]", &proto, 0);
  return link;
}

void JS_DefaultGetOwnProperty(KxObjectBase* object, RValue* result, const char* name) {
  RValue_Release(result);
  *result = JS_Unset();
  Key key = KeyOf(name);
  RValue* own = FindOwnKey(object, key);
  if (!own) return;
  CopyOut(result, own);
  if (JS_IsAccessor(result)) {
    const RValue pair = *result;
    *result = JS_Unset();
    JS_CallGetter(object, result, &pair);
  }
}

void JS_GetOwnProperty(KxObjectBase* object, RValue* result, const char* name) {
  RValue_Release(result);
  *result = JS_Unset();
  if (!object) return;
  Key key = KeyOf(name);
  OwnProperty(object, result, key);
}

void JS_GetProperty(KxObjectBase* object, RValue* result, const char* name) {
  RValue_Release(result);
  *result = JS_Unset();
  if (!name) return;
  Key key = KeyOf(name);
  int32_t guard = 0;
  for (KxObjectBase* o = object; o && guard < kMaxChain; o = PrototypeOf(o), ++guard) {
    OwnProperty(o, result, key);
    // A stored undefined ends the walk and hides an inherited property; only an unset answer moves
    // on to the prototype.
    if (result->Kind() != KIND_UNSET) return;
  }
}

void JS_Get(KxObjectBase* object, RValue* result, const char* name) {
  JS_GetProperty(object, result, name);
  // The default lookup has already run a getter, so this handles a pair handed back by another
  // [[GetOwnProperty]], with the starting object as this.
  if (!JS_IsAccessor(result)) return;
  const RValue pair = *result;
  *result = JS_Unset();
  JS_CallGetter(object, result, &pair);
}

// Uses the full lookup, so a getter may run just to answer. A property holding undefined counts as
// present.
bool JS_HasProperty(KxObjectBase* object, const char* name) {
  RValue v = JS_Unset();
  JS_GetProperty(object, &v, name);
  const bool found = v.Kind() != KIND_UNSET;
  RValue_Free(&v);
  return found;
}

void JS_DefaultDelete(KxObjectBase* object, RValue* result, const char* name, bool strict) {
  RValue_Release(result);
  *result = JS_BoolValue(false);
  uint32_t index = 0;
  if (JS_IsIndexName(name, &index) && (JS_ClassIs(object, "Array") || JS_ClassIs(object, "Arguments"))) {
    // Arrays and Arguments objects keep their elements in the object held by slot 1, not under
    // names of their own.
    KxObjectBase* store = JS_SlotObject(object, 1);
    if (!store || index >= uint32_t(store->m_slotCount)) return;
    RValue* cell = store->GetSlot(int32_t(index));
    RValue_Free(cell);
    // The result is already a boolean false, so changing the number alone turns it into true.
    result->val = 1.0;
    return;
  }
  Key key = KeyOf(name);
  VariableNode* node = object->m_varList ? object->m_varList->FindByNameHash(name, key.hash) : nullptr;
  RValue* value = node ? &node->value : FindOwnKey(object, key);
  if (!value || value->Kind() == KIND_UNSET) {
    // Deleting a property that does not exist succeeds.
    result->val = 1.0;
    return;
  }
  if (value->flags & PROP_CONFIGURABLE) {
    if (node) {
      object->m_varList->Remove(node);
    } else {
      // A slot cannot be taken out of its object as a list node can, so it is emptied and marked
      // unset, which the lookups treat as absent.
      RValue_Release(value);
      value->v64 = 0;
      value->kind = KIND_UNSET;
    }
    result->val = 1.0;
    return;
  }
  // The result stays false here, and only strict code gets an exception as well.
  if (strict) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
}

void JS_Delete(KxObjectBase* object, RValue* result, const char* name, bool strict) {
  if (auto fn = reinterpret_cast<DeleteFn>(FindMethod(object, DeleteKey())))
    fn(object, result, name, strict);
  else
    JS_DefaultDelete(object, result, name, strict);
}

namespace {}  // namespace

// The own property as assignment sees it: the stored value when there is one (an accessor pair
// stays a pair, so that assignment reaches its setter), else what the object's [[GetOwnProperty]]
// answers (the elements of arrays, strings and Arguments objects).
void JS_OwnStored(KxObjectBase* object, RValue* out, const char* name) {
  RValue_Release(out);
  *out = JS_Unset();
  RValue* stored = JS_FindOwn(object, name);
  // A stored undefined is not final: an object with its own [[GetOwnProperty]] is asked first, and
  // the stored value is used only if it has none.
  if (stored && stored->Kind() != KIND_UNSET && stored->Kind() != KIND_UNDEFINED) {
    CopyOut(out, stored);
    return;
  }
  auto fn = reinterpret_cast<GetOwnFn>(FindMethod(object, GetOwnKey()));
  // The default method would find the same cell again and run its getter, so it is skipped.
  if (fn && fn != JS_DefaultGetOwnProperty) {
    fn(object, out, name);
    return;
  }
  if (stored) CopyOut(out, stored);
}

namespace {

// A definition made by assignment: a refusal with the throw flag is a TypeError.
JSResult DefineByPut(KxObjectBase* object, const char* name, const RValue* desc, bool throwFlag) {
  if (JS_DefineOwnProperty(object, name, desc, throwFlag ? 1 : 0) == 2) JS_ThrowTypeError("NoMessage");
  // Also reports an exception raised inside the definition itself, whatever number it returned.
  return g_JSException.pending ? JS_PENDING : JS_DONE;
}

bool HasSetter(const RValue* pair) {
  RValue* setter = pair->obj->m_slotCount > 1 ? pair->obj->PeekSlot(1) : nullptr;
  return setter && setter->Kind() != KIND_UNSET && setter->Kind() != KIND_UNDEFINED;
}

}  // namespace

bool JS_CanPut(KxObjectBase* object, const char* name) {
  RValue own = JS_Unset();
  JS_OwnStored(object, &own, name);
  const uint32_t kind = own.Kind();
  if (kind != KIND_UNDEFINED && kind != KIND_UNSET) {
    // The answer is worked out before the copy is freed, because HasSetter reads the pair that the
    // copy holds.
    const bool answer = JS_IsAccessor(&own) ? HasSetter(&own) : (own.flags & PROP_WRITABLE) != 0;
    RValue_Free(&own);
    return answer;
  }
  KxObjectBase* proto = JS_Prototype(object);
  if (!proto) return object->IsExtensible();
  // The inherited property as it is stored (an accessor is not called here).
  int32_t guard = 0;
  for (KxObjectBase* o = proto; o && guard < kMaxChain; o = JS_Prototype(o), ++guard) {
    RValue* found = JS_FindOwn(o, name);
    if (!found || found->Kind() == KIND_UNSET) continue;
    if (found->Kind() == KIND_UNDEFINED || JS_IsAccessor(found)) return object->IsExtensible();
    // An inherited read-only value blocks assignment: if the prototype's x lacks PROP_WRITABLE,
    // setting x on an object without its own x is refused.
    return (found->flags & PROP_WRITABLE) != 0;
  }
  return object->IsExtensible();
}

bool JS_IsDeletable(KxObjectBase* object, const char* name, bool throwFlag) {
  RValue own = JS_Unset();
  JS_GetOwnProperty(object, &own, name);
  const uint32_t kind = own.Kind();
  // An absent property counts as deletable. Nothing is removed here; the question is only
  // answered.
  const bool deletable = kind == KIND_UNDEFINED || kind == KIND_UNSET || (own.flags & PROP_CONFIGURABLE) != 0;
  RValue_Free(&own);
  if (!deletable && throwFlag) JS_ThrowTypeError("NoMessage");
  return deletable;
}

JSResult JS_Put(KxObjectBase* object, const char* name, const RValue* value, bool throwFlag) {
  if (!JS_CanPut(object, name)) {
    if (throwFlag) {
      JS_ThrowTypeError("NoMessage");
      return JS_PENDING;
    }
    // Without the throw flag a refused assignment is silent and still reports JS_DONE.
    return JS_DONE;
  }
  RValue own = JS_Unset();
  JS_OwnStored(object, &own, name);
  const uint32_t kind = own.Kind();
  if (kind != KIND_UNSET && kind != KIND_UNDEFINED && !JS_IsAccessor(&own)) {
    RValue desc = *value;  // raw: the definition copies it
    // The new value takes over the existing attributes, so an assignment never changes them on
    // this path.
    desc.flags = own.flags;
    RValue_Free(&own);
    uint32_t index = 0;
    // JS_IsIndexName leaves index untouched for an empty name, so that name addresses element 0.
    if (JS_ClassIs(object, "Array") && (JS_IsIndexName(name, &index) || !*name)) {
      const RValue holder = JS_ObjectValue(object), key = RValue_MakeReal(double(index));
      JS_ArrayPutByKey(&holder, &key, &desc);
      return JS_DONE;
    }
    if (JS_ClassIs(object, "Arguments") && (JS_IsIndexName(name, &index) || !*name)) {
      KxObjectBase* store = JS_SlotObject(object, 1);
      // The bound keeps the cast to int32_t from going negative and turns away the saturated index
      // 0xFFFFFFFF. Such names get an ordinary definition instead.
      if (store && index < 0x7FFFFFFFu) {
        RValue* cell = store->GetSlot(int32_t(index));
        RValue_Assign(cell, value);
        cell->flags = desc.flags;
        return JS_DONE;
      }
      JS_DefineOwnProperty(object, name, &desc, 0);
      return JS_DONE;
    }
    return DefineByPut(object, name, &desc, throwFlag);
  }
  if (JS_IsAccessor(&own)) {
    // The copy of the pair is held until the setter returns, then freed.
    JS_CallSetter(object, value, &own);
    RValue_Free(&own);
    return g_JSException.pending ? JS_PENDING : JS_DONE;
  }
  RValue_Free(&own);
  // Inherited: an accessor's setter runs with the object as this; anything else is a new own
  // property.
  int32_t guard = 0;
  for (KxObjectBase* o = JS_Prototype(object); o && guard < kMaxChain; o = JS_Prototype(o), ++guard) {
    RValue* found = JS_FindOwn(o, name);
    if (found && JS_IsAccessor(found)) {
      JS_CallSetter(object, value, found);
      return g_JSException.pending ? JS_PENDING : JS_DONE;
    }
    // The nearest stored property decides. A plain value there hides any setter further up, and
    // the loop ends with a new own property.
    if (found && found->Kind() != KIND_UNSET) break;
  }
  RValue desc = *value;
  // A property created by assignment starts with all attributes set, unlike the update above.
  desc.flags = PROP_ALL;
  return DefineByPut(object, name, &desc, throwFlag);
}
