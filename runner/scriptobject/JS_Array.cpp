// Array objects: their element store (a flat array of cells in slot 1, an unset cell being a
// hole), "length" as an accessor, the index-aware internal methods, the Array constructor,
// isArray, and the operator builtins of array literals.
#include <cmath>
#include <cstring>
#include <string>

#include "object/Object_Base.h"
#include "object/Object_VariableList.h"
#include "platform/MemoryManager.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// The "length" accessor every Array object shares (its natives keep no state).
KxObjectBase* g_lengthAccessor = nullptr;

void MakeHoles(RValue* cells, uint32_t from, uint32_t to) {
  for (uint32_t i = from; i < to; ++i) {
    cells[i].v64 = 0;
    cells[i].flags = 0;
    cells[i].kind = KIND_UNSET;
  }
}

// Reallocates a store's cells to exactly n (cells beyond n released first); new cells are holes.
bool Reallocate(KxObjectBase* store, uint32_t n) {
  if (n >= kJSArrayMaxCells) {
    JS_ThrowRangeError("Unable to resize array");
    return false;
  }
  const uint32_t old = store->m_flatSlots ? store->m_slotCapacity : 0;
  for (uint32_t i = n; i < old; ++i) RValue_Free(&store->m_flatSlots[i]);
  if (n == 0) {
    if (store->m_flatSlots) MEM_FREE(store->m_flatSlots);
    store->m_flatSlots = nullptr;
  } else {
    const auto bytes = uint32_t(sizeof(RValue) * size_t(n));
    store->m_flatSlots =
        static_cast<RValue*>(store->m_flatSlots ? MemoryManager::ReAlloc(store->m_flatSlots, bytes, __FILE__, __LINE__)
                                                : MEM_ALLOC(bytes, true));
    if (n > old) MakeHoles(store->m_flatSlots, old, n);
  }
  store->m_slotCapacity = n;
  if (uint32_t(store->m_slotCount) > n) store->m_slotCount = int32_t(n);
  return true;
}

// An index name of arrays: digits only (the empty name is index 0), saturated at 2^31 - 1.
bool ArrayIndexName(const char* name, int32_t* index) {
  int64_t v = 0;
  for (const char* c = name; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    v = v * 10 + (*c - '0');
    if (v > 2147483647) v = 2147483647;
  }
  *index = int32_t(v);
  return true;
}

void CopyCell(RValue* cell, const RValue* value, uint32_t flags) {
  RValue_Free(cell);
  RValue_Copy(cell, value);
  if (cell->Kind() == KIND_PTR) cell->flags &= ~RVALUE_FLAG_OWNS_OBJECT;
  cell->flags = (cell->flags & ~PROP_ALL) | flags;
}

// A new array of n cells holding copies of the values with the given attributes.
void ArrayOfValues(RValue& result, int32_t n, const RValue* values, uint32_t flags) {
  JS_NewArrayObject(&result, uint32_t(n));
  KxObjectBase* store = JS_ArrayStoreOf(result.obj);
  if (!store) return;
  for (int32_t i = 0; i < n && i < store->m_slotCount; ++i) CopyCell(&store->m_flatSlots[i], &values[i], flags);
}

}  // namespace

KxObjectBase* JS_ArrayStoreOf(KxObjectBase* object) {
  if (!object || !JS_ClassIs(object, "Array")) return nullptr;
  return JS_SlotObject(object, 1);
}

void JS_NewArrayObject(RValue* result, uint32_t length) {
  KxObjectBase* a = JS_NewObject("Array", g_JSPrototypes.array);
  JS_SetObject(*result, a);
  RValue method = JS_PointerValue(reinterpret_cast<void*>(JS_ArrayGetOwnProperty));
  JS_SetOwn(a, "[[GetOwnProperty]]", &method, 0);
  method.ptr = reinterpret_cast<void*>(JS_ArrayDefineOwnProperty);
  JS_SetOwn(a, "[[DefineOwnProperty]]", &method, 0);
  // One "length" accessor serves every array: no script reaches the pair itself (an object's
  // [[GetOwnProperty]] answers with its getter's result), and a pair of its own would more than
  // double the cost of making an array.
  if (!g_lengthAccessor) g_lengthAccessor = JS_NewNativeAccessor(JS_ArrayLengthGet, JS_ArrayLengthSet);
  const RValue lengthPair = JS_ObjectValue(g_lengthAccessor);
  JS_SetOwn(a, "length", &lengthPair, PROP_CONFIGURABLE | PROP_WRITABLE);
  const RValue link = JS_ObjectValue(JS_NewConstructorLink(a));
  JS_SetSlot(a, 0, &link, PROP_CONFIGURABLE | PROP_WRITABLE);
  // The store: every cell a hole, whatever a recycled object held.
  if (length >= kJSArrayMaxCells) length = 0;
  KxObjectBase* store = KxObjectBase::Alloc(int32_t(length), KIND_UNSET, true);
  if (store->m_flatSlots) MakeHoles(store->m_flatSlots, 0, store->m_slotCapacity);
  const RValue holder = JS_ObjectValue(store);
  JS_SetSlot(a, 1, &holder, 0);
}

void JS_ForgetArrayAccessor() { g_lengthAccessor = nullptr; }
KxObjectBase* JS_ArrayLengthAccessor() { return g_lengthAccessor; }

bool JS_ArrayStoreResize(KxObjectBase* store, uint32_t n) {
  if (n != store->m_slotCapacity || !store->m_flatSlots) {
    const uint32_t old = store->m_flatSlots ? store->m_slotCapacity : 0;
    if (!Reallocate(store, n)) return false;
    for (uint32_t i = old; i < n; ++i) store->m_flatSlots[i] = JS_Undefined();
  }
  store->m_slotCount = int32_t(n);
  return true;
}

int32_t JS_ArrayStorePut(KxObjectBase* store, uint32_t i, const RValue* value) {
  // The value may be a cell of this store, which the growth below moves.
  RValue held = JS_Undefined();
  RValue_Copy(&held, value);
  const uint32_t flags = value->flags;
  const uint32_t capacity = store->m_flatSlots ? store->m_slotCapacity : 0;
  if (i >= capacity) {
    const uint64_t grown = uint64_t(capacity) * 3 / 2;
    const uint64_t wanted = i < grown ? grown : uint64_t(i) + 1;
    if (wanted >= kJSArrayMaxCells || !Reallocate(store, uint32_t(wanted))) {
      if (!g_JSException.pending) JS_ThrowRangeError("Unable to resize array");
      RValue_Free(&held);
      return 0;
    }
  }
  RValue* cells = store->m_flatSlots;
  const uint32_t length = uint32_t(store->m_slotCount);
  if (i >= length) {
    for (uint32_t k = length; k + 1 < i; ++k)
      if (cells[k].Kind() == KIND_UNSET) cells[k] = JS_Undefined();
    store->m_slotCount = int32_t(i + 1);
  }
  held.flags = flags;
  CopyCell(&cells[i], &held, PROP_CONFIGURABLE | PROP_WRITABLE);
  RValue_Free(&held);
  return 1;
}

int32_t JS_ArrayPutByKey(const RValue* object, const RValue* key, const RValue* value) {
  if (object->Kind() != KIND_OBJECT || !object->obj) return 0;
  KxObjectBase* o = object->obj;
  if (KxObjectBase* store = JS_ArrayStoreOf(o)) {
    if (key->Kind() == KIND_REAL && key->val >= 0 && key->val <= 2147483647.0 && std::floor(key->val) == key->val)
      return JS_ArrayStorePut(store, uint32_t(key->val), value);
    // Any other key names an ordinary property of the array.
    RValue name = JS_Unset();
    JS_ToString(&name, key);
    RValue desc = *value;
    desc.flags = PROP_ALL;
    JS_DefaultDefineOwnProperty(o, JS_TextOf(&name), &desc, 0);
    RValue_Free(&name);
    return 0;
  }
  if (!o->m_varList) o->m_varList = std::make_unique<CVariableList>();
  VariableNode* node = VariableNode_NewByValue(key);
  RValue_Free(&node->value);
  RValue_Copy(&node->value, value);
  if (node->value.Kind() == KIND_PTR) node->value.flags &= ~RVALUE_FLAG_OWNS_OBJECT;
  o->m_varList->Add(node);
  return 0;
}

int32_t JS_ArrayGetByKey(const RValue* object, const RValue* key, RValue* result) {
  if (object->Kind() != KIND_OBJECT || !object->obj) return 0;
  KxObjectBase* o = object->obj;
  if (KxObjectBase* store = JS_ArrayStoreOf(o)) {
    RValue k = *key;
    const int32_t i = Arg_GetInt32(&k, 0);
    RValue_Free(result);
    if (i >= 0 && i < store->m_slotCount) {
      RValue_Copy(result, &store->m_flatSlots[i]);
      if (result->Kind() == KIND_PTR) result->flags &= ~RVALUE_FLAG_OWNS_OBJECT;
    }
    return 1;
  }
  VariableNode* node = o->m_varList ? o->m_varList->FindByValue(const_cast<RValue*>(key)) : nullptr;
  if (!node) return 0;
  RValue_Free(result);
  RValue_Copy(result, &node->value);
  return 1;
}

void JS_ArrayGetOwnProperty(KxObjectBase* object, RValue* result, const char* name) {
  int32_t index = 0;
  if (ArrayIndexName(name, &index)) {
    RValue_Release(result);
    *result = JS_Unset();
    const RValue holder = JS_ObjectValue(object), key = RValue_MakeReal(index);
    JS_ArrayGetByKey(&holder, &key, result);
    return;
  }
  JS_DefaultGetOwnProperty(object, result, name);
}

int32_t JS_ArrayDefineOwnProperty(KxObjectBase* object, const char* name, const RValue* desc, uint32_t throwFlag) {
  int32_t index = 0;
  if (ArrayIndexName(name, &index)) {
    const RValue holder = JS_ObjectValue(object), key = RValue_MakeReal(index);
    JS_ArrayPutByKey(&holder, &key, desc);
    return 1;
  }
  return JS_DefaultDefineOwnProperty(object, name, desc, throwFlag);
}

void JS_ArrayLengthGet(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* store = JS_ArrayStoreOf(JS_This(self));
  JS_SetReal(result, store ? store->m_slotCount : 0);
}

void JS_ArrayLengthSet(RValue&, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  RValue n = *JS_Arg(argCount, args, 0);
  const uint32_t length = Arg_GetUInt32(&n, 0);
  if (KxObjectBase* store = JS_ArrayStoreOf(JS_This(self))) JS_ArrayStoreResize(store, length);
}

void F_JS_Array(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount != 1) {
    ArrayOfValues(result, argCount, args, PROP_CONFIGURABLE | PROP_WRITABLE);
    return;
  }
  const RValue& a = args[0];
  double length = -1;
  if (a.Kind() == KIND_REAL)
    length = a.val >= 0 && a.val <= 4294967295.0 && std::floor(a.val) == a.val ? a.val : -1;
  else if (a.Kind() == KIND_INT32)
    length = a.v32 >= 0 ? a.v32 : -1;
  else if (a.Kind() == KIND_INT64)
    length = a.v64 >= 0 && a.v64 <= 0xFFFFFFFFll ? double(a.v64) : -1;
  else {
    JS_NewArrayObject(&result, 1);
    KxObjectBase* store = JS_ArrayStoreOf(result.obj);
    if (store) CopyCell(&store->m_flatSlots[0], &a, a.flags & PROP_ALL);
    return;
  }
  if (length < 0) {
    JS_ThrowRangeError("NoMessage");
    return;
  }
  // A length the element store cannot have is refused instead of allocated.
  if (length >= kJSArrayMaxCells) {
    JS_ThrowRangeError("Unable to resize array");
    return;
  }
  JS_NewArrayObject(&result, uint32_t(length));
}

void F_JS_Array_isArray(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_SetBool(result, argCount > 0 && args[0].Kind() == KIND_OBJECT && JS_ClassIs(args[0].obj, "Array"));
}

void F_JS_NewArray(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  ArrayOfValues(result, argCount, args, PROP_ALL);
}

void F_JS_NewPVLArray(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_Free(&result);
  result.kind = KIND_ARRAY;
  result.arr = ArrayRecord_Create(&result);
  for (int32_t i = 0; i < argCount; ++i) Array_SetValue(&result, &args[i], i);
}

namespace {

// Whether a prototype holds a property with an index name; remembered per object and list size
// (a list that only lost names cannot have gained one).
bool HasIndexNames(KxObjectBase* o) {
  struct Seen {
    KxObjectBase* object = nullptr;
    int32_t count = -1;
    bool answer = false;
  };
  static Seen seen[2];
  if (!o || !o->m_varList) return false;
  for (Seen& s : seen)
    if (s.object == o && s.count == o->m_varList->count) return s.answer;
  bool found = false;
  o->m_varList->ForEach([&](VariableNode* node) {
    uint32_t index = 0;
    if (node->key.Kind() == KIND_STRING && (JS_IsIndexName(JS_TextOf(&node->key), &index) || !*JS_TextOf(&node->key)))
      found = true;
  });
  Seen& slot = seen[o == g_JSPrototypes.array ? 0 : 1];
  slot = Seen{o, o->m_varList->count, found};
  return found;
}

}  // namespace

bool JS_ArrayIsPlain(KxObjectBase* object) {
  // (An array that takes no new properties refuses the new elements' [[Put]].)
  if (!JS_ArrayStoreOf(object) || !object->IsExtensible() || JS_Prototype(object) != g_JSPrototypes.array) return false;
  RValue* length = JS_FindOwn(object, "length");
  if (!length || length->Kind() != KIND_OBJECT || !length->obj || length->obj != g_lengthAccessor) return false;
  return !HasIndexNames(g_JSPrototypes.array) && !HasIndexNames(g_JSPrototypes.object);
}
