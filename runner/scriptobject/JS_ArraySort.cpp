// The Array natives that read the element store directly: indexOf, lastIndexOf, sort, and the
// iterations every, some, forEach, map, filter, reduce and reduceRight. The length is the store's
// at the start of the call; a cell at or beyond the store's current length reads as a hole.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

constexpr int32_t kPending = -4, kNotConverted = -5;

// The element store of this, or null after the TypeError "NoMessage".
KxObjectBase* StoreOfThis(CInstance* self) {
  KxObjectBase* store = JS_ArrayStoreOf(JS_This(self));
  if (!store) JS_ThrowTypeError("NoMessage");
  return store;
}

// The cell at an index now (a hole when the store has become shorter).
RValue CellAt(KxObjectBase* store, int32_t i) {
  if (i < 0 || i >= store->m_slotCount || !store->m_flatSlots) return JS_Unset();
  return store->m_flatSlots[i];
}

bool SameElement(const RValue* a, const RValue* b) {
  if (a->Kind() == KIND_UNSET) return false;
  return JS_StrictEqualityComparison(a, b);
}

}  // namespace

// ---- Sorting ----

int32_t JS_SortStatusCode(int32_t status) {
  return status == JS_PENDING ? kPending : status == JS_FAILED ? kNotConverted : 0;
}

namespace {

// A comparison function's answer as a sort code: its number with the fraction dropped, by sign.
int32_t SignOfAnswer(RValue* out) {
  double d = 0;
  if (out->Kind() == KIND_REAL) {
    d = out->val;
  } else {
    RValue n = JS_Unset();
    JS_ToNumber(&n, out);
    d = JS_NumberOf(&n);
    RValue_Free(&n);
  }
  RValue_Free(out);
  d = std::trunc(d);
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// The native behind a sort's comparison function, resolved once for the sort: looking its call
// entry up for every comparison makes a sort by a native four times slower (100,000 values: 143
// ms against 30 ms).
JSNativeFn g_sortNative = nullptr;

int32_t NativeCompare(const RValue*, const RValue* a, const RValue* b) {
  RValue args[2] = {*a, *b};  // raw: the cells being sorted hold the references meanwhile
  args[0].flags = args[1].flags = 0;
  RValue out = JS_Undefined();
  g_sortNative(out, nullptr, nullptr, 2, args);
  if (g_JSException.pending) {
    RValue_Free(&out);
    return kPending;
  }
  return SignOfAnswer(&out);
}

}  // namespace

int32_t JS_ArraySortCallCompare(const RValue* comparefn, const RValue* a, const RValue* b) {
  if (comparefn->Kind() != KIND_OBJECT || !comparefn->obj) return kNotConverted;
  RValue args[2] = {*a, *b};  // raw: the cells being sorted hold the references meanwhile
  args[0].flags = args[1].flags = 0;
  RValue out = JS_Undefined();
  const int32_t code = JS_SortStatusCode(JS_CallFunction(nullptr, &out, comparefn->obj, 2, args));
  if (code != 0) {
    RValue_Free(&out);
    return code;
  }
  return SignOfAnswer(&out);
}

int32_t JS_ArraySortDefaultCompare(const RValue*, const RValue* a, const RValue* b) {
  if (a->Kind() == KIND_UNDEFINED) return 1;
  if (b->Kind() == KIND_UNDEFINED) return -1;
  RValue ta = JS_Unset(), tb = JS_Unset();
  JSResult r = JS_ToString(&ta, a);
  if (r == JS_DONE) r = JS_ToString(&tb, b);
  int32_t code = JS_SortStatusCode(r);
  if (code == 0) {
    const int c = std::strcmp(JS_TextOf(&ta), JS_TextOf(&tb));
    code = c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  RValue_Free(&ta);
  RValue_Free(&tb);
  return code;
}

void JS_ArraySwapCells(RValue* cells, int32_t i, int32_t j) { std::swap(cells[i], cells[j]); }

// Quicksort in place over the cells (middle pivot, one partition pass), with the ranges still to
// sort on an explicit stack, left range first: the comparisons come in the order of the recursive
// form, and a million equal values need no native stack.
int32_t JS_ArraySortRange(RValue* cells, int32_t lo, int32_t hi, const RValue* comparefn, JSSortStep step) {
  std::vector<std::pair<int32_t, int32_t>> ranges{{lo, hi}};
  while (!ranges.empty()) {
    const auto [l, h] = ranges.back();
    ranges.pop_back();
    if (l >= h) continue;
    JS_ArraySwapCells(cells, l, l + (h - l) / 2);
    int32_t j = l;
    for (int32_t k = l + 1; k <= h; ++k) {
      const int32_t c = step(comparefn, &cells[k], &cells[l]);
      if (c == kPending || c == kNotConverted) return c;
      if (c < 0) JS_ArraySwapCells(cells, ++j, k);
    }
    JS_ArraySwapCells(cells, l, j);
    ranges.emplace_back(j + 1, h);
    ranges.emplace_back(l, j - 1);
  }
  return 0;
}

namespace {

// ---- Iteration ----

enum class Walk { Every, Some, ForEach, Map, Filter };

const char* CallbackMessage(Walk w) {
  switch (w) {
    case Walk::Every:
      return "Could not call comparison function from Array.prototype.every";
    case Walk::Some:
      return "Could not call comparison function from Array.prototype.some";
    case Walk::ForEach:
      return "Could not call comparison function from Array.prototype.forEach";
    case Walk::Map:
      return "Could not call comparison function from Array.prototype.map";
    default:
      return "Could not call comparison function from Array.prototype.filter";
  }
}

void Iterate(RValue& result, CInstance* self, int32_t argCount, RValue* args, Walk walk) {
  KxObjectBase* array = JS_This(self);
  if (walk == Walk::Every) JS_SetBool(result, false);
  if (walk == Walk::Some) JS_SetBool(result, true);
  if (walk == Walk::ForEach) JS_SetUndefined(result);
  if (argCount < 1 || !JS_IsCallable(&args[0])) {
    JS_ThrowTypeError(CallbackMessage(walk));
    return;
  }
  KxObjectBase* store = StoreOfThis(self);
  if (!store) return;
  KxObjectBase* thisArg = argCount >= 2 && args[1].Kind() == KIND_OBJECT ? args[1].obj : nullptr;
  const int32_t n = store->m_slotCount;
  RValue made = JS_Undefined();
  KxObjectBase* madeStore = nullptr;
  if (walk == Walk::Map || walk == Walk::Filter) {
    JS_NewArrayObject(&made, walk == Walk::Map ? uint32_t(n) : 0);
    madeStore = JS_ArrayStoreOf(made.obj);
  }
  for (int32_t i = 0; i < n; ++i) {
    const RValue cell = CellAt(store, i);
    if (cell.Kind() == KIND_UNSET) continue;
    RValue callArgs[3] = {JS_Undefined(), RValue_MakeReal(i), JS_ObjectValue(array)};
    RValue_Copy(&callArgs[0], &cell);
    RValue out = JS_Undefined();
    const JSResult r = JS_CallFunction(thisArg, &out, args[0].obj, 3, callArgs);
    RValue_Free(&callArgs[0]);
    if (r == JS_PENDING) {
      RValue_Free(&out);
      return;
    }
    bool stop = false;
    switch (walk) {
      case Walk::Every:
        stop = !JS_ToBoolean(&out);
        break;
      case Walk::Some:
        stop = JS_ToBoolean(&out);
        break;
      case Walk::Map:
        if (madeStore && i < madeStore->m_slotCount) {
          RValue* target = &madeStore->m_flatSlots[i];
          RValue_Free(target);
          RValue_Copy(target, &out);
          target->flags = PROP_CONFIGURABLE | PROP_WRITABLE;
        }
        break;
      case Walk::Filter:
        if (JS_ToBoolean(&out) && madeStore) {
          const RValue again = CellAt(store, i);
          JS_ArrayStorePut(madeStore, uint32_t(madeStore->m_slotCount), &again);
        }
        break;
      default:
        break;
    }
    RValue_Free(&out);
    if (stop) return;
  }
  if (walk == Walk::Every) JS_SetBool(result, true);
  if (walk == Walk::Some) JS_SetBool(result, false);
  if (madeStore) JS_SetObject(result, made.obj);
}

void Reduce(RValue& result, CInstance* self, int32_t argCount, RValue* args, bool right) {
  if (argCount < 1 || !JS_IsCallable(&args[0])) {
    JS_ThrowTypeError(right ? "Could not call comparison function from Array.prototype.reduceRight"
                            : "Could not call comparison function from Array.prototype.reduce");
    return;
  }
  KxObjectBase* store = StoreOfThis(self);
  if (!store) return;
  const int32_t n = store->m_slotCount;
  // Without an initial value there must be an element to start from.
  if (argCount < 2 && n == 0) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  RValue accumulator = JS_Undefined();
  int32_t k = right ? n - 1 : 0;
  if (argCount >= 2) {
    RValue_Copy(&accumulator, &args[1]);
  } else {
    const RValue first = CellAt(store, k);
    RValue_Copy(&accumulator, &first);
    k += right ? -1 : 1;
  }
  for (; right ? k >= 0 : k < n; k += right ? -1 : 1) {
    const RValue cell = CellAt(store, k);
    if (cell.Kind() == KIND_UNSET) continue;
    RValue callArgs[4] = {JS_Undefined(), JS_Undefined(), RValue_MakeReal(k), JS_ObjectValue(JS_This(self))};
    RValue_Copy(&callArgs[0], &accumulator);
    RValue_Copy(&callArgs[1], &cell);
    RValue out = JS_Undefined();
    const JSResult r = JS_CallFunction(nullptr, &out, args[0].obj, 4, callArgs);
    RValue_Free(&callArgs[0]);
    RValue_Free(&callArgs[1]);
    RValue_Free(&accumulator);
    accumulator = out;
    if (r == JS_PENDING) {
      RValue_Free(&accumulator);
      return;
    }
  }
  RValue_Release(&result);
  result = accumulator;
}

}  // namespace

void F_JS_Array_indexOf(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  JS_SetReal(result, -1);
  KxObjectBase* store = StoreOfThis(self);
  if (!store) return;
  const int32_t n = store->m_slotCount;
  if (n == 0) return;
  const RValue* wanted = JS_Arg(argCount, args, 0);
  const int32_t from = argCount < 2 ? 0 : Arg_GetInt32(args, 1);
  if (uint32_t(from) >= uint32_t(n)) return;
  for (int32_t i = from; i < n; ++i) {
    const RValue cell = CellAt(store, i);
    if (SameElement(&cell, wanted)) {
      JS_SetReal(result, i);
      return;
    }
  }
}

void F_JS_Array_lastIndexOf(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  JS_SetReal(result, -1);
  KxObjectBase* store = StoreOfThis(self);
  if (!store) return;
  const int32_t n = store->m_slotCount;
  if (n == 0) return;
  const RValue* wanted = JS_Arg(argCount, args, 0);
  int32_t from = argCount < 2 ? n - 1 : Arg_GetInt32(args, 1);
  if (from > n - 1) from = n - 1;
  for (int32_t i = from; i >= 0; --i) {
    const RValue cell = CellAt(store, i);
    if (SameElement(&cell, wanted)) {
      JS_SetReal(result, i);
      return;
    }
  }
}

void F_JS_Array_sort(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  if (argCount >= 1 && !JS_IsCallable(&args[0])) {
    JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
    return;
  }
  KxObjectBase* store = StoreOfThis(self);
  if (!store) return;
  // The sort works on a copy of the cells holding their own references, so that a comparison
  // that changes the array (even reallocating its cells) leaves the copy intact; the copy, sorted
  // as far as the sort got, then replaces the cells.
  const int32_t n = store->m_slotCount;
  std::vector<RValue> cells(size_t(n), JS_Undefined());
  for (int32_t i = 0; i < n; ++i) RValue_Copy(&cells[size_t(i)], &store->m_flatSlots[i]);
  JSSortStep step = argCount >= 1 ? JS_ArraySortCallCompare : JS_ArraySortDefaultCompare;
  const JSNativeFn outerNative = g_sortNative;  // a comparison may sort too
  if (argCount >= 1 && args[0].obj && !JS_FindOwn(args[0].obj, "[[Call_Script]]"))
    if (RValue* native = JS_FindOwn(args[0].obj, "[[Call_Cpp]]"); native && native->Kind() == KIND_PTR && native->ptr) {
      g_sortNative = reinterpret_cast<JSNativeFn>(native->ptr);
      step = NativeCompare;
    }
  const int32_t code = n > 1 ? JS_ArraySortRange(cells.data(), 0, n - 1, JS_Arg(argCount, args, 0), step) : 0;
  g_sortNative = outerNative;
  for (int32_t i = 0; i < n; ++i) {
    if (i < store->m_slotCount && store->m_flatSlots) {
      RValue* cell = &store->m_flatSlots[i];
      RValue_Free(cell);
      *cell = cells[size_t(i)];  // the copy's reference moves in
    } else {
      RValue_Free(&cells[size_t(i)]);
    }
  }
  if (code == kPending) return;
  if (code == kNotConverted) {
    JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
    return;
  }
  JS_SetObject(result, JS_This(self));
}

void F_JS_Array_every(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  Iterate(result, self, argCount, args, Walk::Every);
}
void F_JS_Array_some(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  Iterate(result, self, argCount, args, Walk::Some);
}
void F_JS_Array_forEach(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  Iterate(result, self, argCount, args, Walk::ForEach);
}
void F_JS_Array_map(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  Iterate(result, self, argCount, args, Walk::Map);
}
void F_JS_Array_filter(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  Iterate(result, self, argCount, args, Walk::Filter);
}
void F_JS_Array_reduce(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  Reduce(result, self, argCount, args, false);
}
void F_JS_Array_reduceRight(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  Reduce(result, self, argCount, args, true);
}
